/*
 * Thins out pixel blocks by a repeating keep and drop pattern, in one body or over a range of
 * frames. One walk, Compact, serves rows and columns alike: it decides which groups move where,
 * and the caller's function copies the bytes. Rows are closed up first, so the column pass touches
 * only the rows that stay. The parameters are checked before the walk, which would not end with
 * keep and drop both 0.
 */
#include "layout/transform/RowColDelete.h"

#include "core/model/FrameUndo.h"
#include "core/model/LampMask.h"

#include <algorithm>
#include <cstring>

namespace layouttransform {

bool ValidRowColParams(const RowColParams& p)
{
    if (p.keepRows < 0 || p.dropRows < 0 || p.keepCols < 0 || p.dropCols < 0)
        return false;
    return (p.keepRows > 0 || p.dropRows > 0) && (p.keepCols > 0 || p.dropCols > 0);
}

namespace {

// Runs the keep/drop walk over n items: move(from, to, count) for each kept group that has to
// move (from != to); returns the number of items kept.
template <class Move>
int Compact(int n, int keep, int drop, Move move)
{
    // With n 7, keep 2 and drop 1, items 3-4 move to 2 and item 6 to 4, and 5 is returned. to
    // never passes from, so the ascending moves do not overwrite items still to be read.
    int to = 0;
    for (int from = 0; from < n;) {
        const int k = std::min(keep, n - from);
        if (k > 0 && from != to)
            move(from, to, k);
        to += k;
        from += k;
        from += drop;
    }
    return to;
}

} // namespace

void DeleteRowsCols(std::uint8_t* body, std::size_t stride, int width, int height, int pixelBytes,
                    const CellRect& block, const RowColParams& p)
{
    if (!body || !ValidRowColParams(p) || width < 1 || height < 1 || pixelBytes < 1 ||
        stride < std::size_t(width) * std::size_t(pixelBytes))
        return;
    // Clamping right against left turns a reversed block into an empty one.
    const int left = std::clamp(block.left, 0, width), right = std::clamp(block.right, left, width);
    const int top = std::clamp(block.top, 0, height), bottom = std::clamp(block.bottom, top, height);
    const int bw = right - left, bh = bottom - top;
    if (bw == 0 || bh == 0)
        return;
    const std::size_t pb = std::size_t(pixelBytes);
    const std::size_t span = std::size_t(bw) * pb;
    // Row i of the block (from its top) in the bottom-up body.
    auto row = [&](int i) { return body + std::size_t(height - 1 - (top + i)) * stride + std::size_t(left) * pb; };

    const int keptRows = Compact(bh, p.keepRows, p.dropRows, [&](int from, int to, int count) {
        // memcpy is enough because from and to differ, and distinct rows do not overlap when the
        // stride covers the width.
        for (int k = 0; k < count; ++k)
            std::memcpy(row(to + k), row(from + k), span);
    });
    for (int i = keptRows; i < bh; ++i)
        std::memset(row(i), 0, span);

    for (int i = 0; i < keptRows; ++i) {
        std::uint8_t* r = row(i);
        const int keptCols = Compact(bw, p.keepCols, p.dropCols, [&](int from, int to, int count) {
            // Groups can overlap within a row, so this needs memmove: keep 3, drop 1 moves pixels
            // 4-6 onto 3-5.
            std::memmove(r + std::size_t(to) * pb, r + std::size_t(from) * pb, std::size_t(count) * pb);
        });
        std::memset(r + std::size_t(keptCols) * pb, 0, std::size_t(bw - keptCols) * pb);
    }
}

RowColRange RowColFrames(int firstNumber, int lastNumber, int frameCount)
{
    RowColRange r;
    r.first = std::max(0, firstNumber - 1);
    // A 1-based inclusive last number equals the 0-based exclusive end: numbers 8 to 20 of 10
    // frames give 7 to 10.
    r.last = std::clamp(lastNumber, 0, std::max(frameCount, 0));
    if (r.first >= r.last)
        r.first = r.last;
    return r;
}

int DeleteRowsColsInFrames(const FrameTarget& t, const RowColRange& range, const std::optional<CellRect>& block,
                           const RowColParams& p, bool compactBack, void (*progress)(int percent))
{
    if (!t.frames || !ValidRowColParams(p))
        return 0;
    const int last = std::min(range.last, t.frames->size());
    const int first = std::max(range.first, 0);
    int changed = 0;
    for (int i = first; i < last; ++i) {
        CFrameData* f = t.frames->get(i);
        if (!f)
            continue;
        const CellRect area = block.value_or(CellRect{0, 0, f->Width(), f->Height()});
        // Remembered before expanding, so that a frame that already had a body is not compacted
        // afterwards.
        const bool compacted = !f->HasBody();
        if (compacted)
            ExpandFrame(*f);
        DeleteRowsCols(f->Body(), f->StrideBytes(), f->Width(), f->Height(), CFrameData::kPixelBytes, area, p);
        if (compacted && compactBack)
            CompactFrame(f, f);
        if (t.framesWY)
            if (CFrameDataWY* w = t.framesWY->get(i))
                DeleteRowsCols(w->Body(), w->StrideBytes(), w->Width(), w->Height(), CFrameDataWY::kPixelBytes,
                               block.value_or(CellRect{0, 0, w->Width(), w->Height()}), p);
        ++changed;
        // Of four frames the first reports 25 and the last 100; long long keeps the product from
        // overflowing.
        if (progress)
            progress(int(1 + (long long)(i - first + 1) * 99 / std::max(1, last - first)));
    }
    if (progress)
        progress(0);
    return changed;
}

} // namespace layouttransform
