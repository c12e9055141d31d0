// Mask-following wiring: the nearest-lamp order against a plain scan, the serpentine block
// wiring and the block order on drawn masks, and degenerate masks.
#include "layout/wiring/MaskWire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace maskwire;

namespace {

using Cell = std::pair<int, int>; // (row, column), absolute

// A mask drawn as rows of '#' (available) and '.' (not).
std::vector<std::uint8_t> Draw(const std::vector<std::string>& rows)
{
    std::vector<std::uint8_t> g;
    for (const auto& r : rows)
        for (char ch : r)
            g.push_back(ch == '#' ? 1 : 0);
    return g;
}

std::vector<Cell> Cells(const std::vector<std::uint32_t>& codes)
{
    std::vector<Cell> v;
    for (auto c : codes)
        v.emplace_back(int(c >> 16), int(c & 0xFFFF));
    return v;
}

// Cells in a drawn grid numbered 1, 2, ... in wiring order, as rows of numbers ('.' none):
// the wiring order read off a picture.
std::vector<Cell> Numbered(const std::vector<std::vector<int>>& rows, int left, int top)
{
    std::vector<Cell> v;
    for (int i = 0; i < int(rows.size()); ++i)
        for (int j = 0; j < int(rows[std::size_t(i)].size()); ++j) {
            const int n = rows[std::size_t(i)][std::size_t(j)];
            if (n <= 0)
                continue;
            if (int(v.size()) < n)
                v.resize(std::size_t(n), Cell{-1, -1});
            v[std::size_t(n - 1)] = Cell{top + i, left + j};
        }
    return v;
}

bool AllZero(const std::vector<std::uint8_t>& g)
{
    for (auto b : g)
        if (b)
            return false;
    return true;
}

// The nearest-lamp order exactly as stated: every step scans all cells column by column,
// each column from the top, and keeps a cell only when it is strictly nearer (double
// precision Euclidean distance).
std::vector<std::uint32_t> NearestByScan(const MaskRegion& region, std::vector<std::uint8_t> grid,
                                         std::optional<std::uint32_t> lastLamp)
{
    std::vector<std::uint32_t> out;
    double px = 0, py = 0; // absolute column, row
    if (lastLamp) {
        px = double(*lastLamp & 0xFFFF);
        py = double(*lastLamp >> 16);
    }
    for (;;) {
        int bi = -1, bj = -1;
        double best = 0;
        for (int j = 0; j < region.width; ++j)
            for (int i = 0; i < region.height; ++i) {
                if (!grid[std::size_t(i * region.width + j)])
                    continue;
                const double dx = double(region.left + j) - px, dy = double(region.top + i) - py;
                const double d = std::sqrt(dx * dx + dy * dy);
                if (bi < 0 || d < best) {
                    best = d;
                    bi = i;
                    bj = j;
                }
            }
        if (bi < 0)
            return out;
        grid[std::size_t(bi * region.width + bj)] = 0;
        out.push_back(CellCode(std::uint32_t(region.top + bi), std::uint32_t(region.left + bj)));
        px = region.left + bj;
        py = region.top + bi;
    }
}

// Windows C runtime sequence.
struct Rand {
    std::uint32_t x;
    int Next() { return int(((x = x * 214013u + 2531011u) >> 16) & 0x7FFF); }
    int Below(int n) { return Next() % n; }
};

// ---- nearest-lamp order ----

struct NearestCase {
    const char* name;
    MaskRegion region;
    std::vector<std::string> mask;
    std::optional<Cell> last; // the port's last lamp (row, column); none for an empty port
    std::vector<Cell> expected;
};

class NearestOrder : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestOrder, GivesThePortList)
{
    const auto& c = GetParam();
    auto grid = Draw(c.mask);
    std::optional<std::uint32_t> last;
    if (c.last)
        last = CellCode(std::uint32_t(c.last->first), std::uint32_t(c.last->second));
    EXPECT_EQ(Cells(WireNearest(c.region, grid, last)), c.expected);
    EXPECT_TRUE(AllZero(grid));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NearestOrder,
    ::testing::Values(
        // An empty port starts at the grid's top-left cell, even for a region far from it.
        NearestCase{"EmptyPortStartsAtGridOrigin", {3, 2, 4, 3},
                    {"..#.", //
                     "#...", //
                     "...#"},
                    std::nullopt,
                    {{3, 3}, {2, 5}, {4, 6}}},
        // A port ending at column 10, row 5 continues from there.
        NearestCase{"ContinuesFromLastLamp", {8, 4, 4, 3},
                    {"#...", //
                     "...#", //
                     "#..."},
                    Cell{5, 10},
                    {{5, 11}, {4, 8}, {6, 8}}},
        // Four cells at distance 1: the first column wins; then the upper of two ties.
        NearestCase{"TiesGoToColumnThenRow", {0, 0, 3, 3},
                    {".#.", //
                     "#.#", //
                     ".#."},
                    Cell{1, 1},
                    {{1, 0}, {0, 1}, {1, 2}, {2, 1}}},
        // Two cells at the same distance in one column: the top one.
        NearestCase{"TieInOneColumnTakesTop", {0, 0, 1, 5},
                    {"#", ".", ".", ".", "#"},
                    Cell{2, 0},
                    {{0, 0}, {4, 0}}},
        NearestCase{"FullGrid", {0, 0, 3, 2},
                    {"###", //
                     "###"},
                    std::nullopt,
                    {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 2}, {1, 2}}},
        NearestCase{"OneLamp", {7, 9, 3, 3},
                    {"...", //
                     "..#", //
                     "..."},
                    std::nullopt,
                    {{10, 9}}},
        NearestCase{"EmptyMask", {0, 0, 3, 2},
                    {"...", //
                     "..."},
                    Cell{0, 0},
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NearestOrder, MatchesThePlainScanOnRandomMasks)
{
    for (std::uint32_t seed = 1; seed <= 600; ++seed) {
        Rand rnd{seed};
        MaskRegion region;
        region.width = 1 + rnd.Below(seed % 10 == 0 ? 70 : 24);
        region.height = 1 + rnd.Below(seed % 10 == 0 ? 70 : 24);
        region.left = rnd.Below(40);
        region.top = rnd.Below(40);
        const int density = 1 + rnd.Below(100);
        std::vector<std::uint8_t> grid(std::size_t(region.width * region.height));
        for (auto& b : grid)
            b = rnd.Below(100) < density ? std::uint8_t(1 + rnd.Below(3)) : 0;
        std::optional<std::uint32_t> last;
        if (rnd.Below(3))
            last = CellCode(std::uint32_t(rnd.Below(120)), std::uint32_t(rnd.Below(120)));
        std::vector<std::uint8_t> plain(grid.size());
        for (std::size_t i = 0; i < grid.size(); ++i)
            plain[i] = grid[i] ? 1 : 0;
        const auto expected = NearestByScan(region, plain, last);
        const auto got = WireNearest(region, grid, last);
        ASSERT_EQ(got, expected) << "seed " << seed;
        ASSERT_TRUE(AllZero(grid)) << "seed " << seed;
    }
}

// Lines of lamps exactly half-way between cells make many ties at every step.
TEST(NearestOrder, MatchesThePlainScanOnTieHeavyMasks)
{
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        Rand rnd{seed};
        MaskRegion region{rnd.Below(5), rnd.Below(5), 2 + rnd.Below(30), 2 + rnd.Below(30)};
        std::vector<std::uint8_t> grid(std::size_t(region.width * region.height), 0);
        const int step = 2 + rnd.Below(3);
        for (int i = 0; i < region.height; ++i)
            for (int j = 0; j < region.width; ++j)
                grid[std::size_t(i * region.width + j)] = (i % step == 0 || j % step == 0) ? 1 : 0;
        std::optional<std::uint32_t> last =
            CellCode(std::uint32_t(region.top + region.height / 2), std::uint32_t(region.left + region.width / 2));
        const auto expected = NearestByScan(region, grid, last);
        ASSERT_EQ(WireNearest(region, grid, last), expected) << "seed " << seed;
    }
}

// ---- serpentine block wiring ----

struct BlockCase {
    const char* name;
    std::vector<std::string> mask; // the whole grid
    int x0, y0, x1, y1;
    int k;
    std::vector<std::vector<int>> order; // wiring order numbered over the grid
};

class BlockWiring : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockWiring, GivesTheOrder)
{
    const auto& c = GetParam();
    auto grid = Draw(c.mask);
    const int width = int(c.mask[0].size()), height = int(c.mask.size());
    std::vector<std::uint32_t> out;
    WireBlock(c.x0, c.y0, c.x1, c.y1, width, height, grid, c.k, out);
    EXPECT_EQ(Cells(out), Numbered(c.order, 0, 0));
    for (int i = c.y0; i < c.y1; ++i)
        for (int j = c.x0; j < c.x1; ++j)
            EXPECT_EQ(grid[std::size_t(i * width + j)], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockWiring,
    ::testing::Values(
        BlockCase{"FullTopLeft", {"######", "######", "######"}, 0, 0, 6, 3, 1,
                  {{1, 2, 3, 4, 5, 6}, {12, 11, 10, 9, 8, 7}, {13, 14, 15, 16, 17, 18}}},
        BlockCase{"FullBottomRight", {"######", "######", "######"}, 0, 0, 6, 3, 2,
                  {{18, 17, 16, 15, 14, 13}, {7, 8, 9, 10, 11, 12}, {6, 5, 4, 3, 2, 1}}},
        BlockCase{"FullBottomLeft", {"###", "###"}, 0, 0, 3, 2, 0, {{6, 5, 4}, {1, 2, 3}}},
        BlockCase{"FullTopRight", {"###", "###"}, 0, 0, 3, 2, 3, {{3, 2, 1}, {4, 5, 6}}},
        // The gap in the top rows is not jumped: the run below it on the left is shorter.
        BlockCase{"GapLeftForASecondSweep", {"##..##", "##..##", "######"}, 0, 0, 6, 3, 1,
                  {{1, 2, 0, 0, 14, 13}, {4, 3, 0, 0, 11, 12}, {5, 6, 7, 8, 9, 10}}},
        // A gap as wide as the rows below it on both sides is jumped.
        BlockCase{"GapJumped", {"#.#", "###"}, 0, 0, 3, 2, 1, {{1, 0, 2}, {5, 4, 3}}},
        // An empty row inside the block: the sweep goes round it through the next row.
        BlockCase{"EmptyRowInside", {"###", "...", "###", "###"}, 0, 0, 3, 4, 2,
                  {{9, 8, 7}, {0, 0, 0}, {4, 5, 6}, {3, 2, 1}}},
        // Only the block's part of the grid is wired.
        BlockCase{"PartOfGrid", {"####", "####", "####"}, 1, 1, 3, 3, 1,
                  {{0, 0, 0, 0}, {0, 1, 2, 0}, {0, 4, 3, 0}}},
        BlockCase{"OneCell", {"...", ".#.", "..."}, 0, 0, 3, 3, 0, {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}},
        BlockCase{"Empty", {"...", "..."}, 0, 0, 3, 2, 3, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- block order ----

struct MaskBlocksCase {
    const char* name;
    MaskRegion region;
    int corner;
    std::vector<std::string> mask;
    std::vector<std::vector<int>> order;
};

class MaskBlocks : public ::testing::TestWithParam<MaskBlocksCase> {};

TEST_P(MaskBlocks, GivesThePortList)
{
    const auto& c = GetParam();
    auto grid = Draw(c.mask);
    EXPECT_EQ(Cells(WireMaskBlocks(c.region, c.corner, grid)),
              Numbered(c.order, c.region.left, c.region.top));
    EXPECT_TRUE(AllZero(grid));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaskBlocks,
    ::testing::Values(
        // Three bars from the bottom right: each bar from its bottom left upward, and since
        // the last lamp of a bar lies at the top, the next bar starts at the bottom again.
        MaskBlocksCase{"ThreeBarsFromBottomRight", {10, 20, 8, 4}, 0,
                       {"##.##.##", "##.##.##", "##.##.##", "##.##.##"},
                       {{24, 23, 0, 16, 15, 0, 8, 7},
                        {21, 22, 0, 13, 14, 0, 5, 6},
                        {20, 19, 0, 12, 11, 0, 4, 3},
                        {17, 18, 0, 9, 10, 0, 1, 2}}},
        // From the top right: a bar ending low keeps top-down, a bar ending high turns the
        // next one bottom-up.
        MaskBlocksCase{"DirectionFollowsLastLamp", {0, 0, 8, 4}, 1,
                       {"##.##.##", "##.##.##", "##....##", "##....##"},
                       {{20, 19, 0, 9, 10, 0, 1, 2},
                        {17, 18, 0, 12, 11, 0, 4, 3},
                        {16, 15, 0, 0, 0, 0, 5, 6},
                        {13, 14, 0, 0, 0, 0, 8, 7}}},
        // Top-down: an empty row splits the column block into two row blocks.
        MaskBlocksCase{"EmptyRowSplitsTopDown", {0, 0, 3, 4}, 3, {"###", "###", "...", "###"},
                       {{3, 2, 1}, {4, 5, 6}, {0, 0, 0}, {9, 8, 7}}},
        // Bottom-up: the rows from the top to the lowest non-empty row are one block.
        MaskBlocksCase{"EmptyRowKeptBottomUp", {0, 0, 3, 4}, 2, {"###", "###", "...", "###"},
                       {{9, 8, 7}, {4, 5, 6}, {0, 0, 0}, {3, 2, 1}}},
        // Empty columns at both edges and between blocks are skipped.
        MaskBlocksCase{"EmptyEdgeColumns", {0, 0, 7, 2}, 3, {".#..#..", ".#..#.."},
                       {{0, 1, 0, 0, 4, 0, 0}, {0, 2, 0, 0, 3, 0, 0}}},
        MaskBlocksCase{"FullGrid", {0, 0, 3, 2}, 3, {"###", "###"}, {{3, 2, 1}, {4, 5, 6}}},
        MaskBlocksCase{"OneLamp", {5, 5, 3, 3}, 0, {"...", ".#.", "..."},
                       {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}},
        MaskBlocksCase{"EmptyMask", {0, 0, 3, 2}, 1, {"...", "..."}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every available cell is wired once, in every corner, and the grid is consumed.
TEST(MaskBlocks, WiresEveryCellOnceOnRandomMasks)
{
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        Rand rnd{seed};
        MaskRegion region{rnd.Below(50), rnd.Below(50), 1 + rnd.Below(30), 1 + rnd.Below(30)};
        const int density = 1 + rnd.Below(100);
        std::vector<std::uint8_t> grid(std::size_t(region.width * region.height));
        for (auto& b : grid)
            b = rnd.Below(100) < density ? 1 : 0;
        const auto mask = grid;
        const int corner = int(seed % 4);
        const auto got = WireMaskBlocks(region, corner, grid);
        ASSERT_TRUE(AllZero(grid)) << "seed " << seed;
        std::vector<int> seen(mask.size(), 0);
        for (auto code : got) {
            const int i = int(code >> 16) - region.top, j = int(code & 0xFFFF) - region.left;
            ASSERT_TRUE(i >= 0 && i < region.height && j >= 0 && j < region.width) << "seed " << seed;
            ++seen[std::size_t(i * region.width + j)];
        }
        for (std::size_t n = 0; n < mask.size(); ++n)
            ASSERT_EQ(seen[n], mask[n]) << "seed " << seed;
    }
}

// ---- degenerate input ----

TEST(MaskWire, DegenerateRegionsWireNothingAndKeepTheGrid)
{
    struct Case {
        MaskRegion region;
        std::size_t gridSize;
    };
    const Case cases[] = {
        {{0, 0, 0, 3}, 4},  // no columns
        {{0, 0, 3, 0}, 4},  // no rows
        {{0, 0, -2, 2}, 4}, // negative size
        {{0, 0, 3, 3}, 8},  // grid shorter than the region
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> grid(c.gridSize, 1);
        EXPECT_TRUE(WireNearest(c.region, grid, std::nullopt).empty());
        EXPECT_TRUE(WireMaskBlocks(c.region, 0, grid).empty());
        EXPECT_EQ(grid, std::vector<std::uint8_t>(c.gridSize, 1));
    }
    std::vector<std::uint8_t> grid(4, 1);
    EXPECT_TRUE(WireMaskBlocks({0, 0, 2, 2}, 4, grid).empty()); // no such corner
    std::vector<std::uint32_t> out;
    WireBlock(0, 0, 2, 2, 2, 2, grid, 7, out); // no such block corner
    WireBlock(1, 0, 3, 2, 2, 2, grid, 1, out); // block beyond the grid's right edge
    WireBlock(0, -1, 2, 1, 2, 2, grid, 1, out); // and above its top
    WireBlock(1, 1, 1, 2, 2, 2, grid, 1, out);  // no columns
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(grid, std::vector<std::uint8_t>(4, 1));
}

TEST(MaskWire, BlockCornerOfRegionCorner)
{
    struct Case {
        int regionCorner;
        bool topDown;
        int blockCorner;
    };
    const Case cases[] = {{0, false, 0}, {0, true, 1}, {1, true, 1}, {1, false, 0},
                          {2, false, 2}, {2, true, 3}, {3, true, 3}, {3, false, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(BlockCorner(c.regionCorner, c.topDown), c.blockCorner) << c.regionCorner;
}

} // namespace
