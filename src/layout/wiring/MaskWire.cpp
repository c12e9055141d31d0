/*
 * Turns a grid of bytes, nonzero for an available cell, into the list of cell codes in wiring
 * order. WireNearest goes from each lamp to the nearest cell left, using an index of buckets to
 * avoid scanning the whole grid. WireMaskBlocks cuts the region into blocks at empty columns and
 * has WireBlock sweep each one row by row. Both use up the grid as they go: a cell is cleared once
 * it is taken, so a caller that still needs the mask must pass a copy. A size or corner that does
 * not fit gives an empty list.
 */
#include "layout/wiring/MaskWire.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace maskwire {

namespace {

// The signs are tested first, since a negative size would turn into a huge unsigned one. The
// product is then formed in size_t, so large sizes do not overflow int.
bool GridFits(int width, int height, std::size_t size)
{
    return width > 0 && height > 0 && std::size_t(width) * std::size_t(height) <= size;
}

// The available cells of a grid in buckets of kSide x kSide cells, each with its count of
// available cells, for the nearest-cell search. The search visits buckets in square rings
// around the query's bucket and stops once no cell outside the rings can be as near as the
// best found; the best is the least (distance, column, row), which is the cell a scan column
// by column, each from the top, keeping only strictly nearer cells, would find.
class NearestIndex {
public:
    static constexpr int kShift = 3;
    static constexpr int kSide = 1 << kShift;

    // Rounds the bucket counts up, so a width of 17 gets (17 + 7) >> 3 = 3 buckets, the last one
    // partly filled. Members are initialized in the order they are declared, so m_bw and m_bh must
    // stay declared before m_count.
    NearestIndex(int width, int height, std::span<std::uint8_t> grid)
        : m_w(width), m_h(height), m_grid(grid), m_bw((width + kSide - 1) >> kShift),
          m_bh((height + kSide - 1) >> kShift),
          m_count(std::size_t(m_bw) * std::size_t(m_bh), 0)
    {
        for (int i = 0; i < m_h; ++i) {
            std::uint8_t* row = m_grid.data() + std::size_t(i) * std::size_t(m_w);
            std::uint8_t* counts = m_count.data() + std::size_t(i >> kShift) * std::size_t(m_bw);
            for (int j = 0; j < m_w; ++j) {
                if (row[j]) {
                    // Other nonzero values are normalized to 1, which Take asserts.
                    row[j] = 1;
                    ++counts[j >> kShift];
                    ++m_left;
                }
            }
        }
    }

    std::size_t Left() const { return m_left; }

    // The nearest available cell to (row, column) (grid-relative, may lie outside the grid),
    // as (i, j); there must be one.
    void Nearest(std::int64_t pr, std::int64_t pc, int& bestI, int& bestJ) const
    {
        // A query outside the grid starts from the closest bucket at the edge; the distances still
        // use the true position.
        const int cbx = int(std::clamp<std::int64_t>(FloorShift(pc), 0, m_bw - 1));
        const int cby = int(std::clamp<std::int64_t>(FloorShift(pr), 0, m_bh - 1));
        Best best;
        for (int r = 0;; ++r) {
            VisitRing(cbx, cby, r, pr, pc, best);
            // Cells not yet visited lie outside the box of buckets within ring r.
            const std::int64_t xlo = std::int64_t(cbx - r) << kShift;
            const std::int64_t xhi = (std::int64_t(cbx + r + 1) << kShift) - 1;
            const std::int64_t ylo = std::int64_t(cby - r) << kShift;
            const std::int64_t yhi = (std::int64_t(cby + r + 1) << kShift) - 1;
            std::int64_t bound = std::numeric_limits<std::int64_t>::max();
            bool outside = false;
            // A side of the box beyond which cells remain, and the distance along its axis.
            auto side = [&](bool cellsBeyond, std::int64_t gap) {
                if (cellsBeyond) {
                    outside = true;
                    bound = std::min(bound, std::max<std::int64_t>(0, gap));
                }
            };
            // Finds the least distance at which an unvisited cell could lie. For pc = 10 and r = 0
            // the box covers columns 8 to 15, so column 7 is 3 away and column 16 is 6 away, and
            // the columns give a bound of 3.
            side(xlo - 1 >= 0, pc - (xlo - 1));
            side(xhi + 1 < m_w, xhi + 1 - pc);
            side(ylo - 1 >= 0, pr - (ylo - 1));
            side(yhi + 1 < m_h, yhi + 1 - pr);
            // The comparison is strict because an unvisited cell at the same distance could still
            // win by its column or row. With a bound of 3, a best of 8 ends the search and a best
            // of 9 does not.
            if (!outside || (best.found && bound * bound > best.d2))
                break;
        }
        assert(best.found);
        bestI = best.i;
        bestJ = best.j;
    }

    // Clears the cell and lowers its bucket's count and the total together. VisitBucket skips
    // buckets whose count is 0, so a count out of step would hide cells or waste visits.
    void Take(int i, int j)
    {
        std::uint8_t& cell = m_grid[std::size_t(i) * std::size_t(m_w) + std::size_t(j)];
        assert(cell == 1);
        cell = 0;
        --m_count[std::size_t(i >> kShift) * std::size_t(m_bw) + std::size_t(j >> kShift)];
        --m_left;
    }

private:
    struct Best {
        bool found = false;
        std::int64_t d2 = 0;
        int i = 0;
        int j = 0;
    };

    // Bucket number rounded down for negative positions too: -1 and -8 give -1, -9 gives -2.
    static std::int64_t FloorShift(std::int64_t v) { return v >= 0 ? v >> kShift : -((-v + kSide - 1) >> kShift); }

    // Distance from p to the range lo to hi, both included; 0 inside it.
    static std::int64_t AxisGap(std::int64_t p, std::int64_t lo, std::int64_t hi)
    {
        return p < lo ? lo - p : (p > hi ? p - hi : 0);
    }

    // Visits the buckets exactly r steps from the centre, clipped to the grid.
    void VisitRing(int cbx, int cby, int r, std::int64_t pr, std::int64_t pc, Best& best) const
    {
        if (r == 0) {
            VisitBucket(cbx, cby, pr, pc, best);
            return;
        }
        const int x0 = std::max(cbx - r, 0), x1 = std::min(cbx + r, m_bw - 1);
        if (cby - r >= 0)
            for (int bx = x0; bx <= x1; ++bx)
                VisitBucket(bx, cby - r, pr, pc, best);
        if (cby + r < m_bh)
            for (int bx = x0; bx <= x1; ++bx)
                VisitBucket(bx, cby + r, pr, pc, best);
        // The side columns leave out the corner rows already visited above, so no bucket is
        // searched twice.
        const int y0 = std::max(cby - r + 1, 0), y1 = std::min(cby + r - 1, m_bh - 1);
        if (cbx - r >= 0)
            for (int by = y0; by <= y1; ++by)
                VisitBucket(cbx - r, by, pr, pc, best);
        if (cbx + r < m_bw)
            for (int by = y0; by <= y1; ++by)
                VisitBucket(cbx + r, by, pr, pc, best);
    }

    void VisitBucket(int bx, int by, std::int64_t pr, std::int64_t pc, Best& best) const
    {
        if (m_count[std::size_t(by) * std::size_t(m_bw) + std::size_t(bx)] == 0)
            return;
        const int j0 = bx << kShift, j1 = std::min(j0 + kSide, m_w);
        const int i0 = by << kShift, i1 = std::min(i0 + kSide, m_h);
        // Distance from the query to the bucket's box, which no cell inside can beat. A bucket at
        // exactly the best distance is still searched, as it may hold the winner of a tie.
        const std::int64_t gx = AxisGap(pc, j0, j1 - 1), gy = AxisGap(pr, i0, i1 - 1);
        if (best.found && gx * gx + gy * gy > best.d2)
            return;
        for (int i = i0; i < i1; ++i) {
            const std::uint8_t* row = m_grid.data() + std::size_t(i) * std::size_t(m_w);
            const std::int64_t dy = i - pr;
            for (int j = j0; j < j1; ++j) {
                if (!row[j])
                    continue;
                const std::int64_t dx = j - pc;
                const std::int64_t d2 = dx * dx + dy * dy;
                // Ties go to the lower column, then to the lower row. From (0, 0), the cells (row
                // 0, column 1) and (row 1, column 0) are both at 1, and the second wins.
                if (!best.found || d2 < best.d2 ||
                    (d2 == best.d2 && (j < best.j || (j == best.j && i < best.i)))) {
                    best.found = true;
                    best.d2 = d2;
                    best.i = i;
                    best.j = j;
                }
            }
        }
    }

    int m_w;
    int m_h;
    std::span<std::uint8_t> m_grid;
    int m_bw;
    int m_bh;
    std::vector<std::uint8_t> m_count; // at most kSide * kSide = 64 per bucket
    std::size_t m_left = 0;
};

// Length of the run of cells equal to v in `row` from column `from` in direction d; `edge`
// tells whether the run reaches the end of the row.
int Run(const std::uint8_t* row, int w, int from, int d, std::uint8_t v, bool& edge)
{
    int c = from, n = 0;
    while (c >= 0 && c < w && row[c] == v) {
        ++n;
        c += d;
    }
    edge = c < 0 || c >= w;
    return n;
}

// Added to the length of an empty run that reaches the end of the row, to mark that no cell lies
// on that side. It has to be larger than any row is wide, or a long run would pass for a marked
// one.
constexpr int kPenalty = 10000;

} // namespace

// Greedy walk: each lamp goes to the nearest cell left, measured from the one before, until no
// cell is left. The first is measured from lastLamp, which may lie outside the region.
std::vector<std::uint32_t> WireNearest(const MaskRegion& region, std::span<std::uint8_t> grid,
                                       std::optional<std::uint32_t> lastLamp)
{
    std::vector<std::uint32_t> out;
    if (!GridFits(region.width, region.height, grid.size()))
        return out;
    NearestIndex index(region.width, region.height, grid);
    out.reserve(index.Left());
    // Current point relative to the region; the layout grid's (0, 0) for an empty port.
    std::int64_t pr = -std::int64_t(region.top), pc = -std::int64_t(region.left);
    if (lastLamp) {
        pr += std::int64_t(*lastLamp >> 16);
        pc += std::int64_t(*lastLamp & 0xFFFFu);
    }
    while (index.Left() > 0) {
        int i = 0, j = 0;
        index.Nearest(pr, pc, i, j);
        index.Take(i, j);
        out.push_back(CellCode(std::uint32_t(region.top + i), std::uint32_t(region.left + j)));
        pr = i;
        pc = j;
    }
    return out;
}

// Wires the cells of the box x0 to x1, y0 to y1, ends exclusive, and appends grid-relative codes
// to out. An odd k makes the first sweep go down and an even one up; k of 0 or 1 starts from the
// left, 2 or 3 from the right. Cells a sweep passes by are left for the next, which runs the other
// way vertically. Bad arguments leave both grid and out unchanged.
void WireBlock(int x0, int y0, int x1, int y1, int width, int height, std::span<std::uint8_t> grid,
               int k, std::vector<std::uint32_t>& out)
{
    if (!GridFits(width, height, grid.size()) || k < 0 || k > 3 || x0 < 0 || y0 < 0 || x1 > width ||
        y1 > height || x0 >= x1 || y0 >= y1)
        return;
    const int w = x1 - x0, h = y1 - y0;
    // The box is moved into a copy of its own, so the run lengths below see only this block's
    // cells, and those disappear from the grid at once.
    std::vector<std::uint8_t> local(std::size_t(w) * std::size_t(h), 0);
    std::size_t left = 0;
    for (int i = 0; i < h; ++i) {
        std::uint8_t* src = grid.data() + std::size_t(y0 + i) * std::size_t(width) + std::size_t(x0);
        for (int j = 0; j < w; ++j) {
            if (src[j]) {
                local[std::size_t(i) * std::size_t(w) + std::size_t(j)] = 1;
                src[j] = 0;
                ++left;
            }
        }
    }
    auto rowAt = [&](int i) { return local.data() + std::size_t(i) * std::size_t(w); };
    const int startDir = (k == 0 || k == 1) ? 1 : -1;
    bool down = (k & 1) != 0;
    while (left > 0) {
        const std::size_t before = left;
        const int dv = down ? 1 : -1;
        const int firstRow = down ? 0 : h - 1, lastRow = down ? h - 1 : 0;
        // The sweep's first row holding a cell, and its first cell from the starting side.
        int r = firstRow, c = -1;
        // Rows without cells are passed over. r keeps its value, and the sweep goes on from that
        // row.
        for (;; r += dv) {
            const std::uint8_t* row = rowAt(r);
            for (int t = 0; t < w && c < 0; ++t) {
                const int col = startDir > 0 ? t : w - 1 - t;
                if (row[col])
                    c = col;
            }
            if (c >= 0 || r == lastRow)
                break;
        }
        if (c < 0)
            break;
        int d = startDir;
        for (;; r += dv) {
            std::uint8_t* row = rowAt(r);
            const bool last = r == lastRow;
            const std::uint8_t* next = last ? nullptr : rowAt(r + dv);
            bool keep = false, reachedEdge = false;
            while (true) {
                if (c < 0 || c >= w) {
                    reachedEdge = true;
                    break;
                }
                if (row[c]) {
                    row[c] = 0;
                    --left;
                    out.push_back(CellCode(std::uint32_t(y0 + r), std::uint32_t(x0 + c)));
                    c += d;
                    continue;
                }
                // There is no further row to change to, so the last row is followed to its end
                // across gaps.
                if (last) {
                    c += d;
                    continue;
                }
                const std::uint8_t v = next[c];
                bool aEdge = false, bEdge = false, gEdge = false;
                // At an empty cell, the next row decides. v is its cell at this column, a the
                // length of the run of v ahead including this column, and b the length of the run
                // behind.
                int a = 1 + Run(next, w, c + d, d, v, aEdge);
                if (aEdge && v == 0)
                    a += kPenalty;
                int b = Run(next, w, c - d, -d, v, bEdge);
                if (bEdge && v == 0)
                    b += kPenalty;
                // g is the width of the gap in this row, and e the first column after it.
                const int g = 1 + Run(row, w, c + d, d, 0, gEdge);
                const int e = c + d * g;
                // A gap no wider than the next row's runs on both sides is jumped. Row 1 1 0 0 1 1
                // 1 over a full row of 7: at c = 2, a = 5, b = 2 and g = 2, so the row goes on at
                // column 4.
                if (a >= g && b >= g && e >= 0 && e < w) {
                    c = e;
                    continue;
                }
                // Otherwise the row ends here, and c moves to where the next row is entered. Both
                // marked means the next row is empty, so c stays.
                if (!(a >= kPenalty && b >= kPenalty)) {
                    if (a < b) {
                        // Over a run of cells the nearer end is chosen: the far end ahead is
                        // entered turning round, the end behind is entered in the same direction.
                        // With d = 1, c = 3 and next row 0 0 1 1 1 0 0, a = 2 and b = 1, so it
                        // starts at column 2 and goes right. Over empty cells the nearest cell is
                        // chosen, keeping direction when it lies ahead.
                        if (v) {
                            c += d * (a - 1);
                        } else {
                            c += d * a;
                            keep = true;
                        }
                    } else {
                        if (v) {
                            c -= d * b;
                            keep = true;
                        } else {
                            c -= d * (b + 1);
                        }
                    }
                }
                break;
            }
            if (reachedEdge)
                c = d > 0 ? w - 1 : 0;
            c = std::clamp(c, 0, w - 1);
            // Without keep, the next row runs the other way, which gives the back-and-forth path.
            if (!keep)
                d = -d;
            if (last)
                break;
        }
        down = !down;
        assert(left < before); // every sweep takes its first cell
        // Ends the loop without progress when asserts are compiled out.
        if (left >= before)
            break;
    }
}

// Works through the blocks from the side the corner gives: 0 and 1 from the right, 2 and 3 from
// the left. An odd corner starts with topDown set, and after each block the row of its last lamp
// sets it for the next.
std::vector<std::uint32_t> WireMaskBlocks(const MaskRegion& region, int regionCorner,
                                          std::span<std::uint8_t> grid)
{
    std::vector<std::uint32_t> out;
    const int W = region.width, H = region.height;
    if (!GridFits(W, H, grid.size()) || regionCorner < 0 || regionCorner > 3)
        return out;
    const bool fromRight = regionCorner == 0 || regionCorner == 1;
    bool topDown = (regionCorner & 1) != 0;
    const std::int64_t top = region.top, bottom = std::int64_t(region.top) + H;
    auto at = [&](int i, int j) { return grid[std::size_t(i) * std::size_t(W) + std::size_t(j)] != 0; };
    auto columnEmpty = [&](int j) {
        for (int i = 0; i < H; ++i)
            if (at(i, j))
                return false;
        return true;
    };
    // t counts columns from the starting side, so one loop serves both directions.
    auto column = [&](int t) { return fromRight ? W - 1 - t : t; };
    std::vector<std::uint32_t> block;
    int t = 0;
    while (t < W) {
        while (t < W && columnEmpty(column(t)))
            ++t;
        if (t >= W)
            break;
        const int start = t;
        while (t < W && !columnEmpty(column(t)))
            ++t;
        // Turns the range back into grid columns, br exclusive. With W = 10 from the right, start
        // 2 and t 5 are columns 7 and 5, so bl = 5 and br = 8.
        const int bl = std::min(column(start), column(t - 1));
        const int br = std::max(column(start), column(t - 1)) + 1;
        ++t; // the separator column is not examined again
        auto rowEmpty = [&](int i) {
            for (int j = bl; j < br; ++j)
                if (at(i, j))
                    return false;
            return true;
        };
        const int k = BlockCorner(regionCorner, topDown);
        block.clear();
        // Top down, the block is also cut at empty rows and each band is wired on its own, upper
        // bands first. Bottom up, only the empty rows below are trimmed and the rest is wired as
        // one piece.
        if (topDown) {
            int i = 0;
            while (i < H) {
                while (i < H && rowEmpty(i))
                    ++i;
                if (i >= H)
                    break;
                const int s = i;
                while (i < H && !rowEmpty(i))
                    ++i;
                WireBlock(bl, s, br, i, W, H, grid, k, block);
            }
        } else {
            int i = H - 1;
            while (i >= 0 && rowEmpty(i))
                --i;
            if (i >= 0)
                WireBlock(bl, 0, br, i + 1, W, H, grid, k, block);
        }
        // WireBlock's codes are relative to the region; here they are shifted to layout cells.
        for (const std::uint32_t code : block)
            out.push_back(CellCode(std::uint32_t(region.top) + (code >> 16),
                                   std::uint32_t(region.left) + (code & 0xFFFFu)));
        if (!block.empty()) {
            const std::int64_t r = top + std::int64_t(block.back() >> 16);
            // Compares the last lamp's distances from top and bottom, and a tie depends on the
            // side. With 10 rows and the lamp in row 5 both are 5: topDown becomes true from the
            // right and false from the left.
            topDown = fromRight ? (r - top >= bottom - r) : (bottom - r < r - top);
        }
    }
    return out;
}

} // namespace maskwire
