/*
 * Records pictures from a grabber, steps through them, saves them as a document or puts them into
 * the current set, and computes the geometry of the capture frame. A capture is startCapture()
 * followed by one tick() per timer beat; a tick checks the limit and the memory, grabs, and
 * appends to m_pictures. Saving and inserting refuse the whole list unless each picture has a body
 * of the stated size, so the size may change only once the pictures are cleared.
 */
#include "frametools/capture/GatherLogic.h"

#include "core/model/FrameClipboard.h"
#include "core/model/FrameManager.h"
#include "core/model/LampMask.h"
#include "frametools/FrameImageBridge.h"
#include "platform/ByteStream.h"
#include "platform/MemoryProbe.h"
#include "platform/PictureFile.h"

#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <new>

namespace capture {

// ---------------------------------------------------------------- rules

int CaptureIntervalMs(int fps)
{
    // The cap of 1000 keeps the integer division from giving 0 ms. 24 gives 1000 / 24 = 41 ms; 1,
    // 0 and negative rates give 1000 ms.
    const int f = fps >= 2 ? std::min(fps, 1000) : 1;
    return 1000 / f;
}

int ClampSide(int value, int limit) { return std::clamp(value, 1, std::max(limit, 1)); }

// A side of 320 on a screen of 1920 can start at 0 to 1600; a side longer than the screen is
// pinned to 0.
int ClampOrigin(int value, int size, int screen) { return std::clamp(value, 0, std::max(screen - size, 0)); }

Picture PictureFromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    Picture p;
    try {
        p = std::make_unique<CFrameData>(image.width(), image.height(), nullptr);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // A picture without a body or of another size counts as failure too, so callers need only test
    // for null.
    if (!p->HasBody() || p->Width() != image.width() || p->Height() != image.height())
        return nullptr;
    frameimg::ImageToFrame(image, *p);
    return p;
}

QImage PictureToImage(const CFrameData& picture) { return frameimg::ToImage(picture); }

// ---------------------------------------------------------------- the recorder

void GatherSession::setSize(int width, int height)
{
    // 65535 is the most that the 16-bit row and column fields written by OneSetVidBytes() can
    // hold.
    m_width = std::clamp(width, 1, 65535);
    m_height = std::clamp(height, 1, 65535);
}

const CFrameData* GatherSession::picture(int i) const
{
    return i >= 0 && i < count() ? m_pictures[std::size_t(i)].get() : nullptr;
}

void GatherSession::startCapture(int maxAdd)
{
    stop();
    m_mode = Mode::Capturing;
    // With 5 pictures held and maxAdd 100 the limit becomes 105 and the counter 4; with none held
    // the counter stays -1 until the first grab. A negative maxAdd adds nothing.
    m_limit = std::clamp(maxAdd, 0, kMaxPicturesPerCapture) + count();
    m_current = count() - 1;
}

GatherSession::Tick GatherSession::tick(Grabber& grabber, QPoint origin)
{
    if (m_mode != Mode::Capturing)
        return Tick::NotCapturing;
    // Tested before the grab as well as after it: a capture allowed to add 0 pictures must end
    // without taking one.
    if (count() >= m_limit) {
        stop();
        return Tick::Stopped;
    }
    // Widened to 64 bits before multiplying, since 65535 x 65535 pixels of 3 bytes do not fit in
    // 32 bits.
    const std::uint64_t bytes = std::uint64_t(CFrameData::Stride(m_width)) * std::uint64_t(m_height);
    if (!gc::MemoryProbe::canAllocate(bytes)) {
        stop();
        return Tick::MemoryShort;
    }
    Picture p = grabber.Grab(QRect(origin, QSize(m_width, m_height)));
    // A picture of another size would make the whole list unfit for saving and inserting, so it is
    // dropped like a failed grab and the mode stays Capturing.
    if (!p || !p->HasBody() || p->Width() != m_width || p->Height() != m_height)
        return Tick::GrabFailed;
    try {
        m_pictures.push_back(std::move(p));
    } catch (const std::bad_alloc&) {
        stop();
        return Tick::MemoryShort;
    }
    m_current = count() - 1;
    // The picture that fills the list ends the capture in the same tick, which answers Stopped
    // although it has appended one.
    if (count() >= m_limit) {
        stop();
        return Tick::Stopped;
    }
    return Tick::Grabbed;
}

void GatherSession::stop()
{
    m_mode = Mode::Idle;
    // Turns the -1 of a capture that got nothing into 0, and leaves the position of a stopped
    // preview where it is.
    m_current = std::clamp(m_current, 0, std::max(count() - 1, 0));
}

void GatherSession::startPreview(int from)
{
    stop();
    m_mode = Mode::Previewing;
    m_current = std::clamp(from, 0, std::max(count() - 1, 0));
}

void GatherSession::previewTick()
{
    if (m_mode != Mode::Previewing || count() == 0)
        return;
    m_current = m_current + 1 >= count() ? 0 : m_current + 1;
}

int GatherSession::deleteRange(int from, int to)
{
    from = std::max(from, 1);
    to = std::min(to, count());
    if (from > to)
        return 0;
    // The 1-based inclusive bounds become a half-open index range: 2 to 4 of 5 pictures erases
    // indexes 1, 2 and 3 and returns 3.
    m_pictures.erase(m_pictures.begin() + (from - 1), m_pictures.begin() + to);
    // A current picture before the gap keeps its index; at or behind it the index no longer names
    // the same picture, so the first is chosen.
    if (m_current >= from - 1)
        m_current = 0;
    m_current = std::clamp(m_current, 0, std::max(count() - 1, 0));
    return to - from + 1;
}

void GatherSession::clear()
{
    stop();
    m_pictures.clear();
    m_current = 0;
    m_limit = 0;
}

// ---------------------------------------------------------------- one-set ".vid"

QByteArray OneSetVidBytes(int width, int height, const std::vector<Picture>& pictures)
{
    if (width < 1 || height < 1 || width > 65535 || height > 65535)
        return {};
    // All pictures are checked before a byte is written, so the result is a whole document or
    // nothing. An empty list passes and gives the header alone.
    const std::size_t body = CFrameData::Stride(width) * std::size_t(height);
    for (const Picture& p : pictures)
        if (!p || !p->HasBody() || p->Width() != width || p->Height() != height || p->BodyBytes() != body)
            return {};
    gc::ByteWriter out;
    // 294 is the sum of the header fields: 4 + 1 + 5 + 4 x 2 + 4 + 2 x 4 + 260 + 4.
    out.reserve(294 + body * pictures.size());
    out.bytes("qoxa", 4);
    out.u8('1');
    out.zeros(5);
    out.u16(static_cast<std::uint16_t>(height));
    out.u16(static_cast<std::uint16_t>(width));
    out.u16(1);
    out.u16(1);
    out.u32(1);
    out.i32(width);
    out.i32(height);
    out.zeros(260);
    out.u32(static_cast<std::uint32_t>(pictures.size()));
    for (const Picture& p : pictures)
        out.bytes(p->Body(), body);
    return out.take();
}

bool SaveOneSetVid(const QString& path, int width, int height, const std::vector<Picture>& pictures,
                   QString* errorText)
{
    const QByteArray bytes = OneSetVidBytes(width, height, pictures);
    if (bytes.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("The pictures do not make a document.");
        return false;
    }
    return gc::writeFileAtomic(path, bytes, errorText);
}

// ---------------------------------------------------------------- insertion

frametools::OpResult InsertPictures(std::vector<Picture>& pictures, int width, int height, const CellRect& area,
                                    const InsertOptions& options, const FrameTarget& t, FrameHistory* history,
                                    std::int32_t& curFrame)
{
    using frametools::OpResult;
    if (pictures.empty() || !t.frames || t.width < 1 || t.height < 1)
        return OpResult::Nothing;
    // The area is cut to the frame. Each far edge is clamped from its near edge up, so an area
    // wholly outside becomes empty, not inverted.
    CellRect a = area.IsEmpty() ? CellRect{0, 0, t.width, t.height} : area;
    a.left = std::clamp(a.left, 0, t.width);
    a.right = std::clamp(a.right, a.left, t.width);
    a.top = std::clamp(a.top, 0, t.height);
    a.bottom = std::clamp(a.bottom, a.top, t.height);
    if (a.IsEmpty())
        return OpResult::Nothing;
    const int aw = a.right - a.left, ah = a.bottom - a.top;

    for (const Picture& p : pictures)
        if (!p || !p->HasBody() || p->Width() != width || p->Height() != height)
            return OpResult::Nothing;
    FrameClipboardBlock block;
    block.m_width = width;
    block.m_height = height;
    const bool scale = width != aw || height != ah;
    try {
        // With the space reserved, push_back cannot throw halfway through moving the pictures; if
        // the reserve itself fails, the list is still untouched.
        block.m_frames.reserve(pictures.size());
        for (Picture& p : pictures) {
            if (scale && options.smooth) {
                // Smooth scaling here; the block then lands unscaled in the area.
                const QImage scaled = frameimg::ToImage(*p).scaled(aw, ah, Qt::IgnoreAspectRatio,
                                                                    Qt::SmoothTransformation);
                Picture q = PictureFromImage(scaled);
                if (!q)
                    return OpResult::MemoryShort;
                block.m_frames.push_back(std::move(q));
            } else {
                block.m_frames.push_back(std::move(p));
            }
        }
    } catch (const std::bad_alloc&) {
        return OpResult::MemoryShort;
    }
    // The block must state the size its pictures now have, which is the area's.
    if (scale && options.smooth) {
        block.m_width = aw;
        block.m_height = ah;
    }
    frametools::PasteOptions po;
    po.insert = !options.overwrite;
    po.times = 1;
    const int size = t.frames->size();
    const int after = std::clamp(curFrame, -1, size - 1);
    // With curFrame 4, inserting passes 5, the index of the first new frame, and overwriting
    // passes 6, the 1-based number of the frame after the current one. In an empty set after is
    // -1. Three frames written after frame 4 leave curFrame at 7.
    const int position = options.overwrite ? after + 2 : after + 1;
    int made = 0;
    const OpResult r = frametools::PasteBlock(block, a, position, po, t, {}, history, &made);
    if (r == OpResult::Done && made > 0)
        curFrame = std::min(after + made, t.frames->size() - 1);
    // Pictures that were not smoothly scaled have moved into the block and must go back for
    // another try; smooth scaling worked on copies, so the originals never left the list.
    if (r == OpResult::Done)
        pictures.clear();
    else if (!(scale && options.smooth)) // nothing changed: the pictures go back
        for (std::size_t i = 0; i < pictures.size(); ++i)
            pictures[i] = std::move(block.m_frames[i]);
    return r;
}

// ---------------------------------------------------------------- frame and finder geometry

Band HitBand(int x, int y, int cw, int ch)
{
    // With cw 100, x 0 to 2 is left and 98 or more is right. The left and top tests come first, so
    // they win in a client too small for both bands.
    const int col = x < 3 ? 0 : (x > cw - 3 ? 2 : 1);
    const int row = y < 3 ? 0 : (y > ch - 3 ? 2 : 1);
    static constexpr Band table[3][3] = {
        {Band::TopLeft, Band::Top, Band::TopRight},
        {Band::Left, Band::Move, Band::Right},
        {Band::BottomLeft, Band::Bottom, Band::BottomRight},
    };
    return table[row][col];
}

int BandEdges(Band band)
{
    switch (band) {
    case Band::Move: return 0;
    case Band::Left: return Qt::LeftEdge;
    case Band::Right: return Qt::RightEdge;
    case Band::Top: return Qt::TopEdge;
    case Band::Bottom: return Qt::BottomEdge;
    case Band::TopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case Band::TopRight: return Qt::TopEdge | Qt::RightEdge;
    case Band::BottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case Band::BottomRight: return Qt::BottomEdge | Qt::RightEdge;
    }
    return 0;
}

int BandCursor(Band band)
{
    switch (band) {
    case Band::TopLeft:
    case Band::BottomRight: return Qt::SizeFDiagCursor;
    case Band::TopRight:
    case Band::BottomLeft: return Qt::SizeBDiagCursor;
    case Band::Left:
    case Band::Right: return Qt::SizeHorCursor;
    case Band::Top:
    case Band::Bottom: return Qt::SizeVerCursor;
    case Band::Move: return Qt::ArrowCursor;
    }
    return Qt::ArrowCursor;
}

QRect FinderPlacement(const QRect& window, QSize client)
{
    // window holds L, T and R, B as left/top and right/bottom edges (exclusive right, bottom).
    const int R = window.left() + window.width();
    const int B = window.top() + window.height();
    // Lines up the bottom right corners: a window of 800 x 600 at 100, 50 and a client of 320 x
    // 240 give 580, 410. QRect::right() is one less than left + width, so the edges are summed by
    // hand.
    return QRect(R - client.width(), B - client.height(), client.width(), client.height());
}

Magnifier MagnifierGeometry(const QRect& f)
{
    Magnifier m;
    m.boxTopLeft = QRect(f.x() + 5, f.y() - 85, 80, 80);
    m.boxBottomRight = QRect(f.x() + f.width() + 5, f.y() + f.height() + 5, 80, 80);
    // Each area is centred on a corner of the frame and is enlarged four times; the boxes stand 5
    // pixels clear of the frame.
    m.areaTopLeft = QRect(f.x() - 10, f.y() - 10, 20, 20);
    m.areaBottomRight = QRect(f.x() + f.width() - 10, f.y() + f.height() - 10, 20, 20);
    return m;
}

int FrameFieldSync::report(const QRect& r)
{
    int changed = 0;
    if (r.x() != m_rect.x())
        changed |= Left;
    if (r.y() != m_rect.y())
        changed |= Top;
    if (r.width() != m_rect.width())
        changed |= Width;
    if (r.height() != m_rect.height())
        changed |= Height;
    // Replaced only after the comparison; done earlier, no report would show a change.
    m_rect = r;
    return changed;
}

// ---------------------------------------------------------------- paint-program edit

QByteArray FrameBmpBytes(const CFrameData& frame)
{
    if (!frame.HasBody())
        return {};
    const std::uint32_t image = static_cast<std::uint32_t>(frame.BodyBytes());
    gc::ByteWriter out;
    // The headers take 54 bytes, 14 for the file and 40 for the bitmap description. The stored
    // rows are already bottom-up and padded to 4 bytes, as a bitmap with a positive height wants
    // them, so the body is copied unchanged.
    out.reserve(54 + image);
    out.bytes("BM", 2);
    out.u32(image + 54);
    out.u32(0);
    out.u32(54);
    out.u32(40);
    out.i32(frame.Width());
    out.i32(frame.Height());
    out.u16(1);
    out.u16(24);
    out.u32(0);
    out.u32(image);
    out.zeros(16);
    out.bytes(frame.Body(), image);
    return out.take();
}

bool LoadPictureIntoFrame(const QString& path, CFrameData& frame)
{
    return PictureIntoFrame(gc::PictureFile(path).read(), frame);
}

bool PictureIntoFrame(QImage image, CFrameData& frame)
{
    if (image.isNull() || frame.Width() < 1 || frame.Height() < 1)
        return false;
    if (image.size() != QSize(frame.Width(), frame.Height()))
        image = image.scaled(frame.Width(), frame.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A compacted frame has no body to draw into, so it is expanded, filled and compacted again,
    // and ends in the state it came in.
    const bool compacted = !frame.HasBody();
    try {
        if (compacted)
            ExpandFrame(frame);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!frame.HasBody())
        return false;
    frameimg::ImageToFrame(image, frame);
    if (compacted)
        CompactFrame(&frame, &frame);
    return true;
}

} // namespace capture
