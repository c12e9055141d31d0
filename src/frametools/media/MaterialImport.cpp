/*
 * Turns a chosen file into frames of the current frame set, and answers beforehand what such a
 * file would give. The file's suffix picks the route: probing then uses a header reader, the
 * document reader, Qt's picture reader or MovieImage. Videos and pictures are built frame by frame
 * at the set's size and passed to a FrameInserter, which keeps the insert position, the count made
 * and g_curFrame in step. An inserter is constructed first, fed through Insert, and closed with
 * Finish, which records the undo step. Documents go past the inserter: their frames move straight
 * to the end of g_pFrames, or into a new set when the sizes differ.
 */
#include "frametools/media/MaterialImport.h"

#include "canvas/shapes/DocumentLayers.h"
#include "core/model/LangTexts.h"
#include "core/model/PackedDocument.h"
#include "core/model/DocumentFile.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/FrameModelUi.h"
#include "core/model/FrameUndo.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "frametools/FrameImageBridge.h"
#include "frametools/media/SwfHeader.h"
#include "platform/ByteStream.h"
#include "platform/MemoryProbe.h"
#include "platform/PictureRead.h"
#include "platform/ProgressSink.h"
#include "platform/PictureFile.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <limits>
#include <cstring>

namespace media {

bool CheckAviBytes(const char* bytes, std::size_t n)
{
    // 223 is 220 plus the three bytes compared, so a shorter buffer is turned down before memcmp
    // would read past its end.
    return n >= 223 && std::memcmp(bytes + 220, "qxx", 3) == 0;
}

bool CheckAviFile(const QString& path)
{
    QFile f;
    if (!gc::openRegularFile(f, path) || !f.seek(220))
        return false;
    char b[3];
    // A file that ends inside the mark gives fewer than 3 bytes, and b is then not compared.
    return f.read(b, 3) == 3 && std::memcmp(b, "qxx", 3) == 0;
}

// Only the suffix decides; the content is not looked at. "A.VID" is a document through the
// lower-casing, and a name with an unknown suffix or none counts as video, so that FFmpeg gets to
// judge it.
MaterialKind KindOfPath(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("swf"))
        return MaterialKind::Flash;
    if (ext == QLatin1String("vid"))
        return MaterialKind::Document;
    // Pictures Qt reads (but not the formats a video file may carry as well).
    static const QList<QByteArray> pictures = QImageReader::supportedImageFormats();
    if (pictures.contains(ext.toLatin1()) && ext != QLatin1String("mng"))
        return MaterialKind::Picture;
    return MaterialKind::Video;
}

namespace {

// Leaves invertedAvi to the callers, since the mark is looked up differently for bytes in memory
// and for a file on disk.
MaterialInfo InfoOf(MovieImage& m)
{
    MaterialInfo info;
    info.ok = true;
    info.frames = m.FrameCount();
    info.width = m.Width();
    info.height = m.Height();
    return info;
}

// A document's first set, fully read and checked. Empty sets on failure.
bool ReadFirstSet(const QString& path, vid::DocumentContent& content, QString& error, QString& reason)
{
    QFile f;
    if (!gc::openRegularFile(f, path)) {
        error = QStringLiteral("Open file fail!");
        reason = gc::readFailureReason(path);
        return false;
    }
    char head[vid::kHeaderBytes] = {};
    const qint64 n = f.read(head, sizeof head);
    // A failed read returns -1, which would become a huge length as size_t; it is raised to 0
    // first.
    if (vid::ClassifyHeader(head, std::size_t(std::max<qint64>(n, 0))) == vid::FileKind::Packed) {
        // The handle is closed before the extraction, which is given the path and not this file.
        f.close();
        const QString unpacked = theApp.m_tempDir + QStringLiteral("ImportDoc.vid");
        if (const packdoc::UnpackResult r = packdoc::ExtractDocument(path, unpacked); r != packdoc::UnpackResult::Ok) {
            QFile::remove(unpacked);
            error = QStringLiteral("Open file fail!");
            reason = packdoc::UnpackResultText(r);
            return false;
        }
        // The unpacked copy goes through this same function, so packed and plain documents meet
        // the same checks. The copy is deleted as soon as it is read, on success and on failure,
        // and content must not depend on it afterwards.
        const bool ok = ReadFirstSet(unpacked, content, error, reason);
        QFile::remove(unpacked);
        return ok;
    }
    // Looking at the header moved the read position; the reader has to start at the first byte
    // again.
    f.seek(0);
    // The reader fills in layers as well, but the import wants only frames, so they go into a
    // local that is dropped on return.
    CDocumentLayers layers;
    if (!vid::ReadDocument(f, &layers, content) || content.sets->GetCount() < 1) {
        error = g_langTexts.m_msgUnsupportedFile;
        reason = QObject::tr("It is no document of this program, or a damaged one.");
        return false;
    }
    // A version-0 document reads with a blank frame before its stored ones; only the stored
    // frames are material.
    if (content.version == '0' && !content.sets->Frames(0)->empty())
        content.sets->Frames(0)->take(0);
    return true;
}

} // namespace

// Unlike ProbeMaterial, this does not refuse a stream with a frame count of 0, and a first picture
// that fails to decode leaves ok set: the result of GetFrame is not used.
MaterialInfo ProbeVideoBytes(const QByteArray& bytes)
{
    MovieImage m;
    if (!m.OpenBytes(bytes))
        return {};
    MaterialInfo info = InfoOf(m);
    info.invertedAvi = CheckAviBytes(bytes.constData(), std::size_t(bytes.size())) || m.StreamTitle() == "qxx";
    std::vector<std::uint8_t> body;
    // The first picture at a small size: the decoder runs over the data too.
    m.GetFrame(0, std::min(info.width, 64), std::min(info.height, 64), body);
    return info;
}

MaterialInfo ProbeMaterial(const QString& path)
{
    MaterialInfo info;
    // Returns a copy of info with the failure filled in. It also resets ok, which matters for the
    // video case, where InfoOf has already set it.
    const auto refused = [&info](const QString& error, const QString& reason) {
        info.ok = false;
        info.error = error;
        info.reason = reason;
        return info;
    };
    // An empty text means the file can be read. Asking before the kind is chosen gives an
    // unreadable file the same message whatever its suffix.
    if (const QString why = gc::readFailureReason(path, std::numeric_limits<std::uint64_t>::max()); !why.isEmpty())
        return refused(QStringLiteral("Open file fail!"), why);
    switch (KindOfPath(path)) {
    case MaterialKind::Flash: {
        QFile f;
        if (!gc::openRegularFile(f, path))
            return refused(QStringLiteral("Open file fail!"), gc::readFailureReason(path));
        if (const auto h = ReadSwfHeader(f.read(kSwfHeaderReadBytes))) {
            info.ok = true;
            info.frames = h->frameCount;
            info.width = h->width;
            info.height = h->height;
            return info;
        }
        return refused(g_langTexts.m_msgUnsupportedFile, QObject::tr("It is no Flash movie this program reads."));
    }
    case MaterialKind::Document: {
        vid::DocumentContent c;
        QString error, reason;
        if (!ReadFirstSet(path, c, error, reason))
            return refused(error, reason);
        info.ok = true;
        info.width = c.sets->Width(0);
        info.height = c.sets->Height(0);
        info.frames = c.sets->Frames(0)->size();
        return info;
    }
    case MaterialKind::Picture: {
        gc::PictureFile file(path);
        QImageReader& r = file.reader();
        const QSize s = r.size();
        // The reader reports an invalid size when it cannot tell one, so the tests against 1 catch
        // that along with empty pictures. The size comes from the reader without the pixels being
        // decoded here.
        if (!r.canRead() || s.width() < 1 || s.height() < 1)
            return refused(g_langTexts.m_msgUnsupportedFile, QObject::tr("It is no picture this program reads."));
        if (const QString tooLarge = gc::pictureTooLargeText(s.width(), s.height()); !tooLarge.isEmpty())
            return refused(g_langTexts.m_msgUnsupportedFile, tooLarge);
        info.ok = true;
        info.frames = 1;
        info.width = s.width();
        info.height = s.height();
        return info;
    }
    case MaterialKind::Video: break;
    }
    MovieImage m;
    if (!m.Open(path))
        return refused(g_langTexts.m_msgUnsupportedFile, NoVideoText());
    info = InfoOf(m);
    info.invertedAvi = CheckAviFile(path) || m.StreamTitle() == QLatin1String("qxx");
    if (info.frames < 1)
        return refused(g_langTexts.m_msgUnsupportedFile, NoFramesText());
    return info;
}

QString NoVideoText()
{
    return QObject::tr("It holds no video this program can decode.");
}

QString NoFramesText()
{
    return QObject::tr("It holds no frames to import.");
}

// On failure frames, width and height keep their old values. On success the frames are moved out
// of the document in their order, and the caller owns them.
bool ReadDocumentFrames(const QString& path, std::vector<std::unique_ptr<CFrameData>>& frames, int& width,
                        int& height, QString& error, QString* reason)
{
    vid::DocumentContent c;
    QString why;
    if (!ReadFirstSet(path, c, error, why)) {
        if (reason)
            *reason = why;
        return false;
    }
    width = c.sets->Width(0);
    height = c.sets->Height(0);
    CFrameList* list = c.sets->Frames(0);
    frames.clear();
    while (!list->empty())
        frames.push_back(list->take(0));
    return true;
}

// ---- inserting ----

FrameInserter::FrameInserter(IGeneratorHost& host, GeneratorFlags flags) : m_host(host), m_flags(flags)
{
    // Without a current set the constructor leaves early: Ready stays false, Insert then refuses,
    // and Finish has no frames to record.
    const int sel = g_frameManager.GetSelected();
    if (!g_pFrames || sel < 0)
        return;
    m_width = g_frameManager.Width(sel);
    m_height = g_frameManager.Height(sel);
    // When the twin list cannot be prepared, the import goes on with the 24-bit frames alone.
    if (m_flags.wy && !PrepareFramesWY())
        m_flags.wy = false;
    // The new frames start behind the current one: with 10 frames and g_curFrame 3, m_start is 4.
    // An empty set clamps to -1 and gives 0. g_curFrame is then set to the clamped value, the
    // place RemoveAll goes back to.
    m_start = std::clamp(g_curFrame, -1, g_pFrames->size() - 1) + 1;
    g_curFrame = m_start - 1;
    m_ready = m_width > 0 && m_height > 0;
}

// Takes ownership of the frame in any case. Callers treat false as the end of their loop, and
// m_made moves on only after the frame is in the list.
bool FrameInserter::Insert(std::unique_ptr<CFrameData> frame)
{
    if (!m_ready || !frame)
        return false;
    if (gc::MemoryProbe::recentMemoryLoad() >= gc::MemoryProbe::kRefusalLoad) {
        FrameModelUi().ShowMemoryShortMessage();
        return false;
    }
    try {
        std::unique_ptr<CFrameDataWY> twin;
        if (m_flags.wy) {
            // The twin must be made before ToGray, which changes the frame in place; afterwards
            // the colours would be gone. The twin gets its own grey step.
            twin = MakeTwinWY(*frame);
            ToGrayWY(*twin);
        }
        ToGray(*frame);
        const int at = m_start + m_made;
        // The move below empties the pointer, while CompactFrame still needs the frame.
        CFrameData* f = frame.get();
        g_pFrames->insert(at, std::move(frame));
        // A twin list shorter than the frame list takes the twin at its end, not at an index it
        // does not have.
        if (twin && g_pFramesWY)
            g_pFramesWY->insert(std::min(at, g_pFramesWY->size()), std::move(twin));
        if (m_flags.mini) {
            // The first frame of an import has no predecessor here, even when the set holds a
            // frame before it.
            CompactFrame(f, m_made > 0 ? g_pFrames->get(at - 1) : nullptr);
        }
    } catch (const std::bad_alloc&) {
        FrameModelUi().ShowMemoryShortMessage();
        return false;
    }
    ++m_made;
    g_curFrame = m_start + m_made - 1;
    return true;
}

// The index is counted from m_start, so it holds only as long as nobody else inserts or removes
// frames before or among those made.
CFrameData* FrameInserter::MadeFrame(int i) const
{
    return i >= 0 && i < m_made && g_pFrames ? g_pFrames->get(m_start + i) : nullptr;
}

void FrameInserter::RemoveAll()
{
    if (!g_pFrames)
        return;
    // Runs from the last to the first, so that taking a frame out does not shift those still to
    // go: with m_start 4 and 3 made it takes 6, 5 and 4.
    for (int i = m_made - 1; i >= 0; --i) {
        g_pFrames->take(m_start + i);
        if (m_flags.wy && g_pFramesWY && g_pFramesWY->get(m_start + i))
            g_pFramesWY->take(m_start + i);
    }
    m_made = 0;
    g_curFrame = m_start - 1;
}

// Works once; later calls return at once. It is also called when nothing was made, to clear the
// progress and repaint without recording an undo step.
void FrameInserter::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_made > 0) {
        if (m_flags.mini)
            if (CFrameData* last = MadeFrame(m_made - 1))
                CompactFrame(last, last);
        // The step covers the run from m_start, so the frames must still lie together there. With
        // 3 frames made from index 4, it records start 4 and count 3, and the frame number shown
        // is 7, as g_curFrame counts from 0.
        m_host.SaveUndo(0, m_start, m_made);
        m_host.SetFrameNumber(g_curFrame + 1);
        m_host.FramesChanged();
    }
    gc::reportProgress(0);
    m_host.InvalidateView(false);
}

namespace {

// The picture (a bottom-up body of w x h) into a new frame of W x H: all of it when it has
// the frame's size, else its centred window; complemented when inverted.
std::unique_ptr<CFrameData> FrameFromBody(const std::vector<std::uint8_t>& body, int w, int h, int W, int H,
                                          bool inverted)
{
    auto frame = std::make_unique<CFrameData>(W, H, theApp.m_bgColor.data());
    const std::size_t srcStride = CFrameData::Stride(w);
    // A 1920 wide picture in a 640 wide frame skips 640 columns on the left. An odd difference
    // rounds down: with 5 rows too many, 2 are skipped at the start of the body, which is the
    // picture's bottom, and 3 at its top.
    const int x0 = std::max(0, (w - W) / 2);
    const int y0 = std::max(0, (h - H) / 2);
    const int cols = std::min(W, w - x0);
    const int rows = std::min(H, h - y0);
    if (!frame->HasBody())
        frame->AllocateBody();
    for (int y = 0; y < rows; ++y) {
        // Steps by the source's padded row length, then skips x0 pixels of 3 bytes. Using 3 * w as
        // the step would skew the picture whenever rows carry padding.
        const std::uint8_t* s = body.data() + srcStride * std::size_t(y0 + y) + std::size_t(3 * x0);
        std::uint8_t* d = frame->Row(y);
        if (!d)
            break;
        if (inverted)
            for (int i = 0; i < 3 * cols; ++i)
                d[i] = std::uint8_t(255 - s[i]);
        else
            std::memcpy(d, s, std::size_t(3 * cols));
    }
    return frame;
}

} // namespace

// The loop ends at the full count, on cancel, when the source gives no more picture, or when
// Insert refuses. Frames made until then stay, and only the cancel is reported in the outcome.
ImportOutcome ImportVideoFrames(IMovieSource& source, const VideoImportParams& p, IGeneratorHost& host,
                                const ImportProgress& progress)
{
    ImportOutcome out;
    FrameInserter ins(host, GeneratorFlags::FromApp());
    if (!ins.Ready() || p.count < 1 || p.first < 1) {
        ins.Finish();
        return out;
    }
    const int W = ins.Width(), H = ins.Height();
    const int w = source.Width(), h = source.Height();
    // One short side is enough to force scaling: an 800 x 300 picture for a 640 x 480 frame is
    // stretched, because a window of the frame's size does not fit in it.
    const bool scale = p.scale || w < W || h < H;
    const double d = source.FrameDuration();
    // first counts from 1: first 11 at 0.04 s a frame starts at 0.4 s.
    const double t0 = double(p.first - 1) * d;
    std::vector<std::uint8_t> body;
    for (int i = 0; i < p.count; ++i) {
        // The product is taken in 64 bits, since i * 100 would overflow an int beyond about 21
        // million frames. Frame 3 of 8 reports 37, and the loop itself never reaches 100.
        const int pc = int(std::int64_t(i) * 100 / p.count);
        gc::reportProgress(pc);
        if (progress && !progress(pc)) {
            out.cancelled = true;
            break;
        }
        // Each time from the first: adding d up would drift past the end of the stream.
        const double t = t0 + double(i) * d;
        std::unique_ptr<CFrameData> frame;
        if (scale) {
            // The picture fills the frame: decoded straight into its body.
            frame = CFrameData::CreateForRead(W, H);
            // On failure the new frame is dropped with its pointer, so a frame without a picture
            // does not reach the set.
            if (!source.GetFrameInto(t, W, H, frame->Body(), frame->StrideBytes()))
                break;
            if (p.inverted)
                for (int y = 0; y < H; ++y) {
                    // Only the 3 * W picture bytes are complemented; the padding behind them keeps
                    // its value.
                    std::uint8_t* row = frame->Row(y);
                    for (int x = 0; x < 3 * W; ++x)
                        row[x] = std::uint8_t(255 - row[x]);
                }
        } else {
            // Decoded at the picture's own size, with one buffer reused for all frames, and cut to
            // the centre afterwards.
            if (!source.GetFrame(t, w, h, body))
                break;
            frame = FrameFromBody(body, w, h, W, H, p.inverted);
        }
        if (!ins.Insert(std::move(frame)))
            break;
    }
    out.made = ins.Made();
    ins.Finish();
    return out;
}

// Stretching fills the whole frame without keeping the proportions. Otherwise the centre is cut
// out: from 1000 x 800 for 640 x 480, the part starting at (180, 160).
QImage PictureOnFrame(const QImage& img, int W, int H, bool scale, const std::uint8_t* bgr)
{
    if (img.isNull() || W < 1 || H < 1)
        return {};
    QImage canvas(W, H, frameimg::kFormat);
    if (canvas.isNull())
        return {};
    frameimg::FillBgr(canvas, bgr);
    {
        // The painter lives in a block of its own, so that it has finished with the canvas before
        // the canvas is returned.
        QPainter pt(&canvas);
        pt.setRenderHint(QPainter::SmoothPixmapTransform);
        if (scale || img.width() < W || img.height() < H)
            pt.drawImage(QRect(0, 0, W, H), img);
        else
            pt.drawImage(QPoint(0, 0), img, QRect((img.width() - W) / 2, (img.height() - H) / 2, W, H));
    }
    return canvas;
}

ImportOutcome ImportPicture(const QString& path, bool scale, IGeneratorHost& host, QString* error)
{
    ImportOutcome out;
    const gc::PictureRead read = gc::readPicture(path, false);
    const QImage& img = read.image;
    FrameInserter ins(host, GeneratorFlags::FromApp());
    if (img.isNull() || !ins.Ready()) {
        // When the picture was read but the set is not ready, this hands on the reader's empty
        // error.
        if (error)
            *error = read.error;
        ins.Finish();
        return out;
    }
    const int W = ins.Width(), H = ins.Height();
    const QImage canvas = PictureOnFrame(img, W, H, scale, theApp.m_bgColor.data());
    if (canvas.isNull()) {
        ins.Finish();
        return out;
    }
    auto frame = std::make_unique<CFrameData>(W, H, theApp.m_bgColor.data());
    if (!frame->HasBody())
        frame->AllocateBody();
    frameimg::ImageToFrame(canvas, *frame);
    if (ins.Insert(std::move(frame)))
        out.made = 1;
    ins.Finish();
    return out;
}

// Reads the whole document before touching the set, then moves its frames over one by one,
// repeating the twin, grey and mini steps of FrameInserter for frames that are appended.
DocumentImportResult ImportVidDocument(const QString& path, IGeneratorHost& host, const ImportProgress& progress,
                                       const std::function<void()>& clearUndo)
{
    DocumentImportResult res;
    vid::DocumentContent content;
    if (!ReadFirstSet(path, content, res.error, res.reason))
        return res;
    const int w = content.sets->Width(0);
    const int h = content.sets->Height(0);
    CFrameList* src = content.sets->Frames(0);
    const int sel = g_frameManager.GetSelected();
    if (sel < 0 || g_frameManager.Width(sel) != w || g_frameManager.Height(sel) != h) {
        // The loop below appends to g_pFrames, so it relies on the set added here having become
        // the current one.
        if (!g_frameManager.Add(w, h)) {
            res.error = g_langTexts.m_msgUnsupportedFile;
            return res;
        }
        res.addedSet = true;
    }
    // Comes after the last return on failure, so a refused document leaves the undo history as it
    // was.
    if (clearUndo)
        clearUndo();
    // Asked only once the target set is settled, since the twins belong to that set.
    const bool wy = GeneratorFlags::FromApp().wy && PrepareFramesWY();
    const int n = src->size();
    for (int i = 0; i < n; ++i) {
        const int pc = int(std::int64_t(i) * 100 / n);
        gc::reportProgress(pc);
        // Stopping keeps the frames already moved, and the result still counts as ok.
        if (progress && !progress(pc))
            break;
        std::unique_ptr<CFrameData> f = src->take(0);
        // A frame can arrive without its body; the twin and the grey step below work on pixels, so
        // it is expanded first.
        if (!f->HasBody())
            ExpandFrame(*f);
        std::unique_ptr<CFrameDataWY> twin;
        if (wy) {
            twin = std::make_unique<CFrameDataWY>(w, h, nullptr);
            CopyFrameToWY(*f, *twin);
            ToGrayWY(*twin);
        }
        ToGray(*f);
        CFrameData* raw = f.get();
        g_pFrames->push_back(std::move(f));
        if (twin && g_pFramesWY)
            g_pFramesWY->push_back(std::move(twin));
        // Here the predecessor is whatever frame stands before it in the set, including one that
        // was there before the import; only the first frame of a set gets null.
        if (theApp.m_mini)
            CompactFrame(raw, g_pFrames->size() > 1 ? g_pFrames->get(g_pFrames->size() - 2) : nullptr);
        ++res.made;
    }
    if (theApp.m_mini && g_pFrames->back())
        CompactFrame(g_pFrames->back(), g_pFrames->back());
    // The frames came in with the history emptied, so no step marks the document.
    if (res.made > 0)
        NoteDocumentChanged();
    res.ok = true;
    gc::reportProgress(0);
    host.SetFrameNumber(g_curFrame + 1);
    host.FramesChanged();
    host.InvalidateView(false);
    return res;
}

} // namespace media
