/*
 * Paints small opaque lamps by storing colour words directly in a QImage's pixel rows. The
 * constructor inspects the painter once and keeps the pixel pointer, stride, size and transform;
 * if a condition fails, m_bits stays null and Piece refuses. Piece maps its points to pixels, then
 * stamps each segment with Capsule, or a lone point with Disc. A false result leaves the drawing
 * to the caller.
 */
#include "canvas/shapes/LampRaster.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace shapes {

// Build the object after the painter's transform is set: later changes to the painter go
// unnoticed.
LampRaster::LampRaster(QPainter& g)
{
    auto* img = dynamic_cast<QImage*>(g.device());
    if (!img || img->isNull() || g.hasClipping() || g.opacity() < 1.0 ||
        g.compositionMode() != QPainter::CompositionMode_SourceOver)
        return;
    const QImage::Format f = img->format();
    // An opaque colour has the same bits in all three formats, since premultiplying by alpha 255
    // changes nothing.
    if (f != QImage::Format_ARGB32_Premultiplied && f != QImage::Format_ARGB32 && f != QImage::Format_RGB32)
        return;
    // Where the painter puts a point in the picture's pixels (its window, viewport and the
    // picture's pixel ratio included).
    const QTransform t = g.deviceTransform();
    if (t.type() > QTransform::TxRotate)
        return;
    // Moves and turns only: the columns keep their length.
    const double sx = std::hypot(t.m11(), t.m12()), sy = std::hypot(t.m21(), t.m22());
    if (std::abs(sx - 1) > 1e-6 || std::abs(sy - 1) > 1e-6)
        return;
    m_t = t;
    m_bits = reinterpret_cast<std::uint32_t*>(img->bits());
    m_stride = img->bytesPerLine() / 4;
    m_w = img->width();
    m_h = img->height();
}

void LampRaster::Disc(double cx, double cy, double r, std::uint32_t c)
{
    // Pixels whose centre lies within r of (cx, cy).
    const int y0 = std::max(0, int(std::floor(cy - r))), y1 = std::min(m_h - 1, int(std::ceil(cy + r)));
    const int x0 = std::max(0, int(std::floor(cx - r))), x1 = std::min(m_w - 1, int(std::ceil(cx + r)));
    const double r2 = r * r;
    for (int y = y0; y <= y1; ++y) {
        const double dy = y + 0.5 - cy;
        std::uint32_t* row = m_bits + qsizetype(y) * m_stride;
        for (int x = x0; x <= x1; ++x) {
            const double dx = x + 0.5 - cx;
            if (dx * dx + dy * dy <= r2)
                row[x] = c;
        }
    }
}

void LampRaster::Capsule(double ax, double ay, double bx, double by, double r, std::uint32_t c)
{
    // Pixels whose centre lies within r of the segment a..b.
    const int y0 = std::max(0, int(std::floor(std::min(ay, by) - r)));
    const int y1 = std::min(m_h - 1, int(std::ceil(std::max(ay, by) + r)));
    const int x0 = std::max(0, int(std::floor(std::min(ax, bx) - r)));
    const int x1 = std::min(m_w - 1, int(std::ceil(std::max(ax, bx) + r)));
    const float dx = float(bx - ax), dy = float(by - ay);
    const float len2 = dx * dx + dy * dy;
    // A zero-length segment gets inv 0, hence t 0 below, and the capsule shrinks to a disc around
    // a.
    const float inv = len2 > 0 ? 1.0f / len2 : 0.0f;
    const float r2 = float(r * r);
    for (int y = y0; y <= y1; ++y) {
        const float py = float(y + 0.5 - ay);
        std::uint32_t* row = m_bits + qsizetype(y) * m_stride;
        float px = float(x0 + 0.5 - ax);
        for (int x = x0; x <= x1; ++x, px += 1.0f) {
            // With a = (0, 0), b = (10, 0) and px = 14, 1.4 is clamped to 1 and the distance is
            // taken from b, which rounds the end.
            const float t = std::clamp((px * dx + py * dy) * inv, 0.0f, 1.0f);
            const float ex = px - t * dx, ey = py - t * dy;
            if (ex * ex + ey * ey <= r2)
                row[x] = c;
        }
    }
}

bool LampRaster::Piece(const QPointF* pts, int n, double width, std::uint32_t argb)
{
    // Pixels are overwritten, not blended, so the colour must be opaque; !(width > 0) also turns
    // down a NaN width.
    if (!m_bits || (argb >> 24) != 0xFF || !(width > 0) || width > kMaxDirect || n < 1)
        return false;
    const double r = std::max(width / 2, 0.5);
    QPointF a = m_t.map(pts[0]);
    // A point that is not finite ends the piece but counts as handled, so the caller does not pass
    // it to the painter.
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()))
        return true;
    if (n == 1)
        Disc(a.x(), a.y(), r, argb);
    for (int i = 1; i < n; ++i) {
        const QPointF b = m_t.map(pts[i]);
        if (!std::isfinite(b.x()) || !std::isfinite(b.y()))
            return true;
        // A line of that width with round ends: every pixel within r of the segment.
        Capsule(a.x(), a.y(), b.x(), b.y(), r, argb);
        a = b;
    }
    return true;
}

} // namespace shapes
