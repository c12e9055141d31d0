// Lamp strips: every shape with two or more lamps divides its outline into lamps at equal
// distances, as dots or as pieces of the outline. The drawing of the lamps is ShapeDraw.cpp's.
#include "canvas/shapes/Graphic.h"

#include "canvas/shapes/ShapePaths.h"

#include <algorithm>
#include <cmath>

namespace {

// The flatness the outlines are walked at.
constexpr double kFlatness = 1.0;

double Distance(PointF a, PointF b)
{
    return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
}

// The point on the segment p[k-1]..p[k] lying `back` before p[k] (p[k] on a zero segment).
PointF Back(PointF from, PointF to, double seg, double back)
{
    if (seg == 0)
        return to;
    return InterpolateOnSegment(from, to, back / seg);
}

// Clears the lamp arrays; true when the shape has lamps to build (then its filled flag goes).
bool StartBuild(CGraphic& g)
{
    g.m_lampPoints.clear();
    g.m_pieceEnds.clear();
    if (g.LampCount() < 2)
        return false;
    g.m_filled = 0;
    return true;
}

// Star and polygon lamp radius: half the smaller side, truncated; the figure's top touches
// the box's top. A box read from a file may be huge, negative or not a number: the radius is
// held to what the vertex arithmetic takes (0 for not a number).
int LampRadius(const CGraphic& g)
{
    constexpr double kMaxRadius = 1 << 24;
    const double r = std::trunc(std::min(double(g.m_w), double(g.m_h)) / 2);
    if (std::isnan(r))
        return 0;
    return int(std::clamp(r, -kMaxRadius, kMaxRadius));
}

std::vector<PointF> Closed(std::vector<PointF> v)
{
    if (!v.empty())
        v.push_back(v.front());
    return v;
}

} // namespace

int CGraphic::DrawnLampCount() const
{
    return std::int16_t(m_lampRows) >= 2 ? std::int16_t(m_lampRows) : std::int16_t(m_lampCols);
}

void CGraphic::DistributeLamps(int mode, int n, std::span<const PointF> p)
{
    if (mode >= 0)
        m_pointMode = std::uint8_t(mode);
    m_lampPoints.clear();
    m_pieceEnds.clear();
    const std::size_t m = p.size();
    if (n < 2 || m < 2)
        return;
    double length = 0;
    for (std::size_t k = 1; k < m; ++k)
        length += Distance(p[k - 1], p[k]);

    if (m_pointMode != 0) {
        // Dots: lamp 0 on the first point, the others every `step` along the outline.
        const double step = length / (n - 1);
        m_lampPoints.assign(std::size_t(n), p[m - 1]);
        m_lampPoints[0] = p[0];
        double run = 0;
        int j = 1;
        for (std::size_t k = 1; k < m && j < n; ++k) {
            const double seg = Distance(p[k - 1], p[k]);
            run += seg;
            while (j < n && j * step <= run) {
                m_lampPoints[std::size_t(j)] = Back(p[k - 1], p[k], seg, run - j * step);
                ++j;
            }
        }
        // A lamp that rounding leaves just past the end stays on the last outline point.
        return;
    }

    // Pieces: the outline with a division point after every `step`; lamp i runs from the end
    // of piece i - 1 to its own end through the vertices between.
    const double step = length / n;
    m_pieceEnds.assign(std::size_t(n), 0);
    std::vector<PointF> work;
    work.reserve(m + std::size_t(n) + 1);
    work.push_back(p[0]);
    double run = 0;
    int j = 0;
    for (std::size_t k = 1; k < m && j < n; ++k) {
        const double seg = Distance(p[k - 1], p[k]);
        run += seg;
        while (j < n && (j + 1) * step <= run) {
            work.push_back(Back(p[k - 1], p[k], seg, run - (j + 1) * step));
            m_pieceEnds[std::size_t(j)] = std::uint32_t(work.size());
            ++j;
        }
        if (j < n)
            work.push_back(p[k]);
    }
    // Pieces the walk did not close end at the last outline point.
    for (; j < n; ++j)
        m_pieceEnds[std::size_t(j)] = std::uint32_t(work.size());
    m_lampPoints = std::move(work);
}

void CLine::BuildPoints(int mode)
{
    m_lampPoints.clear();
    const int n = LampCount();
    if (n < 2)
        return;
    if (mode >= 0)
        m_pointMode = std::uint8_t(mode);
    // N dots from the first end to the second, or N pieces (N + 1 points); each point a float
    // step on from the one before.
    const int points = m_pointMode != 0 ? n : n + 1;
    const float sx = (m_w - m_x) / float(points - 1), sy = (m_h - m_y) / float(points - 1);
    PointF q{m_x, m_y};
    m_lampPoints.reserve(std::size_t(points));
    for (int i = 0; i < points; ++i) {
        m_lampPoints.push_back(q);
        q.x += sx;
        q.y += sy;
    }
}

void CEllipse::BuildPoints(int mode)
{
    if (StartBuild(*this))
        DistributeLamps(mode, LampCount(), shapes::EllipseOutline(m_w, m_h, kFlatness));
}

void CRectangle::BuildPoints(int mode)
{
    if (StartBuild(*this))
        DistributeLamps(mode, LampCount(), shapes::RectangleOutline(m_w, m_h));
}

void CRoundRect::BuildPoints(int mode)
{
    if (StartBuild(*this))
        DistributeLamps(mode, LampCount(),
                        shapes::RoundRectOutline(-m_w / 2.0, -m_h / 2.0, m_w / 2.0, m_h / 2.0, m_corner, kFlatness));
}

void CBezier::BuildPoints(int mode)
{
    if (!StartBuild(*this) || m_nodes.empty())
        return;
    DistributeLamps(mode, LampCount(),
                    shapes::FlattenBezierChain(shapes::PaddedBezierNodes(NodesFromCentre()), kFlatness));
}

void CLines::BuildPoints(int mode)
{
    if (!StartBuild(*this))
        return;
    DistributeLamps(mode, LampCount(), NodesFromCentre());
}

void CPolyStar::BuildPoints(int mode)
{
    if (StartBuild(*this))
        DistributeLamps(mode, LampCount(),
                        Closed(shapes::StarVertices(m_starPoints, m_innerPercent, LampRadius(*this), m_rotation)));
}

void CPolygon::BuildPoints(int mode)
{
    if (StartBuild(*this))
        DistributeLamps(mode, LampCount(), Closed(shapes::PolygonVertices(m_sides, LampRadius(*this))));
}
