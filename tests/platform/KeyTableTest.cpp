// What a window reads from a key table: the presses it takes for itself (no navigation keys,
// keypad twins of digits, plus and minus) and the key a menu shows for a command.
#include "platform/KeyTable.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using gc::KeyEffect;
using gc::KeyPress;

// A small table: F opens 100 with any modifier, Ctrl+C gives 200 and C alone 201, the digit 1
// acts (no command), Left gives 300, Home gives 400, plus 500 with any modifier, minus 600 and
// with Shift 601.
KeyEffect Table(const KeyPress& p)
{
    switch (p.key) {
    case Qt::Key_F: return {true, 100};
    case Qt::Key_C: return p.ctrl ? KeyEffect{true, 200} : p.shift ? KeyEffect{} : KeyEffect{true, 201};
    case Qt::Key_1: return p.keypad ? KeyEffect{} : KeyEffect{true, 0};
    case Qt::Key_Left: return {true, 300};
    case Qt::Key_Home: return {true, 400};
    case Qt::Key_Plus: return {true, 500};
    case Qt::Key_Minus: return p.shift ? KeyEffect{true, 601} : KeyEffect{true, 600};
    default: return {};
    }
}

QString keys(const std::vector<KeyPress>& presses)
{
    QStringList out;
    for (const KeyPress& p : presses)
        out << gc::SequenceOf(p).toString();
    return out.join(u' ');
}

TEST(KeyTable, TheWindowTakesEveryActingPressButTheNavigationKeys)
{
    EXPECT_EQ(keys(gc::WindowKeys(Table)).toStdString(),
              QStringLiteral("C Ctrl+C Ctrl+Shift+C F Shift+F Ctrl+F Ctrl+Shift+F 1 Num+1 Shift+1 Shift+Num+1 "
                             "Ctrl+1 Ctrl+Num+1 Ctrl+Shift+1 Ctrl+Shift+Num+1 "
                             // A symbol gives no Shift form of its own where Shift changes
                             // nothing (+ is typed with Shift, and both would be ambiguous).
                             "+ Num++ Ctrl++ Ctrl+Num++ "
                             "- Num+- Shift+- Shift+Num+- Ctrl+- Ctrl+Num+- Ctrl+Shift+- Ctrl+Shift+Num+-")
                  .toStdString());
}

TEST(KeyTable, AMenuShowsTheFirstKeyThatGivesTheCommand)
{
    struct Case {
        int command;
        const char* shown;
    } const cases[] = {{100, "F"}, {200, "Ctrl+C"}, {201, "C"}, {300, "Left"}, {400, "Home"}, {999, ""}, {0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(gc::MenuKeyText(Table, c.command), QString::fromLatin1(c.shown)) << c.command;
}

} // namespace
