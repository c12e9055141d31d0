/*
 * Changes the lamp lists of controllers and answers questions about their capacity, without
 * touching a window. A port is a vector of cell codes in wiring order, so the port operations
 * move, swap or append whole vectors. Functions that drop lamps also take an Occupancy and uncount
 * the cells; those that merely move lamps between ports leave the grid as it is. Indices are
 * checked before the first change, so a refused call leaves the data untouched.
 */
#include "layout/view/PortOperations.h"

#include "core/model/CtrlData.h"

#include <algorithm>
#include <cstdint>

namespace layoutview {

bool IsPortIndex(int port)
{
    return port >= 0 && port < CCtrlData::kMaxPorts;
}

int UsedPortCount(const CCtrlData& ctrl)
{
    return ctrl.UsedPortCount();
}

std::vector<UndoNode> ClearPort(CCtrlData& ctrl, int port, const Occupancy& cells)
{
    std::vector<UndoNode> nodes;
    if (!IsPortIndex(port))
        return nodes;
    auto& lamps = ctrl.m_ports[std::size_t(port)];
    // The list is sized first and written by index, so the backward walk still leaves the nodes in
    // ascending order.
    nodes.resize(lamps.size());
    for (std::size_t i = lamps.size(); i-- > 0;) {
        cells.Remove(lamps[i]);
        nodes[i] = {lamps[i], std::uint16_t(port), std::uint16_t(i)};
    }
    lamps.clear();
    return nodes;
}

bool RemoveEmptyPort(CCtrlData& ctrl, int port)
{
    if (!IsPortIndex(port) || !ctrl.m_ports[std::size_t(port)].empty())
        return false;
    // The walk must go upwards: each port is overwritten after its own lamps have moved down. For
    // port 1021, 1022 moves to 1021 and then 1023 to 1022.
    for (int q = port; q + 1 < CCtrlData::kMaxPorts; ++q)
        ctrl.m_ports[std::size_t(q)] = std::move(ctrl.m_ports[std::size_t(q) + 1]);
    // A moved-from vector has no guaranteed content, so the last port is emptied explicitly.
    ctrl.m_ports[CCtrlData::kMaxPorts - 1].clear();
    return true;
}

bool InsertEmptyPort(CCtrlData& ctrl, int port)
{
    if (!IsPortIndex(port) || !ctrl.m_ports[CCtrlData::kMaxPorts - 1].empty())
        return false;
    // The mirror image of RemoveEmptyPort has to run downwards, or the lamps of port would be
    // carried along through all later ports.
    for (int q = CCtrlData::kMaxPorts - 1; q > port; --q)
        ctrl.m_ports[std::size_t(q)] = std::move(ctrl.m_ports[std::size_t(q) - 1]);
    ctrl.m_ports[std::size_t(port)].clear();
    return true;
}

void ExchangePorts(CCtrlData& ctrl, int a, int b)
{
    if (IsPortIndex(a) && IsPortIndex(b))
        ctrl.m_ports[std::size_t(a)].swap(ctrl.m_ports[std::size_t(b)]);
}

bool ExchangeWithNextController(CtrlList& ctrls, int current, int port)
{
    const int n = int(ctrls.size());
    if (n < 2 || current < 0 || current >= n || !IsPortIndex(port))
        return false;
    // With three controllers, index 2 is paired with index 0.
    const int next = (current + 1) % n;
    ctrls[std::size_t(current)]->m_ports[std::size_t(port)].swap(ctrls[std::size_t(next)]->m_ports[std::size_t(port)]);
    return true;
}

UniteResult UnitePorts(CCtrlData& ctrl, int a, int b, int limit, UndoNode* node)
{
    if (!IsPortIndex(a) || !IsPortIndex(b) || a == b || ctrl.m_ports[std::size_t(a)].empty())
        return UniteResult::BadPorts;
    auto& from = ctrl.m_ports[std::size_t(a)];
    auto& to = ctrl.m_ports[std::size_t(b)];
    // The signed 64-bit sum keeps the comparison right for a negative limit, which refuses any
    // unite.
    if (std::int64_t(from.size()) + std::int64_t(to.size()) > limit)
        return UniteResult::TooManyLamps;
    // The node must be filled before the insert and clear below, while from still has its first
    // lamp and its size. That size tells how many entries at the end of b came from a.
    if (node)
        *node = {from.front(), std::uint32_t(a), std::uint32_t(b), std::uint32_t(from.size())};
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
    return UniteResult::Done;
}

std::optional<PortTypeValues> ValuesOfPortType(int type)
{
    // In each row the bytes are three times the lamps, and lamps times ports per group gives 2048:
    // 512 x 3 = 1536 and 512 x 4 = 2048.
    switch (type) {
    case 1: return PortTypeValues{512, 4, 1536};
    case 2: return PortTypeValues{1024, 2, 3072};
    case 3: return PortTypeValues{2048, 1, 6144};
    case 4: return PortTypeValues{256, 8, 768};
    default: return std::nullopt;
    }
}

int PortTypeOfPixels(int pixelsPerPort)
{
    for (int type = 1; type <= 4; ++type)
        if (ValuesOfPortType(type)->pixelsPerPort == pixelsPerPort)
            return type;
    return 0;
}

bool ApplyPortType(CCtrlData& ctrl, int type)
{
    const auto v = ValuesOfPortType(type);
    if (!v)
        return false;
    ctrl.m_pixelsPerPort = v->pixelsPerPort;
    ctrl.m_portsPerGroup = v->portsPerGroup;
    ctrl.m_bytesPerPort = v->bytesPerPort;
    return true;
}

PortTypeCheck CheckPortType(const CCtrlData& ctrl, int type)
{
    PortTypeCheck c;
    const auto v = ValuesOfPortType(type);
    const int ports = std::min<int>(ctrl.m_portCount, CCtrlData::kMaxPorts);
    for (int p = 0; p < ports; ++p) {
        const std::size_t n = ctrl.m_ports[std::size_t(p)].size();
        c.anyLamps = c.anyLamps || n > 0;
        // For an unknown type v is empty and anyLamps alone is worked out. A port of 600 lamps is
        // too full for type 1 (512) but fits type 2 (1024).
        if (v && v->pixelsPerPort != 2048 && n > v->pixelsPerPort)
            c.portTooFull = true;
    }
    return c;
}

std::unique_ptr<CCtrlData> NewController(int portType)
{
    auto ctrl = std::make_unique<CCtrlData>();
    if (!ApplyPortType(*ctrl, portType))
        ApplyPortType(*ctrl, 1);
    return ctrl;
}

bool DeleteController(CtrlList& ctrls, int index, const Occupancy& cells)
{
    if (index < 0 || std::size_t(index) >= ctrls.size())
        return false;
    // The cells are uncounted before the erase, which destroys the lamp lists. Controllers after
    // this one then move down one index.
    for (const auto& lamps : ctrls[std::size_t(index)]->m_ports)
        for (std::uint32_t code : lamps)
            cells.Remove(code);
    ctrls.erase(ctrls.begin() + index);
    return true;
}

std::optional<int> PinSetPortCapacity(int pixelsPerPort, const PinSetShape& set)
{
    const int n = std::min<int>(set.count, int(set.map.size()));
    if (n <= 0)
        return std::nullopt;
    int largest = -1;
    bool wy = false;
    for (int j = 0; j < n; ++j) {
        const int c = set.map[std::size_t(j)];
        // Code 255 is left out of the largest code but still counts in n.
        if (c >= 255)
            continue;
        largest = std::max(largest, c);
        wy = wy || c >= 100;
    }
    const int q = largest < 0 ? 0 : wy ? (largest - 100) / 2 : largest / 3;
    // The inner division truncates before the multiplication. With 512 pixels and codes 0 to 3, n
    // is 4, q is 3 / 3 = 1 and the result is 384 x 2 = 768; with codes 0 to 2 it is 512 x 1 = 512.
    return (pixelsPerPort * 3 / n) * (q + 1);
}

std::vector<OverCapacity> FindOverCapacityPorts(const CtrlList& ctrls, int optionLimit, const PinSetLookup& pinSets)
{
    std::vector<OverCapacity> found;
    for (std::size_t i = 0; i < ctrls.size(); ++i) {
        const CCtrlData& c = *ctrls[i];
        if (c.m_model >= 5)
            continue;
        const int ports = std::min<int>(c.m_portCount, CCtrlData::kMaxPorts);
        for (int p = 0; p < ports; ++p) {
            const int set = c.m_portPinSet[std::size_t(p)];
            // The limit stays empty when the lookup has no such set or the set has no channels,
            // and the port then passes unchecked.
            std::optional<int> limit;
            if (set == 0) {
                limit = optionLimit;
            } else if (pinSets) {
                if (const auto shape = pinSets(set))
                    limit = PinSetPortCapacity(c.m_pixelsPerPort, *shape);
            }
            if (limit && std::int64_t(c.m_ports[std::size_t(p)].size()) > *limit) {
                found.push_back({int(i), p, *limit});
                break;
            }
        }
    }
    return found;
}

} // namespace layoutview
