/*
 * Turns a key table, which can only be asked about one press at a time, into lists and labels by
 * trying a fixed set of keys under four modifier combinations. WindowKeys collects the presses a
 * window should take over. MenuKeyText makes the same trial with the loops the other way round and
 * stops at the first press that gives the command. Both results depend on the order of the shared
 * key list and modifier table.
 */
#include "platform/KeyTable.h"

#include <array>

namespace gc {

namespace {

// The keys looked at, in the order a menu prefers them.
const std::vector<int>& KeysLookedAt()
{
    // Built once, on the first call, and then shared by reference. The loops rely on Qt numbering
    // letters, digits and function keys consecutively.
    static const std::vector<int> keys = [] {
        std::vector<int> k;
        for (int c = Qt::Key_A; c <= Qt::Key_Z; ++c)
            k.push_back(c);
        for (int c = Qt::Key_1; c <= Qt::Key_9; ++c)
            k.push_back(c);
        k.push_back(Qt::Key_0);
        for (int c = Qt::Key_F1; c <= Qt::Key_F12; ++c)
            k.push_back(c);
        for (int c : {Qt::Key_Escape, Qt::Key_Delete, Qt::Key_Insert, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Equal,
                      Qt::Key_Underscore, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Left,
                      Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Space, Qt::Key_Return, Qt::Key_Tab,
                      Qt::Key_Backspace})
            k.push_back(c);
        return k;
    }();
    return keys;
}

// No modifier, Shift, Ctrl, Ctrl+Shift.
constexpr std::array<std::array<bool, 2>, 4> kModifiers{{{false, false}, {false, true}, {true, false}, {true, true}}};

bool HasKeypadForm(int key)
{
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Plus || key == Qt::Key_Minus;
}

} // namespace

bool IsNavigationKey(int key)
{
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

std::vector<KeyPress> WindowKeys(const KeyTable& table)
{
    std::vector<KeyPress> out;
    for (int key : KeysLookedAt()) {
        if (IsNavigationKey(key))
            continue;
        // A symbol typed with Shift (+ on most keyboards) matches both "+" and "Shift++", and
        // a window that takes both for one key runs neither ("ambiguous"): where Shift gives
        // what the plain key gives, only the plain key is taken.
        const bool symbol = key > 0x20 && key < 0x7f && !(key >= 'A' && key <= 'Z') && !(key >= '0' && key <= '9');
        // The table is asked afresh for each combination, so Ctrl+A can be taken while plain A is
        // not.
        for (const auto& [ctrl, shift] : kModifiers) {
            const KeyPress main{key, ctrl, shift, false};
            const KeyEffect effect = table(main);
            if (!effect.acts)
                continue;
            // If Plus and Shift+Plus both give command 7, only Plus is kept, and the keypad form
            // of Shift+Plus is skipped with it.
            if (shift && symbol) {
                const KeyEffect plain = table(KeyPress{key, ctrl, false, false});
                if (plain.acts && plain.command == effect.command)
                    continue;
            }
            out.push_back(main);
            // The keypad twin is added on the main key's answer; the table is not asked about it.
            if (HasKeypadForm(key))
                out.push_back({key, ctrl, shift, true});
        }
    }
    return out;
}

QKeySequence SequenceOf(const KeyPress& p)
{
    Qt::KeyboardModifiers m;
    if (p.ctrl)
        m |= Qt::ControlModifier;
    if (p.shift)
        m |= Qt::ShiftModifier;
    if (p.keypad)
        m |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(m, Qt::Key(p.key)));
}

QString MenuKeyText(const KeyTable& table, int command)
{
    // Presses that do nothing or give no command also carry 0, so a search for 0 would match one
    // of them.
    if (command == 0)
        return {};
    // With the modifiers outside, a plain F5 is found before Ctrl+A although letters lead the key
    // list.
    for (const auto& [ctrl, shift] : kModifiers)
        for (int key : KeysLookedAt()) {
            const KeyPress p{key, ctrl, shift, false};
            if (table(p).command == command)
                return SequenceOf(p).toString(QKeySequence::NativeText);
        }
    return {};
}

} // namespace gc
