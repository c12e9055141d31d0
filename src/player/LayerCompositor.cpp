#include "player/LayerCompositor.h"

#include "canvas/shapes/ShapePaths.h"

#include <QPainter>
#include <QRect>

namespace player {

QPainterPath MaskPath(const CGraphic& mask, float offsetX, float offsetY, float zoom)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    shapes::AddClipOutline(mask, path, offsetX, offsetY, zoom);
    return path;
}

void DrawLayers(QPainter& g, const CLayerList& layers, const QRect& client, float offsetX, float offsetY,
                float zoom)
{
    g.fillRect(client, Qt::black);
    g.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& layer : layers) {
        if (!layer->m_visible)
            continue;
        if (!layer->m_pMask) {
            for (const auto& shape : layer->m_shapes)
                shape->Draw(g, client, offsetX, offsetY, zoom, true);
            continue;
        }
        QPainterPath clip = MaskPath(*layer->m_pMask, offsetX, offsetY, zoom);
        clip.setFillRule(Qt::OddEvenFill);
        // An empty outline hides the whole layer.
        if (clip.isEmpty())
            continue;
        g.save();
        g.resetTransform();
        g.setClipPath(clip, Qt::ReplaceClip);
        for (const auto& shape : layer->m_shapes)
            if (shape.get() != layer->m_pMask)
                shape->Draw(g, client, offsetX, offsetY, zoom, true);
        g.restore();
    }
}

} // namespace player
