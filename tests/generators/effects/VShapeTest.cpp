// The V-shape sweep: the computed frame counts, the front and its lag, the symmetry, the
// black after the passes, the fold sweep's pairs of identical items, thin regions, and the
// read position left alone.
#include "EffectsTestSupport.h"

using namespace efftest;

namespace {

struct CountCase {
    const char* name;
    int w, h, item, shape, slope, passes, entries;
    long long frames;
};

TEST_F(EffectTest, FrameCountsAreComputedFromLagColoursAndLength)
{
    const CountCase cases[] = {
        // 10 x 6, slope 1, C = 3, P = 2: item 0 lag (6 - 3 - 1) = 2, L = 10.
        {"Sweep0", 10, 6, 0, 0, 1, 2, 3, 18},
        {"Cross0", 10, 6, 0, 1, 1, 2, 3, 28},
        {"Fold0", 10, 6, 0, 2, 1, 2, 3, 18},
        // item 2: xc = 5, lag 4, L = 6.
        {"Sweep2", 10, 6, 2, 0, 1, 2, 3, 16},
        {"Cross3", 10, 6, 3, 1, 1, 2, 3, 22},
        // slope 2 doubles the lag; a slope not smaller than a side acts as 1.
        {"Slope2", 10, 6, 0, 0, 2, 2, 3, 20},
        {"SlopeTooLarge", 10, 6, 0, 0, 6, 2, 3, 18},
        {"OddWidth", 9, 9, 0, 0, 1, 1, 4, 17},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset(c.w, c.h, 0, c.entries);
        colors.m_readPos = 2 % c.entries;
        controls.vshape = VShapeParams{c.passes, c.shape, c.slope};
        EXPECT_EQ(run(design::VShape, c.item), c.frames);
        EXPECT_EQ(g_pFrames->size(), 1 + c.frames);
        EXPECT_EQ(colors.m_readPos, 2 % c.entries);
        EXPECT_EQ(design::VShapeFrameCount(c.item, {0, 0, c.w, c.h}, c.entries, *controls.vshape).frames, c.frames);
    }
}

TEST_F(EffectTest, SweepFrontEntersOnTheCentreRowAndLagsOnePixelPerRow)
{
    for (bool wy : {false, true}) {
        SCOPED_TRACE(wy ? "W/Y" : "24-bit");
        reset(9, 9, 0, 4);
        useWY(wy);
        colors.m_readPos = 3; // the sweep starts from entry 0 all the same
        controls.vshape = VShapeParams{1, 0, 1};
        ASSERT_EQ(run(design::VShape, 0), 17);
        // Frame k: in row 4 + j entry e sits at column 8 - (k - 1 - e) + j (for k - 1 - e >= j).
        std::vector<Check> checks;
        for (int k = 1; k <= 4; ++k)
            for (int j = 0; j <= 4; ++j)
                for (int e = 0; e < k; ++e) {
                    const int x = 8 - (k - 1 - e) + j;
                    if (x <= 8 && k - 1 - e >= j) {
                        checks.push_back({k, x, 4 + j, E(e)});
                        checks.push_back({k, x, 4 - j, E(e)}); // mirrored below the centre row
                    }
                }
        // Before the front: still black; after C x P = 4 colours black enters.
        checks.push_back({1, 7, 4, Bg});
        checks.push_back({1, 8, 5, Bg});
        checks.push_back({5, 8, 4, Bg});
        checks.push_back({5, 7, 4, E(3)});
        expectPixels(checks, wy);
        // Every frame is top-bottom symmetric about row 4.
        for (int f = 1; f <= 17; ++f)
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 9; ++x)
                    ASSERT_EQ(px(*g_pFrames->at(f), x, y), px(*g_pFrames->at(f), x, 8 - y)) << f;
        EXPECT_EQ(colors.m_readPos, 3);
    }
}

TEST_F(EffectTest, CrossSweepSecondPhaseStartsAFreshCounter)
{
    reset(8, 4, 0, 3);
    controls.vshape = VShapeParams{1, 1, 1};
    // Item 1 (Right): lag (4 - 2 - 1) = 1, L = 8; N = 1 + 3 + 16 = 20.
    ASSERT_EQ(run(design::VShape, 1), 20);
    // Phase one (frames 1 .. 8) as the sweep to the right: entry 0 enters at column 0 of
    // row 2 in frame 1. Phase two's counter-sweep enters entry 0 again at column 7 of row 2.
    expectPixels({{1, 0, 2, E(0)}, {2, 0, 2, E(1)}, {2, 1, 2, E(0)}, {9, 7, 2, E(0)}}, false);
}

TEST_F(EffectTest, FoldSweepGivesTheSameFramesForLeftAndRightAndForUpAndDown)
{
    for (int pair : {0, 2}) {
        std::vector<std::uint8_t> first;
        for (int item : {pair, pair + 1}) {
            reset(10, 8, 0, 4);
            useWY(true);
            controls.vshape = VShapeParams{2, 2, 1};
            const int made = run(design::VShape, item);
            ASSERT_GT(made, 0);
            const auto bytes = bytesOfFrames(1, made);
            if (first.empty())
                first = bytes;
            else
                EXPECT_EQ(bytes, first) << item;
        }
    }
}

TEST_F(EffectTest, ThinRegionsMakeNoVShapeFrames)
{
    controls.vshape = VShapeParams{};
    for (const CellRect sel : {CellRect{3, 0, 4, 8}, CellRect{0, 3, 16, 4}})
        for (int item = 0; item < 4; ++item) {
            reset(16, 8);
            useWY(true);
            host.selection = sel;
            EXPECT_EQ(run(design::VShape, item), 0);
            EXPECT_EQ(g_pFrames->size(), 1);
            EXPECT_EQ(host.history.UndoCount(), 0);
        }
}

TEST_F(EffectTest, VShapeValuesOutOfRangeMakeNothing)
{
    for (const VShapeParams p : {VShapeParams{0, 0, 1}, VShapeParams{1001, 0, 1}, VShapeParams{1, 0, 0},
                                 VShapeParams{1, 0, 10000}}) {
        reset(8, 8);
        controls.vshape = p;
        EXPECT_EQ(run(design::VShape, 0), 0);
        EXPECT_EQ(g_pFrames->size(), 1);
    }
    reset(8, 8);
    controls.vshape = VShapeParams{};
    EXPECT_EQ(run(design::VShape, 4), 0);
}

TEST_F(EffectTest, SweepInsideASelectionChangesOnlyTheSelection)
{
    reset(16, 8, 9, 4);
    host.selection = CellRect{4, 2, 10, 6}; // columns 4 .. 9, stored rows 2 .. 5
    controls.vshape = VShapeParams{1, 0, 1};
    const int made = run(design::VShape, 0);
    ASSERT_GT(made, 0);
    for (int f = 1; f <= made; ++f)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                if (x < 4 || x >= 10 || y < 2 || y >= 6)
                    ASSERT_EQ(px(*g_pFrames->at(f), x, y), (Px3{9, 9, 9})) << f << " " << x << "," << y;
    // The centre row of the selection is yc = (2 + 6) / 2 = 4: entry 0 enters at column 9.
    expectPixels({{1, 9, 4, E(0)}}, false);
}

} // namespace

namespace {

TEST(VShapePainters, OneStepFeedsFromTheNeighbouringLineAsItNowStands)
{
    // 4 x 3 frame, pixel (x, y) = (x + 1, y + 1, 0x40); the colour entry 0.
    const std::vector<ColorSeqEntry> seq = {entry(0)};
    auto frame = [] {
        auto f = std::make_unique<CFrameData>(4, 3, nullptr);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                setPx(*f, x, y, pat(x, y));
        return f;
    };
    {
        // Left with slope 1 on rows 0 .. 1: row 0 moves left and takes the colour at x = 3;
        // row 1 moves left and takes at x = 3 the pixel of row 0 at x = 2 after row 0 moved.
        auto f = frame();
        VShapeShiftLeft(*f, 0, 0, 4, 2, 0, 1, seq);
        EXPECT_EQ(px(*f, 0, 0), pat(1, 0));
        EXPECT_EQ(px(*f, 2, 0), pat(3, 0));
        EXPECT_EQ(px(*f, 3, 0), entryPx(0));
        EXPECT_EQ(px(*f, 2, 1), pat(3, 1));
        EXPECT_EQ(px(*f, 3, 1), pat(3, 0));
        EXPECT_EQ(px(*f, 0, 2), pat(0, 2)); // outside the rectangle
    }
    {
        // Up with slope 1 on the left 2 columns: rows move up, row 0 takes row 1's pixels one
        // column to the right (as row 1 now stands: the old row 0), the colour at x = 1.
        auto f = frame();
        VShapeShiftUp(*f, 0, 0, 2, 3, 0, 1, seq);
        EXPECT_EQ(px(*f, 0, 2), pat(0, 1));
        EXPECT_EQ(px(*f, 0, 1), pat(0, 0));
        EXPECT_EQ(px(*f, 0, 0), pat(1, 0));
        EXPECT_EQ(px(*f, 1, 0), entryPx(0));
        EXPECT_EQ(px(*f, 2, 0), pat(2, 0));
    }
    {
        // A colour index outside the sequence paints black; a slope not below the width
        // paints nothing.
        auto f = frame();
        VShapeShiftRight(*f, 0, 0, 4, 1, 5, 1, seq);
        EXPECT_EQ(px(*f, 0, 0), (Px3{0, 0, 0}));
        auto g = frame();
        VShapeShiftDown(*g, 0, 0, 4, 3, 0, 3, seq);
        EXPECT_EQ(px(*g, 0, 0), pat(0, 0));
    }
}

} // namespace
