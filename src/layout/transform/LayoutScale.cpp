/*
 * Rescales a lamp layout by dividing cell positions by a scale and adding an offset. The new grid
 * is worked out and checked first, and only then are the ports rewritten against it. Occupancy is
 * not adjusted along the way; it is counted afresh from the ports for a given grid size.
 */
#include "layout/transform/LayoutScale.h"

#include "core/model/CtrlData.h"
#include "layout/file/LayoutFile.h"
#include "layout/wiring/Occupancy.h"

#include <algorithm>
#include <cmath>

namespace layouttransform {

namespace {
// Truncation toward zero of a single-precision value, held to the int range.
long long Trunc(float v)
{
    // Written as a negation so that NaN also lands here; casting NaN or a too large float to an
    // integer is undefined.
    if (!(v > -2.0e9f))
        return -2000000000ll;
    if (!(v < 2.0e9f))
        return 2000000000ll;
    return static_cast<long long>(v);
}
} // namespace

int ScaledSide(int size, float scale, int offset, int extra)
{
    if (!(scale > 0.0f) || size < 1)
        return 0;
    const auto whole = static_cast<long long>(scale);
    // Testing the scale first keeps a scale below 1, whose whole part is 0, from reaching the
    // modulo. 10 columns at 3 leave a remainder, so e is 1 and trunc(3.33 + 1) gives 4.
    const int e = scale >= 1.0f && whole > 0 && size % whole != 0 ? 1 : 0;
    const long long first = Trunc(float(size) / scale + float(offset) + float(extra) + float(e));
    const long long last = static_cast<long long>(std::floor(double(float(size - 1) / scale))) + 1 + offset + extra;
    return int(std::clamp<long long>(std::max(first, last), -2000000000ll, 2000000000ll));
}

GridSize ScaledSize(int cols, int rows, const ScaleParams& p)
{
    if (!(p.scaleX > 0.0f) || !(p.scaleY > 0.0f))
        return {};
    return {ScaledSide(cols, p.scaleX, p.offsetX, p.extraCols), ScaledSide(rows, p.scaleY, p.offsetY, p.extraRows)};
}

std::optional<GridSize> ScaledGrid(int cols, int rows, const ScaleParams& p)
{
    const GridSize g = ScaledSize(cols, rows, p);
    if (!layout::GridSizeFits(g.cols, g.rows))
        return std::nullopt;
    return g;
}

std::optional<std::uint32_t> ScaledCode(std::uint32_t code, const ScaleParams& p, const GridSize& grid)
{
    // The scales must be above 0 here. A result of -1 wraps to 65535 and so fails the grid test
    // below, while -0.5 truncates to 0 and stays.
    const auto col = std::uint16_t(Trunc(float(code & 0xFFFF) / p.scaleX + float(p.offsetX)));
    const auto row = std::uint16_t(Trunc(float(code >> 16) / p.scaleY + float(p.offsetY)));
    if (col >= unsigned(grid.cols) || row >= unsigned(grid.rows))
        return std::nullopt;
    return (std::uint32_t(row) << 16) | col;
}

std::optional<GridSize> ScaleLayout(std::vector<std::unique_ptr<CCtrlData>>& ctrls, int cols, int rows,
                                    const ScaleParams& p)
{
    const std::optional<GridSize> grid = ScaledGrid(cols, rows, p);
    if (!grid)
        return std::nullopt;
    for (auto& c : ctrls) {
        if (!c)
            continue;
        for (auto& port : c->m_ports) {
            // kept never passes the read position, so packing in place overwrites only codes
            // already read. Lamps that land on one cell all stay: at scale 2, columns 0 and 1 both
            // go to 0.
            std::size_t kept = 0;
            for (std::uint32_t code : port)
                if (const auto scaled = ScaledCode(code, p, *grid))
                    port[kept++] = *scaled;
            port.resize(kept);
        }
        c->UpdatePortCount();
    }
    return grid;
}

std::vector<std::uint32_t> OccupancyOf(const std::vector<std::unique_ptr<CCtrlData>>& ctrls, int cols, int rows,
                                       const std::vector<std::uint8_t>& base)
{
    // Negative sides count as 0 before the unsigned conversion would make them huge.
    const std::size_t n = std::size_t(std::max(cols, 0)) * std::size_t(std::max(rows, 0));
    std::vector<std::uint32_t> cells(n, 0);
    if (base.size() == n)
        std::copy(base.begin(), base.end(), cells.begin());
    const layoutview::Occupancy occ{&cells, cols, rows};
    for (const auto& c : ctrls)
        if (c)
            for (const auto& port : c->m_ports)
                for (std::uint32_t code : port)
                    occ.Add(code);
    return cells;
}

} // namespace layouttransform
