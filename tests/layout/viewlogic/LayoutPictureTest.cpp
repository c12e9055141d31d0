// The layout picture apart from the window: the mask's sampling scale, the mask of a picture
// in its placement, the placement to and from cells, and pictures from files and texts.
#include "layout/view/LayoutPicture.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <vector>

using namespace layoutview;

namespace {

// A picture from rows of 0 (black) and 1 (white).
QImage Picture(const std::vector<std::vector<int>>& rows)
{
    QImage img(int(rows[0].size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, rows[std::size_t(y)][std::size_t(x)] ? 0xFFFFFFFFu : 0xFF000000u);
    return img;
}

std::vector<std::uint8_t> Bytes(const std::vector<std::vector<int>>& rows)
{
    std::vector<std::uint8_t> v;
    for (const auto& r : rows)
        for (int b : r)
            v.push_back(std::uint8_t(b));
    return v;
}

} // namespace

TEST(LayoutPictureTest, MaskScaleStepsDownWithTheGridSize)
{
    struct Row {
        int cols, rows, scale;
    };
    for (const Row& r : std::vector<Row>{{500, 500, 10},
                                         {600, 401, 5},
                                         {600, 500, 5},
                                         {1000, 1000, 5},
                                         {1000, 1001, 1},
                                         {1200, 900, 1},
                                         {32, 24, 10}})
        EXPECT_EQ(MaskScale(r.cols, r.rows), r.scale) << r.cols << " + " << r.rows;
}

TEST(LayoutPictureTest, MaskOfATwoByTwoPictureOverAFourByFourGrid)
{
    const QImage pic = Picture({{1, 0}, {0, 1}});
    struct Row {
        PictureRect rect;
        std::vector<std::vector<int>> mask;
    };
    const std::vector<Row> rows{
        {{0, 0, 40, 40}, {{1, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, 1, 1}}},
        // 20 tenths to the right: the quadrants move two cells, the rest is black.
        {{20, 0, 60, 40}, {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        // 20 tenths down and to the right.
        {{20, 20, 60, 60}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 1, 1}}},
        // 20 tenths to the left: the right half of the picture covers the left half.
        {{-20, 0, 20, 40}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}}},
        // Half the size: the picture covers the top-left 2 x 2 cells, one pixel a cell.
        {{0, 0, 20, 20}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        // No area: no mask bits.
        {{10, 10, 10, 30}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(BuildPictureMask(pic, r.rect, 4, 4), Bytes(r.mask))
            << r.rect[0] << "," << r.rect[1] << "," << r.rect[2] << "," << r.rect[3];
}

TEST(LayoutPictureTest, MaskSamplesOnePixelPerCellOnLargeGrids)
{
    // 1200 x 900 samples at 1 pixel a cell: a picture of the grid's size maps pixel to cell.
    QImage pic(1200, 900, QImage::Format_RGB32);
    pic.fill(0xFF000000u);
    pic.setPixel(1199, 899, 0xFF00FF00u);
    pic.setPixel(3, 7, 0xFF010000u); // anything not black counts
    const auto mask = BuildPictureMask(pic, DefaultPictureRect(1200, 900), 1200, 900);
    ASSERT_EQ(mask.size(), 1200u * 900u);
    std::size_t ones = 0;
    for (auto b : mask)
        ones += b;
    EXPECT_EQ(ones, 2u);
    EXPECT_EQ(mask[899u * 1200u + 1199u], 1);
    EXPECT_EQ(mask[7u * 1200u + 3u], 1);
}

TEST(LayoutPictureTest, MaskOfAPictureAtAWholeMultipleOfTheCellSize)
{
    // 20 x 20 pixels over 2 x 2 cells at 10 per cell: the cell centre (5, 5) decides.
    QImage pic(20, 20, QImage::Format_RGB32);
    pic.fill(0xFF000000u);
    pic.setPixel(15, 5, 0xFFFFFFFFu);
    EXPECT_EQ(BuildPictureMask(pic, {0, 0, 20, 20}, 2, 2), Bytes({{0, 1}, {0, 0}}));
}

TEST(LayoutPictureTest, PlacementRoundsToTheNearestTenth)
{
    // 24 steps of 0.1 in single precision come to 2.3999999: still 24 tenths.
    float x = 0;
    for (int i = 0; i < 24; ++i)
        x += 0.1f;
    ASSERT_LT(x, 2.4f);
    struct Row {
        PlacementCells cells;
        PictureRect rect;
    };
    for (const Row& r : std::vector<Row>{{{x, 0, 1, 1}, {24, 0, 34, 10}},
                                         {{0, 0, 32, 24}, {0, 0, 320, 240}},
                                         {{-1.25f, 0.04f, 2.0f, 0.96f}, {-13, 0, 8, 10}},
                                         {{1.5f, 2.5f, 3.0f, 4.0f}, {15, 25, 45, 65}}}) {
        EXPECT_EQ(RectOfPlacement(r.cells), r.rect) << r.cells.x;
    }
    const PictureRect rect{15, 25, 45, 65};
    EXPECT_EQ(RectOfPlacement(PlacementOfRect(rect)), rect);
    const PlacementCells cells = PlacementOfRect(rect);
    EXPECT_FLOAT_EQ(cells.x, 1.5f);
    EXPECT_FLOAT_EQ(cells.w, 3.0f);
}

TEST(LayoutPictureTest, TransparentPartsBecomeWhite)
{
    QImage img(2, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, 0x00000000u);
    img.setPixel(1, 0, 0xFFFF0000u);
    const QImage out = CompositeOverWhite(img);
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_EQ(out.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(out.pixel(1, 0), 0xFFFF0000u);
    EXPECT_TRUE(CompositeOverWhite(QImage()).isNull());
}

TEST(LayoutPictureTest, PictureFilesLoadInAnyReadableFormat)
{
    gctest::ScratchDir dir;
    QImage img(3, 2, QImage::Format_ARGB32);
    img.fill(0x00000000u);
    img.setPixel(1, 1, 0xFF0000FFu);
    for (const char* fmt : {"png", "bmp", "gif", "tiff"}) {
        const QString path = dir.file(QStringLiteral("p.") + QLatin1String(fmt));
        QImageWriter w(path, fmt);
        if (!w.canWrite())
            continue; // a format the writers lack is checked by reading only
        ASSERT_TRUE(w.write(img)) << fmt;
        const QImage loaded = LoadPictureFile(path);
        ASSERT_FALSE(loaded.isNull()) << fmt;
        EXPECT_EQ(loaded.size(), QSize(3, 2)) << fmt;
        EXPECT_EQ(loaded.format(), QImage::Format_RGB32) << fmt;
        EXPECT_EQ(loaded.pixel(1, 1), 0xFF0000FFu) << fmt;
        if (QByteArray(fmt) == "png" || QByteArray(fmt) == "tiff") {
            EXPECT_EQ(loaded.pixel(0, 0), 0xFFFFFFFFu) << fmt; // transparent became white
        }
    }
    dir.write(QStringLiteral("broken.png"), QByteArray("\x89PNG\r\n\x1a\n-not-a-png", 18));
    EXPECT_TRUE(LoadPictureFile(dir.file(QStringLiteral("broken.png"))).isNull());
    EXPECT_TRUE(LoadPictureFile(dir.file(QStringLiteral("missing.png"))).isNull());
}

TEST(LayoutPictureTest, ATextBecomesBlueOnBlack)
{
    const QImage pic = TextPicture(QStringLiteral("Hello"));
    ASSERT_FALSE(pic.isNull());
    EXPECT_GT(pic.width(), pic.height());
    bool blue = false;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            const QRgb c = pic.pixel(x, y);
            EXPECT_EQ(qRed(c), 0);
            EXPECT_EQ(qGreen(c), 0);
            blue = blue || qBlue(c) == 255;
        }
    EXPECT_TRUE(blue);
    EXPECT_TRUE(TextPicture(QString()).isNull());
}

TEST(LayoutPictureTest, AnOrientationTagDoesNotTurnThePicture)
{
    // A JPEG of 30 x 20 with an orientation tag of 6 (turn a quarter clockwise) put in.
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImageWriter(&buffer, "jpeg").write(img));
    }
    const QByteArray exif("\xFF\xE1\x00\x22"
                          "Exif\x00\x00"
                          "II\x2A\x00\x08\x00\x00\x00"
                          "\x01\x00"
                          "\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00"
                          "\x00\x00\x00\x00",
                          36);
    jpeg.insert(2, exif);
    gctest::ScratchDir dir;
    dir.write(QStringLiteral("turned.jpg"), jpeg);
    const QString path = dir.file(QStringLiteral("turned.jpg"));
    QImageReader turned(path);
    turned.setAutoTransform(true);
    ASSERT_EQ(turned.read().size(), QSize(20, 30)); // the tag is read
    EXPECT_EQ(LoadPictureFile(path).size(), QSize(30, 20));
}
