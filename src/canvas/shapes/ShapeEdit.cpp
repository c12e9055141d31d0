// Grips, resizing by grip, trackers and hit tests of the shape family, and turning and
// mirroring a group. Canvas units are floats; a canvas coordinate c lands on the client
// pixel trunc(c x zoom + offset).
#include "canvas/shapes/ShapeEdit.h"

#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/ShapePaths.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace shapes {

// Drops the fraction toward zero and saturates at the 16-bit limits, so -3.7 gives -3 and 40000
// gives 32767. NaN becomes 0 before the range checks, because it would fail both of them and reach
// the cast, where converting it is undefined.
std::int16_t Trunc16(double v)
{
    if (std::isnan(v))
        return 0;
    v = std::trunc(v);
    if (v <= -32768.0)
        return -32768;
    if (v >= 32767.0)
        return 32767;
    return std::int16_t(v);
}

// Adds a turn to a whole-degree angle and cuts the sum toward zero, so 10 + 0.6 stays 10. One full
// turn comes off only above 360: 350 + 20 gives 10, while 360 stays 360 and 10 - 30 stays -20. A
// non-finite turn leaves the angle as it was.
std::int16_t AddRotation(std::int16_t rotation, double degrees)
{
    if (!std::isfinite(degrees))
        return rotation;
    double r = std::trunc(double(rotation) + degrees);
    if (r > 360)
        r -= 360;
    // A huge turn still exceeds 16 bits after one subtraction. The remainder brings it back into
    // range before the cast and keeps its sign.
    if (r < -32768.0 || r > 32767.0)
        r = std::fmod(r, 360.0);
    return std::int16_t(r);
}

} // namespace shapes

using shapes::Trunc16;
using shapes::Trunc16Bits;

namespace {

int Px(float c, float zoom, float offset)
{
    // The product is formed in double, so large coordinates at high zoom lose less precision
    // before the cut to a pixel.
    const double v = std::trunc(double(c) * zoom + offset);
    // The negated comparison also catches NaN. Limiting pixels to one billion either way keeps
    // sums of two of them, as in BoxTracker's midpoints, inside an int.
    if (!(v > -1e9))
        return -1000000000;
    return v > 1e9 ? 1000000000 : int(v);
}

QPoint Client(float x, float y, float ox, float oy, float zoom)
{
    return {Px(x, zoom, ox), Px(y, zoom, oy)};
}

// Side of a grip square in pixels, growing with the root of the zoom: 6 at zoom 1, 12 at zoom 4.
// CGraphic::HitTestHandle uses the same size in canvas units, so change both together.
int GripSide(float zoom)
{
    return int(std::trunc(6.0 * std::sqrt(double(zoom))));
}

int HalfSquare(float zoom)
{
    return int(std::trunc(3.0 * std::sqrt(double(zoom))));
}

QRect SquareAround(QPoint c, int half)
{
    return {c.x() - half, c.y() - half, 2 * half, 2 * half};
}

int TruncI(float v)
{
    // Same NaN-catching test as in Px. Out-of-range input becomes half the int range, which leaves
    // room to subtract a 16-bit corner offset in CornerGrip without overflow.
    const double t = std::trunc(double(v));
    if (!(t > -2e9))
        return std::numeric_limits<int>::min() / 2;
    return t > 2e9 ? std::numeric_limits<int>::max() / 2 : int(t);
}

// A box's edges after grip moved by (dx, dy), swapped so that the size stays positive.
struct Edges {
    float l, t, r, b;
};
// Works on a copy of the edges, so the trackers can preview a resize that ResizeByHandle later
// commits. Grips run clockwise from 11 at the top left to 18 at the left middle, and a corner grip
// moves two edges. Grip 0 or one above 18 changes nothing.
Edges ResizedBox(const CGraphic& g, int grip, float dx, float dy)
{
    Edges e{g.m_x, g.m_y, g.m_x + g.m_w, g.m_y + g.m_h};
    if (grip <= 18) {
        if (grip == 11 || grip == 12 || grip == 13)
            e.t += dy;
        if (grip == 15 || grip == 16 || grip == 17)
            e.b += dy;
        if (grip == 11 || grip == 17 || grip == 18)
            e.l += dx;
        if (grip == 13 || grip == 14 || grip == 15)
            e.r += dx;
    }
    // Dragging an edge past its opposite flips the box: with l = 10 and r = 30, moving grip 14 by
    // -25 gives r = 5, which is swapped to l = 5, r = 10.
    if (e.l > e.r)
        std::swap(e.l, e.r);
    if (e.t > e.b)
        std::swap(e.t, e.b);
    return e;
}

void BoxTracker(TrackerGeometry& out, float l, float t, float r, float b, float ox, float oy, float zoom)
{
    const QPoint tl = Client(l, t, ox, oy, zoom), br = Client(r, b, ox, oy, zoom);
    // The first corner is repeated at the end, since drawPolyline does not close the outline
    // itself.
    out.polylines.push_back({tl, {tl.x(), br.y()}, br, {br.x(), tl.y()}, tl});
    const int g = GripSide(zoom);
    // Edge squares are centred on the middle of their side, while the corner squares touch the box
    // from outside. This is the layout that CGraphic::HitTestHandle tests.
    const int mx = (tl.x() + br.x()) / 2 - g / 2, my = (tl.y() + br.y()) / 2 - g / 2;
    const int lx = tl.x() - g, rx = br.x(), ty = tl.y() - g, by = br.y();
    for (const QPoint p : {QPoint(lx, ty), QPoint(mx, ty), QPoint(rx, ty), QPoint(rx, my), QPoint(rx, by),
                           QPoint(mx, by), QPoint(lx, by), QPoint(lx, my)})
        out.squares.emplace_back(p.x(), p.y(), g, g);
}

void LineTracker(TrackerGeometry& out, PointF a, PointF b, float ox, float oy, float zoom, int half)
{
    const QPoint pa = Client(a.x, a.y, ox, oy, zoom), pb = Client(b.x, b.y, ox, oy, zoom);
    out.polylines.push_back({pa, pb});
    out.squares.push_back(SquareAround(pa, half));
    out.squares.push_back(SquareAround(pb, half));
}

// Whether (x, y) lies on the segment a-b drawn with pen width pw.
bool HitsSegment(PointF a, PointF b, int pw, float x, float y)
{
    // Two equal points define no line, so the test becomes a circle of radius 4 around the point.
    if (a == b)
        return std::hypot(double(x) - a.x, double(y) - a.y) < 4.0;
    // The line equation below describes an endless line. This enlarged bounding box is what
    // confines hits to the stretch between a and b.
    const float grow = float(pw + 3);
    if (x < std::min(a.x, b.x) - grow || x > std::max(a.x, b.x) + grow || y < std::min(a.y, b.y) - grow ||
        y > std::max(a.y, b.y) + grow)
        return false;
    // Coefficients of la*x + lb*y + lc = 0, which both a and b satisfy. The tolerance halves the
    // pen width as an integer and adds 1, so width 3 allows a distance of 2.
    const float la = b.y - a.y, lb = a.x - b.x, lc = b.x * a.y - a.x * b.y;
    return DistanceToLine(la, lb, lc, x, y) <= float(pw / 2 + 1);
}

// The corner frame of a group or video: origin (m_x, m_y), top-right and bottom-left offsets.
struct Frame {
    float ox, oy;
    int trX, trY, blX, blY;
};
// Groups and videos keep the bottom-left offset in m_lampCols and m_lampRows as signed 16-bit
// values. Without the casts, an offset of -20 would be read as 65516.
Frame CornerFrame(const CGraphic& g)
{
    return {g.m_x, g.m_y, g.m_col, g.m_row, std::int16_t(g.m_lampCols), std::int16_t(g.m_lampRows)};
}

std::int8_t CornerGrip(const CGraphic& g, float x, float y, bool origin)
{
    const Frame f = CornerFrame(g);
    const int qx = TruncI(x - g.m_x), qy = TruncI(y - g.m_y);
    // Each corner accepts offsets from -6 up to but not including 6, in canvas units and
    // independent of zoom. Where two corners overlap, the one tested first wins.
    const auto near = [&](int cx, int cy) { return qx - cx >= -6 && qx - cx < 6 && qy - cy >= -6 && qy - cy < 6; };
    if (origin && near(0, 0))
        return 11;
    if (near(f.trX, f.trY))
        return 13;
    if (near(f.blX, f.blY))
        return 17;
    return 0;
}

// Tests the parallelogram in coordinates relative to the origin. With offsets (40, 0) and (0, 30)
// the fourth corner is (40, 30).
bool CornerHit(const CGraphic& g, float x, float y)
{
    const Frame f = CornerFrame(g);
    const QPolygon poly({QPoint(f.trX, f.trY), QPoint(0, 0), QPoint(f.blX, f.blY),
                         QPoint(f.trX + f.blX, f.trY + f.blY)});
    return poly.containsPoint(QPoint(TruncI(x - g.m_x), TruncI(y - g.m_y)), Qt::OddEvenFill);
}

void FrameTracker(TrackerGeometry& out, const Frame& f, float ox, float oy, float zoom)
{
    const QPoint o = Client(f.ox, f.oy, ox, oy, zoom);
    const QPoint tr = o + QPoint(TruncI(float(f.trX) * zoom), TruncI(float(f.trY) * zoom));
    const QPoint bl = o + QPoint(TruncI(float(f.blX) * zoom), TruncI(float(f.blY) * zoom));
    // Both tr and bl already contain the origin, so it is taken off once: o (10, 10), tr (50, 10)
    // and bl (10, 40) give (50, 40).
    const QPoint far = tr + bl - o;
    out.polylines.push_back({o, tr, far, bl, o});
    const int half = HalfSquare(zoom);
    out.squares.push_back(SquareAround(tr, half));
    out.squares.push_back(SquareAround(bl, half));
}

void MovedFrameTracker(TrackerGeometry& out, const CGraphic& g, float ox, float oy, float zoom, float dx, float dy)
{
    Frame f = CornerFrame(g);
    f.ox += dx;
    f.oy += dy;
    FrameTracker(out, f, ox, oy, zoom);
}

// Computes the frame after a drag without touching the shape, for both preview and commit. Grip 11
// moves a video's origin. For a group, each grip other than 13 drags the bottom-left corner,
// whereas a video requires 17 for that and otherwise keeps its frame.
Frame ResizedFrame(const CGraphic& g, int grip, float dx, float dy, bool video)
{
    Frame f = CornerFrame(g);
    if (video && grip == 11) {
        f.ox += dx;
        f.oy += dy;
    } else if (grip == 13) {
        // Offsets are stored as 16-bit integers, so the sum is cut and saturated here: 40 + 2.7
        // becomes 42.
        f.trX = Trunc16(float(f.trX) + dx);
        f.trY = Trunc16(float(f.trY) + dy);
    } else if (video ? grip == 17 : true) {
        f.blX = Trunc16(float(f.blX) + dx);
        f.blY = Trunc16(float(f.blY) + dy);
    }
    return f;
}

void NodeTracker(TrackerGeometry& out, const CNodeShape& s, float ox, float oy, float zoom, float dx, float dy)
{
    // An empty list must leave early: size() - 1 below would wrap around and back() would have no
    // element.
    if (s.m_nodes.empty())
        return;
    std::vector<QPoint> pts;
    pts.reserve(s.m_nodes.size());
    for (const PointF& n : s.m_nodes)
        pts.push_back(Client(n.x + dx, n.y + dy, ox, oy, zoom));
    // The squares are added before the Bezier padding, so repeated end points get no squares of
    // their own.
    const int half = GripSide(zoom) / 2;
    for (const QPoint& p : pts)
        out.squares.push_back(SquareAround(p, half));
    if (s.m_type == kShapeBezier) {
        // Pads with copies of the last point to one start point plus whole groups of three. Four
        // nodes give 3 * 1 + 4 = 7 and three nodes give 4, so the result is longer than the input
        // and no node is cut off.
        const std::size_t k = 3 * ((pts.size() - 1) / 3) + 4;
        pts.resize(k, pts.back());
        out.beziers.push_back(std::move(pts));
    } else {
        out.polylines.push_back(std::move(pts));
    }
}

// Draws with whatever pen and brush the painter holds. Squares come last so that they lie over the
// outlines.
void DrawGeometry(QPainter& g, const TrackerGeometry& t)
{
    for (const auto& line : t.polylines)
        g.drawPolyline(line.data(), int(line.size()));
    for (const auto& run : t.beziers) {
        if (run.size() < 4)
            continue;
        QPainterPath path(run[0]);
        for (std::size_t i = 1; i + 2 < run.size(); i += 3)
            path.cubicTo(run[i], run[i + 1], run[i + 2]);
        g.drawPath(path);
    }
    for (const QRect& r : t.squares)
        g.drawRect(r);
}

// Rotates p about c by r radians (the group rotation's own formula).
PointF Turned(PointF p, PointF c, double r)
{
    const double cs = std::cos(r), sn = std::sin(r), px = double(p.x) - c.x, py = double(p.y) - c.y;
    return {float(c.x + cs * px - sn * py), float(c.y + sn * px + cs * py)};
}

// Maps a group child's points from the old corner frame to the new one.
void MapChild(CGraphic& child, float ox, float oy, const Frame& a, const Frame& b, float sx, float sy)
{
    const auto map = [&](float& x, float& y) {
        MapHandleDrag(ox, oy, float(a.trX), float(a.trY), float(a.blX), float(a.blY), float(b.trX), float(b.trY),
                      float(b.blX), float(b.blY), &x, &y);
    };
    // A line keeps its second end point in m_w and m_h, so both pairs are mapped as points.
    // Scaling them as a size would misplace that end.
    if (child.m_type == kShapeLine) {
        map(child.m_x, child.m_y);
        map(child.m_w, child.m_h);
    } else if (auto* n = dynamic_cast<CNodeShape*>(&child)) {
        for (PointF& p : n->m_nodes)
            map(p.x, p.y);
    } else {
        // Here only the top-left point goes through the mapping, and the size takes the plain
        // scale factors, so the box stays upright in its own axes.
        map(child.m_x, child.m_y);
        child.m_w *= sx;
        child.m_h *= sy;
    }
    // Lamp points are rebuilt from the changed geometry, otherwise they would stay at the old
    // outline.
    if (!child.m_lampPoints.empty())
        child.BuildPoints(-1);
}

} // namespace

// ---- CGraphic: the box classes ----

std::int8_t CGraphic::HitTestHandle(float x, float y, float zoom) const
{
    // Rejects zero, negative and NaN zoom before the root and the division.
    if (!(zoom > 0))
        return 0;
    // Grip size in canvas units: at zoom 4 it is 3 units, which is 12 pixels on screen and equals
    // GripSide.
    const float s = 6.0f / std::sqrt(zoom);
    // Picks the grip by height once the column is known. The ranges are half-open and the corner
    // ranges lie outside the box, so a point on the top edge itself belongs to the shape, not to a
    // top grip.
    const auto row = [&](std::int8_t top, std::int8_t mid, std::int8_t bottom) -> std::int8_t {
        if (m_y - s <= y && y < m_y)
            return top;
        if (m_y + (m_h - s) / 2 <= y && y < m_y + (m_h + s) / 2)
            return mid;
        if (m_y + m_h <= y && y < m_y + m_h + s)
            return bottom;
        return 0;
    };
    if (m_x - s <= x && x < m_x)
        return row(11, 18, 17);
    if (m_x + m_w <= x && x < m_x + m_w + s)
        return row(13, 14, 15);
    // The middle column has no centre grip, hence the 0. With m_w = 20 and a grip size of 6 it
    // spans m_x + 7 up to m_x + 13.
    if (m_x + (m_w - s) / 2 <= x && x < m_x + (m_w + s) / 2)
        return row(12, 0, 16);
    return 0;
}

// Commits the same ResizedBox result that ResizeTracker previews, then rebuilds the points from
// the new box. Width and height come out non-negative because the edges were swapped into order.
void CGraphic::ResizeByHandle(std::int8_t grip, float dx, float dy)
{
    const Edges e = ResizedBox(*this, grip, dx, dy);
    m_x = e.l;
    m_y = e.t;
    m_w = e.r - e.l;
    m_h = e.b - e.t;
    BuildPoints(-1);
}

bool CGraphic::HitTest(float x, float y) const
{
    return m_x <= x && x <= m_x + m_w && m_y <= y && y <= m_y + m_h;
}

void CGraphic::MoveTracker(TrackerGeometry& out, float ox, float oy, float zoom, float dx, float dy) const
{
    BoxTracker(out, m_x + dx, m_y + dy, m_x + dx + m_w, m_y + dy + m_h, ox, oy, zoom);
}

// Leaves this shape unchanged, unlike the node shape version, which moves the node itself.
void CGraphic::ResizeTracker(TrackerGeometry& out, float ox, float oy, float zoom, std::int8_t grip, float dx,
                             float dy)
{
    const Edges e = ResizedBox(*this, grip, dx, dy);
    BoxTracker(out, e.l, e.t, e.r, e.b, ox, oy, zoom);
}

void CGraphic::DrawMoveTracker(QPainter& g, const QRect& client, float ox, float oy, float zoom, float dx,
                               float dy) const
{
    TrackerGeometry t;
    MoveTracker(t, ox, oy, zoom, dx, dy);
    // Saving and restoring keeps the clip to the client area from leaking into later drawing.
    g.save();
    g.setClipRect(client);
    DrawGeometry(g, t);
    g.restore();
}

void CGraphic::DrawResizeTracker(QPainter& g, const QRect& client, float ox, float oy, float zoom,
                                 std::int8_t grip, float dx, float dy)
{
    TrackerGeometry t;
    ResizeTracker(t, ox, oy, zoom, grip, dx, dy);
    g.save();
    g.setClipRect(client);
    DrawGeometry(g, t);
    g.restore();
}

bool CEllipse::HitTest(float x, float y) const
{
    // QRegion works in whole numbers, so everything is scaled by 20 to keep steps of 1/20 unit: a
    // width of 0.5 becomes 10 rather than 0. Normalizing covers negative sizes.
    const QRect box = QRect(TruncI(m_x * 20), TruncI(m_y * 20), TruncI(m_w * 20), TruncI(m_h * 20)).normalized();
    if (box.isEmpty())
        return false;
    return QRegion(box, QRegion::Ellipse).contains(QPoint(TruncI(x * 20), TruncI(y * 20)));
}

bool CRoundRect::HitTest(float x, float y) const
{
    // The far edges are cut after adding, not the size: m_x = 10.6 and m_w = 5.6 give edges 10 and
    // 16, a width of 6. The tested point is cut the same way, and a point in a rounded-off corner
    // misses.
    const int l = TruncI(m_x), t = TruncI(m_y), r = TruncI(m_x + m_w), b = TruncI(m_y + m_h);
    const QRectF box = QRectF(QPointF(l, t), QPointF(r, b)).normalized();
    if (box.isEmpty())
        return false;
    QPainterPath path;
    path.addRoundedRect(box, m_corner, m_corner);
    const QPointF p(TruncI(x), TruncI(y));
    return path.contains(p);
}

// ---- CLine ----

std::int8_t CLine::HitTestHandle(float x, float y, float) const
{
    if (std::fabs(x - m_x) <= 3 && std::fabs(y - m_y) <= 3)
        return 11;
    if (std::fabs(x - m_w) <= 3 && std::fabs(y - m_h) <= 3)
        return 12;
    return 0;
}

// The ends are not sorted, so the direction of the line survives the drag. Each grip other than 11
// moves the second end.
void CLine::ResizeByHandle(std::int8_t grip, float dx, float dy)
{
    if (grip == 11) {
        m_x += dx;
        m_y += dy;
    } else {
        m_w += dx;
        m_h += dy;
    }
    BuildPoints(-1);
}

bool CLine::HitTest(float x, float y) const
{
    return HitsSegment({m_x, m_y}, {m_w, m_h}, m_penWidth, x, y);
}

void CLine::MoveTracker(TrackerGeometry& out, float ox, float oy, float zoom, float dx, float dy) const
{
    // The move is added to m_w and m_h too, because they are a position here and not a size.
    LineTracker(out, {m_x + dx, m_y + dy}, {m_w + dx, m_h + dy}, ox, oy, zoom, GripSide(zoom) / 2);
}

void CLine::ResizeTracker(TrackerGeometry& out, float ox, float oy, float zoom, std::int8_t grip, float dx,
                          float dy)
{
    PointF a{m_x, m_y}, b{m_w, m_h};
    if (grip == 11)
        a = {a.x + dx, a.y + dy};
    else
        b = {b.x + dx, b.y + dy};
    LineTracker(out, a, b, ox, oy, zoom, HalfSquare(zoom));
}

// ---- CNodeShape: Bezier curve and polyline ----

std::int8_t CNodeShape::HitTestHandle(float x, float y, float) const
{
    // Node grips are 20 plus the index. Index 107 gives 127, the largest value an int8 holds, so
    // later nodes cannot be picked. The first matching node wins.
    for (std::size_t i = 0; i < m_nodes.size() && i <= 107; ++i)
        if (std::fabs(x - m_nodes[i].x) <= 3 && std::fabs(y - m_nodes[i].y) <= 3)
            return std::int8_t(20 + i);
    return 0;
}

// The drag has already been written into the node by ResizeTracker, so only the derived points
// remain to be rebuilt. Adding the offset here would apply it twice.
void CNodeShape::ResizeByHandle(std::int8_t, float, float)
{
    BuildPoints(-1);
}

void CNodeShape::MoveTracker(TrackerGeometry& out, float ox, float oy, float zoom, float dx, float dy) const
{
    NodeTracker(out, *this, ox, oy, zoom, dx, dy);
}

// Moves the stored node on each call: two calls with dx = 5 shift it by 10, so dx and dy must be
// the step since the previous call, not the total drag. A grip without a node adds nothing to the
// tracker.
void CNodeShape::ResizeTracker(TrackerGeometry& out, float ox, float oy, float zoom, std::int8_t grip, float dx,
                               float dy)
{
    const int i = int(grip) - 20;
    if (i < 0 || std::size_t(i) >= m_nodes.size())
        return;
    m_nodes[std::size_t(i)].x += dx;
    m_nodes[std::size_t(i)].y += dy;
    // The offset is zero because the node already contains the move.
    NodeTracker(out, *this, ox, oy, zoom, 0, 0);
}

bool CBezier::HitTest(float x, float y) const
{
    if (m_nodes.empty())
        return false;
    std::vector<PointF> scaled;
    scaled.reserve(m_nodes.size());
    // Scaling by 20 before the cut keeps 1/20 unit of precision, and the tested point is scaled
    // alike.
    for (const PointF& n : m_nodes)
        scaled.push_back({float(TruncI(n.x * 20)), float(TruncI(n.y * 20))});
    const std::vector<PointF> padded = shapes::PaddedBezierNodes(scaled);
    QPainterPath path(QPointF(padded[0].x, padded[0].y));
    for (std::size_t i = 1; i + 2 < padded.size(); i += 3)
        path.cubicTo(QPointF(padded[i].x, padded[i].y), QPointF(padded[i + 1].x, padded[i + 1].y),
                     QPointF(padded[i + 2].x, padded[i + 2].y));
    path.setFillRule(Qt::WindingFill);
    // Hits count anywhere inside the curve, with its open ends joined by a straight line, whether
    // or not the shape is filled.
    return path.toFillPolygon().containsPoint(QPointF(TruncI(x * 20), TruncI(y * 20)), Qt::WindingFill);
}

bool CLines::HitTest(float x, float y) const
{
    if (m_nodes.empty())
        return false;
    // A filled shape is hit by its area under the odd-even rule, so a region the outline encloses
    // twice counts as outside. An unfilled one is hit only near its segments.
    if (m_filled) {
        QPolygon poly;
        for (const PointF& n : m_nodes)
            poly << QPoint(TruncI(n.x), TruncI(n.y));
        return poly.containsPoint(QPoint(TruncI(x), TruncI(y)), Qt::OddEvenFill);
    }
    for (std::size_t i = 1; i < m_nodes.size(); ++i) {
        const PointF a = m_nodes[i - 1], b = m_nodes[i];
        // Skips near-zero segments, whose line coefficients almost vanish and whose equal-point
        // case would accept a circle of radius 4.
        if (std::hypot(double(b.x) - a.x, double(b.y) - a.y) < 0.001)
            continue;
        if (HitsSegment(a, b, m_penWidth, x, y))
            return true;
    }
    return false;
}

// ---- corner frames: video and group ----

std::int8_t CVideo::HitTestHandle(float x, float y, float) const
{
    return CornerGrip(*this, x, y, true);
}

// Unknown grips leave the video untouched. The bottom-left offset goes back through int16 into the
// unsigned fields, the reverse of CornerFrame: -20 is stored as 65516.
void CVideo::ResizeByHandle(std::int8_t grip, float dx, float dy)
{
    const Frame f = ResizedFrame(*this, grip, dx, dy, true);
    if (grip != 11 && grip != 13 && grip != 17)
        return;
    m_x = f.ox;
    m_y = f.oy;
    m_col = std::int16_t(f.trX);
    m_row = std::int16_t(f.trY);
    m_lampCols = std::uint16_t(std::int16_t(f.blX));
    m_lampRows = std::uint16_t(std::int16_t(f.blY));
}

bool CVideo::HitTest(float x, float y) const
{
    return CornerHit(*this, x, y);
}

void CVideo::MoveTracker(TrackerGeometry& out, float ox, float oy, float zoom, float dx, float dy) const
{
    MovedFrameTracker(out, *this, ox, oy, zoom, dx, dy);
}

void CVideo::ResizeTracker(TrackerGeometry& out, float ox, float oy, float zoom, std::int8_t grip, float dx,
                           float dy)
{
    FrameTracker(out, ResizedFrame(*this, grip, dx, dy, true), ox, oy, zoom);
}

// A group offers only grips 13 and 17; its origin cannot be dragged.
std::int8_t CGroup::HitTestHandle(float x, float y, float) const
{
    return CornerGrip(*this, x, y, false);
}

void CGroup::ResizeByHandle(std::int8_t grip, float dx, float dy)
{
    // The old frame must be captured before the fields are overwritten, since each child is mapped
    // from old to new.
    const Frame a = CornerFrame(*this);
    // A corner offset of 0 along the dragged axis has no scale: the children keep their size.
    float sx = 1, sy = 1;
    // Grip 13 scales box children in width only and the other corner in height only. An offset of
    // 40 dragged by 20 gives 60 / 40 = 1.5.
    if (grip == 13) {
        if (a.trX != 0)
            sx = (float(a.trX) + dx) / float(a.trX);
    } else if (a.blY != 0) {
        sy = (float(a.blY) + dy) / float(a.blY);
    }
    if (!std::isfinite(sx))
        sx = 1;
    if (!std::isfinite(sy))
        sy = 1;
    const Frame b = ResizedFrame(*this, grip == 13 ? 13 : 17, dx, dy, false);
    m_col = std::int16_t(b.trX);
    m_row = std::int16_t(b.trY);
    m_lampCols = std::uint16_t(std::int16_t(b.blX));
    m_lampRows = std::uint16_t(std::int16_t(b.blY));
    for (const auto& child : m_children)
        MapChild(*child, m_x, m_y, a, b, sx, sy);
}

bool CGroup::HitTest(float x, float y) const
{
    return CornerHit(*this, x, y);
}

void CGroup::MoveTracker(TrackerGeometry& out, float ox, float oy, float zoom, float dx, float dy) const
{
    MovedFrameTracker(out, *this, ox, oy, zoom, dx, dy);
}

void CGroup::ResizeTracker(TrackerGeometry& out, float ox, float oy, float zoom, std::int8_t grip, float dx,
                           float dy)
{
    FrameTracker(out, ResizedFrame(*this, grip == 13 ? 13 : 17, dx, dy, false), ox, oy, zoom);
}

// Turns the group in two steps per child: the child's centre travels around the group's centre,
// then the child turns about its own centre. Nested groups repeat this for their children.
void CGroup::Rotate(float degrees)
{
    const PointF pivot{m_x + m_w * 0.5f, m_y + m_h * 0.5f};
    const double r = double(degrees) * std::numbers::pi / 180.0;
    for (const auto& child : m_children) {
        float b[4];
        child->GetBounds(b);
        const PointF c{b[0] + b[2] / 2, b[1] + b[3] / 2};
        const PointF moved = Turned(c, pivot, r);
        child->Offset(moved.x - c.x, moved.y - c.y);
        if (child->m_type == kShapeLine) {
            // The line turns about its midpoint: (0, 0) to (10, 0) turned by 90 degrees becomes
            // (5, -5) to (5, 5).
            const PointF mid{(child->m_x + child->m_w) / 2, (child->m_y + child->m_h) / 2};
            const PointF a = Turned({child->m_x, child->m_y}, mid, r), e = Turned({child->m_w, child->m_h}, mid, r);
            child->m_x = a.x;
            child->m_y = a.y;
            child->m_w = e.x;
            child->m_h = e.y;
        } else if (auto* n = dynamic_cast<CNodeShape*>(child.get())) {
            // The bounds are read again because Offset has just moved the nodes; the earlier
            // centre is out of date.
            n->GetBounds(b);
            const PointF nc{b[0] + b[2] / 2, b[1] + b[3] / 2};
            for (PointF& p : n->m_nodes)
                p = Turned(p, nc, r);
        } else if (auto* g = dynamic_cast<CGroup*>(child.get())) {
            g->Rotate(degrees);
        } else {
            // Other shapes keep their unrotated box and only record the angle, which AddRotation
            // cuts to whole degrees.
            child->m_rotation = shapes::AddRotation(child->m_rotation, degrees);
        }
        // Lamp strips follow their outline (a line's lamps are canvas points).
        if (child->m_type != kShapeGroup && child->LampCount() >= 2)
            child->BuildPoints(-1);
    }
    // Runs after the loop, so nested groups have already updated their own frames.
    SetCornerFrameFromBounds();
}

void CGroup::Mirror(bool horizontal)
{
    // s is twice the coordinate of the frame's centre, so s - x reflects x. With m_x = 10, m_col =
    // 40 and no bottom-left x offset, s is 60 and 10 maps to 50.
    const float s = horizontal ? 2 * m_x + float(m_col) + float(std::int16_t(m_lampCols))
                               : 2 * m_y + float(m_row) + float(std::int16_t(m_lampRows));
    for (const auto& child : m_children) {
        if (child->m_type == kShapeLine) {
            if (horizontal) {
                child->m_x = s - child->m_x;
                child->m_w = s - child->m_w;
            } else {
                child->m_y = s - child->m_y;
                child->m_h = s - child->m_h;
            }
            if (child->LampCount() >= 2)
                child->BuildPoints(-1);
        } else if (auto* n = dynamic_cast<CNodeShape*>(child.get())) {
            for (PointF& p : n->m_nodes)
                (horizontal ? p.x : p.y) = s - (horizontal ? p.x : p.y);
            n->BuildPoints(-1);
        } else if (auto* g = dynamic_cast<CGroup*>(child.get())) {
            g->Mirror(horizontal);
        } else {
            // Reflection reverses the sense of rotation. Negating -32768 does not fit 16 bits, so
            // it becomes 32767.
            child->m_rotation = std::int16_t(-int(child->m_rotation) == 32768 ? 32767 : -child->m_rotation);
            if (horizontal)
                child->m_x = s - child->m_x - child->m_w;
            else
                child->m_y = s - child->m_y - child->m_h;
        }
    }
    // The origin moves to the mirror image of the old top-right corner, or of the old bottom-left
    // corner for a vertical mirror. This must read m_row and m_lampCols before their signs change
    // below.
    if (horizontal) {
        m_x = s - m_x - float(m_col);
        m_y = m_y + float(m_row);
    } else {
        m_y = s - m_y - float(std::int16_t(m_lampRows));
        m_x = m_x + float(std::int16_t(m_lampCols));
    }
    // With the origin moved this way, both directions need the same two sign flips: the y of the
    // top-right offset and the x of the bottom-left offset. The other two components keep their
    // values.
    m_row = std::int16_t(m_row == -32768 ? 32767 : -m_row);
    const std::int16_t lc = std::int16_t(m_lampCols);
    m_lampCols = std::uint16_t(std::int16_t(lc == -32768 ? 32767 : -lc));
}
