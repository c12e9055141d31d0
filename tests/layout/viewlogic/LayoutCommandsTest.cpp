// The layout view's command table: the kind of each command and its update rule (enabled,
// check and radio marks) for states of the view.
#include "layout/view/LayoutCommands.h"

#include "layout/view/LayoutTools.h"

#include <gtest/gtest.h>

using namespace layoutview;
using Mark = CommandUpdate::Mark;

namespace {

// Baseline for the tests below: members not set here keep their defaults, and the tests count on
// these giving empty undo and redo stacks and a pattern without lines.
CommandState State()
{
    CommandState s;
    // These two refusals make the tool commands 32846 and 32889 come back unanswered in the radio
    // group test.
    s.toolReady = [](int tool) { return tool != kToolModule && tool != kToolRepeat; };
    // With just two dialogs installed, the table below can show both outcomes: 32937 is answered,
    // while 32917 and 32891 are not.
    s.dialogInstalled = [](int command) { return command == lcmd::PicturePlacement || command == lcmd::ScaleLayout; };
    return s;
}

} // namespace

TEST(LayoutCommandsTest, SwitchesShowACheckMarkWhenOn)
{
    CommandState s = State();
    // On and off alternate in the order of the rows, so an update that read the neighbouring
    // switch's flag would give the wrong check mark.
    s.showPicture = true;
    s.showOutline = false;
    s.showGridMarks = true;
    s.showWiring = false;
    s.useMask = true;
    s.allowOverlap = false;
    struct Row {
        int id;
        ViewSwitch sw;
        bool on;
        bool repaints;
    };
    for (const Row& r : std::vector<Row>{{32800, ViewSwitch::Picture, true, true},
                                         {32801, ViewSwitch::Outline, false, true},
                                         {32802, ViewSwitch::GridMarks, true, true},
                                         {32803, ViewSwitch::Wiring, false, true},
                                         {32850, ViewSwitch::Mask, true, false},
                                         {32912, ViewSwitch::Overlap, false, false}}) {
        EXPECT_EQ(SwitchOfCommand(r.id), r.sw) << r.id;
        // The four switches for drawn parts ask for a repaint; Mask and Overlap do not.
        EXPECT_EQ(SwitchRepaints(r.sw), r.repaints) << r.id;
        // The expected values are, in order: known, enabled, kind of mark, mark set.
        EXPECT_EQ(UpdateOfCommand(r.id, s), (CommandUpdate{true, true, Mark::Check, r.on})) << r.id;
    }
}

TEST(LayoutCommandsTest, OutputModesAreOneRadioGroup)
{
    CommandState s = State();
    // The ids run on from 32926 with the mode as offset, so mode 3 marks 32926 + 3 = 32929 and
    // leaves the other nine unmarked.
    s.outputMode = 3;
    for (int id = 32926; id <= 32935; ++id) {
        EXPECT_EQ(OutputModeOfCommand(id), id - 32926);
        EXPECT_EQ(UpdateOfCommand(id, s), (CommandUpdate{true, true, Mark::Radio, id == 32929})) << id;
    }
    // The ids on either side of the range give -1, since 0 is itself a valid mode.
    EXPECT_EQ(OutputModeOfCommand(32925), -1);
    EXPECT_EQ(OutputModeOfCommand(32936), -1);
}

TEST(LayoutCommandsTest, ToolsAreARadioGroupAndThePasteNeedsAPattern)
{
    CommandState s = State();
    s.tool = kToolJoin;
    EXPECT_EQ(UpdateOfCommand(32774, s), (CommandUpdate{true, true, Mark::Radio, true}));
    EXPECT_EQ(UpdateOfCommand(32779, s), (CommandUpdate{true, true, Mark::Radio, false}));
    // Known but disabled: the command is answered even without pattern lines, unlike the tools
    // below, which are not answered at all.
    EXPECT_EQ(UpdateOfCommand(42789, s), (CommandUpdate{true, false, Mark::Radio, false}));
    s.patternHasLines = true;
    EXPECT_EQ(UpdateOfCommand(42789, s), (CommandUpdate{true, true, Mark::Radio, false}));
    // Tools without their operation are not answered (so they show disabled).
    EXPECT_FALSE(UpdateOfCommand(32846, s).known);
    EXPECT_FALSE(UpdateOfCommand(32889, s).known);
}

TEST(LayoutCommandsTest, EnabledStatesOfTheOtherCommands)
{
    CommandState s = State();
    struct Row {
        int id;
        CommandKind kind;
        bool known;
        bool enabled;
    };
    const std::vector<Row> rows{
        {32776, CommandKind::Other, true, false},  // undo: empty stack
        {32886, CommandKind::Other, true, false},  // redo: empty stack
        {32785, CommandKind::Export, true, true},
        {57607, CommandKind::Export, true, true},
        {57609, CommandKind::Export, true, true},
        {32793, CommandKind::Picture, true, true},
        {32794, CommandKind::Picture, true, true},
        {32795, CommandKind::Picture, true, true},
        {42788, CommandKind::Picture, true, true},
        {32893, CommandKind::Picture, true, true},
        {32937, CommandKind::Dialog, true, true},   // installed
        {32917, CommandKind::Dialog, false, false}, // not installed: not answered
        {32891, CommandKind::Dialog, false, false},
        {32818, CommandKind::Unknown, false, false}, // the language goes to the main window
        {32913, CommandKind::Unknown, false, false},
        {32819, CommandKind::Unknown, false, false},
        {32892, CommandKind::Picture, true, true},
        {32902, CommandKind::Picture, true, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(KindOfCommand(r.id), r.kind) << r.id;
        const CommandUpdate u = UpdateOfCommand(r.id, s);
        EXPECT_EQ(u.known, r.known) << r.id;
        // For an unanswered command the enabled flag is not compared, so the false in those rows
        // is a placeholder.
        if (r.known) {
            EXPECT_EQ(u.enabled, r.enabled) << r.id;
        }
    }
    s.canUndo = true;
    s.canRedo = true;
    EXPECT_TRUE(UpdateOfCommand(32776, s).enabled);
    EXPECT_TRUE(UpdateOfCommand(32886, s).enabled);
    // The pattern settings need a pattern with lines.
    s.dialogInstalled = [](int) { return true; };
    // Every dialog now counts as installed, so the missing pattern lines are what keeps 32891
    // disabled.
    EXPECT_FALSE(UpdateOfCommand(32891, s).enabled);
    s.patternHasLines = true;
    EXPECT_TRUE(UpdateOfCommand(32891, s).enabled);
}
