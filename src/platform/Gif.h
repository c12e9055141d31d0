#pragma once
// GIF files (GIF89a, one image, a global table of 256 colours, LZW with 8-bit codes).
#include <QByteArray>
#include <QImage>

namespace gc {

// Encodes the image (alpha is ignored). An image of at most 256 colours keeps them exactly,
// numbered in the order they first occur (rows from the top); with more, every pixel takes
// the nearest entry of a 3-3-2 colour cube. Empty for a null image or a side above 65535.
QByteArray encodeGif(const QImage& image);

} // namespace gc
