// GIF files: golden bytes of a small picture, and what the image readers make of larger
// ones (the LZW table filling up and starting again, more than 256 colours).
#include "platform/Gif.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

namespace {

QImage ReadBack(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(Gif, GoldenBytesOfTwoPixels)
{
    QImage img(2, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, 0xFF000000u);
    img.setPixel(1, 0, 0xFFFFFFFFu);
    QByteArray expected("GIF89a\x02\x00\x01\x00\xF7\x00\x00", 13);
    QByteArray palette(768, '\0');
    palette[3] = palette[4] = palette[5] = char(0xFF); // entry 1: white
    expected += palette;
    expected += QByteArray("\x2C\x00\x00\x00\x00\x02\x00\x01\x00\x00", 10);
    // Codes of 9 bits: clear (256), 0, 1, end (257), least significant bit first.
    expected += QByteArray("\x08\x05\x00\x01\x04\x08\x08\x00\x3B", 9);
    EXPECT_EQ(gc::encodeGif(img), expected);
}

TEST(Gif, ReadersGetTheSamePixels)
{
    struct Row {
        const char* what;
        int w, h;
        QRgb (*pixel)(int x, int y);
    };
    const std::vector<Row> rows{
        {"one colour", 300, 200, [](int, int) { return QRgb(0xFF102030u); }},
        {"stripes", 97, 41, [](int x, int y) { return (x + y) % 3 ? QRgb(0xFFFF0000u) : QRgb(0xFF0000FFu); }},
        // 256 colours in a noisy order: the code table fills and starts again many times.
        {"noise", 256, 256,
         [](int x, int y) {
             const unsigned v = (unsigned(x) * 2654435761u) ^ (unsigned(y) * 40503u);
             return qRgb(int(v & 0xFF), int((v & 0xFF) ^ 0x5A), 0x33);
         }},
    };
    for (const Row& r : rows) {
        QImage img(r.w, r.h, QImage::Format_RGB32);
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x)
                img.setPixel(x, y, r.pixel(x, y));
        const QImage back = ReadBack(gc::encodeGif(img));
        ASSERT_EQ(back.size(), img.size()) << r.what;
        EXPECT_EQ(back, img.convertToFormat(QImage::Format_RGB32)) << r.what;
    }
}

TEST(Gif, MoreThan256ColoursTakeTheNearestOfTheColourCube)
{
    QImage img(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    const QImage back = ReadBack(gc::encodeGif(img));
    ASSERT_EQ(back.size(), img.size());
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 5) {
            const QRgb a = img.pixel(x, y), b = back.pixel(x, y);
            EXPECT_LE(std::abs(qRed(a) - qRed(b)), 19);
            EXPECT_LE(std::abs(qGreen(a) - qGreen(b)), 19);
            EXPECT_LE(std::abs(qBlue(a) - qBlue(b)), 43);
        }
    EXPECT_TRUE(gc::encodeGif(QImage()).isEmpty());
}
