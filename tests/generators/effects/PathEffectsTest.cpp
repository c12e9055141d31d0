// Gradual changing, Diffusing and Rotation: pixel checks worked out from the rules (brighten
// and darken steps, inflate and deflate borders, the linear fade, the rectangular ring
// order, the lagging rhombus quadrants), in 24-bit and W/Y mode; the partition property of
// the three path builders.
#include "EffectsTestSupport.h"

#include <set>

using namespace efftest;
using paint::PathList;

namespace {

struct Case {
    const char* name;
    int w, h;
    std::uint8_t fill; // every byte of the start frame
    int entries;
    int category;
    int item;
    int count;
    bool wrap;
    std::vector<Check> checks;
};

// Every pixel of frame f of a w x h frame.
std::vector<Check> whole(int f, int w, int h, Want want)
{
    std::vector<Check> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back({f, x, y, want});
    return out;
}
std::vector<Check> operator+(std::vector<Check> a, const std::vector<Check>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The rectangular rings of a 5 x 5 frame: ring 0 the edge, ring 1, ring 2 the centre.
std::vector<Check> rings5(int f, Want edge, Want middle, Want centre)
{
    std::vector<Check> out;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const int d = std::min({x, y, 4 - x, 4 - y});
            out.push_back({f, x, y, d == 0 ? edge : d == 1 ? middle : centre});
        }
    return out;
}

// The one-pixel border of frame f black, the inside `inside`.
std::vector<Check> bordered(int f, int w, int h, Want inside)
{
    std::vector<Check> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            out.push_back({f, x, y, border ? Bg : inside});
        }
    return out;
}

const std::vector<Case>& cases()
{
    using namespace design;
    static const std::vector<Case> all = {
        // Gradual: Brighten leaves white; Darkle steps 5 per frame.
        {"Brighten", 4, 3, 255, 4, Gradual, 0, 3, false, whole(1, 4, 3, Byte(255)) + whole(3, 4, 3, Byte(255))},
        {"BrightenSteps", 4, 3, 100, 4, Gradual, 0, 2, false, whole(1, 4, 3, Byte(105)) + whole(2, 4, 3, Byte(110))},
        {"Darkle", 4, 3, 255, 4, Gradual, 1, 51, false,
         whole(1, 4, 3, Byte(250)) + whole(50, 4, 3, Byte(5)) + whole(51, 4, 3, Byte(0))},
        // Fadeout over 4 frames from 200 to the background 0.
        {"Fadeout", 4, 3, 200, 4, Gradual, 4, 4, false,
         whole(1, 4, 3, Byte(150)) + whole(2, 4, 3, Byte(100)) + whole(3, 4, 3, Byte(50)) + whole(4, 4, 3, Bg)},
        {"FadeoutOne", 4, 3, 200, 4, Gradual, 4, 1, false, whole(1, 4, 3, Bg)},
        {"Transition", 4, 3, 9, 4, Gradual, 5, 5, false,
         whole(1, 4, 3, E(0)) + whole(2, 4, 3, E(1)) + whole(4, 4, 3, E(3)) + whole(5, 4, 3, E(0))},
        // Deflate: a one-pixel black border, the uniform inside kept; the second frame scales
        // the first (its border blends into the next ring) and is black on its own border.
        {"Deflate", 8, 6, 120, 4, Gradual, 3, 2, false,
         bordered(1, 8, 6, Byte(120)) +
             std::vector<Check>{{2, 0, 0, Bg}, {2, 7, 5, Bg}, {2, 0, 3, Bg}, {2, 3, 2, Byte(120)}, {2, 4, 3, Byte(120)}}},
        // Inflate of a uniform frame keeps it uniform (nothing uncovered).
        {"Inflate", 8, 6, 120, 4, Gradual, 2, 2, false, whole(2, 8, 6, Byte(120))},
        // Rectangle diffuse and shrink on 5 x 5 from black with entries A, B, C.
        {"RectangleDiffuse", 5, 5, 0, 3, Diffusing, 4, 3, false,
         rings5(1, Bg, Bg, E(0)) + rings5(2, Bg, E(0), E(1)) + rings5(3, E(0), E(1), E(2))},
        {"RectangleShrink", 5, 5, 0, 3, Diffusing, 5, 3, false,
         rings5(1, E(0), Bg, Bg) + rings5(2, E(1), E(0), Bg) + rings5(3, E(2), E(1), E(0))},
        // With wrap the middle ring takes the edge's colour instead of the current entry.
        {"RectangleDiffuseWrap", 5, 5, 0, 3, Diffusing, 4, 1, true, rings5(1, Bg, Bg, Bg)},
        // Elliptic rings: the colour enters at the innermost ring (the centre) and moves out.
        {"EllipseDiffuse", 9, 9, 0, 4, Diffusing, 0, 2, false,
         {{1, 4, 4, E(0)}, {1, 0, 0, Bg}, {2, 4, 4, E(1)}, {2, 0, 0, Bg}}},
        {"EllipseShrink", 9, 9, 0, 4, Diffusing, 1, 1, false, {{1, 0, 0, E(0)}, {1, 4, 4, Bg}}},
        // Rhombus diffuse on an even 4 x 4: the colour enters at the centre corner of each
        // quadrant: (2, 2) of the upper right quadrant, (1, 1) of the lower left.
        {"RhombusDiffuseEven", 4, 4, 0, 4, Diffusing, 2, 1, false,
         {{1, 2, 2, E(0)}, {1, 1, 1, E(0)}, {1, 2, 1, E(0)}, {1, 1, 2, E(0)}, {1, 0, 0, Bg}, {1, 3, 3, Bg}}},
        // Rhombus shrink on 4 x 4: the colour enters at the outer corners.
        {"RhombusShrinkEven", 4, 4, 0, 4, Diffusing, 3, 1, false,
         {{1, 0, 0, E(0)}, {1, 3, 3, E(0)}, {1, 0, 3, E(0)}, {1, 3, 0, E(0)}, {1, 1, 1, Bg}}},
        // Rotation with one entry paints the whole region in it, every item.
        {"RotationOneEntry0", 7, 5, 9, 1, Rotation, 0, 2, false, whole(1, 7, 5, E(0)) + whole(2, 7, 5, E(0))},
        {"RotationOneEntry1", 7, 5, 9, 1, Rotation, 1, 1, false, whole(1, 7, 5, E(0))},
        {"RotationOneEntry2", 7, 5, 9, 1, Rotation, 2, 1, false, whole(1, 7, 5, E(0))},
        {"RotationOneEntry3", 7, 5, 9, 1, Rotation, 3, 1, false, whole(1, 7, 5, E(0))},
    };
    return all;
}

using Param = KindParam<Case>;

class PathTable : public EffectTest, public ::testing::WithParamInterface<Param> {};

TEST_P(PathTable, PixelsFollowTheRules)
{
    const Case& c = *GetParam().c;
    reset(c.w, c.h, c.fill, c.entries);
    const bool wy = GetParam().wy;
    useWY(wy);
    if (wy) {
        // The 5-channel start frame: every byte the fill, W and Y too.
        CFrameDataWY& f = *g_pFramesWY->at(0);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                setPx5(f, x, y, {c.fill, c.fill, c.fill, c.fill, c.fill});
    }
    controls.count = c.count;
    controls.wrap = c.wrap;
    EXPECT_EQ(run(c.category, c.item), c.count);
    EXPECT_EQ(g_pFrames->size(), 1 + c.count);
    if (wy)
        EXPECT_EQ(g_pFramesWY->size(), 1 + c.count);
    expectPixels(c.checks, wy);
    // One read-position step per frame.
    EXPECT_EQ(colors.m_readPos, c.count % c.entries);
}

INSTANTIATE_TEST_SUITE_P(Items, PathTable, ::testing::ValuesIn(bothKinds(cases())), kindName<Case>);

TEST_F(EffectTest, RhombusOnAnOddRegionLeavesTheLaggingQuadrantsAsTheCopiedFrame)
{
    // 5 x 4 (odd width): the lower-left quadrant (0, 0, 2, 2) and the upper-left (0, 2, 2, 4)
    // are not painted in the first pass: they keep the copied start frame (fill 7).
    reset(5, 4, 7);
    controls.count = 2;
    ASSERT_EQ(run(design::Diffusing, 2), 2);
    expectPixels({{1, 0, 0, Byte(7)}, {1, 1, 1, Byte(7)}, {1, 0, 3, Byte(7)}, {1, 1, 2, Byte(7)},
                  // the right quadrants take the current entry at their centre corner
                  {1, 2, 2, E(0)}, {1, 2, 1, E(0)},
                  // second pass: the lagging quadrants enter the entry before the read position
                  {2, 1, 1, E(0)}, {2, 1, 2, E(0)}, {2, 2, 2, E(1)}},
                 false);
}

TEST_F(EffectTest, RhombusOnARegionOddBothWaysLagsTwoPasses)
{
    reset(5, 5, 7);
    controls.count = 3;
    ASSERT_EQ(run(design::Diffusing, 2), 3);
    // (0, 0, 2, 2) is left in passes 1 and 2 (the copy of the frame before, itself unpainted
    // there), painted from the third with the entry before the read position.
    expectPixels({{1, 0, 0, Byte(7)}, {2, 1, 1, Byte(7)}, {3, 1, 1, E(1)}}, false);
}

// ---------------------------------------------------------------- the path builders

struct Region {
    int l, t, r, b;
};

void expectPartition(const PathList& paths, const Region& g)
{
    std::set<std::pair<int, int>> seen;
    for (const auto& p : paths) {
        ASSERT_FALSE(p.empty());
        for (const auto& pt : p) {
            ASSERT_GE(pt.x, g.l);
            ASSERT_LT(pt.x, g.r);
            ASSERT_GE(pt.y, g.t);
            ASSERT_LT(pt.y, g.b);
            ASSERT_TRUE(seen.insert({pt.x, pt.y}).second) << pt.x << "," << pt.y;
        }
    }
    EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(g.r - g.l) * (g.b - g.t));
}

TEST(PathBuilders, EveryCellLiesInExactlyOnePath)
{
    const Region regions[] = {{0, 0, 1, 9}, {2, 3, 9, 8}, {0, 0, 16, 16}, {5, 1, 38, 21}, {0, 0, 9, 1}};
    for (const Region& g : regions) {
        SCOPED_TRACE(std::to_string(g.r - g.l) + "x" + std::to_string(g.b - g.t));
        PathList e;
        paint::BuildEllipseRings(e, g.l, g.t, g.r, g.b);
        expectPartition(e, g);
        for (int classes : {1, 3, 7}) {
            for (std::uint8_t swap : {0, 1}) {
                PathList s;
                paint::BuildSpiralPaths(s, g.l, g.t, g.r, g.b, swap, classes);
                expectPartition(s, g);
                EXPECT_LE(s.size(), std::size_t(classes));
            }
            PathList a;
            paint::BuildSectorPaths(a, g.l, g.t, g.r, g.b, classes);
            expectPartition(a, g);
            EXPECT_LE(a.size(), std::size_t(classes));
        }
        // An empty sequence counts as one class.
        PathList z;
        paint::BuildSectorPaths(z, g.l, g.t, g.r, g.b, 0);
        EXPECT_EQ(z.size(), 1u);
    }
}

TEST(PathBuilders, EllipseRingsAreNestedWithTheOutermostFirst)
{
    // 9 x 9: the first ellipse is 13 x 13 (9 x 1.424 = 12.8, made odd like 9) at -2, -2, then
    // 11 x 11 at -1, -1, 9 x 9 at 0, 0, ... at most 13 / 2 + 9 ellipses, until a side drops
    // below 1: the centre cell is in the innermost band, the corner outside all but the first.
    const std::vector<std::int32_t> c = paint::EllipseRingClasses(9, 9);
    ASSERT_EQ(c.size(), 81u);
    const auto at = [&](int x, int y) { return c[std::size_t(y * 9 + x)]; };
    EXPECT_EQ(at(4, 4), 7); // 13, 11, 9, 7, 5, 3, 1: seven ellipses
    EXPECT_EQ(at(0, 0), 1);
    EXPECT_EQ(at(0, 4), 3); // the 9 x 9 ellipse touches the edge's middle
    EXPECT_EQ(at(4, 0), 3);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(at(x, y), at(8 - x, y));
            EXPECT_EQ(at(x, y), at(x, 8 - y));
        }
    // Beyond 25 ellipses the classes go on counting (no 8-bit canvas).
    const std::vector<std::int32_t> big = paint::EllipseRingClasses(80, 80);
    EXPECT_GT(*std::max_element(big.begin(), big.end()), 25);
    // A 1-pixel-wide region: the builder stops when a side drops below 1.
    EXPECT_EQ(paint::EllipseRingClasses(1, 9).size(), 9u);
}

TEST(PathBuilders, SectorsFollowTheAngleRules)
{
    // 4 classes on 8 x 8 around (4, 4), worked out from the angle rules: the list holds the
    // highest class first, so class c is path 3 - c.
    PathList a;
    paint::BuildSectorPaths(a, 10, 20, 18, 28, 4);
    ASSERT_EQ(a.size(), 4u);
    auto classOf = [&](int x, int y) {
        for (std::size_t i = 0; i < a.size(); ++i)
            for (const auto& pt : a[i])
                if (pt.x == 10 + x && pt.y == 20 + y)
                    return 3 - int(i);
        return -1;
    };
    struct Cell {
        int x, y, cls;
    };
    const Cell cells[] = {
        {7, 4, 0}, // atan(-0) is not negative: angle 0
        {0, 4, 2}, // on the centre row left of the centre: plus pi
        {4, 0, 1}, // the vertical middle line below the centre row: pi / 2
        {4, 7, 3}, // above it: 3 pi / 2
        {4, 4, 0}, // the centre: angle 0
        {6, 1, 0}, // atan(1.5)
        {6, 6, 3}, // -pi / 4 + 2 pi
        {1, 1, 1}, // -pi / 4 + pi
        {1, 6, 2}, // atan(2 / 3) + pi
    };
    for (const Cell& c : cells)
        EXPECT_EQ(classOf(c.x, c.y), c.cls) << c.x << "," << c.y;
}

} // namespace

namespace {

TEST(PathBuilders, TheSwappedSpiralIsTheTransposedSpiralOnASquare)
{
    // On a square region the swapped spiral writes the transposed cells in the same order:
    // the class of (x, y) without swap is the class of (y, x) with it. The list holds the
    // highest class first.
    const int K = 3;
    auto classes = [&](std::uint8_t swap) {
        PathList p;
        paint::BuildSpiralPaths(p, 0, 0, 16, 16, swap, K);
        std::vector<int> grid(256, -1);
        for (std::size_t i = 0; i < p.size(); ++i)
            for (const auto& pt : p[i])
                grid[std::size_t(pt.y * 16 + pt.x)] = int(i);
        return std::make_pair(grid, p.size());
    };
    const auto [plain, n0] = classes(0);
    const auto [swapped, n1] = classes(1);
    ASSERT_EQ(n0, std::size_t(K));
    ASSERT_EQ(n1, std::size_t(K));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(plain[std::size_t(y * 16 + x)], swapped[std::size_t(x * 16 + y)]) << x << "," << y;
    // Rotation then turns: with the read position advancing, every path takes the entry its
    // neighbouring path had the frame before.
}

TEST_F(EffectTest, RotationTurnsOnePathPerFrame)
{
    for (int item : {0, 2}) {
        SCOPED_TRACE(item);
        reset(10, 10, 0, 3);
        controls.count = 2;
        ASSERT_EQ(run(design::Rotation, item), 2);
        // The paths of the run, as the generator builds them with K = 3.
        PathList p;
        if (item == 0)
            paint::BuildSpiralPaths(p, 0, 0, 10, 10, 0, 3);
        else
            paint::BuildSectorPaths(p, 0, 0, 10, 10, 3);
        ASSERT_EQ(p.size(), 3u);
        // Frame 1 starts at entry 0 on the head path and steps back (item 0) or forward
        // (item 2) from path to path; frame 2 starts at entry 1.
        const int stride = item == 2 ? 1 : -1;
        for (int f = 1; f <= 2; ++f)
            for (std::size_t i = 0; i < p.size(); ++i) {
                const int e = ((f - 1 + stride * int(i)) % 3 + 3) % 3;
                const auto& pt = p[i].front();
                EXPECT_EQ(px(*g_pFrames->at(f), pt.x, pt.y), entryPx(e)) << f << " path " << i;
            }
    }
}

} // namespace
