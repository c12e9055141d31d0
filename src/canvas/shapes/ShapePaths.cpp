/*
 * Turns curves and simple figures into lists of points. Cubic curves are halved recursively until
 * they lie close to their chords, and the ellipse and the rounded rectangle are built from quarter
 * arcs that go through the same FlattenCubic. That function leaves out a curve's start point, so
 * each caller pushes the start first and then chains curves without doubling the joints. Star and
 * polygon vertices come from turning one upward offset about the origin. The depth limit and the
 * star rounding are file-wide settings without locking, read whenever a curve is split or a star
 * vertex rounded.
 */
#include "canvas/shapes/ShapePaths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace shapes {

namespace {

// The cross product of the chord and the offset from a, divided by the chord's length. For the
// chord (0, 0)..(10, 0) and p = (4, 3) this is |4 x 0 - 3 x 10| / 10 = 3.
double DistanceToChord(PointF p, PointF a, PointF b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len = std::hypot(dx, dy);
    // A curve that ends where it starts has no chord direction; the distance to that point stands
    // in and avoids dividing by zero.
    if (len == 0)
        return std::hypot(double(p.x) - a.x, double(p.y) - a.y);
    return std::abs((double(p.x) - a.x) * dy - (double(p.y) - a.y) * dx) / len;
}

PointF Mid(PointF a, PointF b)
{
    return {float((double(a.x) + b.x) / 2), float((double(a.y) + b.y) / 2)};
}

int s_flattenDepth = kMaxFlattenDepth;

void Subdivide(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3, double flatness, int depth)
{
    // Both control points must be near the chord. The depth test ends the recursion for curves
    // that stay too large, giving at most 2^s_flattenDepth pieces.
    if (depth >= s_flattenDepth || (DistanceToChord(p1, p0, p3) <= flatness && DistanceToChord(p2, p0, p3) <= flatness)) {
        out.push_back(p3);
        return;
    }
    // De Casteljau's construction at the middle: m lies on the curve, and the points on either
    // side of it are the control points of the two halves.
    const PointF p01 = Mid(p0, p1), p12 = Mid(p1, p2), p23 = Mid(p2, p3);
    const PointF p012 = Mid(p01, p12), p123 = Mid(p12, p23);
    const PointF m = Mid(p012, p123);
    // The first half goes first so that points come out in curve order. Each leaf pushes only its
    // end, so m is stored once.
    Subdivide(out, p0, p01, p012, m, flatness, depth + 1);
    Subdivide(out, m, p123, p23, p3, flatness, depth + 1);
}

} // namespace

// A limit of 0 becomes 1 and one of 50 becomes 20. It holds for every curve flattened afterwards.
void SetFlattenDepthLimit(int depth) { s_flattenDepth = std::clamp(depth, 1, kMaxFlattenDepth); }

void FlattenCubic(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3, double flatness)
{
    // Written as a negation so that NaN is caught along with zero and negative values.
    if (!(flatness > 0))
        flatness = 1.0;
    // Distances computed from such coordinates can be NaN, which fails every comparison and would
    // drive both halves down to the depth limit. The curve is reduced to its end point instead.
    if (!std::isfinite(p0.x) || !std::isfinite(p0.y) || !std::isfinite(p1.x) || !std::isfinite(p1.y) ||
        !std::isfinite(p2.x) || !std::isfinite(p2.y) || !std::isfinite(p3.x) || !std::isfinite(p3.y)) {
        out.push_back(p3);
        return;
    }
    Subdivide(out, p0, p1, p2, p3, flatness, 0);
}

std::vector<PointF> PaddedBezierNodes(std::span<const PointF> nodes)
{
    if (nodes.empty())
        return {};
    const std::size_t n = nodes.size();
    // Never less than n, so the resize only adds. 5 nodes become 7; 4 nodes, already a whole
    // curve, also become 7, and the extra curve collapses onto the last node.
    const std::size_t k = 3 * ((n - 1) / 3) + 4;
    std::vector<PointF> padded(nodes.begin(), nodes.end());
    padded.resize(k, nodes.back());
    return padded;
}

std::vector<PointF> FlattenBezierChain(std::span<const PointF> padded, double flatness)
{
    std::vector<PointF> out;
    if (padded.empty())
        return out;
    out.push_back(padded[0]);
    // Neighbouring curves share a node, hence the step of 3. Trailing points that do not complete
    // a curve are ignored.
    for (std::size_t i = 0; i + 3 < padded.size(); i += 3)
        FlattenCubic(out, padded[i], padded[i + 1], padded[i + 2], padded[i + 3], flatness);
    return out;
}

} // namespace shapes

namespace shapes {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
// A quarter of a circle as a cubic Bezier: the control points lie this far along the tangents.
constexpr double kQuarterArc = 0.5522847498307936;

// A quarter arc of the ellipse centred (cx, cy) with radii (rx, ry) from angle a (degrees,
// clockwise on the screen from +x) on, appended without its start point.
void QuarterArc(std::vector<PointF>& out, double cx, double cy, double rx, double ry, double a, double flatness)
{
    const double a0 = a * kPi / 180, a1 = (a + 90) * kPi / 180;
    const PointF p0{float(cx + rx * std::cos(a0)), float(cy + ry * std::sin(a0))};
    const PointF p3{float(cx + rx * std::cos(a1)), float(cy + ry * std::sin(a1))};
    // The start's control point lies forward along the tangent and the end's lies backward, hence
    // the opposite signs. Around the origin with a = 0 they are about (rx, 0.55 ry) and (0.55 rx,
    // ry).
    const PointF p1{float(p0.x - kQuarterArc * rx * std::sin(a0)), float(p0.y + kQuarterArc * ry * std::cos(a0))};
    const PointF p2{float(p3.x + kQuarterArc * rx * std::sin(a1)), float(p3.y - kQuarterArc * ry * std::cos(a1))};
    FlattenCubic(out, p0, p1, p2, p3, flatness);
}

// Uses the same formula as p0 in QuarterArc, so the pushed start matches the start of the curve
// that follows.
PointF ArcStart(double cx, double cy, double rx, double ry, double a)
{
    const double r = a * kPi / 180;
    return {float(cx + rx * std::cos(r)), float(cy + ry * std::sin(r))};
}

// Turns the offset (dx, dy) by a radians.
PointF Turn(double dx, double dy, double a)
{
    return {float(dx * std::cos(a) - dy * std::sin(a)), float(dx * std::sin(a) + dy * std::cos(a))};
}

} // namespace

std::vector<PointF> EllipseOutline(double w, double h, double flatness)
{
    std::vector<PointF> out{ArcStart(0, 0, w / 2, h / 2, 0)};
    for (int q = 0; q < 4; ++q)
        QuarterArc(out, 0, 0, w / 2, h / 2, 90.0 * q, flatness);
    return out;
}

std::vector<PointF> RectangleOutline(double w, double h)
{
    const float l = float(-w / 2), t = float(-h / 2), r = float(-w / 2 + w), b = float(-h / 2 + h);
    return {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
}

std::vector<PointF> RoundRectOutline(double l, double t, double r, double b, double c, double flatness)
{
    const double d = 2 * c;
    std::vector<PointF> out;
    // One quarter arc in the rectangle (x0, y0)..(x1, y1) from angle a.
    auto arc = [&](double x0, double y0, double x1, double y1, double a) {
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
        out.push_back(ArcStart(cx, cy, rx, ry, a));
        QuarterArc(out, cx, cy, rx, ry, a, flatness);
    };
    auto line = [&](double x0, double y0, double x1, double y1) {
        out.push_back({float(x0), float(y0)});
        out.push_back({float(x1), float(y1)});
    };
    // Each corner's box is cut off at the opposite side. With a width of 10 and c = 8, d is 16, so
    // the arc spans the full width with rx = 5, and the horizontal edges are skipped.
    arc(l, t, std::min(l + d, r), std::min(t + d, b), 180);
    // The edge begins at the end point of the arc before it and stops at the start of the next, so
    // those points appear twice in the outline.
    if (r - l > d)
        line(l + c, t, r - c, t);
    arc(std::max(r - d, l), t, r, std::min(t + d, b), 270);
    if (b - t > d)
        line(r, t + c, r, b - c);
    arc(std::max(r - d, l), std::max(b - d, t), r, b, 0);
    if (r - l > d)
        line(r - c, b, l + c, b);
    arc(l, std::max(b - d, t), std::min(l + d, r), b, 90);
    if (b - t > d)
        line(l, b - c, l, t + c);
    return out;
}

std::vector<PointF> StarVertices(int points, int innerPercent, int radius, int rotation)
{
    std::vector<PointF> v;
    if (points <= 0)
        return v;
    // In 64 bits: any radius and percentage give the inner offset without overflow.
    const std::int64_t e = ((100 - std::int64_t(innerPercent)) * radius) / 100;
    const double r = radius;
    const double extra = rotation != 0 ? kPi * rotation / 180 : 0.0;
    v.reserve(std::size_t(2 * points));
    v.push_back({0, float(-r)});
    for (int i = 1; i < 2 * points; ++i) {
        const double a = kPi * i / points;
        // Even indices are outer tips, odd ones inner vertices; only the latter take the extra
        // turn. With 5 points, radius 100 and 40 percent, e is 60, so the inner vertices lie 40
        // from the centre, 36 degrees from their neighbours when rotation is 0.
        v.push_back(i % 2 == 0 ? Turn(0, -r, a) : Turn(0, -r + double(e), a + extra));
    }
    return v;
}

std::vector<PointF> PolygonVertices(int sides, double radius)
{
    std::vector<PointF> v;
    if (sides <= 0)
        return v;
    v.reserve(std::size_t(sides));
    v.push_back({0, float(-radius)});
    // Runs clockwise on the screen: with 4 sides, vertex 1 is (radius, 0). The first vertex is not
    // repeated at the end.
    for (int i = 1; i < sides; ++i)
        v.push_back(Turn(0, -radius, kTwoPi * i / sides));
    return v;
}

} // namespace shapes

namespace shapes {

namespace {

StarRounding s_starRounding = StarRounding::Editor;

std::int32_t roundAway(float v)
{
    const double t = std::round(double(v));
    if (std::isnan(t))
        return 0;
    // The range is checked before the cast, because converting an out-of-range double to an
    // integer is undefined.
    if (t >= 2147483647.0)
        return 2147483647;
    if (t <= -2147483648.0)
        return -2147483647 - 1;
    return std::int32_t(t);
}

} // namespace

void SetStarRounding(StarRounding rounding) { s_starRounding = rounding; }

StarRounding CurrentStarRounding() { return s_starRounding; }

PointI RoundHalfAway(PointF p) { return PointI{roundAway(p.x), roundAway(p.y)}; }

PointI RoundStarVertex(PointF p)
{
    return s_starRounding == StarRounding::Player ? RoundHalfAway(p) : RoundPoint(p);
}

} // namespace shapes
