#pragma once
// Lamp pieces straight into the picture a painter paints on. A canvas of 100,000 lamps would
// spend most of a frame in the painter's per-call work (a pen and a path per lamp); a small
// piece is a handful of pixels, so it is written directly when the painter allows it: a 32-bit
// picture, a transform that only moves and turns, no clipping, plain source-over at full
// opacity, and an opaque colour. Anything else goes through the painter as before. (Dots have
// their own writer, DotRaster.)
#include <QPainter>
#include <QPointF>

#include <cstdint>

namespace shapes {

class LampRaster {
public:
    // Largest lamp, in pixels across, written directly; larger ones go through the painter.
    static constexpr double kMaxDirect = 16.0;

    explicit LampRaster(QPainter& g);
    // Whether lamps can be written directly at all.
    bool ready() const { return m_bits != nullptr; }
    // A piece of outline through n points, `width` pixels wide with round joins and ends.
    bool Piece(const QPointF* pts, int n, double width, std::uint32_t argb);

private:
    void Disc(double cx, double cy, double r, std::uint32_t c);
    void Capsule(double ax, double ay, double bx, double by, double r, std::uint32_t c);

    std::uint32_t* m_bits = nullptr;
    qsizetype m_stride = 0; // in pixels
    int m_w = 0;
    int m_h = 0;
    QTransform m_t;
};

} // namespace shapes
