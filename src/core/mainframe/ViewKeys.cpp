/*
 * Works out which key presses act in a view and which commands they stand for, without a key table
 * of its own for the views. EffectOf asks the lookup of the view concerned and folds its answer
 * into a KeyEffect: no action, an action with a command, or an action with command 0. WindowKeys
 * and MenuKeyText try a fixed list of keys under four modifier pairs against it. Menu texts and
 * window keys therefore follow the views' own key maps, as far as the keys are on that list.
 */
#include "core/mainframe/ViewKeys.h"

#include "canvas/CanvasKeys.h"
#include "core/frameview/FrameCommands.h"
#include "core/mainframe/CommandIds.h"
#include "core/mainframe/MainFrameLogic.h"
#include "layout/sphere/SphereMath.h"
#include "layout/view/LayoutTools.h"

#include <array>

namespace viewkeys {

namespace {

// The keys looked at, in the order a menu prefers them.
std::vector<int> KeysLookedAt()
{
    // The order decides what MenuKeyText shows: a command that sits on both Z and F2 with the same
    // modifiers is shown as Z. A key missing here is found by neither WindowKeys nor MenuKeyText.
    std::vector<int> keys;
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
        keys.push_back(k);
    for (int k = Qt::Key_1; k <= Qt::Key_9; ++k)
        keys.push_back(k);
    keys.push_back(Qt::Key_0);
    for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k)
        keys.push_back(k);
    for (int k : {Qt::Key_Escape, Qt::Key_Delete, Qt::Key_Insert, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Equal,
                  Qt::Key_Underscore, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Left,
                  Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Space, Qt::Key_Return, Qt::Key_Tab,
                  Qt::Key_Backspace})
        keys.push_back(k);
    return keys;
}

// No modifier, Shift, Ctrl, Ctrl+Shift.
constexpr std::array<std::array<bool, 2>, 4> kModifiers{{{false, false}, {false, true}, {true, false}, {true, true}}};

// Qt gives these keys the same key code on the keypad and tells them apart by KeypadModifier, so
// WindowKeys has to list both forms.
bool HasKeypadForm(int key)
{
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Plus || key == Qt::Key_Minus;
}

KeyEffect FrameViewEffect(const Press& p)
{
    const fops::KeyCommand k = fops::MapKey(p.key, p.ctrl, p.shift, p.keypad);
    switch (k.action) {
    case fops::KeyAction::None: return {};
    case fops::KeyAction::PostView:
    case fops::KeyAction::PostFrame: return {true, k.id};
    case fops::KeyAction::ToggleOverwrite: return {true, cmd::ToggleOverwrite};
    // The view acts on the key itself. Command 0 says that there is no id to run or to show in a
    // menu.
    default: return {true, 0};
    }
}

KeyEffect LayoutViewEffect(const Press& p)
{
    const layoutview::KeyAction k = layoutview::LookupKey(p.key, p.ctrl, p.shift);
    switch (k.kind) {
    case layoutview::KeyKind::Ignored: return {};
    // A tool key carries a tool number, which must be turned into a command id before it can be
    // compared with a menu's commands.
    case layoutview::KeyKind::Tool: return {true, layoutview::CommandOfTool(k.value)};
    case layoutview::KeyKind::Command:
    case layoutview::KeyKind::MainCommand: return {true, k.value};
    default: return {true, 0};
    }
}

KeyEffect EffectWindowEffect(const Press& p)
{
    // Outside the map grid: the mode changes only what the arrows do.
    const canvas::KeyHit hit = canvas::LookupEffectKey(p.key, p.ctrl, p.shift, false);
    switch (hit.action) {
    case canvas::KeyAction::None: return {};
    case canvas::KeyAction::Run:
    case canvas::KeyAction::Post: return {true, hit.id};
    default: return {true, 0};
    }
}

KeyEffect SphereViewEffect(const Press& p)
{
    // Modifiers aren't passed on, so a key that acts here does so under all four pairs. WindowKeys
    // lists it four times, or eight times if it has a keypad form.
    switch (SphereKeyOf(p.key, p.keypad)) {
    case SphereKey::None: return {};
    case SphereKey::FrameView: return {true, cmd::ViewFrames};
    case SphereKey::Help: return {true, cmd::Help};
    default: return {true, 0};
    }
}

} // namespace

// An unknown view id gives an effect that doesn't act, so WindowKeys returns an empty list for it.
KeyEffect EffectOf(int viewId, const Press& p)
{
    switch (viewId) {
    case mainframe::kViewFrames: return FrameViewEffect(p);
    case mainframe::kViewLayout: return LayoutViewEffect(p);
    case mainframe::kViewEffect: return EffectWindowEffect(p);
    case mainframe::kViewSphere: return SphereViewEffect(p);
    default: return {};
    }
}

bool IsNavigationKey(int key)
{
    // Keys that focused controls use for moving, pressing or editing. WindowKeys leaves them out
    // so that they aren't taken from a control in the whole window; MenuKeyText may still show
    // them.
    switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace: return true;
    default: return false;
    }
}

std::vector<Press> WindowKeys(int viewId)
{
    std::vector<Press> out;
    for (int key : KeysLookedAt()) {
        if (IsNavigationKey(key))
            continue;
        for (const auto& [ctrl, shift] : kModifiers) {
            const Press main{key, ctrl, shift, false};
            if (!EffectOf(viewId, main).acts)
                continue;
            out.push_back(main);
            // The keypad press is added on the strength of the main key's result and isn't looked
            // up itself. If Ctrl+5 acts, both Ctrl+5 and Ctrl+5 on the keypad are listed.
            if (HasKeypadForm(key))
                out.push_back({key, ctrl, shift, true});
        }
    }
    return out;
}

QKeySequence SequenceOf(const Press& p)
{
    // The keypad flag must go into the sequence, or both forms of a key would give the same one:
    // key 5 with ctrl and keypad becomes Ctrl+Num+5.
    Qt::KeyboardModifiers m;
    if (p.ctrl)
        m |= Qt::ControlModifier;
    if (p.shift)
        m |= Qt::ShiftModifier;
    if (p.keypad)
        m |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(m, Qt::Key(p.key)));
}

QString MenuKeyText(int viewId, int command)
{
    // 0 is also the command of keys that act without one, so searching for it would return an
    // unrelated key.
    if (command == 0)
        return {};
    const std::vector<int> keys = KeysLookedAt();
    // Modifiers form the outer loop here, unlike in WindowKeys, so a plain key wins over a
    // combination: a command on Ctrl+A and on F5 is shown as F5. Keypad forms aren't tried, and a
    // command without a key gives an empty text.
    for (const auto& [ctrl, shift] : kModifiers)
        for (int key : keys) {
            const Press p{key, ctrl, shift, false};
            if (EffectOf(viewId, p).command == command)
                return SequenceOf(p).toString(QKeySequence::NativeText);
        }
    return {};
}

} // namespace viewkeys
