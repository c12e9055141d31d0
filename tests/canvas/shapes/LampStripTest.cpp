// Lamp strips: the outlines divided into lamps, and the pixels the lamps read.
#include "ShapeTestSupport.h"
#include "canvas/shapes/FrameSampler.h"
#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/ShapePaths.h"
#include "core/model/FrameManager.h"

#include <gtest/gtest.h>

#include <cmath>

using shapetest::Make;

namespace {

double Dist(PointF a, PointF b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// The length of lamp i's piece: from the end of the piece before (point 0 for the first).
double PieceLength(const CGraphic& g, int i)
{
    const std::size_t from = i == 0 ? 0 : g.m_pieceEnds[std::size_t(i - 1)] - 1;
    const std::size_t to = g.m_pieceEnds[std::size_t(i)] - 1;
    double len = 0;
    for (std::size_t k = from + 1; k <= to; ++k)
        len += Dist(g.m_lampPoints[k - 1], g.m_lampPoints[k]);
    return len;
}

} // namespace

TEST(LampStrip, PiecesOfARectangleAreEqualAndRunThroughItsCorners)
{
    auto r = Make<CRectangle>(100, 100, 40, 20);
    r->m_lampCols = 12;
    r->BuildPoints(0);
    ASSERT_EQ(r->m_pieceEnds.size(), 12u);
    EXPECT_EQ(r->m_filled, 0);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(PieceLength(*r, i), 10.0, 1e-4) << i;
    for (int i = 1; i < 12; ++i)
        EXPECT_GT(r->m_pieceEnds[std::size_t(i)], r->m_pieceEnds[std::size_t(i - 1)]);
    EXPECT_EQ(r->m_pieceEnds.back(), r->m_lampPoints.size());
    // The outline starts at the top-left corner: piece 4 runs from (-20 + 40, -10) ... it
    // holds the top-right corner (20, -10), relative to the box centre.
    const std::size_t from = r->m_pieceEnds[2] - 1, to = r->m_pieceEnds[3] - 1;
    bool corner = false;
    for (std::size_t k = from; k <= to; ++k)
        corner = corner || r->m_lampPoints[k] == PointF{20, -10};
    EXPECT_TRUE(corner);

    // Many more lamps than outline points: every piece is there, nothing written past.
    r->m_lampCols = 2000;
    r->BuildPoints(-1);
    ASSERT_EQ(r->m_pieceEnds.size(), 2000u);
    EXPECT_EQ(r->m_pieceEnds.back(), r->m_lampPoints.size());
    for (int i = 1; i < 2000; ++i)
        ASSERT_GE(r->m_pieceEnds[std::size_t(i)], r->m_pieceEnds[std::size_t(i - 1)]);
}

TEST(LampStrip, DotsAlongOutlines)
{
    // An ellipse of 8 dots: the first at the right end of the axis, the last on the first.
    auto e = Make<CEllipse>(0, 0, 40, 20);
    e->m_lampCols = 8;
    e->BuildPoints(1);
    ASSERT_EQ(e->m_lampPoints.size(), 8u);
    EXPECT_EQ(e->m_pointMode, 1);
    EXPECT_TRUE(e->m_pieceEnds.empty());
    EXPECT_NEAR(e->m_lampPoints[0].x, 20, 1e-4);
    EXPECT_NEAR(e->m_lampPoints[0].y, 0, 1e-4);
    EXPECT_NEAR(Dist(e->m_lampPoints[7], e->m_lampPoints[0]), 0, 1e-3);
    for (const PointF& p : e->m_lampPoints)
        EXPECT_GT(Dist(p, {0, 0}), 5) << "no lamp left at the centre";
    // Clockwise on the screen: the second dot lies below the axis (y grows downwards).
    EXPECT_GT(e->m_lampPoints[1].y, 0);

    // A line of 4 dots and of 3 pieces.
    CLine line(0, 0, 30, 0);
    line.m_lampCols = 4;
    line.BuildPoints(1);
    EXPECT_EQ(line.m_lampPoints, (std::vector<PointF>{{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
    line.m_lampCols = 3;
    line.BuildPoints(0);
    EXPECT_EQ(line.m_lampPoints, (std::vector<PointF>{{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
    EXPECT_TRUE(line.m_pieceEnds.empty());
    EXPECT_EQ(line.m_filled, 1) << "a line keeps its filled flag";

    // One lamp: no points, and the mode asked for is not kept.
    auto one = Make<CRectangle>(0, 0, 10, 10);
    one->BuildPoints(2);
    EXPECT_TRUE(one->m_lampPoints.empty());
    EXPECT_EQ(one->m_pointMode, 0);
    EXPECT_EQ(one->m_filled, 1);
    // Counts above 32767 are negative.
    one->m_lampRows = 40000;
    one->BuildPoints(1);
    EXPECT_TRUE(one->m_lampPoints.empty());
}

TEST(LampStrip, DegenerateOutlinesBuildNoLamps)
{
    CBezier none;
    none.m_lampCols = 5;
    none.BuildPoints(1);
    EXPECT_TRUE(none.m_lampPoints.empty());
    CLines single;
    single.m_nodes = {{3, 3}};
    single.m_lampCols = 5;
    single.BuildPoints(0);
    EXPECT_TRUE(single.m_lampPoints.empty());
    // A zero-length outline: every lamp on its one point, no NaN.
    auto dot = Make<CRectangle>(5, 5, 0, 0);
    dot->m_lampCols = 4;
    dot->BuildPoints(1);
    ASSERT_EQ(dot->m_lampPoints.size(), 4u);
    for (const PointF& p : dot->m_lampPoints)
        EXPECT_EQ(p, (PointF{0, 0}));
    dot->BuildPoints(0);
    ASSERT_EQ(dot->m_pieceEnds.size(), 4u);
    for (std::uint32_t end : dot->m_pieceEnds)
        EXPECT_GE(end, 1u);
}

TEST(LampStrip, StarAndPolygonVertices)
{
    // Rotation 0: the inner vertices lie midway between the points; a turn of 36 degrees with 5
    // points turns them onto the directions of the outer ones.
    auto star = Make<CPolyStar>(0, 0, 100, 100);
    star->m_lampCols = 10;
    star->BuildPoints(1);
    ASSERT_EQ(star->m_lampPoints.size(), 10u);
    EXPECT_NEAR(star->m_lampPoints[0].x, 0, 1e-4);
    EXPECT_NEAR(star->m_lampPoints[0].y, -50, 1e-4);
    const double pi = 3.14159265358979;
    auto direction = [](PointF p) { return std::atan2(double(p.y), double(p.x)); };
    const std::vector<PointF> plain = shapes::StarVertices(5, 38, 50, 0);
    ASSERT_EQ(plain.size(), 10u);
    EXPECT_NEAR(direction(plain[1]), -pi / 2 + pi / 5, 1e-4) << "midway between points 0 and 2";
    EXPECT_NEAR(Dist(plain[1], {0, 0}), 50 - (62 * 50) / 100, 1e-3);
    const std::vector<PointF> turned = shapes::StarVertices(5, 38, 50, 36);
    EXPECT_NEAR(direction(turned[1]), direction(turned[2]), 1e-4);
    EXPECT_NEAR(direction(turned[2]), direction(plain[2]), 1e-6) << "the outer points do not turn";
    auto poly = Make<CPolygon>(0, 0, 60, 80);
    poly->m_sides = 4;
    poly->m_lampCols = 4;
    poly->BuildPoints(1);
    ASSERT_EQ(poly->m_lampPoints.size(), 4u);
    // Radius 30 (half the smaller side): a square turned on its corner, closed.
    EXPECT_NEAR(poly->m_lampPoints[0].y, -30, 1e-4);
    EXPECT_NEAR(poly->m_lampPoints[3].y, -30, 1e-3);
}

TEST(LampStrip, WhichPixelsALampReads)
{
    // A 5 x 4 set (stride 16) whose every byte is distinct, and a 7 x 2 one (stride 24).
    CFrameManager sets(CFrameManager::Use::Staging);
    auto frame = [](int w, int h, int salt) {
        auto f = std::make_unique<CFrameData>(w, h, nullptr);
        for (std::size_t i = 0; i < f->BodyBytes(); ++i)
            f->Body()[i] = std::uint8_t(i + salt);
        return f;
    };
    CFrameList a, b;
    a.push_back(frame(5, 4, 0));
    b.push_back(frame(7, 2, 100));
    ASSERT_TRUE(sets.AddSet(5, 4, QString(), std::move(a), nullptr));
    ASSERT_TRUE(sets.AddSet(7, 2, QString(), std::move(b), nullptr));
    shapes::FrameSampler sampler(sets);
    auto colourAt = [](int offset, int salt) {
        return 0xFF000000u | std::uint32_t(offset + 2 + salt) << 16 | std::uint32_t(offset + 1 + salt) << 8 |
               std::uint32_t(offset + salt);
    };

    auto strip = Make<CRectangle>(0, 0, 10, 10);
    strip->m_frameSet = 0;
    strip->m_row = 0;
    strip->m_col = 2;
    strip->m_lampRows = 4;
    const shapes::FramePixels* f = sampler.SampledBy(*strip, true);
    ASSERT_TRUE(f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shapes::FrameSampler::LampColour(*strip, *f, i), colourAt(i * 16 + 6, 0)) << i;
    EXPECT_FALSE(sampler.SampledBy(*strip, false)) << "only while playing";

    struct Case {
        const char* name;
        int set, row, col, rows, cols;
        bool samples;
    };
    const Case cases[] = {
        {"5 rows on a set 4 high", 0, 0, 0, 5, 1, false},
        {"plain at row = height", 0, 4, 0, 1, 1, false},
        {"plain at column = width", 0, 0, 5, 1, 1, false},
        {"plain at the last pixel", 0, 3, 4, 1, 1, true},
        {"set 16", 16, 0, 0, 1, 1, false},
        {"no set", -1, 0, 0, 1, 1, false},
        {"row -1", 0, -1, 0, 1, 1, false},
        {"6 along a row of 5", 0, 0, 0, 1, 6, false},
    };
    for (const Case& c : cases) {
        auto s = Make<CEllipse>(0, 0, 4, 4);
        s->m_frameSet = std::int16_t(c.set);
        s->m_row = std::int16_t(c.row);
        s->m_col = std::int16_t(c.col);
        s->m_lampRows = std::uint16_t(c.rows);
        s->m_lampCols = std::uint16_t(c.cols);
        EXPECT_EQ(sampler.SampledBy(*s, true) != nullptr, c.samples) << c.name;
    }

    // Lamp rows 3 and columns 6: six lamp points, three of them drawn (a column strip).
    auto six = Make<CRectangle>(0, 0, 10, 10);
    six->m_lampRows = 3;
    six->m_lampCols = 6;
    six->BuildPoints(1);
    EXPECT_EQ(six->m_lampPoints.size(), 6u);
    EXPECT_EQ(six->DrawnLampCount(), 3);

    // The second set is read with its own stride.
    auto row = Make<CRectangle>(0, 0, 10, 10);
    row->m_frameSet = 1;
    row->m_row = 1;
    row->m_col = 0;
    row->m_lampCols = 7;
    f = sampler.SampledBy(*row, true);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->stride, 24u);
    EXPECT_EQ(shapes::FrameSampler::LampColour(*row, *f, 6), colourAt(24 + 18, 100));

    // A cursor outside the frames samples nothing.
    sets.m_playCursor[0] = 1;
    EXPECT_FALSE(sampler.SampledBy(*strip, true));
    sets.m_playCursor[0] = -1;
    EXPECT_FALSE(sampler.SampledBy(*strip, true));
}
