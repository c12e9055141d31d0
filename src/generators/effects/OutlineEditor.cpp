/*
 * Builds and edits outlines held as two parallel lists, a point and its kind at the same index.
 * Free functions check kinds, turn the lists into a painter path and make ready figures, while
 * OutlineEditor changes the lists click by click: ButtonDown picks a point to drag, MouseMove
 * follows the mouse and ButtonUp commits. A negative x in the last click or a control point means
 * not set; Started, the Bezier steps and RubberBand rest on that.
 */
#include "generators/effects/OutlineEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace outline {

bool Near(PointI a, PointI b)
{
    // Subtracts in 64 bits because loaded points may lie anywhere in the int range, where an int
    // difference could overflow. The limit is inclusive: x 100 and 103 are near, 100 and 104 are
    // not.
    return std::abs(static_cast<long long>(a.x) - b.x) <= kNearPixels &&
           std::abs(static_cast<long long>(a.y) - b.y) <= kNearPixels;
}

bool ValidKinds(std::span<const std::uint8_t> kinds)
{
    if (kinds.empty() || (kinds[0] & 0x7F) != kStart)
        return false;
    // Counts Bezier points since the last other kind. Segments may follow each other, so the
    // remainder by 3 decides: six in a row pass, while 0, 3, 3, 1 fails at the 1.
    std::size_t run = 0;
    for (const std::uint8_t k : kinds) {
        const int base = k & 0x7F;
        if (base != kStart && base != kLine && base != kBezier)
            return false;
        if (base == kBezier) {
            ++run;
            continue;
        }
        if (run % 3 != 0)
            return false;
        run = 0;
    }
    return run % 3 == 0;
}

QPainterPath BuildPath(std::span<const PointI> points, std::span<const std::uint8_t> kinds)
{
    std::vector<QPointF> f;
    f.reserve(points.size());
    for (const PointI& p : points)
        f.emplace_back(p.x, p.y);
    return BuildPath(std::span<const QPointF>(f), kinds);
}

QPainterPath BuildPath(std::span<const QPointF> points, std::span<const std::uint8_t> kinds)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const std::size_t n = std::min(points.size(), kinds.size());
    auto at = [&](std::size_t i) { return points[i]; };
    bool open = false;
    for (std::size_t i = 0; i < n; ++i) {
        const int base = kinds[i] & 0x7F;
        std::size_t last = i;
        // After a close, open is false, so the next point begins a figure whatever its kind.
        if (base == kStart || !open) {
            path.moveTo(at(i));
            open = true;
        } else if (base == kBezier && i + 2 < n && (kinds[i + 1] & 0x7F) == kBezier &&
                   (kinds[i + 2] & 0x7F) == kBezier) {
            path.cubicTo(at(i), at(i + 1), at(i + 2));
            last = i + 2;
        } else {
            path.lineTo(at(i));
        }
        // A cubic segment has used three entries, so the flag on its end point counts and the loop
        // resumes after it: a segment at i = 1 ends at 3, and 4 comes next.
        if (kinds[last] & kCloseFlag) {
            path.closeSubpath();
            open = false;
        }
        i = last;
    }
    return path;
}

namespace {

// Works on its own copy of first, so callers turn the same unrounded corner each time and rounding
// errors do not add up around the figure.
PointI turned(PointF first, PointF centre, double angle)
{
    RotateAbout(first, centre, static_cast<float>(angle));
    return RoundPoint(first);
}

} // namespace

Outline MakePolygon(PointI centre, int count)
{
    Outline o;
    if (count < 1)
        return o;
    const PointF c{float(centre.x), float(centre.y)};
    const PointF first{c.x, c.y - 80.0f};
    o.points.push_back(RoundPoint(first));
    o.kinds.push_back(kStart);
    for (int i = 1; i < count; ++i) {
        o.points.push_back(turned(first, c, 2.0 * std::numbers::pi * i / count));
        o.kinds.push_back(kLine);
    }
    // The figure closes by a repeated point, not by the close flag, so 4 corners give 5 points.
    o.points.push_back(o.points.front());
    o.kinds.push_back(kLine);
    return o;
}

Outline MakeStar(PointI centre, int count, int ratio)
{
    Outline o;
    if (count < 1)
        return o;
    const PointF c{float(centre.x), float(centre.y)};
    const PointF outer{c.x, c.y - 80.0f};
    const PointF inner{c.x, static_cast<float>(c.y - 80.0 * ratio / 100.0)};
    o.points.push_back(RoundPoint(outer));
    o.kinds.push_back(kStart);
    for (int i = 1; i < 2 * count; ++i) {
        o.points.push_back(turned(i % 2 ? inner : outer, c, std::numbers::pi * i / count));
        o.kinds.push_back(kLine);
    }
    o.points.push_back(o.points.front());
    o.kinds.push_back(kLine);
    return o;
}

Outline MakeEllipse(int x, int y, int width, int height)
{
    // For the box 153, 153, 120 x 120 the radii are 60 and the control offset is about 33.14, so
    // the first control point is 273, 246.14 before rounding.
    constexpr double kKappa = 0.5522847498;
    const double rx = width / 2.0, ry = height / 2.0;
    const double cx = x + rx, cy = y + ry;
    const double kx = rx * kKappa, ky = ry * kKappa;
    auto P = [](double px, double py) {
        return RoundPoint(PointF{static_cast<float>(px), static_cast<float>(py)});
    };
    Outline o;
    o.points = {P(cx + rx, cy),      P(cx + rx, cy + ky), P(cx + kx, cy + ry), P(cx, cy + ry),
                P(cx - kx, cy + ry), P(cx - rx, cy + ky), P(cx - rx, cy),      P(cx - rx, cy - ky),
                P(cx - kx, cy - ry), P(cx, cy - ry),      P(cx + kx, cy - ry), P(cx + rx, cy - ky),
                P(cx + rx, cy)};
    o.kinds.assign(13, kBezier);
    o.kinds.front() = kStart;
    o.kinds.back() = kBezier | kCloseFlag;
    return o;
}

Box BoxOf(std::span<const PointI> points)
{
    Box b;
    if (points.empty())
        return b;
    b.minX = b.maxX = points[0].x;
    b.minY = b.maxY = points[0].y;
    for (const PointI& p : points) {
        b.minX = std::min(b.minX, p.x);
        b.maxX = std::max(b.maxX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

// ---------------------------------------------------------------- the click state machine

OutlineEditor::OutlineEditor(int left, int top, int right, int bottom, int maxMode)
    : m_left(left), m_top(top), m_right(right), m_bottom(bottom), m_maxMode(maxMode),
      m_centre{(left + right) / 2, (top + bottom) / 2}
{
}

bool OutlineEditor::OnCanvas(PointI p) const
{
    return p.x >= m_left && p.x < m_right && p.y >= m_top && p.y < m_bottom;
}

void OutlineEditor::SetMode(int mode)
{
    if (mode < 0 || mode > m_maxMode)
        return;
    m_mode = mode;
    if (mode == Bezier)
        m_control1 = m_control2 = {-1, -1};
}

// Unsetting the last click is what makes Started false. The mode and the zoom centre stay as they
// were.
void OutlineEditor::Clear()
{
    m_lastClick = {-1, -1};
    m_outline = {};
    m_control1 = m_control2 = {-1, -1};
    m_drag = -1;
}

void OutlineEditor::Load(Outline o)
{
    m_outline = std::move(o);
    m_control1 = m_control2 = {-1, -1};
    m_drag = -1;
    if (m_outline.points.empty()) {
        m_lastClick = {-1, -1};
    } else {
        m_lastClick = m_previous = m_outline.points.back();
    }
    m_mode = None;
}

void OutlineEditor::Append(const Outline& o)
{
    m_outline.points.insert(m_outline.points.end(), o.points.begin(), o.points.end());
    m_outline.kinds.insert(m_outline.kinds.end(), o.kinds.begin(), o.kinds.end());
    if (!o.points.empty())
        m_lastClick = m_previous = o.points.back();
    m_mode = None;
}

void OutlineEditor::add(PointI p, std::uint8_t kind)
{
    m_outline.points.push_back(p);
    m_outline.kinds.push_back(kind);
}

bool OutlineEditor::ButtonUp(PointI p)
{
    if (!OnCanvas(p))
        return false;
    auto& pts = m_outline.points;
    if (m_mode == MovePoint) {
        if (m_drag < 0 || m_drag >= static_cast<int>(pts.size()))
            return false;
        PointI at = p;
        const int last = static_cast<int>(pts.size()) - 1;
        // Dropping one end near the other gives it that end's exact position, so the outline meets
        // without a gap. The last > 0 test keeps a lone point from snapping back to itself.
        if (last > 0 && m_drag == 0 && Near(p, pts[last]))
            at = pts[last];
        else if (last > 0 && m_drag == last && Near(p, pts[0]))
            at = pts[0];
        pts[m_drag] = at;
        m_drag = -1;
        return true;
    }
    if (m_mode == PlaceCentre) {
        m_centre = p;
        return true;
    }
    // Read before the last click is stored, since that store would make the first click look like
    // a later one.
    const bool started = Started();
    m_lastClick = p;
    // The first click makes a start in any mode that gets here, None included. A lone start draws
    // nothing, so no repaint is asked for.
    if (!started || pts.empty()) {
        add(p, kStart);
        m_previous = p;
        return false;
    }
    // Snaps an end near the outline's first point onto it and ends drawing by setting mode None.
    // Callers have tested the mode already, so the segment is still added.
    auto closing = [&](PointI q) {
        if (!Near(q, pts.front()))
            return q;
        m_mode = None;
        return pts.front();
    };
    if (m_mode == Line) {
        const PointI q = closing(p);
        add(q, kLine);
        m_previous = q;
        return true;
    }
    if (m_mode == Bezier) {
        // Three clicks make a segment: first control point, second, end. Nothing enters the
        // outline before the third, so switching modes halfway leaves no cut triple in it.
        if (m_control1.x < 0) {
            m_control1 = p;
        } else if (m_control2.x < 0) {
            m_control2 = p;
        } else {
            const PointI q = closing(p);
            add(m_control1, kBezier);
            add(m_control2, kBezier);
            add(q, kBezier);
            m_control1 = m_control2 = {-1, -1};
            m_previous = q;
        }
        return true;
    }
    return false;
}

void OutlineEditor::ButtonDown(PointI p)
{
    if (m_mode != MovePoint || !OnCanvas(p))
        return;
    const auto& pts = m_outline.points;
    // The lowest index wins, so where the first and last points coincide, the first is dragged.
    for (std::size_t i = 0; i < pts.size(); ++i)
        if (Near(p, pts[i])) {
            m_drag = static_cast<int>(i);
            return;
        }
}

OutlineEditor::MoveResult OutlineEditor::MouseMove(PointI p, bool leftDown)
{
    MoveResult r;
    r.title = QStringLiteral("%1,%2").arg(p.x).arg(p.y);
    if (m_mode == None || !Started() || !OnCanvas(p))
        return r;
    if (m_mode == Line || m_mode == Bezier) {
        // The last click doubles as the mouse position, which RubberBand uses as its end. The
        // Started test must come first, or moving the mouse would count as the first click.
        m_lastClick = p;
        r.repaint = true;
        return r;
    }
    if (m_mode == MovePoint) {
        auto& pts = m_outline.points;
        if (leftDown && m_drag >= 0 && m_drag < static_cast<int>(pts.size())) {
            pts[m_drag] = p;
            r.repaint = true;
            return r;
        }
        for (const PointI& q : pts)
            if (Near(p, q)) {
                r.sizeCursor = true;
                break;
            }
    }
    return r;
}

std::optional<QPainterPath> OutlineEditor::RubberBand() const
{
    if ((m_mode != Line && m_mode != Bezier) || !Started() || m_outline.points.empty())
        return std::nullopt;
    QPainterPath band;
    const QPointF from(m_previous.x, m_previous.y), to(m_lastClick.x, m_lastClick.y);
    band.moveTo(from);
    if (m_mode == Line) {
        band.lineTo(to);
    } else {
        // Control points not yet entered fall on the mouse position, so with neither set the band
        // is a straight line.
        const QPointF c1 = m_control1.x >= 0 ? QPointF(m_control1.x, m_control1.y) : to;
        const QPointF c2 = m_control2.x >= 0 ? QPointF(m_control2.x, m_control2.y) : to;
        band.cubicTo(c1, c2, to);
    }
    return band;
}

} // namespace outline
