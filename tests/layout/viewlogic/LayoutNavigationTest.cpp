// Where the grid lies in the layout view and how zoom, scroll bars, arrow keys and centring
// move it.
#include "layout/view/LayoutNavigation.h"

#include <gtest/gtest.h>

#include <vector>

using namespace layoutview;

namespace {

GridPlacement Grid(int cols, int rows, int cell, int ox, int oy)
{
    return {cols, rows, cell, ox, oy};
}

std::vector<int> Walk(int start, int steps, int (*next)(int))
{
    std::vector<int> seen{start};
    for (int i = 0; i < steps; ++i)
        seen.push_back(next(seen.back()));
    return seen;
}

} // namespace

TEST(LayoutNavigation, CellsAndPixels)
{
    // 32 x 24 cells of 10 pixels centred at (200, 150): the grid spans 40..360 x 30..270.
    const GridPlacement g = Grid(32, 24, 10, 200, 150);
    EXPECT_EQ(g.Left(), 40);
    EXPECT_EQ(g.Top(), 30);
    EXPECT_EQ(g.Right(), 360);
    EXPECT_EQ(g.Bottom(), 270);
    EXPECT_EQ(g.CellLeft(3), 70);
    EXPECT_EQ(g.CentreX(3), 75);
    EXPECT_EQ(g.CentreY(0), 35);
    struct Case {
        int x, y, col, row;
    };
    // Differences left of / above the grid truncate toward zero: -5 / 10 is column 0.
    for (const Case c : {Case{40, 30, 0, 0}, Case{49, 39, 0, 0}, Case{50, 40, 1, 1}, Case{359, 269, 31, 23},
                         Case{360, 270, 32, 24}, Case{35, 25, 0, 0}, Case{29, 19, -1, -1}}) {
        EXPECT_EQ(g.ColumnAt(c.x), c.col) << c.x;
        EXPECT_EQ(g.RowAt(c.y), c.row) << c.y;
    }
    // An odd pixel count halves downward: 5 cells of 3 pixels at 0 start at -7.
    EXPECT_EQ(Grid(5, 5, 3, 0, 0).Left(), -7);
}

TEST(LayoutNavigation, WheelAndKeyZoomSteps)
{
    EXPECT_EQ(Walk(1, 15, [](int c) { return WheelZoom(c, true); }),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(Walk(90, 5, [](int c) { return WheelZoom(c, true); }), (std::vector<int>{90, 100, 100, 100, 100, 100}));
    EXPECT_EQ(Walk(100, 17, [](int c) { return WheelZoom(c, false); }),
              (std::vector<int>{100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 8, 6, 5, 4, 3, 2, 1, 1}));
    EXPECT_EQ(Walk(100, 2, PlusKeyZoom), (std::vector<int>{100, 110, 110}));
    EXPECT_EQ(Walk(5, 3, PlusKeyZoom), (std::vector<int>{5, 6, 8, 10}));
    EXPECT_EQ(Walk(30, 13, MinusKeyZoom),
              (std::vector<int>{30, 20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1}));
    // From 10 the wheel goes to 8 and the - key to 9.
    EXPECT_EQ(WheelZoom(10, false), 8);
    EXPECT_EQ(MinusKeyZoom(10), 9);
}

TEST(LayoutNavigation, ZoomBringsThePointUnderThePointerToTheCentre)
{
    // Pointer 30 pixels right of and 20 above the origin at cell 10: 3 and -2 cells. At cell 20
    // that point lies 60 right and 40 above the new origin, which is placed so the point comes
    // to the centre (400, 300) of an 800 x 600 client.
    const GridPlacement g = Grid(32, 24, 10, 100, 100);
    EXPECT_EQ(ZoomOrigin(130, 80, g, 20, 800, 600), (Origin{340, 340}));
    // Fractions truncate: 5 / 10 of a cell at cell 3 is 1.5 pixels; 400 - 1.5 gives 398.
    EXPECT_EQ(ZoomOrigin(105, 100, g, 3, 801, 601), (Origin{398, 300}));
}

TEST(LayoutNavigation, ScrollPositionsMapToTheOrigin)
{
    const GridPlacement g = Grid(32, 24, 10, 160, 120);
    // The grid's left edge at the client's left edge: position 100.
    EXPECT_EQ(g.Left(), 0);
    EXPECT_EQ(HScrollPosition(g), 100);
    EXPECT_EQ(VScrollPosition(g), 100);
    EXPECT_EQ(OriginXForHScroll(g, 100), 160);
    EXPECT_EQ(OriginXForHScroll(g, 130), 130);
    EXPECT_EQ(OriginYForVScroll(g, 0), 220);

    struct Case {
        ScrollCode code;
        int position;
        std::optional<int> target;
    };
    const Case cases[] = {
        {ScrollCode::LineBack, 0, 49},     {ScrollCode::LineForward, 0, 51},  {ScrollCode::PageBack, 0, 50 - 150},
        {ScrollCode::PageForward, 0, 200}, {ScrollCode::Track, 77, 77},       {ScrollCode::Other, 5, 5},
        {ScrollCode::LineBack, 9, 9},      {ScrollCode::Track, 0, std::nullopt}, {ScrollCode::Other, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollTarget(c.code, c.position, 50, 301), c.target) << int(c.code) << " " << c.position;
}

TEST(LayoutNavigation, ArrowKeysMoveAndHoldTheGridAtTheCentre)
{
    // Client 600 x 300; a grid of 100 x 50 cells of 10 pixels (1000 x 500) centred.
    const GridPlacement g = Grid(100, 50, 10, 300, 150);
    struct Case {
        Arrow key;
        bool ctrl, shift;
        Origin expected;
    };
    const Case cases[] = {
        {Arrow::Up, false, false, {300, 250}},     // + 300 / 3
        {Arrow::Up, true, true, {300, 400}},       // Ctrl first: + 300, top 200 held: (500 + 300) / 2
        {Arrow::Up, false, true, {300, 400}},      // + 900: top 800 would lie below the centre
        {Arrow::Down, false, false, {300, 50}},    // - 100
        {Arrow::Down, false, true, {300, -100}},   // - 900: bottom -550 above the centre
        {Arrow::Left, false, false, {500, 150}},   // + 200
        {Arrow::Left, true, false, {800, 150}},    // + 600, left 400 held: (1000 + 600) / 2
        {Arrow::Left, false, true, {800, 150}},    // + 1800 held: (1000 + 600) / 2
        {Arrow::Right, false, false, {100, 150}},  // - 200
        {Arrow::Right, false, true, {-200, 150}},  // - 1800 held: (600 - 1000) / 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArrowPan(g, c.key, c.ctrl, c.shift, 600, 300), c.expected) << int(c.key) << c.ctrl << c.shift;

    // A grid narrower than the window: Right stops when its right edge reaches the centre.
    GridPlacement narrow = Grid(10, 10, 10, 300, 150);
    for (int i = 0; i < 5; ++i) {
        const Origin o = ArrowPan(narrow, Arrow::Right, false, false, 600, 300);
        narrow.originX = o.x;
    }
    EXPECT_EQ(narrow.Right(), 300);
}

TEST(LayoutNavigation, CentringOnTheGridAndOnACell)
{
    EXPECT_EQ(CentreOrigin(801, 600), (Origin{400, 300}));
    const GridPlacement g = Grid(32, 24, 10, 0, 0);
    const Origin o = OriginOnCell(g, 5, 7, 800, 600);
    GridPlacement moved = g;
    moved.originX = o.x;
    moved.originY = o.y;
    EXPECT_EQ(moved.CellLeft(5), 400);
    EXPECT_EQ(moved.CellTop(7), 300);
}

TEST(LayoutNavigation, TheFitTakesTheLargestCellThatKeepsTheGridInTheDrawingArea)
{
    const struct {
        int cols, rows, w, h, cell;
    } cases[] = {
        {3, 8, 1000, 800, 95},     // (800 - 36) / 8: the rows decide
        {32, 24, 418, 318, 11},    // (418 - 36) / 32 and (318 - 36) / 24
        {1, 1, 1600, 1200, kMaxCellSize},
        {2000, 10, 800, 600, 1},   // a grid wider than the window: one pixel a cell
        {10, 10, 20, 20, 1},       // no room at all
        {0, 10, 800, 600, kDefaultCellSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cols << "x" << c.rows << " in " << c.w << "x" << c.h);
        const int cell = FitCellSize(c.cols, c.rows, c.w, c.h);
        EXPECT_EQ(cell, c.cell);
        // Centred in the client, the fitted grid leaves the scroll bars' room free.
        if (c.cols > 0 && cell * c.cols <= c.w - 2 * kScrollBarSize) {
            const GridPlacement g = Grid(c.cols, c.rows, cell, CentreOrigin(c.w, c.h).x, CentreOrigin(c.w, c.h).y);
            EXPECT_LE(g.Right(), c.w - kScrollBarSize);
            EXPECT_LE(g.Bottom(), c.h - kScrollBarSize);
        }
    }
}

TEST(LayoutNavigation, EdgeScrollingWhileABandIsDrawn)
{
    // Drawing area 600 x 300; a grid of 1000 x 500 pixels centred, so every edge lies beyond
    // the client centre and each edge scrolls.
    const GridPlacement g = Grid(100, 50, 10, 300, 150);
    struct Case {
        int x, y;
        bool near;
        Origin expected;
    };
    const Case cases[] = {
        {300, 150, false, {300, 150}}, // the middle: no edge
        {521, 150, true, {280, 150}},  // less than 80 from the right
        {520, 150, false, {300, 150}}, // exactly 80: not near
        {39, 150, true, {320, 150}},   // less than 40 from the left
        {40, 150, false, {300, 150}},
        {300, 221, true, {300, 130}},  // the bottom
        {300, 39, true, {300, 170}},   // the top
        {590, 290, true, {280, 130}},  // a corner scrolls both ways
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NearScrollEdge(c.x, c.y, 600, 300), c.near) << c.x << "," << c.y;
        if (c.near)
            EXPECT_EQ(EdgeScrollOrigin(g, c.x, c.y, 600, 300), c.expected) << c.x << "," << c.y;
    }

    // Scrolling toward the right stops once the grid's right edge has reached the centre.
    GridPlacement m = g;
    for (int i = 0; i < 100; ++i)
        m.originX = EdgeScrollOrigin(m, 590, 150, 600, 300).x;
    EXPECT_LE(m.Right(), 300);
    EXPECT_GT(m.Right(), 300 - 20);
    // A small grid held at the centre does not move at all.
    const GridPlacement small = Grid(10, 10, 10, 300, 150);
    EXPECT_EQ(EdgeScrollOrigin(small, 590, 290, 600, 300), (Origin{280, 130}));
    const GridPlacement held = Grid(10, 10, 10, 240, 150); // right edge 290 < centre 300
    EXPECT_EQ(EdgeScrollOrigin(held, 590, 150, 600, 300), (Origin{240, 150}));
}
