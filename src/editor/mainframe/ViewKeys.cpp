/*
 * Answers what a key press does in each of the four views by turning the views' own key tables
 * into one common effect. An effect pairs a flag, true for a key the view uses, with the command
 * it gives; an empty effect means the view has no use for the key. TableOf picks the adapter for a
 * view id, and the other public functions go through it, so window keys and menu key texts follow
 * the same tables.
 */
#include "editor/mainframe/ViewKeys.h"

#include "canvas/CanvasKeys.h"
#include "core/frameview/FrameCommands.h"
#include "core/model/CommandIds.h"
#include "editor/mainframe/MainFrameLogic.h"
#include "layout/sphere/SphereMath.h"
#include "layout/view/LayoutTools.h"

namespace viewkeys {

namespace {

KeyEffect FrameViewEffect(const Press& p)
{
    const fops::KeyCommand k = fops::MapKey(p.key, p.ctrl, p.shift, p.keypad);
    switch (k.action) {
    case fops::KeyAction::None: return {};
    case fops::KeyAction::PostView:
    case fops::KeyAction::PostFrame: return {true, k.id};
    case fops::KeyAction::ToggleOverwrite: return {true, cmd::ToggleOverwrite};
    // The remaining actions have no command to send, but the key still belongs to the view: true
    // with command 0 keeps it apart from an unused key.
    default: return {true, 0};
    }
}

KeyEffect LayoutViewEffect(const Press& p)
{
    const layoutview::KeyAction k = layoutview::LookupKey(p.key, p.ctrl, p.shift);
    switch (k.kind) {
    case layoutview::KeyKind::Ignored: return {};
    case layoutview::KeyKind::Tool: return {true, layoutview::CommandOfTool(k.value)};
    case layoutview::KeyKind::Command:
    case layoutview::KeyKind::MainCommand: return {true, k.value};
    default: return {true, 0};
    }
}

KeyEffect SphereViewEffect(const Press& p)
{
    switch (SphereKeyOf(p.key, p.keypad)) {
    case SphereKey::None: return {};
    case SphereKey::FrameView: return {true, cmd::ViewFrames};
    case SphereKey::Help: return {true, cmd::Help};
    default: return {true, 0};
    }
}

} // namespace

gc::KeyTable TableOf(int viewId)
{
    switch (viewId) {
    case mainframe::kViewFrames: return FrameViewEffect;
    case mainframe::kViewLayout: return LayoutViewEffect;
    case mainframe::kViewEffect: return canvas::EffectOfKey;
    case mainframe::kViewSphere: return SphereViewEffect;
    // An unknown id gets a callable table too, so callers can use the result without a test.
    default: return [](const Press&) { return KeyEffect{}; };
    }
}

KeyEffect EffectOf(int viewId, const Press& p)
{
    return TableOf(viewId)(p);
}

std::vector<Press> WindowKeys(int viewId)
{
    return gc::WindowKeys(TableOf(viewId));
}

QString MenuKeyText(int viewId, int command)
{
    return gc::MenuKeyText(TableOf(viewId), command);
}

} // namespace viewkeys
