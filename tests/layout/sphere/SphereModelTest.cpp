// The sphere model: ring building (compaction, latitudes, angles, frame columns), the colour of
// an LED and the Sphere panel's reading and writing of one LED.
#include "core/model/FrameData.h"
#include "layout/file/LayoutFile.h"
#include "layout/sphere/SphereModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 6.28318530717958;

double AngleOf(const double* p)
{
    double a = std::atan2(p[1], p[0]);
    return a <= 1e-12 ? a + kTwoPi : a;
}

TEST(SphereModel, FiveRowsGiveFiveRingsCountedInRingOrder)
{
    const std::vector<std::int16_t> counts{6, 9, 10, 9, 6};
    const auto m = MakeSphereRings(5, 10, counts);
    ASSERT_EQ(m->size(), 5);
    EXPECT_EQ(m->LedCount(), 40);
    const int firsts[] = {0, 6, 15, 25, 34};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ((*m)[k].m_count, counts[std::size_t(k)]) << k;
        EXPECT_EQ((*m)[k].m_first, firsts[k]) << k;
        EXPECT_EQ((*m)[k].m_gridRow, k) << k;
        EXPECT_EQ((*m)[k].m_corners.size(), std::size_t(counts[std::size_t(k)]) * 6);
        EXPECT_EQ((*m)[k].m_centers.size(), std::size_t(counts[std::size_t(k)]) * 3);
    }
}

TEST(SphereModel, RingZeroStartsAtTheSouthPoleWithColumnsStoredAsFloat)
{
    const std::vector<std::int16_t> counts{6, 9, 10, 9, 6};
    const auto m = MakeSphereRings(5, 10, counts);
    const CRing& r0 = (*m)[0];
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(r0.Lower(i)[0], 0.0);
        EXPECT_DOUBLE_EQ(r0.Lower(i)[1], 0.0);
        EXPECT_DOUBLE_EQ(r0.Lower(i)[2], -1.0);
    }
    const float cols[] = {0.0f, 1.6666666f, 3.3333333f, 5.0f, 6.6666665f, 8.333333f};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r0.m_texCols[std::size_t(i)], float(double(i) * 10 / 6)) << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(r0.m_texCols[std::size_t(i)], cols[i], 1e-6) << i;
}

TEST(SphereModel, GoldenGeometryOfTheFirstRing)
{
    // 5 rows: step 0.4; ring 0 from z -1 to -0.6, its middle at -0.8 with radius 0.6. With six
    // LEDs, LED 0 starts at 2 pi and its centre lies at 5.5 x 2 pi / 6 (330 degrees).
    const std::vector<std::int16_t> counts{6, 9, 10, 9, 6};
    const auto m = MakeSphereRings(5, 10, counts);
    const CRing& r0 = (*m)[0];
    struct Case {
        int led;
        double upper[3];
        double center[3];
    };
    const Case cases[] = {
        {0, {0.8, 0.0, -0.6}, {0.6 * 0.8660254037844386, -0.3, -0.8}},
        {1, {0.4, -0.6928203230275509, -0.6}, {0.0, -0.6, -0.8}},
        {3, {-0.8, 0.0, -0.6}, {-0.6 * 0.8660254037844386, 0.3, -0.8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.led);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(r0.Upper(c.led)[a], c.upper[a], 1e-12);
            EXPECT_NEAR(r0.Center(c.led)[a], c.center[a], 1e-12);
        }
    }
}

TEST(SphereModel, LedsRunAtDecreasingAngleFromTwoPi)
{
    const std::vector<std::int16_t> counts{6, 9, 10, 9, 6};
    const auto m = MakeSphereRings(5, 10, counts);
    for (int k = 1; k < 5; ++k) {
        const CRing& r = (*m)[k];
        const int n = r.m_count;
        // (the lower corners: the last ring's upper ones lie at the north pole)
        EXPECT_NEAR(AngleOf(r.Lower(0)), kTwoPi, 1e-9) << k;
        EXPECT_NEAR(AngleOf(r.Lower(1)), (n - 1) * kTwoPi / n, 1e-9) << k;
        EXPECT_NEAR(AngleOf(r.Center(0)), (n - 0.5) * kTwoPi / n, 1e-9) << k;
    }
}

TEST(SphereModel, RowsWithoutLedsAreSkippedButKeepTheirLatitude)
{
    const std::vector<std::int16_t> counts{3, 0, 3};
    const auto m = MakeSphereRings(3, 3, counts);
    ASSERT_EQ(m->size(), 3);
    EXPECT_EQ((*m)[0].m_gridRow, 0);
    EXPECT_EQ((*m)[1].m_gridRow, 2);
    EXPECT_EQ((*m)[1].m_first, 3);
    EXPECT_EQ((*m)[2].m_count, 0);
    EXPECT_EQ((*m)[2].m_gridRow, -1);
    EXPECT_TRUE((*m)[2].m_texCols.empty());
    // Ring 1 is grid row 2: z from -1 + 2 x (2 / 3) up to 1.
    EXPECT_NEAR((*m)[1].Lower(0)[2], 1.0 / 3.0, 1e-12);
    EXPECT_DOUBLE_EQ((*m)[1].Upper(0)[2], 1.0);
}

TEST(SphereModel, TwentyFourRowsStepByATwelfth)
{
    const std::vector<std::int16_t> counts = layout::SphereRowCounts(24, 32);
    const auto m = MakeSphereRings(24, 32, counts);
    ASSERT_EQ(m->size(), 24);
    for (int k = 0; k < 24; ++k) {
        const CRing& r = (*m)[k];
        ASSERT_GE(r.m_count, 1) << k;
        EXPECT_NEAR(r.Lower(0)[2], -1.0 + k / 12.0, 1e-12) << k;
        EXPECT_NEAR(r.Upper(0)[2], -1.0 + (k + 1) / 12.0, 1e-12) << k;
        EXPECT_NEAR(r.Center(0)[2], -1.0 + (k + 0.5) / 12.0, 1e-12) << k;
    }
    EXPECT_DOUBLE_EQ((*m)[23].Upper(0)[2], 1.0);
    // Every ring's lower corners of ring 0 lie at the pole (radius 0).
    EXPECT_DOUBLE_EQ(std::hypot((*m)[0].Lower(5)[0], (*m)[0].Lower(5)[1]), 0.0);
}

TEST(SphereModel, MissingInputsGiveAnEmptyModel)
{
    const std::vector<std::int16_t> counts{4, 4};
    struct Case {
        int rows;
        int cols;
        std::size_t countsGiven;
        int rings;
        std::int64_t leds;
    };
    const Case cases[] = {
        {0, 4, 2, 0, 0},  {-3, 4, 2, 0, 0}, {2, 0, 2, 0, 0},
        {2, 4, 0, 2, 0},  // no counts: rings, all empty
        {4, 4, 2, 4, 8},  // counts shorter than the rows: the rest have none
        {65536 + 2, 4, 2, 2, 8}, // taken as 16-bit values
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const auto m = MakeSphereRings(c.rows, c.cols, std::span(counts.data(), c.countsGiven));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->size(), c.rings);
        EXPECT_EQ(m->LedCount(), c.leds);
    }
}

TEST(SphereModel, BuildReplacesTheGlobalModel)
{
    ResetSphereModel();
    EXPECT_EQ(g_sphereRings, nullptr);
    const std::vector<std::int16_t> counts{2, 2};
    BuildSphereRings(2, 2, counts);
    ASSERT_NE(g_sphereRings, nullptr);
    EXPECT_EQ(g_sphereRings->size(), 2);
    EXPECT_EQ(g_sphereRings->Ring(2), nullptr);
    EXPECT_EQ(g_sphereRings->Ring(-1), nullptr);
    ResetSphereModel();
}

TEST(SphereModel, AnLedShowsOnePixelOrTheAverageOfTwo)
{
    // Pixels (B, G, R): 10,20,30 | 41,51,61 | 200,100,0
    const std::uint8_t row[] = {10, 20, 30, 41, 51, 61, 200, 100, 0};
    struct Case {
        float texCol;
        int width;
        std::array<std::uint8_t, 3> bgr;
    };
    const Case cases[] = {
        {0.474f, 3, {10, 20, 30}},  // left pixel
        {0.475f, 3, {25, 35, 45}},  // (a + b) >> 1
        {0.5f, 3, {25, 35, 45}},
        {0.525f, 3, {25, 35, 45}},
        {0.526f, 3, {41, 51, 61}},  // right pixel
        {1.5f, 3, {120, 75, 30}},
        {2.5f, 3, {200, 100, 0}},   // the right pixel held to the row: the last one twice
        {2.9f, 3, {200, 100, 0}},
        {9.0f, 3, {200, 100, 0}},   // a grid column past a narrower frame
        {1.0f, 1, {10, 20, 30}},
        {0.5f, 0, {0, 0, 0}},       // no pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texCol);
        EXPECT_EQ(SampleLed(c.texCol, row, c.width), c.bgr);
    }
}

TEST(SphereModel, ThePanelReadsAndWritesLedsOfItsRing)
{
    // Two rings of two LEDs on a 4 x 2 grid: columns 0 and 2.
    const std::vector<std::int16_t> counts{2, 2};
    const auto m = MakeSphereRings(2, 4, counts);
    CFrameData frame(4, 2, nullptr);
    // Ring 0 is picture row 0 from the top: stored row 1.
    std::uint8_t* top = frame.Row(1);
    top[6] = 7;
    top[7] = 8;
    top[8] = 9;
    std::uint8_t bgr[3] = {};
    ASSERT_TRUE(GetSpherePixel(frame, *m, 0, 1, bgr));
    EXPECT_EQ(bgr[0], 7);
    EXPECT_EQ(bgr[2], 9);
    const std::uint8_t red[3] = {0, 0, 255};
    ASSERT_TRUE(SetSpherePixel(frame, *m, 1, 0, red));
    EXPECT_EQ(frame.Row(0)[2], 255);
    struct Case {
        int ring;
        int index;
    };
    for (const Case c : {Case{2, 0}, Case{-1, 0}, Case{0, 2}, Case{0, -1}}) {
        EXPECT_FALSE(GetSpherePixel(frame, *m, c.ring, c.index, bgr)) << c.ring << "," << c.index;
        EXPECT_FALSE(SetSpherePixel(frame, *m, c.ring, c.index, red)) << c.ring << "," << c.index;
    }
    // A ring past a shorter frame's rows reads nothing.
    CFrameData low(4, 1, nullptr);
    EXPECT_FALSE(GetSpherePixel(low, *m, 1, 0, bgr));
    // A frame without a body gives nothing and is left alone.
    frame.ReleaseBody();
    EXPECT_FALSE(GetSpherePixel(frame, *m, 0, 0, bgr));
    EXPECT_FALSE(SetSpherePixel(frame, *m, 0, 0, red));
    EXPECT_FALSE(frame.HasBody());
}

TEST(SphereModel, AnLedAtHalfAColumnWritesBothPixels)
{
    // One ring of 2 LEDs over 3 columns: LED 1 at column 1.5.
    const std::vector<std::int16_t> counts{2};
    const auto m = MakeSphereRings(1, 3, counts);
    ASSERT_FLOAT_EQ((*m)[0].m_texCols[1], 1.5f);
    CFrameData frame(3, 1, nullptr);
    const std::uint8_t c[3] = {1, 2, 3};
    ASSERT_TRUE(SetSpherePixel(frame, *m, 0, 1, c));
    const std::uint8_t* row = frame.Row(0);
    const std::uint8_t expected[9] = {0, 0, 0, 1, 2, 3, 1, 2, 3};
    EXPECT_TRUE(std::equal(row, row + 9, expected));
}

} // namespace
