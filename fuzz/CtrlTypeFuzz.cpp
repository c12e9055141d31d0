// Feeds bytes to the IC-type readers: the first byte chooses "CtrlType.ini" (even) or the
// layout's IC-type side file (odd), the rest is the file. The type list keeps to its caps and
// answers every lookup within itself; the side file changes only the IC types of ports the
// controllers have.
#include "core/model/CtrlData.h"
#include "layout/file/IcTypes.h"
#include "layout/file/LayoutFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray text(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if ((data[0] & 1) == 0) {
        const std::vector<CtrlType> types = ParseCtrlTypes(text);
        if (types.size() > kMaxCtrlTypes)
            std::abort();
        for (const CtrlType& t : types)
            if (t.name.size() > CtrlType::kMaxNameChars)
                std::abort();
        const IcTypeList list(types);
        for (int cls = 0; cls <= 5; ++cls) {
            const std::vector<int> filtered = list.Filtered(cls);
            for (int i : filtered)
                if (i < 0 || std::size_t(i) >= types.size() || int(types[std::size_t(i)].cls) != cls)
                    std::abort();
            for (int pos = -1; pos <= int(filtered.size()); ++pos)
                (void)list.IcIdAt(pos, cls);
        }
        for (const CtrlType& t : types) {
            const int at = list.FindIcTypeIndex(t.id, 0);
            const int cls = list.ClassOfIcId(t.id);
            if (at >= 0 && std::size_t(at) >= list.Filtered(cls).size())
                std::abort();
            (void)list.NameOfIcId(t.id);
        }
        return 0;
    }
    // Three controllers of 0, 5 and 1024 ports.
    std::vector<std::unique_ptr<CCtrlData>> ctrls;
    for (int ports : {0, 5, CCtrlData::kMaxPorts}) {
        auto c = std::make_unique<CCtrlData>();
        c->m_portCount = std::uint16_t(ports);
        c->m_portIcType.fill(0xA5);
        ctrls.push_back(std::move(c));
    }
    layout::ApplyIcTypeSideFile(text, ctrls);
    for (const auto& c : ctrls)
        for (std::size_t p = c->m_portCount; p < c->m_portIcType.size(); ++p)
            if (c->m_portIcType[p] != 0xA5)
                std::abort();
    return 0;
}
