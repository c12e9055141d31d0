// The paint tools on a frame, apart from the view: every result is compared cell by cell with a
// picture ('#' the drawing colour, '.' untouched), drawn with the rows from the top.
#include "core/model/GlowcastApp.h"
#include "core/frameview/FramePaint.h"
#include "core/frameview/FrameTracker.h"
#include "core/frameview/FrameViewGeometry.h"
#include "editor/app/SharedState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using paint::Bgr;
using paint::Cell;

constexpr Bgr kInk{0x11, 0x22, 0x33};

// The frame as a picture: '#' where a cell has the ink, '.' where it is black, '?' otherwise.
std::string picture(const CFrameData& f)
{
    std::string s;
    for (int r = 0; r < f.Height(); ++r) {
        for (int c = 0; c < f.Width(); ++c) {
            const std::uint8_t* p = paint::CellBytes(f, {c, r});
            if (p[0] == kInk.b && p[1] == kInk.g && p[2] == kInk.r)
                s += '#';
            else if (p[0] == 0 && p[1] == 0 && p[2] == 0)
                s += '.';
            else
                s += '?';
        }
        s += '\n';
    }
    return s;
}

std::string rows(std::initializer_list<const char*> lines)
{
    std::string s;
    for (const char* l : lines)
        s += std::string(l) + '\n';
    return s;
}

// A frame of w x h with '#' cells in the ink and 'o' cells in another colour.
std::unique_ptr<CFrameData> frameOf(std::initializer_list<const char*> lines, Bgr other = {200, 100, 50})
{
    const int h = int(lines.size());
    const int w = int(std::strlen(*lines.begin()));
    auto f = std::make_unique<CFrameData>(w, h, nullptr);
    int r = 0;
    for (const char* l : lines) {
        for (int c = 0; c < w; ++c) {
            if (l[c] == '#')
                paint::SetCell(*f, {c, r}, kInk);
            else if (l[c] == 'o')
                paint::SetCell(*f, {c, r}, other);
        }
        ++r;
    }
    return f;
}

class FramePaint : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedState(); }
    void TearDown() override { ResetSharedState(); }
};

TEST_F(FramePaint, CellOffsetInTheBottomUpBody)
{
    // Cell (3, 4) of a 64 x 48 frame: byte offset (48 - 1 - 4) x 192 + 9.
    CFrameData f(64, 48, nullptr);
    ASSERT_EQ(f.StrideBytes(), 192u);
    EXPECT_TRUE(paint::SetCell(f, {3, 4}, paint::FromColorRef(0x00332211)));
    const std::uint8_t* b = f.Body();
    EXPECT_EQ(b[8265], 0x33); // B
    EXPECT_EQ(b[8266], 0x22); // G
    EXPECT_EQ(b[8267], 0x11); // R
    EXPECT_EQ(std::count_if(b, b + f.BodyBytes(), [](std::uint8_t v) { return v != 0; }), 3);
    EXPECT_FALSE(paint::SetCell(f, {64, 0}, kInk));
    EXPECT_FALSE(paint::SetCell(f, {0, -1}, kInk));
}

TEST_F(FramePaint, LinesBothEndsIncluded)
{
    struct Case {
        Cell a, b;
        std::string expected;
    };
    const Case cases[] = {
        {{1, 1}, {6, 1}, rows({"........", ".######.", "........", "........"})},
        {{6, 1}, {1, 1}, rows({"........", ".######.", "........", "........"})},
        {{0, 0}, {5, 2}, rows({"##......", "..##....", "....##..", "........"})},
        {{5, 2}, {0, 0}, rows({"##......", "..##....", "....##..", "........"})},
        {{2, 0}, {2, 3}, rows({"..#.....", "..#.....", "..#.....", "..#....."})},
        {{0, 0}, {3, 3}, rows({"#.......", ".#......", "..#.....", "...#...."})},
        {{4, 2}, {4, 2}, rows({"........", "........", "....#...", "........"})},
        // Clipped where it leaves the frame.
        {{-3, 1}, {2, 1}, rows({"........", "###.....", "........", "........"})},
        {{5, -2}, {9, 2}, rows({".......#", "........", "........", "........"})},
    };
    for (const Case& c : cases) {
        CFrameData f(8, 4, nullptr);
        paint::DrawLine(f, c.a, c.b, kInk, 1);
        EXPECT_EQ(picture(f), c.expected) << "(" << c.a.c << "," << c.a.r << ")-(" << c.b.c << "," << c.b.r << ")";
    }
}

TEST_F(FramePaint, WidePenIsRound)
{
    CFrameData f(9, 7, nullptr);
    paint::DrawLine(f, {4, 3}, {4, 3}, kInk, 4);
    // Four cells wide: the cell stamped on is the second of the four.
    EXPECT_EQ(picture(f), rows({".........", ".........", "....##...", "...####..", "...####..", "....##...",
                                 "........."}));
    CFrameData g(9, 5, nullptr);
    paint::DrawLine(g, {1, 2}, {7, 2}, kInk, 3);
    EXPECT_EQ(picture(g), rows({".........", "#########", "#########", "#########", "........."}));
    // Widths of 0 or less draw one cell.
    CFrameData h(3, 3, nullptr);
    paint::DrawLine(h, {1, 1}, {1, 1}, kInk, -5);
    EXPECT_EQ(picture(h), rows({"...", ".#.", "..."}));
}

TEST_F(FramePaint, RectangleFilledAndOutlined)
{
    CFrameData f(7, 5, nullptr);
    paint::DrawRectangle(f, {6, 4}, {1, 1}, kInk, 1, true);
    EXPECT_EQ(picture(f), rows({".......", ".#####.", ".#####.", ".#####.", "......."}));

    CFrameData g(7, 5, nullptr);
    paint::DrawRectangle(g, {1, 1}, {6, 4}, kInk, 1, false);
    EXPECT_EQ(picture(g), rows({".......", ".#####.", ".#...#.", ".#####.", "......."}));

    // A wider pen grows inward only.
    CFrameData h(8, 7, nullptr);
    paint::DrawRectangle(h, {0, 0}, {8, 7}, kInk, 2, false);
    EXPECT_EQ(picture(h), rows({"########", "########", "##....##", "##....##", "##....##", "########", "########"}));

    // Partly outside the frame: only its visible edges.
    CFrameData k(6, 4, nullptr);
    paint::DrawRectangle(k, {-2, 1}, {4, 10}, kInk, 1, false);
    EXPECT_EQ(picture(k), rows({"......", "####..", "...#..", "...#.."}));

    // One row or one cell.
    CFrameData m(5, 3, nullptr);
    paint::DrawRectangle(m, {1, 1}, {4, 2}, kInk, 1, false);
    EXPECT_EQ(picture(m), rows({".....", ".###.", "....."}));
}

TEST_F(FramePaint, ShapesLeaveTheRightAndBottomEdgeOut)
{
    // A drag from (20, 5) to (30, 12) covers columns 20 .. 29 and rows 5 .. 11, in either order.
    for (bool ellipse : {false, true})
        for (const auto& [a, b] : {std::pair<paint::Cell, paint::Cell>{{20, 5}, {30, 12}}, {{30, 12}, {20, 5}},
                                   {{20, 12}, {30, 5}}}) {
            SCOPED_TRACE(ellipse ? "ellipse" : "rectangle");
            CFrameData f(40, 20, nullptr);
            if (ellipse)
                paint::DrawEllipse(f, a, b, kInk, 1, true);
            else
                paint::DrawRectangle(f, a, b, kInk, 1, true);
            int cells = 0, minC = 99, maxC = -1, minR = 99, maxR = -1;
            for (int r = 0; r < 20; ++r)
                for (int c = 0; c < 40; ++c) {
                    Bgr v;
                    ASSERT_TRUE(paint::CellColour(f, {c, r}, v));
                    if (v != kInk)
                        continue;
                    ++cells;
                    minC = std::min(minC, c), maxC = std::max(maxC, c);
                    minR = std::min(minR, r), maxR = std::max(maxR, r);
                }
            EXPECT_EQ(minC, 20);
            EXPECT_EQ(maxC, 29);
            EXPECT_EQ(minR, 5);
            EXPECT_EQ(maxR, 11);
            if (!ellipse)
                EXPECT_EQ(cells, 10 * 7);
        }
    // A press without a move, or a drag along one row, covers nothing.
    for (const auto& [a, b] : {std::pair<paint::Cell, paint::Cell>{{3, 3}, {3, 3}}, {{1, 2}, {6, 2}}}) {
        CFrameData f(8, 5, nullptr);
        const std::string before = picture(f);
        paint::DrawRectangle(f, a, b, kInk, 3, false);
        paint::DrawEllipse(f, a, b, kInk, 1, true);
        EXPECT_EQ(picture(f), before);
    }
}

TEST_F(FramePaint, EllipseTouchesTheMiddleOfEachSide)
{
    CFrameData f(5, 5, nullptr);
    paint::DrawEllipse(f, {0, 0}, {5, 5}, kInk, 1, true);
    EXPECT_EQ(picture(f), rows({".###.", "#####", "#####", "#####", ".###."}));

    CFrameData g(5, 5, nullptr);
    paint::DrawEllipse(g, {5, 5}, {0, 0}, kInk, 1, false);
    EXPECT_EQ(picture(g), rows({".###.", "#...#", "#...#", "#...#", ".###."}));

    CFrameData h(12, 7, nullptr);
    paint::DrawEllipse(h, {0, 0}, {12, 7}, kInk, 1, false);
    EXPECT_EQ(picture(h), rows({"...######...", ".##......##.", "#..........#", "#..........#", "#..........#",
                                 ".##......##.", "...######..."}));

    CFrameData k(12, 7, nullptr);
    paint::DrawEllipse(k, {0, 0}, {12, 7}, kInk, 1, true);
    EXPECT_EQ(picture(k), rows({"...######...", ".##########.", "############", "############", "############",
                                 ".##########.", "...######..."}));

    // Narrow boxes: a column, a row.
    CFrameData m(3, 5, nullptr);
    paint::DrawEllipse(m, {1, 0}, {2, 5}, kInk, 1, false);
    EXPECT_EQ(picture(m), rows({".#.", ".#.", ".#.", ".#.", ".#."}));
    CFrameData n(6, 3, nullptr);
    paint::DrawEllipse(n, {0, 1}, {6, 2}, kInk, 1, true);
    EXPECT_EQ(picture(n), rows({"......", "######", "......"}));
}

TEST_F(FramePaint, EllipseOutlineOfAWiderPen)
{
    CFrameData f(9, 9, nullptr);
    paint::DrawEllipse(f, {0, 0}, {9, 9}, kInk, 2, false);
    EXPECT_EQ(picture(f), rows({"..#####..", ".#######.", "##.....##", "##.....##", "##.....##", "##.....##",
                                 "##.....##", ".#######.", "..#####.."}));
}

TEST_F(FramePaint, EllipseOutlineIsConnected)
{
    // Every outline cell of a large ellipse has a neighbour (eight-neighbourhood) on the outline,
    // and the cells inside stay untouched.
    CFrameData f(61, 37, nullptr);
    paint::DrawEllipse(f, {0, 0}, {61, 37}, kInk, 1, false);
    const std::string pic = picture(f);
    auto at = [&](int c, int r) { return c >= 0 && r >= 0 && c < 61 && r < 37 && pic[std::size_t(r) * 62 + c] == '#'; };
    int cells = 0;
    for (int r = 0; r < 37; ++r)
        for (int c = 0; c < 61; ++c) {
            if (!at(c, r))
                continue;
            ++cells;
            int n = 0;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    n += (dr || dc) && at(c + dc, r + dr);
            EXPECT_GE(n, 2) << c << "," << r;
        }
    EXPECT_GT(cells, 120);
    EXPECT_FALSE(at(30, 18));
    EXPECT_TRUE(at(30, 0));
    EXPECT_TRUE(at(0, 18));
    EXPECT_TRUE(at(60, 18));
    EXPECT_TRUE(at(30, 36));
}

TEST_F(FramePaint, FloodFillIsFourConnected)
{
    // A diagonal wall: the fill does not pass between its cells.
    auto f = frameOf({"....o", "...o.", "..o..", ".o...", "o...."});
    EXPECT_EQ(paint::FloodFill(*f, {0, 0}, kInk), 10);
    EXPECT_EQ(picture(*f), rows({"####?", "###?.", "##?..", "#?...", "?...."}));

    // A checkerboard: only the start cell.
    auto g = frameOf({"o.o.", ".o.o", "o.o.", ".o.o"});
    EXPECT_EQ(paint::FloodFill(*g, {1, 0}, kInk), 1);
    EXPECT_EQ(picture(*g), rows({"?#?.", ".?.?", "?.?.", ".?.?"}));

    // A region around an island and into a pocket.
    auto h = frameOf({"......", ".oooo.", ".o..o.", ".o.oo.", ".ooo..", "......"});
    EXPECT_EQ(paint::FloodFill(*h, {5, 5}, kInk), 21);
    EXPECT_EQ(picture(*h), rows({"######", "#????#", "#?..?#", "#?.??#", "#???##", "######"}));
    // The enclosed cells form their own region (3 cells).
    EXPECT_EQ(paint::FloodFill(*h, {2, 2}, kInk), 3);
}

TEST_F(FramePaint, FloodFillWithItsOwnColourChangesNothing)
{
    auto f = frameOf({"##..", "#...", "...."});
    EXPECT_FALSE(paint::FillChanges(*f, {0, 0}, kInk));
    EXPECT_EQ(paint::FloodFill(*f, {0, 0}, kInk), 0);
    EXPECT_EQ(picture(*f), rows({"##..", "#...", "...."}));
    // Outside the frame nothing either.
    EXPECT_EQ(paint::FloodFill(*f, {4, 0}, Bgr{1, 2, 3}), 0);
    EXPECT_EQ(paint::FloodFill(*f, {0, -1}, Bgr{1, 2, 3}), 0);
    // The whole black area.
    EXPECT_EQ(paint::FloodFill(*f, {3, 2}, kInk), 9);
    EXPECT_EQ(picture(*f), rows({"####", "####", "####"}));
}

TEST_F(FramePaint, CompactedFramesAreNotPainted)
{
    CFrameData f(4, 4, nullptr);
    f.ReleaseBody();
    paint::DrawLine(f, {0, 0}, {3, 3}, kInk, 1);
    paint::DrawRectangle(f, {0, 0}, {3, 3}, kInk, 1, true);
    paint::DrawEllipse(f, {0, 0}, {3, 3}, kInk, 1, true);
    EXPECT_EQ(paint::FloodFill(f, {0, 0}, kInk), 0);
    EXPECT_FALSE(paint::SetCell(f, {1, 1}, kInk));
    EXPECT_FALSE(f.HasBody());
    // Its colours are those of its expanded picture: unwired cells in the background colour.
    theApp.m_bgColor = {7, 8, 9};
    Bgr c;
    ASSERT_TRUE(paint::CellColour(f, {2, 1}, c));
    EXPECT_EQ(c, (Bgr{7, 8, 9}));
    EXPECT_FALSE(paint::CellColour(f, {4, 1}, c));
}

TEST_F(FramePaint, CopyPictureRestoresTheSnapshot)
{
    auto snap = frameOf({"#...", ".o..", "...."});
    CFrameData f(4, 3, nullptr);
    paint::DrawLine(f, {0, 2}, {3, 2}, kInk, 1);
    paint::CopyPicture(f, *snap);
    EXPECT_EQ(std::memcmp(f.Body(), snap->Body(), f.BodyBytes()), 0);
}

// ---- the cell under a point and the selection snapping ----

TEST(FrameViewCells, PointsLessThanACellOutsideAreOutside)
{
    // 10 x 10 cells, the matrix's top-left corner at (100, 50).
    const fv::CellLayout l = fv::MakeLayout(10, 1, 1, 8, 6, 140, 80);
    ASSERT_EQ(l.left, 100);
    ASSERT_EQ(l.top, 50);
    EXPECT_EQ(fv::CellAt(l, 100, 50), (fv::CellPos{0, 0}));
    EXPECT_EQ(fv::CellAt(l, 109, 59), (fv::CellPos{0, 0}));
    EXPECT_EQ(fv::CellAt(l, 110, 60), (fv::CellPos{1, 1}));
    EXPECT_EQ(fv::CellAt(l, 99, 55), (fv::CellPos{-1, 0}));
    EXPECT_EQ(fv::CellAt(l, 91, 41), (fv::CellPos{-1, -1}));
    EXPECT_EQ(fv::CellAt(l, 90, 40), (fv::CellPos{-1, -1}));
    EXPECT_EQ(fv::CellAt(l, 89, 39), (fv::CellPos{-2, -2}));
    EXPECT_FALSE(fv::InMatrix(l, fv::CellAt(l, 99, 55)));
    EXPECT_TRUE(fv::InMatrix(l, fv::CellAt(l, 179, 109)));
    EXPECT_FALSE(fv::InMatrix(l, fv::CellAt(l, 180, 109)));
    EXPECT_FALSE(fv::InMatrix(l, fv::CellAt(l, 179, 110)));
    // Cell multipliers widen the cells.
    const fv::CellLayout m = fv::MakeLayout(10, 2, 3, 8, 6, 180, 140);
    EXPECT_EQ(fv::CellAt(m, m.left + 39, m.top + 59), (fv::CellPos{1, 1}));
}

TEST(FrameViewCells, SelectionSnapping)
{
    // cellW 10 and the matrix's left edge at 100 (16 x 12 cells, top at 40).
    const fv::CellLayout l = fv::MakeLayout(10, 1, 1, 16, 12, 180, 100);
    ASSERT_EQ(l.left, 100);
    ASSERT_EQ(l.top, 40);
    struct Case {
        long long x0, x1;
        int left, right;
    };
    for (const Case c : {Case{103, 147, 0, 5}, Case{101, 108, 0, 1}, Case{106, 109, 1, 2}, Case{114, 126, 1, 3},
                         Case{96, 104, 0, 1}, Case{255, 300, 15, 16}, Case{400, 500, 15, 16}}) {
        const CellRect s = fv::SnapSelection(c.x0, 60, c.x1, 80, l);
        EXPECT_EQ(s.left, c.left) << c.x0 << ".." << c.x1;
        EXPECT_EQ(s.right, c.right) << c.x0 << ".." << c.x1;
        EXPECT_EQ(s.top, 2);
        EXPECT_EQ(s.bottom, 4);
    }
    // A band beyond the matrix on all sides selects the whole matrix.
    EXPECT_EQ(fv::SnapSelection(-500, -500, 2000, 2000, l), (CellRect{0, 0, 16, 12}));
}

TEST(FrameViewCells, SelectionHeldToTheMatrix)
{
    EXPECT_EQ(fv::ClampSelection({2, 3, 10, 9}, 8, 6), (CellRect{2, 3, 8, 6}));
    EXPECT_EQ(fv::ClampSelection({12, 3, 20, 9}, 8, 6).IsEmpty(), true);
    EXPECT_EQ(fv::ClampSelection({-4, -1, 3, 2}, 8, 6), (CellRect{0, 0, 3, 2}));
    EXPECT_TRUE(fv::ClampSelection({5, 1, 5, 4}, 8, 6).IsEmpty());
    EXPECT_EQ(fv::ClampSelection({1, 1, 4, 4}, 8, 6), (CellRect{1, 1, 4, 4}));
}

// ---- the tracker ----

TEST(SelectionTracker, HitCodes)
{
    const fv::PixelEdges r{100, 100, 200, 160};
    EXPECT_EQ(fv::HitTestTracker(r, 4, 97, 97), fv::TrackerHit::TopLeft);
    EXPECT_EQ(fv::HitTestTracker(r, 4, 201, 98), fv::TrackerHit::TopRight);
    EXPECT_EQ(fv::HitTestTracker(r, 4, 203, 163), fv::TrackerHit::BottomRight);
    EXPECT_EQ(fv::HitTestTracker(r, 4, 96, 160), fv::TrackerHit::BottomLeft);
    EXPECT_EQ(fv::HitTestTracker(r, 4, 149, 96), fv::TrackerHit::Top);
    EXPECT_EQ(fv::HitTestTracker(r, 4, 150, 162), fv::TrackerHit::Bottom);
    EXPECT_EQ(fv::HitTestTracker(r, 4, 97, 129), fv::TrackerHit::Left);
    EXPECT_EQ(fv::HitTestTracker(r, 4, 202, 131), fv::TrackerHit::Right);
    EXPECT_EQ(fv::HitTestTracker(r, 4, 150, 130), fv::TrackerHit::Middle);
    EXPECT_EQ(fv::HitTestTracker(r, 4, 120, 97), fv::TrackerHit::Middle); // the hatched border
    EXPECT_EQ(fv::HitTestTracker(r, 4, 95, 130), fv::TrackerHit::None);
    EXPECT_EQ(fv::HitTestTracker(r, 4, 150, 164), fv::TrackerHit::None);
}

TEST(SelectionTracker, RubberBandMoveAndResize)
{
    fv::SelectionTracker t;
    // A band that never moved reports no change.
    t.BeginRubberBand(50, 50, 10, 10);
    EXPECT_TRUE(t.Active());
    EXPECT_FALSE(t.End());
    // Dragged up and left of its start, and at least one cell large.
    t.BeginRubberBand(50, 50, 10, 10);
    t.Move(20, 47);
    EXPECT_EQ(t.Rect(), (fv::PixelEdges{20, 40, 50, 50}));
    EXPECT_TRUE(t.End());
    EXPECT_FALSE(t.Active());

    // A press off the tracker starts nothing.
    const fv::PixelEdges r{100, 100, 200, 160};
    EXPECT_FALSE(t.Begin(r, 4, 10, 10, 10, 10));
    EXPECT_FALSE(t.Active());
    // Moving it.
    ASSERT_TRUE(t.Begin(r, 4, 150, 130, 10, 10));
    t.Move(160, 125);
    EXPECT_EQ(t.Rect(), (fv::PixelEdges{110, 95, 210, 155}));
    t.Move(150, 130); // back where it was: no change
    EXPECT_FALSE(t.End());
    // The left edge dragged past the right one stops at the minimum width.
    ASSERT_TRUE(t.Begin(r, 4, 97, 129, 10, 10));
    t.Move(400, 129);
    EXPECT_EQ(t.Rect(), (fv::PixelEdges{190, 100, 200, 160}));
    EXPECT_TRUE(t.End());
    // The bottom-right handle.
    ASSERT_TRUE(t.Begin(r, 4, 202, 162, 10, 10));
    t.Move(232, 182);
    EXPECT_EQ(t.Rect(), (fv::PixelEdges{100, 100, 230, 180}));
    t.Cancel();
    EXPECT_FALSE(t.Active());
}

} // namespace
