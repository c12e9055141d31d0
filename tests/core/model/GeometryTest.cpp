// The geometry functions as tables of cases, compared bit for bit where the roundings to
// single precision are fixed, with the degenerate boxes and segments.
#include "core/model/Geometry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

::testing::AssertionResult SameBits(float a, float b)
{
    // Unlike ==, comparing the bits tells +0 from -0 and lets a NaN match a NaN of the same
    // pattern; there is no tolerance at all.
    if (std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b;
}
::testing::AssertionResult SamePoint(PointF a, PointF b)
{
    // +0 and -0 are the same position.
    if ((a.x == b.x || SameBits(a.x, b.x)) && (a.y == b.y || SameBits(a.y, b.y)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}
} // namespace

// In the last sum 1e-8 is less than half the gap between 1 and the next single-precision value
// (about 6e-8), so the result must be exactly 1.
TEST(Geometry, PointSubAdd)
{
    EXPECT_TRUE(SamePoint(PointSub({5.5f, -1.0f}, {0.5f, 2.0f}), {5.0f, -3.0f}));
    EXPECT_TRUE(SamePoint(PointAdd({5.5f, -1.0f}, {0.5f, 2.0f}), {6.0f, 1.0f}));
    // The sum is rounded once to single precision.
    EXPECT_TRUE(SameBits(PointAdd({1.0f, 0.0f}, {1e-8f, 0.0f}).x, 1.0f));
}

TEST(Geometry, RoundPoint)
{
    struct Case { PointF p; PointI want; };
    const Case cases[] = {
        {{2.5f, -0.7f}, {3, 0}},
        {{-1.7f, 1.49f}, {-1, 1}},
        {{-0.5f, 0.49999997f}, {0, 0}},
        {{-2.5f, 1e9f}, {-2, 1000000000}},
        {{3e9f, -3e9f}, {INT32_MAX, INT32_MIN}},          // saturates
        {{kInf, -kInf}, {INT32_MAX, INT32_MIN}},
        {{kNaN, 7.0f}, {0, 7}},                            // not a number gives 0
        {{2147483520.0f, -2147483648.0f}, {2147483520, -2147483647}}, // + 0.5 then toward zero
    };
    for (const Case& c : cases) {
        const PointI r = RoundPoint(c.p);
        EXPECT_EQ(r.x, c.want.x) << c.p.x;
        EXPECT_EQ(r.y, c.want.y) << c.p.y;
    }
}

// A length of about 1.41e20 would itself fit a float, but the sum of squares, 2e40, does not. The
// last case therefore pins infinity as the result, and a version that avoids the overflow would
// fail it.
TEST(Geometry, VectorLength)
{
    struct Case { PointF v; float want; };
    const Case cases[] = {
        {{3.0f, 4.0f}, 5.0f},
        {{0.0f, 0.0f}, 0.0f},
        {{-1.0f, 1.0f}, std::sqrt(2.0f)},
        {{1e20f, 1e20f}, kInf}, // the square's single-precision value overflows
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameBits(VectorLength(c.v), c.want)) << c.v.x << "," << c.v.y;
}

// The first line is y = k * x + c and the second runs through p1 and p2. With k = 2 and c = 1, y =
// 5 is met at x = 2. Where there is no single crossing the result is (0, 0), which a caller can't
// tell from a real crossing at the origin.
TEST(Geometry, IntersectLines)
{
    struct Case { double k, c; PointF p1, p2; PointF want; };
    const Case cases[] = {
        {2, 1, {0, 5}, {10, 5}, {2, 5}},
        {2, 1, {3, 0}, {3, 10}, {3, 7}},   // vertical second line
        {2, 1, {0, 0}, {1, 2}, {0, 0}},    // parallel
        {0, 4, {0, 0}, {10, 0}, {0, 0}},   // parallel, horizontal
        {0, 4, {1, 0}, {1, 10}, {1, 4}},
        {1, 0, {2, 2}, {2, 2}, {0, 0}},    // second "line" of one point
        {-0.5, 3, {0, 0}, {2, 2}, {2, 2}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SamePoint(IntersectLines(c.k, c.c, c.p1, c.p2), c.want)) << c.k << " " << c.c;
}

// The line is a * x + b * y + c = 0 and the distance is |a * x + b * y + c| / sqrt(a * a + b * b):
// for 3, 4, 0 at (3, 4) that is 25 / 5 = 5.
TEST(Geometry, DistanceToLine)
{
    struct Case { float a, b, c, x, y; float want; };
    const Case cases[] = {
        {1, -1, 0, 2, 0, std::sqrt(2.0f)},
        {0, 1, -3, 5, 7, 4},
        {3, 4, 0, 3, 4, 5},
        {0, 0, 5, 1, 1, kInf}, // no line: infinitely far
        {0, 0, 0, 1, 1, kInf},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameBits(DistanceToLine(c.a, c.b, c.c, c.x, c.y), c.want)) << c.a << " " << c.b;
}

// t is the weight of the first point, so t = 0.25 between (0, 0) and (10, 4) lies three quarters
// of the way along, at (7.5, 3). The cases cover segments longer in x, longer in y, vertical and
// of no length.
TEST(Geometry, InterpolateOnSegment)
{
    struct Case { PointF p1, p2; double t; PointF want; };
    const Case cases[] = {
        {{0, 0}, {10, 4}, 0.25, {7.5f, 3}},
        {{0, 0}, {4, 10}, 0.25, {3, 7.5f}},
        {{0, 0}, {10, 4}, 0.0, {10, 4}},   // t = 0 is the second point
        {{0, 0}, {10, 4}, 1.0, {0, 0}},    // t = 1 the first
        {{2, 2}, {2, 2}, 0.5, {2, 2}},     // one point: that point, not NaN
        {{1, 1}, {1, 9}, 0.5, {1, 5}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SamePoint(InterpolateOnSegment(c.p1, c.p2, c.t), c.want)) << c.t;
    // The other coordinate is rounded from the line: 1/3 of the way.
    const PointF r = InterpolateOnSegment({0, 0}, {3, 1}, 1.0 / 3.0);
    EXPECT_TRUE(SameBits(r.x, 2.0f));
    // The expected y follows from the x of 2 and the slope, 1 * (2 - 0) / 3, and is rounded to
    // single precision only at the end.
    EXPECT_TRUE(SameBits(r.y, static_cast<float>(1.0 * (2.0 - 0.0) / 3.0)));
}

// Even grips from 0 to 8 turn both coordinates, 1 and 7 leave x as it was, 3 and 5 leave y as it
// was, and a grip outside 0 to 8 clears the vector.
TEST(Geometry, RotateVector)
{
    const float a = 0.5f;
    // The sine and cosine are rounded to single precision first, then multiplied in double, and
    // each sum is rounded once. Another order of roundings could change the last bit, which
    // SameBits would report.
    const double s = static_cast<float>(std::sin(0.5)), co = static_cast<float>(std::cos(0.5));
    const PointF v{3.0f, -2.0f};
    const float rx = static_cast<float>(co * 3.0 - s * -2.0);
    const float ry = static_cast<float>(s * 3.0 + co * -2.0);
    struct Case { int grip; PointF want; };
    const Case cases[] = {
        {0, {rx, ry}}, {2, {rx, ry}}, {4, {rx, ry}}, {6, {rx, ry}}, {8, {rx, ry}},
        {1, {3.0f, ry}}, {7, {3.0f, ry}},
        {3, {rx, -2.0f}}, {5, {rx, -2.0f}},
        {9, {0, 0}}, {-1, {0, 0}}, {127, {0, 0}},
    };
    for (const Case& c : cases) {
        PointF w = v;
        RotateVector(static_cast<std::int8_t>(c.grip), w, a);
        EXPECT_TRUE(SameBits(w.x, c.want.x)) << c.grip;
        EXPECT_TRUE(SameBits(w.y, c.want.y)) << c.grip;
    }
}

// The offset (1, 0) from the centre (1, 1) becomes (0, 1) after a positive quarter turn, so the
// point ends at (1, 2).
TEST(Geometry, RotateAbout)
{
    PointF p{2.0f, 1.0f};
    RotateAbout(p, {1.0f, 1.0f}, static_cast<float>(std::numbers::pi / 2));
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 2.0f, 1e-6f);
    // cos of the single-precision pi/2 is -4.37e-8: 1 + that rounds just below 1.
    EXPECT_TRUE(SameBits(p.x, std::nextafter(1.0f, 0.0f)));
    EXPECT_TRUE(SameBits(p.y, 2.0f));

    PointF q{5.0f, 5.0f};
    RotateAbout(q, {5.0f, 5.0f}, 1.0f); // the centre stays
    EXPECT_TRUE(SamePoint(q, {5.0f, 5.0f}));
}

// A point is written as o + t1 * u1 + t2 * u2 in the old box and rebuilt with the new edges w1 and
// w2. In the doubled slanted box (3, 4) has t1 = t2 = 0.5, giving 0.5 * (16, 4) + 0.5 * (-4, 12) =
// (6, 8). If an old edge has no length or the new edges count as parallel, the point stays where
// it is.
TEST(Geometry, MapHandleDrag)
{
    struct Box { PointF o, u1, u2, w1, w2; };
    struct Case { const char* what; Box b; PointF p; PointF want; float tol; };
    const Case cases[] = {
        {"stretched along the first edge", {{0, 0}, {10, 0}, {0, 10}, {20, 0}, {0, 10}}, {5, 5}, {10, 5}, 0},
        {"stretched along the second edge", {{0, 0}, {10, 0}, {0, 10}, {10, 0}, {0, 30}}, {2, 5}, {2, 15}, 0},
        {"identity", {{0, 0}, {10, 0}, {0, 10}, {10, 0}, {0, 10}}, {3, 7}, {3, 7}, 0},
        {"identity, moved origin", {{4, -2}, {10, 0}, {0, 10}, {10, 0}, {0, 10}}, {9, 1}, {9, 1}, 0},
        {"identity, vertical first edge", {{0, 0}, {0, 10}, {10, 3}, {0, 10}, {10, 3}}, {4, 5}, {4, 5}, 1e-5f},
        {"identity, slanted box", {{1, 1}, {8, 2}, {-2, 6}, {8, 2}, {-2, 6}}, {3, 4}, {3, 4}, 1e-5f},
        {"slanted box doubled", {{0, 0}, {8, 2}, {-2, 6}, {16, 4}, {-4, 12}}, {3, 4}, {6, 8}, 1e-5f},
        {"new edges parallel", {{0, 0}, {10, 0}, {0, 10}, {20, 0}, {10, 0}}, {5, 5}, {5, 5}, 0},
        {"first old edge of length 0", {{0, 0}, {0, 0}, {0, 10}, {20, 0}, {0, 10}}, {5, 5}, {5, 5}, 0},
        {"second old edge of length 0", {{0, 0}, {10, 0}, {0, 0}, {20, 0}, {0, 10}}, {5, 5}, {5, 5}, 0},
        // A new edge of length 0 counts as vertical.
        {"new first edge of length 0", {{0, 0}, {10, 0}, {0, 10}, {0, 0}, {2, 10}}, {5, 5}, {1, 5}, 0},
        {"new first edge of length 0, vertical second", {{0, 0}, {10, 0}, {0, 10}, {0, 0}, {0, 10}}, {5, 5}, {5, 5}, 0},
        {"both new edges of length 0", {{0, 0}, {10, 0}, {0, 10}, {0, 0}, {0, 0}}, {5, 5}, {5, 5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Box& b = c.b;
        float x = c.p.x, y = c.p.y;
        MapHandleDrag(b.o.x, b.o.y, b.u1.x, b.u1.y, b.u2.x, b.u2.y, b.w1.x, b.w1.y, b.w2.x, b.w2.y, &x, &y);
        EXPECT_FALSE(std::isnan(x) || std::isnan(y));
        // A tolerance of 0 asks for exact coordinates, apart from the sign of zero.
        if (c.tol == 0) {
            EXPECT_TRUE(SamePoint({x, y}, c.want));
        } else {
            EXPECT_NEAR(x, c.want.x, c.tol);
            EXPECT_NEAR(y, c.want.y, c.tol);
        }
    }
}

TEST(Geometry, MapHandleDragKeepsPointsOfAGridInsideTheNewBox)
{
    // Every point of the old box lands at o + t1 w1 + t2 w2 with its own fractions.
    const PointF o{2, 3}, u1{10, 0}, u2{0, 8}, w1{15, 0}, w2{4, 12};
    // Both loops include their upper bound, so the borders and corners are tested too. For i = 5,
    // j = 4 the point (7, 7) has the fractions 0.5 and 0.5 and lands at (11.5, 9).
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 8; ++j) {
            float x = o.x + i, y = o.y + j;
            MapHandleDrag(o.x, o.y, u1.x, u1.y, u2.x, u2.y, w1.x, w1.y, w2.x, w2.y, &x, &y);
            const double t1 = i / 10.0, t2 = j / 8.0;
            EXPECT_NEAR(x, o.x + t1 * w1.x + t2 * w2.x, 1e-4) << i << "," << j;
            EXPECT_NEAR(y, o.y + t1 * w1.y + t2 * w2.y, 1e-4) << i << "," << j;
        }
}
