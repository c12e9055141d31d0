#pragma once
// Where the layout grid lies in the layout view, and how zoom, scroll bars, panning and
// centring move it. No widgets: the view keeps the numbers and asks these functions.
//
// The grid of cols x rows cells is drawn at cellSize pixels per cell; (originX, originY) is the
// client position of the centre of the whole grid. Integer divisions truncate toward zero, so
// a cell under a point left of (above) the grid comes out as column (row) 0 or below; callers
// test the range.
#include <optional>

namespace layoutview {

// The view's zoom range: pixels per cell.
constexpr int kMinCellSize = 1;
constexpr int kMaxCellSize = 110;
constexpr int kDefaultCellSize = 10;
// Width of the view's scroll bars; the drawing area leaves them this much room.
constexpr int kScrollBarSize = 18;

struct GridPlacement {
    int cols = 0;
    int rows = 0;
    int cellSize = kDefaultCellSize;
    int originX = 0;
    int originY = 0;

    int GridWidth() const { return cellSize * cols; }
    int GridHeight() const { return cellSize * rows; }
    int Left() const { return originX - GridWidth() / 2; }
    int Top() const { return originY - GridHeight() / 2; }
    int Right() const { return Left() + GridWidth(); }
    int Bottom() const { return Top() + GridHeight(); }
    // Top-left pixel of a cell, and its centre.
    int CellLeft(int column) const { return Left() + column * cellSize; }
    int CellTop(int row) const { return Top() + row * cellSize; }
    int CentreX(int column) const { return CellLeft(column) + cellSize / 2; }
    int CentreY(int row) const { return CellTop(row) + cellSize / 2; }
    // The cell under a client point (not range-checked).
    int ColumnAt(int x) const { return (x - Left()) / cellSize; }
    int RowAt(int y) const { return (y - Top()) / cellSize; }
};

// ---- zoom ----
// The mouse wheel: in does nothing at 100 or more, adds 10 from 10 up, 2 from 6 to 9, 1 below
// 6; out does nothing at 1, takes 10 above 10, 2 from 7 to 10, 1 up to 6 (1, 2, .., 6, 8, 10,
// 20, .., 100 and back).
int WheelZoom(int cellSize, bool zoomIn);
// The + key: nothing above 100, else as the wheel zooming in (so 100 goes to 110).
int PlusKeyZoom(int cellSize);
// The - key: nothing below 2, 10 off above 10, else 1 off (10, 9, 8, ..).
int MinusKeyZoom(int cellSize);

struct Origin {
    int x = 0;
    int y = 0;
    bool operator==(const Origin&) const = default;
};
// The origin after a zoom from oldCell to newCell that brings the grid point under the
// pointer to the centre of a client area of clientWidth x clientHeight.
Origin ZoomOrigin(int pointerX, int pointerY, const GridPlacement& before, int newCellSize, int clientWidth,
                  int clientHeight);

// ---- scroll bars ----
// Horizontal range 0 .. cellSize x cols, vertical 0 .. cellSize x rows. Position 100 puts the
// grid's left (top) edge at the client's left (top) edge.
int HScrollPosition(const GridPlacement& g);
int VScrollPosition(const GridPlacement& g);
int OriginXForHScroll(const GridPlacement& g, int position);
int OriginYForVScroll(const GridPlacement& g, int position);

// What a scroll bar asked for.
enum class ScrollCode { LineBack, LineForward, PageBack, PageForward, Track, Other };
// The new position of a scroll bar: a non-zero position is taken whatever the code; with
// position 0 a line moves by 1 and a page by half the client extent, and anything else does
// nothing (nullopt), so a thumb dragged to 0 leaves the view where it is.
std::optional<int> ScrollTarget(ScrollCode code, int position, int current, int clientExtent);

// ---- panning and centring ----
enum class Arrow { Up, Down, Left, Right };
// An arrow key moves the grid by a third of the client extent (Ctrl: the whole extent, tested
// first; Shift: three times it), then holds it so that it still reaches the client centre.
Origin ArrowPan(const GridPlacement& g, Arrow key, bool ctrl, bool shift, int clientWidth, int clientHeight);
// The origin that puts the grid centre at the centre of the client area.
Origin CentreOrigin(int clientWidth, int clientHeight);
// The largest cell size of the zoom range at which the whole grid, centred in the client
// area, lies inside the drawing area (the client less the scroll bars' room).
int FitCellSize(int cols, int rows, int clientWidth, int clientHeight);
// The origin that brings the top-left corner of cell (column, row) to the client centre.
Origin OriginOnCell(const GridPlacement& g, int column, int row, int clientWidth, int clientHeight);

// ---- edge scrolling while a band is drawn ----
// Near an edge: less than 80 pixels from the right or bottom edge of the drawing area, less
// than 40 from its left or top edge.
bool NearScrollEdge(int x, int y, int clientWidth, int clientHeight);
// The origin after one edge-scroll step of 20 pixels for a pointer near an edge: near the
// right edge the grid moves left while its right edge lies right of the client centre, near
// the left edge right while its left edge lies left of the centre; the same for bottom and
// top. Corners scroll both ways; a grid held at the centre stays.
Origin EdgeScrollOrigin(const GridPlacement& g, int x, int y, int clientWidth, int clientHeight);

} // namespace layoutview
