/*
 * Encodes one tiny picture at several bit counts and checks the BMP bytes, header fields and file
 * sizes that come out. The shared 3x2 sample goes straight to the encoder in the first two tests.
 * The last one sends it through the file-saving path, where a screen depth override picks the bit
 * count, and reads one result back with Qt.
 */
#include "platform/Bmp.h"
#include "platform/LFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
QImage sample3x2()
{
    QImage img(3, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(1, 0, qRgb(0, 255, 0));
    img.setPixel(2, 0, qRgb(0, 0, 255));
    img.setPixel(0, 1, qRgb(1, 2, 3));
    img.setPixel(1, 1, qRgb(4, 5, 6));
    img.setPixel(2, 1, qRgb(7, 8, 9));
    return img;
}
} // namespace

TEST(Bmp, TwentyFourBitGoldenBytes)
{
    const QByteArray b = gc::encodeBmp(sample3x2(), 24);
    ASSERT_EQ(b.size(), 78);
    // A row is 3 * 3 = 9 bytes padded to 12, so the file is 54 + 2 * 12 = 78 bytes, the 4e in the
    // size field.
    EXPECT_EQ(gctest::hex(b),
              QStringLiteral("42 4d 4e 00 00 00 00 00 00 00 36 00 00 00 "
                             "28 00 00 00 03 00 00 00 02 00 00 00 01 00 18 00 00 00 00 00 "
                             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                             // bottom row first (the picture's second row), B G R, then 3 zero bytes
                             "03 02 01 06 05 04 09 08 07 00 00 00 "
                             "00 00 ff 00 ff 00 ff 00 00 00 00 00"));
}

TEST(Bmp, SizesForEveryBitCount)
{
    // The offset is the 54 header bytes plus 4 bytes for each palette entry: 54 + 16 * 4 = 118 at
    // 4 bits.
    struct Case {
        int bits;
        int offset;
        int size;
    } cases[] = {
        {1, 62, 62 + 2 * 4},    // rows of 4 bytes
        {4, 118, 118 + 2 * 4},  //
        {8, 1078, 1078 + 2 * 4},
        {24, 54, 54 + 2 * 12},
        {32, 54, 54 + 2 * 12},
    };
    for (const Case& c : cases) {
        const QByteArray b = gc::encodeBmp(sample3x2(), c.bits);
        EXPECT_EQ(b.size(), c.size) << c.bits;
        const auto u32 = [&](int at) {
            return static_cast<int>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
                                    static_cast<unsigned char>(b[at + 2]) << 16);
        };
        EXPECT_EQ(u32(2), c.size) << c.bits;
        EXPECT_EQ(u32(10), c.offset) << c.bits;
        EXPECT_EQ(static_cast<unsigned char>(b[28]), c.bits);
    }
    // A depth that BMP lacks goes up to the next bit count.
    EXPECT_EQ(gc::bmpBitCountForDepth(16), 24);
    EXPECT_EQ(gc::bmpBitCountForDepth(30), 32);
    EXPECT_EQ(gc::bmpBitCountForDepth(2), 4);
}

TEST(Bmp, SaveBitmapFileFollowsTheScreenDepthAndReportsFailure)
{
    gctest::ScratchDir dir;
    LFile::SetScreenDepthOverride(32);
    EXPECT_TRUE(LFile::SaveBitmapFile(sample3x2(), dir.file(QStringLiteral("a.bmp"))));
    EXPECT_EQ(dir.read(QStringLiteral("a.bmp")).size(), 54 + 24);
    LFile::SetScreenDepthOverride(8);
    EXPECT_TRUE(LFile::SaveBitmapFile(sample3x2(), dir.file(QStringLiteral("b.bmp"))));
    EXPECT_EQ(dir.read(QStringLiteral("b.bmp")).size(), 1078 + 8);
    LFile::SetScreenDepthOverride(0);
    EXPECT_FALSE(LFile::SaveBitmapFile(sample3x2(), dir.file(QStringLiteral("no/such/dir/c.bmp"))));
    // A picture the system's reader understands.
    QImage back(dir.file(QStringLiteral("a.bmp")));
    ASSERT_FALSE(back.isNull());
    // The mask drops the top byte, which holds no colour.
    EXPECT_EQ(back.pixel(2, 0) & 0xFFFFFF, 0x0000FFu);
}
