// Lamps found in pictures and placed on a grid: generated pictures of dots, stains and lines,
// the size peak, the user's corrections, the placement rules and the drawing fall-back.
#include "layout/dxf/DxfFile.h"
#include "layout/dxf/DxfWriter.h"
#include "layout/dxf/PictureLamps.h"
#include "layout/view/LayoutPicture.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace pixels;

namespace {

QImage White(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void Square(QImage& image, int x, int y, int side, QRgb colour = qRgb(0, 0, 0))
{
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            image.setPixel(x + i, y + j, colour);
}

// 12 dots of 9 x 9 on a 4 x 3 grid 60 pixels apart, the first at (40, 30).
QImage TwelveDots()
{
    QImage image = White(300, 200);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            Square(image, 40 + c * 60, 30 + r * 60, 9, c == 1 ? qRgb(30, 20, 60) : qRgb(0, 0, 0));
    return image;
}

std::vector<QPoint> BlueCells(const QImage& p)
{
    std::vector<QPoint> v;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if ((p.pixel(x, y) & 0xFFFFFF) == 0x0000FF)
                v.emplace_back(x, y);
            else
                EXPECT_EQ(p.pixel(x, y) & 0xFFFFFF, 0u);
    return v;
}

TEST(PictureLamps, TwelveDarkDotsGiveTwelveLampsAtTheirCells)
{
    const Blobs blobs = FindLamps(TwelveDots());
    ASSERT_EQ(blobs.centroids.size(), 12u);
    // Every dot is 9 wide: the first three-bin window that covers the spike is centred on 8.
    EXPECT_EQ(blobs.blobW, 8);
    EXPECT_EQ(blobs.blobH, 8);
    EXPECT_EQ(blobs.centroids[0], QPoint(44, 34));
    const Region region = *RegionOf(blobs.centroids);
    EXPECT_EQ(region.width(), 181);
    EXPECT_EQ(region.height(), 121);
    const Placement p = PlacePictureLamps(blobs.centroids, region, 181, 121, 1.0f / 60, 1.0f / 60);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.cols, 5);
    EXPECT_EQ(p.rows, 4);
    std::vector<QPoint> expected;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            expected.emplace_back(c, r);
    EXPECT_EQ(BlueCells(p.picture), expected);
    EXPECT_EQ(p.unplaced, 0);

    // The user removes the lamp of (1, 1) and adds one in the free space at (4, 3).
    std::vector<QPoint> lamps = blobs.centroids;
    EXPECT_TRUE(ToggleLampAt(lamps, QPoint(44 + 60 + 3, 34 + 60 - 5), blobs.blobW, blobs.blobH));
    EXPECT_FALSE(ToggleLampAt(lamps, QPoint(44 + 240, 34 + 180), blobs.blobW, blobs.blobH));
    EXPECT_EQ(lamps.size(), 12u);
    const Placement q = PlacePictureLamps(lamps, region, 181, 121, 1.0f / 60, 1.0f / 60);
    std::vector<QPoint> changed = expected;
    changed.erase(changed.begin() + 5);
    changed.emplace_back(4, 3);
    std::sort(changed.begin(), changed.end(), [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    EXPECT_EQ(BlueCells(q.picture), changed);
}

TEST(PictureLamps, DotsAmongStainsAndALine)
{
    QImage image = White(800, 600);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 20; ++c)
            Square(image, 20 + c * 38, 40 + r * 52, 9);
    Square(image, 100, 540, 30); // stains of 30 x 30
    Square(image, 400, 560, 30);
    Square(image, 700, 555, 30);
    for (int i = 0; i < 80; ++i)
        image.setPixel(5 + i, 598 - i, qRgb(0, 0, 0)); // a 1-pixel diagonal
    const Blobs blobs = FindLamps(image);
    EXPECT_EQ(blobs.centroids.size(), 200u);
    EXPECT_EQ(blobs.blobW, 8); // kept widths 4 .. 12
    for (const QPoint& c : blobs.centroids) {
        EXPECT_EQ((c.x() - 24) % 38, 0);
        EXPECT_EQ((c.y() - 44) % 52, 0);
    }
}

TEST(PictureLamps, TwoBlobsStayWhateverTheirSize)
{
    QImage image = White(300, 300);
    Square(image, 10, 10, 5);
    Square(image, 100, 100, 40);
    for (int i = 0; i < 300; ++i)
        image.setPixel(i, 290, qRgb(0, 0, 0)); // raises the dark count over width + height
    const Blobs blobs = FindLamps(image);
    EXPECT_EQ(blobs.centroids.size(), 2u);
    EXPECT_FALSE(blobs.sized);
}

TEST(PictureLamps, ThresholdOfFewAndOfNoLevels)
{
    // Only the ground's level above width + height: the darkest and brightest present.
    QImage few = White(100, 100);
    Square(few, 10, 10, 3, qRgb(40, 40, 40));
    EXPECT_EQ(Threshold(few), (40 + 255) / 2);
    // One brightness: nothing to tell lamps from.
    EXPECT_EQ(Threshold(White(50, 50)), std::nullopt);
    EXPECT_TRUE(FindLamps(White(50, 50)).centroids.empty());
    // A transparent ground is white once composited, so it is not one big dark lamp.
    QImage alpha(120, 120, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    for (int i = 0; i < 3; ++i)
        Square(alpha, 10 + i * 40, 50, 9, qRgba(0, 0, 0, 255));
    Square(alpha, 0, 100, 20, qRgba(0, 0, 0, 255)); // enough dark pixels for a level
    const Blobs found = FindLamps(layoutview::CompositeOverWhite(alpha));
    EXPECT_EQ(found.centroids.size(), 3u);
}

TEST(PictureLamps, HistogramPeak)
{
    struct Case {
        std::vector<std::uint32_t> counts;
        int peak;
    };
    const Case cases[] = {
        {{}, 1},
        {{9, 9, 9}, 1},                   // fewer than four bins
        {{0, 0, 0, 5}, 2},                // the window 1..3 is larger
        {{0, 1, 0, 0, 1, 0}, 1},          // equal windows: the first centre
        {{0, 0, 0, 0, 3, 4, 3, 0, 0}, 5},
        {{1, 1, 1, 0, 1, 1, 1, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistogramPeak(c.counts.data(), int(c.counts.size())), c.peak) << c.counts.size();
}

TEST(PictureLamps, PlacementGridAndCollisions)
{
    // Spacing 6, a region 120 wide: 22 columns.
    EXPECT_EQ(PlacementGrid(120, 30, 1.0f / 6, 1.0f / 6).cols, 22);
    // Two lamps in one cell: the second goes to the first free cell of the block, from the
    // row above.
    const Region region{0, 0, 40, 40};
    Placement p = PlacePictureLamps({{20, 20}, {21, 21}}, region, 40, 40, 0.1f, 0.1f);
    EXPECT_EQ(BlueCells(p.picture), (std::vector<QPoint>{{1, 1}, {2, 2}}));
    // Ten lamps on one cell: nine fill the block, the tenth is unplaced (every one counted).
    std::vector<QPoint> many(11, QPoint(20, 20));
    p = PlacePictureLamps(many, region, 40, 40, 0.1f, 0.1f);
    EXPECT_EQ(p.placed, 9);
    EXPECT_EQ(p.unplaced, 2);
    // A lamp outside the grid (added outside the region) is unplaced, not written.
    p = PlacePictureLamps({{500, 500}, {-30, 0}}, region, 40, 40, 0.1f, 0.1f);
    EXPECT_EQ(p.placed, 0);
    EXPECT_EQ(p.unplaced, 2);
    // Spacings and sizes refused.
    EXPECT_EQ(PlacementGrid(10, 10, 0, 1).message, PlaceMsg::BadSpacing);
    EXPECT_EQ(PlacementGrid(10, 10, -1, 1).message, PlaceMsg::BadSpacing);
    EXPECT_EQ(PlacementGrid(4000000000u, 10, 1, 1).message, PlaceMsg::GridTooLarge);
    EXPECT_EQ(PlacementGrid(60000, 60000, 1, 1).message, PlaceMsg::GridTooLarge);
}

TEST(PictureLamps, SpacingTextAndParse)
{
    EXPECT_EQ(SpacingText(6.0f), QStringLiteral("6.00"));
    EXPECT_EQ(SpacingText(2.5f), QStringLiteral("2.50"));
    EXPECT_EQ(SpacingText(12.7f), QStringLiteral("12"));
    EXPECT_EQ(ParseSpacing(QStringLiteral("2,5")), 2.5f);
    EXPECT_EQ(ParseSpacing(QStringLiteral(" 2.5 ")), 2.5f);
    EXPECT_EQ(ParseSpacing(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(ParseSpacing(QStringLiteral("1,2,3")), std::nullopt);
}

TEST(PictureLamps, ADrawingBelowOneUnitPlacesItsLampsInHundredths)
{
    dxfwrite::DxfWriter w;
    for (double x : {0.0, 0.25, 0.5})
        w.Circle(x, 0.1, 0.01);
    w.Circle(0.5, 0.1, 0.01); // the same lamp twice: dropped
    CDxfFile d;
    ASSERT_EQ(d.Read(w.Finish()), DxfMsg::None);
    ASSERT_TRUE(d.Hundredths());
    // The dialog's region: 0.5 x 100 + 1.5 = 51 by 1; spacing 25 hundredths.
    const Placement p = PlaceDrawingLamps(d, 51, 1, 0.04f, 0.04f);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.cols, 4);
    EXPECT_EQ(BlueCells(p.picture), (std::vector<QPoint>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(p.unplaced, 0);
}

} // namespace
