/*
 * Draws small dots by blending precomputed coverage masks into a QImage's pixels, or hands them to
 * the painter when the image cannot be written directly. The constructor makes that choice once
 * and records the painter's translation, so the painter's state must stay as it was while the
 * object is in use. Each dot is snapped to a quarter-pixel position, and the mask for that
 * position is made on first need and shared by later objects of the same size and shape.
 */
#include "canvas/shapes/DotRaster.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>

#include <algorithm>
#include <cmath>
#include <memory>

namespace shapes {

namespace {
constexpr double kMaxSide = 48;
constexpr std::size_t kKeptSizes = 16;
} // namespace

DotRaster::Masks& DotRaster::MasksFor(double side, bool round)
{
    // Drawing belongs to the UI thread (the player's likewise to its one drawing thread).
    static std::vector<std::unique_ptr<Masks>> kept;
    // The side is compared exactly, so a slightly different size gets a set of its own.
    for (auto& m : kept)
        if (m->side == side && m->round == round)
            return *m;
    // The set made first goes first, however recently it was used. The others keep their addresses
    // when the vector shifts, because it holds pointers; m_masks relies on that.
    if (kept.size() >= kKeptSizes)
        kept.erase(kept.begin());
    kept.push_back(std::make_unique<Masks>());
    kept.back()->side = side;
    kept.back()->round = round;
    return *kept.back();
}

DotRaster::DotRaster(QPainter& g, double side, bool round) : m_g(g), m_side(side), m_round(round)
{
    QPaintDevice* dev = g.device();
    const QTransform t = g.deviceTransform();
    // Masks are made for unscaled pixels and blended source-over without a clip or extra opacity,
    // so any other state leaves m_image null. Written as !(side > 0), the test also turns away
    // NaN.
    if (!dev || dev->devType() != QInternal::Image || g.hasClipping() || t.type() > QTransform::TxTranslate ||
        g.compositionMode() != QPainter::CompositionMode_SourceOver || g.opacity() != 1.0 || !(side > 0) ||
        side > kMaxSide)
        return;
    auto* image = static_cast<QImage*>(dev);
    // A shared picture would be copied by the first write, away from the painter's.
    if (image->format() != QImage::Format_ARGB32_Premultiplied || image->devicePixelRatio() != 1.0 ||
        !image->isDetached())
        return;
    m_image = image;
    m_dx = t.dx();
    m_dy = t.dy();
    // The extra pixel leaves room for the sub-pixel offset: side 2.5 gives 4, and a dot starting
    // at 0.75 ends at 3.25.
    m_n = int(std::ceil(side)) + 1;
    m_masks = &MasksFor(side, round);
}

const std::uint8_t* DotRaster::Mask(int fx, int fy)
{
    std::vector<std::uint8_t>& m = m_masks->masks[std::size_t(fy * kSteps + fx)];
    // A finished mask is never empty, since m_n is at least 2, so empty means not made yet.
    if (!m.empty())
        return m.data();
    m.assign(std::size_t(m_n) * std::size_t(m_n), 0);
    // 4 x 4 samples per pixel of the dot placed at the sub-pixel offset (fx, fy) / kSteps.
    const double ox = double(fx) / kSteps, oy = double(fy) / kSteps, r = m_side / 2;
    const double cx = ox + r, cy = oy + r;
    for (int j = 0; j < m_n; ++j)
        for (int i = 0; i < m_n; ++i) {
            int in = 0;
            for (int s = 0; s < 4; ++s)
                for (int u = 0; u < 4; ++u) {
                    const double px = i + (u + 0.5) / 4, py = j + (s + 0.5) / 4;
                    if (m_round ? (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r
                                : px >= ox && px < ox + m_side && py >= oy && py < oy + m_side)
                        ++in;
                }
            // Scales 0..16 hits to 0..255 with rounding: 8 hits give 2048 / 16 = 128, and 16 give
            // 255.
            m[std::size_t(j * m_n + i)] = std::uint8_t((in * 255 + 8) / 16);
        }
    return m.data();
}

void DotRaster::Dot(double x, double y, std::uint32_t argb)
{
    if (!m_image) {
        const QRectF r(x, y, m_side, m_side);
        const QColor c = QColor::fromRgba(argb);
        if (m_round) {
            m_g.setPen(Qt::NoPen);
            m_g.setBrush(c);
            m_g.drawEllipse(r);
        } else {
            m_g.fillRect(r, c);
        }
        return;
    }
    const double dx = x + m_dx, dy = y + m_dy;
    // Keeps the int conversions below in range; NaN fails the comparison too.
    if (!(std::fabs(dx) < 1e8 && std::fabs(dy) < 1e8))
        return;
    const double fl = std::floor(dx), ft = std::floor(dy);
    const int left = int(fl), top = int(ft);
    // A position of 10.6 gives left 10 and step 2. The min is needed because a tiny negative dx
    // can round to a fraction of exactly 1.0, which would give step 4.
    const int fx = std::min(int((dx - fl) * kSteps), kSteps - 1), fy = std::min(int((dy - ft) * kSteps), kSteps - 1);
    const int w = m_image->width(), h = m_image->height();
    if (left >= w || top >= h || left + m_n <= 0 || top + m_n <= 0)
        return;
    const std::uint8_t* mask = Mask(fx, fy);
    const std::uint32_t A = argb >> 24, R = argb >> 16 & 0xFF, G = argb >> 8 & 0xFF, B = argb & 0xFF;
    const int stride = int(m_image->bytesPerLine() / 4);
    auto* bits = reinterpret_cast<std::uint32_t*>(m_image->bits());
    // Starting at -top skips the mask rows above the image: top -2 starts at row 2. Columns are
    // cut the same way.
    for (int j = std::max(0, -top); j < m_n && top + j < h; ++j) {
        std::uint32_t* row = bits + std::ptrdiff_t(top + j) * stride;
        const std::uint8_t* mrow = mask + j * m_n;
        for (int i = std::max(0, -left); i < m_n && left + i < w; ++i) {
            const std::uint32_t cov = mrow[i];
            if (cov == 0)
                continue;
            const std::uint32_t a = (A * cov + 127) / 255;
            std::uint32_t& d = row[left + i];
            if (a == 255) {
                d = 0xFF000000u | R << 16 | G << 8 | B;
                continue;
            }
            const std::uint32_t ia = 255 - a;
            const auto ch = [&](std::uint32_t src, int shift) {
                return ((src * a + 127) / 255 + ((d >> shift & 0xFF) * ia + 127) / 255) & 0xFF;
            };
            // The picture is premultiplied, so the source channels are scaled by a before the
            // addition. Alpha takes 255 as its source: with a = 128 over an opaque pixel it gets
            // 128 + 127 = 255.
            d = ch(255, 24) << 24 | ch(R, 16) << 16 | ch(G, 8) << 8 | ch(B, 0);
        }
    }
}

} // namespace shapes
