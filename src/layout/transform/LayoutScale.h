#pragma once
// Scaling and shifting the whole layout: every controller keeps its place, its model and all
// its per-port tables; only the cell codes of its ports are rewritten, lamps that fall outside
// the new grid leave their ports, and every controller's port count becomes its highest port
// holding a lamp + 1.
//
// A lamp at (column c, row r) goes to column trunc(c / scaleX + offsetX), row
// trunc(r / scaleY + offsetY), computed in single precision. The grid becomes
//   cols' = max(trunc(cols / scaleX + offsetX + extraCols + e), floor((cols - 1) / scaleX) + 1
//                                                                + offsetX + extraCols)
// with e = 1 when scaleX >= 1 and cols mod trunc(scaleX) is not 0 (else 0), and rows' the same
// way; the second term keeps the lamps of the last column and row when the scale is no whole
// number (64 columns at 1.5 give 43, not 42). Integer scales give the first term (64 at 2: 32,
// at 3: 22).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CCtrlData;

namespace layouttransform {

struct ScaleParams {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int offsetX = 0;
    int extraCols = 0;
    int offsetY = 0;
    int extraRows = 0;
};

struct GridSize {
    int cols = 0;
    int rows = 0;
    bool operator==(const GridSize&) const = default;
};

// The size of one side after the scale (may be 0 or negative for odd offsets).
int ScaledSide(int size, float scale, int offset, int extra);
// Both sides after the scale, unchecked (0 each when a scale is not above 0).
GridSize ScaledSize(int cols, int rows, const ScaleParams& p);
// The new grid; nothing when a scale is not above 0, the grid would be empty, or it would pass
// the layout's limits (layout::GridSizeFits).
std::optional<GridSize> ScaledGrid(int cols, int rows, const ScaleParams& p);
// Where a cell code goes: (row' << 16) | column', each side truncated toward zero and taken
// as 16 bits; nothing when it falls outside cols' x rows' (negative sides fall out).
std::optional<std::uint32_t> ScaledCode(std::uint32_t code, const ScaleParams& p, const GridSize& grid);

// Scales the controllers' ports in place. Nothing changes (nullopt) when ScaledGrid refuses.
std::optional<GridSize> ScaleLayout(std::vector<std::unique_ptr<CCtrlData>>& ctrls, int cols, int rows,
                                    const ScaleParams& p);

// The occupancy of a grid of cols x rows: for every lamp of every port of every controller one
// more on its cell (saturating); base is the starting counts (a sphere's blocked cells), or
// all free when it does not fit the grid.
std::vector<std::uint32_t> OccupancyOf(const std::vector<std::unique_ptr<CCtrlData>>& ctrls, int cols, int rows,
                                       const std::vector<std::uint8_t>& base = {});

} // namespace layouttransform
