/*
 * Paints the canvas layers in list order, so later ones cover earlier ones. ComposeCanvas blackens
 * the image, passes its painter to DrawLayers and adds the frame on top. DrawLayers clips a masked
 * layer to the path from MaskPath.
 */
#include "canvas/shapes/LayerRender.h"

#include "canvas/shapes/ShapePaths.h"

#include <QImage>
#include <QPainter>

namespace shapes {

QPainterPath MaskPath(const CGraphic& mask, float ox, float oy, float zoom)
{
    QPainterPath path;
    AddClipOutline(mask, path, ox, oy, zoom);
    return path;
}

void DrawLayers(QPainter& g, const CLayerList& layers, const QRect& area, float ox, float oy, float zoom,
                bool playing)
{
    for (const auto& layer : layers) {
        if (!layer->m_visible)
            continue;
        if (!layer->m_pMask) {
            // Drawing can change a shape: a CPicture advances its swing on each call while
            // playing.
            for (const auto& s : layer->m_shapes)
                s->Draw(g, area, ox, oy, zoom, playing);
            continue;
        }
        // Save and restore keep this clip from reaching the next layer.
        g.save();
        g.setClipPath(MaskPath(*layer->m_pMask, ox, oy, zoom));
        for (const auto& s : layer->m_shapes)
            if (s.get() != layer->m_pMask)
                s->Draw(g, area, ox, oy, zoom, playing);
        g.restore();
        g.resetTransform();
    }
}

void ComposeCanvas(QImage& image, const CLayerList& layers, float ox, float oy, float zoom, bool playing, int canvasW,
                   int canvasH)
{
    image.fill(0xFF000000u);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRect area(0, 0, image.width(), image.height());
    DrawLayers(g, layers, area, ox, oy, zoom, playing);
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QPen(QColor(255, 255, 0), 1));
    g.setBrush(Qt::NoBrush);
    // At zoom 2 a canvas 100 units wide gets a frame 204 pixels wide.
    g.drawRect(QRectF(ox, oy, double(canvasW + 2) * zoom, double(canvasH + 2) * zoom));
}

} // namespace shapes
