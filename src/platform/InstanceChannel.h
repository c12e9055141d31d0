#pragma once
// The single-instance check and the message channel between two running editors, found by
// the exact window title: the running editor listens under a name made from its title, a
// second one finds it there and hands it a raise request or a data block.
//
// The name holds the user id and an encoding of the title, so any title gives a valid
// name and other users never meet it; the socket is user-only and lives in the user's
// private runtime folder when there is one.
//
// Wire format, little-endian: u32 magic 'GCIC' (0x43494347), u32 kind, u32 tag, u32 payload
// length, payload. A connection may carry several messages. The server reads from the event
// loop (never blocking), drops a connection at a wrong magic, an unknown kind or a length
// over kMaxPayload, and drops one that makes no progress for the stall timeout. Everything
// runs on the UI thread.
//
// A connection holds at most one message in memory, and the socket's own buffer at most
// kReadBufferBytes beyond it: the server takes from the socket only what the message under
// way still lacks (its header, then its payload), and while a handler of a message runs
// (a nested event loop included) it takes nothing, so the sender waits.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QLocalServer;
class QLockFile;

namespace gc {

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    enum Kind : quint32 { Raise = 1, CopyData = 2 };
    static constexpr quint32 kMagic = 0x43494347; // "GCIC" in file order
    static constexpr qint64 kHeaderSize = 16;
    static constexpr qint64 kMaxPayload = 64ll << 20;
    static constexpr int kDefaultStallMs = 2000;
    static constexpr int kMaxConnections = 16;
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    enum class ListenResult {
        Listening,
        TitleTaken, // another live instance holds the title or answers under it
        Failed      // the lock or the socket cannot be made (a folder that cannot be written)
    };

    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The local-socket name for a title on the display this program shows its windows on:
    // "glowcast-<uid>-d<base64url of the display>-t<base64url of the UTF-8 title>", or
    // "...-h<base64url of its SHA-256>" for a long title, so the socket path stays short;
    // a full path in $XDG_RUNTIME_DIR when that folder is ours and private. Editors on
    // different displays never meet: each display has its own first editor.
    static QString serverName(const QString& windowTitle);
    static QString serverName(const QString& windowTitle, const QString& display);
    // The display the program's windows go to: "wayland:<WAYLAND_DISPLAY>" (wayland-0 when
    // unset) on Wayland, otherwise "x:<host>:<number>" from $DISPLAY without its screen
    // (":1", ":1.0" and "unix:1" are one display); empty without a display.
    static QString currentDisplay();
    // The same for a platform name and the two variables' values.
    static QString displayOf(const QString& platformName, const QString& x11Display, const QString& waylandDisplay);

    // Listens under the title (closing an earlier listen of this object). Fails while another
    // live instance holds the title; a socket left by an instance that went away without
    // removing it is removed first. The title is held by a lock file beside the socket
    // (owner's pid inside, so a crashed owner's lock is taken over), which makes two editors
    // starting at the same moment agree on which one is first. TitleTaken and Failed tell a
    // running instance from a listen that cannot be made, after which no other instance is
    // known of.
    ListenResult tryListen(const QString& windowTitle);
    bool listen(const QString& windowTitle) { return tryListen(windowTitle) == ListenResult::Listening; }
    void close();
    bool isListening() const;
    QString title() const;

    // A connection that makes no progress for this long is dropped.
    void setStallTimeout(int ms);
    int stallTimeout() const;
    // Open connections from peers (tests).
    int connectionCount() const;
    // Bytes held for the open connections: those of the messages under way and those their
    // sockets have buffered unread (tests).
    qint64 bufferedBytes() const;

    // Whether an instance listens under the title: connects and disconnects.
    static bool peerExists(const QString& windowTitle, int timeoutMs = 300);
    // Connects, writes one message and disconnects; blocks up to timeoutMs. True when every
    // byte went out (the receiver handles it from its event loop later). A payload over
    // kMaxPayload is not sent.
    static bool send(const QString& windowTitle, Kind kind, quint32 tag, const QByteArray& payload,
                     int timeoutMs = 1000);
    // The bytes send() writes.
    static QByteArray encode(quint32 kind, quint32 tag, const QByteArray& payload);

    // The message at the front of the bytes a connection received: Incomplete while its
    // header or payload is still to come, Bad for a header the channel drops the connection
    // at, Complete with its kind, tag and payload length (the message takes kHeaderSize +
    // length bytes).
    struct Frame {
        enum Status { Incomplete, Bad, Complete } status = Incomplete;
        quint32 kind = 0;
        quint32 tag = 0;
        qint64 length = 0;
    };
    static Frame parseFrame(const QByteArray& received);

signals:
    void raiseRequested();
    void dataReceived(quint32 tag, QByteArray payload);

private:
    struct Peer;
    void onNewConnection();
    void pump(const std::shared_ptr<Peer>& p);
    enum class Step { Incomplete, Complete, Bad };
    static Step readMessage(Peer& p);
    void drop(const std::shared_ptr<Peer>& p);

    QLocalServer* m_server = nullptr;
    std::unique_ptr<QLockFile> m_lock;
    QString m_title;
    int m_stallMs = kDefaultStallMs;
    std::vector<std::shared_ptr<Peer>> m_peers;
};

} // namespace gc
