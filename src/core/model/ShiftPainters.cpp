/*
 * Paints a frame from the previous one by moving pixels along rows, columns, diagonals, point
 * paths or the cells of controller ports. The named painters at the end turn frames into planes
 * and a colour entry into pixel bytes, then call a template for 3 or 5 bytes per pixel. The
 * templates take the moved pixels from src and write to dst, so no step picks up a pixel already
 * moved; the block copies need planes that do not overlap. Row 0 of a plane is the bottom of the
 * picture, so up means a larger y. A null body or an empty clipped rectangle leaves the target as
 * it was.
 */
#include "core/model/ShiftPainters.h"

#include "core/model/CtrlData.h"
#include "core/model/FrameData.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace paint {

namespace {

// The rectangle within both planes; empty when nothing of it is in both.
template <int P>
Rect clipTo(Rect r, const Plane<P>& dst, const ConstPlane<P>& src)
{
    if (!dst.body || !src.body)
        return {};
    const int w = std::min(dst.width, src.width);
    const int h = std::min(dst.height, src.height);
    // The shift then works with these clipped edges, and wrap takes its pixels from them: columns
    // -2 to 70 on planes 64 and 60 wide become 0 to 60, so the last column used is 59.
    Rect c{std::max(r.l, 0), std::max(r.t, 0), std::min(r.r, w), std::min(r.b, h)};
    if (c.Empty())
        return {};
    return c;
}

// n copies of one pixel from d on; the span is filled by doubling block copies.
template <int P>
void fillPixels(std::uint8_t* d, int n, const std::uint8_t* px)
{
    if (n <= 0)
        return;
    std::memcpy(d, px, P);
    std::size_t done = 1;
    const std::size_t total = std::size_t(n);
    // Each copy takes at most what is already filled, so source and destination never overlap. For
    // n = 10 the filled count grows 1, 2, 4, 8, 10.
    while (done < total) {
        const std::size_t k = std::min(done, total - done);
        std::memcpy(d + done * P, d, k * P);
        done += k;
    }
}

template <int P>
void copyPixel(std::uint8_t* d, const std::uint8_t* s)
{
    std::memcpy(d, s, P);
}

} // namespace

// The constness of the frame picks the overload, so a previous frame passed as const can only be
// read through its plane.
Plane<3> PlaneOf(CFrameData& f) { return {f.Body(), f.Width(), f.Height(), f.StrideBytes()}; }
ConstPlane<3> PlaneOf(const CFrameData& f) { return {f.Body(), f.Width(), f.Height(), f.StrideBytes()}; }
Plane<5> PlaneOf(CFrameDataWY& f) { return {f.Body(), f.Width(), f.Height(), f.StrideBytes()}; }
ConstPlane<5> PlaneOf(const CFrameDataWY& f) { return {f.Body(), f.Width(), f.Height(), f.StrideBytes()}; }

ColorSeqEntry EntryOrBlack(std::span<const ColorSeqEntry> seq, long long index)
{
    // An index outside the sequence, or any index into an empty one, gives a default entry instead
    // of a read past the span.
    if (index < 0 || index >= static_cast<long long>(seq.size()))
        return ColorSeqEntry{};
    return seq[std::size_t(index)];
}

// A negative step, or one that would move the whole extent out, falls back to 1, while 0 is kept.
// For an extent of 8, step 3 stays 3, 8 and -2 become 1, and 0 stays 0.
int EffectiveStep(int step, int extent) { return step < 0 || step >= extent ? 1 : step; }

// ---------------------------------------------------------------- straight shifts

template <int P>
void ShiftLeftT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, int step, const Pixel<P>& c)
{
    const Rect k = clipTo(r, dst, src);
    if (k.Empty())
        return;
    const int w = k.Width();
    const int s = EffectiveStep(step, w);
    // e counts the columns to refill and is at least 1: at step 0 the row stays in place, but its
    // last column is still painted. As s is either below w or 1, w - e is never negative.
    const int e = std::max(s, 1);
    for (int y = k.t; y < k.b; ++y) {
        std::uint8_t* d = dst.At(k.l, y);
        const std::uint8_t* sr = src.At(k.l, y);
        // With w = 10 and step 3, source pixels 3 to 9 land on 0 to 6.
        std::memcpy(d, sr + std::size_t(s) * P, std::size_t(w - e) * P);
        // Wrap repeats a single pixel, the leftmost of the source row: at step 3 the columns 7 to
        // 9 all take source pixel 0, not pixels 0 to 2.
        fillPixels<P>(d + std::size_t(w - e) * P, e, wrap ? sr : c.data());
    }
}

template <int P>
void ShiftRightT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, int step, const Pixel<P>& c)
{
    const Rect k = clipTo(r, dst, src);
    if (k.Empty())
        return;
    const int w = k.Width();
    const int s = EffectiveStep(step, w);
    const int e = std::max(s, 1);
    for (int y = k.t; y < k.b; ++y) {
        std::uint8_t* d = dst.At(k.l, y);
        const std::uint8_t* sr = src.At(k.l, y);
        // The source offset e - s is 0 for a step of 1 or more. At step 0 it is 1, so columns 1 to
        // w - 1 keep their place and only column 0 is refilled. With w = 10 and step 3, source
        // pixels 0 to 6 land on 3 to 9.
        std::memcpy(d + std::size_t(e) * P, sr + std::size_t(e - s) * P, std::size_t(w - e) * P);
        // With wrap all e columns repeat the rightmost source pixel.
        fillPixels<P>(d, e, wrap ? sr + std::size_t(w - 1) * P : c.data());
    }
}

namespace {

// Rows ya .. yb - 1 of the rectangle's columns: each a copy of one source row span, or of c.
template <int P>
void fillRows(Plane<P> dst, const Rect& k, int ya, int yb, const std::uint8_t* rowSpan, const Pixel<P>& c)
{
    if (ya >= yb)
        return;
    const std::size_t bytes = std::size_t(k.Width()) * P;
    std::uint8_t* first = dst.At(k.l, ya);
    // A null rowSpan stands for c. The first row is built once and the loop below copies it, so
    // the pixel fill runs for one row only.
    if (rowSpan)
        std::memcpy(first, rowSpan, bytes);
    else
        fillPixels<P>(first, k.Width(), c.data());
    for (int y = ya + 1; y < yb; ++y)
        std::memcpy(dst.At(k.l, y), first, bytes);
}

} // namespace

template <int P>
void ShiftUpT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, int step, const Pixel<P>& c)
{
    const Rect k = clipTo(r, dst, src);
    if (k.Empty())
        return;
    const int h = k.Height();
    const int s = EffectiveStep(step, h);
    const int e = std::max(s, 1);
    const std::size_t bytes = std::size_t(k.Width()) * P;
    // For rows 0 to 7 and step 2, rows 2 to 7 take source rows 0 to 5. At step 0 every row but the
    // lowest takes its own source row.
    for (int y = k.t + e; y < k.b; ++y)
        std::memcpy(dst.At(k.l, y), src.At(k.l, y - s), bytes);
    // The e lowest rows are all the same: with wrap at step 2, rows 0 and 1 both become copies of
    // source row 7.
    fillRows<P>(dst, k, k.t, k.t + e, wrap ? src.At(k.l, k.b - 1) : nullptr, c);
}

template <int P>
void ShiftDownT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, int step, const Pixel<P>& c)
{
    const Rect k = clipTo(r, dst, src);
    if (k.Empty())
        return;
    const int h = k.Height();
    const int s = EffectiveStep(step, h);
    const int e = std::max(s, 1);
    const std::size_t bytes = std::size_t(k.Width()) * P;
    // The mirror of the shift up: for rows 0 to 7 and step 2, rows 0 to 5 take source rows 2 to 7.
    for (int y = k.t; y < k.b - e; ++y)
        std::memcpy(dst.At(k.l, y), src.At(k.l, y + s), bytes);
    // The e highest rows are filled, with wrap from the lowest source row, so rows 6 and 7 both
    // take row 0.
    fillRows<P>(dst, k, k.b - e, k.b, wrap ? src.At(k.l, k.t) : nullptr, c);
}

// ---------------------------------------------------------------- diagonal shifts

namespace {

// Rows move left by s; the entering columns r - e .. r - 1 of row y take feed(y).
template <int P, class Feed>
void diagonalLeft(Plane<P> dst, ConstPlane<P> src, const Rect& k, int step, Feed feed)
{
    const int w = k.Width();
    const int s = EffectiveStep(step, w);
    const int e = std::max(s, 1);
    // A row's own pixels stay at their height. The diagonal motion comes from feed alone, which
    // gives one pixel per row for the e columns that open on the right.
    for (int y = k.t; y < k.b; ++y) {
        std::uint8_t* d = dst.At(k.l, y);
        std::memcpy(d, src.At(k.l, y) + std::size_t(s) * P, std::size_t(w - e) * P);
        fillPixels<P>(d + std::size_t(w - e) * P, e, feed(y));
    }
}

// Rows move right by s; the entering columns l .. l + e - 1 of row y take feed(y).
template <int P, class Feed>
void diagonalRight(Plane<P> dst, ConstPlane<P> src, const Rect& k, int step, Feed feed)
{
    const int w = k.Width();
    const int s = EffectiveStep(step, w);
    const int e = std::max(s, 1);
    for (int y = k.t; y < k.b; ++y) {
        std::uint8_t* d = dst.At(k.l, y);
        // As in ShiftRightT, e - s is 1 only at step 0, where the pixels keep their place and just
        // the first column is refilled.
        std::memcpy(d + std::size_t(e) * P, src.At(k.l, y) + std::size_t(e - s) * P, std::size_t(w - e) * P);
        fillPixels<P>(d, e, feed(y));
    }
}

} // namespace

template <int P>
void ShiftLeftUpT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, int step, const Pixel<P>& c)
{
    const Rect k = clipTo(r, dst, src);
    if (k.Empty())
        return;
    // The lowest row has no row beneath it to feed from, so with wrap it takes the top left pixel,
    // the far end of the path. For rows 0 to 3, row 2 is fed by the right pixel of row 1, and row
    // 0 by the left pixel of row 3. Feeding reads src, so the order of the rows does not matter.
    const std::uint8_t* corner = wrap ? src.At(k.l, k.b - 1) : c.data();
    diagonalLeft<P>(dst, src, k, step,
                    [&](int y) { return y > k.t ? src.At(k.r - 1, y - 1) : corner; });
}

template <int P>
void ShiftLeftDownT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, int step, const Pixel<P>& c)
{
    const Rect k = clipTo(r, dst, src);
    if (k.Empty())
        return;
    // Here the highest row lacks a neighbour: for rows 0 to 3, row 1 is fed by the right pixel of
    // row 2, and row 3 with wrap by the left pixel of row 0.
    const std::uint8_t* corner = wrap ? src.At(k.l, k.t) : c.data();
    diagonalLeft<P>(dst, src, k, step,
                    [&](int y) { return y < k.b - 1 ? src.At(k.r - 1, y + 1) : corner; });
}

template <int P>
void ShiftRightUpT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, int step, const Pixel<P>& c)
{
    const Rect k = clipTo(r, dst, src);
    if (k.Empty())
        return;
    // The lowest row wraps from the top right pixel; each other row is fed by the left pixel of
    // the row beneath it, so colours climb the left edge while the rows move right.
    const std::uint8_t* corner = wrap ? src.At(k.r - 1, k.b - 1) : c.data();
    diagonalRight<P>(dst, src, k, step,
                     [&](int y) { return y > k.t ? src.At(k.l, y - 1) : corner; });
}

template <int P>
void ShiftRightDownT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, int step, const Pixel<P>& c)
{
    const Rect k = clipTo(r, dst, src);
    if (k.Empty())
        return;
    // The highest row wraps from the bottom right pixel; each other row is fed by the left pixel
    // of the row above it.
    const std::uint8_t* corner = wrap ? src.At(k.r - 1, k.t) : c.data();
    diagonalRight<P>(dst, src, k, step,
                     [&](int y) { return y < k.b - 1 ? src.At(k.l, y + 1) : corner; });
}

// ---------------------------------------------------------------- interleaving

template <int P>
void InterleaveRowsT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, const Pixel<P>& c)
{
    const Rect k = clipTo(r, dst, src);
    if (k.Empty())
        return;
    for (int y = k.t; y < k.b; ++y) {
        // Each row goes through the straight shift as a rectangle one row high. k is already
        // clipped, so the clipping done there changes nothing.
        const Rect row{k.l, y, k.r, y + 1};
        // Parity counts from row 0 of the frame, not of the rectangle: one that starts at row 3
        // begins with a left shift, and rectangles side by side keep a common pattern.
        if (y % 2 == 0)
            ShiftRightT<P>(dst, src, row, wrap, 1, c);
        else
            ShiftLeftT<P>(dst, src, row, wrap, 1, c);
    }
}

template <int P>
void InterleaveColumnsT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, const Pixel<P>& c)
{
    const Rect k = clipTo(r, dst, src);
    if (k.Empty())
        return;
    // Row by row: the even columns of row y come from row y - 1 (their content moves up), the
    // odd columns from row y + 1 (theirs moves down). At the bottom row the even columns take
    // c (with wrap the top row), at the top row the odd columns take c (with wrap the bottom
    // row).
    // (No row of c is built: the rows that take c are filled with it directly.)
    const int w = k.Width();
    // With k.l = 3, offset 0 is column 3, so the odd columns sit at offsets 0, 2, 4. Clipping has
    // made k.l at least 0, so the remainder is 0 or 1.
    const int firstOdd = (k.l % 2 == 0) ? 1 : 0; // offset of the first odd column
    for (int y = k.t; y < k.b; ++y) {
        std::uint8_t* d = dst.At(k.l, y);
        // Null here and in the next line stands for c and occurs only without wrap, at the row
        // that has no neighbour on that side.
        const std::uint8_t* below = y > k.t ? src.At(k.l, y - 1) : (wrap ? src.At(k.l, k.b - 1) : nullptr);
        const std::uint8_t* above = y < k.b - 1 ? src.At(k.l, y + 1) : (wrap ? src.At(k.l, k.t) : nullptr);
        // The whole span from below, then every odd column from above.
        if (below)
            std::memcpy(d, below, std::size_t(w) * P);
        else
            fillPixels<P>(d, w, c.data());
        for (int i = firstOdd; i < w; i += 2)
            copyPixel<P>(d + std::size_t(i) * P, above ? above + std::size_t(i) * P : c.data());
    }
}

// ---------------------------------------------------------------- paths

template <int P>
void PaintPathsT(const PathList& paths, Plane<P> dst, ConstPlane<P> src, bool wrap, bool reverse, const Pixel<P>& c)
{
    if (paths.empty() || !dst.body || !src.body)
        return;
    const int n = static_cast<int>(paths.size());
    // The source pixel of a path's first point, or null when it has none inside the frame.
    auto firstOf = [&](int k) -> const std::uint8_t* {
        const PaintPath& p = paths[std::size_t(k)];
        // A null result makes paintPath leave its path as the target already held it. An empty
        // path, or one that starts outside the frame, thus also keeps the path that would take its
        // colour from being painted.
        if (p.empty() || !src.Contains(p.front().x, p.front().y))
            return nullptr;
        return src.At(p.front().x, p.front().y);
    };
    // The whole path gets one colour. Points outside the target are skipped one by one, so a path
    // may run over the edge.
    auto paintPath = [&](int k, const std::uint8_t* px) {
        if (!px)
            return;
        for (const PathPoint& q : paths[std::size_t(k)])
            if (dst.Contains(q.x, q.y))
                copyPixel<P>(dst.At(q.x, q.y), px);
    };
    // Forward, three paths 0, 1, 2 take the first pixels of 1, 2 and then 0 (or c); in reverse 2
    // takes 1, 1 takes 0, and 0 takes 2 (or c). Where paths share a point the one painted last
    // wins: the higher index forward, the lower in reverse.
    if (!reverse) {
        for (int k = 0; k < n - 1; ++k)
            paintPath(k, firstOf(k + 1));
        paintPath(n - 1, wrap ? firstOf(0) : c.data());
    } else {
        for (int k = n - 1; k >= 1; --k)
            paintPath(k, firstOf(k - 1));
        paintPath(0, wrap ? firstOf(n - 1) : c.data());
    }
}

// ---------------------------------------------------------------- ports

namespace {

// The callers pass the size of the target only; cells that fall outside the source are caught one
// by one in cellPixel.
bool gridFits(const LayoutGrid& grid, int w, int h) { return grid.loaded && grid.cols <= w && grid.rows <= h; }

// The pixel of a cell code in a plane of height h, or null when the cell is outside it.
template <class Pl>
auto cellPixel(const Pl& pl, std::uint32_t code) -> decltype(pl.At(0, 0))
{
    // The high 16 bits hold the row counted from the top, the low 16 the column. In a plane 16
    // high, code 0x00020005 is row 2, column 5, and so y = 16 - 1 - 2 = 13.
    const int row = static_cast<int>(code >> 16);
    const int col = static_cast<int>(code & 0xFFFF);
    const int y = pl.height - 1 - row;
    if (!pl.Contains(col, y))
        return nullptr;
    return pl.At(col, y);
}

// The cap keeps the port index below kMaxPorts whatever count the controller states; a count of 0
// or less makes the port loops do nothing.
int portsOf(const CCtrlData& c) { return std::min<int>(c.m_portCount, CCtrlData::kMaxPorts); }

} // namespace

template <int P>
void ShiftInnerPortT(Plane<P> dst, ConstPlane<P> src, Controllers ctrls, const LayoutGrid& grid, bool wrap, int step,
                     const Pixel<P>& c)
{
    if (!dst.body || !src.body || !gridFits(grid, dst.width, dst.height))
        return;
    // Unlike the rectangle shifts, a step past the end is not turned into 1: with a step of n or
    // more all n cells take the entering pixel. Steps below 1 count as 1, which also keeps the
    // division below from dividing by zero.
    const std::size_t s = std::size_t(std::max(step, 1));
    for (const std::unique_ptr<CCtrlData>& ctrl : ctrls) {
        if (!ctrl)
            continue;
        const int ports = portsOf(*ctrl);
        for (int p = 0; p < ports; ++p) {
            const std::vector<std::uint32_t>& cells = ctrl->m_ports[std::size_t(p)];
            const std::size_t n = cells.size();
            if (n == 0)
                continue;
            // With wrap the pixel of the port's last cell enters, but c stays in use when that
            // cell lies outside the source.
            const std::uint8_t* entering = c.data();
            if (wrap)
                if (const std::uint8_t* last = cellPixel(src, cells[n - 1]))
                    entering = last;
            for (std::size_t i = 0; i < std::min(s, n); ++i)
                if (std::uint8_t* d = cellPixel(dst, cells[i]))
                    copyPixel<P>(d, entering);
            for (std::size_t i = s; i < n; ++i) {
                // Cells move in blocks of s, and each block takes the colour of the last cell of
                // the block before it. With s = 3 and n = 10, cells 3 to 5 take cell 2, cells 6 to
                // 8 take cell 5, and cell 9 takes cell 8. As i is at least s, the index cannot
                // fall below 0.
                const std::uint8_t* from = cellPixel(src, cells[(i / s) * s - 1]);
                // A black source pixel is not copied, so the cell keeps what the target held
                // before. The result therefore depends on the target's earlier content, not on src
                // alone. The entering pixel is not tested this way, so black can still enter.
                if (!from || IsBlack<P>(from))
                    continue;
                if (std::uint8_t* d = cellPixel(dst, cells[i]))
                    copyPixel<P>(d, from);
            }
        }
    }
}

template <int P>
void ShiftInterPortT(Plane<P> dst, ConstPlane<P> src, Controllers ctrls, const LayoutGrid& grid, bool wrap,
                     const Pixel<P>& c)
{
    if (!dst.body || !src.body || !gridFits(grid, dst.width, dst.height))
        return;
    for (const std::unique_ptr<CCtrlData>& ctrl : ctrls) {
        if (!ctrl)
            continue;
        const int ports = portsOf(*ctrl);
        // Set anew for each controller, so no colour passes from one controller to the next.
        const std::uint8_t* entering = c.data();
        if (wrap) {
            // The first cell of the last port that has cells (the controller's last port may
            // be empty); c when no port has one.
            for (int p = ports - 1; p >= 0; --p) {
                const std::vector<std::uint32_t>& cells = ctrl->m_ports[std::size_t(p)];
                if (cells.empty())
                    continue;
                if (const std::uint8_t* first = cellPixel(src, cells.front()))
                    entering = first;
                // The search ends at the first port with cells, counted from the back, even when
                // its cell lies outside the source; c then enters.
                break;
            }
        }
        for (int p = 0; p < ports; ++p) {
            const std::vector<std::uint32_t>& cells = ctrl->m_ports[std::size_t(p)];
            // Skipping an empty port leaves the entering colour as it is: with port 1 empty, port
            // 2 takes the colour of port 0's last cell.
            if (cells.empty())
                continue;
            for (std::uint32_t code : cells)
                if (std::uint8_t* d = cellPixel(dst, code))
                    copyPixel<P>(d, entering);
            // Read from src after the port was painted, so the next port gets the colour this one
            // had in the previous frame.
            const std::uint8_t* last = cellPixel(src, cells.back());
            entering = last ? last : c.data();
        }
    }
}

// ---------------------------------------------------------------- instantiations

#define GC_PAINTERS_FOR(P)                                                                                       \
    template void ShiftLeftT<P>(Plane<P>, ConstPlane<P>, Rect, bool, int, const Pixel<P>&);                     \
    template void ShiftRightT<P>(Plane<P>, ConstPlane<P>, Rect, bool, int, const Pixel<P>&);                    \
    template void ShiftUpT<P>(Plane<P>, ConstPlane<P>, Rect, bool, int, const Pixel<P>&);                       \
    template void ShiftDownT<P>(Plane<P>, ConstPlane<P>, Rect, bool, int, const Pixel<P>&);                     \
    template void ShiftLeftUpT<P>(Plane<P>, ConstPlane<P>, Rect, bool, int, const Pixel<P>&);                   \
    template void ShiftLeftDownT<P>(Plane<P>, ConstPlane<P>, Rect, bool, int, const Pixel<P>&);                 \
    template void ShiftRightUpT<P>(Plane<P>, ConstPlane<P>, Rect, bool, int, const Pixel<P>&);                  \
    template void ShiftRightDownT<P>(Plane<P>, ConstPlane<P>, Rect, bool, int, const Pixel<P>&);                \
    template void InterleaveRowsT<P>(Plane<P>, ConstPlane<P>, Rect, bool, const Pixel<P>&);                     \
    template void InterleaveColumnsT<P>(Plane<P>, ConstPlane<P>, Rect, bool, const Pixel<P>&);                  \
    template void PaintPathsT<P>(const PathList&, Plane<P>, ConstPlane<P>, bool, bool, const Pixel<P>&);        \
    template void ShiftInnerPortT<P>(Plane<P>, ConstPlane<P>, Controllers, const LayoutGrid&, bool, int,        \
                                     const Pixel<P>&);                                                          \
    template void ShiftInterPortT<P>(Plane<P>, ConstPlane<P>, Controllers, const LayoutGrid&, bool, const Pixel<P>&);

// The template bodies are in a .cpp file, so other files can link only against the sizes
// instantiated here. A new painter template has to be added to the macro, and a new pixel size
// needs its own line.
GC_PAINTERS_FOR(3)
GC_PAINTERS_FOR(5)
#undef GC_PAINTERS_FOR

} // namespace paint

// ---------------------------------------------------------------- the named painters

namespace {

using namespace paint;

template <class F>
constexpr int pixelBytesOf()
{
    // Every type other than CFrameData counts as 5 bytes, so a further frame type would need a
    // case of its own.
    return std::is_same_v<F, CFrameData> ? 3 : 5;
}

template <class F, class Fn>
void straight(Fn fn, F& target, const F& previous, int l, int t, int r, int b, std::uint8_t wrap, int step,
              const ColorSeqEntry& entry)
{
    constexpr int P = pixelBytesOf<F>();
    // target is not const and previous is, which selects the writable and the read-only PlaneOf. P
    // must match the size fn was instantiated for, or the call does not compile.
    fn(PlaneOf(target), PlaneOf(previous), Rect{l, t, r, b}, wrap != 0, step, EntryPixel<P>(entry));
}

template <class F, class Fn>
void diagonal(Fn fn, F& target, const F& previous, int l, int t, int r, int b, std::uint8_t wrap, int entryIndex,
              int step, std::span<const ColorSeqEntry> seq)
{
    constexpr int P = pixelBytesOf<F>();
    // The entry index comes before the step in this parameter list, and both are plain numbers, so
    // swapping them would compile unnoticed. An index outside seq paints with the default entry.
    fn(PlaneOf(target), PlaneOf(previous), Rect{l, t, r, b}, wrap != 0, step, EntryPixel<P>(EntryOrBlack(seq, entryIndex)));
}

} // namespace

// The straight painters take the entering colour as a ready entry, and their template argument has
// to fit the frame type: 3 for CFrameData, 5 for CFrameDataWY.
void ShiftLeft(CFrameData& target, const CFrameData& previous, int l, int t, int r, int b, std::uint8_t wrap, int step,
               const ColorSeqEntry& entry)
{
    straight(ShiftLeftT<3>, target, previous, l, t, r, b, wrap, step, entry);
}
void ShiftRight(CFrameData& target, const CFrameData& previous, int l, int t, int r, int b, std::uint8_t wrap, int step,
                const ColorSeqEntry& entry)
{
    straight(ShiftRightT<3>, target, previous, l, t, r, b, wrap, step, entry);
}
void ShiftUp(CFrameData& target, const CFrameData& previous, int l, int t, int r, int b, std::uint8_t wrap, int step,
             const ColorSeqEntry& entry)
{
    straight(ShiftUpT<3>, target, previous, l, t, r, b, wrap, step, entry);
}
void ShiftDown(CFrameData& target, const CFrameData& previous, int l, int t, int r, int b, std::uint8_t wrap, int step,
               const ColorSeqEntry& entry)
{
    straight(ShiftDownT<3>, target, previous, l, t, r, b, wrap, step, entry);
}
void ShiftLeftWY(CFrameDataWY& target, const CFrameDataWY& previous, int l, int t, int r, int b, std::uint8_t wrap,
                 int step, const ColorSeqEntry& entry)
{
    straight(ShiftLeftT<5>, target, previous, l, t, r, b, wrap, step, entry);
}
void ShiftRightWY(CFrameDataWY& target, const CFrameDataWY& previous, int l, int t, int r, int b, std::uint8_t wrap,
                  int step, const ColorSeqEntry& entry)
{
    straight(ShiftRightT<5>, target, previous, l, t, r, b, wrap, step, entry);
}
void ShiftUpWY(CFrameDataWY& target, const CFrameDataWY& previous, int l, int t, int r, int b, std::uint8_t wrap,
               int step, const ColorSeqEntry& entry)
{
    straight(ShiftUpT<5>, target, previous, l, t, r, b, wrap, step, entry);
}
void ShiftDownWY(CFrameDataWY& target, const CFrameDataWY& previous, int l, int t, int r, int b, std::uint8_t wrap,
                 int step, const ColorSeqEntry& entry)
{
    straight(ShiftDownT<5>, target, previous, l, t, r, b, wrap, step, entry);
}

// The diagonal painters take the sequence and an index instead of one entry, so callers need not
// check the index against the sequence's length.
void ShiftLeftUp(CFrameData& target, const CFrameData& previous, int l, int t, int r, int b, std::uint8_t wrap,
                 int entryIndex, int step, std::span<const ColorSeqEntry> seq)
{
    diagonal(ShiftLeftUpT<3>, target, previous, l, t, r, b, wrap, entryIndex, step, seq);
}
void ShiftLeftDown(CFrameData& target, const CFrameData& previous, int l, int t, int r, int b, std::uint8_t wrap,
                   int entryIndex, int step, std::span<const ColorSeqEntry> seq)
{
    diagonal(ShiftLeftDownT<3>, target, previous, l, t, r, b, wrap, entryIndex, step, seq);
}
void ShiftRightUp(CFrameData& target, const CFrameData& previous, int l, int t, int r, int b, std::uint8_t wrap,
                  int entryIndex, int step, std::span<const ColorSeqEntry> seq)
{
    diagonal(ShiftRightUpT<3>, target, previous, l, t, r, b, wrap, entryIndex, step, seq);
}
void ShiftRightDown(CFrameData& target, const CFrameData& previous, int l, int t, int r, int b, std::uint8_t wrap,
                    int entryIndex, int step, std::span<const ColorSeqEntry> seq)
{
    diagonal(ShiftRightDownT<3>, target, previous, l, t, r, b, wrap, entryIndex, step, seq);
}
void ShiftLeftUpWY(CFrameDataWY& target, const CFrameDataWY& previous, int l, int t, int r, int b, std::uint8_t wrap,
                   int entryIndex, int step, std::span<const ColorSeqEntry> seq)
{
    diagonal(ShiftLeftUpT<5>, target, previous, l, t, r, b, wrap, entryIndex, step, seq);
}
void ShiftLeftDownWY(CFrameDataWY& target, const CFrameDataWY& previous, int l, int t, int r, int b, std::uint8_t wrap,
                     int entryIndex, int step, std::span<const ColorSeqEntry> seq)
{
    diagonal(ShiftLeftDownT<5>, target, previous, l, t, r, b, wrap, entryIndex, step, seq);
}
void ShiftRightUpWY(CFrameDataWY& target, const CFrameDataWY& previous, int l, int t, int r, int b, std::uint8_t wrap,
                    int entryIndex, int step, std::span<const ColorSeqEntry> seq)
{
    diagonal(ShiftRightUpT<5>, target, previous, l, t, r, b, wrap, entryIndex, step, seq);
}
void ShiftRightDownWY(CFrameDataWY& target, const CFrameDataWY& previous, int l, int t, int r, int b,
                      std::uint8_t wrap, int entryIndex, int step, std::span<const ColorSeqEntry> seq)
{
    diagonal(ShiftRightDownT<5>, target, previous, l, t, r, b, wrap, entryIndex, step, seq);
}

// The port painters work on the controllers in the global g_ctrlData; while it is empty they paint
// nothing.
void ShiftInnerPort(CFrameData& target, const CFrameData& previous, const LayoutGrid& grid, std::uint8_t wrap,
                    int step, const ColorSeqEntry& entry)
{
    ShiftInnerPortT<3>(PlaneOf(target), PlaneOf(previous), g_ctrlData, grid, wrap != 0, step, EntryPixel<3>(entry));
}
// The step is accepted but has no effect, since colours pass on by one whole port per call.
void ShiftInterPort(CFrameData& target, const CFrameData& previous, const LayoutGrid& grid, std::uint8_t wrap,
                    int /*step*/, const ColorSeqEntry& entry)
{
    ShiftInterPortT<3>(PlaneOf(target), PlaneOf(previous), g_ctrlData, grid, wrap != 0, EntryPixel<3>(entry));
}
void ShiftInnerPortWY(CFrameDataWY& target, const CFrameDataWY& previous, const LayoutGrid& grid, std::uint8_t wrap,
                      int step, const ColorSeqEntry& entry)
{
    ShiftInnerPortT<5>(PlaneOf(target), PlaneOf(previous), g_ctrlData, grid, wrap != 0, step, EntryPixel<5>(entry));
}
void ShiftInterPortWY(CFrameDataWY& target, const CFrameDataWY& previous, const LayoutGrid& grid, std::uint8_t wrap,
                      int /*step*/, const ColorSeqEntry& entry)
{
    ShiftInterPortT<5>(PlaneOf(target), PlaneOf(previous), g_ctrlData, grid, wrap != 0, EntryPixel<5>(entry));
}

void PaintPaths(const PathList& paths, CFrameData& target, const CFrameData& previous, int wrap, std::uint8_t reverse,
                const ColorSeqEntry& entry)
{
    // Only the low byte of wrap counts: 256 means no wrap, 257 means wrap.
    PaintPathsT<3>(paths, PlaneOf(target), PlaneOf(previous), (wrap & 0xFF) != 0, reverse != 0, EntryPixel<3>(entry));
}
void PaintPathsWY(const PathList& paths, CFrameDataWY& target, const CFrameDataWY& previous, int wrap,
                  std::uint8_t reverse, const ColorSeqEntry& entry)
{
    // The same low byte rule as in PaintPaths, so both frame kinds wrap alike for the same
    // argument.
    PaintPathsT<5>(paths, PlaneOf(target), PlaneOf(previous), (wrap & 0xFF) != 0, reverse != 0, EntryPixel<5>(entry));
}
