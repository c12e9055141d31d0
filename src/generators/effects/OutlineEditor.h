#pragma once
// The outline that the area-zoom and line-type dialogs let the user draw on their canvas:
// points with the point kinds of a drawing path (0 starts a figure, 1 a line to the point,
// 3 a Bezier point, three per segment: two control points and the end; 0x80 added closes the
// figure), and the click state machine that edits it. No widget here: the dialogs' canvas
// feeds it positions and paints what it holds.
//
// All positions are in the dialogs' client coordinates (the stored presets hold them so);
// only positions on the canvas rectangle count. A position is near a point when it lies
// within 3 pixels of it in x and within 3 pixels in y.
#include "core/model/Geometry.h"

#include <QPainterPath>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace outline {

constexpr std::uint8_t kStart = 0;
constexpr std::uint8_t kLine = 1;
constexpr std::uint8_t kBezier = 3;
constexpr std::uint8_t kCloseFlag = 0x80;
constexpr int kNearPixels = 3;

bool Near(PointI a, PointI b);

// Kinds a stored outline may hold: each of 0, 1, 3 with or without the close flag, the first
// one a start, and the Bezier points of each run in whole triples.
bool ValidKinds(std::span<const std::uint8_t> kinds);

// The path of points and kinds (odd-even fill): a start begins a figure, a line point draws a
// line to it, a Bezier point with its two followers draws a cubic segment; a Bezier point
// whose triple is cut short draws lines instead, and a point before any start begins a figure.
// The close flag closes the figure at its point. Counts that differ use the shorter.
QPainterPath BuildPath(std::span<const PointI> points, std::span<const std::uint8_t> kinds);
// The same over points with fractions (outlines placed and scaled for drawing).
QPainterPath BuildPath(std::span<const QPointF> points, std::span<const std::uint8_t> kinds);

struct Outline {
    std::vector<PointI> points;
    std::vector<std::uint8_t> kinds;
    friend bool operator==(const Outline&, const Outline&) = default;
};

// A regular polygon of `count` corners about centre, radius 80: the first corner (a start)
// straight above the centre, corner i the first turned by 2 pi i / count (RotateAbout, then
// RoundPoint), lines, closed by the first corner again.
Outline MakePolygon(PointI centre, int count);
// A star of `count` points: 2 count corners, corner i turned by pi i / count, the even ones at
// radius 80, the odd ones at 80 x ratio / 100; closed by the first corner again.
Outline MakeStar(PointI centre, int count, int ratio);
// The ellipse of the box (x, y, width, height) as 13 points: a start at the middle of the
// right side, then four quarter-circle Bezier segments clockwise on the screen (down first),
// control points at kappa = 0.5522847498 of the radii, whole pixels; the last kind 0x83.
Outline MakeEllipse(int x, int y, int width, int height);

// The box of a point list (0 x 0 at the origin for no points); right and bottom inclusive
// extents as width = max x - min x.
struct Box {
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    // In 64 bits: preset points span the whole int range.
    std::int64_t Width() const { return std::int64_t(maxX) - minX; }
    std::int64_t Height() const { return std::int64_t(maxY) - minY; }
};
Box BoxOf(std::span<const PointI> points);

class OutlineEditor {
public:
    enum EditMode : int { None = 0, Line = 1, Bezier = 2, MovePoint = 3, PlaceCentre = 4 };

    // canvas: left, top, right, bottom (exclusive) in client coordinates. maxMode: 3 for the
    // line type, 4 where the zoom centre can be set.
    OutlineEditor(int left, int top, int right, int bottom, int maxMode);

    bool OnCanvas(PointI p) const;
    // A mode radio: the mode (values above maxMode are ignored); Bezier forgets the control
    // points entered so far.
    void SetMode(int mode);
    // Forgets the outline: the next click starts a new one.
    void Clear();
    // The points and kinds of a preset: the last point becomes the last click and the
    // previous point; mode none.
    void Load(Outline o);
    // Appends a figure (the ellipse of the shape menu) and makes its last point the last
    // click; mode none.
    void Append(const Outline& o);

    // Button released at p; true when the canvas should repaint.
    bool ButtonUp(PointI p);
    // Button pressed at p: in move mode the first point near it is dragged.
    void ButtonDown(PointI p);
    struct MoveResult {
        QString title;       // "%d,%d"
        bool repaint = false;
        bool sizeCursor = false;
    };
    MoveResult MouseMove(PointI p, bool leftDown);

    // The rubber band as it should be painted now: a line (mode 1) or a Bezier (mode 2) from
    // the previous point to the last mouse position, none otherwise.
    std::optional<QPainterPath> RubberBand() const;
    QPainterPath Path() const { return BuildPath(m_outline.points, m_outline.kinds); }

    bool Started() const { return m_lastClick.x >= 0; }
    int Mode() const { return m_mode; }
    const Outline& Current() const { return m_outline; }
    PointI LastClick() const { return m_lastClick; }
    PointI Previous() const { return m_previous; }
    PointI Control1() const { return m_control1; }
    PointI Control2() const { return m_control2; }
    int DragIndex() const { return m_drag; }
    PointI Centre() const { return m_centre; }
    void SetCentre(PointI c) { m_centre = c; }
    int CanvasLeft() const { return m_left; }
    int CanvasTop() const { return m_top; }
    int CanvasWidth() const { return m_right - m_left; }
    int CanvasHeight() const { return m_bottom - m_top; }

private:
    void add(PointI p, std::uint8_t kind);

    int m_left, m_top, m_right, m_bottom;
    int m_maxMode;
    int m_mode = Line;
    Outline m_outline;
    PointI m_lastClick{-1, -1};
    PointI m_previous{-1, -1};
    PointI m_control1{-1, -1};
    PointI m_control2{-1, -1};
    int m_drag = -1;
    PointI m_centre;
};

} // namespace outline
