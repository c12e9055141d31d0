/*
 * Drives the process-wide command router with recording targets and compares the order of calls
 * they leave in a shared log. A command goes from view to frame to app until one handles it, and a
 * state query takes the same path until one knows the id. Further tests change the chain while it
 * is being walked, by unregistering or deleting a target inside a handler. The rest cover posted
 * commands, which need the event loop to run, and QAction objects bound to ids. The fixture resets
 * the router around each test, because its registrations would otherwise outlive the targets.
 */
#include "platform/CommandRouter.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

using namespace gc;

namespace {

// Records each call in a shared log as "<name>:<id>" (commands) or "<name>?<id>" (updates).
class Target : public CommandTarget {
public:
    Target(std::string name, std::vector<std::string>* log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    // Logs first, then runs the hook, then looks up the answer. A hook alone does not make a
    // command handled: the id must also be in handles, so a test can act in the middle of a
    // dispatch and still let the command travel on.
    bool OnCommand(int id) override
    {
        m_log->push_back(m_name + ":" + std::to_string(id));
        if (auto it = onCommand.find(id); it != onCommand.end())
            it->second();
        return handles.count(id) > 0;
    }
    // An id without an entry in updates is refused, but only after the state object has been
    // altered. The router must therefore not pass that altered state on to the next target or back
    // to the caller.
    bool OnUpdateCommand(CmdUI& ui) override
    {
        m_log->push_back(m_name + "?" + std::to_string(ui.id()));
        auto it = updates.find(ui.id());
        if (it == updates.end()) {
            ui.Enable(false); // scribbles on ids it does not know: must leave no trace
            ui.SetCheck(1);
            ui.SetText(QStringLiteral("junk"));
            return false;
        }
        it->second(ui);
        return true;
    }
    // Ids for which OnCommand reports success; the others are logged and passed on.
    std::set<int> handles;
    // Having an entry here is what makes an id known, even if the function sets nothing.
    std::map<int, std::function<void(CmdUI&)>> updates;
    // Side effects to run during a dispatch, independent of whether the id counts as handled.
    std::map<int, std::function<void()>> onCommand;

private:
    std::string m_name;
    // Not owned; the log must outlive the target.
    std::vector<std::string>* m_log;
};

class CommandRouterTest : public ::testing::Test {
protected:
    void SetUp() override { router().reset(); }
    void TearDown() override
    {
        // Reset comes first, so that the events run next find neither registered targets nor
        // waiting commands. This happens before the fixture's members are destroyed.
        router().reset();
        QCoreApplication::processEvents();
    }
    static CommandRouter& router() { return CommandRouter::instance(); }
    void registerAll()
    {
        router().setView(&view);
        router().setFrame(&frame);
        router().setApp(&app);
    }
    // Declared ahead of the targets, which hold its address: members are built in this order and
    // destroyed in reverse.
    std::vector<std::string> log;
    Target view{"view", &log};
    Target frame{"frame", &log};
    Target app{"app", &log};
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(CommandRouterTest, DispatchOffersViewThenFrameThenApp)
{
    view.handles = {1};
    frame.handles = {1, 2};
    app.handles = {1, 2, 3};
    registerAll();
    // The frame and the app also handle 1, yet only the view may be asked. Id 4 is handled by no
    // one, so it passes all three and dispatch returns false.
    const struct {
        int id;
        bool handled;
        Log calls;
    } cases[] = {
        {1, true, {"view:1"}},
        {2, true, {"view:2", "frame:2"}},
        {3, true, {"view:3", "frame:3", "app:3"}},
        {4, false, {"view:4", "frame:4", "app:4"}},
    };
    for (const auto& c : cases) {
        log.clear();
        EXPECT_EQ(router().dispatch(c.id), c.handled) << c.id;
        EXPECT_EQ(log, c.calls) << c.id;
    }
}

TEST_F(CommandRouterTest, EmptyPlacesAreSkippedAndAnEmptyChainHandlesNothing)
{
    // With nothing registered a dispatch reports false and a query yields a disabled state;
    // neither fails.
    EXPECT_FALSE(router().dispatch(5));
    EXPECT_FALSE(router().query(5).enabled());
    app.handles = {5};
    router().setApp(&app);
    EXPECT_TRUE(router().dispatch(5));
    EXPECT_EQ(log, Log{"app:5"});
    EXPECT_EQ(router().view(), nullptr);
    EXPECT_EQ(router().app(), &app);
}

TEST_F(CommandRouterTest, TargetInTwoPlacesIsAskedOnce)
{
    router().setView(&view);
    router().setFrame(&frame);
    // The frame stands in the app's place as well. Id 8 is unhandled, so the walk reaches that
    // last place and has to notice that this target was already asked.
    router().setApp(&frame);
    EXPECT_FALSE(router().dispatch(8));
    EXPECT_EQ(log, (Log{"view:8", "frame:8"}));
    log.clear();
    router().query(8);
    EXPECT_EQ(log, (Log{"view?8", "frame?8"}));
}

TEST_F(CommandRouterTest, TargetUnregisteredByAHandlerIsNotCalled)
{
    registerAll();
    // The frame is removed after the walk has begun but before its turn, so a list of targets
    // copied at the start and used unchecked would still call it.
    view.onCommand[3] = [&] { router().setFrame(nullptr); };
    EXPECT_FALSE(router().dispatch(3));
    EXPECT_EQ(log, (Log{"view:3", "app:3"}));
}

TEST_F(CommandRouterTest, DestroyedTargetIsNeverCalled)
{
    // A view whose "close" command makes its owner delete it on the spot.
    class ClosingView : public Target {
    public:
        ClosingView(std::vector<std::string>* log, std::unique_ptr<ClosingView>* owner)
            : Target("doomed", log)
            , m_owner(owner)
        {
            handles = {4};
        }
        bool OnCommand(int id) override
        {
            if (id != 9)
                return Target::OnCommand(id);
            Target::OnCommand(id);
            // Copied to a local, so the deletion below does not go through a member of the object
            // being destroyed.
            std::unique_ptr<ClosingView>* owner = m_owner;
            owner->reset(); // nothing of this object is touched after this line
            return false;
        }

    private:
        std::unique_ptr<ClosingView>* m_owner;
    };
    std::unique_ptr<ClosingView> doomed;
    // The address of the still empty owner is handed in; the assignment fills it once the object
    // is built.
    doomed = std::make_unique<ClosingView>(&log, &doomed);
    router().setView(doomed.get());
    // The same object holds two places, so its deletion has to clear both, and the walk must go on
    // to the app without touching it.
    router().setFrame(doomed.get());
    router().setApp(&app);
    EXPECT_FALSE(router().dispatch(9));
    EXPECT_EQ(log, (Log{"doomed:9", "app:9"}));
    // The test never unregistered the view: its destruction alone emptied both places.
    EXPECT_EQ(router().view(), nullptr);
    EXPECT_EQ(router().frame(), nullptr);
    log.clear();
    // Id 4 was one the deleted view handled; now just the app is asked, and it declines.
    EXPECT_FALSE(router().dispatch(4));
    EXPECT_EQ(log, Log{"app:4"});

    router().unregisterTarget(&app);
    EXPECT_EQ(router().app(), nullptr);
}

TEST_F(CommandRouterTest, QueryTakesTheFirstTargetThatKnowsTheId)
{
    // Both frame and app know id 10 and disagree about it. The frame comes first, so its check
    // mark wins and the app's disabling is never asked for.
    frame.updates[10] = [](CmdUI& ui) { ui.SetCheck(); };
    app.updates[10] = [](CmdUI& ui) { ui.Enable(false); };
    app.updates[11] = [](CmdUI& ui) {
        ui.SetRadio();
        ui.SetText(QStringLiteral("&Zoom 200%"));
    };
    app.updates[12] = [](CmdUI&) {};
    registerAll();

    const CmdUI a = router().query(10);
    EXPECT_EQ(a.id(), 10);
    EXPECT_TRUE(a.enabled()); // the view scribbled on its own copy, not on this one
    EXPECT_EQ(a.check(), 1);
    EXPECT_FALSE(a.hasText());
    EXPECT_EQ(log, (Log{"view?10", "frame?10"}));

    const CmdUI b = router().query(11);
    EXPECT_TRUE(b.enabled());
    EXPECT_TRUE(b.radio());
    // SetRadio also sets the check state, so a radio item reads as checked.
    EXPECT_EQ(b.check(), 1);
    EXPECT_TRUE(b.hasText());
    EXPECT_EQ(b.text(), QStringLiteral("&Zoom 200%"));

    const CmdUI c = router().query(12); // known, nothing set: enabled, no marks
    EXPECT_TRUE(c.enabled());
    EXPECT_FALSE(c.hasCheck());
    EXPECT_EQ(c.check(), 0);

    // No target knows id 13. The result is disabled and carries none of the marks or the "junk"
    // text that each target wrote before refusing.
    const CmdUI unknown = router().query(13);
    EXPECT_FALSE(unknown.enabled());
    EXPECT_FALSE(unknown.hasCheck());
    EXPECT_FALSE(unknown.hasText());
}

TEST_F(CommandRouterTest, PostedCommandsRunLaterInPostingOrder)
{
    view.handles = {1, 2, 3};
    registerAll();
    // A command posted while handling a posted one runs after those already waiting.
    view.onCommand[1] = [&] { router().postCommand(3); };
    // The queue holds 1 and 2. Running 1 posts 3, which lines up behind 2, so the log ends as 1,
    // 2, 3.
    router().postCommand(1);
    router().postCommand(2);
    EXPECT_TRUE(log.empty());
    QCoreApplication::processEvents();
    // A second pass, because a command posted during the first one may be left for the next.
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (Log{"view:1", "view:2", "view:3"}));
}

TEST_F(CommandRouterTest, ResetDropsPostedCommands)
{
    view.handles = {1};
    router().setView(&view);
    router().postCommand(1);
    router().reset();
    // The view is registered again, so a command that survived the reset would reach it and show
    // in the log.
    router().setView(&view);
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.empty());
}

TEST_F(CommandRouterTest, BoundActionDispatchesItsId)
{
    frame.handles = {20, 21};
    router().setFrame(&frame);
    QAction a(QStringLiteral("Open"));
    EXPECT_EQ(router().bindAction(&a, 20), &a);
    EXPECT_EQ(a.data().toInt(), 20);
    EXPECT_EQ(CommandRouter::boundId(&a), 20);
    a.trigger();
    EXPECT_EQ(log, Log{"frame:20"});
    // Bound again: the new id, still one dispatch per trigger.
    router().bindAction(&a, 21);
    log.clear();
    // If the second binding had only added to the first, this trigger would log two entries.
    a.trigger();
    EXPECT_EQ(log, Log{"frame:21"});

    QAction loose(QStringLiteral("loose"));
    // Data set by hand does not make an action bound: boundId gives -1 although the number matches
    // a real id.
    loose.setData(20);
    EXPECT_EQ(CommandRouter::boundId(&loose), -1);
}

TEST_F(CommandRouterTest, UpdateActionsAppliesStatesToBoundActionsOnly)
{
    app.updates[30] = [](CmdUI& ui) { ui.Enable(false); };
    app.updates[31] = [](CmdUI& ui) { ui.SetCheck(1); };
    app.updates[32] = [](CmdUI& ui) { ui.SetCheck(0); };
    app.updates[33] = [](CmdUI& ui) { ui.SetRadio(true); };
    app.updates[34] = [](CmdUI& ui) { ui.SetText(QStringLiteral("Redo Move")); };
    router().setApp(&app);

    std::vector<std::unique_ptr<QAction>> acts;
    // Six actions for five known ids: nobody answers for 35, so its action must end up disabled.
    for (int id = 30; id <= 35; ++id) {
        acts.push_back(std::make_unique<QAction>(QStringLiteral("a%1").arg(id)));
        router().bindAction(acts.back().get(), id);
    }
    // Starts out checked, so that SetCheck(0) has a mark to remove; the action stays checkable.
    acts[2]->setCheckable(true);
    acts[2]->setChecked(true);
    QAction unbound(QStringLiteral("unbound"));
    QList<QAction*> list{&unbound};
    for (auto& a : acts)
        list << a.get();
    router().updateActions(list);

    // An action becomes checkable only where a check state was set: 30 and 34 stay plain. Text
    // changes only where the handler gave one.
    const struct {
        int index;
        bool enabled, checkable, checked;
        const char* text;
    } want[] = {
        {0, false, false, false, "a30"}, {1, true, true, true, "a31"},       {2, true, true, false, "a32"},
        {3, true, true, true, "a33"},    {4, true, false, false, "Redo Move"}, {5, false, false, false, "a35"},
    };
    for (const auto& w : want) {
        const QAction& a = *acts[w.index];
        EXPECT_EQ(a.isEnabled(), w.enabled) << w.index;
        EXPECT_EQ(a.isCheckable(), w.checkable) << w.index;
        EXPECT_EQ(a.isChecked(), w.checked) << w.index;
        EXPECT_EQ(a.text(), QString::fromLatin1(w.text)) << w.index;
    }
    EXPECT_TRUE(unbound.isEnabled());
    EXPECT_EQ(unbound.text(), QStringLiteral("unbound"));
}

TEST_F(CommandRouterTest, UpdateHandlerMayDeleteActionsOfTheList)
{
    auto* first = new QAction(QStringLiteral("first"));
    // The QPointer turns null when the action is deleted, which lets the test see the deletion.
    QPointer<QAction> second = new QAction(QStringLiteral("second"));
    router().bindAction(first, 40);
    router().bindAction(second, 41);
    // The handler for the first action deletes the second, which is still waiting in the list. The
    // update must skip it, so id 41 is never queried.
    app.updates[40] = [&](CmdUI&) { delete second.data(); };
    app.updates[41] = [](CmdUI&) {};
    router().setApp(&app);
    router().updateActions({first, second.data()});
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(log, Log{"app?40"});
    delete first;
}
