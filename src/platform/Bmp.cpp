/*
 * Encodes an image as an uncompressed BMP in memory at 1, 4, 8, 24 or 32 bits per pixel. Sizes and
 * offsets are computed first because the header states them ahead of the data; then come the
 * colour table, for 8 bits and below, and the rows from bottom to top. Indexed depths map each
 * pixel to its closest palette entry without dithering.
 */
#include "platform/Bmp.h"

#include "platform/ByteStream.h"

#include <array>
#include <vector>

namespace gc {

int bmpBitCountForDepth(int depth)
{
    if (depth <= 1)
        return 1;
    if (depth <= 4)
        return 4;
    if (depth <= 8)
        return 8;
    if (depth <= 24)
        return 24;
    return 32;
}

namespace {
// The 8-bit table is laid out so that an index is its own colour: three bits red, three green, two
// blue. nearest() computes indices from that layout, so the two must change together.
std::vector<QRgb> paletteFor(int bits)
{
    std::vector<QRgb> pal;
    if (bits == 1) {
        pal = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    } else if (bits == 4) {
        static const std::array<QRgb, 16> vga = {
            qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
        pal.assign(vga.begin(), vga.end());
    } else {
        for (int i = 0; i < 256; ++i)
            pal.push_back(qRgb(((i >> 5) & 7) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 255 / 3));
    }
    return pal;
}

// For 8 bits each channel is rounded to its level and packed without a search: (255, 128, 0) gives
// levels 7, 4, 0 and index 224 + 16 = 240. Other depths take the smallest squared RGB distance; on
// a tie the lower index stays.
int nearest(const std::vector<QRgb>& pal, QRgb c, int bits)
{
    if (bits == 8)
        return ((qRed(c) * 7 + 127) / 255) << 5 | ((qGreen(c) * 7 + 127) / 255) << 2 | ((qBlue(c) * 3 + 127) / 255);
    int best = 0;
    long bestD = -1;
    for (int i = 0; i < static_cast<int>(pal.size()); ++i) {
        const long dr = qRed(c) - qRed(pal[i]), dg = qGreen(c) - qGreen(pal[i]), db = qBlue(c) - qBlue(pal[i]);
        const long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}
} // namespace

// bits must be one of the values bmpBitCountForDepth returns, since the row switch treats anything
// else as 1 bit.
QByteArray encodeBmp(const QImage& source, int bits)
{
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    const std::uint32_t w = static_cast<std::uint32_t>(img.width());
    const std::uint32_t h = static_cast<std::uint32_t>(img.height());
    // Rows are padded to whole 32-bit words: 10 pixels at 24 bits are 240 bits, giving 8 words or
    // 32 bytes, of which 30 hold pixels.
    const std::uint32_t stride = ((w * static_cast<std::uint32_t>(bits) + 31) / 32) * 4;
    const std::vector<QRgb> pal = bits <= 8 ? paletteFor(bits) : std::vector<QRgb>{};
    // Four bytes for each of the 2^bits entries: 8, 64 or 1024.
    const std::uint32_t palBytes = bits <= 8 ? 4u << bits : 0u;
    const std::uint32_t pixelBytes = stride * h;

    ByteWriter out;
    out.reserve(54 + palBytes + pixelBytes);
    out.u8('B');
    out.u8('M');
    out.u32(54 + palBytes + pixelBytes);
    out.u16(0);
    out.u16(0);
    out.u32(54 + palBytes);
    out.u32(40);
    out.i32(static_cast<std::int32_t>(w));
    // A positive height declares bottom-up rows, which the loop below must match.
    out.i32(static_cast<std::int32_t>(h));
    out.u16(1);
    out.u16(static_cast<std::uint16_t>(bits));
    out.u32(0); // BI_RGB
    // Among these zeros is the used-colours count; 0 means the full 2^bits entries, as written
    // next.
    out.zeros(20);
    for (std::size_t i = 0; i < (palBytes / 4); ++i) {
        const QRgb c = i < pal.size() ? pal[i] : 0;
        out.u8(static_cast<std::uint8_t>(qBlue(c)));
        out.u8(static_cast<std::uint8_t>(qGreen(c)));
        out.u8(static_cast<std::uint8_t>(qRed(c)));
        out.u8(0);
    }
    std::vector<std::uint8_t> row(stride);
    for (std::uint32_t y = h; y-- > 0;) {
        // The 4-bit and 1-bit cases OR into the row, so leftovers of the previous row would
        // corrupt it; this also zeroes the padding.
        std::fill(row.begin(), row.end(), 0);
        const QRgb* src = reinterpret_cast<const QRgb*>(img.constScanLine(static_cast<int>(y)));
        for (std::uint32_t x = 0; x < w; ++x) {
            const QRgb c = src[x];
            switch (bits) {
            case 32:
                row[4 * x] = static_cast<std::uint8_t>(qBlue(c));
                row[4 * x + 1] = static_cast<std::uint8_t>(qGreen(c));
                row[4 * x + 2] = static_cast<std::uint8_t>(qRed(c));
                break;
            case 24:
                row[3 * x] = static_cast<std::uint8_t>(qBlue(c));
                row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(c));
                row[3 * x + 2] = static_cast<std::uint8_t>(qRed(c));
                break;
            case 8:
                row[x] = static_cast<std::uint8_t>(nearest(pal, c, 8));
                break;
            case 4:
                // The left pixel of each pair takes the high half of the byte.
                row[x / 2] |= static_cast<std::uint8_t>(nearest(pal, c, 4) << ((x & 1) ? 0 : 4));
                break;
            default:
                if (nearest(pal, c, 1))
                    row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
                break;
            }
        }
        out.bytes(row.data(), row.size());
    }
    return out.take();
}

} // namespace gc
