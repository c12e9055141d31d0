// The views' keys as the main window takes them, and the keys the menus show: which keys of a
// view's table work in the whole window, and that every menu item shows the key that gives its
// command, with one mnemonic per letter in each menu.
#include "editor/app/SharedState.h"
#include "core/model/CommandIds.h"
#include "editor/mainframe/MainFrameLogic.h"
#include "editor/mainframe/MainMenus.h"
#include "editor/mainframe/ViewKeys.h"
#include "platform/CommandRouter.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using mainframe::kViewEffect;
using mainframe::kViewFrames;
using mainframe::kViewLayout;
using mainframe::kViewSphere;
using viewkeys::Press;

constexpr int kViews[] = {kViewFrames, kViewLayout, kViewEffect, kViewSphere};

// Expected keys are written as text and compared as QKeySequence values, so the spelling of a key
// name or the order of its modifiers makes no difference.
QKeySequence seq(const char* text)
{
    return QKeySequence(QString::fromLatin1(text));
}

// Whether the main window itself takes this key while the given view is shown. Modifiers are part
// of the comparison, the keypad's included, so "2" and "Num+2" are two different keys.
bool taken(int view, const char* keys)
{
    for (const Press& p : viewkeys::WindowKeys(view))
        if (gc::SequenceOf(p) == seq(keys))
            return true;
    return false;
}

TEST(ViewKeys, TheWindowTakesTheKeysOfTheShownViewsTable)
{
    // The false rows matter as much as the true ones: in the frame view Ctrl+C is the window's,
    // but a plain C must not be.
    struct Case {
        int view;
        const char* keys;
        bool taken;
    } const cases[] = {
        // The frame view's letters, digits (the keypad's too, which do nothing there) and keys.
        {kViewFrames, "F", true},        {kViewFrames, "Shift+F", true},   {kViewFrames, "Ctrl+Shift+F", true},
        {kViewFrames, "V", true},        {kViewFrames, "O", true},         {kViewFrames, "Ctrl+C", true},
        {kViewFrames, "2", true},        {kViewFrames, "Num+2", true},     {kViewFrames, "0", true},
        {kViewFrames, "Del", true},      {kViewFrames, "Ins", true},       {kViewFrames, "F2", true},
        {kViewFrames, "+", true},        {kViewFrames, "C", false},        {kViewFrames, "B", false},
        {kViewFrames, "Y", false},       {kViewFrames, "Q", false},
        // The layout view's.
        {kViewLayout, "D", true},        {kViewLayout, "F", true},         {kViewLayout, "Ctrl+F", true},
        {kViewLayout, "I", true},        {kViewLayout, "L", true},         {kViewLayout, "M", true},
        {kViewLayout, "P", true},        {kViewLayout, "R", true},         {kViewLayout, "T", true},
        {kViewLayout, "V", true},        {kViewLayout, "Del", true},       {kViewLayout, "Ctrl+B", true},
        {kViewLayout, "Shift+S", true},  {kViewLayout, "Esc", true},       {kViewLayout, "5", true},
        {kViewLayout, "0", false},       {kViewLayout, "B", false},        {kViewLayout, "Ctrl+Q", false},
        // The effect window's; its File menu keeps Ctrl+N, Ctrl+O and Ctrl+S (see below).
        {kViewEffect, "D", true},        {kViewEffect, "C", true},         {kViewEffect, "Shift+A", true},
        {kViewEffect, "O", true},        {kViewEffect, "S", true},         {kViewEffect, "Ctrl+Del", true},
        {kViewEffect, "Esc", true},      {kViewEffect, "B", false},
        // The sphere view's.
        {kViewSphere, "Esc", true},      {kViewSphere, "+", true},         {kViewSphere, "F", false},
        // Plus is typed with Shift: a window taking Shift++ too would find the key ambiguous.
        {kViewSphere, "Shift++", false}, {kViewLayout, "+", true},         {kViewLayout, "Shift++", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(taken(c.view, c.keys), c.taken) << c.view << " " << c.keys;

    // Keys that move within the focused control are never the window's.
    for (int view : kViews)
        for (const Press& p : viewkeys::WindowKeys(view))
            EXPECT_FALSE(gc::IsNavigationKey(p.key)) << view << " " << gc::SequenceOf(p).toString().toStdString();
}

TEST(ViewKeys, WhatAKeyGivesFollowsTheViewsTable)
{
    // The three flags of a Press are Ctrl, Shift and keypad, in that order: {Qt::Key_F, true,
    // true, false} is Ctrl+Shift+F. One key may give different commands in different views, as
    // plain F does in the frame and layout views.
    struct Case {
        int view;
        Press press;
        int command;
    } const cases[] = {
        {kViewFrames, {Qt::Key_F, false, false, false}, cmd::FrameViewFrameOperate},
        {kViewFrames, {Qt::Key_F, true, true, false}, cmd::FrameViewFrameOperate},
        {kViewFrames, {Qt::Key_O, false, false, false}, cmd::OutputCard},
        {kViewFrames, {Qt::Key_S, false, true, false}, cmd::ViewLayout},
        {kViewFrames, {Qt::Key_Insert, false, false, false}, cmd::ToggleOverwrite},
        {kViewLayout, {Qt::Key_F, false, false, false}, 32902},
        {kViewLayout, {Qt::Key_F, true, false, false}, 32892},
        {kViewLayout, {Qt::Key_D, false, false, false}, 32779},
        {kViewLayout, {Qt::Key_V, true, false, false}, 42789},
        {kViewEffect, {Qt::Key_C, true, false, false}, cmd::EffectCopy},
        {kViewEffect, {Qt::Key_C, false, false, false}, cmd::EffectIntervalCancel},
        {kViewEffect, {Qt::Key_Escape, false, false, false}, cmd::ViewFrames},
        {kViewSphere, {Qt::Key_Escape, false, false, false}, cmd::ViewFrames},
    };
    for (const Case& c : cases) {
        // Acting and having a command are checked apart, because a key can act without giving a
        // command, as the digits below do.
        const viewkeys::KeyEffect e = viewkeys::EffectOf(c.view, c.press);
        EXPECT_TRUE(e.acts) << c.view << " " << c.press.key;
        EXPECT_EQ(e.command, c.command) << c.view << " " << c.press.key;
    }
    // A digit runs a Design item, no command; the keypad's digits do nothing in the frame view.
    EXPECT_TRUE(viewkeys::EffectOf(kViewFrames, {Qt::Key_3, false, false, false}).acts);
    // Command 0 stands for "no command", so acts alone tells a working digit from a dead one.
    EXPECT_EQ(viewkeys::EffectOf(kViewFrames, {Qt::Key_3, false, false, false}).command, 0);
    // Taking a key and acting on it are separate: the window takes Num+2 in the frame view
    // according to the test above, while a keypad digit has no effect there.
    EXPECT_FALSE(viewkeys::EffectOf(kViewFrames, {Qt::Key_3, false, false, true}).acts);
}

// ---- the menus ----

class MenuKeys : public ::testing::Test {
protected:
    // The router is reset before any menu is built, so bindings from an earlier test can't mix
    // with those read here. The language and skin menus are made once and handed to each BuildMenu
    // call of the test.
    void SetUp() override
    {
        ResetSharedState();
        gc::CommandRouter::instance().reset();
        m_owner = std::make_unique<QWidget>();
        m_languages = mainmenus::BuildLanguageMenu(m_owner.get());
        m_skins = mainmenus::BuildSkinMenu(m_owner.get());
    }
    // The owner widget goes before the router is reset, the reverse of the order in SetUp.
    void TearDown() override
    {
        m_owner.reset();
        gc::CommandRouter::instance().reset();
    }
    // Every top-level menu of a menu resource, with the view whose keys it shows.
    struct Menu {
        QMenu* menu;
        int view;
    };
    // Calls the builders anew each time, so actions from two calls should not be compared by
    // pointer. The frame view's popup is added by hand, since it comes from its own builder and
    // not from a menu id.
    std::vector<Menu> allMenus()
    {
        std::vector<Menu> out;
        for (int id : {mainmenus::kMenuFrames, mainmenus::kMenuLayout, mainmenus::kMenuEffect, mainmenus::kMenuSphere})
            for (QMenu* m : mainmenus::BuildMenu(id, m_owner.get(), m_languages, m_skins))
                out.push_back({m, mainmenus::ViewOfMenu(id)});
        out.push_back({mainmenus::BuildFrameViewPopup(m_owner.get()), kViewFrames});
        return out;
    }
    // The item of a command in a view's menus.
    QAction* item(int view, int command)
    {
        // The first match in menu order wins, and a command that is not in the view's menus gives
        // null, which the caller has to check.
        QAction* found = nullptr;
        // The walker is a std::function because the lambda has to call itself by name for
        // submenus.
        std::function<void(QMenu*)> walk = [&](QMenu* m) {
            for (QAction* a : m->actions()) {
                if (a->menu())
                    walk(a->menu());
                else if (!found && gc::CommandRouter::boundId(a) == command)
                    found = a;
            }
        };
        // The view has to match as well as the command, because one command can sit in the menus
        // of several views and show a different key in each.
        for (const Menu& m : allMenus())
            if (m.view == view && !found)
                walk(m.menu);
        return found;
    }
    // A key written after a tab in the item's text comes first; without a tab the item's real
    // shortcut is used. "Play\tP" has its tab at index 4 and gives "P"; an item with neither gives
    // an empty string.
    static QString shownKey(const QAction* a)
    {
        const qsizetype tab = a->text().indexOf(u'\t');
        return tab < 0 ? a->shortcut().toString(QKeySequence::NativeText) : a->text().mid(tab + 1);
    }

    std::unique_ptr<QWidget> m_owner;
    QMenu* m_languages = nullptr;
    QMenu* m_skins = nullptr;
};

// Works from a fixed list of commands to their items, so it notices a key that is absent or
// changed. The next test goes the other way, from the items to the key table.
TEST_F(MenuKeys, EveryItemShowsItsKeySingleLettersIncluded)
{
    struct Case {
        int view;
        int command;
        const char* key;
    } const cases[] = {
        // The frame view.
        {kViewFrames, cmd::FrameViewFrameOperate, "F"}, {kViewFrames, cmd::FrameViewStagger, "V"},
        {kViewFrames, cmd::OutputCard, "O"},            {kViewFrames, cmd::Capture, "G"},
        {kViewFrames, cmd::Import, "I"},                {kViewFrames, cmd::FrameViewInsertFrame, "Ctrl+I"},
        {kViewFrames, cmd::ToggleDockBar, "S"},         {kViewFrames, cmd::ViewLayout, "Shift+S"},
        {kViewFrames, cmd::ViewEffect, "Shift+E"},      {kViewFrames, cmd::FrameViewPlay, "P"},
        {kViewFrames, cmd::FrameViewStop, "Space"},     {kViewFrames, cmd::FrameViewFit, "Home"},
        {kViewFrames, cmd::ToggleOverwrite, "Ins"},     {kViewFrames, cmd::FileSave, "Ctrl+S"},
        {kViewFrames, cmd::FrameViewRowColDel, "Ctrl+Del"}, {kViewFrames, cmd::Help, "F1"},
        {kViewFrames, cmd::AppExit, "Ctrl+Q"},
        // The layout view.
        {kViewLayout, 32779, "D"},       {kViewLayout, 32902, "F"},       {kViewLayout, 32892, "Ctrl+F"},
        {kViewLayout, 32794, "I"},       {kViewLayout, 32871, "L"},       {kViewLayout, 32846, "M"},
        {kViewLayout, 32851, "P"},       {kViewLayout, 32889, "R"},       {kViewLayout, 32919, "T"},
        {kViewLayout, 32891, "V"},       {kViewLayout, 32771, "Del"},     {kViewLayout, 32850, "Ctrl+B"},
        {kViewLayout, 32893, "Shift+S"}, {kViewLayout, 32795, "Shift+Del"}, {kViewLayout, 32785, "Shift+O"},
        {kViewLayout, cmd::LayoutReturn, "Esc"}, {kViewLayout, cmd::LayoutCenter, "Home"},
        {kViewLayout, cmd::ToggleDockBar, "S"},
        // The effect window: the letters that hid in the status tips.
        {kViewEffect, cmd::EffectInvertSelection, "Shift+A"}, {kViewEffect, cmd::EffectIntervalCancel, "C"},
        {kViewEffect, cmd::EffectShapeProperties, "Ctrl+P"},  {kViewEffect, cmd::EffectEddyAndZoom, "E"},
        {kViewEffect, cmd::EffectCanvasSize, "D"},            {kViewEffect, cmd::EffectAddVideo, "S"},
        {kViewEffect, cmd::EffectPlacement, "I"},             {kViewEffect, cmd::EffectChooseMusic, "Ctrl+I"},
        {kViewEffect, cmd::EffectClearMusic, "Ctrl+Del"},     {kViewEffect, cmd::EffectSetMask, "Ctrl+M"},
        {kViewEffect, cmd::EffectMapGrid, "M"},               {kViewEffect, cmd::EffectMetaList, "L"},
        {kViewEffect, cmd::EffectExportPlayer, "O"},          {kViewEffect, cmd::EffectPlay, "P"},
        {kViewEffect, cmd::EffectDelete, "Del"},              {kViewEffect, cmd::ViewFrames, "Esc"},
        {kViewEffect, cmd::FileSave, "Ctrl+S"},               {kViewEffect, cmd::FileOpen, "Ctrl+O"},
        // The sphere view.
        {kViewSphere, cmd::ViewFrames, "Esc"},
    };
    for (const Case& c : cases) {
        const QAction* a = item(c.view, c.command);
        // Ends the whole test at the first command without an item, since the action is
        // dereferenced below.
        ASSERT_NE(a, nullptr) << c.view << " " << c.command;
        // Both sides are in the platform's native key text, so the expected names in the table
        // hold even where the platform spells or draws them differently.
        EXPECT_EQ(shownKey(a), seq(c.key).toString(QKeySequence::NativeText)) << a->text().toStdString();
        EXPECT_FALSE(a->statusTip().contains(u'(')) << "no key in the tip: " << a->statusTip().toStdString();
    }
}

// Ties the key text in the menus to the table that handles key presses: each shown key is turned
// back into a Press and looked up. Items without a tab in their text are passed over.
TEST_F(MenuKeys, AShownKeyDoesWhatItsItemDoes)
{
    for (const Menu& m : allMenus()) {
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (a->menu()) {
                    walk(a->menu());
                    continue;
                }
                const int id = gc::CommandRouter::boundId(a);
                // Actions without a bound command, such as separators, have nothing to compare
                // with.
                if (id <= 0)
                    continue;
                // The key after the tab gives the item's command in the view's table.
                const qsizetype tab = a->text().indexOf(u'\t');
                if (tab >= 0) {
                    // Parsed in the native format, the one in which shownKey's results are
                    // compared above.
                    const QKeySequence key(a->text().mid(tab + 1), QKeySequence::NativeText);
                    // A Press holds one key with its modifiers, so an empty text or a sequence of
                    // several keys can't be turned into one. A failure here leaves only the
                    // current call of walk; the menus around it are still checked.
                    ASSERT_EQ(key.count(), 1) << a->text().toStdString();
                    const QKeyCombination k = key[0];
                    // "Shift+S" becomes {Qt::Key_S, false, true, false}, which in the frame view
                    // must give cmd::ViewLayout. The keypad flag stays false, so the main
                    // keyboard's key is the one looked up.
                    const Press p{int(k.key()), bool(k.keyboardModifiers() & Qt::ControlModifier),
                                  bool(k.keyboardModifiers() & Qt::ShiftModifier), false};
                    // The lookup uses the view this menu belongs to, because the same key may give
                    // another command elsewhere.
                    EXPECT_EQ(viewkeys::EffectOf(m.view, p).command, id) << a->text().toStdString();
                    // The key works through the view's keys, not as the item's shortcut.
                    EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
                }
            }
        };
        walk(m.menu);
    }
}

// A repeated mnemonic would make Qt step between the items instead of running one, so each letter
// may be used once per menu.
TEST_F(MenuKeys, NoTwoItemsOfAMenuShareAMnemonic)
{
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        // Local to each call, so every submenu starts with no letters used and may repeat those of
        // its parent.
        QString seen;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            // There is no continue here: the submenu's own entry also has a mnemonic, which counts
            // among the letters of the menu that holds it.
            if (a->menu())
                walk(a->menu());
            QString text = a->text();
            // Only the caption counts, so the key text after the tab is cut off; a caption without
            // a tab is kept whole.
            text = text.left(text.indexOf(u'\t') < 0 ? text.size() : text.indexOf(u'\t'));
            // A doubled ampersand is shown as a plain one and marks no letter. Removed first, "Cut
            // && &Paste" leaves one ampersand, and the mnemonic is P.
            text.replace(QStringLiteral("&&"), QString());
            const qsizetype amp = text.indexOf(u'&');
            // Skips a caption without a mnemonic, and one that ends in an ampersand, where reading
            // the next character would run past the end.
            if (amp < 0 || amp + 1 >= text.size())
                continue;
            // Mnemonics ignore case, so "&save" and "&Stop" clash on S.
            const QChar mnemonic = text.at(amp + 1).toUpper();
            EXPECT_FALSE(seen.contains(mnemonic))
                << menu->title().toStdString() << ": " << a->text().toStdString() << " takes " << mnemonic.toLatin1()
                << " again";
            seen += mnemonic;
        }
    };
    // The popup is walked too, as a menu of its own with its own set of letters.
    for (const Menu& m : allMenus())
        walk(m.menu);
}

} // namespace
