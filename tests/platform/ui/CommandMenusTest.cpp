/*
 * Checks that attachMenu makes a menu refresh its actions whenever it is about to show. The signal
 * leads through CommandRouter to UpdateTarget, which looks up the function stored for the command
 * id and lets it enable or check the bound action. The tests emit aboutToShow themselves, so no
 * menu has to appear on screen. The router is a single shared instance, so the fixture resets it
 * before and after each test.
 */
#include "platform/ui/CommandMenus.h"

#include "platform/CommandRouter.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace gc;

namespace {

// The application object's place: answers the updates it was given and logs "?<id>".
class UpdateTarget : public CommandTarget {
public:
    bool OnUpdateCommand(CmdUI& ui) override
    {
        // Logged before the lookup, so a request for an id without an update function is recorded
        // too.
        log.push_back("?" + std::to_string(ui.id()));
        const auto it = updates.find(ui.id());
        if (it == updates.end())
            return false;
        it->second(ui);
        return true;
    }
    std::map<int, std::function<void(CmdUI&)>> updates;
    std::vector<std::string> log;
};

class CommandMenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        router().reset();
        router().setApp(&app);
    }
    void TearDown() override
    {
        // The router was given the address of app, so it is reset while app still exists; events
        // still queued then run here and not in the next test.
        router().reset();
        QCoreApplication::processEvents();
    }
    static CommandRouter& router() { return CommandRouter::instance(); }
    UpdateTarget app;
};

} // namespace

TEST_F(CommandMenusTest, AttachedMenuUpdatesWhenAboutToShowWithItsSubmenus)
{
    // The update functions capture this by reference, so each show sees its value at that moment.
    bool canPaste = false;
    app.updates[50] = [&](CmdUI& ui) { ui.Enable(canPaste); };
    app.updates[51] = [&](CmdUI& ui) { ui.SetCheck(canPaste ? 1 : 0); };
    app.updates[52] = [&](CmdUI& ui) { ui.Enable(canPaste); };

    QMenu menu;
    QAction* paste = router().bindAction(menu.addAction(QStringLiteral("Paste")), 50);
    QMenu* sub = menu.addMenu(QStringLiteral("View"));
    QAction* grid = router().bindAction(sub->addAction(QStringLiteral("Grid")), 51);
    attachMenu(&menu);
    attachMenu(&menu); // twice: still one update per show
    // A submenu added after attaching is picked up when its parent shows.
    QMenu* late = menu.addMenu(QStringLiteral("Late"));
    QAction* lateAct = router().bindAction(late->addAction(QStringLiteral("L")), 52);

    // This show must come before late is shown, since it is what attaches late.
    emit menu.aboutToShow();
    EXPECT_FALSE(paste->isEnabled());
    EXPECT_EQ(std::count(app.log.begin(), app.log.end(), "?50"), 1);
    canPaste = true;
    emit sub->aboutToShow();
    EXPECT_TRUE(grid->isChecked());
    EXPECT_FALSE(paste->isEnabled()); // the parent was not shown again
    emit late->aboutToShow();
    EXPECT_TRUE(lateAct->isEnabled());
    emit menu.aboutToShow();
    EXPECT_TRUE(paste->isEnabled());
}

TEST_F(CommandMenusTest, MenuThatHoldsItselfIsAttachedOnce)
{
    app.updates[60] = [](CmdUI& ui) { ui.Enable(false); };
    QMenu menu;
    QAction* a = router().bindAction(menu.addAction(QStringLiteral("A")), 60);
    // The submenus now form a cycle, so a walk that did not notice an already attached menu would
    // never end.
    menu.addAction(menu.menuAction()); // the menu as its own submenu
    attachMenu(&menu);
    emit menu.aboutToShow();
    EXPECT_FALSE(a->isEnabled());
    EXPECT_EQ(std::count(app.log.begin(), app.log.end(), "?60"), 1);
}

TEST(CommandMenus, NullMenuIsIgnored)
{
    // There is nothing to compare: the test passes if the call returns.
    attachMenu(nullptr);
}
