// SIGTERM, SIGINT and SIGHUP close the window through its own close handling, from the event
// loop: a refused close keeps it open, an accepted one closes it, and while a modal dialog is
// open the request waits for it.
#include "platform/ui/CloseOnTermination.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>

namespace {

class Window : public QWidget {
public:
    bool accept = false;
    int asked = 0;
    bool onUiThread = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++asked;
        onUiThread = QThread::currentThread() == qApp->thread();
        e->setAccepted(accept);
    }
};

// Runs the event loop until done() holds or two seconds pass.
template <class F>
bool runUntil(F done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(CloseOnTermination, EachSignalAsksTheWindowToClose)
{
    Window w;
    w.show();
    gc::CloseOnTermination closer([&] { return static_cast<QWidget*>(&w); });
    ASSERT_TRUE(closer.isActive());
    struct Case {
        int sig;
        bool accept;
    } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGTERM, true}};
    int expected = 0;
    for (const Case& c : cases) {
        w.show();
        w.accept = c.accept;
        ::raise(c.sig);
        ++expected;
        // Nothing happens inside the handler: the request comes through the event loop.
        EXPECT_EQ(w.asked, expected - 1) << c.sig;
        EXPECT_TRUE(runUntil([&] { return w.asked == expected; })) << c.sig;
        EXPECT_TRUE(w.onUiThread);
        EXPECT_EQ(w.isVisible(), !c.accept) << c.sig;
    }
}

TEST(CloseOnTermination, ARequestWaitsForTheModalDialog)
{
    Window w;
    w.accept = true;
    w.show();
    gc::CloseOnTermination closer([&] { return static_cast<QWidget*>(&w); });
    QDialog modal(&w);
    modal.setModal(true);
    modal.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    ::raise(SIGTERM);
    EXPECT_TRUE(runUntil([&] { return closer.pending(); }));
    EXPECT_EQ(w.asked, 0);
    modal.hide();
    EXPECT_TRUE(runUntil([&] { return w.asked == 1; }));
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(closer.pending());
}

TEST(CloseOnTermination, TheOldHandlersComeBack)
{
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
        Window w;
        gc::CloseOnTermination closer([&] { return static_cast<QWidget*>(&w); });
        struct sigaction during {};
        ::sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

} // namespace
