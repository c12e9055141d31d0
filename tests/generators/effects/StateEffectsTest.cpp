// Dropping, Toy bricks, Sound wave and Jalousie on small frames: pixels of the made frames
// against values worked out by hand from the generators' rules, in 24-bit and in W/Y mode;
// seeded runs reproduce; run lengths; degenerate regions.
#include "EffectsTestSupport.h"

#include "platform/CrtRandom.h"

#include <set>

using namespace efftest;

namespace {

struct Case {
    const char* name;
    int w, h; // the frame (the whole frame is the region)
    int category;
    int item;
    int count;
    std::uint32_t seed;
    int framesMade;
    std::vector<Check> checks;
};

std::vector<Check> operator+(std::vector<Check> a, const std::vector<Check>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Jalousie on 4 x 10 with 3 blocks: block height 4, 4 frames; in frame k rows with
// y mod 4 <= k show entry k (item 2); item 3 is its top-bottom mirror.
std::vector<Check> blinds(bool mirrored)
{
    std::vector<Check> out;
    for (int k = 0; k < 4; ++k)
        for (int y = 0; y < 10; ++y)
            for (int x : {0, 3}) {
                const int yy = mirrored ? 9 - y : y;
                out.push_back({k + 1, x, yy, y % 4 <= k ? E(k) : Bg});
            }
    return out;
}
// Jalousie items 0 and 1 on 10 x 2 with 3 blocks: columns with x mod 4 <= k; item 0 mirrored.
std::vector<Check> blindColumns(bool mirrored)
{
    std::vector<Check> out;
    for (int k = 0; k < 4; ++k)
        for (int x = 0; x < 10; ++x) {
            const int xx = mirrored ? 9 - x : x;
            out.push_back({k + 1, xx, 1, x % 4 <= k ? E(k) : Bg});
        }
    return out;
}

// Sound wave item 0 on 4 x 2 with seed 1 (draws 41, 18467, 6334, 26500, ...): bar lengths
// (row 0, row 1) per frame (1, 1), (0, 2), (1, 3), (2, 2); a bar of length n covers columns
// 3 - n .. 3, entry 0 at its tip. Item 1 mirrors it left to right.
std::vector<Check> barsRows(bool mirrored)
{
    const int lengths[4][2] = {{1, 1}, {0, 2}, {1, 3}, {2, 2}};
    std::vector<Check> out;
    for (int k = 0; k < 4; ++k)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                const int n = lengths[k][y];
                const int tip = 3 - n;
                const Want w = x >= tip ? E(x - tip) : Bg;
                out.push_back({k + 1, mirrored ? 3 - x : x, y, w});
            }
    return out;
}
// Sound wave item 0 on a region one row high (4 x 1, seed 1): one single-pixel bar of
// lengths 1, 0, 1, 2 in frames 1 .. 4.
std::vector<Check> barOneRow()
{
    const int lengths[4] = {1, 0, 1, 2};
    std::vector<Check> out;
    for (int k = 0; k < 4; ++k)
        for (int x = 0; x < 4; ++x) {
            const int tip = 3 - lengths[k];
            out.push_back({k + 1, x, 0, x >= tip ? E(x - tip) : Bg});
        }
    return out;
}
// Sound wave item 2 on 2 x 3 with seed 1: both column bars have lengths 1, 0, 1 in frames
// 1 .. 3 (rows 0 .. n, entry 0 at row n); item 3 hangs them from the top.
std::vector<Check> barsColumns(bool mirrored)
{
    const int lengths[3] = {1, 0, 1};
    std::vector<Check> out;
    for (int k = 0; k < 3; ++k)
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 3; ++y) {
                const int n = lengths[k];
                const Want w = y <= n ? E(n - y) : Bg;
                out.push_back({k + 1, x, mirrored ? 2 - y : y, w});
            }
    return out;
}

const std::vector<Case>& cases()
{
    using namespace design;
    static const std::vector<Case> all = {
        // Dropping Style1 on a 1 x 2 frame, N = 0: the drop lands in frame 2 and starts a
        // puddle, which fills row 0 in frame 3 (the level rises) and the next drop fills
        // row 1 in frame 4.
        {"DroppingStyle1", 1, 2, Dropping, 0, 0, 7, 4,
         {{1, 0, 0, Bg}, {1, 0, 1, E(0)}, {2, 0, 0, E(1)}, {2, 0, 1, Bg}, {3, 0, 0, E(2)}, {3, 0, 1, E(2)},
          {4, 0, 0, E(3)}, {4, 0, 1, E(3)}}},
        // With a large N the landed drops vanish into the pool: frame 3 shows only the
        // falling drop.
        {"DroppingStyle1LargeN", 1, 2, Dropping, 0, 5, 7, -1, {{3, 0, 0, Bg}, {3, 0, 1, E(2)}}},
        // Style2: the drops are white; the puddle covers the drop on the row it lands on.
        {"DroppingStyle2", 1, 2, Dropping, 1, 0, 7, 3,
         {{1, 0, 0, Bg}, {1, 0, 1, White}, {2, 0, 0, E(1)}, {2, 0, 1, Bg}, {3, 0, 0, E(2)}, {3, 0, 1, E(2)}}},
        {"JalousieUp", 4, 10, Jalousie, 2, 3, 0, 4, blinds(false)},
        {"JalousieDown", 4, 10, Jalousie, 3, 3, 0, 4, blinds(true)},
        {"JalousieRight", 10, 2, Jalousie, 1, 3, 0, 4, blindColumns(false)},
        {"JalousieLeft", 10, 2, Jalousie, 0, 3, 0, 4, blindColumns(true)},
        // More blocks than rows: one-pixel blocks, a single frame.
        {"JalousieManyBlocks", 4, 10, Jalousie, 2, 20, 0, 1, {{1, 0, 0, E(0)}, {1, 3, 9, E(0)}, {1, 2, 5, E(0)}}},
        {"SoundWaveLeft", 4, 2, SoundWave, 0, 4, 1, 4, barsRows(false)},
        {"SoundWaveRight", 4, 2, SoundWave, 1, 4, 1, 4, barsRows(true)},
        {"SoundWaveOneRow", 4, 1, SoundWave, 0, 4, 1, 4, barOneRow()},
        {"SoundWaveUp", 2, 3, SoundWave, 2, 3, 1, 3, barsColumns(false)},
        {"SoundWaveDown", 2, 3, SoundWave, 3, 3, 1, 3, barsColumns(true)},
    };
    return all;
}

using Param = KindParam<Case>;

class StateTable : public EffectTest, public ::testing::WithParamInterface<Param> {};

TEST_P(StateTable, PixelsFollowTheRules)
{
    const Case& c = *GetParam().c;
    reset(c.w, c.h);
    useWY(GetParam().wy);
    controls.count = c.count;
    controls.seed = c.seed;
    const int made = run(c.category, c.item);
    if (c.framesMade >= 0)
        EXPECT_EQ(made, c.framesMade);
    EXPECT_EQ(g_pFrames->size(), 1 + made);
    if (GetParam().wy)
        EXPECT_EQ(g_pFramesWY->size(), 1 + made);
    expectPixels(c.checks, GetParam().wy);
    // The read position advances by one for the whole run.
    EXPECT_EQ(colors.m_readPos, 1);
}

INSTANTIATE_TEST_SUITE_P(Items, StateTable, ::testing::ValuesIn(bothKinds(cases())), kindName<Case>);

// ---------------------------------------------------------------- Dropping Style3

TEST_F(EffectTest, DroppingStyle3TrailsFollowTheSeededColumns)
{
    for (bool wy : {false, true}) {
        SCOPED_TRACE(wy ? "W/Y" : "24-bit");
        reset(16, 8, 0, 40);
        useWY(wy);
        // A selection: columns 3 .. 12, rows from the top 0 .. 8 (all rows).
        host.selection = CellRect{3, 0, 13, 8};
        controls.count = 5;
        controls.seed = 1234;
        ASSERT_EQ(run(design::Dropping, 2), 5);
        gc::crtSrand(1234);
        const int x1 = 3 + gc::crtRand() % 10;
        const int x3 = 3 + gc::crtRand() % 10;
        const int x5 = 3 + gc::crtRand() % 10;
        ASSERT_NE(x1, x3);
        // Frame 1: the head of drop 1 on the top row; frame 2 it has fallen one row and
        // entry 1 trails above it; frame 3 a new drop at x3.
        std::vector<Check> checks = {{1, x1, 7, E(0)}, {1, x1, 6, Bg}, {2, x1, 6, E(0)}, {2, x1, 7, E(1)},
                                     {3, x1, 5, E(0)}, {3, x1, 6, E(1)}, {3, x1, 7, E(2)}, {3, x3, 7, E(0)},
                                     {3, x3, 6, Bg},   {5, x1, 3, E(0)}, {5, x1, 7, E(4)}};
        if (x5 != x1 && x5 != x3)
            checks.push_back({5, x5, 7, E(0)});
        expectPixels(checks, wy);
        // The columns outside the selection keep the background.
        expectPixels({{5, 0, 7, Bg}, {5, 15, 3, Bg}}, wy);
    }
}

TEST_F(EffectTest, DroppingStyle3TrailOutlivesTheRegion)
{
    // A 40-entry trail on an 8-row region: 39 frames after it started its entries 32 .. 39
    // fill the column; 46 frames after, only its last entry is left, on the bottom row.
    reset(200, 8, 0, 40);
    controls.count = 47;
    controls.seed = 9;
    ASSERT_EQ(run(design::Dropping, 2), 47);
    gc::crtSrand(9);
    std::vector<int> columns;
    for (int k = 1; k <= 47; k += 2)
        columns.push_back(gc::crtRand() % 200);
    // No later drop shares the first drop's column.
    for (std::size_t i = 1; i < columns.size(); ++i)
        ASSERT_NE(columns[i], columns[0]) << i;
    const int x = columns[0];
    expectPixels({{40, x, 0, E(32)}, {40, x, 7, E(39)}, {47, x, 0, E(39)}, {47, x, 1, Bg}}, false);
}

TEST_F(EffectTest, SeededRunsAreByteIdenticalAndDifferentSeedsDiffer)
{
    struct Run {
        int category, item, count;
    };
    for (const Run& r : {Run{design::Dropping, 0, 0}, Run{design::Dropping, 1, 2}, Run{design::Dropping, 2, 12},
                         Run{design::SoundWave, 0, 12}, Run{design::SoundWave, 3, 12}}) {
        SCOPED_TRACE(std::to_string(r.category) + "/" + std::to_string(r.item));
        std::vector<std::uint8_t> first;
        for (std::uint32_t seed : {77u, 77u, 78u}) {
            reset(12, 6);
            useWY(true);
            controls.count = r.count;
            controls.seed = seed;
            const int made = run(r.category, r.item);
            ASSERT_GT(made, 0);
            const std::vector<std::uint8_t> bytes = bytesOfFrames(1, made);
            if (first.empty())
                first = bytes;
            else if (seed == 77u)
                EXPECT_EQ(bytes, first);
            else
                EXPECT_NE(bytes, first);
        }
    }
}

TEST_F(EffectTest, TwinFramesShowTheSamePictureAsThe24BitFrames)
{
    // Every 5-channel frame made equals the 24-bit frame in B, G, R wherever an entry colour
    // was painted (the fixture's entries have the same 24-bit and 5-channel colours), and in
    // W, Y carries the entry's levels: the twin follows the same drops, bars and bricks.
    ToyBrickParams bricks;
    controls.toyBricks = bricks;
    for (int category : {design::Dropping, design::SoundWave, design::ToyBricks, design::Jalousie}) {
        SCOPED_TRACE(category);
        reset(20, 6);
        useWY(true);
        controls.count = category == design::Jalousie ? 3 : 10;
        controls.seed = 5;
        const int made = run(category, 0);
        ASSERT_GT(made, 0);
        ASSERT_EQ(g_pFramesWY->size(), g_pFrames->size());
        for (int i = 1; i <= made; ++i)
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 20; ++x) {
                    const Px3 a = px(*g_pFrames->at(i), x, y);
                    const Px5 b = px5(*g_pFramesWY->at(i), x, y);
                    ASSERT_EQ((Px3{b[0], b[1], b[2]}), a) << i << " " << x << "," << y;
                    if (a != Px3{0, 0, 0} && a != Px3{255, 255, 255})
                        ASSERT_EQ(b[3], a[0] - 0xA0 + 50);
                }
    }
}

// ---------------------------------------------------------------- Toy bricks

TEST_F(EffectTest, ToyBricksWithTheStartValuesFlyThroughThenStack)
{
    reset(40, 6, 0, 4);
    controls.toyBricks = ToyBrickParams{};
    const int made = run(design::ToyBricks, 0);
    EXPECT_EQ(made, design::ToyBrickFrameCount(0, {0, 0, 40, 6}, 40, 6, ToyBrickParams{}, 1'000'000));
    ASSERT_GT(made, 60);
    // Lanes of 2 rows: lane 0 rows 0-1, lane 1 rows 2-3, lane 2 rows 4-5. The brick of frame
    // index 0 starts at column 38 and moves one column per frame; in frame index k (the
    // k + 1-th made) it covers 38 - k .. 39 - k in colour k mod 4.
    expectPixels({{21, 18, 0, E(0)}, {21, 19, 1, E(0)}, {21, 17, 0, Bg}, {21, 20, 0, Bg},
                  // the brick of frame 5 in lane 1 at 38 - 15 = 23
                  {21, 23, 2, E(0)}, {21, 24, 3, E(0)}, {21, 22, 2, Bg},
                  // the brick of frame 15, lane 0 again, at 33
                  {21, 33, 0, E(0)}, {21, 34, 1, E(0)},
                  // frame index 40: the first brick has reached -2 (outside) and leaves
                  {41, 0, 0, Bg}, {41, 1, 0, Bg},
                  // frame index 53: the brick of frame 15 rests at the near edge
                  {54, 0, 0, E(1)}, {54, 1, 1, E(1)}, {55, 0, 0, E(2)}, {60, 0, 0, E(3)}},
                 false);
}

TEST_F(EffectTest, ToyBricksReboundThreePixelsAndComeBack)
{
    reset(40, 6, 0, 4);
    ToyBrickParams p;
    p.rebound = 3;
    controls.toyBricks = p;
    ASSERT_GT(run(design::ToyBricks, 0), 60);
    // The brick of frame 15 lands at frame index 53 and is at 0, 1, 2, 3, 2, 1, 0 in frame
    // indexes 53 .. 59: its first column.
    const int at[] = {0, 1, 2, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i) {
        const int k = 53 + i;
        SCOPED_TRACE(k);
        expectPixels({{k + 1, at[i], 0, E(k % 4)}, {k + 1, at[i] + 1, 0, E(k % 4)}}, false);
        if (at[i] > 0)
            expectPixels({{k + 1, at[i] - 1, 0, Bg}}, false);
    }
}

TEST_F(EffectTest, ToyBricksItemsAreMirrorsAndTranspositionsOfEachOther)
{
    // Item 0 on 40 x 6 against item 1 (left-right mirror), item 3 on 6 x 40 (the transposed
    // run: rows for columns) and item 2 (its top-bottom mirror).
    auto frames = [&](int w, int h, int item) {
        reset(w, h);
        useWY(true);
        controls.toyBricks = ToyBrickParams{};
        const int made = run(design::ToyBricks, item);
        std::vector<std::vector<Px3>> out;
        for (int i = 1; i <= made; ++i) {
            std::vector<Px3> f;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    f.push_back(px(*g_pFrames->at(i), x, y));
            out.push_back(f);
        }
        return out;
    };
    const auto left = frames(40, 6, 0);
    const auto right = frames(40, 6, 1);
    const auto down = frames(6, 40, 3);
    const auto up = frames(6, 40, 2);
    ASSERT_EQ(left.size(), right.size());
    ASSERT_EQ(left.size(), down.size());
    ASSERT_EQ(left.size(), up.size());
    for (std::size_t i = 0; i < left.size(); ++i)
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 40; ++x) {
                const Px3 v = left[i][std::size_t(y * 40 + x)];
                ASSERT_EQ(right[i][std::size_t(y * 40 + 39 - x)], v);
                ASSERT_EQ(down[i][std::size_t(x * 6 + y)], v);
                ASSERT_EQ(up[i][std::size_t((39 - x) * 6 + y)], v);
            }
}

TEST_F(EffectTest, ToyBricksNeedThePanel)
{
    reset(40, 6);
    controls.toyBricks.reset();
    EXPECT_EQ(run(design::ToyBricks, 0), 0);
    EXPECT_EQ(g_pFrames->size(), 1);
}

TEST_F(EffectTest, ToyBricksZeroSizesCountAsOneAndAnIntervalBelowOneWaitsForRest)
{
    reset(8, 2);
    ToyBrickParams p;
    p.width = 0;
    p.height = 0;
    p.lanes = 0;
    p.interval = 0;
    p.stackFrom = 0;
    controls.toyBricks = p;
    const int made = run(design::ToyBricks, 0);
    // One-pixel bricks in one lane, each made when the one before has come to rest: the first
    // flies through to -1 (7 + 1 moves), then bricks stack from column 0 .. 7.
    EXPECT_GT(made, 8);
    const CFrameData& last = *g_pFrames->at(made);
    for (int x = 0; x < 8; ++x)
        EXPECT_NE(px(last, x, 0), (Px3{0, 0, 0})) << x;
}

// ---------------------------------------------------------------- degenerate regions

TEST_F(EffectTest, AZeroWidthSelectionMakesNothingInEveryGenerator)
{
    controls.toyBricks = ToyBrickParams{};
    controls.vshape = VShapeParams{};
    for (int category : {design::Dropping, design::ToyBricks, design::SoundWave, design::Jalousie, design::Gradual,
                         design::Diffusing, design::Rotation, design::VShape})
        for (int item = 0; item < 4; ++item) {
            SCOPED_TRACE(std::to_string(category) + "/" + std::to_string(item));
            reset(8, 6);
            useWY(true);
            host.selection = CellRect{3, 1, 3, 5};
            controls.count = 5;
            controls.seed = 1;
            EXPECT_EQ(run(category, item), 0);
            EXPECT_EQ(g_pFrames->size(), 1);
            EXPECT_EQ(g_pFramesWY->size(), 1);
            EXPECT_EQ(host.history.UndoCount(), 0);
        }
}

TEST_F(EffectTest, OnePixelRegionsRunToTheirEnd)
{
    controls.toyBricks = ToyBrickParams{};
    for (int category : {design::Dropping, design::ToyBricks, design::SoundWave, design::Jalousie})
        for (int item = 0; item < 4; ++item) {
            SCOPED_TRACE(std::to_string(category) + "/" + std::to_string(item));
            reset(1, 1);
            useWY(true);
            controls.count = 3;
            controls.seed = 2;
            const int made = run(category, item);
            if (category == design::Dropping && item == 3)
                EXPECT_EQ(made, 0);
            else
                EXPECT_GT(made, 0);
            EXPECT_EQ(g_pFramesWY->size(), g_pFrames->size());
        }
}

} // namespace

namespace {

TEST_F(EffectTest, TheDirectionFillRecoloursThePaintedPixelsAndKeepsTheBackground)
{
    // Jalousie item 2 on 6 x 4 with 2 blocks, direction "Left" (fill direction 0): the rows
    // painted in frame 1 (rows 0 and 2) are recoloured from the sequence along the row, the
    // other rows keep the background; the 5-channel frame follows in its own colours.
    reset(6, 4);
    ColorSequence installed(colors.m_entries);
    SetColorSequenceSource(&installed);
    useWY(true);
    controls.count = 2;
    controls.direction = 1;
    ASSERT_EQ(run(design::Jalousie, 2), 2);
    SetColorSequenceSource(nullptr);
    std::set<Px3> seen;
    for (int x = 0; x < 6; ++x) {
        const Px3 c = px(*g_pFrames->at(1), x, 0);
        bool isEntry = false;
        for (int i = 0; i < 4; ++i)
            isEntry = isEntry || c == entryPx(i);
        EXPECT_TRUE(isEntry) << x;
        seen.insert(c);
        EXPECT_EQ(px(*g_pFrames->at(1), x, 2), c);
        EXPECT_EQ(px(*g_pFrames->at(1), x, 1), (Px3{0, 0, 0}));
        const Px5 c5 = px5(*g_pFramesWY->at(1), x, 0);
        EXPECT_EQ((Px3{c5[0], c5[1], c5[2]}), c);
        EXPECT_EQ(c5[3], c[0] - 0xA0 + 50);
    }
    EXPECT_GT(seen.size(), 1u);
}

} // namespace
