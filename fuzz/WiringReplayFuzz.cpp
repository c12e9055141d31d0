// Undo steps of any content replayed on a small layout: the replay checks every node against
// the ports and the grid, so nothing is read or written out of range whatever a step holds.
#include "core/model/CtrlData.h"
#include "layout/wiring/Wiring.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace layoutview;
    CCtrlData ctrl{std::uint8_t(0)};
    ctrl.m_portCount = 20;
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 5; ++i)
            ctrl.m_ports[std::size_t(p)].push_back(CellCode(i, p));
    std::vector<std::uint32_t> cells(8 * 8, 1);
    const WiringGrid grid{&cells, 8, 8, nullptr, false, false};
    std::size_t at = 0;
    while (at + 2 <= size) {
        UndoList step;
        step.kind = std::uint8_t(data[at] % 10);
        const bool undo = data[at + 1] & 1;
        const std::size_t count = std::size_t(data[at + 1] >> 1);
        at += 2;
        for (std::size_t i = 0; i < count && at + 16 <= size; ++i, at += 16) {
            UndoNode n;
            std::memcpy(&n.value, data + at, 4);
            std::memcpy(&n.a, data + at + 4, 4);
            std::memcpy(&n.b, data + at + 8, 4);
            std::memcpy(&n.count, data + at + 12, 4);
            // mostly small ports and positions, so that replays also happen
            if (!(n.count & 0x80000000u)) {
                n.a %= 6;
                n.b %= 8;
                n.count %= 8;
            }
            step.nodes.push_back(n);
        }
        ReplayStep(step, undo, ctrl, grid);
    }
    return 0;
}
