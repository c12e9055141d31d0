#pragma once
// The layout view's undo steps: a kind and the nodes the operation recorded as it worked.
// The view keeps two stacks of them; a new step empties the redo stack. What the steps hold
// (value, a, b; count only where named):
//   kind 0 (lamps added):   per lamp (cell code, port, position it got), in the order added;
//   kind 1 (lamps removed): per lamp (cell code, port, position it had), each port's lamps in
//                           ascending order of position;
//   kind 2 (port tail moved, ports united): (first moved cell code, a = port the lamps came
//                           from, b = port they went to, count = how many lamps moved);
//   kind 3 (stretch reversed): (value = first position, a = port, b = length);
//   kind 4 (two ports exchanged): (0, first port, second port);
//   kind 5: never recorded, replays as nothing;
//   kind 6 (lamps moved to other cells): per lamp (old cell code, port, position);
//   kind 7 (empty port inserted) and kind 8 (empty port removed): (0, port, 0).
// The nodes live in memory only, so their fields are wide: positions above 65535 are kept.
#include <cstdint>
#include <memory>
#include <vector>

namespace layoutview {

enum UndoKind : std::uint8_t {
    kUndoLampsAdded = 0,
    kUndoLampsRemoved = 1,
    kUndoPortsUnited = 2,
    kUndoPortTailMoved = 2,
    kUndoRunReversed = 3,
    kUndoPortsExchanged = 4,
    kUndoNothing = 5,
    kUndoLampsMoved = 6,
    kUndoEmptyPortInserted = 7,
    kUndoEmptyPortRemoved = 8,
};

struct UndoNode {
    std::uint32_t value = 0;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t count = 0;
    bool operator==(const UndoNode&) const = default;
};

struct UndoList {
    std::uint8_t kind = 0;
    std::vector<UndoNode> nodes;
};

using UndoStack = std::vector<std::unique_ptr<UndoList>>;

} // namespace layoutview
