/*
 * Renders a Flash movie by starting an external helper and reading finished pictures of a fixed
 * size from its output. Open() checks the parts and the movie, fixes size, rate and picture count,
 * starts the process group and returns the first picture. After that Next() waits for a picture,
 * while TakeIfReady() gathers bytes without waiting; both end in Picture(), so they can be mixed.
 * m_buf holds one picture, m_have the bytes of it already there, and m_made the pictures handed
 * out. Failures pass through Fail(), which keeps the reason and ends the process.
 */
#include "frametools/flash/RuffleSwfSource.h"

#include "frametools/media/SwfHeader.h"
#include "platform/AppPaths.h"
#include "platform/ByteStream.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStandardPaths>

#include <cmath>
#include <cstring>

namespace flash {

namespace {

// The helper hands the whole movie to the browser in one message.
constexpr qint64 kMaxMovieBytes = 256ll * 1024 * 1024;

// The order of the names is the order of preference. A name with a leading slash is tested as it
// stands, the others are searched for on the PATH.
QString FirstProgram(std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        const QString name = QString::fromLatin1(n);
        if (name.startsWith(u'/')) {
            if (QFileInfo(name).isExecutable())
                return name;
            continue;
        }
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace

RufflePaths FindRuffle()
{
    RufflePaths p;
    p.node = FirstProgram({"node", "nodejs"});
    // Debian's chromium program is a start script; the browser itself lies beside it.
    p.chromium = FirstProgram({"/usr/lib/chromium/chromium", "chromium", "chromium-browser"});
    p.helper = gc::AppPaths::dataPath(QStringLiteral("flash/render-swf.mjs"));
    // Derived from the helper's folder, so the two have to be installed together.
    p.ruffle = QFileInfo(p.helper).dir().filePath(QStringLiteral("node_modules/@ruffle-rs/ruffle/ruffle.js"));
    return p;
}

// Stops at the first gap, so the user hears of one part at a time. The programs must be
// executable; the two scripts only have to exist.
QString MissingRufflePart(const RufflePaths& p)
{
    if (p.chromium.isEmpty() || !QFileInfo(p.chromium).isExecutable())
        return QObject::tr("Chromium (the chromium program)");
    if (p.node.isEmpty() || !QFileInfo(p.node).isExecutable())
        return QObject::tr("Node.js (the node program)");
    if (!QFileInfo(p.helper).isFile())
        return QObject::tr("the renderer's helper (%1)").arg(QDir::toNativeSeparators(p.helper));
    if (!QFileInfo(p.ruffle).isFile())
        return QObject::tr("Ruffle (the npm package @ruffle-rs/ruffle, %1)").arg(QDir::toNativeSeparators(p.ruffle));
    return {};
}

media::FlashRenderers InstalledRenderers(const QString& pluginFolder)
{
    media::FlashRenderers r = media::LoadFlashRenderers(pluginFolder);
    // Plug-ins take precedence: Ruffle is not even looked for when one was loaded.
    if (r.Any())
        return r;
    RufflePaths paths = FindRuffle();
    // Holds the bare name of the part at first; the else branch below wraps it into the full
    // sentence.
    r.missing = MissingRufflePart(paths);
    if (r.missing.isEmpty())
        r.source = std::make_unique<RuffleSwfSource>(std::move(paths));
    else
        r.missing = QObject::tr("The Flash renderer needs %1, which is not installed: run scripts/install-deps.").arg(r.missing);
    return r;
}

RuffleSwfSource::RuffleSwfSource(RufflePaths paths, RuffleLimits limits)
    : m_paths(std::move(paths)), m_limits(limits)
{
}

RuffleSwfSource::~RuffleSwfSource()
{
    Close();
}

// Close() leaves m_error alone, so the reason can still be read after the process has gone. The
// null image lets callers return the result directly.
QImage RuffleSwfSource::Fail(const QString& reason)
{
    m_error = reason;
    Close();
    return {};
}

QImage RuffleSwfSource::Open(const QString& path, int* frames, int* width, int* height)
{
    // Ends an earlier movie first, as the buffer, profile and process group are shared by all
    // runs.
    Close();
    m_error.clear();
    // Checked at each opening too, since a part may have disappeared since this object was made.
    if (const QString missing = MissingRufflePart(m_paths); !missing.isEmpty())
        return Fail(QObject::tr("The Flash renderer needs %1, which is not installed: run scripts/install-deps.").arg(missing));
    QFile f;
    if (!gc::openRegularFile(f, path))
        return Fail(gc::readFailureReason(path));
    if (f.size() > kMaxMovieBytes)
        return Fail(QObject::tr("The movie is larger than %1 MB.").arg(kMaxMovieBytes >> 20));
    const QByteArray first = f.read(media::kSwfHeaderReadBytes);
    // SWF signatures are FWS, CWS and ZWS. Another first letter before "WS" gets a message of its
    // own instead of "no Flash movie".
    if (first.size() >= 3 && first[1] == 'W' && first[2] == 'S' && first[0] != 'F' && first[0] != 'C' && first[0] != 'Z')
        return Fail(QObject::tr("The movie is packed in a way this program does not know."));
    const auto header = media::ReadSwfHeader(first);
    if (!header)
        return Fail(QObject::tr("It is no Flash movie this program reads."));
    switch (media::CheckSwfBody(f)) {
    case media::SwfBody::Complete: break;
    case media::SwfBody::CutShort: return Fail(QObject::tr("The movie is cut short."));
    case media::SwfBody::Damaged: return Fail(QObject::tr("The movie's packed data is damaged."));
    }
    f.close();

    // The size of the pictures: the stage's, scaled down to fit the largest side.
    m_w = header->width;
    m_h = header->height;
    // Both sides shrink by the same factor: 4096 x 1000 becomes 2048 x 500. The lower bound of 1
    // matters for extreme shapes, as 8000 x 1 would round to a height of 0.
    if (std::max(m_w, m_h) > kMaxRenderSide) {
        const double k = double(kMaxRenderSide) / std::max(m_w, m_h);
        m_w = std::max(1, int(std::lround(m_w * k)));
        m_h = std::max(1, int(std::lround(m_h * k)));
    }
    // A limit that was set replaces the header's count and may exceed it, up to kPlayOn. A header
    // count of 0 still gives one picture.
    m_frames = m_limit > 0 ? std::min(m_limit, kPlayOn) : std::clamp(header->frameCount, 1, kPlayOn);
    // A rate of 0 plays as fast as the player can; one frame a millisecond stands for that.
    m_rate = header->frameRate > 0 ? header->frameRate : 1000.0;
    m_made = 0;
    m_have = 0;
    // Exactly one RGBA picture, 880000 bytes for 550 x 400. The helper gets the same width and
    // height below; if they differed, the picture boundaries in the stream would be lost.
    m_buf.assign(std::size_t(m_w) * std::size_t(m_h) * 4, 0);

    m_profile = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("glowcast-swf-XXXXXX")));
    if (!m_profile->isValid())
        return Fail(QObject::tr("No temporary folder for the renderer: %1").arg(m_profile->errorString()));
    const QStringList args{m_paths.helper,
                           QStringLiteral("--chromium"), m_paths.chromium,
                           QStringLiteral("--movie"), QFileInfo(path).absoluteFilePath(),
                           QStringLiteral("--width"), QString::number(m_w),
                           QStringLiteral("--height"), QString::number(m_h),
                           QStringLiteral("--rate"), QString::number(m_rate, 'g', 10),
                           QStringLiteral("--frames"), QString::number(m_frames),
                           QStringLiteral("--profile"), m_profile->path(),
                           QStringLiteral("--load-ms"), QString::number(m_limits.load)};
    QString why;
    if (!m_group.Start(m_paths.node, args, &why))
        return Fail(QObject::tr("The Flash renderer cannot be started: %1").arg(why));
    // Kept apart from m_group so that the id can still be asked for after the group has ended.
    m_lastGroup = m_group.Group();
    // On failure the reason is already stored and the outputs stay untouched. On success *frames
    // is the header's count, not the limited m_frames.
    const QImage img = Picture();
    if (img.isNull())
        return img;
    *frames = std::max(1, header->frameCount);
    *width = m_w;
    *height = m_h;
    return img;
}

QImage RuffleSwfSource::Picture()
{
    // With the default limits the first picture may take 45000 ms, each later one 10000 ms.
    const bool firstOne = m_made == 0;
    // The helper's own limit for the loading comes first; this one catches a helper that hangs.
    const int limit = firstOne ? m_limits.load + m_limits.start : m_limits.frame;
    // Continues behind the bytes TakeIfReady() has already collected.
    const auto r = m_group.ReadExactly(m_buf.data() + m_have, m_buf.size() - m_have, limit);
    if (r != gc::ProcessGroup::Read::Data) {
        m_have = 0;
        // Trimmed first, so that the last line is the helper's final message and not the empty
        // rest after a newline.
        QString said = QString::fromUtf8(m_group.ErrorTail()).trimmed();
        said = said.section(u'\n', -1).remove(QStringLiteral("render-swf: "));
        if (r == gc::ProcessGroup::Read::TimedOut)
            return Fail(firstOne ? QObject::tr("The movie did not finish loading in time.")
                                 : QObject::tr("The Flash renderer gave no picture for frame %1 in time.").arg(m_made + 1));
        return Fail(said.isEmpty() ? QObject::tr("The Flash renderer stopped at frame %1.").arg(m_made + 1)
                                   : QObject::tr("The Flash renderer stopped at frame %1: %2").arg(m_made + 1).arg(said));
    }
    m_have = 0;
    ++m_made;
    QImage img(reinterpret_cast<const uchar*>(m_buf.data()), m_w, m_h, m_w * 4, QImage::Format_RGBA8888);
    // img only borrows m_buf. The conversion makes a copy of its own, which stays valid when the
    // next picture overwrites the buffer.
    QImage out = img.convertToFormat(QImage::Format_RGB32);
    if (m_made >= m_frames)
        m_group.Kill(); // every frame is there: the helper and its browser go now
    return out;
}

QImage RuffleSwfSource::Next()
{
    // The end gives a null image just as a failure does; LastError() is empty unless something
    // failed.
    if (Ended())
        return {};
    return Picture();
}

QImage RuffleSwfSource::TakeIfReady()
{
    if (Ended())
        return {};
    while (m_have < m_buf.size()) {
        std::size_t got = 0;
        // A wait of 0 takes only what is there. If 600000 of 880000 bytes have come, m_have keeps
        // that count, null is returned, and the next call asks for the remaining 280000.
        const auto r = m_group.ReadSome(m_buf.data() + m_have, m_buf.size() - m_have, &got, 0);
        if (r == gc::ProcessGroup::Read::TimedOut)
            return {};
        if (r != gc::ProcessGroup::Read::Data)
            return Picture(); // tells why and ends the group
        m_have += got;
    }
    return Picture();
}

void RuffleSwfSource::Close()
{
    // The processes go before the profile folder, which the browser may still be using.
    m_group.Kill();
    m_profile.reset();
    m_have = 0;
}

} // namespace flash
