#pragma once
// Windows bitmap files (BITMAPFILEHEADER + BITMAPINFOHEADER, BI_RGB, bottom-up rows padded
// to 4 bytes) at 1, 4, 8, 24 or 32 bits per pixel.
#include <QByteArray>
#include <QImage>

namespace gc {

// The bit count a file takes for a display of the given depth: 1, 4, 8, 24 or 32.
int bmpBitCountForDepth(int depth);
// Encodes the image. For 1, 4 and 8 bits the palette is a fixed table (black and white;
// the 16 standard colours; a 3-3-2 colour cube) and pixels take its nearest entry.
QByteArray encodeBmp(const QImage& image, int bitCount);

} // namespace gc
