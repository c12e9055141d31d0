#pragma once
// A window's key table seen from outside: the presses a table takes, and the key that gives a
// command (what a menu item shows beside its text). A table is a function that says what a
// key press does: whether it does anything, and the command it gives.
#include <QKeySequence>
#include <QString>

#include <functional>
#include <vector>

namespace gc {

// A key press: the Qt key code and the modifiers that count.
struct KeyPress {
    int key = 0;
    bool ctrl = false;
    bool shift = false;
    bool keypad = false;
    bool operator==(const KeyPress&) const = default;
};

// What a press does: whether it does anything at all, and the command it gives (0 for a key
// that is no command: a digit, a zoom key, an arrow).
struct KeyEffect {
    bool acts = false;
    int command = 0;
};
using KeyTable = std::function<KeyEffect(const KeyPress&)>;

// Keys that move within the control that has the focus (arrows, Home, End, Page Up and Down,
// Space, Return, Enter, Tab, Backspace).
bool IsNavigationKey(int key);

// The presses of a table other than the navigation keys: every combination of no modifier,
// Shift, Ctrl and Ctrl+Shift with a letter, digit, function key, Esc, Del, Ins, plus or minus
// that the table acts on; a digit, plus or minus also from the numeric keypad, so that a
// keypad key is never taken for its main-keyboard twin.
std::vector<KeyPress> WindowKeys(const KeyTable& table);

QKeySequence SequenceOf(const KeyPress& p);

// The key shown beside a command: the first press of the table that gives it (no modifier
// first, then Shift, Ctrl, Ctrl+Shift; letters, digits, function keys, then the others,
// navigation keys included), in the desktop's notation; empty when no key does.
QString MenuKeyText(const KeyTable& table, int command);

} // namespace gc
