/*
 * Feeds readPicture with files made in a scratch folder and checks both outcomes: the exact
 * refusal text for input it turns down, and a full decode for a picture larger than Qt accepts by
 * default. The large PNG is assembled in memory: blackPng lays out the header and the compressed
 * rows, chunk frames each part, and be32 and crc32 supply the lengths and checksums a decoder
 * verifies.
 */
#include "platform/PictureRead.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImageReader>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// CRC-32 of a PNG chunk (type and data).
std::uint32_t crc32(const QByteArray& bytes)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        c ^= std::uint8_t(ch);
        // The term 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

QByteArray be32(std::uint32_t v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray chunk(const char* type, const QByteArray& data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    // The length counts the data alone, while the checksum also covers the type: IEND has length 0
    // but a checksum over its four letters.
    return be32(std::uint32_t(data.size())) + body + be32(crc32(body));
}

// A black RGB picture of w x h as a small PNG: Qt decodes it to 4 bytes a pixel.
QByteArray blackPng(std::uint32_t w, std::uint32_t h)
{
    QByteArray ihdr = be32(w) + be32(h);
    ihdr.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    // Each row takes one filter byte plus three bytes a pixel, so 6000 x 6000 needs 6000 * 18001 =
    // 108006000 bytes. Widening to qsizetype first keeps the product out of 32-bit arithmetic.
    const QByteArray raw(qsizetype(h) * (1 + 3 * qsizetype(w)), '\0'); // filter byte 0, black pixels
    const QByteArray zlib = qCompress(raw, 9).mid(4);                  // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", zlib) + chunk("IEND", {});
}

} // namespace

TEST(PictureRead, RefusalsNameTheirReason)
{
    gctest::ScratchDir dir;
    // Both bitmaps exceed 67108864 pixels: this one has 81000000, the wide one 70000000.
    dir.write(QStringLiteral("big.bmp"), gctest::bmpHead(9000, 9000));
    dir.write(QStringLiteral("wide.bmp"), gctest::bmpHead(70000, 1000));
    dir.write(QStringLiteral("words.png"), "no picture at all");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
    const struct {
        const char* name;
        QString reason;
    } cases[] = {
        {"missing.png", QStringLiteral("No such file or directory")},
        {"folder.png", QStringLiteral("It is a folder, not a file.")},
        {"words.png", QStringLiteral("It is no picture this program reads.")},
        {"big.bmp", QStringLiteral("The picture is 9000 x 9000 pixels; at most 67108864 pixels (8192 x 8192) can be used.")},
        {"wide.bmp",
         QStringLiteral("The picture is 70000 x 1000 pixels; at most 67108864 pixels (8192 x 8192) can be used.")},
    };
    for (const auto& c : cases) {
        const gc::PictureRead r = gc::readPicture(dir.file(QString::fromLatin1(c.name)));
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error.toStdString(), c.reason.toStdString()) << c.name;
    }
    // Not from the file system at all.
    EXPECT_EQ(gc::readPicture(QStringLiteral("/dev/zero")).error, QStringLiteral("It is not a regular file."));
}

TEST(PictureRead, APictureAboveQtsDefaultLimitIsRead)
{
    // 6000 x 6000 decodes to 144 MB, more than the 128 MB Qt takes by default.
    gctest::ScratchDir dir;
    dir.write(QStringLiteral("large.png"), blackPng(6000, 6000));
    const gc::PictureRead r = gc::readPicture(dir.file(QStringLiteral("large.png")));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.image.size(), QSize(6000, 6000));
    EXPECT_EQ(r.image.pixel(5999, 5999), 0xFF000000u);
    // The limit is one setting for the whole process, in megabytes, so it can still be queried
    // after the read.
    EXPECT_GE(QImageReader::allocationLimit(), 512);
    // Exactly 67108864 pixels are still accepted; one more column adds 8192 and is refused.
    EXPECT_TRUE(gc::pictureTooLargeText(8192, 8192).isEmpty());
    EXPECT_FALSE(gc::pictureTooLargeText(8193, 8192).isEmpty());
}
