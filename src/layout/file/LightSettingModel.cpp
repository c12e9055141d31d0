/*
 * Writes light settings into the controllers' per-port arrays and derives the W and Y channel
 * flags from the pin sets those ports refer to. The flags are a summary of g_ctrlData and
 * g_pinSets, so they go stale when either changes. ApplyPortSettings leaves them alone;
 * UpdateChannelFlags, run after it, brings them up to date.
 */
#include "layout/file/LightSettingModel.h"

#include "core/model/CtrlData.h"
#include "core/model/GlowcastApp.h"

#include <algorithm>

ChannelFlags ComputeChannelFlags(const std::vector<std::unique_ptr<CCtrlData>>& ctrls, const PinSetTable& table)
{
    // Which table entries carry a W or a Y pin, worked out once per entry.
    std::vector<std::uint8_t> kinds(table.size(), 0);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CPinSetData* set = table[i].get();
        if (!set)
            continue;
        // The count is held to the map's channel limit so that a larger stored count cannot read
        // past the map.
        const int n = std::min<int>(set->m_count, CPinSetData::kMaxChannels);
        for (int j = 0; j < n; ++j) {
            if (IsWPinCode(set->m_map[j]))
                kinds[i] |= 1;
            else if (IsYPinCode(set->m_map[j]))
                kinds[i] |= 2;
        }
    }
    std::uint8_t all = 0;
    for (const auto& c : ctrls) {
        if (!c)
            continue;
        const int ports = std::min<int>(c->m_portCount, CCtrlData::kMaxPorts);
        // Bit 1 stands for W and bit 2 for Y; once both are set (3) no further port can change the
        // result.
        for (int s = 0; s < ports && all != 3; ++s) {
            const std::size_t idx = c->m_portPinSet[s];
            if (idx < kinds.size())
                all |= kinds[idx];
        }
    }
    return ChannelFlags{(all & 1) != 0, (all & 2) != 0};
}

void SetChannelFlags(CGlowcastApp& app, ChannelFlags f)
{
    app.m_useW = f.useW ? 1 : 0;
    app.m_useY = f.useY ? 1 : 0;
    app.m_useWY = f.useWY() ? 1 : 0;
}

void RaiseChannelFlags(CGlowcastApp& app, ChannelFlags f)
{
    if (f.useW)
        app.m_useW = 1;
    if (f.useY)
        app.m_useY = 1;
    // Tests the app's flags, not f: if W was already on and f brings only Y, the combined flag
    // still goes up.
    if (app.m_useW && app.m_useY)
        app.m_useWY = 1;
}

void UpdateChannelFlags()
{
    SetChannelFlags(theApp, ComputeChannelFlags(g_ctrlData, g_pinSets));
}

LayoutMsg ApplyPortSettings(std::vector<std::unique_ptr<CCtrlData>>& ctrls, std::size_t firstCtrl,
                            const std::vector<int>& ports, const PortSettings& s, const PinSetTable& table)
{
    if (s.icPosition < 0)
        return LayoutMsg::NoControlType;
    if (s.pinSet < 0 || !PinSetAt(table, static_cast<std::size_t>(s.pinSet)))
        return LayoutMsg::NoPinSet;
    // Grey takes the upper four bits and reverse bit 3: grey 7 reversed gives 7 * 16 + 8 = 120.
    const std::uint8_t flags = PortFlags(s.grey, s.reverse);
    for (std::size_t t = firstCtrl; t < ctrls.size(); ++t) {
        CCtrlData* c = ctrls[t].get();
        if (!c)
            continue;
        for (int port : ports) {
            if (port < 0 || port >= CCtrlData::kMaxPorts)
                continue;
            c->m_portPinSet[port] = static_cast<std::uint8_t>(s.pinSet);
            c->m_portIcType[port] = static_cast<std::uint8_t>(s.icPosition);
            c->m_portIcId[port] = s.icId;
            c->m_portFlags[port] = flags;
        }
    }
    return LayoutMsg::None;
}
