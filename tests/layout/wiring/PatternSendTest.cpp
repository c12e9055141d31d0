// The pattern travels to a second editor over the instance channel and arrives whole.
#include "layout/wiring/PatternSend.h"
#include "platform/InstanceChannel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

using namespace layoutview;

namespace {

// Sends a pattern over the instance channel to a listener in the same process and compares what it
// decodes. Titles contain the process id, which keeps test runs going on at the same time apart.
// The listener's handler fills the received value while WaitFor runs the event loop, for up to
// five seconds.
QString Title(const char* what)
{
    return QStringLiteral("Glowcast pattern test %1 %2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(what));
}

bool WaitFor(const std::function<bool()>& cond)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < 5000) {
        // A plain sleep would hold up events that this thread has to deliver.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return cond();
}

} // namespace

TEST(PatternSend, ThePatternArrivesWholeAtTheListeningEditor)
{
    const QString title = Title("peer");
    gc::InstanceChannel peer;
    std::optional<PatternData> received;
    QObject::connect(&peer, &gc::InstanceChannel::dataReceived,
                     [&](quint32, const QByteArray& block) { received = PatternBlock::Decode(block); });
    ASSERT_TRUE(peer.listen(title));

    PatternData p;
    p.box = {1, 2, 6, 7};
    p.lines = {{0x00020001u, 0x00040003u}, {0x00060005u}};
    p.steps = {0, 3};
    EXPECT_TRUE(SendPattern(title, p));
    ASSERT_TRUE(WaitFor([&] { return received.has_value(); }));
    EXPECT_EQ(*received, p);
}

TEST(PatternSend, NothingGoesWithoutAListenerOrATitle)
{
    PatternData p;
    p.lines = {{1u}};
    EXPECT_FALSE(SendPattern(Title("nobody"), p, 200));
    EXPECT_FALSE(SendPattern(QString(), p));
    PatternData tooLong;
    // 40000 lines exceed the block's limit of 32767, so the send fails even though a listener is
    // there.
    tooLong.lines.resize(40000);
    gc::InstanceChannel peer;
    ASSERT_TRUE(peer.listen(Title("refused")));
    EXPECT_FALSE(SendPattern(Title("refused"), tooLong));
}
