/*
 * Maps command ids to what they do and to how their menu items and buttons look. KindOfCommand
 * sorts an id into a kind by asking the smaller lookups in turn, and UpdateOfCommand picks its
 * rule from that kind and reads the rest from the given state. Nothing here carries a command out
 * or keeps state between calls, so a new command needs both its kind and, where the plain rule
 * does not fit, its own update rule.
 */
#include "layout/view/LayoutCommands.h"

#include "layout/view/LayoutTools.h"

namespace layoutview {

ViewSwitch SwitchOfCommand(int id)
{
    switch (id) {
    case lcmd::ShowPicture: return ViewSwitch::Picture;
    case lcmd::ShowOutline: return ViewSwitch::Outline;
    case lcmd::ShowGridMarks: return ViewSwitch::GridMarks;
    case lcmd::ShowWiring: return ViewSwitch::Wiring;
    case lcmd::UseMask: return ViewSwitch::Mask;
    case lcmd::AllowOverlap: return ViewSwitch::Overlap;
    default: return ViewSwitch::None;
    }
}

bool SwitchRepaints(ViewSwitch s)
{
    return s == ViewSwitch::Picture || s == ViewSwitch::Outline || s == ViewSwitch::GridMarks
           || s == ViewSwitch::Wiring;
}

int OutputModeOfCommand(int id)
{
    // 32928 gives 2; -1 marks ids outside the range, since 0 is a real mode.
    return id >= lcmd::OutputModeFirst && id <= lcmd::OutputModeLast ? id - lcmd::OutputModeFirst : -1;
}

CommandKind KindOfCommand(int id)
{
    // The first match decides, so an id claimed by a tool never reaches the tables below.
    if (ToolOfCommand(id) >= 0)
        return CommandKind::Tool;
    if (SwitchOfCommand(id) != ViewSwitch::None)
        return CommandKind::Switch;
    if (OutputModeOfCommand(id) >= 0)
        return CommandKind::OutputMode;
    switch (id) {
    case lcmd::PastePicture:
    case lcmd::OpenPicture:
    case lcmd::ClearPicture:
    case lcmd::PaintEdit:
    case lcmd::PicturePlacement:
    case lcmd::IdentifyPicture:
    case lcmd::IdentifyImport: return CommandKind::Picture;
    case lcmd::ExportImage:
    case lcmd::Print:
    case lcmd::PrintPreview: return CommandKind::Export;
    case lcmd::PatternSettings:
    case lcmd::DmxAddress:
    case lcmd::ScaleLayout: return CommandKind::Dialog;
    case 32772: // centre
    case 32776: // undo
    case 32886: // redo
    case 32851: // port operations
    case 32871: // light settings
    case 32867: // new, open, save, save as, return to the frame view
    case 32868:
    case 32869:
    case 32870:
    case 32872: return CommandKind::Other;
    default: return CommandKind::Unknown;
    }
}

namespace {
CommandUpdate Check(bool on)
{
    return {true, true, CommandUpdate::Mark::Check, on};
}
} // namespace

CommandUpdate UpdateOfCommand(int id, const CommandState& s)
{
    switch (KindOfCommand(id)) {
    case CommandKind::Tool: {
        const int tool = ToolOfCommand(id);
        // An empty toolReady counts every tool as present; a refused tool comes back as not known.
        if (s.toolReady && !s.toolReady(tool))
            return {};
        const bool enabled = tool != kToolPaste || s.patternHasLines;
        return {true, enabled, CommandUpdate::Mark::Radio, s.tool == tool};
    }
    case CommandKind::Switch:
        switch (SwitchOfCommand(id)) {
        case ViewSwitch::Picture: return Check(s.showPicture);
        case ViewSwitch::Outline: return Check(s.showOutline);
        case ViewSwitch::GridMarks: return Check(s.showGridMarks);
        case ViewSwitch::Wiring: return Check(s.showWiring);
        case ViewSwitch::Mask: return Check(s.useMask);
        case ViewSwitch::Overlap: return Check(s.allowOverlap);
        // KindOfCommand has already ruled None out; the case completes the enum.
        case ViewSwitch::None: break;
        }
        return {};
    case CommandKind::OutputMode:
        return {true, true, CommandUpdate::Mark::Radio, s.outputMode == OutputModeOfCommand(id)};
    case CommandKind::Picture:
        // Unlike the Dialog kind, a placement dialog that is not installed leaves the command
        // known and only disabled.
        if (id == lcmd::PicturePlacement)
            return {true, !s.dialogInstalled || s.dialogInstalled(id)};
        return {true, true};
    case CommandKind::Export: return {true, true};
    case CommandKind::Dialog: {
        if (s.dialogInstalled && !s.dialogInstalled(id))
            return {};
        const bool enabled = id != lcmd::PatternSettings || s.patternHasLines;
        return {true, enabled};
    }
    case CommandKind::Other:
        // Only undo and redo depend on the state; the other commands of this kind are enabled.
        if (id == 32776)
            return {true, s.canUndo};
        if (id == 32886)
            return {true, s.canRedo};
        return {true, true};
    case CommandKind::Unknown: break;
    }
    // enabled is true by default here too, so a caller has to look at known first.
    return {};
}

} // namespace layoutview
