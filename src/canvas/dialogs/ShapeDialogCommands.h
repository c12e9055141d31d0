#pragma once
// The effect window's commands that open the shape dialogs.
class CEffectView;

namespace canvas {

// Command 32839: the move, rotate and zoom dialog, modal, on the window's selection.
void RunEddyAndZoom(CEffectView& view);
// Command 32897: the interval cancel dialog, modal; the window shows the thinned selection.
void RunIntervalCancel(CEffectView& view);
// Command 32896: the shape property sheet (star, polygon and picture pages, as the selection
// has those shapes), modal; nothing opens when the selection has none of them.
void RunShapeProperties(CEffectView& view);

} // namespace canvas
