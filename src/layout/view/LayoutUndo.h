#pragma once
// The layout view's undo steps: a kind and the nodes the operation recorded as it worked.
// The view keeps two stacks of them; a new step empties the redo stack. What the steps hold:
//   kind 1 (lamps removed): per lamp (cell code, port, position it had), each port's lamps in
//          ascending order of position;
//   kind 2 (port A united into port B): (first cell code of A, A, B);
//   kind 4 (two ports exchanged): (0, first port, second port);
//   kind 7 (empty port inserted) and kind 8 (empty port removed): (0, port, 0).
#include <cstdint>
#include <memory>
#include <vector>

namespace layoutview {

enum UndoKind : std::uint8_t {
    kUndoLampsRemoved = 1,
    kUndoPortsUnited = 2,
    kUndoPortsExchanged = 4,
    kUndoEmptyPortInserted = 7,
    kUndoEmptyPortRemoved = 8,
};

struct UndoNode {
    std::uint32_t value = 0;
    std::uint16_t a = 0;
    std::uint16_t b = 0;
    bool operator==(const UndoNode&) const = default;
};

struct UndoList {
    std::uint8_t kind = 0;
    std::vector<UndoNode> nodes;
};

using UndoStack = std::vector<std::unique_ptr<UndoList>>;

} // namespace layoutview
