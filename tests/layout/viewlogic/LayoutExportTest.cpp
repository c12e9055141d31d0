// The export of the layout as a picture: the format each extension names (checked by the
// file's own signature), the size limits, where the grid lies in the picture and on a page.
#include "layout/view/LayoutExport.h"

#include "platform/MemoryProbe.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace layoutview;

namespace {

// White with one red line at y = 2, so the pixel below any red one is white and a shifted or
// flipped row shows up. With two colours it also fits a GIF palette without loss.
QImage Sample()
{
    QImage img(8, 6, QImage::Format_ARGB32);
    img.fill(0xFFFFFFFFu);
    for (int x = 0; x < 8; ++x)
        img.setPixel(x, 2, 0xFFFF0000u);
    return img;
}

// The probe's overrides are static and outlive a test, so the destructor clears them even when the
// test returns early; otherwise later tests would run with the faked memory.
struct MemoryOverride {
    ~MemoryOverride() { gc::MemoryProbe::clearOverride(); }
};

} // namespace

TEST(LayoutExportTest, TheExtensionNamesTheFormat)
{
    struct Row {
        const char* name;
        ExportFormat format;
        QByteArray magic;
        const char* reader; // what the image readers take the file for
    };
    // Case in the extension makes no difference, and an unlisted extension (a.tif) or none at all
    // (Hookup) falls back to PNG.
    const std::vector<Row> rows{
        {"a.png", ExportFormat::Png, QByteArray("\x89PNG\r\n\x1a\n", 8), "png"},
        {"a.PNG", ExportFormat::Png, QByteArray("\x89PNG\r\n\x1a\n", 8), "png"},
        {"a.jpg", ExportFormat::Jpeg, QByteArray("\xFF\xD8\xFF", 3), "jpeg"},
        {"a.jpeg", ExportFormat::Jpeg, QByteArray("\xFF\xD8\xFF", 3), "jpeg"},
        {"a.JPEG", ExportFormat::Jpeg, QByteArray("\xFF\xD8\xFF", 3), "jpeg"},
        {"a.gif", ExportFormat::Gif, QByteArray("GIF89a"), "gif"},
        {"a.bmp", ExportFormat::Bmp, QByteArray("BM"), "bmp"},
        {"a.tif", ExportFormat::Png, QByteArray("\x89PNG\r\n\x1a\n", 8), "png"},
        {"Hookup", ExportFormat::Png, QByteArray("\x89PNG\r\n\x1a\n", 8), "png"},
    };
    gctest::ScratchDir dir;
    for (const Row& r : rows) {
        const QString path = dir.file(QString::fromLatin1(r.name));
        EXPECT_EQ(ExportFormatOfPath(path), r.format) << r.name;
        QString why;
        // Fatal on failure, because the checks after it read the file back.
        ASSERT_TRUE(WriteExportImage(Sample(), path, &why)) << r.name << " " << why.toStdString();
        const QByteArray bytes = dir.read(QString::fromLatin1(r.name));
        EXPECT_TRUE(bytes.startsWith(r.magic)) << r.name;
        QImageReader reader(path);
        // Detection must go by the bytes alone: a.tif holds PNG data, and the suffix would
        // otherwise have a say in the result.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(r.reader)) << r.name;
        const QImage back = reader.read();
        ASSERT_FALSE(back.isNull()) << r.name;
        // Just the size is compared here, since JPEG does not keep exact pixel values.
        EXPECT_EQ(back.size(), QSize(8, 6)) << r.name;
    }
}

TEST(LayoutExportTest, LosslessFormatsKeepThePixels)
{
    gctest::ScratchDir dir;
    for (const char* name : {"a.png", "a.bmp", "a.gif"}) {
        const QString path = dir.file(QString::fromLatin1(name));
        ASSERT_TRUE(WriteExportImage(Sample(), path));
        // RGB32 gives each pixel an alpha of 0xFF whatever format the reader chose, so the
        // comparisons can use full ARGB values.
        const QImage back = QImage(path).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(back.pixel(3, 2), 0xFFFF0000u) << name;
        EXPECT_EQ(back.pixel(3, 3), 0xFFFFFFFFu) << name;
    }
}

TEST(LayoutExportTest, AFailedWriteIsReported)
{
    gctest::ScratchDir dir;
    QString why;
    // The parent folders do not exist and are not created by the writer, so the write fails and
    // the reason is filled in.
    EXPECT_FALSE(WriteExportImage(Sample(), dir.file(QStringLiteral("no/such/folder/a.png")), &why));
    EXPECT_FALSE(why.isEmpty());
    // A null image is refused before any file is left behind; the error text is optional and
    // omitted here.
    EXPECT_FALSE(WriteExportImage(QImage(), dir.file(QStringLiteral("a.png"))));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("a.png"))));
}

TEST(LayoutExportTest, SizesBeyondTheLimitsOrTheMemoryAreRefused)
{
    MemoryOverride restore;
    // With 1 TiB reported as available, memory cannot decide any row of the table, which leaves
    // just the size limits.
    gc::MemoryProbe::setAvailableOverride(std::uint64_t(1) << 40);
    struct Row {
        int w, h;
        ExportSize result;
    };
    // A zero or negative side counts as empty, and kMaxExportSide itself is still allowed. 10000 x
    // 5000 (50 million pixels) passes, while 20000 x 20000 (400 million) does not.
    for (const Row& r : std::vector<Row>{{320, 240, ExportSize::Ok},
                                         {0, 240, ExportSize::Empty},
                                         {320, -1, ExportSize::Empty},
                                         {kMaxExportSide, 100, ExportSize::Ok},
                                         {kMaxExportSide + 1, 100, ExportSize::TooLarge},
                                         {10000, 5000, ExportSize::Ok},
                                         {20000, 20000, ExportSize::TooLarge},
                                         {65535, 65535, ExportSize::TooLarge}})
        EXPECT_EQ(CheckExportSize(r.w, r.h), r.result) << r.w << " x " << r.h;
    // 10000 x 5000 takes 200 MB, twice over for the encoder: not with 300 MB left.
    gc::MemoryProbe::setAvailableOverride(300ull * 1024 * 1024);
    // One copy of 200,000,000 bytes would fit into the 314,572,800 available, two would not, so
    // this result depends on the encoder's copy being counted.
    EXPECT_EQ(CheckExportSize(10000, 5000), ExportSize::NoMemory);
    EXPECT_EQ(CheckExportSize(320, 240), ExportSize::Ok);
    // The 300 MB setting let 320 x 240 pass a moment ago, so the refusal that follows comes from
    // this second override.
    gc::MemoryProbe::setOverride(99);
    EXPECT_EQ(CheckExportSize(320, 240), ExportSize::NoMemory);
}

TEST(LayoutExportTest, TheGridIsSizedByTheHeightAndCentred)
{
    struct Row {
        int w, h, cols, rows;
        LayoutFit fit;
    };
    // The cell is height / rows in whole pixels, at least 1: 240 / 24 = 10 and 480 / 24 = 20. The
    // width has no influence on it, as the 500 wide row shows; the origin is simply the middle of
    // the picture.
    for (const Row& r : std::vector<Row>{{320, 240, 32, 24, {10, 160, 120}},
                                         {500, 240, 32, 24, {10, 250, 120}},
                                         {320, 10, 32, 24, {1, 160, 5}}, // height below rows: cell 1
                                         {640, 480, 32, 24, {20, 320, 240}}}) {
        const LayoutFit f = ExportFit(r.w, r.h, r.cols, r.rows);
        EXPECT_EQ(f.cellSize, r.fit.cellSize) << r.w << " x " << r.h;
        EXPECT_EQ(f.originX, r.fit.originX);
        EXPECT_EQ(f.originY, r.fit.originY);
    }
    // The preset is ten pixels a cell: 32 x 10 = 320 and 24 x 10 = 240, the size for which the
    // first row above gives cell 10.
    EXPECT_EQ(ExportPresetWidth(32), 320);
    EXPECT_EQ(ExportPresetHeight(24), 240);
}

TEST(LayoutExportTest, APageTakesTheWholeGridAtTheLargestCell)
{
    // Unlike the picture export, the page takes the smaller of the two quotients, so neither
    // direction overflows while a cell is at least one pixel.
    const LayoutFit f = PageFit(1000, 1400, 32, 24);
    EXPECT_EQ(f.cellSize, 31); // 1000 / 32; the height would allow 58
    EXPECT_EQ(f.originX, 500);
    EXPECT_EQ(f.originY, 700);
    // 10 / 100 is 0 in whole numbers and is raised to 1, so this grid is larger than its page.
    EXPECT_EQ(PageFit(10, 10, 100, 100).cellSize, 1);
    // The longer side is brought down to 3000 and the other follows in proportion, truncated: 9600
    // x 3000 / 13200 = 2181.8 gives 2181.
    const PixelSize s = PageImageSize(9600, 13200, 3000);
    EXPECT_EQ(s.height, 3000);
    EXPECT_EQ(s.width, 2181);
    // A page already within the limit keeps its size and is not enlarged.
    const PixelSize small = PageImageSize(800, 600, 3000);
    EXPECT_EQ(small.width, 800);
    EXPECT_EQ(small.height, 600);
}

TEST(LayoutExportTest, EncodersByMimeType)
{
    struct Row {
        const char* mime;
        int found;
        const char* format;
    };
    // The lookup is case-sensitive, so image/JPEG is as unknown as image/x-none.
    for (const Row& r : std::vector<Row>{{"image/jpeg", 1, "jpg"},
                                         {"image/png", 1, "png"},
                                         {"image/gif", 1, "gif"},
                                         {"image/bmp", 1, "bmp"},
                                         {"image/x-none", 0, ""},
                                         {"image/JPEG", 0, ""}}) {
        // Declared anew for each row, so a name found earlier cannot linger and spoil the check
        // for an empty format.
        QByteArray format;
        EXPECT_EQ(GetEncoderClsid(r.mime, &format), r.found) << r.mime;
        EXPECT_EQ(format, QByteArray(r.format)) << r.mime;
    }
}
