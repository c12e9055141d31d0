#pragma once
// The effect window's arithmetic without a window: zoom steps, centring, the map-grid cell
// grid and its block, the arrow-key scrolling, the gesture outlines and the shapes the drawing
// tools make from a drag.
#include "canvas/shapes/Graphic.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace canvas {

// The room the scroll bars take at the right and at the bottom.
inline constexpr int kScrollRoom = 18;
// The zoom the keys may reach.
inline constexpr float kZoomMin = 1e-3f, kZoomMax = 1e4f;

// A wheel step: forward x1.6 while below 100, back x0.625 while above 0.1; none at a limit.
std::optional<float> WheelZoom(float zoom, bool forward);
// A key step (x1.6 or x0.625), past the wheel's limits but held to kZoomMin..kZoomMax.
float KeyZoom(float zoom, bool up);
// Offsets that put canvas point q at the centre of a client area of w x h.
PointF OffsetsCentring(PointF q, int w, int h, float zoom);
// The offsets that centre a canvas of cw x ch units (zoom 1), or the map grid of cols x rows
// cells at zoom, in a client area of w x h.
PointF CentreCanvas(int w, int h, int cw, int ch);
PointF CentreMapGrid(int w, int h, int cols, int rows, float zoom);

// The map grid's cell size: trunc(zoom), never below 1.
int CellSize(float zoom);

// The part of a cols x rows frame drawn as c x c cells at (ox, oy) that falls inside an area
// of w x h: first column and row, column and row count.
struct CellRange {
    int c0 = 0, r0 = 0, n = 0, m = 0;
};
CellRange VisibleCells(int cols, int rows, int c, int ox, int oy, int w, int h);

// A client rectangle of the block tracker back in cells: truncating division, right and
// bottom held to 1..cols and 1..rows, left and top not below 0.
struct CellBlock {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const CellBlock&, const CellBlock&) = default;
};
CellBlock BlockFromTracker(int left, int top, int right, int bottom, int c, int ox, int oy, int cols, int rows);

// The arrow-key scrolling of the map grid: the new offset of the axis a key moves. key: 0 left,
// 1 right, 2 up, 3 down; size: client width (left, right) or height (up, down); extent:
// trunc(zoom x cols) or trunc(zoom x rows).
float ScrollOffset(int key, bool ctrl, bool shift, float offset, int size, int extent);

// v with `decimals` digits after the point, as C's "%.Nf" writes it in the C locale.
QString FixedText(double v, int decimals);
// The status texts: the canvas point, and the 1-based map-grid cell (empty outside the grid).
QString PointStatus(PointF canvas);
QString CellStatus(PointF canvas, QPoint client, int c, int ox, int oy, int cols, int rows);

// The outline of the star (tool 8, 11 points) or the polygon (tool 7, 6 points) in a client
// box; empty for other tools.
std::vector<QPoint> ShapeOutline(int left, int top, int right, int bottom, int tool);

// The drawing properties a new shape takes from the Tool panel.
struct DrawProps {
    std::uint32_t colour = 0x000000FFu; // COLORREF 0x00BBGGRR
    std::uint8_t penWidth = 1;
    bool filled = false;
    int corner = 20;
    int frameSet = 0;
};
// COLORREF to opaque ARGB.
std::uint32_t OpaqueArgb(std::uint32_t colorref);
// The shape a drag tool (1, 3, 4, 5, 7, 8, 10) makes from anchor to p; null for other tools.
std::unique_ptr<CGraphic> ShapeFromDrag(int tool, PointF anchor, PointF p, const DrawProps& props);
// The Bezier (tool 2) or polyline (tool 6) through the clicked points; null without points.
std::unique_ptr<CGraphic> ShapeFromClicks(int tool, const std::vector<PointF>& points, const DrawProps& props);
// Whether the rubber band l..r, t..b takes the shape: its origin and far corner inside.
bool InRubberBand(const CGraphic& g, float l, float t, float r, float b);

} // namespace canvas
