/*
 * Does plane geometry on float points, computing in double and rounding to float at fixed steps.
 * The functions share no state, so a result depends on the arguments alone. MapHandleDrag ties
 * most of them together: it projects a point onto both old edges, turns the distances into
 * fractions, applies these to the new edges and intersects two lines. Parallel lines give (0, 0)
 * in IntersectLines but leave the point alone in MapHandleDrag.
 */
#include "core/model/Geometry.h"

#include <cmath>
#include <limits>

namespace {

// An absolute limit, not scaled by edge length: MeetVertical compares e.x with it, the two
// intersections a determinant.
constexpr double kParallelEps = 1e-8;

float F(double v)
{
    return static_cast<float>(v);
}

std::int32_t RoundCoord(float v)
{
    // 2.5 gives 3, while -2.7 becomes -2.2 and gives -2.
    const double t = std::trunc(static_cast<double>(v) + 0.5);
    // NaN fails both range tests below, so it has to be caught before the cast, which is undefined
    // for it.
    if (std::isnan(t))
        return 0;
    if (t >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (t <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(t);
}

// Foot of the line through p parallel to a vertical edge on the line through o and o + e,
// where e is the other edge.
PointF MeetVertical(PointF o, PointF e, PointF p)
{
    if (std::fabs(static_cast<double>(e.x)) <= kParallelEps)
        return PointF{0.0f, 0.0f};
    const double ox = o.x, oy = o.y, ex = e.x, ey = e.y, px = p.x;
    PointF q;
    q.y = F(((ox * ey - oy * ex) - px * ey) / (-ex));
    // With a small ey the division below would magnify the rounding of q.y, so x is taken from p.
    if (std::fabs(ey) < 1.0)
        q.x = p.x;
    else
        q.x = F((ex * static_cast<double>(q.y) + ox * ey - oy * ex) / ey);
    return q;
}

// Foot of the line through p parallel to edge `along` on the line through o and o + e.
PointF MeetAlong(PointF o, PointF along, PointF e, PointF p)
{
    if (along.x != 0.0f) {
        const double k = static_cast<double>(along.y) / static_cast<double>(along.x);
        return IntersectLines(k, static_cast<double>(p.y) - k * static_cast<double>(p.x), o,
                              PointAdd(o, e));
    }
    return MeetVertical(o, e, p);
}

// Line a x + b y + c = 0 through q parallel to edge w.
void LineThrough(PointF q, PointF w, double& a, double& b, double& c)
{
    // A vertical w has no slope and becomes -x + q.x = 0. Otherwise w = (2, 1) and q = (0, 3) give
    // 0.5x - y + 3 = 0.
    if (w.x != 0.0f) {
        a = static_cast<double>(w.y) / static_cast<double>(w.x);
        b = -1.0;
        c = static_cast<double>(q.y) - a * static_cast<double>(q.x);
    } else {
        a = -1.0;
        b = 0.0;
        c = static_cast<double>(q.x);
    }
}

} // namespace

PointF PointSub(PointF a, PointF b)
{
    return PointF{F(double(a.x) - double(b.x)), F(double(a.y) - double(b.y))};
}

PointF PointAdd(PointF a, PointF b)
{
    return PointF{F(double(a.x) + double(b.x)), F(double(a.y) + double(b.y))};
}

PointF IntersectLines(double k, double c, PointF p1, PointF p2)
{
    // The second line as A x + B y + C = 0. For k = 1, c = 0, p1 = (0, 2), p2 = (2, 0): A = B = 2,
    // C = -4, det = 4, so y = 1 and x = 1.
    const double A = double(p1.y) - double(p2.y);
    const double B = double(p2.x) - double(p1.x);
    const double C = double(p2.y) * double(p1.x) - double(p1.y) * double(p2.x);
    const double det = B * k + A;
    // Negated so that a NaN determinant also ends here.
    if (!(std::fabs(det) > kParallelEps))
        return PointF{0.0f, 0.0f};
    const float y = F((A * c - C * k) / det);
    // |det| > 0 rules out k == A == 0, so the divisor chosen below is never 0.
    float x;
    if (std::fabs(k) >= std::fabs(A))
        x = F((double(y) - c) / k);
    else
        x = F(-(C + B * double(y)) / A);
    return PointF{x, y};
}

PointI RoundPoint(PointF p)
{
    return PointI{RoundCoord(p.x), RoundCoord(p.y)};
}

float VectorLength(PointF v)
{
    const float q = F(double(v.x) * double(v.x) + double(v.y) * double(v.y));
    return F(std::sqrt(double(q)));
}

void RotateVector(std::int8_t grip, PointF& v, float angle)
{
    const double s = F(std::sin(double(angle)));
    const double co = F(std::cos(double(angle)));
    // Copies, because v.x is overwritten before v.y is computed from the old x.
    const double x = v.x, y = v.y;
    switch (grip) {
    case 0: case 2: case 4: case 6: case 8:
        v.x = F(co * x - s * y);
        v.y = F(s * x + co * y);
        break;
    case 1: case 7:
        v.y = F(s * x + co * y);
        break;
    case 3: case 5:
        v.x = F(co * x - s * y);
        break;
    default:
        v = PointF{0.0f, 0.0f};
        break;
    }
}

void RotateAbout(PointF& p, PointF centre, float angle)
{
    PointF d = PointSub(p, centre);
    RotateVector(0, d, angle);
    p = PointAdd(d, centre);
}

float DistanceToLine(float a, float b, float c, float x, float y)
{
    const float n = F(std::fabs(double(a) * double(x) + double(b) * double(y) + double(c)));
    const float q = F(double(a) * double(a) + double(b) * double(b));
    // Tested after rounding, so a and b whose squares vanish in float also count as no line.
    if (q == 0.0f)
        return std::numeric_limits<float>::infinity();
    const float root = F(std::sqrt(double(q)));
    return F(double(n) / double(root));
}

PointF InterpolateOnSegment(PointF p1, PointF p2, double t)
{
    const double dx = double(p2.x) - double(p1.x);
    const double dy = double(p2.y) - double(p1.y);
    if (dx == 0.0 && dy == 0.0)
        return p1;
    PointF r;
    // The divisor is the larger extent, hence not 0. For p1 = (10, 5), p2 = (0, 0), t = 0.25, x is
    // 2.5 and y is 5 - 3.75 = 1.25.
    if (std::fabs(dy) < std::fabs(dx)) {
        r.x = F(double(p2.x) + (double(p1.x) - double(p2.x)) * t);
        r.y = F(double(p1.y) + dy * (double(r.x) - double(p1.x)) / dx);
    } else {
        r.y = F(double(p2.y) + (double(p1.y) - double(p2.y)) * t);
        r.x = F(double(p1.x) + dx * (double(r.y) - double(p1.y)) / dy);
    }
    return r;
}

void MapHandleDrag(float ox, float oy, float u1x, float u1y, float u2x, float u2y, float w1x,
                   float w1y, float w2x, float w2y, float* px, float* py)
{
    if (!px || !py)
        return;
    const PointF o{ox, oy}, u1{u1x, u1y}, u2{u2x, u2y}, w1{w1x, w1y}, w2{w2x, w2y};
    const PointF p{*px, *py};

    const float len1 = VectorLength(u1);
    const float len2 = VectorLength(u2);
    if (!(len1 > 0.0f) || !(len2 > 0.0f))
        return; // an old edge of length 0 gives no position along it

    // Distances along the second and the first edge.
    const PointF q2 = MeetAlong(o, u1, u2, p);
    const PointF q1 = MeetAlong(o, u2, u1, p);
    const float d2 = VectorLength(PointSub(q2, o));
    const float d1 = VectorLength(PointSub(q1, o));
    const double t1 = double(d1) / double(len1);
    const double t2 = double(d2) / double(len2);

    // The points at those fractions along the new edges.
    const PointF a = InterpolateOnSegment(PointAdd(o, w1), o, t1);
    const PointF b = InterpolateOnSegment(PointAdd(o, w2), o, t2);

    double a1, b1, c1, a2, b2, c2;
    // The lines cross at the corner opposite o. Point (5, 5) in a 10 x 10 box at (0, 0) has both
    // fractions 0.5; with w1 = (20, 0) and w2 = (0, 10), y = 5 and x = 10 meet at (10, 5).
    LineThrough(b, w1, a1, b1, c1);
    LineThrough(a, w2, a2, b2, c2);
    const double det = a1 * b2 - b1 * a2;
    if (!(std::fabs(det) > kParallelEps))
        return;
    const float y = F((a2 * c1 - a1 * c2) / det);
    // |det| > 0 rules out a1 == a2 == 0.
    float x;
    if (std::fabs(a1) >= std::fabs(a2))
        x = F(-(b1 * double(y) + c1) / a1);
    else
        x = F(-(b2 * double(y) + c2) / a2);
    *py = y;
    *px = x;
}
