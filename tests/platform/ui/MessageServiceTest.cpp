/*
 * Checks the message box service in two ways: with a responder that answers in place of a window,
 * and with the real QMessageBox. ScopedMessageResponder records each request and answers from its
 * queue, then from a default, then with the first button of the set. For the real box, runRealBox
 * removes the responder, and a timer finds the visible box, copies what it shows and lets the test
 * act on it. The responder is shared by the whole process, so a test that sets one directly must
 * clear it again.
 */
#include "platform/ui/MessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace gc;

namespace {

// The Enter test walks this list, so a button set missing here is not covered by it.
const MsgButtons kAllSets[] = {MsgButtons::Ok,          MsgButtons::OkCancel,    MsgButtons::YesNo,
                               MsgButtons::YesNoCancel, MsgButtons::RetryCancel, MsgButtons::AbortRetryIgnore};

// Runs messageBox with no responder and lets act() handle the real box once it is shown.
// A box that does not go away after act() is closed by a safety net, which marks the run.
struct RealBoxRun {
    // Holds copies of what the box showed, because the box itself may be gone once messageBox
    // returns.
    int answer = 0;
    QString title;
    QString text;
    QString informative;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    bool seen = false;
    bool stuck = false;
};

// messageBox blocks until the box is closed, so the timer is started first and does its work from
// the nested event loop of the box.
RealBoxRun runRealBox(const QString& text, const QString& caption, MsgButtons set, MsgIcon icon,
                      const std::function<void(QMessageBox&)>& act, const QString& detail = {})
{
    // With a responder in place no real box would appear.
    setMessageResponder({});
    RealBoxRun run;
    QElapsedTimer clock;
    // Covers the whole run, including the time until the box appears, so the 5 s limit starts
    // before act().
    clock.start();
    QTimer poll;
    poll.setInterval(5);
    // Turns null when the box is deleted, so a later box at the same address is not mistaken for
    // the one already handled.
    QPointer<QMessageBox> acted;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            if (acted == box) { // still there after act(): give up on it
                if (clock.elapsed() > 5000) {
                    run.stuck = true;
                    // Closes the box so that the blocked messageBox call can return; the run is
                    // marked stuck whatever answer comes out.
                    box->done(0);
                }
                return;
            }
            // Everything is copied before act(), which may close the box.
            run.seen = true;
            run.title = box->windowTitle();
            run.text = box->text();
            run.informative = box->informativeText();
            run.format = box->textFormat();
            run.icon = box->icon();
            for (QAbstractButton* b : box->buttons())
                run.buttons << box->standardButton(b);
            // Remembered before act(), so a tick that arrives during it does not handle the same
            // box twice.
            acted = box;
            act(*box);
            // Ends the walk at once, since act() may have destroyed widgets that are still in the
            // list being walked.
            return;
        }
    });
    poll.start();
    run.answer = messageBox(MessageRequest{text, caption, set, icon, detail});
    return run;
}

// Sends the press directly to the box, which works without keyboard focus.
void pressKey(QWidget& w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
}

} // namespace

TEST(MessageService, ScopedResponderRecordsRequestsAndAnswersQueueThenDefault)
{
    ScopedMessageResponder r;
    // Queued answers are used up in the order they were added, one for each box.
    r.queueAnswer(IDNO);
    r.queueAnswer(IDCANCEL);
    EXPECT_EQ(messageBox(QStringLiteral("one"), QStringLiteral("Cap"), MsgButtons::YesNoCancel, MsgIcon::Question), IDNO);
    EXPECT_EQ(messageBox(QStringLiteral("two"), {}, MsgButtons::OkCancel), IDCANCEL);
    // Queue empty: the first button of each box.
    EXPECT_EQ(messageBox(QStringLiteral("three"), {}, MsgButtons::RetryCancel), IDRETRY);
    // With the queue empty, a default set here takes the place of the first button, which would be
    // IDABORT for the next box.
    r.setDefaultAnswer(IDIGNORE);
    EXPECT_EQ(messageBox(QStringLiteral("four"), {}, MsgButtons::AbortRetryIgnore, MsgIcon::Stop), IDIGNORE);
    r.clearDefaultAnswer();
    EXPECT_EQ(messageBox(QStringLiteral("five"), {}, MsgButtons::YesNo), IDYES);

    EXPECT_EQ(r.texts(), (QStringList{"one", "two", "three", "four", "five"}));
    // Fatal on failure, because the lines below index into the list.
    ASSERT_EQ(r.requests().size(), 5u);
    EXPECT_EQ(r.requests()[0].caption, QStringLiteral("Cap"));
    EXPECT_EQ(r.requests()[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(r.requests()[0].icon, MsgIcon::Question);
    EXPECT_EQ(r.requests()[3].icon, MsgIcon::Stop);
    EXPECT_EQ(r.pendingAnswers(), 0);
}

// Ties three helpers together: the first answer and the escape answer of a set must both be
// answers that the set offers.
TEST(MessageService, DefaultAnswerIsTheFirstButtonOfEachSet)
{
    const struct {
        MsgButtons set;
        int first;
    } cases[] = {
        {MsgButtons::Ok, IDOK},          {MsgButtons::OkCancel, IDOK},       {MsgButtons::YesNo, IDYES},
        {MsgButtons::YesNoCancel, IDYES}, {MsgButtons::RetryCancel, IDRETRY}, {MsgButtons::AbortRetryIgnore, IDABORT},
    };
    ScopedMessageResponder r;
    for (const auto& c : cases) {
        EXPECT_EQ(messageBox(QStringLiteral("q"), {}, c.set), c.first) << int(c.set);
        EXPECT_EQ(firstAnswer(c.set), c.first);
        EXPECT_TRUE(isAnswerOf(c.set, c.first));
        EXPECT_TRUE(isAnswerOf(c.set, escapeAnswer(c.set))) << int(c.set);
    }
    // Cancel is no answer of these two sets, although a real box of either kind can still be
    // dismissed with Escape.
    EXPECT_FALSE(isAnswerOf(MsgButtons::YesNo, IDCANCEL));
    EXPECT_FALSE(isAnswerOf(MsgButtons::Ok, IDCANCEL));
}

TEST(MessageService, NestedScopedRespondersRestoreThePreviousOne)
{
    ScopedMessageResponder outer;
    // Chosen to differ from IDYES, the first button of the set, so the answer shows which
    // responder gave it.
    outer.setDefaultAnswer(IDNO);
    {
        ScopedMessageResponder inner;
        EXPECT_EQ(messageBox(QStringLiteral("inner"), {}, MsgButtons::YesNo), IDYES);
        EXPECT_EQ(inner.texts(), QStringList{QStringLiteral("inner")});
    }
    EXPECT_EQ(messageBox(QStringLiteral("outer"), {}, MsgButtons::YesNo), IDNO);
    // The outer responder recorded only its own message; the inner one was never passed on to it.
    EXPECT_EQ(outer.texts(), QStringList{QStringLiteral("outer")});
}

TEST(MessageService, ResponderMayShowAnotherMessageWhileAnswering)
{
    // A responder that asks a question itself (a nested box) must not recurse into itself
    // nor be destroyed while it runs.
    int calls = 0;
    // Replaces itself while it is running and then asks a question of its own. The new responder
    // answers IDRETRY, which this one turns into IDYES. If the nested box came back here, calls
    // would go beyond 1.
    setMessageResponder([&](const MessageRequest& r) {
        ++calls;
        setMessageResponder([](const MessageRequest&) { return int(IDRETRY); });
        return messageBox(QStringLiteral("nested"), {}, MsgButtons::RetryCancel) == IDRETRY ? int(IDYES) : int(IDNO);
    });
    EXPECT_EQ(messageBox(QStringLiteral("q"), {}, MsgButtons::YesNo), IDYES);
    EXPECT_EQ(calls, 1);
    // The responder must not stay installed for the tests that follow.
    setMessageResponder({});
}

TEST(MessageService, RealBoxAnswersWithThePressedButton)
{
    const struct {
        MsgButtons set;
        QMessageBox::StandardButton press;
        int want;
    } cases[] = {
        {MsgButtons::Ok, QMessageBox::Ok, IDOK},
        {MsgButtons::OkCancel, QMessageBox::Ok, IDOK},
        {MsgButtons::OkCancel, QMessageBox::Cancel, IDCANCEL},
        {MsgButtons::YesNo, QMessageBox::Yes, IDYES},
        {MsgButtons::YesNo, QMessageBox::No, IDNO},
        {MsgButtons::YesNoCancel, QMessageBox::Yes, IDYES},
        {MsgButtons::YesNoCancel, QMessageBox::No, IDNO},
        {MsgButtons::YesNoCancel, QMessageBox::Cancel, IDCANCEL},
        {MsgButtons::RetryCancel, QMessageBox::Retry, IDRETRY},
        {MsgButtons::RetryCancel, QMessageBox::Cancel, IDCANCEL},
        {MsgButtons::AbortRetryIgnore, QMessageBox::Abort, IDABORT},
        {MsgButtons::AbortRetryIgnore, QMessageBox::Retry, IDRETRY},
        {MsgButtons::AbortRetryIgnore, QMessageBox::Ignore, IDIGNORE},
    };
    for (const auto& c : cases) {
        const RealBoxRun run = runRealBox(QStringLiteral("text"), QStringLiteral("cap"), c.set, MsgIcon::None,
                                          [&](QMessageBox& box) {
                                              // If the box lacks the button, nothing is clicked.
                                              // The safety net then closes it and the stuck check
                                              // reports the row.
                                              if (QAbstractButton* b = box.button(c.press))
                                                  b->click();
                                          });
        EXPECT_TRUE(run.seen);
        EXPECT_FALSE(run.stuck) << int(c.set) << " " << int(c.press);
        EXPECT_EQ(run.answer, c.want) << int(c.set) << " " << int(c.press);
    }
}

TEST(MessageService, RealBoxEscapeAndCloseGiveTheClassicAnswers)
{
    // Escape and closing the window give Cancel where the set has it. Without it, Ok gives IDOK,
    // YesNo gives IDNO and AbortRetryIgnore gives IDABORT.
    const struct {
        MsgButtons set;
        int want;
    } cases[] = {
        {MsgButtons::Ok, IDOK},          {MsgButtons::OkCancel, IDCANCEL},    {MsgButtons::YesNo, IDNO},
        {MsgButtons::YesNoCancel, IDCANCEL}, {MsgButtons::RetryCancel, IDCANCEL}, {MsgButtons::AbortRetryIgnore, IDABORT},
    };
    for (const auto& c : cases) {
        const RealBoxRun esc = runRealBox(QStringLiteral("t"), {}, c.set, MsgIcon::None,
                                          [](QMessageBox& box) { pressKey(box, Qt::Key_Escape); });
        EXPECT_FALSE(esc.stuck) << int(c.set);
        EXPECT_EQ(esc.answer, c.want) << "escape " << int(c.set);
        // A second box is needed, as the first was closed by the Escape key.
        const RealBoxRun closed = runRealBox(QStringLiteral("t"), {}, c.set, MsgIcon::None,
                                             [](QMessageBox& box) { box.close(); });
        EXPECT_FALSE(closed.stuck) << int(c.set);
        EXPECT_EQ(closed.answer, c.want) << "close " << int(c.set);
    }
}

TEST(MessageService, RealBoxShowsButtonsIconPlainTextAndApplicationNameForEmptyCaption)
{
    // The display name belongs to the whole process, so it is saved here and put back as soon as
    // the box is done.
    const QString oldName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Glowcast Test"));
    const RealBoxRun run = runRealBox(QStringLiteral("<b>not bold</b>"), {}, MsgButtons::YesNoCancel, MsgIcon::Stop,
                                      [](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    QGuiApplication::setApplicationDisplayName(oldName);
    EXPECT_EQ(run.answer, IDNO);
    // The caption was empty, so the title is the application's display name.
    EXPECT_EQ(run.title, QStringLiteral("Glowcast Test"));
    EXPECT_EQ(run.text, QStringLiteral("<b>not bold</b>"));
    EXPECT_EQ(run.format, Qt::PlainText);
    EXPECT_EQ(run.icon, QMessageBox::Critical);
    // The order of buttons in a box can depend on the platform, so they are compared sorted. Yes,
    // No, Cancel is the ascending order of their enum values.
    QList<QMessageBox::StandardButton> sorted = run.buttons;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}));

    // The four icons other than Stop, which the run above has covered. The caption given here must
    // appear unchanged as the title.
    const struct {
        MsgIcon in;
        QMessageBox::Icon want;
    } icons[] = {{MsgIcon::None, QMessageBox::NoIcon},
                 {MsgIcon::Information, QMessageBox::Information},
                 {MsgIcon::Warning, QMessageBox::Warning},
                 {MsgIcon::Question, QMessageBox::Question}};
    for (const auto& i : icons) {
        const RealBoxRun r = runRealBox(QStringLiteral("i"), QStringLiteral("Given"), MsgButtons::Ok, i.in,
                                        [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
        EXPECT_EQ(r.icon, i.want) << int(i.in);
        EXPECT_EQ(r.title, QStringLiteral("Given"));
    }
}

TEST(MessageService, EnterPressesTheFirstButton)
{
    // No button is focused or clicked by the test, so Enter has to reach the default button of
    // each set.
    for (MsgButtons set : kAllSets) {
        const RealBoxRun run = runRealBox(QStringLiteral("t"), {}, set, MsgIcon::None,
                                          [](QMessageBox& box) { pressKey(box, Qt::Key_Return); });
        EXPECT_FALSE(run.stuck) << int(set);
        EXPECT_EQ(run.answer, firstAnswer(set)) << int(set);
    }
}

TEST(MessageService, FileMessageKeepsItsTextAndNamesTheFileAndReasonInTheDetail)
{
    ScopedMessageResponder r;
    // Leaves out the buttons and the icon: the answer is IDOK and the recorded icon is Warning.
    EXPECT_EQ(fileMessageBox(QStringLiteral("Save file fail!"), QStringLiteral("/tmp/a b/show.vid"),
                             QStringLiteral("No space left on device")),
              IDOK);
    r.queueAnswer(IDCANCEL);
    EXPECT_EQ(fileMessageBox(QStringLiteral("Save file, Yes/No/Cancel ?"), QStringLiteral("/x/hall.scu"), {},
                             MsgButtons::YesNoCancel, MsgIcon::Question),
              IDCANCEL);
    ASSERT_EQ(r.requests().size(), 2u);
    EXPECT_EQ(r.texts(), (QStringList{"Save file fail!", "Save file, Yes/No/Cancel ?"}));
    // Path and reason are joined by a line break; with an empty reason the path stands alone, with
    // no break after it.
    EXPECT_EQ(r.details(), (QStringList{"/tmp/a b/show.vid\nNo space left on device", "/x/hall.scu"}));
    EXPECT_EQ(r.requests()[0].icon, MsgIcon::Warning);
    EXPECT_EQ(r.requests()[1].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(r.requests()[1].icon, MsgIcon::Question);
    // A plain message has no detail.
    messageBox(QStringLiteral("plain"));
    EXPECT_EQ(r.details().back(), QString());
}

TEST(MessageService, RealBoxShowsTheDetailUnderTheTextAsPlainText)
{
    // The path contains tags on purpose; they must come through as typed and not as markup.
    const RealBoxRun run = runRealBox(QStringLiteral("Open file fail!"), {}, MsgButtons::Ok, MsgIcon::Warning,
                                      [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); },
                                      fileDetail(QStringLiteral("/tmp/<i>x</i>.vid"), QStringLiteral("Permission denied")));
    EXPECT_TRUE(run.seen);
    EXPECT_EQ(run.answer, IDOK);
    EXPECT_EQ(run.text, QStringLiteral("Open file fail!"));
    // The detail travels in the informative text of the box, while the main text stays as given.
    EXPECT_EQ(run.informative, QStringLiteral("/tmp/<i>x</i>.vid\nPermission denied"));
    EXPECT_EQ(run.format, Qt::PlainText);
}

TEST(MessageService, ABoxOverAWindowNotShownYetStandsOverTheNearestShownOne)
{
    // Each widget is declared after its parent, so it is destroyed before it and no parent deletes
    // an object on the stack.
    QWidget main;
    main.show();
    QWidget field(&main);
    QDialog starting(&main); // a dialog refusing its input before it is shown
    QWidget inStarting(&starting);
    QDialog shown(&main);
    shown.show();
    QDialog startingOverShown(&shown);

    // The field was created after its window was shown and never shown itself, yet it is returned:
    // what counts is whether its window is visible.
    EXPECT_EQ(shownOwner(&field), &field);
    EXPECT_EQ(shownOwner(&starting), &main);
    // The window of this widget is the hidden dialog, so the search goes on to that dialog's
    // parent.
    EXPECT_EQ(shownOwner(&inStarting), &main);
    EXPECT_EQ(shownOwner(&shown), &shown);
    // The search stops at the nearest shown window and does not go up to main.
    EXPECT_EQ(shownOwner(&startingOverShown), &shown);

    QDialog orphan; // no shown window above it: the active window, as without a parent
    EXPECT_EQ(shownOwner(&orphan), QApplication::activeWindow());
}
