#pragma once
// Editing the shapes of a layer as the effect window's commands do, apart from the window.
#include <vector>

class CGraphic;
class CLayer;

namespace canvas {

// Group: at least two selected shapes. Every selected shape found in the layer moves, in
// selection order, into a new group (a mask shape taken in leaves the layer without a mask);
// the group's box is the union of its children's, its corner offsets (w, 0) and (0, h); it is
// appended to the layer and becomes the selection. False (nothing changed) below two.
bool GroupSelection(CLayer& layer, std::vector<CGraphic*>& selection);
// Ungroup: every selected group leaves the selection; one found in the layer is taken out of
// it, its children appended in order to the layer and to the selection, and the emptied group
// dropped. False (nothing changed) with an empty selection.
bool UngroupSelection(CLayer& layer, std::vector<CGraphic*>& selection);

} // namespace canvas
