#pragma once
// The Tool panel's rules without its widgets: the layer list's visibility and current-item
// logic, deleting and moving layers, the integer reading of its edits and the ranges of the
// box edits.
#include "canvas/shapes/Layer.h"

#include <QString>

#include <optional>
#include <vector>

namespace canvas {

// The user selected item i of the layer list (checked = visible; checked[i] is its check
// state now). Returns the panel's new current index; makeCurrent: layer i becomes the
// window's current layer. When no item is left checked, the item at the current index is
// checked again.
int LayerSelChange(std::vector<bool>& checked, int i, int curIndex, bool& makeCurrent);

// Deletes layer i (there must be two or more); the layer after it, or the new last one,
// becomes current. Returns the list index that stays selected, or -1 when nothing was
// deleted. cur is set to the new current layer.
int DeleteLayer(CLayerList& layers, int i, CLayer*& cur);
// Moves layer i one place up (toward the head) or down; false when it cannot move.
bool MoveLayer(CLayerList& layers, int i, bool up);

// A decimal integer as the edits read it: the first 19 characters, an optional sign, digits
// up to the first other character ("12.5" gives 12). None when no digit comes first.
std::optional<long long> ParseEditInt(const QString& text);

// Box edit e (0 x, 1 y, 2 width, 3 height) with value v on a canvas of cw x ch: whether it is
// taken (x in 0..cw-1, y in 0..ch-1, width and height any).
bool BoxValueAccepted(int e, long long v, int cw, int ch);

} // namespace canvas
