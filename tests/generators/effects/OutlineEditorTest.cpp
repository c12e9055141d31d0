// The outline editor's click state machine, the outline path and the shape menu's outlines.
#include "generators/effects/OutlineEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using outline::OutlineEditor;

namespace {

// Plays scripts of mouse and mode steps against OutlineEditor and compares the resulting points,
// kinds and mode, then checks the helpers that validate kinds, build a painter path and make ready
// shapes. A Click is one step and an EditCase a whole script with its expected end state. The
// kinds are a shared code: 0 starts a figure, 1 ends a line, 3 belongs to a Bezier triple, and
// 0x80 added to a kind closes the figure. The editor needs only coordinates, so no dialog or
// widget is created here.
struct Click {
    enum Kind { Up, Down, Move, Drag, SetMode, Clear } kind;
    int x = 0, y = 0;
};
Click up(int x, int y) { return {Click::Up, x, y}; }
Click down(int x, int y) { return {Click::Down, x, y}; }
Click drag(int x, int y) { return {Click::Drag, x, y}; }
// The mode number travels in the x field; y is unused for this step.
Click mode(int m) { return {Click::SetMode, m, 0}; }
Click clear() { return {Click::Clear}; }

// `mode` is the expected end mode, not the starting one, which is 1. Closing an outline changes it
// to 0: a click at (12, 8) is 2 pixels from the first point (10, 10) on both axes, so it is
// replaced by that point. A click at (14, 10) is 4 away in x, so it is kept as a new point and the
// mode stays 1.
struct EditCase {
    const char* name;
    std::vector<Click> clicks;
    std::vector<PointI> points;
    std::vector<std::uint8_t> kinds;
    int mode;
};

// Canvas (0, 0) .. (64, 64).
const std::vector<EditCase> kEdits = {
    {"TriangleClosedNearTheFirstPoint",
     {up(10, 10), up(60, 10), up(35, 50), up(12, 8)},
     {{10, 10}, {60, 10}, {35, 50}, {10, 10}},
     {0, 1, 1, 1},
     0},
    {"ClickOutsideTheCanvasChangesNothing",
     {up(10, 10), up(60, 10), up(35, 50), up(12, 8), up(70, 70)},
     {{10, 10}, {60, 10}, {35, 50}, {10, 10}},
     {0, 1, 1, 1},
     0},
    {"FourPixelsAwayDoesNotClose",
     {up(10, 10), up(60, 10), up(14, 10)},
     {{10, 10}, {60, 10}, {14, 10}},
     {0, 1, 1},
     1},
    {"BezierTakesThreeClicks",
     {up(5, 5), mode(2), up(20, 0), up(30, 40), up(50, 50)},
     {{5, 5}, {20, 0}, {30, 40}, {50, 50}},
     {0, 3, 3, 3},
     2},
    {"BezierTwoClicksAddNothingYet",
     {up(5, 5), mode(2), up(20, 0), up(30, 40)},
     {{5, 5}},
     {0},
     2},
    {"BezierEndNearTheFirstPointCloses",
     {up(5, 5), mode(2), up(40, 0), up(40, 40), up(7, 3)},
     {{5, 5}, {40, 0}, {40, 40}, {5, 5}},
     {0, 3, 3, 3},
     0},
    {"ModeNoneAddsNothing",
     {up(5, 5), mode(0), up(30, 30)},
     {{5, 5}},
     {0},
     0},
    {"DragFirstPointOntoTheLast",
     {up(10, 10), up(60, 10), up(35, 50), up(11, 11), mode(3), down(12, 12), drag(30, 30), drag(20, 20),
      up(12, 9)},
     {{10, 10}, {60, 10}, {35, 50}, {10, 10}},
     {0, 1, 1, 1},
     3},
    {"DragAMiddlePointWhereItIsDropped",
     {up(10, 10), up(60, 10), up(35, 50), mode(3), down(58, 12), drag(40, 40), up(41, 12)},
     {{10, 10}, {41, 12}, {35, 50}},
     {0, 1, 1},
     3},
    {"ClearStartsANewOutline",
     {up(10, 10), up(60, 10), clear(), up(30, 30), up(40, 40)},
     {{30, 30}, {40, 40}},
     {0, 1},
     1},
};

class OutlineEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(OutlineEdits, GiveThePointsAndKinds)
{
    const EditCase& c = GetParam();
    // The last argument is the highest mode the editor accepts; 4 also allows the mode that moves
    // the centre.
    OutlineEditor ed(0, 0, 64, 64, 4);
    for (const Click& k : c.clicks) {
        switch (k.kind) {
        case Click::Up: ed.ButtonUp({k.x, k.y}); break;
        case Click::Down: ed.ButtonDown({k.x, k.y}); break;
        case Click::Move: ed.MouseMove({k.x, k.y}, false); break;
        // A drag is a move with the button held, which the second argument tells the editor.
        case Click::Drag: ed.MouseMove({k.x, k.y}, true); break;
        case Click::SetMode: ed.SetMode(k.x); break;
        case Click::Clear: ed.Clear(); break;
        }
    }
    EXPECT_EQ(ed.Current().points, c.points);
    EXPECT_EQ(ed.Current().kinds, c.kinds);
    EXPECT_EQ(ed.Mode(), c.mode);
    // No point may still be held once the script has ended, including after a drag that was
    // dropped.
    EXPECT_EQ(ed.DragIndex(), -1);
}

INSTANTIATE_TEST_SUITE_P(Clicks, OutlineEdits, ::testing::ValuesIn(kEdits),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(OutlineEditor, BezierClearsItsControlPointsAndRubberBandFollowsTheMouse)
{
    OutlineEditor ed(0, 0, 64, 64, 3);
    ed.ButtonUp({5, 5});
    // x = 70 is beyond the right edge at 64, so the click is refused and the first point remains
    // the only one.
    EXPECT_FALSE(ed.ButtonUp({70, 5}));
    ed.SetMode(2);
    // In Bezier mode the first click is only held as a control point; it joins the outline with
    // the third click.
    ed.ButtonUp({20, 0});
    EXPECT_EQ(ed.Control1(), (PointI{20, 0}));
    // Choosing the mode again discards the half-entered curve, and x = -1 marks a control point
    // that isn't set.
    ed.SetMode(2);
    EXPECT_EQ(ed.Control1().x, -1);
    const auto r = ed.MouseMove({33, 44}, false);
    EXPECT_EQ(r.title, QStringLiteral("33,44"));
    ASSERT_TRUE(ed.RubberBand());
    // The preview path has to end exactly at the mouse position.
    EXPECT_EQ(ed.RubberBand()->currentPosition(), QPointF(33, 44));
    // Mode 4 does not exist here.
    ed.SetMode(4);
    // The highest mode was given as 3, so the request is ignored and mode 2 stays in force.
    EXPECT_EQ(ed.Mode(), 2);
}

TEST(OutlineEditor, CentreModeMovesTheCentreOnly)
{
    OutlineEditor ed(10, 10, 110, 110, 4);
    // The centre starts in the middle of the canvas: (10 + 110) / 2 = 60 on both axes.
    EXPECT_EQ(ed.Centre(), (PointI{60, 60}));
    ed.SetMode(4);
    EXPECT_TRUE(ed.ButtonUp({20, 30}));
    EXPECT_EQ(ed.Centre(), (PointI{20, 30}));
    EXPECT_TRUE(ed.Current().points.empty());
    // x = 5 is left of the canvas, which begins at 10, so the centre keeps its last accepted
    // place.
    EXPECT_FALSE(ed.ButtonUp({5, 30}));
    EXPECT_EQ(ed.Centre(), (PointI{20, 30}));
}

TEST(OutlineEditor, MovePointShowsTheSizeCursorOverAPoint)
{
    OutlineEditor ed(0, 0, 64, 64, 3);
    ed.Load({{{10, 10}, {40, 10}}, {0, 1}});
    // A loaded outline leaves the editor in mode 0, with its last point taken as the last click.
    EXPECT_EQ(ed.Mode(), 0);
    EXPECT_EQ(ed.LastClick(), (PointI{40, 10}));
    ed.SetMode(3);
    // The reach is measured per axis: (43, 13) is 3 away from (40, 10) in both x and y and counts
    // as over it, while x = 44 is 4 away and does not.
    EXPECT_TRUE(ed.MouseMove({43, 13}, false).sizeCursor);
    EXPECT_FALSE(ed.MouseMove({44, 13}, false).sizeCursor);
}

// A valid list starts with 0 and has its 3s in whole triples. 0, six 3s and a 1 pass as two
// triples and a line; 0, 3, 3, 1 fails because the triple is cut short.
struct KindsCase {
    const char* name;
    std::vector<std::uint8_t> kinds;
    bool valid;
};
const std::vector<KindsCase> kKinds = {
    {"Lines", {0, 1, 1, 1}, true},
    {"BezierTriple", {0, 3, 3, 3}, true},
    {"TwoTriples", {0, 3, 3, 3, 3, 3, 3, 1}, true},
    {"Ellipse", {0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0x83}, true},
    {"ClosedLine", {0, 1, 0x81}, true},
    {"SecondFigure", {0, 1, 0, 1}, true},
    {"ShortTriple", {0, 3, 3}, false},
    {"ShortTripleThenLine", {0, 3, 3, 1}, false},
    {"NoStart", {1, 1}, false},
    {"KindTwo", {0, 2}, false},
    {"KindFour", {0, 1, 4}, false},
    {"Empty", {}, false},
};
class OutlineKinds : public ::testing::TestWithParam<KindsCase> {};
TEST_P(OutlineKinds, AreValidOnlyAsPathKinds) { EXPECT_EQ(outline::ValidKinds(GetParam().kinds), GetParam().valid); }
INSTANTIATE_TEST_SUITE_P(Table, OutlineKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(OutlinePath, AnIncompleteTripleBecomesLines)
{
    const std::vector<PointI> pts = {{0, 0}, {10, 0}, {10, 10}};
    const std::vector<std::uint8_t> kinds = {0, 3, 3};
    // ValidKinds refuses this same list of kinds, but BuildPath still draws it, joining the two
    // leftover Bezier points with straight lines.
    const QPainterPath p = outline::BuildPath(pts, kinds);
    ASSERT_EQ(p.elementCount(), 3);
    EXPECT_TRUE(p.elementAt(1).isLineTo());
    EXPECT_TRUE(p.elementAt(2).isLineTo());
    // More kinds than points use the points there are.
    const std::vector<std::uint8_t> longer = {0, 3, 3, 3, 3};
    // The fourth and fifth kinds have no point to go with, so the path still has three elements.
    EXPECT_EQ(outline::BuildPath(pts, longer).elementCount(), 3);
}

TEST(OutlineShapes, EllipseOfTheBoxXYWidthHeight)
{
    // The box runs from 153 to 273 on both axes, giving a centre of 213 and a radius of 60. The
    // outline has a start point and four Bezier curves of three points: 1 + 4 x 3 = 13.
    const outline::Outline e = outline::MakeEllipse(153, 153, 120, 120);
    ASSERT_EQ(e.points.size(), 13u);
    // The outline starts at the rightmost point and first moves towards larger y; the quarter
    // points then follow at indices 3, 6 and 9.
    EXPECT_EQ(e.points.front(), (PointI{273, 213}));
    EXPECT_EQ(e.points[1], (PointI{273, 246})); // 213 + 60 x kappa = 246.1
    EXPECT_EQ(e.points[3], (PointI{213, 273}));
    EXPECT_EQ(e.points[6], (PointI{153, 213}));
    EXPECT_EQ(e.points[9], (PointI{213, 153}));
    EXPECT_EQ(e.points.back(), e.points.front());
    std::vector<std::uint8_t> kinds(13, 3);
    kinds.front() = 0;
    // 0x83 is the Bezier kind 3 with the closing flag 0x80 added.
    kinds.back() = 0x83;
    EXPECT_EQ(e.kinds, kinds);
    const outline::Box b = outline::BoxOf(e.points);
    EXPECT_EQ(b.Width(), 120);
    EXPECT_EQ(b.Height(), 120);
}

TEST(OutlineShapes, PolygonAndStar)
{
    // The first corner is 80 straight above the centre, and it is repeated at the end to close the
    // shape, so four corners give five points.
    const outline::Outline sq = outline::MakePolygon({100, 100}, 4);
    ASSERT_EQ(sq.points.size(), 5u);
    EXPECT_EQ(sq.points.front(), (PointI{100, 20}));
    EXPECT_EQ(sq.points.back(), sq.points.front());
    EXPECT_EQ(sq.points[2], (PointI{100, 180}));
    EXPECT_EQ(sq.kinds, (std::vector<std::uint8_t>{0, 1, 1, 1, 1}));
    // The two side corners at radius 80 left and right.
    EXPECT_EQ(std::abs(sq.points[1].x - 100), 80);
    EXPECT_EQ(sq.points[1].y, 100);

    // The last argument is the inner radius as a percentage of the outer one: 50 of 80 gives 40.
    // Five outer and five inner corners plus the repeated first point make 11.
    const outline::Outline star = outline::MakeStar({100, 100}, 5, 50);
    ASSERT_EQ(star.points.size(), 11u);
    EXPECT_EQ(star.points.front(), (PointI{100, 20}));
    // The inner corner opposite the first point lies at radius 40 below the centre.
    EXPECT_EQ(star.points[5], (PointI{100, 140}));
    EXPECT_EQ(star.points.back(), star.points.front());
}
} // namespace
