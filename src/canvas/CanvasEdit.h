#pragma once
// Editing the shapes of a layer as the effect window's commands do, apart from the window.
//
// The selection holds shapes of the current layer in the order they were selected (not
// owned); the clipboard owns its shapes. Whatever takes a shape out of a layer clears the
// layer's mask when it was that shape, so a layer's mask is always one of its own shapes.
// No command lets a layer hold more than kMaxListCount shapes: one that would is refused and
// changes nothing.
#include <cstdint>
#include <memory>
#include <vector>

class CGraphic;
class CLayer;
class CVideo;

namespace canvas {

using ShapeClipboard = std::vector<std::unique_ptr<CGraphic>>;

// Group: every selected shape found in the layer moves, in selection order, into a new group
// (a mask shape taken in leaves the layer without a mask); the group's box is the union of
// its children's, its corner offsets (w, 0) and (0, h); it is appended to the layer and
// becomes the selection. False (nothing changed) when fewer than two selected shapes are in
// the layer.
bool GroupSelection(CLayer& layer, std::vector<CGraphic*>& selection);
// Ungroup: every selected group leaves the selection; one found in the layer is taken out of
// it (a group that was the mask leaves the layer without one), its children appended in order
// to the layer and to the selection, and the emptied group dropped. False (nothing changed)
// with an empty selection or when the layer would hold too many shapes.
bool UngroupSelection(CLayer& layer, std::vector<CGraphic*>& selection);

// Copy: the clipboard's shapes go; it then holds a clone of each selected shape, in order.
void CopySelection(const std::vector<CGraphic*>& selection, ShapeClipboard& clipboard);
// Cut: the clipboard's shapes go; the selected shapes found in the layer move (themselves,
// in selection order) from the layer to the clipboard. The selection is emptied.
void CutSelection(CLayer& layer, std::vector<CGraphic*>& selection, ShapeClipboard& clipboard);
// Paste: a clone of every clipboard shape, in order, is appended to the layer and becomes the
// selection; the clipboard keeps its shapes. False when the layers did not change: with an
// empty clipboard (the selection is still emptied) or when the layer would hold too many
// shapes (nothing changed).
bool PasteClipboard(CLayer& layer, std::vector<CGraphic*>& selection, const ShapeClipboard& clipboard);
// Delete: the selected shapes found in the layer are removed and destroyed; the selection is
// emptied.
void DeleteSelection(CLayer& layer, std::vector<CGraphic*>& selection);

// Select all: every shape of the layer, in layer order.
void SelectAll(const CLayer& layer, std::vector<CGraphic*>& selection);
// Invert: the shapes of the layer that were not selected, in layer order.
void InvertSelection(const CLayer& layer, std::vector<CGraphic*>& selection);

// The six alignments to the box of the last selected shape.
enum class Align : std::uint8_t { Left, Right, Top, Bottom, Middle, Centre };
// Moves every other selected shape so that its box lines up with the last one's. False
// (nothing moved) below two shapes.
bool AlignSelection(const std::vector<CGraphic*>& selection, Align how);
// Equal gaps between the selected boxes along x (vertical: y), in the order of their left
// (top) edges, selection order among equal ones; the first and the last stay. False below
// three shapes.
bool DistributeSelection(const std::vector<CGraphic*>& selection, bool vertical);
// Moves the selection as a whole to the middle of the canvas's width (vertical: height).
// False with an empty selection.
bool CentreSelection(const std::vector<CGraphic*>& selection, bool vertical, int canvasWidth, int canvasHeight);

// Set mask: the first selected shape becomes the layer's mask when it is one of the layer's
// shapes; false (nothing changed) otherwise.
bool SetMask(CLayer& layer, const std::vector<CGraphic*>& selection);
// Whether shape is one of the layer's own shapes (not a group's child).
bool HoldsShape(const CLayer& layer, const CGraphic* shape);

// A canvas side as the canvas holds it: 1 .. kMaxCanvasSide.
constexpr int kMaxCanvasSide = 32767;
std::int16_t ClampCanvasSide(int side);

// The video box: a frame of w x h in the middle of the canvas, shown at twice its size from
// its top-left corner, playing frame set frameSet, in the opaque ARGB colour argb.
std::unique_ptr<CVideo> MakeVideoBox(int canvasWidth, int canvasHeight, int w, int h, int frameSet,
                                     std::uint32_t argb);

} // namespace canvas
