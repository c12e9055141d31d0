#include "platform/InstanceChannel.h"

#include "platform/ByteStream.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace gc {

struct InstanceChannel::Peer {
    QPointer<QLocalSocket> socket;
    QPointer<QTimer> timer;
    // The message under way: its header, then (once the header is whole and good) its payload.
    QByteArray head;
    QByteArray payload;
    quint32 kind = 0, tag = 0;
    qint64 length = 0;
    bool busy = false;    // delivering a message; a nested event loop must not deliver the next
    bool dropped = false;
};

namespace {
constexpr int kMaxEncodedTitle = 64;
constexpr int kMaxEncodedDisplay = 24;
constexpr int kMaxSocketPath = 100; // sockaddr_un holds 107 bytes and a NUL

// $XDG_RUNTIME_DIR when it is a folder of ours that nobody else may enter.
QString privateRuntimeDir()
{
    const QByteArray dir = qgetenv("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || dir[0] != '/')
        return {};
    struct stat st;
    if (::stat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return QFile::decodeName(dir);
}

// The file that holds the title, beside the socket (QLocalServer puts a plain name in the
// temp folder).
QString lockPathFor(const QString& serverName)
{
    const QString socket = serverName.startsWith(u'/') ? serverName : QDir::tempPath() + u'/' + serverName;
    return socket + QStringLiteral(".lock");
}

int remaining(const QDeadlineTimer& dl)
{
    return int(std::max<qint64>(1, dl.remainingTime()));
}
} // namespace

InstanceChannel::InstanceChannel(QObject* parent)
    : QObject(parent)
{
}

InstanceChannel::~InstanceChannel()
{
    close();
}

QString InstanceChannel::displayOf(const QString& platformName, const QString& x11Display,
                                   const QString& waylandDisplay)
{
    if (platformName.startsWith(QLatin1String("wayland")))
        return QStringLiteral("wayland:") + (waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : waylandDisplay);
    const int colon = x11Display.lastIndexOf(u':');
    if (colon < 0)
        return {};
    QString host = x11Display.left(colon);
    if (host == QLatin1String("unix"))
        host.clear();
    QString number = x11Display.mid(colon + 1);
    if (const int dot = number.indexOf(u'.'); dot >= 0)
        number.truncate(dot);
    return QStringLiteral("x:") + host + u':' + number;
}

QString InstanceChannel::currentDisplay()
{
    // The platform the application runs on, else the one it would take.
    QString platform = QGuiApplication::platformName();
    if (platform.isEmpty())
        platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        platform = QStringLiteral("wayland");
    return displayOf(platform, qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"));
}

QString InstanceChannel::serverName(const QString& windowTitle)
{
    return serverName(windowTitle, currentDisplay());
}

QString InstanceChannel::serverName(const QString& windowTitle, const QString& display)
{
    const QByteArray utf8 = windowTitle.toUtf8();
    const auto opts = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    QByteArray enc = utf8.toBase64(opts);
    if (enc.size() <= kMaxEncodedTitle)
        enc.prepend('t');
    else
        enc = 'h' + QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toBase64(opts);
    QByteArray where = display.toUtf8().toBase64(opts);
    if (where.size() > kMaxEncodedDisplay)
        where = QCryptographicHash::hash(display.toUtf8(), QCryptographicHash::Sha256).toBase64(opts).left(kMaxEncodedDisplay);
    const QString name = QStringLiteral("glowcast-%1-d%2-%3")
                             .arg(::getuid())
                             .arg(QString::fromLatin1(where), QString::fromLatin1(enc));
    const QString dir = privateRuntimeDir();
    if (!dir.isEmpty()) {
        const QString path = dir + u'/' + name;
        if (QFile::encodeName(path).size() <= kMaxSocketPath)
            return path;
    }
    return name; // QLocalServer puts it in the temp folder
}

InstanceChannel::ListenResult InstanceChannel::tryListen(const QString& windowTitle)
{
    close();
    const QString name = serverName(windowTitle);
    auto lock = std::make_unique<QLockFile>(lockPathFor(name));
    lock->setStaleLockTime(0); // a live owner's lock never goes stale with age
    if (!lock->tryLock(0)) {
        // Held by another instance, or not to be made at all (a folder that cannot be
        // written), when nobody answers under the title either.
        if (lock->error() == QLockFile::LockFailedError || peerExists(windowTitle))
            return ListenResult::TitleTaken;
        return ListenResult::Failed;
    }
    // Holding the title: a socket that still answers belongs to a program that does not take
    // the lock; one that does not answer was left behind.
    if (peerExists(windowTitle))
        return ListenResult::TitleTaken;
    QLocalServer::removeServer(name);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        delete server;
        return ListenResult::Failed;
    }
    connect(server, &QLocalServer::newConnection, this, &InstanceChannel::onNewConnection);
    m_server = server;
    m_lock = std::move(lock);
    m_title = windowTitle;
    return ListenResult::Listening;
}

void InstanceChannel::close()
{
    const auto peers = m_peers;
    for (const auto& p : peers)
        drop(p);
    m_peers.clear();
    if (m_server) {
        m_server->disconnect(this);
        m_server->close(); // removes the socket file
        delete m_server;
        m_server = nullptr;
    }
    m_lock.reset(); // unlocks and removes the lock file
    m_title.clear();
}

bool InstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

QString InstanceChannel::title() const
{
    return m_title;
}

void InstanceChannel::setStallTimeout(int ms)
{
    m_stallMs = std::max(1, ms);
}

int InstanceChannel::stallTimeout() const
{
    return m_stallMs;
}

int InstanceChannel::connectionCount() const
{
    return int(m_peers.size());
}

qint64 InstanceChannel::bufferedBytes() const
{
    qint64 n = 0;
    for (const auto& p : m_peers) {
        n += p->head.size() + p->payload.size();
        if (p->socket)
            n += p->socket->bytesAvailable();
    }
    return n;
}

void InstanceChannel::onNewConnection()
{
    while (m_server) {
        QLocalSocket* s = m_server->nextPendingConnection();
        if (!s)
            break;
        if (int(m_peers.size()) >= kMaxConnections) {
            s->abort();
            s->deleteLater();
            continue;
        }
        s->setParent(this);
        s->setReadBufferSize(kReadBufferBytes);
        auto p = std::make_shared<Peer>();
        p->socket = s;
        auto* timer = new QTimer(s);
        timer->setSingleShot(true);
        timer->setInterval(m_stallMs);
        p->timer = timer;
        const std::weak_ptr<Peer> weak = p;
        connect(s, &QLocalSocket::readyRead, this, [this, weak] {
            if (const auto q = weak.lock())
                pump(q);
        });
        connect(s, &QLocalSocket::disconnected, this, [this, weak] {
            if (const auto q = weak.lock())
                pump(q);
        });
        connect(timer, &QTimer::timeout, this, [this, weak] {
            if (const auto q = weak.lock(); q && !q->busy)
                drop(q);
        });
        m_peers.push_back(p);
        timer->start();
        pump(p);
    }
}

InstanceChannel::Step InstanceChannel::readMessage(Peer& p)
{
    QLocalSocket& s = *p.socket;
    if (p.head.size() < kHeaderSize) {
        p.head += s.read(kHeaderSize - p.head.size());
        if (p.head.size() < kHeaderSize)
            return Step::Incomplete;
        const Frame f = parseFrame(p.head);
        if (f.status == Frame::Bad)
            return Step::Bad;
        p.kind = f.kind;
        p.tag = f.tag;
        p.length = f.length;
    }
    // The payload grows by what has arrived, never by what the header claims.
    const qint64 want = std::min(p.length - p.payload.size(), s.bytesAvailable());
    if (want > 0)
        p.payload += s.read(want);
    return p.payload.size() == p.length ? Step::Complete : Step::Incomplete;
}

void InstanceChannel::pump(const std::shared_ptr<Peer>& p)
{
    if (p->dropped || !p->socket)
        return;
    if (p->busy)
        return; // the delivery under way reads on once its handler has returned
    p->busy = true;
    if (p->timer)
        p->timer->stop();
    for (;;) {
        const Step step = readMessage(*p);
        if (step == Step::Bad) {
            drop(p);
            return;
        }
        if (step == Step::Incomplete)
            break;
        const quint32 kind = p->kind;
        const quint32 tag = p->tag;
        const QByteArray payload = std::exchange(p->payload, QByteArray());
        p->head.clear();
        // A handler may open a nested event loop, close the channel or delete it: after the
        // signal only p, kept alive by the caller, is looked at until it proves still open.
        if (kind == Raise)
            emit raiseRequested();
        else
            emit dataReceived(tag, payload);
        if (p->dropped || !p->socket)
            return;
    }
    p->busy = false;
    if (p->socket->state() == QLocalSocket::UnconnectedState) {
        drop(p); // the peer is gone; a message it left unfinished is discarded
        return;
    }
    if (p->timer)
        p->timer->start(m_stallMs);
}

void InstanceChannel::drop(const std::shared_ptr<Peer>& p)
{
    if (p->dropped)
        return;
    p->dropped = true;
    p->busy = false;
    p->head.clear();
    p->payload.clear();
    if (QLocalSocket* s = p->socket) {
        s->disconnect(this);
        if (p->timer)
            p->timer->disconnect(this);
        s->abort();
        s->deleteLater();
    }
    const auto it = std::find(m_peers.begin(), m_peers.end(), p);
    if (it != m_peers.end())
        m_peers.erase(it);
}

bool InstanceChannel::peerExists(const QString& windowTitle, int timeoutMs)
{
    QLocalSocket s;
    s.connectToServer(serverName(windowTitle));
    if (!s.waitForConnected(std::max(1, timeoutMs)))
        return false;
    s.disconnectFromServer();
    return true;
}

InstanceChannel::Frame InstanceChannel::parseFrame(const QByteArray& received)
{
    Frame f;
    if (received.size() < kHeaderSize)
        return f;
    ByteReader head(received);
    const quint32 magic = head.u32();
    f.kind = head.u32();
    f.tag = head.u32();
    f.length = head.u32();
    if (magic != kMagic || (f.kind != Raise && f.kind != CopyData) || f.length > kMaxPayload)
        f.status = Frame::Bad;
    else if (received.size() >= kHeaderSize + f.length)
        f.status = Frame::Complete;
    return f;
}

QByteArray InstanceChannel::encode(quint32 kind, quint32 tag, const QByteArray& payload)
{
    ByteWriter out;
    out.reserve(std::size_t(kHeaderSize + payload.size()));
    out.u32(kMagic);
    out.u32(kind);
    out.u32(tag);
    out.u32(quint32(payload.size()));
    out.bytes(payload);
    return out.take();
}

bool InstanceChannel::send(const QString& windowTitle, Kind kind, quint32 tag, const QByteArray& payload,
                           int timeoutMs)
{
    if (payload.size() > kMaxPayload)
        return false;
    const QDeadlineTimer deadline(std::max(1, timeoutMs));
    QLocalSocket s;
    s.connectToServer(serverName(windowTitle));
    if (!s.waitForConnected(remaining(deadline)))
        return false;
    const QByteArray message = encode(kind, tag, payload);
    if (s.write(message) != message.size()) {
        s.abort();
        return false;
    }
    while (s.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !s.waitForBytesWritten(remaining(deadline))) {
            s.abort();
            return false;
        }
    }
    s.disconnectFromServer();
    return true;
}

} // namespace gc
