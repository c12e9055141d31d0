#pragma once
// The light-setting rules without the dialog: assigning pin set, IC type, grey level and
// reverse flag to ports, and the W/Y channel flags that follow from the pin sets in use.
#include "layout/file/LayoutMessages.h"
#include "layout/file/PinSets.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCtrlData;
class CGlowcastApp;

// CCtrlData::m_portFlags of a port: ((grey & 255) << 4) | 8 when reversed.
constexpr std::uint8_t PortFlags(int grey, bool reverse)
{
    return static_cast<std::uint8_t>(((grey & 255) << 4) | (reverse ? 8 : 0));
}
constexpr int PortGrey(std::uint8_t flags) { return flags >> 4; }
constexpr bool PortReversed(std::uint8_t flags) { return (flags & 8) != 0; }

// What the dialog applies to the selected ports.
struct PortSettings {
    int pinSet = -1;     // index into the pin-set table
    int icPosition = -1; // position in the class-filtered IC list (stored in m_portIcType)
    std::uint8_t icId = 0;
    int grey = 7;        // 0..15
    bool reverse = false;
};

// The channel flags of CGlowcastApp (m_useW, m_useY, m_useWY).
struct ChannelFlags {
    bool useW = false;
    bool useY = false;
    bool useWY() const { return useW && useY; }
};

// Over every port below m_portCount of every controller: a pin code of a W channel among the
// first count codes of its pin set raises useW, of a Y channel useY. Ports whose pin-set index
// is outside the table are skipped.
ChannelFlags ComputeChannelFlags(const std::vector<std::unique_ptr<CCtrlData>>& ctrls, const PinSetTable& table);
// Sets theApp's three flags to exactly these.
void SetChannelFlags(CGlowcastApp& app, ChannelFlags f);
// Raises theApp's flags where f has them (never clears one).
void RaiseChannelFlags(CGlowcastApp& app, ChannelFlags f);
// W and Y mode follow the pin sets the ports of g_ctrlData actually use: theApp's three flags
// recomputed from g_ctrlData and g_pinSets. Called whenever a port's pin set changes, a pin
// set is stored or deleted, or a layout is loaded or replaced.
void UpdateChannelFlags();

// Applies the settings to the given ports (0-based port numbers) of controller firstCtrl and of
// every controller after it. Refused, nothing changed: NoControlType when no IC type is chosen
// (icPosition < 0), NoPinSet when the pin-set index is outside the table; port numbers outside
// 0..1023 are skipped. Does not touch the channel flags (the caller recomputes them).
LayoutMsg ApplyPortSettings(std::vector<std::unique_ptr<CCtrlData>>& ctrls, std::size_t firstCtrl,
                            const std::vector<int>& ports, const PortSettings& s, const PinSetTable& table);
