// A termination signal raised in the process reaches the event loop of the thread that owns
// the catcher, as a request carrying the signal's number.
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <vector>

TEST(TerminationSignals, ARaisedSignalArrivesOnTheUiThread)
{
    gc::TerminationSignals catcher;
    ASSERT_TRUE(catcher.isActive());
    std::vector<int> got;
    bool onUiThread = true;
    QObject::connect(&catcher, &gc::TerminationSignals::requested, [&](int sig) {
        got.push_back(sig);
        onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    const auto runUntil = [&](std::size_t count) {
        QElapsedTimer t;
        t.start();
        while (got.size() < count && t.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // Two unread requests wait for the event loop (a third would end the program as usual).
    ::raise(SIGTERM);
    ::raise(SIGINT);
    EXPECT_TRUE(got.empty()) << "nothing is handed on inside the handler";
    runUntil(2);
    ::raise(SIGHUP);
    runUntil(3);
    EXPECT_EQ(got, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    EXPECT_TRUE(onUiThread);
}
