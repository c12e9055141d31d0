/*
 * Moves frame blocks to and from the system clipboard and remembers whether it holds one.
 * Clipboard access goes through clipboard(), which hooks up the change signal that discards the
 * remembered answer. Read does not rely on that answer but looks at the clipboard's current data.
 */
#include "core/frameview/FrameClipboardIo.h"

#include "core/model/FrameClipboard.h"
#include "core/frameview/FrameCommands.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>
#include <QPointer>

namespace frameclip {

namespace {

// The kept answer of HasFrames, forgotten whenever the clipboard changes.
struct State {
    QPointer<QClipboard> watched;
    bool known = false;
    bool hasFrames = false;
    quint64 serial = 0;
};
State& state()
{
    static State s;
    return s;
}

QClipboard* clipboard()
{
    // Without a GUI application there is no clipboard; callers then do nothing or report no
    // frames.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    QClipboard* cb = QGuiApplication::clipboard();
    State& s = state();
    // Connected once per clipboard object; the QPointer turns null if that object dies, so a
    // successor is connected too.
    if (cb && s.watched != cb) {
        s.watched = cb;
        s.known = false;
        QObject::connect(cb, &QClipboard::dataChanged, cb, [] { state().known = false; });
    }
    return cb;
}

} // namespace

QByteArray NewOrigin()
{
    // Process id, colon, running number: the first copy in process 4242 is "4242:1".
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(++state().serial);
}

void Put(const QByteArray& block, const QByteArray& origin)
{
    QClipboard* cb = clipboard();
    if (!cb)
        return;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(FrameClipboardBlock::kMimeType), block);
    data->setData(QString::fromLatin1(kOriginMimeType), origin);
    cb->setMimeData(data);
    State& s = state();
    // Set after setMimeData, whose change signal may arrive during the call and clear known.
    s.known = true;
    s.hasFrames = true;
}

bool HasFrames()
{
    QClipboard* cb = clipboard();
    if (!cb)
        return false;
    State& s = state();
    if (!s.known) {
        const QMimeData* data = cb->mimeData();
        s.hasFrames = data && data->hasFormat(QString::fromLatin1(FrameClipboardBlock::kMimeType));
        s.known = true;
    }
    return s.hasFrames;
}

std::optional<QByteArray> Read(QByteArray* origin)
{
    // Cleared up front so that a failed read cannot leave an older origin behind.
    if (origin)
        origin->clear();
    QClipboard* cb = clipboard();
    if (!cb)
        return std::nullopt;
    const QMimeData* data = cb->mimeData();
    const QString type = QString::fromLatin1(FrameClipboardBlock::kMimeType);
    if (!data || !data->hasFormat(type))
        return std::nullopt;
    QByteArray bytes = data->data(type);
    if (!fops::BlockLengthMatches(bytes))
        return std::nullopt;
    if (origin)
        *origin = data->data(QString::fromLatin1(kOriginMimeType));
    return bytes;
}

} // namespace frameclip
