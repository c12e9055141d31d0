/*
 * Checks InstanceChannel from both ends of a real local socket, with the receiving channel and, in
 * nearly all cases, the sender on one thread. A typical test takes a fresh title, makes a channel
 * listen on it, hooks up a recorder for its signals, then sends through the static send() or
 * through a raw socket that can split, stall or corrupt the bytes. Signals arrive only while the
 * event loop turns, so results are read after waitUntil() or spin(). The naming, display and
 * encoding tests need no connection and compare return values. Tests that change environment
 * variables put them back, since the whole process shares them.
 */
#include "platform/InstanceChannel.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTimer>
#include <QtEndian>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using gc::InstanceChannel;

namespace {

// Titles unique to this process and test, since the test cases may run side by side.
QString uniqueTitle(const char* what)
{
    // The counter makes two calls with the same label differ, so one test can ask twice for
    // "nofolder" and get two unrelated titles; the process id keeps parallel runs apart.
    static int n = 0;
    return QStringLiteral("Glowcast test %1 %2 %3").arg(QCoreApplication::applicationPid()).arg(QLatin1String(what)).arg(++n);
}

// Runs the event loop for up to ms (real waiting, no busy spin).
void spin(int ms)
{
    // The channel under test lives on this thread, so its sockets and timers make progress only
    // while a loop like this one runs.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until cond() holds; false when it did not within the safety net.
bool waitUntil(const std::function<bool()>& cond, int safetyMs = 5000)
{
    // The condition is tested before the clock and before any loop turn: if it already holds,
    // nothing is processed. A test that expects something not to happen therefore needs an
    // explicit spin(). The limit is checked between 5 ms turns, so the wait can overrun slightly.
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > safetyMs)
            return false;
        spin(5);
    }
    return true;
}

// Records what a channel emits. The connected lambdas hold the address of this object, so it must
// not be moved or copied away while the channel can still emit.
struct Received {
    int raises = 0;
    std::vector<std::pair<quint32, QByteArray>> data;
    void attach(InstanceChannel& ch)
    {
        QObject::connect(&ch, &InstanceChannel::raiseRequested, [this] { ++raises; });
        QObject::connect(&ch, &InstanceChannel::dataReceived,
                         [this](quint32 tag, const QByteArray& payload) { data.emplace_back(tag, payload); });
    }
    // Raises and data are tallied apart, so the total shows that everything came but not how
    // raises were ordered among the data messages.
    size_t count() const { return size_t(raises) + data.size(); }
};

// Builds the 16 header bytes by hand, four little-endian 32-bit fields at offsets 0, 4, 8 and 12,
// so that tests can put in values that do not form a valid message. Each byte of the uninitialized
// buffer is overwritten.
QByteArray header(quint32 magic, quint32 kind, quint32 tag, quint32 length)
{
    QByteArray h(16, Qt::Uninitialized);
    qToLittleEndian<quint32>(magic, h.data());
    qToLittleEndian<quint32>(kind, h.data() + 4);
    qToLittleEndian<quint32>(tag, h.data() + 8);
    qToLittleEndian<quint32>(length, h.data() + 12);
    return h;
}

// Connects without turning the event loop. The system completes a local connect once the server
// socket is listening, so this works although the server on the same thread has not accepted yet.
// Returns null on failure, which callers must check.
std::unique_ptr<QLocalSocket> rawConnect(const QString& title)
{
    auto s = std::make_unique<QLocalSocket>();
    s->connectToServer(InstanceChannel::serverName(title));
    if (!s->waitForConnected(2000))
        return nullptr;
    return s;
}

// write() only queues, so the loop pushes the bytes out without running the event loop. It also
// ends, silently, when a wait fails or takes over 2 seconds, so later checks have to show that the
// data arrived.
void writeAll(QLocalSocket& s, const QByteArray& bytes)
{
    s.write(bytes);
    while (s.bytesToWrite() > 0 && s.waitForBytesWritten(2000)) {
    }
}

// The wait turns the loop for both ends: the server needs it to notice and close, the client
// socket to see the hang-up.
bool droppedByServer(QLocalSocket& s)
{
    return waitUntil([&] { return s.state() == QLocalSocket::UnconnectedState; });
}

// Repeatable bytes: the same n gives the same content, so a test can call this again to get the
// expected value instead of keeping a copy. The 32-bit state wraps and its top byte is used; the
// first step from 12345 gives 3554416254, hence byte 0xD3.
QByteArray pattern(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    quint32 x = 12345;
    for (qsizetype i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = char(x >> 24);
    }
    return b;
}

} // namespace

TEST(InstanceChannel, ServerNameIsPrivateValidAndDistinctForEveryTitle)
{
    // The dashes on both sides make the match exact: "-100-" is not found in a name that holds
    // "-1000-".
    const QString uid = QStringLiteral("-%1-").arg(::getuid());
    // Pairs that careless cleaning would merge: letter case, a trailing space, path characters,
    // non-Latin text, a NUL. The last two agree in their first 300 characters, so cutting a long
    // title short is not enough to keep them apart.
    const QString titles[] = {
        QStringLiteral("Glowcast"),
        QStringLiteral("glowcast"),
        QStringLiteral("Glowcast "),
        QString(),
        QStringLiteral("a/b"),
        QStringLiteral("../../etc/passwd"),
        QStringLiteral("Glowcast - [C:\\shows\\new year.gcx]"),
        QString::fromUtf8("灯光 编辑器"),
        QString(QChar(0)) + QStringLiteral("x"),
        QString(300, u'L'),
        QString(300, u'L') + u'M',
    };
    const QRegularExpression safe(QStringLiteral("^glowcast-[0-9]+-[A-Za-z0-9_-]*$"));
    std::set<QString> names;
    for (const QString& t : titles) {
        const QString name = InstanceChannel::serverName(t);
        // Sender and listener each work out the name on their own, so the same title has to give
        // the same result every time.
        EXPECT_EQ(name, InstanceChannel::serverName(t));
        EXPECT_TRUE(name.contains(uid)) << name.toStdString();
        // The name may be bare or a full path; taking the part after the last slash covers both.
        const QString last = name.section(u'/', -1);
        EXPECT_TRUE(safe.match(last).hasMatch()) << name.toStdString();
        if (name.startsWith(u'/')) {
            EXPECT_EQ(QFileInfo(name).absolutePath(), QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")));
        }
        // Counted in bytes, not characters, because the path field of a Unix socket address is a
        // small fixed array (108 bytes on Linux).
        EXPECT_LE(name.toUtf8().size(), 100) << name.toStdString();
        names.insert(name);
    }
    // A set drops duplicates, so equal sizes mean that no two titles share a name.
    EXPECT_EQ(names.size(), std::size(titles));
}

TEST(InstanceChannel, RaiseAndDataArriveWithTagAndPayload)
{
    const QString title = uniqueTitle("roundtrip");
    InstanceChannel ch;
    Received got;
    got.attach(ch);
    ASSERT_TRUE(ch.listen(title));
    EXPECT_TRUE(ch.isListening());
    EXPECT_EQ(ch.title(), title);

    // The explicit length 11 keeps the NUL bytes at both ends; without it the text would stop at
    // the first one and be empty.
    const QByteArray blob = QByteArray("\0\xff\x01pattern\0", 11) + pattern(1000);
    // All three go out before this thread waits for the signals, so they must keep until the loop
    // turns. The empty payload in the third must still produce a signal, with its tag.
    EXPECT_TRUE(InstanceChannel::send(title, InstanceChannel::Raise, 0, {}));
    EXPECT_TRUE(InstanceChannel::send(title, InstanceChannel::CopyData, 0xDEADBEEF, blob));
    EXPECT_TRUE(InstanceChannel::send(title, InstanceChannel::CopyData, 3, {}));
    ASSERT_TRUE(waitUntil([&] { return got.count() == 3; }));
    EXPECT_EQ(got.raises, 1);
    ASSERT_EQ(got.data.size(), 2u);
    EXPECT_EQ(got.data[0].first, 0xDEADBEEFu);
    EXPECT_EQ(got.data[0].second, blob);
    EXPECT_EQ(got.data[1].first, 3u);
    EXPECT_TRUE(got.data[1].second.isEmpty());
    // The senders hung up: their connections go.
    EXPECT_TRUE(waitUntil([&] { return ch.connectionCount() == 0; }));
}

TEST(InstanceChannel, WireFormatIsLittleEndianHeaderThenPayload)
{
    // Pins the bytes: "GCIC", kind 2, tag 0x01020304 as 04 03 02 01, length 2, then the payload,
    // 16 + 2 = 18 in all. Programs on both ends rely on this layout.
    EXPECT_EQ(InstanceChannel::encode(InstanceChannel::CopyData, 0x01020304, QByteArray("xy")),
              QByteArray("GCIC\x02\0\0\0\x04\x03\x02\x01\x02\0\0\0xy", 18));
}

TEST(InstanceChannel, MessagesInPiecesAndSeveralPerConnectionArriveInOrder)
{
    const QString title = uniqueTitle("pieces");
    InstanceChannel ch;
    Received got;
    got.attach(ch);
    ASSERT_TRUE(ch.listen(title));
    // The messages take 53, 16 and 21 bytes, 90 in all. Cut into threes, the 18th piece holds the
    // last two bytes of the first message and the first byte of the next header, so the reader
    // must keep leftovers across a boundary.
    const QByteArray stream = InstanceChannel::encode(InstanceChannel::CopyData, 1, pattern(37)) +
                              InstanceChannel::encode(InstanceChannel::Raise, 0, {}) +
                              InstanceChannel::encode(InstanceChannel::CopyData, 2, pattern(5));
    auto s = rawConnect(title);
    ASSERT_TRUE(s);
    for (qsizetype at = 0; at < stream.size(); at += 3) {
        writeAll(*s, stream.mid(at, 3));
        // Gives the listener a turn between pieces, so that they are not simply merged in the
        // socket buffer.
        spin(1);
    }
    ASSERT_TRUE(waitUntil([&] { return got.count() == 3; }));
    EXPECT_EQ(got.raises, 1);
    ASSERT_EQ(got.data.size(), 2u);
    EXPECT_EQ(got.data[0], std::make_pair(quint32(1), pattern(37)));
    EXPECT_EQ(got.data[1], std::make_pair(quint32(2), pattern(5)));
    EXPECT_EQ(s->state(), QLocalSocket::ConnectedState); // still open for more
}

TEST(InstanceChannel, LargePayloadFromAnotherProcessSideArrivesWhole)
{
    // The sender blocks until the receiver has read most of it, so it runs on its own thread
    // while this one runs the receiver's event loop, as two programs would.
    const QString title = uniqueTitle("large");
    InstanceChannel ch;
    Received got;
    got.attach(ch);
    ASSERT_TRUE(ch.listen(title));
    const QByteArray big = pattern(3 << 20);
    // Stays at -1 until send() has returned, then 0 or 1. It is atomic because the sender thread
    // writes it.
    std::atomic<int> sent{-1};
    std::thread sender([&] { sent = InstanceChannel::send(title, InstanceChannel::CopyData, 99, big, 20000) ? 1 : 0; });
    // The outcome is stored rather than asserted here: a failing ASSERT returns from the test, and
    // destroying a thread that has not been joined ends the program.
    const bool arrived = waitUntil([&] { return !got.data.empty(); }, 30000);
    sender.join();
    EXPECT_EQ(sent.load(), 1);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(got.data[0].first, 99u);
    // Compared as a bool so that a mismatch does not print megabytes of payload.
    EXPECT_TRUE(got.data[0].second == big);
}

TEST(InstanceChannel, BadHeadersAreRefusedAtOnceWithoutSignal)
{
    const QString title = uniqueTitle("refuse");
    InstanceChannel ch;
    ch.setStallTimeout(60000); // a drop must come from the header, not from the stall timer
    Received got;
    got.attach(ch);
    ASSERT_TRUE(ch.listen(title));
    // The right magic is stored as the bytes "GCIC". The first case writes "HCIC", one off in the
    // lowest byte, and the second writes "CICG", the right bytes reversed. The length cases
    // announce more than they send, so the refusal cannot wait for the payload; 0xFFFFFFFF would
    // also read as -1 in a signed 32-bit field and slip under an upper limit. The last case puts a
    // valid message first, which must still be delivered.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"magic", header(0x43494348, InstanceChannel::Raise, 0, 0)},
        {"magic byte order", header(0x47434943, InstanceChannel::Raise, 0, 0)},
        {"kind 0", header(InstanceChannel::kMagic, 0, 0, 0)},
        {"kind 3", header(InstanceChannel::kMagic, 3, 0, 4) + "abcd"},
        {"length", header(InstanceChannel::kMagic, InstanceChannel::CopyData, 1, quint32(InstanceChannel::kMaxPayload + 1)) + "abc"},
        {"length max", header(InstanceChannel::kMagic, InstanceChannel::CopyData, 1, 0xFFFFFFFFu)},
        {"second message", InstanceChannel::encode(InstanceChannel::Raise, 0, {}) + header(1, 1, 1, 1)},
    };
    // Each case needs a new connection because a refusal closes the old one.
    for (const auto& c : cases) {
        auto s = rawConnect(title);
        ASSERT_TRUE(s) << c.what;
        writeAll(*s, c.bytes);
        EXPECT_TRUE(droppedByServer(*s)) << c.what;
    }
    EXPECT_EQ(got.data.size(), 0u);
    EXPECT_EQ(got.raises, 1); // only the good message before the bad one
    // The server itself carries on.
    EXPECT_TRUE(InstanceChannel::send(title, InstanceChannel::CopyData, 5, QByteArray("ok")));
    ASSERT_TRUE(waitUntil([&] { return got.data.size() == 1; }));
    EXPECT_EQ(got.data[0].second, QByteArray("ok"));
}

TEST(InstanceChannel, SendRefusesAPayloadOverTheLimit)
{
    const QString title = uniqueTitle("oversize");
    InstanceChannel ch;
    Received got;
    got.attach(ch);
    ASSERT_TRUE(ch.listen(title));
    // One byte over, so the limit itself is tested and not just some huge size.
    const QByteArray tooBig(InstanceChannel::kMaxPayload + 1, 'x');
    EXPECT_FALSE(InstanceChannel::send(title, InstanceChannel::CopyData, 1, tooBig));
    // There is no event to wait for when nothing should come, so a fixed time is given in which a
    // stray message would show.
    spin(50);
    EXPECT_EQ(got.count(), 0u);
}

TEST(InstanceChannel, StalledAndIdleConnectionsAreDropped)
{
    const QString title = uniqueTitle("stall");
    InstanceChannel ch;
    EXPECT_EQ(ch.stallTimeout(), InstanceChannel::kDefaultStallMs);
    // Set before listen(), so both connections below are made under the short limit.
    ch.setStallTimeout(100);
    Received got;
    got.attach(ch);
    ASSERT_TRUE(ch.listen(title));
    auto half = rawConnect(title);
    auto idle = rawConnect(title);
    ASSERT_TRUE(half && idle);
    // 30 of 116 bytes: the whole 16-byte header and 14 of the 100 payload bytes. The header is
    // valid, so only the missing rest can cause the drop. The other socket sends nothing at all.
    writeAll(*half, InstanceChannel::encode(InstanceChannel::CopyData, 1, QByteArray(100, 'p')).left(30));
    EXPECT_TRUE(droppedByServer(*half));
    EXPECT_TRUE(droppedByServer(*idle));
    EXPECT_TRUE(waitUntil([&] { return ch.connectionCount() == 0; }));
    EXPECT_EQ(got.count(), 0u);
}

TEST(InstanceChannel, ConnectionsBeyondTheLimitAreRefused)
{
    const QString title = uniqueTitle("many");
    InstanceChannel ch;
    // Long enough that the stall timer cannot account for the refused sockets counted below.
    ch.setStallTimeout(60000);
    ASSERT_TRUE(ch.listen(title));
    std::vector<std::unique_ptr<QLocalSocket>> socks;
    // Connecting succeeds even for the four extra sockets, because the loop does not turn here and
    // the server has yet to look at them. They are refused during the wait that follows.
    for (int i = 0; i < InstanceChannel::kMaxConnections + 4; ++i) {
        socks.push_back(rawConnect(title));
        ASSERT_TRUE(socks.back());
    }
    auto refused = [&] {
        return std::count_if(socks.begin(), socks.end(),
                             [](const auto& s) { return s->state() == QLocalSocket::UnconnectedState; });
    };
    EXPECT_TRUE(waitUntil([&] { return refused() == 4; }));
    EXPECT_EQ(ch.connectionCount(), InstanceChannel::kMaxConnections);
    // Destroying the client sockets hangs up, and the server must then let go of its side of each.
    socks.clear();
    EXPECT_TRUE(waitUntil([&] { return ch.connectionCount() == 0; }));
}

TEST(InstanceChannel, OneLiveListenerPerTitle)
{
    const QString title = uniqueTitle("single");
    EXPECT_FALSE(InstanceChannel::peerExists(title));
    InstanceChannel first;
    ASSERT_TRUE(first.listen(title));
    EXPECT_TRUE(InstanceChannel::peerExists(title));
    EXPECT_FALSE(InstanceChannel::peerExists(uniqueTitle("other")));

    // The failed listen must leave both objects usable: the first keeps the name, and the second
    // can take it later, once the first has closed.
    InstanceChannel second;
    EXPECT_FALSE(second.listen(title));
    EXPECT_FALSE(second.isListening());
    EXPECT_TRUE(first.isListening()); // the failed attempt did not take the name away
    EXPECT_TRUE(InstanceChannel::peerExists(title));

    first.close();
    EXPECT_FALSE(first.isListening());
    EXPECT_FALSE(InstanceChannel::peerExists(title));
    EXPECT_FALSE(InstanceChannel::send(title, InstanceChannel::Raise, 0, {}, 200));
    ASSERT_TRUE(second.listen(title));
    Received got;
    got.attach(second);
    EXPECT_TRUE(InstanceChannel::send(title, InstanceChannel::Raise, 0, {}));
    EXPECT_TRUE(waitUntil([&] { return got.raises == 1; }));
}

TEST(InstanceChannel, TheDisplayIsNamedOnceWhateverItsSpelling)
{
    // X screens are ignored, so ":1.0" and "unix:1.2" both become "x::1", while a host name is
    // kept. The X form depends on the display value, not on the platform being "xcb": "offscreen"
    // with ":63" gets it too. Wayland platforms ignore the X display, and an empty Wayland name
    // counts as "wayland-0".
    const struct {
        const char* platform;
        const char* x11;
        const char* wayland;
        const char* display;
    } cases[] = {
        {"xcb", ":1", "", "x::1"},
        {"xcb", ":1.0", "", "x::1"},
        {"xcb", "unix:1.2", "", "x::1"},
        {"xcb", "localhost:10.0", "", "x:localhost:10"},
        {"offscreen", ":63", "", "x::63"},
        {"xcb", "", "", ""},
        {"wayland", ":1", "wayland-1", "wayland:wayland-1"},
        {"wayland-egl", "", "", "wayland:wayland-0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstanceChannel::displayOf(QString::fromLatin1(c.platform), QString::fromLatin1(c.x11),
                                             QString::fromLatin1(c.wayland)),
                  QString::fromLatin1(c.display))
            << c.platform << " " << c.x11 << " " << c.wayland;
    // The display is part of the server name, so one title on two displays gives two separate
    // channels.
    EXPECT_NE(InstanceChannel::serverName(QStringLiteral("Glowcast"), QStringLiteral("x::1")),
              InstanceChannel::serverName(QStringLiteral("Glowcast"), QStringLiteral("x::2")));
}

TEST(InstanceChannel, EachDisplayHasItsOwnFirstEditor)
{
    const QByteArray before = qgetenv("DISPLAY");
    // Puts DISPLAY back in its destructor, so this also happens when a failing ASSERT leaves the
    // test early.
    struct Restore {
        QByteArray value;
        ~Restore() { qputenv("DISPLAY", value); }
    } restore{before};
    const QString title = uniqueTitle("display");
    // The calls below pass no display, so the value of this variable at the time of each call
    // decides which channel it reaches.
    qputenv("DISPLAY", ":71");
    InstanceChannel first;
    ASSERT_TRUE(first.listen(title));
    // Another editor on the same display, however it spells the display, finds the first.
    qputenv("DISPLAY", ":71.0");
    EXPECT_TRUE(InstanceChannel::peerExists(title));
    InstanceChannel same;
    EXPECT_EQ(same.tryListen(title), InstanceChannel::ListenResult::TitleTaken);
    // On another display it is the first there, and the two never reach each other.
    qputenv("DISPLAY", ":72");
    EXPECT_FALSE(InstanceChannel::peerExists(title));
    InstanceChannel other;
    ASSERT_EQ(other.tryListen(title), InstanceChannel::ListenResult::Listening);
    Received gotFirst, gotOther;
    gotFirst.attach(first);
    gotOther.attach(other);
    // DISPLAY is still ":72" here, so the raise belongs to the second display's listener.
    EXPECT_TRUE(InstanceChannel::send(title, InstanceChannel::Raise, 0, {}));
    EXPECT_TRUE(waitUntil([&] { return gotOther.raises == 1; }));
    // Extra time for a wrongly routed raise to reach the first channel before its count is
    // checked.
    spin(20);
    EXPECT_EQ(gotFirst.raises, 0);
}

TEST(InstanceChannel, SocketLeftByAVanishedInstanceDoesNotBlockListen)
{
    const QString title = uniqueTitle("stale");
    QString path;
    {
        // Used only to learn the full path that Qt gives this name. Leaving the scope closes the
        // server and removes its file, which the check below confirms, so that bind() finds the
        // path free.
        QLocalServer probe;
        ASSERT_TRUE(probe.listen(InstanceChannel::serverName(title)));
        path = probe.fullServerName();
    }
    ASSERT_FALSE(QFileInfo::exists(path));
    // An instance that died: its socket file stays, nobody accepts on it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Zeroed first, so the path copied in below stays NUL-terminated; the size check guarantees
    // room for that last byte.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    ASSERT_LT(size_t(p.size()), sizeof(addr.sun_path));
    memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    // bind() creates the socket file, and closing the descriptor does not remove it. As listen()
    // is never called, a connect finds the file but is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));
    // The file alone must not count as a running instance; someone has to answer on it.
    EXPECT_FALSE(InstanceChannel::peerExists(title));

    InstanceChannel ch;
    Received got;
    got.attach(ch);
    ASSERT_TRUE(ch.listen(title));
    EXPECT_TRUE(InstanceChannel::peerExists(title));
    EXPECT_TRUE(InstanceChannel::send(title, InstanceChannel::CopyData, 1, QByteArray("after")));
    EXPECT_TRUE(waitUntil([&] { return got.data.size() == 1; }));
    ch.close();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(InstanceChannel, HandlerThatClosesTheChannelStopsDelivery)
{
    const QString title = uniqueTitle("closing");
    InstanceChannel ch;
    std::vector<quint32> tags;
    QObject::connect(&ch, &InstanceChannel::dataReceived, [&](quint32 tag, const QByteArray&) {
        tags.push_back(tag);
        // Closes the channel from inside its own signal, while the code that emitted it is still
        // running.
        ch.close();
    });
    ASSERT_TRUE(ch.listen(title));
    auto s = rawConnect(title);
    ASSERT_TRUE(s);
    // Both messages go in one write, so the second may already be waiting on the server when the
    // handler closes the channel. It must be discarded, not delivered.
    writeAll(*s, InstanceChannel::encode(InstanceChannel::CopyData, 1, "a") +
                     InstanceChannel::encode(InstanceChannel::CopyData, 2, "b"));
    EXPECT_TRUE(waitUntil([&] { return !tags.empty(); }));
    EXPECT_TRUE(droppedByServer(*s));
    spin(20);
    EXPECT_EQ(tags, std::vector<quint32>{1});
    EXPECT_FALSE(ch.isListening());
}

TEST(InstanceChannel, HandlerRunningANestedLoopGetsTheNextMessageAfterItReturns)
{
    // A handler that asks the user (a modal dialog) runs a nested event loop: the next message
    // on the same connection waits for it, even when the sender hangs up meanwhile, and the
    // stall timer does not cut the connection.
    const struct {
        const char* what;
        bool hangUp;
    } cases[] = {{"stays connected", false}, {"hangs up", true}};
    for (const auto& c : cases) {
        const QString title = uniqueTitle("nested");
        InstanceChannel ch;
        // A tenth of the 300 ms the handler spends in its nested loop, so a stall timer left
        // running would fire well before it returns.
        ch.setStallTimeout(30);
        bool inside = false;
        bool overlapped = false;
        std::vector<quint32> tags;
        // Declared ahead of the handler, which captures it by reference, and filled in only after
        // listen(); no message can arrive before that.
        std::unique_ptr<QLocalSocket> s;
        QObject::connect(&ch, &InstanceChannel::dataReceived, [&](quint32 tag, const QByteArray&) {
            // Stays set once the handler has been entered while the first call was still in its
            // nested loop.
            overlapped |= inside;
            tags.push_back(tag);
            if (tag == 1) {
                inside = true;
                writeAll(*s, InstanceChannel::encode(InstanceChannel::CopyData, 2, "b"));
                if (c.hangUp)
                    s->disconnectFromServer();
                spin(300);
                inside = false;
            }
        });
        ASSERT_TRUE(ch.listen(title));
        s = rawConnect(title);
        ASSERT_TRUE(s);
        writeAll(*s, InstanceChannel::encode(InstanceChannel::CopyData, 1, "a"));
        ASSERT_TRUE(waitUntil([&] { return tags.size() == 2; })) << c.what;
        EXPECT_FALSE(overlapped) << c.what;
        EXPECT_EQ(tags, (std::vector<quint32>{1, 2})) << c.what;
        if (!c.hangUp) {
            EXPECT_EQ(s->state(), QLocalSocket::ConnectedState);
        }
        // One connection is expected when the sender stayed, none when it hung up.
        EXPECT_TRUE(waitUntil([&] { return ch.connectionCount() == int(!c.hangUp); })) << c.what;
    }
}

TEST(InstanceChannel, AConnectionHoldsOneMessageWhileAHandlerRunsANestedLoop)
{
    // While the handler of the first message waits in a nested loop, the sender writes many
    // more: the server takes none of them in, so what it holds stays near one message, and
    // every message arrives whole and in order once the handler has returned.
    const QString title = uniqueTitle("held");
    InstanceChannel ch;
    ch.setStallTimeout(60000);
    // With blocks of 1 MiB the handler queues 40 MiB, far more than one message, so a server that
    // read ahead would show up clearly in the measured peak.
    constexpr int kMessages = 40;
    const QByteArray block = pattern(1 << 20);
    std::unique_ptr<QLocalSocket> s;
    std::vector<quint32> tags;
    bool whole = true;
    qint64 mostHeld = 0;
    QObject::connect(&ch, &InstanceChannel::dataReceived, [&](quint32 tag, const QByteArray& payload) {
        tags.push_back(tag);
        whole &= payload == block;
        // Only the first message starts the flood; later calls just record their tag and compare
        // the content.
        if (tag != 0)
            return;
        QByteArray rest;
        for (int i = 1; i <= kMessages; ++i)
            rest += InstanceChannel::encode(InstanceChannel::CopyData, quint32(i), block);
        // Only queued, with no blocking wait: the server takes nothing in during this handler, so
        // waiting for the bytes to leave would stall. The loop turns below move what the socket
        // can accept.
        s->write(rest);
        // Samples the held bytes 80 times, 5 ms apart, about 400 ms in the nested loop.
        for (int i = 0; i < 80; ++i) {
            spin(5);
            mostHeld = std::max(mostHeld, ch.bufferedBytes());
        }
    });
    ASSERT_TRUE(ch.listen(title));
    s = rawConnect(title);
    ASSERT_TRUE(s);
    s->write(InstanceChannel::encode(InstanceChannel::CopyData, 0, block));
    ASSERT_TRUE(waitUntil([&] { return tags.size() == kMessages + 1; }, 60000));
    EXPECT_TRUE(whole);
    // Tags run from 0 to 40, the first message plus the 40 queued ones, and each must stand at its
    // own index.
    for (int i = 0; i <= kMessages; ++i)
        EXPECT_EQ(tags[std::size_t(i)], quint32(i));
    EXPECT_LE(mostHeld, InstanceChannel::kReadBufferBytes + InstanceChannel::kHeaderSize);
    EXPECT_EQ(ch.bufferedBytes(), 0);
}

TEST(InstanceChannel, AListenThatCannotBeMadeIsToldFromATakenTitle)
{
    const QString title = uniqueTitle("nofolder");
    InstanceChannel first;
    ASSERT_EQ(first.tryListen(title), InstanceChannel::ListenResult::Listening);
    InstanceChannel second;
    EXPECT_EQ(second.tryListen(title), InstanceChannel::ListenResult::TitleTaken);

    // Lock and socket go to a folder that is a file: nothing can be made there.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmp = qgetenv("TMPDIR");
    gctest::ScratchDir dir;
    dir.write(QStringLiteral("not-a-folder"), "x");
    // Takes away the usual folder, so that the unusable TMPDIR set next is the one that counts.
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(dir.file(QStringLiteral("not-a-folder"))));
    InstanceChannel third;
    // A new title, so the one held by the first channel cannot be the reason for the result. The
    // result is kept and checked only after the environment is restored, so a failure here does
    // not disturb later tests.
    const InstanceChannel::ListenResult result = third.tryListen(uniqueTitle("nofolder"));
    // qgetenv() gives an empty value for an unset variable too, so empty is restored as unset.
    if (runtime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtime);
    if (tmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
    EXPECT_EQ(result, InstanceChannel::ListenResult::Failed);
    EXPECT_FALSE(third.isListening());
}
