/*
 * Holds the editing logic of the frame view apart from its window: key mapping, panning, and
 * inserting, cutting and pasting frames. The edits work on a FrameTarget, whose 24-bit list may be
 * accompanied by a 5-channel list, and report an EditResult. They check and allocate before they
 * add, remove or repaint frames, so a MemoryShort result leaves the pictures as they were.
 * CutFrames encodes a range into a clipboard block and an optional companion; PasteInsert turns a
 * decoded block, and the companion if it fits, into new frames.
 */
#include "core/frameview/FrameCommands.h"

#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "core/model/CommandIds.h"
#include "core/model/LangTexts.h"
#include "platform/ByteStream.h"
#include "platform/MemoryProbe.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace fops {

// ---------------------------------------------------------------- keys

KeyCommand MapKey(int key, bool ctrl, bool shift, bool keypad)
{
    const auto view = [](int id, bool redraw = false) { return KeyCommand{KeyAction::PostView, id, PanKey::Left, redraw}; };
    const auto frame = [](int id, bool redraw = false) { return KeyCommand{KeyAction::PostFrame, id, PanKey::Left, redraw}; };
    const auto just = [](KeyAction a, bool redraw) { return KeyCommand{a, 0, PanKey::Left, redraw}; };
    const auto pan = [](PanKey p) { return KeyCommand{KeyAction::Pan, 0, p, true}; };
    const KeyCommand nothing{};

    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        if (keypad)
            return nothing;
        // Items count from 0 in keyboard order: 1 gives item 0, 9 gives item 8, and 0, at the
        // row's end, gives item 9.
        const int d = key - Qt::Key_0;
        return KeyCommand{KeyAction::DesignItem, d == 0 ? 9 : d - 1, PanKey::Left, true};
    }
    switch (key) {
    case Qt::Key_F1: return frame(cmd::Help, true);
    case Qt::Key_F2: return just(KeyAction::ToggleSideTab, true);
    case Qt::Key_Space: return view(cmd::FrameViewStop);
    case Qt::Key_Home: return view(cmd::FrameViewFit, true);
    case Qt::Key_Insert: return just(KeyAction::ToggleOverwrite, false);
    case Qt::Key_Delete: return view(ctrl ? cmd::FrameViewRowColDel : cmd::FrameViewDeleteFrames);
    case Qt::Key_Left: return pan(PanKey::Left);
    case Qt::Key_Right: return pan(PanKey::Right);
    case Qt::Key_Up: return pan(PanKey::Up);
    case Qt::Key_Down: return pan(PanKey::Down);
    // Without Ctrl the key runs no action but still asks for a redraw, as does Y below.
    case Qt::Key_B: return ctrl ? view(cmd::FrameViewBlockTool, true) : just(KeyAction::None, true);
    case Qt::Key_C: return ctrl ? view(cmd::EditCopy) : nothing;
    case Qt::Key_E:
        if (ctrl)
            return view(cmd::FrameViewEditInPaint);
        return shift ? frame(cmd::ViewEffect) : nothing;
    case Qt::Key_F: return view(cmd::FrameViewFrameOperate, true);
    case Qt::Key_G: return frame(cmd::Capture, true);
    case Qt::Key_I: return ctrl ? view(cmd::FrameViewInsertFrame) : frame(cmd::Import);
    // Ctrl+N goes the way of the New command, which asks to save changes first.
    case Qt::Key_N: return ctrl ? frame(cmd::FileNew) : nothing;
    case Qt::Key_O: return ctrl ? frame(cmd::FileOpen) : frame(cmd::OutputCard);
    case Qt::Key_P: return ctrl ? view(cmd::FrameViewColorProcess) : view(cmd::FrameViewPlay);
    case Qt::Key_S:
        if (ctrl)
            return frame(cmd::FileSave);
        return shift ? frame(cmd::ViewLayout) : frame(cmd::ToggleDockBar);
    case Qt::Key_V: return ctrl ? view(cmd::EditPaste) : view(cmd::FrameViewStagger);
    case Qt::Key_X: return ctrl ? view(cmd::EditCut) : nothing;
    case Qt::Key_Y: return ctrl ? view(cmd::EditRedo, true) : just(KeyAction::None, true);
    case Qt::Key_Z: return ctrl ? view(cmd::EditUndo) : nothing;
    // Plus and equals share a key on common layouts, as do minus and underscore, so zooming works
    // with or without Shift.
    case Qt::Key_Plus:
    case Qt::Key_Equal: return just(KeyAction::ZoomIn, true);
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return just(KeyAction::ZoomOut, true);
    default: return nothing;
    }
}

namespace {

// The step of an arrow key along a client extent e: e with Ctrl, k x e with Shift, else e / k.
long long panStep(bool ctrl, bool shift, long long e, int k) { return ctrl ? e : shift ? k * e : e / k; }
// The centre moved forward (toward larger coordinates) by step, the near edge of a matrix of
// the given size kept from passing the middle of the extent; and moved back likewise.
long long panForward(long long c, long long step, long long extent, long long size)
{
    // The near edge lies at c - size / 2. With extent 300, size 200, c = 240 and step 100 the sum
    // 340 puts it at 240, past the middle 150, so c becomes (300 + 200) / 2 = 250 and the edge
    // rests at 150.
    c += step;
    return c - size / 2 > extent / 2 ? (extent + size) / 2 : c;
}
long long panBack(long long c, long long step, long long extent, long long size)
{
    // The mirror case holds the far edge: with the same sizes, c = 60 and step 75 give -15, whose
    // far edge 85 is short of 150, so c becomes 50.
    c -= step;
    return c + size / 2 < extent / 2 ? (extent - size) / 2 : c;
}

} // namespace

PanResult PanMatrix(PanKey key, bool ctrl, bool shift, int clientW, int clientH, int zoom, int cols, int rows,
                    int centerX, int centerY)
{
    // 64-bit, since the zoomed side and the multiplied Shift step can leave the int range; the
    // centre is clamped back at the end.
    const long long w = clientW, h = clientH;
    const long long mw = static_cast<long long>(zoom) * fv::MatrixSide(cols);
    const long long mh = static_cast<long long>(zoom) * fv::MatrixSide(rows);
    long long cx = centerX, cy = centerY;
    switch (key) {
    // Left moves the matrix right, which brings its left part into view, so it uses the forward
    // helper; Right does the reverse. Left and Down divide the extent by 3, Right and Up by 4, and
    // with Shift they multiply by the same number.
    case PanKey::Left: cx = panForward(cx, panStep(ctrl, shift, w, 3), w, mw); break;
    case PanKey::Right: cx = panBack(cx, panStep(ctrl, shift, w, 4), w, mw); break;
    case PanKey::Up: cy = panForward(cy, panStep(ctrl, shift, h, 4), h, mh); break;
    case PanKey::Down: cy = panBack(cy, panStep(ctrl, shift, h, 3), h, mh); break;
    }
    PanResult res;
    res.centerX = fv::ClampToInt32(cx);
    res.centerY = fv::ClampToInt32(cy);
    res.horizontal = key == PanKey::Left || key == PanKey::Right;
    return res;
}

// ---------------------------------------------------------------- helpers

namespace {

bool memoryShort() { return gc::MemoryProbe::memoryLoad() >= 99; }

std::size_t strideWY(int w) { return CFrameDataWY::Stride(w); }

// An area held to a frame of w x h; empty when nothing of it is left.
CellRect holdArea(const CellRect& area, int w, int h)
{
    CellRect a = fv::ClampSelection(area, w, h);
    return a;
}

} // namespace

CellRect WholeArea(const FrameTarget& t) { return {0, 0, std::max(t.width, 0), std::max(t.height, 0)}; }

// ---------------------------------------------------------------- insert

EditResult InsertBlankFrame(const FrameTarget& t, std::int32_t& curFrame, FrameHistory* history)
{
    if (!t.frames || t.width < 1 || t.height < 1)
        return EditResult::Nothing;
    if (memoryShort())
        return EditResult::MemoryShort;
    // The frame goes after the current one: with 5 frames, current 1 gives 2 and current 4 gives
    // 5, the end. Adding in 64 bits keeps the largest index from overflowing before the clamp.
    const int at = std::clamp<long long>(static_cast<long long>(curFrame) + 1, 0, t.frames->size());
    std::unique_ptr<CFrameData> frame;
    std::unique_ptr<CFrameDataWY> twin;
    // The frame, its twin and the list room are obtained together here, so that running short of
    // memory is noticed before the undo step is recorded.
    try {
        frame = std::make_unique<CFrameData>(t.width, t.height, theApp.m_bgColor.data());
        if (t.framesWY) {
            AlignFramesWY(t);
            twin = MakeTwinWY(*frame);
        }
        t.frames->reserve(std::size_t(t.frames->size()) + 1);
        if (t.framesWY)
            t.framesWY->reserve(std::size_t(t.framesWY->size()) + 1);
    } catch (const std::bad_alloc&) {
        return EditResult::MemoryShort;
    }
    if (history)
        history->SaveUndo(FrameUndoStep::Insert, at, 1, t);
    t.frames->insert(at, std::move(frame));
    if (t.framesWY && at <= t.framesWY->size())
        t.framesWY->insert(at, std::move(twin));
    curFrame = at;
    return EditResult::Done;
}

// ---------------------------------------------------------------- blocks

EditResult EncodeFrames(const CFrameList& list, int first, int count, const CellRect& area, QByteArray& out)
{
    // Comparing count with what remains after first avoids the overflow that first + count could
    // have.
    if (count < 1 || first < 0 || first >= list.size() || count > list.size() - first)
        return EditResult::Nothing;
    if (count > FrameClipboardBlock::kMaxFrames)
        return EditResult::TooManyFrames;
    // The first frame sets the size of the whole block, because the header holds one width and
    // height for all its frames.
    const CFrameData* f0 = list.get(first);
    const CellRect a = holdArea(area, f0->Width(), f0->Height());
    const int w = a.right - a.left, h = a.bottom - a.top;
    if (w < 1 || h < 1)
        return EditResult::Nothing;
    const std::uint64_t total = FrameClipboardBlock::BlockBytes(w, h, count);
    if (total > kMaxBlockBytes || total > std::uint64_t(std::numeric_limits<qsizetype>::max()))
        return EditResult::TooLarge;
    // Every byte goes into room reserved up front: no append below allocates.
    gc::ByteWriter block;
    // Room for expanding frames stored without a body; the frame itself stays as it is, and the
    // buffer is reused from one to the next.
    std::vector<std::uint8_t> scratch;
    try {
        block.reserve(std::size_t(total));
    } catch (const std::bad_alloc&) {
        return EditResult::TooLarge;
    }
    block.u16(static_cast<std::uint16_t>(w));
    block.u16(static_cast<std::uint16_t>(h));
    block.u16(static_cast<std::uint16_t>(count));
    const std::size_t rowBytes = CFrameData::Stride(w);
    const std::size_t pix = std::size_t(w) * 3;
    for (int i = first; i < first + count; ++i) {
        const CFrameData& f = *list.get(i);
        const std::uint8_t* body = f.Body();
        if (!body) {
            try {
                scratch.resize(f.BodyBytes());
            } catch (const std::bad_alloc&) {
                return EditResult::TooLarge;
            }
            ExpandFrameInto(f, scratch);
            body = scratch.data();
        }
        const std::size_t stride = f.StrideBytes();
        // Body rows height - bottom .. height - top - 1, the bottom row of the area first.
        for (int y = f.Height() - a.bottom; y < f.Height() - a.top; ++y) {
            // Rows run bottom up: in a frame of height 10 an area from top 2 to bottom 5 covers
            // body rows 5, 6 and 7. A later frame that is too small gives zero rows, so that the
            // block keeps the exact length BlockLengthMatches asks for.
            if (y < 0 || y >= f.Height() || a.right > f.Width()) {
                block.zeros(rowBytes);
                continue;
            }
            block.bytes(body + std::size_t(y) * stride + 3 * std::size_t(a.left), pix);
            block.zeros(rowBytes - pix);
        }
    }
    // The output is assigned at this point alone, so a failure leaves the caller's bytes
    // untouched.
    out = block.take();
    return EditResult::Done;
}

std::uint64_t CompanionBytes(int w, int h, int n)
{
    if (w < 1 || h < 1 || n < 1)
        return 0;
    return std::uint64_t(n) * std::uint64_t(h) * strideWY(w);
}

std::vector<std::uint8_t> EncodeCompanionWY(const CFrameListWY& list, int first, int count, const CellRect& area)
{
    // An empty result stands for every failure; CutFrames goes on without a companion, and a paste
    // then derives the 5-channel frames from the 24-bit ones.
    std::vector<std::uint8_t> out;
    if (count < 1 || first < 0 || first >= list.size() || count > list.size() - first)
        return out;
    const CFrameDataWY* f0 = list.get(first);
    const CellRect a = holdArea(area, f0->Width(), f0->Height());
    const int w = a.right - a.left, h = a.bottom - a.top;
    const std::uint64_t total = CompanionBytes(w, h, count);
    if (total == 0 || total > kMaxBlockBytes)
        return out;
    try {
        out.assign(std::size_t(total), 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    const std::size_t rowBytes = strideWY(w);
    std::uint8_t* p = out.data();
    for (int i = first; i < first + count; ++i) {
        const CFrameDataWY& f = *list.get(i);
        // p advances in the loop header, so a row skipped by continue keeps its zeros and the
        // following rows still land in their places.
        for (int y = f.Height() - a.bottom; y < f.Height() - a.top; ++y, p += rowBytes) {
            const std::uint8_t* row = f.Row(y);
            if (!row || a.right > f.Width())
                continue;
            std::memcpy(p, row + 5 * std::size_t(a.left), std::size_t(w) * 5);
        }
    }
    return out;
}

// ---------------------------------------------------------------- cut

namespace {

// Every pixel of the area (rows from the top, held to the frame) of a 24-bit or 5-channel
// frame takes the pixel of n bytes.
template <class Frame>
void fillArea(Frame& f, const CellRect& a, const std::uint8_t* pixel, std::size_t n)
{
    // A frame smaller than the area is painted as far as it goes: missing rows are skipped and
    // columns end at its width.
    for (int y = f.Height() - a.bottom; y < f.Height() - a.top; ++y) {
        std::uint8_t* row = f.Row(y);
        if (!row)
            continue;
        for (int x = a.left; x < std::min(a.right, f.Width()); ++x)
            std::memcpy(row + n * std::size_t(x), pixel, n);
    }
}

} // namespace

// With an area the frames stay and its cells are cleared; without one the frames themselves are
// removed. Both ways encode first, then obtain what they need, then change the lists.
EditResult CutFrames(const FrameTarget& t, int first, int count, const CellRect* area, FrameHistory& history,
                     std::int32_t& curFrame, QByteArray& block, std::vector<std::uint8_t>* companionWY)
{
    if (!t.frames || t.width < 1 || t.height < 1)
        return EditResult::Nothing;
    CFrameList& list = *t.frames;
    if (count < 1 || first < 0 || first >= list.size() || count > list.size() - first)
        return EditResult::Nothing;
    const CellRect a = area ? holdArea(*area, t.width, t.height) : WholeArea(t);
    if (a.IsEmpty())
        return EditResult::Nothing;
    if (t.framesWY) {
        AlignFramesWY(t);
        // The clipboard gets twins that show what the frames show.
        RefreshFramesWY(t);
    }

    // The block first: nothing changes unless it is complete.
    QByteArray bytes;
    if (const EditResult r = EncodeFrames(list, first, count, a, bytes); r != EditResult::Done)
        return r;
    std::vector<std::uint8_t> wy;
    if (t.framesWY && companionWY)
        wy = EncodeCompanionWY(*t.framesWY, first, count, a);

    if (area) {
        // The area of every frame of the range takes the background colour.
        try {
            // fillArea writes through Row, so the frames need bodies. Expanding may run out of
            // memory and therefore precedes the undo step and the first painted pixel.
            for (int i = first; i < first + count; ++i)
                if (!list.get(i)->HasBody())
                    ExpandFrame(*list.get(i));
        } catch (const std::bad_alloc&) {
            return EditResult::MemoryShort;
        }
        // Recorded while the frames still show their old pixels.
        history.SaveUndo(FrameUndoStep::Rewrite, first, count, t);
        const std::uint8_t* bg = theApp.m_bgColor.data();
        const std::uint8_t bgWY[5] = {bg[0], bg[1], bg[2], 0, 0};
        for (int i = first; i < first + count; ++i) {
            fillArea(*list.get(i), a, bg, 3);
            if (t.framesWY && i < t.framesWY->size())
                fillArea(*t.framesWY->get(i), a, bgWY, 5);
        }
    } else {
        // Whole frames: they leave the lists in one splice each and go to the undo step as
        // they are.
        auto step = std::make_unique<FrameUndoStep>();
        std::vector<std::unique_ptr<CFrameData>> black;
        std::vector<std::unique_ptr<CFrameDataWY>> blackWY;
        const bool all = count == list.size();
        const bool cutWY = t.framesWY && first < t.framesWY->size();
        // The 5-channel list may be shorter, so its share of the cut is limited: with first 3,
        // count 4 and 5 twins, 2 are removed.
        const int countWY = cutWY ? std::min(count, t.framesWY->size() - first) : 0;
        try {
            step->frames.reserve(std::size_t(count));
            step->framesWY.reserve(std::size_t(count));
            // The set is not left empty: when all frames go, a single black one takes their place.
            // The 5-channel list gets one when the cut empties it too.
            if (all) {
                black.push_back(std::make_unique<CFrameData>(t.width, t.height, nullptr));
                if (t.framesWY && t.framesWY->size() == countWY)
                    blackWY.push_back(std::make_unique<CFrameDataWY>(t.width, t.height, nullptr));
            }
            list.reserve(std::size_t(list.size()));
            if (t.framesWY)
                t.framesWY->reserve(std::size_t(t.framesWY->size()));
        } catch (const std::bad_alloc&) {
            return EditResult::MemoryShort;
        }
        // Rewrite when a black frame stands in for the removed ones, Delete when the range simply
        // closes up.
        step->kind = all ? FrameUndoStep::Rewrite : FrameUndoStep::Delete;
        step->start = first;
        step->count = count;
        // Nothing below allocates: a set left without frames gets the black frame in the same
        // splice.
        list.splice(first, count, black, &step->frames);
        if (t.framesWY)
            t.framesWY->splice(std::min(first, t.framesWY->size()), countWY, blackWY, &step->framesWY);
        // Padded with null pointers, so that entry i of both vectors belongs to the same frame
        // even where a twin was lacking.
        step->framesWY.resize(step->frames.size());
        history.PushUndo(std::move(step), t);
        // Cutting the last 3 of 10 frames with frame 8 current leaves 7, so frame 6 becomes
        // current. The list has at least one frame here.
        if (curFrame >= list.size())
            curFrame = list.size() - 1;
    }
    if (companionWY)
        *companionWY = std::move(wy);
    block = std::move(bytes);
    return EditResult::Done;
}

// ---------------------------------------------------------------- paste

bool PasteSizeDiffers(const FrameClipboardBlock& block, const CellRect& area)
{
    return block.m_width != area.right - area.left || block.m_height != area.bottom - area.top;
}

QString PasteSizeQuestion(const FrameClipboardBlock& block, const CellRect& area)
{
    return gcFormat(g_langTexts.m_msgPasteSizeDiffers, block.m_height, block.m_width, area.bottom - area.top,
                    area.right - area.left);
}

namespace {

// Draws a block frame into the area of a frame: a copy, stretched (nearest cell) when the
// sizes differ.
void drawInto(CFrameData& dest, const CFrameData& src, const CellRect& a)
{
    // Columns are not checked against dest, so the area must lie within its width; PasteInsert
    // holds the area to the frame size beforehand.
    const int w = a.right - a.left, h = a.bottom - a.top;
    const int sw = src.Width(), sh = src.Height();
    if (w < 1 || h < 1 || sw < 1 || sh < 1 || !dest.HasBody() || !src.HasBody())
        return;
    for (int j = 0; j < h; ++j) { // j: row of the area from its bottom
        std::uint8_t* row = dest.Row(dest.Height() - a.bottom + j);
        // Stretching 2 source rows to 4 takes rows 0, 0, 1, 1. The product is formed in 64 bits so
        // that large sizes do not overflow.
        const std::uint8_t* srow = src.Row(static_cast<int>(static_cast<long long>(j) * sh / h));
        if (!row || !srow)
            continue;
        if (w == sw) {
            std::memcpy(row + 3 * std::size_t(a.left), srow, std::size_t(w) * 3);
            continue;
        }
        for (int i = 0; i < w; ++i) {
            const long long si = static_cast<long long>(i) * sw / w;
            std::memcpy(row + 3 * (std::size_t(a.left) + i), srow + 3 * std::size_t(si), 3);
        }
    }
}

} // namespace

std::uint64_t PasteBytes(int frames, const FrameTarget& t)
{
    if (frames < 1 || t.width < 1 || t.height < 1)
        return 0;
    // Per frame: the frame object, its body, its lamp buffer in mini mode, and the pointers of
    // the list and of the frames in hand.
    std::uint64_t each = sizeof(CFrameData) + std::uint64_t(CFrameData::Stride(t.width)) * std::uint64_t(t.height)
                         + 4 * sizeof(void*);
    if (theApp.m_mini)
        each += 3 * std::uint64_t(TotalLampCount());
    if (t.framesWY)
        each += sizeof(CFrameDataWY) + std::uint64_t(CFrameDataWY::Stride(t.width)) * std::uint64_t(t.height)
                + 4 * sizeof(void*);
    // At most 65535 frames of at most 65535 x 65535: within 64 bits.
    return std::uint64_t(frames) * each;
}

bool PasteFits(int frames, const FrameTarget& t) { return gc::MemoryProbe::canAllocate(PasteBytes(frames, t)); }

// Each block frame becomes a full-size frame in the background colour with the picture drawn into
// the area, so a partial paste leaves the rest as background. Frames already in the lists are not
// drawn on.
EditResult PasteInsert(const FrameClipboardBlock& block, const CellRect& area, int start, const FrameTarget& t,
                       std::span<const std::uint8_t> companionWY, FrameHistory* history, int* inserted)
{
    if (inserted)
        *inserted = 0;
    if (!t.frames || t.width < 1 || t.height < 1 || block.m_frames.empty())
        return EditResult::Nothing;
    const CellRect a = holdArea(area, t.width, t.height);
    if (a.IsEmpty())
        return EditResult::Nothing;
    const int n = static_cast<int>(block.m_frames.size());
    // What the new frames take, checked before any of them is made.
    if (!PasteFits(n, t))
        return EditResult::MemoryShort;
    start = std::clamp(start, 0, t.frames->size());
    const bool whole = a == WholeArea(t) && block.m_width == t.width && block.m_height == t.height;
    // The companion matches the new frames cell for cell when nothing is moved or stretched. Its
    // length must be exact because the copies below index into it by frame; an empty span fails
    // the test, and twins are made from the new frames instead.
    const bool useCompanion =
        t.framesWY && whole && companionWY.size() == CompanionBytes(block.m_width, block.m_height, n);

    std::vector<std::unique_ptr<CFrameData>> made;
    std::vector<std::unique_ptr<CFrameDataWY>> madeWY;
    try {
        made.reserve(std::size_t(n));
        for (const auto& src : block.m_frames) {
            auto f = std::make_unique<CFrameData>(t.width, t.height, theApp.m_bgColor.data());
            // An unstretched full frame is copied in one go, padding included; the byte counts
            // must agree for that.
            if (whole && src->HasBody() && src->BodyBytes() == f->BodyBytes())
                std::memcpy(f->Body(), src->Body(), f->BodyBytes());
            else
                drawInto(*f, *src, a);
            made.push_back(std::move(f));
        }
        if (t.framesWY) {
            AlignFramesWY(t);
            madeWY.reserve(std::size_t(n));
            // Frames follow one another without gaps in the companion, as EncodeCompanionWY writes
            // them.
            const std::size_t frameBytes = std::size_t(t.height) * strideWY(t.width);
            for (int k = 0; k < n; ++k) {
                if (useCompanion) {
                    auto fw = std::make_unique<CFrameDataWY>(t.width, t.height, theApp.m_bgColorWY.data());
                    std::memcpy(fw->Body(), companionWY.data() + std::size_t(k) * frameBytes, frameBytes);
                    madeWY.push_back(std::move(fw));
                } else {
                    madeWY.push_back(MakeTwinWY(*made[std::size_t(k)]));
                }
            }
            // Room in both lists is claimed before either is spliced, so running short of memory
            // adds none of the new frames to either.
            t.framesWY->reserve(std::size_t(t.framesWY->size()) + std::size_t(n));
        }
        t.frames->reserve(std::size_t(t.frames->size()) + std::size_t(n));
    } catch (const std::bad_alloc&) {
        return EditResult::MemoryShort;
    }
    // One splice of each list.
    t.frames->splice(start, 0, made);
    if (t.framesWY && start <= t.framesWY->size())
        t.framesWY->splice(start, 0, madeWY);
    if (history)
        history->SaveUndo(FrameUndoStep::Insert, start, n, t);
    if (inserted)
        *inserted = n;
    return EditResult::Done;
}

bool BlockLengthMatches(const QByteArray& bytes)
{
    // Width, height and count open the block as 16-bit numbers, and ok() guards against a header
    // cut short. Zero sizes are refused, and so are missing or surplus bytes, so whoever decodes
    // the block can rely on its header.
    gc::ByteReader head(bytes);
    const int w = head.u16();
    const int h = head.u16();
    const int n = head.u16();
    return head.ok() && w >= 1 && h >= 1 && n >= 1 && std::uint64_t(bytes.size()) == FrameClipboardBlock::BlockBytes(w, h, n);
}

} // namespace fops
