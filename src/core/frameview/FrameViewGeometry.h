#pragma once
// The arithmetic of the frame view, apart from any widget: cell layout, zoom steps, fit,
// the scroll-bar / centre relation, the visible part of the matrix, the grid lines and the
// playback rate. Everything is computed in 64 bits and held to the ranges the view can
// take, so no document value (cell multipliers, matrix size) can overflow or divide by 0.
#include "core/model/CellRect.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace fv {

// Cell multipliers are held to 1..kMaxCellMul wherever they are used.
constexpr int kMaxCellMul = 100;
// Zoom in is refused from this zoom on.
constexpr int kZoomInLimit = 100;
// Playback rates (frames per second) and the timer id of playback.
constexpr int kMinFps = 10;
constexpr int kMaxFps = 80;
constexpr int kPlayTimerId = 1;
// Width of the scroll bars (and of the grey corner square) along the right and bottom edge.
constexpr int kScrollBarSize = 18;
// Grid line colour, RGB(218, 218, 218).
constexpr std::uint32_t kGridRgb = 0xDADADA;

inline int HoldCellMul(int mul) { return std::clamp(mul, 1, kMaxCellMul); }
inline std::int32_t ClampToInt32(long long v)
{
    return static_cast<std::int32_t>(
        std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
// Matrix sides as the view takes them: 16-bit unsigned (sets are at most 65535 wide), never
// negative.
inline int MatrixSide(int n) { return std::clamp(n, 0, 65535); }

// Zoom steps shared by the wheel and the + and - keys. Both return the new zoom, or the old
// one when the step is refused (in: zoom >= 100; out: zoom <= 1).
// In: +1 below 6, +2 from 6 to 9, +10 from 10 on (6 -> 8 -> 10 -> 20, 9 -> 11 -> 21).
// Out: -1 up to 10, -10 above 10 (11 -> 1, 21 -> 11).
int ZoomIn(int zoom);
int ZoomOut(int zoom);

// Where the matrix lies in the client area.
struct CellLayout {
    long long cellW = 0; // mulX x zoom
    long long cellH = 0; // mulY x zoom
    long long width = 0; // cellW x cols
    long long height = 0; // cellH x rows
    long long left = 0; // centreX - width / 2
    long long top = 0; // centreY - height / 2
    int cols = 0;
    int rows = 0;
};
CellLayout MakeLayout(int zoom, int mulX, int mulY, int cols, int rows, int centerX, int centerY);

// The cells to draw in a drawing area of areaW x areaH pixels: columns firstCol ..
// firstCol + nCols - 1 and rows firstRow .. firstRow + nRows - 1, partly visible cells
// included; the counts are never negative (0: nothing to draw).
struct VisibleCells {
    int firstCol = 0;
    int nCols = 0;
    int firstRow = 0;
    int nRows = 0;
};
VisibleCells ComputeVisibleCells(const CellLayout& l, int areaW, int areaH);

// Zoom that fits the matrix into a client area of clientW x clientH (a 25-pixel margin on
// each side): min((clientW - 50) / (mulX cols), (clientH - 50) / (mulY rows)), at least 1
// and at most 32767. cols or rows below 1 count as 1.
int FitZoom(int clientW, int clientH, int mulX, int mulY, int cols, int rows);

// Scroll bars and the centre are tied by position = (zoom x n) / 2 - centre + 100, n the
// columns (horizontal bar) or rows (vertical bar); the multipliers do not enter it.
int ScrollPosFromCenter(int zoom, int n, int center);
int CenterFromScrollPos(int zoom, int n, int pos);

// Scroll codes of a bar, as the classic scroll messages name them.
enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, Thumb, Other };
// The new bar position for a scroll request, or nothing when the request is ignored: with a
// non-zero thumb position that position whatever the code; otherwise line +-1 and page +-
// clientExtent / 2 from the current position; any other code (a thumb at 0 among them) is
// ignored.
std::optional<int> ScrollTarget(ScrollCode code, int thumbPos, int current, int clientExtent);

// Zoom at the pointer (the wheel): the point under (x, y) moves to the centre of the client
// area at the new zoom. fx = (x - centreX) / zoom in single precision; new centre =
// client / 2 - fx x newZoom, truncated toward zero.
struct WheelResult {
    bool changed = false;
    int zoom = 0;
    int centerX = 0;
    int centerY = 0;
};
WheelResult WheelZoom(bool zoomIn, int zoom, int centerX, int centerY, int x, int y, int clientW, int clientH);

// Grid of a matrix of cols x rows cells of (mulX x cellSize) x (mulY x cellSize) pixels
// centred at (centerX, centerY), inside bounds of boundsW x boundsH. Lines at negative
// coordinates are skipped; each direction stops at the first line beyond the bounds.
// Each line is reported as (x1, y1, x2, y2), both ends inclusive (a pen line from (x1, y1)
// to the pixel before the classic end point), the far ends held to the bounds plus one.
struct GridParams {
    int cols = 0;
    int rows = 0;
    int mulX = 1;
    int mulY = 1;
    int cellSize = 1;
    int centerX = 0;
    int centerY = 0;
    int boundsW = 0;
    int boundsH = 0;
};
template <class LineFn>
void ForEachGridLine(const GridParams& g, LineFn&& line)
{
    const long long stepX = static_cast<long long>(HoldCellMul(g.mulX)) * g.cellSize;
    const long long stepY = static_cast<long long>(HoldCellMul(g.mulY)) * g.cellSize;
    if (stepX <= 0 || stepY <= 0)
        return;
    const int cols = MatrixSide(g.cols);
    const int rows = MatrixSide(g.rows);
    const long long gw = stepX * cols;
    const long long gh = stepY * rows;
    const long long x0 = g.centerX - gw / 2;
    const long long y0 = g.centerY - gh / 2;
    const auto holdX = [&](long long x) { return static_cast<int>(std::clamp<long long>(x, -1, g.boundsW + 1LL)); };
    const auto holdY = [&](long long y) { return static_cast<int>(std::clamp<long long>(y, -1, g.boundsH + 1LL)); };
    // The n + 1 line positions origin + k x step of one direction, from the first at 0 or
    // beyond to the last within the bound.
    const auto positions = [](int n, long long origin, long long step, int bound, auto&& at) {
        for (int k = 0; k <= n; ++k) {
            const long long p = origin + k * step;
            if (p < 0)
                continue;
            if (p > bound)
                break;
            at(static_cast<int>(p));
        }
    };
    // Horizontal lines from (x0, y) to (x0 + gw, y), the end point itself not drawn; the
    // vertical lines likewise.
    if (gw > 0)
        positions(rows, y0, stepY, g.boundsH, [&](int y) { line(holdX(x0), y, holdX(x0 + gw - 1), y); });
    if (gh > 0)
        positions(cols, x0, stepX, g.boundsW, [&](int x) { line(x, holdY(y0), x, holdY(y0 + gh - 1)); });
}

// Frames per second of playback from the frame bar's number, held to 10..80, and the timer
// interval in milliseconds (1000 / fps: 100 at 10, 12 at 80).
inline int HoldFps(int fps) { return std::clamp(fps, kMinFps, kMaxFps); }
inline int PlayIntervalMs(int fps) { return 1000 / HoldFps(fps); }
// An interval asked for directly (the frame bar's list items), held to the same rates.
inline int HoldPlayInterval(int ms) { return std::clamp(ms, 1000 / kMaxFps, 1000 / kMinFps); }

// The next frame of playback: index + 1, or 0 when that is not below count.
inline int NextPlayFrame(int index, int count) { return (index + 1 < count && index + 1 >= 0) ? index + 1 : 0; }

// The selection tracker in client pixels: the cell rectangle scaled by the cell size and
// moved to the matrix origin (x, y, width, height); its handle size is cellW / 5, but 3 when
// that is below 4.
struct PixelRect {
    long long x = 0;
    long long y = 0;
    long long w = 0;
    long long h = 0;
};
PixelRect TrackerRect(const CellRect& sel, const CellLayout& l);
int TrackerHandleSize(const CellLayout& l);

// The cell under client point (x, y): column (x - left) / cellW and row (y - top) / cellH,
// rounded toward minus infinity, so that a point left of or above the matrix by less than one
// cell gives column or row -1 and lies outside. The result may lie outside the matrix.
struct CellPos {
    int c = 0;
    int r = 0;
    bool operator==(const CellPos&) const = default;
};
CellPos CellAt(const CellLayout& l, long long x, long long y);
// Whether a cell lies in the matrix of the layout (0 <= c < cols, 0 <= r < rows).
inline bool InMatrix(const CellLayout& l, CellPos p) { return p.c >= 0 && p.c < l.cols && p.r >= 0 && p.r < l.rows; }

// The selection a tracker rectangle (client pixels, left/top inclusive, right/bottom
// exclusive) gives: each edge snapped to the nearest cell boundary,
//   left = (x0 + cellW/2 - left0) / cellW, right = (x1 - cellW/2 - left0) / cellW + 1
// (the same for top and bottom, divisions truncating toward zero), then left held to
// 0..cols-1, right to cols when above it, else to left + 1 when not above left; top and
// bottom likewise with rows.
CellRect SnapSelection(long long x0, long long y0, long long x1, long long y1, const CellLayout& l);
// A selection held to a matrix of cols x rows (another set may have been selected since it
// was made): every edge within 0..cols (0..rows), right not before left, bottom not before
// top. An empty result stays empty.
CellRect ClampSelection(const CellRect& sel, int cols, int rows);

} // namespace fv
