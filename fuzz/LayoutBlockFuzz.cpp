// Feeds bytes to the layout reader as a layout file (".scu", or a ".cfg" with the block at
// 8000). The first byte chooses the options: bit 0 the option window's normalisation, bit 1 a
// key for version '3' files. A refused file must name its message; an accepted one must satisfy the reader's promises (grid, counts, cell codes, table size) and
// write a block that reads back and writes again to the same bytes.
#include "core/model/CtrlData.h"
#include "layout/file/LayoutFile.h"
#include "layout/file/PinSets.h"
#include "platform/CrtRandom.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    gc::crtSrand(1);
    layout::LoadOptions options;
    options.normaliseByPixels = (data[0] & 1) != 0;
    if (data[0] & 2)
        options.version3Key = layout::Version3Key{4292870399u, 1475213633u};
    const QByteArray file(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const PinSetTable table = BuiltInPinSets();

    layout::LayoutState st;
    const layout::LoadResult r = layout::ParseLayout(file, table, st, options);
    if (!r.ok()) {
        if (r.message == LayoutMsg::None)
            std::abort();
        return 0;
    }
    const auto& g = st.grid;
    if (g.rows == 0 || g.cols == 0 || g.cells.size() != std::size_t(g.rows) * g.cols)
        std::abort();
    if (g.sphere ? g.sphereRowLeds.size() != g.rows : !g.sphereRowLeds.empty())
        std::abort();
    for (auto n : g.sphereRowLeds)
        if (n < 0 || n > g.cols)
            std::abort();
    if (st.ctrls.empty() || st.ctrls.size() > layout::kMaxControllers)
        std::abort();
    if (st.pinSets.size() < table.size() || st.pinSets.size() > kMaxPinSets)
        std::abort();
    for (const auto& c : st.ctrls) {
        if (c->m_portCount > CCtrlData::kMaxPorts)
            std::abort();
        for (const auto& port : c->m_ports)
            for (std::uint32_t code : port)
                if ((code >> 16) >= g.rows || (code & 0xFFFF) >= g.cols)
                    std::abort();
    }

    bool ok = false;
    const QByteArray once = layout::LayoutBlockBytes(layout::LayoutSource::Of(st), &ok);
    if (!ok)
        std::abort();
    layout::LayoutState again;
    if (!layout::ParseLayout(once, table, again).ok())
        std::abort();
    const QByteArray twice = layout::LayoutBlockBytes(layout::LayoutSource::Of(again), &ok);
    if (!ok || twice != once)
        std::abort();
    return 0;
}
