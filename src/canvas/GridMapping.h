#pragma once
// Tying shapes to the frame grid and moving shapes and layers in the layer list, apart from
// the dialogs that offer them (DlgMapGrid, DlgMetaList).
//
// A shape samples its frame set from (m_row, m_col), rows counted from the bottom of the frame,
// along m_lampCols cells of that row or up m_lampRows cells of that column. The map grid marks
// a block of cells with rows counted from the top: grid row r is frame row G - 1 - r for a
// frame G rows high.
#include "canvas/CanvasGeometry.h"
#include "canvas/shapes/Layer.h"

#include <QString>

#include <vector>

namespace canvas {

// How Apply lays the selected shapes onto the block.
enum class MapMode : int {
    Rows = 0,    // one shape per grid row, left to right along it
    Columns = 1, // one shape per grid column, upwards from the block's bottom row
    Cell = 2,    // every shape on the block's top-left cell, as a plain shape of its colour
};

// Whether the mapping passes a shape by: groups and videos take no row or column.
bool MapSkips(const CGraphic& g);

// The list line of a shape: "set:row-row,col" when it runs up a column, "set:row,col-col"
// along a row, "set:row,col" on one cell (all 1-based, rows from the bottom), empty when it
// samples no set.
QString MappingLine(const CGraphic& g);
// The lines of the shapes in order.
QStringList MappingLines(const std::vector<CGraphic*>& shapes);
// The block's size as the dialog shows it: rows "X" columns.
QString BlockText(const CellBlock& b);

// Whether a block is marked: the map grid leaves left = right = 0 until one is drawn.
inline bool BlockMarked(const CellBlock& b) { return b.left != 0 || b.right != 0; }

// Maps the shapes, in order, onto the block for frame set `set` of a frame `gridRows` high and
// rebuilds their lamps in `pointMode` (0 pieces, 1 round dots, 2 square dots). Without a block
// (see BlockMarked) every shape only has its lamps rebuilt. Rows mode stops at the block's
// bottom row, columns mode at its right column: the shapes after that stay as they are. A block
// with no rows or no columns maps nothing. Groups and videos are passed by. Returns whether a
// block was marked (the dialog's list is then filled again).
bool MapShapesOntoBlock(const std::vector<CGraphic*>& shapes, const CellBlock& block, MapMode mode, int pointMode,
                        int gridRows, int set);

// ---- moving in the layer list (the meta list's drag and drop) ----

// The layer of the list that holds the shape (directly), or null.
CLayer* LayerOf(const CLayerList& layers, const CGraphic* shape);

// Moves layer `dragged` to just after layer `target`. False, with nothing changed, when either
// is not in the list, they are the same layer, or the layer already follows the target.
bool MoveLayerAfter(CLayerList& layers, const CLayer* dragged, const CLayer* target);

// Moves shape `dragged` out of its layer to just after shape `after` of layer `target`, or
// to the head of `target` when `after` is null. A layer's mask shape that goes to another
// layer leaves its old layer without a mask. False, with nothing changed, when the shape is
// not in the list, `after` is not a shape of `target` (or is the shape itself), the target
// layer is full (kMaxListCount shapes), or the shape would land where it is.
bool MoveShapeAfter(CLayerList& layers, const CGraphic* dragged, CLayer* target, const CGraphic* after);

} // namespace canvas
