#pragma once
// Draws the canvas layers for playback through the shared layer drawing (shapes::DrawLayers):
// every visible layer in list order, a layer with a mask clipped to the mask's outline (the
// mask itself is not drawn, an empty outline hides the layer).
#include "canvas/shapes/Layer.h"

class QPainter;
class QRect;

namespace player {

// Clears to opaque black and draws the layers with playing = 1.
void DrawLayers(QPainter& g, const CLayerList& layers, const QRect& client, float offsetX, float offsetY,
                float zoom);

} // namespace player
