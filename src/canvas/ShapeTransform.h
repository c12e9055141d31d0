#pragma once
// What the shape dialogs do to the selected shapes of the current layer, apart from the
// dialogs: move, rotate, grow and mirror in place or as numbered copies, thinning the
// selection, and the picture edits (colour key, painting in the key colour).
//
// Rotation and growth go by class: a line turns about its midpoint; Bezier curves and
// polylines turn their nodes about the centre of their bounds; a group turns itself
// (CGroup::Rotate); every other shape adds to its rotation field. A Bezier curve grows by a
// factor about its bounds' top-left corner, every other shape but a group by sx, sy on each
// side. After a change every shape but a group rebuilds its lamps with its own point mode,
// so that lamp strips follow their shapes.
#include "core/controls/ColorPickerModel.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <vector>

class CGraphic;
class CLayer;

namespace canvas {

// What the shape dialogs work on: the current layer (may be null), the selection in the order
// it was made, and the effect window's repaint and undo step.
struct ShapeEditContext {
    CLayer* layer = nullptr;
    std::vector<CGraphic*>* selection = nullptr;
    std::function<void()> redraw;
    std::function<void()> saveUndoStep;
};

// The values of the move, rotate and zoom dialog, with its defaults.
struct TransformParams {
    int angle = 30; // degrees, 0 .. 360
    int dx = 10;
    int dy = 10;
    float sx = 3.0f;
    float sy = 3.0f;
    int count = 1; // copies
    int axis = 0;  // mirror: 0 left-right, 1 top-bottom
};
inline constexpr int kMaxAngle = 360;
inline constexpr int kMaxCopies = 32767;

enum class TransformOp { Move, Rotate, Grow, Mirror };

// A rotation field after turning by degrees, worked out in int: above 360 it is brought into
// 1 .. 360 (360 stays 360, 380 gives 20); other values stay as they are.
std::int16_t RotationAfter(int rotation, long long degrees);
// k turns of angle degrees as one turn: k x angle, brought into 1 .. 360 above 360.
int CopyAngle(int angle, int k);

// The operations on one shape.
void MoveShape(CGraphic& g, float dx, float dy);
void RotateShape(CGraphic& g, int degrees);
// Groups do not grow.
void GrowShape(CGraphic& g, float sx, float sy);
void MirrorShape(CGraphic& g, int axis);

// The operation on every selected shape in place.
void ApplyToSelection(TransformOp op, const TransformParams& p, const std::vector<CGraphic*>& selection);
// The copies of the selected shapes, shape by shape in selection order, appended to the layer;
// the selection becomes the copies in the order made. Move copy k is moved by k x (dx, dy);
// rotate copy k turned by k x angle; grow copy k grown as k growths (k x (sx, sy) per side, a
// Bezier curve by sx^k, sy^k), groups skipped; mirror makes one mirrored copy each. False,
// with nothing changed, when the layer would hold more than a record counts.
bool MakeCopies(TransformOp op, const TransformParams& p, CLayer& layer, std::vector<CGraphic*>& selection);
// How many copies MakeCopies makes of this selection.
long long CopyCount(TransformOp op, const TransformParams& p, const std::vector<CGraphic*>& selection);

// A dialog button: the operation in place or as copies, then the repaint and the undo step
// (also with an empty selection). Copies without a current layer, or beyond what a layer
// holds, change nothing and record nothing: false then.
bool RunTransform(TransformOp op, bool copies, const TransformParams& p, const ShapeEditContext& ctx);

// Keep keep, drop drop: the shape at 0-based position i of the selection stays selected when
// i mod (keep + drop) < keep. Needs keep >= 1 and drop >= 0, else the selection stays as it
// is (false).
bool ThinSelection(std::vector<CGraphic*>& selection, int keep, int drop);

// The colour key of a picture (32-bit ARGB, not premultiplied): every pixel whose channels
// are all within tolerance of the key's gets alpha = factor x its largest channel distance
// (truncated; below 0 it is 0); a result above 255 leaves the pixel alone. Returns the
// pixels changed.
long long ApplyColourKey(QImage& bitmap, COLORREF key, int tolerance, float factor);
// Every pixel keeps its alpha and takes the key's red, green and blue.
void PaintInKeyColour(QImage& bitmap, COLORREF key);

} // namespace canvas
