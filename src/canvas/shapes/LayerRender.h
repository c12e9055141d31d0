#pragma once
// Composing the canvas layers onto a picture: the effect window, its playback and the player
// draw them the same way.
#include "canvas/shapes/Layer.h"

#include <QPainterPath>

class QImage;
class QPainter;

namespace shapes {

// The clip a layer's mask shape gives, in client pixels: a rectangle or rounded rectangle its
// box (rotation and corners not applied), an ellipse the ellipse of its box, a Bezier curve
// the curve through its nodes (empty without nodes), any other shape its own outline.
QPainterPath MaskPath(const CGraphic& mask, float offsetX, float offsetY, float zoom);

// Draws every visible layer of layers in order onto g, head first; a layer with a mask shape
// is clipped to it and its mask is not drawn.
void DrawLayers(QPainter& g, const CLayerList& layers, const QRect& area, float offsetX, float offsetY, float zoom,
                bool playing);

// Fills image with opaque black and draws the layers on it (antialiased), then the canvas
// frame: a 1-pixel yellow outline at the offset, (canvasW + 2) x (canvasH + 2) units large.
void ComposeCanvas(QImage& image, const CLayerList& layers, float offsetX, float offsetY, float zoom,
                   bool playing, int canvasW, int canvasH);

} // namespace shapes
