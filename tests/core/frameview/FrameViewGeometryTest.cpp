// The frame view's arithmetic: zoom steps, fit, the scroll / centre relation, the visible
// cells, the grid lines and the playback rate, as tables.
#include "core/frameview/FrameViewGeometry.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

TEST(FrameViewZoom, StepsInAndOut)
{
    struct Case {
        int zoom, in, out;
    };
    const Case cases[] = {
        {1, 2, 1},     // out refused at 1
        {2, 3, 1},     {5, 6, 4},    {6, 8, 5},    {8, 10, 7},  {9, 11, 8},
        {10, 20, 9},   // +10 from 10 on, -1 up to 10
        {11, 21, 1},   // 11 -> 1 on the way out
        {20, 30, 10},  {21, 31, 11},  {99, 109, 89},
        {100, 100, 90}, // in refused from 100 on
        {109, 109, 99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fv::ZoomIn(c.zoom), c.in) << "zoom " << c.zoom;
        EXPECT_EQ(fv::ZoomOut(c.zoom), c.out) << "zoom " << c.zoom;
    }
    // 6 -> 8 -> 10 -> 20 and 9 -> 11 -> 21.
    EXPECT_EQ(fv::ZoomIn(fv::ZoomIn(fv::ZoomIn(6))), 20);
    EXPECT_EQ(fv::ZoomIn(fv::ZoomIn(9)), 21);
}

TEST(FrameViewFit, Table)
{
    struct Case {
        int w, h, mulX, mulY, cols, rows, zoom;
    };
    const Case cases[] = {
        {900, 700, 1, 1, 64, 64, 10},   // min(850/64, 650/64)
        {900, 700, 2, 1, 64, 64, 6},    // min(850/128, 650/64)
        {900, 700, 1, 2, 64, 64, 5},    // min(850/64, 650/128)
        {1920, 1080, 1, 1, 256, 256, 4}, // min(1870/256, 1030/256)
        {40, 40, 1, 1, 64, 64, 1},      // a tiny window: at least 1
        {900, 700, 0, -3, 64, 64, 10},  // multipliers below 1 count as 1
        {900, 700, 500, 1, 1, 1, 8},    // multipliers above 100 count as 100
        {900, 700, 1, 1, 64, 0, 13},    // rows 0 count as 1: min(850/64, 650/1)
    };
    for (const Case& c : cases)
        EXPECT_EQ(fv::FitZoom(c.w, c.h, c.mulX, c.mulY, c.cols, c.rows), c.zoom)
            << c.w << "x" << c.h << " mul " << c.mulX << "," << c.mulY << " " << c.cols << "x" << c.rows;
}

TEST(FrameViewLayout, CellsAndOrigin)
{
    const fv::CellLayout l = fv::MakeLayout(10, 2, 3, 64, 48, 450, 350);
    EXPECT_EQ(l.cellW, 20);
    EXPECT_EQ(l.cellH, 30);
    EXPECT_EQ(l.width, 1280);
    EXPECT_EQ(l.height, 1440);
    EXPECT_EQ(l.left, 450 - 640);
    EXPECT_EQ(l.top, 350 - 720);
    // 64-bit: the largest multipliers, zoom and matrix do not overflow.
    const fv::CellLayout big = fv::MakeLayout(32767, 32767, 32767, 65535, 65535, 0, 0);
    EXPECT_EQ(big.cellW, 100LL * 32767);
    EXPECT_EQ(big.width, 100LL * 32767 * 65535);
}

TEST(FrameViewLayout, VisibleCells)
{
    struct Case {
        int zoom, cols, rows, cx, cy, aw, ah;
        int firstCol, nCols, firstRow, nRows;
    };
    const Case cases[] = {
        // All visible: 64 x 64 at zoom 10 centred in 900 x 700.
        {10, 64, 64, 450, 350, 882, 682, 0, 64, 0, 64},
        // Left edge 15 px outside: cell 0 hidden, cell 1 cut; the far edge cuts cell 88.
        {10, 100, 10, 485, 50, 870, 100, 1, 88, 0, 10},
        // The matrix wholly right of the area: nothing (never a negative count).
        {10, 10, 10, 2000, 50, 500, 100, 0, 0, 0, 0},
        // Wholly below.
        {10, 10, 10, 50, 5000, 500, 100, 0, 0, 0, 0},
        // Wholly left of it.
        {10, 10, 10, -500, 50, 500, 100, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const fv::CellLayout l = fv::MakeLayout(c.zoom, 1, 1, c.cols, c.rows, c.cx, c.cy);
        const fv::VisibleCells v = fv::ComputeVisibleCells(l, c.aw, c.ah);
        EXPECT_EQ(std::tie(v.firstCol, v.nCols, v.firstRow, v.nRows),
                  std::tie(c.firstCol, c.nCols, c.firstRow, c.nRows))
            << "centre " << c.cx << "," << c.cy << " got " << v.firstCol << "+" << v.nCols << ", " << v.firstRow << "+"
            << v.nRows;
    }
}

TEST(FrameViewScroll, CentreAndPosition)
{
    // Position 100 with zoom 10 and 48 rows puts the centre at 240 - 100 + 100.
    EXPECT_EQ(fv::CenterFromScrollPos(10, 48, 100), 240);
    EXPECT_EQ(fv::ScrollPosFromCenter(10, 48, 240), 100);
    for (int c : {-500, 0, 17, 1000})
        EXPECT_EQ(fv::CenterFromScrollPos(7, 33, fv::ScrollPosFromCenter(7, 33, c)), c);

    using fv::ScrollCode;
    EXPECT_EQ(fv::ScrollTarget(ScrollCode::LineUp, 0, 50, 600), 49);
    EXPECT_EQ(fv::ScrollTarget(ScrollCode::LineDown, 0, 50, 600), 51);
    EXPECT_EQ(fv::ScrollTarget(ScrollCode::PageUp, 0, 50, 600), -250);
    EXPECT_EQ(fv::ScrollTarget(ScrollCode::PageDown, 0, 50, 600), 350);
    EXPECT_EQ(fv::ScrollTarget(ScrollCode::Thumb, 77, 50, 600), 77);
    EXPECT_EQ(fv::ScrollTarget(ScrollCode::LineUp, 77, 50, 600), 77); // a position wins over the code
    EXPECT_FALSE(fv::ScrollTarget(ScrollCode::Thumb, 0, 50, 600).has_value()); // thumb at 0: ignored
    EXPECT_FALSE(fv::ScrollTarget(ScrollCode::Other, 0, 50, 600).has_value());
}

TEST(FrameViewWheel, PointMovesToTheCentre)
{
    // Zoom 10, the pointer 50 px (5 cells) right of the centre: zoom 20 and that point at the
    // client centre.
    const fv::WheelResult r = fv::WheelZoom(true, 10, 300, 200, 350, 200, 800, 600);
    ASSERT_TRUE(r.changed);
    EXPECT_EQ(r.zoom, 20);
    EXPECT_EQ(r.centerX, 400 - 100);
    EXPECT_EQ(r.centerY, 300);
    // The cell under the pointer before is the cell at the client centre after.
    EXPECT_EQ((350 - 300) / 10, (400 - r.centerX) / 20);
    // Refused steps change nothing.
    EXPECT_FALSE(fv::WheelZoom(false, 1, 300, 200, 350, 200, 800, 600).changed);
    EXPECT_FALSE(fv::WheelZoom(true, 100, 300, 200, 350, 200, 800, 600).changed);
    // Out from 20 over the same point.
    const fv::WheelResult o = fv::WheelZoom(false, 20, 300, 200, 400, 300, 800, 600);
    EXPECT_EQ(o.zoom, 10);
    EXPECT_EQ(o.centerX, 400 - 50);
    EXPECT_EQ(o.centerY, 300 - 50);
}

struct Line {
    int x1, y1, x2, y2;
    bool operator==(const Line&) const = default;
};
std::vector<Line> gridLines(const fv::GridParams& g)
{
    std::vector<Line> out;
    fv::ForEachGridLine(g, [&](int x1, int y1, int x2, int y2) { out.push_back({x1, y1, x2, y2}); });
    return out;
}

TEST(FrameViewGrid, AllLinesWhenTheMatrixFits)
{
    fv::GridParams g;
    g.cols = 4;
    g.rows = 3;
    g.cellSize = 10;
    g.centerX = 50;
    g.centerY = 50;
    g.boundsW = 200;
    g.boundsH = 200;
    const std::vector<Line> lines = gridLines(g);
    // rows + 1 horizontal and cols + 1 vertical lines; x0 = 30, y0 = 35.
    ASSERT_EQ(lines.size(), 4u + 5u);
    EXPECT_EQ(lines[0], (Line{30, 35, 69, 35}));
    EXPECT_EQ(lines[3], (Line{30, 65, 69, 65}));
    EXPECT_EQ(lines[4], (Line{30, 35, 30, 64}));
    EXPECT_EQ(lines[8], (Line{70, 35, 70, 64}));
}

TEST(FrameViewGrid, SkipsAboveAndStopsBelow)
{
    fv::GridParams g;
    g.cols = 2;
    g.rows = 10;
    g.cellSize = 10;
    g.centerX = 50;
    g.centerY = 30; // y0 = -20: lines at -20, -10 skipped; 0 .. 50 drawn; 60 is past 50: stop
    g.boundsW = 100;
    g.boundsH = 50;
    std::vector<int> ys;
    for (const Line& l : gridLines(g))
        if (l.y1 == l.y2 && l.x1 != l.x2)
            ys.push_back(l.y1);
    EXPECT_EQ(ys, (std::vector<int>{0, 10, 20, 30, 40, 50}));
    // With multipliers the steps grow: mulY 2 gives lines every 20 px.
    g.mulY = 2; // y0 = 30 - 100 = -70
    ys.clear();
    for (const Line& l : gridLines(g))
        if (l.y1 == l.y2 && l.x1 != l.x2)
            ys.push_back(l.y1);
    EXPECT_EQ(ys, (std::vector<int>{10, 30, 50}));
}

TEST(FrameViewGrid, VerticalLinesSkipLeftAndStopRight)
{
    fv::GridParams g;
    g.cols = 20;
    g.rows = 1;
    g.cellSize = 10;
    g.centerX = 25; // x0 = -75
    g.centerY = 20;
    g.boundsW = 30;
    g.boundsH = 100;
    std::vector<int> xs;
    for (const Line& l : gridLines(g))
        if (l.x1 == l.x2 && l.y1 != l.y2)
            xs.push_back(l.x1);
    EXPECT_EQ(xs, (std::vector<int>{5, 15, 25}));
    // Horizontal lines start far left: held to the bounds, so no int overflow either.
    const std::vector<Line> lines = gridLines(g);
    EXPECT_EQ(lines[0].x1, -1);
    EXPECT_EQ(lines[0].x2, 31);
}

TEST(FrameViewPlayback, RateAndInterval)
{
    struct Case {
        int fps, held, ms;
    };
    const Case cases[] = {{5, 10, 100}, {10, 10, 100}, {25, 25, 40}, {30, 30, 33}, {80, 80, 12}, {120, 80, 12},
                          {-7, 10, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(fv::HoldFps(c.fps), c.held);
        EXPECT_EQ(fv::PlayIntervalMs(c.fps), c.ms) << c.fps;
    }
    EXPECT_EQ(fv::HoldPlayInterval(9), 12);
    EXPECT_EQ(fv::HoldPlayInterval(500), 100);
    EXPECT_EQ(fv::NextPlayFrame(0, 2), 1);
    EXPECT_EQ(fv::NextPlayFrame(1, 2), 0);
    EXPECT_EQ(fv::NextPlayFrame(7, 2), 0);
    EXPECT_EQ(fv::NextPlayFrame(-5, 3), 0);
    EXPECT_EQ(fv::NextPlayFrame(0, 0), 0);
}

TEST(FrameViewTracker, RectAndHandles)
{
    const fv::CellLayout l = fv::MakeLayout(10, 2, 1, 64, 64, 450, 350); // cell 20 x 10
    const fv::PixelRect r = fv::TrackerRect(CellRect{2, 3, 5, 7}, l);
    EXPECT_EQ(r.x, l.left + 40);
    EXPECT_EQ(r.y, l.top + 30);
    EXPECT_EQ(r.w, 60);
    EXPECT_EQ(r.h, 40);
    EXPECT_EQ(fv::TrackerHandleSize(l), 4);                                  // 20 / 5
    EXPECT_EQ(fv::TrackerHandleSize(fv::MakeLayout(15, 1, 1, 8, 8, 0, 0)), 3); // 15 / 5 = 3 < 4
    EXPECT_EQ(fv::TrackerHandleSize(fv::MakeLayout(50, 1, 1, 8, 8, 0, 0)), 10);
}

} // namespace
