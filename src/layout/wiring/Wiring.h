#pragma once
// The wiring operations of the layout view, apart from the view: marking cells, the straight
// run of the right button, auto-wiring a region or a counted array of module tiles, deleting a
// zone, pasting and copying the pattern, moving a port's tail, reversing a stretch, repeating
// lamps, and the replay of the undo and redo steps.
//
// Every operation works on one controller through a WiringContext and records its undo step
// on a WiringHistory (the view's two stacks). The questions, messages and dialogs are the
// caller's: an operation that needs an answer takes it as an argument.
//
// The occupancy counts are 32-bit and saturate; cell codes outside the grid change no count.
// Every replay checks its nodes against the ports first: a step that no longer fits the ports
// (port out of range, a position past the end) is dropped whole, not replayed.
#include "layout/wiring/PatternBlock.h"
#include "layout/wiring/LayoutUndo.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CCtrlData;
class CDisplayModule;

namespace layoutview {

constexpr int kWiringPorts = 1024;

// A cell code: (row << 16) | column.
constexpr std::uint32_t CellCode(int col, int row)
{
    return (std::uint32_t(row) << 16) | (std::uint32_t(col) & 0xFFFFu);
}
constexpr int CodeCol(std::uint32_t code) { return int(code & 0xFFFFu); }
constexpr int CodeRow(std::uint32_t code) { return int(code >> 16); }

// The occupancy of the layout grid and the rules for marking a cell.
struct WiringGrid {
    std::vector<std::uint32_t>* cells = nullptr; // cols x rows counts, row-major
    int cols = 0;
    int rows = 0;
    const std::vector<std::uint8_t>* mask = nullptr; // picture mask (1 = may be wired), or none
    bool allowOverlap = false;
    bool useMask = false;

    bool Contains(int col, int row) const { return col >= 0 && row >= 0 && col < cols && row < rows; }
    // Test-and-mark of one cell: with overlap every wiring adds 1; otherwise a free cell (and,
    // with mask wiring and a mask, a cell of the mask) becomes 1. False when refused or outside.
    bool MarkCell(int row, int col) const;
    // One more / one fewer on the code's cell; nothing for a code outside the grid; a count
    // never wraps.
    void Add(std::uint32_t code, std::uint32_t n = 1) const;
    void Remove(std::uint32_t code) const;
    std::uint32_t CountAt(std::uint32_t code) const;
};

struct WiringContext {
    CCtrlData* ctrl = nullptr; // the current controller; none: operations do nothing
    WiringGrid grid;
    int port = 0;     // the current port
    int limit = 1024; // lamps per port
};

// The two stacks. Begin empties the redo stack and appends a new empty step.
struct WiringHistory {
    UndoStack* undo = nullptr;
    UndoStack* redo = nullptr;
    UndoList& Begin(std::uint8_t kind);
    void Clear();
};

// Replays the last undo (redo) step on the controller and moves it to the other stack. False
// when the stack is empty or the step was dropped because it no longer fits the ports.
bool UndoLast(WiringHistory& history, CCtrlData& ctrl, const WiringGrid& grid);
bool RedoLast(WiringHistory& history, CCtrlData& ctrl, const WiringGrid& grid);
// The replay of one step by its kind (undo or redo column); false (nothing changed) when the
// step does not fit the ports. Kinds 0 and 1 turn into each other.
bool ReplayStep(UndoList& step, bool undo, CCtrlData& ctrl, const WiringGrid& grid);

// ---- the right button ----
// The straight run from the current port's last lamp to (col, row), or the first lamp when the
// port is empty. Records a kind-0 step (also when nothing is added). True when the run stopped
// at the port limit before reaching the cell: the caller shows LimitMessage.
bool WireRun(WiringContext& ctx, WiringHistory& history, int col, int row);
// The fixed message of the limit: port number (1-based) and the limit.
QString LimitMessage(int port, int limit);

// ---- auto-wiring ----
// A module tile: width x height cells and relative codes ((dy << 16) | dx) in wiring order.
struct ModuleTile {
    int width = 1;
    int height = 1;
    std::vector<std::uint32_t> codes{0};
    static ModuleTile Of(const CDisplayModule& module);
};

// The mask-following orders: called with the availability grid (height x width bytes,
// row-major, 1 = available; cells already marked as wired) of the region at (left, top).
// direction 1: nearest lamp; otherwise block order with the region corner. Without a hook the
// orders of MaskWire.h are used; tests may put their own in.
using MaskFollowHook = std::function<void(WiringContext& ctx, UndoList& step, std::vector<std::uint8_t>& available,
                                          int width, int height, int left, int top, int direction, int corner)>;

struct AutoWireOptions {
    int corner = 3;    // 0 bottom-right, 1 top-right, 2 bottom-left, 3 top-left
    int direction = 0; // 0 rows, 1 columns
    int path = 0;      // 0 every line from the same side, 1 snake, 2 follow the mask
    bool moduleIsSingle = true; // the option window's module 0
    // The counted array (right == left): the counts the array dialog gave back.
    int arrayCols = 0;
    int arrayRows = 0;
    MaskFollowHook maskFollow;
};

// The counts the array dialog opens with, for a counted array from (left, top).
struct ArrayCounts {
    int cols = 0;
    int rows = 0;
};
ArrayCounts DefaultArrayCounts(const WiringGrid& grid, int left, int top, int corner, const ModuleTile& tile);

struct AutoWireResult {
    bool endedAtLastPort = false; // port 1023 had no room
    int port = 0;                 // the port wired last
    bool placedNone = false;      // a counted array none of whose tiles touches the grid
};
// Auto-wires the region (right and bottom exclusive; right == left: the counted array of
// options.arrayCols x arrayRows tiles from (left, top)). Records one kind-0 step.
AutoWireResult AutoWireRegion(WiringContext& ctx, WiringHistory& history, int left, int top, int right, int bottom,
                              const ModuleTile& tile, const AutoWireOptions& options);

// ---- zone, paste, tail, reverse, repeat ----
struct CellRect {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
    bool Contains(std::uint32_t code) const
    {
        const int c = CodeCol(code), r = CodeRow(code);
        return c >= left && c < right && r >= top && r < bottom;
    }
};

// Removes every lamp of the controller in the zone (the caller asked first); one kind-1 step.
// Returns how many lamps went.
std::size_t DeletePointsInZone(WiringContext& ctx, WiringHistory& history, const CellRect& zone);

// The template of wiring by template: the lamps in the zone of the lowest port that has any,
// in order, relative to the zone's top-left, as a tile of the zone's size. Nothing when there
// are none or more than limit (the caller shows its message with the limit). The caller
// turns overlapping off and auto-wires the counted array from the cell it was given with it.
std::optional<ModuleTile> TemplateOf(const CCtrlData& ctrl, const CellRect& zone, int limit);

// Every lamp of all ports of the controller leaves its cell (before the controller goes).
void ReleaseControllerCells(const CCtrlData& ctrl, const WiringGrid& grid);

// Pastes the pattern with its box's top-left at (col, row), from the current port on; one
// kind-0 step. A line that does not fit its port moves on to the next port; the paste stops
// when port 1023 has no room or a step takes the port below 0 or past 1023 (true then).
bool PastePattern(WiringContext& ctx, WiringHistory& history, const PatternData& pattern, int col, int row);

// The pattern of one port: one line, steps [port], the lamps' box. Nothing for an empty port.
std::optional<PatternData> CopyPortToPattern(const CCtrlData& ctrl, int port);

// Moves the tail of another port, from its first lamp on (col, row) on, to the end of the
// current port (no limit); one kind-2 step with the moved count. False when nothing moved.
bool JoinPortAt(WiringContext& ctx, WiringHistory& history, int col, int row);

// Reverses the stretch of a port between (col, row) and the anchor cell; one kind-3 step.
bool ReversePortRun(WiringContext& ctx, WiringHistory& history, int col, int row, int anchorCol, int anchorRow);

// The position the repeat dialog opens with: for a single cell the position of its first lamp
// in the lowest port that holds it, else 0.
int RepeatStartPosition(const CCtrlData& ctrl, const CellRect& zone);
// Every lamp in the zone (a run of equal codes counts once) occurs times + 1 times in a row.
// Cannot be undone: both stacks are emptied. The caller sets the modified flag.
void RepeatPoints(WiringContext& ctx, WiringHistory& history, const CellRect& zone, int times);

} // namespace layoutview
