// Feeds bytes to the instance channel's framing, as a second editor's connection delivers
// them. The first byte: bits 0-6 seed the sizes of the pieces the stream arrives in, bit 7 also
// sends the stream through a real connection to a listening channel. The rest is the stream.
// Taken whole or piece by piece the stream gives the same messages and stops at the same bad
// header; every message is the bytes encode() makes of it; a listening channel delivers
// exactly those messages and drops the connection.
#include "platform/InstanceChannel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using gc::InstanceChannel;

namespace {

struct Message {
    quint32 kind = 0;
    quint32 tag = 0;
    QByteArray payload;
    bool operator==(const Message&) const = default;
};

struct Delivered {
    std::vector<Message> messages;
    bool bad = false; // stopped at a header the channel refuses
};

// The messages of a stream that arrives in pieces of 1 + (next value of a small generator)
// bytes; seed 0: the whole stream at once.
Delivered frameStream(const QByteArray& stream, unsigned seed)
{
    Delivered out;
    QByteArray buffer;
    qsizetype fed = 0, consumed = 0;
    unsigned state = seed;
    while (fed < stream.size()) {
        qsizetype piece = stream.size();
        if (seed) {
            state = state * 1103515245u + 12345u;
            piece = 1 + qsizetype((state >> 16) % 97);
        }
        piece = std::min(piece, stream.size() - fed);
        buffer += stream.mid(fed, piece);
        fed += piece;
        for (;;) {
            const InstanceChannel::Frame f = InstanceChannel::parseFrame(buffer);
            if (f.status == InstanceChannel::Frame::Bad) {
                out.bad = true;
                return out;
            }
            if (f.status == InstanceChannel::Frame::Incomplete)
                break;
            if (f.length < 0 || f.length > InstanceChannel::kMaxPayload)
                std::abort();
            Message m{f.kind, f.tag, buffer.mid(InstanceChannel::kHeaderSize, f.length)};
            const qsizetype taken = InstanceChannel::kHeaderSize + f.length;
            if (InstanceChannel::encode(m.kind, m.tag, m.payload) != stream.mid(consumed, taken))
                std::abort();
            buffer.remove(0, taken);
            consumed += taken;
            out.messages.push_back(std::move(m));
        }
    }
    return out;
}

// A channel listening for the whole run, with what it delivered.
struct Listener {
    InstanceChannel channel;
    QString title;
    std::vector<Message> received;
    int accepted = 0;
};

Listener& listener()
{
    static Listener* l = [] {
        auto* made = new Listener;
        made->title = QStringLiteral("Glowcast fuzz %1").arg(QCoreApplication::applicationPid());
        if (!made->channel.listen(made->title))
            std::abort();
        QObject::connect(&made->channel, &InstanceChannel::raiseRequested,
                         [made] { made->received.push_back(Message{InstanceChannel::Raise, 0, {}}); });
        QObject::connect(&made->channel, &InstanceChannel::dataReceived, [made](quint32 tag, const QByteArray& p) {
            made->received.push_back(Message{InstanceChannel::CopyData, tag, p});
        });
        auto* server = made->channel.findChild<QLocalServer*>();
        if (!server)
            std::abort();
        QObject::connect(server, &QLocalServer::newConnection, [made] { ++made->accepted; });
        return made;
    }();
    return *l;
}

// Sends the stream through a connection and waits until the channel has dropped it.
std::vector<Message> deliver(const QByteArray& stream)
{
    Listener& l = listener();
    l.received.clear();
    l.accepted = 0;
    QLocalSocket client;
    client.connectToServer(InstanceChannel::serverName(l.title));
    if (!client.waitForConnected(5000))
        std::abort();
    client.write(stream);
    QElapsedTimer clock;
    clock.start();
    bool closing = false;
    while (!closing || l.accepted == 0 || l.channel.connectionCount() != 0) {
        if (clock.elapsed() > 10000)
            std::abort(); // the channel never let the connection go
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!closing && (client.bytesToWrite() == 0 || client.state() != QLocalSocket::ConnectedState)) {
            client.disconnectFromServer();
            closing = true;
        }
    }
    client.abort();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return l.received;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const Delivered whole = frameStream(stream, 0);
    const Delivered pieces = frameStream(stream, 1 + (data[0] & 0x7F));
    if (pieces.messages != whole.messages || pieces.bad != whole.bad)
        std::abort();
    if (data[0] & 0x80) {
        // A raise request reaches the handler without its tag and payload.
        std::vector<Message> expected = whole.messages;
        for (Message& m : expected)
            if (m.kind == InstanceChannel::Raise)
                m = Message{InstanceChannel::Raise, 0, {}};
        if (deliver(stream) != expected)
            std::abort();
    }
    return 0;
}
