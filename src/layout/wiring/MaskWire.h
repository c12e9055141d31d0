#pragma once
// Mask-following auto-wiring: the two lamp orders the layout view uses when a region is wired
// "along the mask" (the single-lamp module, mask wiring on). Pure logic over plain inputs: the
// caller builds the availability grid, calls one of the orders, and appends the returned cell
// codes to the current port in the order given, one undo node per lamp (cell code, port,
// position it got), inside the undo step it has begun.
//
// The availability grid is width x height bytes, row-major, for the region whose top-left cell
// is (left, top) on the layout grid: byte [i * width + j] is 1 when cell (column left + j,
// row top + i) was marked for wiring (its occupancy is already counted), else 0. Any non-zero
// byte counts as 1. The orders consume it: every cell they return is set to 0 in it, and every
// available cell is returned exactly once.
//
// Returned cell codes are absolute: ((top + i) << 16) | (left + j).
//
// The orders know nothing of controllers: with no current controller or no selected port the
// caller does not call them (and wires nothing).
//
// No port limit applies: all marked cells go onto the one port, however many there are. The
// caller therefore does not move on to the next port at the limit when it hands a region over
// to these orders (unlike the tile orders); the capacity check on save is the warning.
//
// Degenerate input (width or height 0 or negative, a grid shorter than width * height, a block
// outside the grid) gives no cells and leaves the grid as it is.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace maskwire {

// Cell code of a layout cell.
constexpr std::uint32_t CellCode(std::uint32_t row, std::uint32_t column)
{
    return (row << 16) | (column & 0xFFFFu);
}

// The availability grid's region on the layout grid: top-left cell and size in cells.
struct MaskRegion {
    int left = 0;
    int top = 0;
    int width = 0;  // columns: right - left
    int height = 0; // rows: bottom - top
};

// Nearest-lamp order. The start point is `lastLamp`, the cell code of the port's last lamp, or
// the layout grid's cell (0, 0) when the port is empty (nullopt). Each step takes the available
// cell nearest to the current point (Euclidean distance); on a tie the first cell in the scan
// column by column from the region's left column, each column from its top row. The taken
// cell becomes the current point. Returns the taken cells in order.
// Runs on a bucket index over the grid, in about O(n) for compact masks.
std::vector<std::uint32_t> WireNearest(const MaskRegion& region, std::span<std::uint8_t> grid,
                                       std::optional<std::uint32_t> lastLamp);

// Block order. `regionCorner` is the region corner of the tile orders: 0 bottom-right,
// 1 top-right, 2 bottom-left, 3 top-left (others give no cells). The region is split into
// column blocks (runs of non-empty columns, scanned from the right for corners 0 and 1, from
// the left for 2 and 3), each column block into row blocks, and each row block is wired with
// WireBlock; the vertical direction of the next column block follows where the last lamp
// landed. Returns the cells in wiring order.
std::vector<std::uint32_t> WireMaskBlocks(const MaskRegion& region, int regionCorner,
                                          std::span<std::uint8_t> grid);

// Serpentine wiring of one block: columns x0 .. x1 - 1, rows y0 .. y1 - 1 of a width x height
// availability grid, block corner k (0 start bottom-left, 1 top-left, 2 bottom-right,
// 3 top-right: odd starts at the top, 0 and 1 at the left; not the region corner code).
// Appends the block's available cells to `out` as codes relative to the grid ((i << 16) | j)
// and clears them in the grid.
void WireBlock(int x0, int y0, int x1, int y1, int width, int height, std::span<std::uint8_t> grid,
               int k, std::vector<std::uint32_t>& out);

// The block corner used for a region corner (block corner = 2 for region corners 2 and 3,
// else 0; plus 1 when the block is wired top-down).
constexpr int BlockCorner(int regionCorner, bool topDown)
{
    return (regionCorner == 2 || regionCorner == 3 ? 2 : 0) + (topDown ? 1 : 0);
}

} // namespace maskwire
