// The layout drawing, pixel by pixel on small grabs: outline, cell marks, wiring lines, the
// markers in the port colours, the picture, clipping to the area and the drag ghost.
#include "core/model/CtrlData.h"
#include "layout/view/LayoutPainter.h"
#include "layout/view/PortColours.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace layoutview;

namespace {

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kYellow = 0xFFFFFF00u;

std::uint32_t Code(int col, int row)
{
    return (std::uint32_t(row) << 16) | std::uint32_t(col);
}

QImage Black(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kBlack);
    return img;
}

QRgb Px(const QImage& img, int x, int y)
{
    return img.pixel(x, y) | 0xFF000000u;
}

QRgb Shade(const Rgb& c, double f)
{
    return qRgb(int(std::lround(c.r * f)), int(std::lround(c.g * f)), int(std::lround(c.b * f)));
}

// A scene of cols x rows with only what a test switches on.
LayoutScene Scene(int cols, int rows)
{
    LayoutScene s;
    s.cols = cols;
    s.rows = rows;
    s.showPicture = false;
    s.showOutline = false;
    s.showGridMarks = false;
    s.showWiring = false;
    return s;
}

struct Ctrls {
    std::vector<std::unique_ptr<CCtrlData>> list;
    CCtrlData& Add()
    {
        list.push_back(std::make_unique<CCtrlData>(std::uint8_t(0)));
        return *list.back();
    }
};

} // namespace

TEST(LayoutPainter, OutlineIsAYellowRectangleOnePixelPastTheGrid)
{
    // 4 x 3 cells of 12 pixels, grid from (0, 0) to (48, 36).
    LayoutScene s = Scene(4, 3);
    s.showOutline = true;
    QImage img = Black(60, 50);
    CLayoutPainter p;
    p.Draw(img, img.rect(), s, 24, 18, 12);
    for (const auto& [x, y] : {std::pair{0, 0}, {48, 0}, {0, 36}, {48, 36}, {24, 0}, {0, 20}, {48, 20}, {30, 36}})
        EXPECT_EQ(Px(img, x, y), kYellow) << x << "," << y;
    for (const auto& [x, y] : {std::pair{49, 0}, {1, 1}, {24, 18}, {47, 35}, {0, 37}})
        EXPECT_EQ(Px(img, x, y), kBlack) << x << "," << y;
}

TEST(LayoutPainter, CellMarksAreWhiteCrossesAtTheCellCentres)
{
    LayoutScene s = Scene(4, 3);
    s.showGridMarks = true;
    QImage img = Black(60, 50);
    CLayoutPainter p;
    p.Draw(img, img.rect(), s, 24, 18, 12);
    // Cell 12: arms of 12 / 6 = 2 pixels. White at alpha 200 over black gives 200; the centre,
    // under both arms, 200 + 55 x 200 / 255 = 243.
    const QRgb once = qRgb(200, 200, 200), twice = qRgb(243, 243, 243);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) {
            const int cx = 6 + 12 * c, cy = 6 + 12 * r;
            EXPECT_EQ(Px(img, cx, cy), twice);
            for (int d : {-2, -1, 1, 2}) {
                EXPECT_EQ(Px(img, cx + d, cy), once);
                EXPECT_EQ(Px(img, cx, cy + d), once);
            }
            EXPECT_EQ(Px(img, cx + 3, cy), kBlack);
            EXPECT_EQ(Px(img, cx, cy - 3), kBlack);
            EXPECT_EQ(Px(img, cx + 1, cy + 1), kBlack);
        }
    EXPECT_EQ(Px(img, 54, 6), kBlack) << "no cross past the last column";
}

TEST(LayoutPainter, CellMarksAtOnePixelCellsOverlap)
{
    // Cell 1: arms of 1 pixel reach the neighbours' centres. Inside a 3 x 3 grid the middle
    // pixel takes three horizontal and three vertical arms.
    LayoutScene s = Scene(3, 3);
    s.showGridMarks = true;
    QImage img = Black(9, 9);
    CLayoutPainter p;
    p.Draw(img, img.rect(), s, 5, 5, 1);
    // Grid left = 5 - 1 = 4: cells at pixels 4, 5, 6.
    int v = 0;
    for (int n = 0; n < 6; ++n)
        v = v + ((255 - v) * 200 + 127) / 255;
    EXPECT_EQ(Px(img, 5, 5), qRgb(v, v, v));
    EXPECT_EQ(Px(img, 2, 5), kBlack);
    EXPECT_NE(Px(img, 3, 5), kBlack) << "the first column's arm reaches left of the grid";
}

TEST(LayoutPainter, SphereRowsEndAfterTheirLampCount)
{
    LayoutScene s = Scene(4, 3);
    s.showGridMarks = true;
    s.sphere = true;
    const std::vector<std::int16_t> leds{2, 4, 1};
    s.sphereRowLeds = leds;
    QImage img = Black(60, 50);
    CLayoutPainter p;
    p.Draw(img, img.rect(), s, 24, 18, 12);
    const int counts[] = {2, 4, 1};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Px(img, 6 + 12 * c, 6 + 12 * r) != kBlack, c < counts[r]) << c << "," << r;
}

TEST(LayoutPainter, WiringLinesMarkersAndLabelsInThePortColours)
{
    Ctrls ctrls;
    CCtrlData& a = ctrls.Add();
    a.m_ports[0] = {Code(1, 1), Code(3, 1), Code(3, 3)};
    a.m_ports[17] = {Code(0, 4)}; // one lamp: only its square
    LayoutScene s = Scene(5, 5);
    s.ctrls = &ctrls.list;
    s.showWiring = true;
    QImage img = Black(60, 60);
    CLayoutPainter p;
    // Cell 12 and grid from (0, 0): centres at 6 + 12 k; r = 4.
    p.Draw(img, img.rect(), s, 30, 30, 12);
    const Rgb red = PortColour(0);
    const Rgb green = PortColour(17);
    ASSERT_EQ(green, PortColour(1));
    // The line from (18, 18) to (42, 18), then down to (42, 42), in the port colour.
    EXPECT_EQ(Px(img, 30, 18), qRgb(255, 0, 0));
    EXPECT_EQ(Px(img, 42, 30), qRgb(255, 0, 0));
    EXPECT_EQ(Px(img, 30, 19), kBlack);
    // The first lamp's square 14..21: its corner shades to 1 - 3.5 / 4 of the colour.
    EXPECT_EQ(Px(img, 14, 14), Shade(red, 0.125));
    EXPECT_EQ(Px(img, 21, 21), Shade(red, 0.125));
    EXPECT_EQ(Px(img, 13, 14), kBlack);
    // The discs of the further lamps: the top pixel of the one at (42, 18) is a disc pixel at
    // 3.54 of 4 from its centre, its corner is outside the disc.
    const double edge = 1.0 - std::sqrt(0.5 * 0.5 + 3.5 * 3.5) / 4.0;
    EXPECT_EQ(Px(img, 42, 14), Shade(red, edge));
    EXPECT_EQ(Px(img, 38, 14), kBlack);
    // A port of one lamp: a square in its colour, no line.
    EXPECT_EQ(Px(img, 2, 50), Shade(green, 0.125));
    // The labels are white text on the markers: they bring in the channels the port colour
    // lacks (blue on the red port, red on the green one).
    auto labelNear = [&](int cx, int cy, int (*channel)(QRgb)) {
        for (int y = cy - 4; y < cy + 4; ++y)
            for (int x = cx - 4; x < cx + 4; ++x)
                if (channel(Px(img, x, y)) > 60)
                    return true;
        return false;
    };
    EXPECT_TRUE(labelNear(18, 18, qBlue));
    EXPECT_TRUE(labelNear(42, 18, qBlue));
    EXPECT_TRUE(labelNear(6, 54, qRed));
}

TEST(LayoutPainter, SamePortIndexSameColourAcrossControllersLaterOnesOnTop)
{
    Ctrls ctrls;
    ctrls.Add().m_ports[2] = {Code(0, 0), Code(4, 0)};
    ctrls.Add().m_ports[18] = {Code(0, 2), Code(4, 2)};
    ctrls.Add().m_ports[5] = {Code(2, 0), Code(2, 2)};
    LayoutScene s = Scene(5, 3);
    s.ctrls = &ctrls.list;
    s.showWiring = true;
    QImage img = Black(60, 36);
    CLayoutPainter p;
    p.Draw(img, img.rect(), s, 30, 18, 12);
    EXPECT_EQ(Px(img, 14, 6), qRgb(0, 0, 255));  // port 2
    EXPECT_EQ(Px(img, 14, 30), qRgb(0, 0, 255)); // port 18 of another controller
    // The third controller's port 5 crosses both, drawn over them.
    EXPECT_EQ(Px(img, 30, 12), qRgb(0, 255, 255));
    EXPECT_EQ(Px(img, 30, 24), qRgb(0, 255, 255));
}

TEST(LayoutPainter, NothingIsDrawnOutsideTheArea)
{
    Ctrls ctrls;
    ctrls.Add().m_ports[0] = {Code(0, 0), Code(9, 9)};
    LayoutScene s = Scene(10, 10);
    s.ctrls = &ctrls.list;
    s.showWiring = true;
    s.showOutline = true;
    s.showGridMarks = true;
    QImage img = Black(100, 100);
    const QRect area(20, 30, 40, 25);
    CLayoutPainter p;
    p.Draw(img, area, s, 50, 50, 10);
    int inside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            if (area.contains(x, y))
                inside += Px(img, x, y) != kBlack;
            else
                ASSERT_EQ(Px(img, x, y), kBlack) << x << "," << y;
        }
    EXPECT_GT(inside, 0);
    // Lines far outside in every direction cost nothing and draw nothing.
    ctrls.list[0]->m_ports[1] = {Code(0, 0), Code(60000, 0), Code(60000, 60000), Code(0, 60000)};
    QImage small = Black(10, 10);
    p.Draw(small, small.rect(), s, 5000, 5000, 110);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(Px(small, x, y), kBlack);
}

TEST(LayoutPainter, ThePictureIsStretchedIntoItsPlacement)
{
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(10, 20, 30));
    picture.setPixel(1, 0, qRgb(200, 100, 50));
    LayoutScene s = Scene(4, 2);
    s.picture = &picture;
    s.showPicture = true;
    // Placement in tenths of a cell: columns 1 .. 3, rows 0 .. 1.
    s.pictureRect = {10, 0, 30, 10};
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(qRgb(9, 9, 9));
    CLayoutPainter p;
    p.Draw(img, img.rect(), s, 20, 10, 10);
    EXPECT_EQ(Px(img, 5, 5), kBlack) << "the area is black apart from the picture";
    EXPECT_EQ(Px(img, 12, 3), qRgb(10, 20, 30));
    EXPECT_EQ(Px(img, 27, 8), qRgb(200, 100, 50));
    EXPECT_EQ(Px(img, 12, 15), kBlack);
    s.showPicture = false;
    img.fill(qRgb(9, 9, 9));
    p.Draw(img, img.rect(), s, 20, 10, 10);
    EXPECT_EQ(Px(img, 12, 3), qRgb(9, 9, 9)) << "switched off, the picture is not drawn";
}

TEST(LayoutPainter, TheDragGhostIsADiscAtTheDragPosition)
{
    LayoutScene s = Scene(4, 4);
    s.ghost.kind = DragGhost::Kind::OneLamp;
    s.ghost.port = 3;
    s.ghost.point = 6;
    s.ghost.dragX = 10;
    s.ghost.dragY = 20;
    QImage img = Black(48, 48);
    CLayoutPainter p;
    p.Draw(img, img.rect(), s, 24, 24, 12);
    // r = 4: the disc's top-left at (10 + 2, 20 + 2), centre (16, 26).
    const double edge = 1.0 - std::sqrt(0.5 * 0.5 + 3.5 * 3.5) / 4.0;
    EXPECT_EQ(Px(img, 16, 22), Shade(PortColour(3), edge));
    EXPECT_EQ(Px(img, 12, 22), kBlack);
}

TEST(LayoutPainter, MarkersAreRenderedOncePerSizeAndColour)
{
    CLayoutPainter p;
    const auto& disc = p.Disc(1, 0);
    ASSERT_EQ(disc.size, 2);
    // Diameter 2: all four pixels lie within the disc, at 0.71 of the radius.
    for (std::uint32_t px : disc.pixels)
        EXPECT_EQ(px, Shade(PortColour(0), 1.0 - std::sqrt(0.5)));
    const auto& square = p.Square(3, 4);
    ASSERT_EQ(square.size, 6);
    EXPECT_EQ(square.pixels[2 * 6 + 2], Shade(PortColour(4), 1.0 - 0.5 / 3));
    const auto& label = p.LabelFor(3, 12);
    EXPECT_EQ(&label, &p.LabelFor(3, 12));
    EXPECT_GT(label.width, 0);
}
