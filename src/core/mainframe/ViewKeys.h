#pragma once
// The keys of the four views as the main window sees them. Each view keeps its own key table
// (the frame view's fops::MapKey, the layout view's layoutview::LookupKey, the effect window's
// canvas::LookupEffectKey, the sphere view's SphereKeyOf); this file reads those tables to say
// which keys of a view the main window takes wherever the focus is, and which key a menu item
// shows for its command.
//
// While a view is shown, every key of its table works in the whole window, with two kinds of
// exceptions:
// - the keys that move within the control that has the focus (arrows, Home, End, Page Up and
//   Down, Space, Return, Tab, Backspace) stay the control's: they are the view's own keys
//   while the view has the focus;
// - a text field being edited keeps its own keys (what it types, Del, and its Ctrl editing
//   keys such as Ctrl+C, Ctrl+V and Ctrl+A): the field claims them before a window key is
//   looked for.
#include <QKeySequence>
#include <QString>

#include <vector>

namespace viewkeys {

// A key press: the Qt key code and the modifiers that count.
struct Press {
    int key = 0;
    bool ctrl = false;
    bool shift = false;
    bool keypad = false;
    bool operator==(const Press&) const = default;
};

// What a press does in a view (view ids of MainFrameLogic.h): whether it does anything at
// all, and the command it gives (0 for a key that is no command: a digit, a zoom key, an
// arrow).
struct KeyEffect {
    bool acts = false;
    int command = 0;
};
KeyEffect EffectOf(int viewId, const Press& p);

// Keys that move within the focused control (above): never taken for the whole window.
bool IsNavigationKey(int key);

// The presses of a view's table that work in the whole window: every combination of no
// modifier, Shift, Ctrl and Ctrl+Shift with a key the table acts on, other than the
// navigation keys; the digits, plus and minus also from the numeric keypad (each as the
// table takes a keypad key, so that a keypad key is never taken for its main-keyboard twin).
std::vector<Press> WindowKeys(int viewId);

// The key sequence of a press.
QKeySequence SequenceOf(const Press& p);

// The key a view's menu item shows beside its command: the first key of the view's table
// that gives the command (no modifier first, then Shift, Ctrl, Ctrl+Shift; letters, digits,
// function keys, then the others), in the desktop's notation; empty when no key does.
QString MenuKeyText(int viewId, int command);

} // namespace viewkeys
