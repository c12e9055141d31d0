#pragma once
// Draws the canvas layers for playback through the shared shape drawing: every visible layer
// in list order, a layer with a mask clipped to the mask's outline (the mask itself is not
// drawn, an empty outline hides the layer).
#include "canvas/shapes/Layer.h"

#include <QPainterPath>

class QPainter;
class QRect;

namespace player {

// The clip of a mask shape in client coordinates: the box for an ellipse (as an ellipse), a
// rectangle or a rounded rectangle (as a plain rectangle, unrotated); the Bezier's nodes as
// cubic curves (the last node repeated to a whole curve; no nodes: empty); the outline of a
// text, star or group; empty for every other type.
QPainterPath MaskPath(const CGraphic& mask, float offsetX, float offsetY, float zoom);

// Clears to opaque black and draws the layers with playing = 1.
void DrawLayers(QPainter& g, const CLayerList& layers, const QRect& client, float offsetX, float offsetY,
                float zoom);

} // namespace player
