/*
 * Converts between matrix cells and client pixels. MakeLayout turns zoom, multipliers and centre
 * into a cell size and origin, and the visible range, the tracker rectangle, the cell under a
 * point and the snapped selection are all worked out from that layout. The fit, scroll and wheel
 * functions go the other way and supply the zoom, centre or bar position for the next layout.
 * Nothing is stored here, so the caller keeps zoom and centre between calls.
 */
#include "core/frameview/FrameViewGeometry.h"

#include <cmath>

namespace fv {

int ZoomIn(int zoom)
{
    // The limit is tested before the step, so the result can pass it: 95 gives 105.
    if (zoom >= kZoomInLimit)
        return zoom;
    if (zoom < 6)
        return zoom + 1;
    if (zoom < 10)
        return zoom + 2;
    return zoom + 10;
}

int ZoomOut(int zoom)
{
    if (zoom <= 1)
        return zoom;
    // Not the inverse of ZoomIn: 6 steps in to 8, but 8 steps out to 7. The larger step needs at
    // least 11, so the result stays at 1 or more.
    if (zoom <= 10)
        return zoom - 1;
    return zoom - 10;
}

CellLayout MakeLayout(int zoom, int mulX, int mulY, int cols, int rows, int centerX, int centerY)
{
    CellLayout l;
    // A zoom below 1 counts as 1, which keeps the cell sizes positive for the divisions made with
    // them later.
    const long long z = std::max(zoom, 1);
    l.cols = MatrixSide(cols);
    l.rows = MatrixSide(rows);
    l.cellW = HoldCellMul(mulX) * z;
    l.cellH = HoldCellMul(mulY) * z;
    l.width = l.cellW * l.cols;
    l.height = l.cellH * l.rows;
    l.left = centerX - l.width / 2;
    l.top = centerY - l.height / 2;
    return l;
}

namespace {
// One direction of the visible range: first = -(origin / cell) when the origin lies before
// the area, n = the cells up to the area's far edge, one more for a cell cut by it.
void visibleRange(long long origin, long long cell, long long extent, long long area, int count, int& first, int& n)
{
    first = 0;
    n = 0;
    if (count <= 0 || cell <= 0 || area <= 0)
        return;
    // Example: origin -25, cell 10, 10 cells, area 40. Two cells lie wholly before the area, so f
    // is 2; 65 / 10 gives 6 whole cells up to the far edge, less 2 leaves 4, and the cut cell
    // makes 5: cells 2 to 6.
    long long f = origin < 0 ? -(origin / cell) : 0;
    long long k = count;
    if (area < origin + extent)
        k = (area - origin) / cell;
    k -= f;
    if (f + k < count)
        ++k;
    // A matrix wholly outside the area gives a first cell past the end or a negative count; both
    // are held here, and the second clamp relies on f being held first.
    f = std::clamp<long long>(f, 0, count);
    k = std::clamp<long long>(k, 0, count - f);
    first = static_cast<int>(f);
    n = static_cast<int>(k);
}
} // namespace

VisibleCells ComputeVisibleCells(const CellLayout& l, int areaW, int areaH)
{
    VisibleCells v;
    visibleRange(l.left, l.cellW, l.width, areaW, l.cols, v.firstCol, v.nCols);
    visibleRange(l.top, l.cellH, l.height, areaH, l.rows, v.firstRow, v.nRows);
    // With nothing visible in one direction there is nothing to draw, so the other direction is
    // cleared too.
    if (v.nCols == 0 || v.nRows == 0)
        v = VisibleCells{};
    return v;
}

int FitZoom(int clientW, int clientH, int mulX, int mulY, int cols, int rows)
{
    const long long dx = static_cast<long long>(HoldCellMul(mulX)) * std::max(MatrixSide(cols), 1);
    const long long dy = static_cast<long long>(HoldCellMul(mulY)) * std::max(MatrixSide(rows), 1);
    // The tighter direction wins: 850 x 450 pixels for 16 x 16 cells with multipliers 1 gives 50
    // and 25, so 25. A client area smaller than the margins ends at 1 through the clamp.
    long long z = (static_cast<long long>(clientW) - 50) / dx;
    z = std::min(z, (static_cast<long long>(clientH) - 50) / dy);
    return static_cast<int>(std::clamp<long long>(z, 1, 32767));
}

int ScrollPosFromCenter(int zoom, int n, int center)
{
    // The same formula solved for the centre is CenterFromScrollPos, so the two must change
    // together: zoom 10, 64 cells and centre 400 give 320 - 400 + 100 = 20, and position 20 gives
    // 400 back.
    return ClampToInt32(static_cast<long long>(zoom) * MatrixSide(n) / 2 - center + 100);
}

int CenterFromScrollPos(int zoom, int n, int pos)
{
    return ClampToInt32(static_cast<long long>(zoom) * MatrixSide(n) / 2 - pos + 100);
}

std::optional<int> ScrollTarget(ScrollCode code, int thumbPos, int current, int clientExtent)
{
    if (thumbPos != 0)
        return thumbPos;
    switch (code) {
    case ScrollCode::LineUp: return current - 1;
    case ScrollCode::LineDown: return current + 1;
    case ScrollCode::PageUp: return current - clientExtent / 2;
    case ScrollCode::PageDown: return current + clientExtent / 2;
    default: return std::nullopt;
    }
}

WheelResult WheelZoom(bool zoomIn, int zoom, int centerX, int centerY, int x, int y, int clientW, int clientH)
{
    WheelResult r;
    r.zoom = zoom;
    r.centerX = centerX;
    r.centerY = centerY;
    const int z = std::max(zoom, 1);
    const int nz = zoomIn ? ZoomIn(z) : ZoomOut(z);
    if (nz == z)
        return r;
    // The pointer's distance from the centre in units of zoom: x 300, centre 200 and zoom 5 give
    // 20. At zoom 6 in a client 800 wide the new centre is 400 - 120 = 280, which puts that point
    // at 400.
    const float fx = static_cast<float>(x - centerX) / static_cast<float>(z);
    const float fy = static_cast<float>(y - centerY) / static_cast<float>(z);
    r.changed = true;
    r.zoom = nz;
    r.centerX = ClampToInt32(static_cast<long long>(std::trunc(static_cast<float>(clientW / 2) - fx * nz)));
    r.centerY = ClampToInt32(static_cast<long long>(std::trunc(static_cast<float>(clientH / 2) - fy * nz)));
    return r;
}

PixelRect TrackerRect(const CellRect& sel, const CellLayout& l)
{
    PixelRect p;
    p.x = l.left + sel.left * l.cellW;
    p.y = l.top + sel.top * l.cellH;
    p.w = (static_cast<long long>(sel.right) - sel.left) * l.cellW;
    p.h = (static_cast<long long>(sel.bottom) - sel.top) * l.cellH;
    return p;
}

int TrackerHandleSize(const CellLayout& l)
{
    const long long s = l.cellW / 5;
    return s < 4 ? 3 : static_cast<int>(std::min<long long>(s, 1000));
}

namespace {
// C++ division truncates toward zero, so one is taken off when there is a remainder and the signs
// differ: -3 / 10 becomes -1, while -10 / 10 stays -1.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
} // namespace

CellPos CellAt(const CellLayout& l, long long x, long long y)
{
    CellPos p;
    // A layout without cell sizes gives a position that InMatrix rejects, instead of a division by
    // zero.
    if (l.cellW <= 0 || l.cellH <= 0)
        return {-1, -1};
    p.c = ClampToInt32(floorDiv(x - l.left, l.cellW));
    p.r = ClampToInt32(floorDiv(y - l.top, l.cellH));
    return p;
}

CellRect SnapSelection(long long x0, long long y0, long long x1, long long y1, const CellLayout& l)
{
    CellRect s;
    if (l.cellW <= 0 || l.cellH <= 0 || l.cols <= 0 || l.rows <= 0)
        return s;
    const auto snap = [](long long a0, long long a1, long long cell, long long origin, int n, std::int32_t& lo,
                         std::int32_t& hi) {
        // With cell 10 and origin 0, a left edge at 14 snaps to boundary 1 and one at 15 to 2; a
        // right edge at 24 snaps to 2 and one at 25 to 3.
        long long a = (a0 + cell / 2 - origin) / cell;
        long long b = (a1 - cell / 2 - origin) / cell + 1;
        // The lower edge is held first, because the upper one is then measured against it; so even
        // a tiny rectangle, or one outside the matrix, selects at least one cell.
        a = std::clamp<long long>(a, 0, n - 1);
        if (b > n)
            b = n;
        else if (b <= a)
            b = a + 1;
        lo = static_cast<std::int32_t>(a);
        hi = static_cast<std::int32_t>(b);
    };
    snap(x0, x1, l.cellW, l.left, l.cols, s.left, s.right);
    snap(y0, y1, l.cellH, l.top, l.rows, s.top, s.bottom);
    return s;
}

CellRect ClampSelection(const CellRect& sel, int cols, int rows)
{
    cols = MatrixSide(cols);
    rows = MatrixSide(rows);
    CellRect s;
    s.left = std::clamp(sel.left, 0, cols);
    // Uses the left edge just held as its lower bound, so left must be set first; std::clamp also
    // needs that bound to be no greater than cols.
    s.right = std::clamp(sel.right, s.left, cols);
    s.top = std::clamp(sel.top, 0, rows);
    s.bottom = std::clamp(sel.bottom, s.top, rows);
    // Selections that are empty, or become so by the clamping, all end with zero width.
    if (sel.IsEmpty() || s.IsEmpty())
        s.right = s.left;
    return s;
}

} // namespace fv
