#pragma once
// Wiring for the benchmarks: lamps spread over a square matrix at cells of a fixed
// pseudo-random order, 1000 to a port of one controller.
#include "core/model/CtrlData.h"
#include "core/model/LampMask.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bench {

// g_ctrlData becomes one controller with `lamps` lamps (a multiple of 1000) on side x side
// cells; the masks are discarded.
inline void WireLamps(int side, int lamps)
{
    g_ctrlData.clear();
    auto c = std::make_unique<CCtrlData>(std::uint8_t(0));
    const std::uint32_t cells = std::uint32_t(side) * std::uint32_t(side);
    std::vector<std::uint8_t> used(cells, 0);
    std::uint32_t x = 12345;
    for (int placed = 0; placed < lamps;) {
        x = x * 214013u + 2531011u;
        const std::uint32_t cell = (x >> 8) % cells;
        if (used[cell])
            continue;
        used[cell] = 1;
        const std::uint32_t row = cell / std::uint32_t(side), col = cell % std::uint32_t(side);
        c->m_ports[std::size_t(placed / 1000)].push_back((row << 16) | col);
        ++placed;
    }
    c->m_portCount = lamps / 1000;
    g_ctrlData.push_back(std::move(c));
    DiscardLampMask();
}

} // namespace bench
