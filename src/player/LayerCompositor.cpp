/*
 * Fills the whole client rectangle black before the shared drawing runs with antialiasing on, so
 * no pixel keeps an earlier frame's content.
 */
#include "player/LayerCompositor.h"

#include "canvas/shapes/LayerRender.h"

#include <QPainter>
#include <QRect>

namespace player {

void DrawLayers(QPainter& g, const CLayerList& layers, const QRect& client, float offsetX, float offsetY,
                float zoom)
{
    g.fillRect(client, Qt::black);
    g.setRenderHint(QPainter::Antialiasing, true);
    shapes::DrawLayers(g, layers, client, offsetX, offsetY, zoom, true);
}

} // namespace player
