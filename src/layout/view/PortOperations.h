#pragma once
// What the option window does to controllers and their ports, apart from the window: clearing,
// removing, inserting, exchanging and uniting ports, adding and deleting controllers, the port
// types, and the port capacity check before the layout view hands back to the frame view.
//
// The occupancy grid counts the port entries on each cell (CSculptView::m_cells); every lamp
// that leaves a port leaves its cell's count.
#include "layout/view/LayoutUndo.h"
#include "layout/wiring/Occupancy.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CCtrlData;

namespace layoutview {

using CtrlList = std::vector<std::unique_ptr<CCtrlData>>;

// A port index the controllers have (0..1023).
bool IsPortIndex(int port);

// One more than the highest port holding a lamp (0 when none does).
int UsedPortCount(const CCtrlData& ctrl);

// Removes every lamp of a port, from the last to the first, each leaving its cell; returns the
// nodes (cell code, port, position it had) in ascending order of position.
std::vector<UndoNode> ClearPort(CCtrlData& ctrl, int port, const Occupancy& cells);
// Removes an empty port: every later port moves down one place and port 1023 becomes empty,
// the inverse of InsertEmptyPort (lamps are moved, never copied onto two ports). False, and
// nothing changes, when the port holds lamps.
bool RemoveEmptyPort(CCtrlData& ctrl, int port);
// Inserts an empty port: ports 1023 down to port + 1 take the lamps of the port before them
// and port becomes empty. Refused (false, nothing changed) while port 1023 holds lamps, which
// would fall off the end.
bool InsertEmptyPort(CCtrlData& ctrl, int port);
// The two ports exchange their lamps.
void ExchangePorts(CCtrlData& ctrl, int a, int b);
// Port p of controller current and port p of the next controller (after the last, the first)
// exchange their lamps. False with fewer than two controllers or an index out of range.
bool ExchangeWithNextController(CtrlList& ctrls, int current, int port);

enum class UniteResult { Done, BadPorts, TooManyLamps };
// Appends the lamps of port a to port b in order and empties a; node receives (first cell code
// of a, or 0 when a is empty, a, b). BadPorts when a or b is not a port index or a == b;
// TooManyLamps when both together would hold more than limit lamps. Nothing changes on refusal.
UniteResult UnitePorts(CCtrlData& ctrl, int a, int b, int limit, UndoNode* node);

// ---- port types: 1 = 512, 2 = 1024, 3 = 2048, 4 = 256 lamps per port ----
struct PortTypeValues {
    std::uint16_t pixelsPerPort = 0;
    std::uint8_t portsPerGroup = 0;
    std::uint16_t bytesPerPort = 0;
};
// The values of a port type (1..4); nullopt for another number.
std::optional<PortTypeValues> ValuesOfPortType(int type);
// The port type of a lamps-per-port value (0 for a value no type has).
int PortTypeOfPixels(int pixelsPerPort);
// Sets lamps per port, ports per group and bytes per port of a type; false for another number.
bool ApplyPortType(CCtrlData& ctrl, int type);

// What changing a controller to a port type involves.
struct PortTypeCheck {
    bool anyLamps = false;    // some port below the port count holds lamps
    bool portTooFull = false; // some port holds more lamps than the type takes (never for 2048)
};
PortTypeCheck CheckPortType(const CCtrlData& ctrl, int type);

// ---- controllers ----
// A new controller (model from the settings) with the lamps per port of a port type (type 1
// for any other number).
std::unique_ptr<CCtrlData> NewController(int portType);
// Removes controller index; every lamp of its ports leaves its cell. False for an index out
// of range.
bool DeleteController(CtrlList& ctrls, int index, const Occupancy& cells);

// ---- the capacity check before returning to the frame view ----
// The pin set a port names: its channel count and the first count channel codes.
struct PinSetShape {
    int count = 0;
    std::span<const std::uint8_t> map;
};
// The pin set of a table index, or nullopt when the table has no such entry.
using PinSetLookup = std::function<std::optional<PinSetShape>(int index)>;
// How many lamps a port with this pin set takes: (pixels per port x 3 / n) x (q + 1), where q
// is derived from the largest code c below 255 of the first n codes: (c - 100) / 2 when any of
// them is 100 or more, else c / 3. nullopt for a set without channels.
std::optional<int> PinSetPortCapacity(int pixelsPerPort, const PinSetShape& set);

struct OverCapacity {
    int ctrl = 0;
    int port = 0;  // 0-based
    int limit = 0; // lamps the port takes
    bool operator==(const OverCapacity&) const = default;
};
// Every controller of a model below 5 with a port (below its port count) that holds more lamps
// than it takes: pin set 0 takes optionLimit lamps, another set of the table its capacity, an
// index outside the table is not checked. One entry per such controller, its first such port.
std::vector<OverCapacity> FindOverCapacityPorts(const CtrlList& ctrls, int optionLimit, const PinSetLookup& pinSets);

} // namespace layoutview
