// Grips, resizing by grip, hit tests, trackers and group rotation and mirroring.
#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/ShapeEdit.h"
#include "ShapeTestSupport.h"
#include "platform/ByteStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using shapetest::Make;

namespace {

// A point in canvas units and the grip number expected there; 0 means that no grip is hit.
struct Probe {
    float x, y;
    int grip;
};

// EXPECT_EQ does not stop the loop, so the remaining probes still run after a failure; the message
// carries shape, zoom and point to tell the failures apart.
void ExpectGrips(const CGraphic& g, float zoom, std::initializer_list<Probe> probes, const char* what)
{
    for (const Probe& p : probes)
        EXPECT_EQ(g.HitTestHandle(p.x, p.y, zoom), p.grip) << what << " zoom " << zoom << " at (" << p.x << ", "
                                                           << p.y << ")";
}

// Gives a 10 x 10 box at the origin for classes whose m_w and m_h are a size. It does not suit a
// line, whose m_w and m_h hold the far end.
std::unique_ptr<CGraphic> Box(std::uint32_t type)
{
    std::unique_ptr<CGraphic> s = MakeShape(type);
    s->m_x = 0;
    s->m_y = 0;
    s->m_w = 10;
    s->m_h = 10;
    return s;
}

// Saves a shape to bytes, so that one comparison covers whatever Save writes without naming the
// fields.
QByteArray Record(const CGraphic& g)
{
    gc::ByteWriter w;
    EXPECT_TRUE(g.Save(w));
    return w.take();
}

} // namespace

// Box grips lie outside the box and keep their size on screen: s = 6 / sqrt(zoom).
TEST(ShapeGrips, BoxClassesAtThreeZooms)
{
    for (const std::uint32_t type : {kShapeEllipse, kShapeRectangle, kShapeRoundRect, kShapeText, kShapePicture,
                                     kShapeStar, kShapePolygon}) {
        // The middle grips are centred on their edge and leave gaps. At zoom 4 the left one spans
        // y = 3.5 to 6.5, so (-1, 5) hits 18 while (-1, 2) hits nothing. At zoom 1 the top one
        // spans x = 2 to 8, so 2.5 already hits 12.
        const auto g = Box(type);
        // zoom 4: s = 3
        ExpectGrips(*g, 4, {{-1, -1, 11}, {-1, 5, 18}, {-1, 10.5f, 17}, {-1, 2, 0}, {10.5f, 5, 14}, {5, -1, 12},
                            {5, 11, 16}, {10.5f, -1, 13}, {10.5f, 12, 15}, {5, 5, 0}, {-3.5f, 5, 0}}, "zoom 4");
        // zoom 1: s = 6
        ExpectGrips(*g, 1, {{-5.9f, -5.9f, 11}, {-6.1f, -1, 0}, {15.9f, 15.9f, 15}, {5, 5, 0}, {2.5f, -1, 12}},
                    "zoom 1");
        // zoom 0.5: s = 8.49
        ExpectGrips(*g, 0.5f, {{-8.4f, -8.4f, 11}, {-8.6f, -1, 0}, {18.4f, 5, 14}, {5, 5, 0}, {5, 18.4f, 16}},
                    "zoom 0.5");
    }
}

// Line ends and nodes take a hit up to 3 units away on each axis: (3, 3) grabs the end at the
// origin, (3.1, 0) misses. Node grips are numbered 20 plus the index, so 21 is the second node.
TEST(ShapeGrips, LineEndsNodesAndCornerFramesAtEveryZoom)
{
    CLine line(0, 0, 20, 10);
    CLines poly;
    poly.m_nodes = {{0, 0}, {10, 0}, {10, 10}};
    CBezier bez;
    bez.m_nodes = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    CGroup group;
    group.m_x = 100;
    group.m_y = 100;
    // For groups and videos these four fields are two corner offsets from (m_x, m_y): (m_col,
    // m_row) leads to grip 13 at (150, 100), (m_lampCols, m_lampRows) to grip 17 at (100, 140).
    group.m_col = 50;
    group.m_row = 0;
    group.m_lampCols = 0;
    group.m_lampRows = 40;
    CVideo video;
    video.m_x = 100;
    video.m_y = 100;
    video.m_col = 50;
    video.m_row = 0;
    video.m_lampCols = 0;
    video.m_lampRows = 40;
    for (const float zoom : {0.5f, 1.0f, 4.0f}) {
        ExpectGrips(line, zoom, {{3, 3, 11}, {17, 7, 12}, {3.1f, 0, 0}, {10, 5, 0}}, "line");
        ExpectGrips(poly, zoom, {{1, 1, 20}, {12, -2, 21}, {10, 13, 22}, {5, 5, 0}}, "polyline");
        // A group has no grip at its origin, whereas a video answers 11 there. The reach is not
        // symmetric: (144, 94), 6 units short of the corner, hits 13, but (106, 140), 6 units past
        // it, misses 17.
        ExpectGrips(bez, zoom, {{0, 10, 23}, {-3, 0, 20}, {5, 5, 0}}, "bezier");
        ExpectGrips(group, zoom, {{100, 100, 0}, {150, 100, 13}, {144, 94, 13}, {100, 140, 17}, {106, 140, 0}},
                    "group");
        ExpectGrips(video, zoom, {{100, 100, 11}, {94, 94, 11}, {150, 100, 13}, {100, 140, 17}, {125, 120, 0}},
                    "video");
    }
}

// Node grips end at 20 + 107 = 127, the largest value of the signed 8-bit number that
// ResizeByHandle is given. Node 108 at x = 1080 answers 0 rather than a number that does not fit.
TEST(ShapeGrips, NodesBeyond107CannotBeGrabbed)
{
    CLines poly;
    for (int i = 0; i < 110; ++i)
        poly.m_nodes.push_back({float(i * 10), 0});
    EXPECT_EQ(poly.HitTestHandle(1070, 0, 1), 127);
    EXPECT_EQ(poly.HitTestHandle(1080, 0, 1), 0);
    CLines empty;
    EXPECT_EQ(empty.HitTestHandle(0, 0, 1), 0);
}

TEST(ShapeResize, BoxGripsSwapAcrossTheOppositeEdge)
{
    // dx and dy move just the edges the grip belongs to. Grip 11 by (15, 15) takes the left edge
    // from 0 to 15, past the right edge at 10; the two swap, giving x = 10 and w = 5. Grip 13 by
    // (-1, -1) moves right to 9 and top to -1, so w = 9 and h = 11. Grip 19 belongs to no edge and
    // leaves the box as it was.
    const struct {
        int grip;
        float dx, dy;
        float x, y, w, h;
    } cases[] = {
        {11, 15, 15, 10, 10, 5, 5},  {14, -15, 0, -5, 0, 5, 10}, {16, 0, -4, 0, 0, 10, 6},
        {19, 5, 5, 0, 0, 10, 10},    {15, 2, 3, 0, 0, 12, 13},  {12, 0, 20, 0, 10, 10, 10},
        {17, -2, 2, -2, 0, 12, 12},  {18, 3, 0, 3, 0, 7, 10},   {13, -1, -1, 0, -1, 9, 11},
    };
    for (const auto& c : cases) {
        // Each case needs a new box, because ResizeByHandle changes the shape in place.
        auto r = Box(kShapeRectangle);
        r->ResizeByHandle(std::int8_t(c.grip), c.dx, c.dy);
        EXPECT_FLOAT_EQ(r->m_x, c.x) << c.grip;
        EXPECT_FLOAT_EQ(r->m_y, c.y) << c.grip;
        EXPECT_FLOAT_EQ(r->m_w, c.w) << c.grip;
        EXPECT_FLOAT_EQ(r->m_h, c.h) << c.grip;
        EXPECT_GE(r->m_w, 0);
        EXPECT_GE(r->m_h, 0);
    }
}

TEST(ShapeResize, LineEndsVideoCornersAndRebuiltLamps)
{
    CLine line(0, 0, 10, 0);
    line.m_lampRows = 4;
    // Lamps are built for the short line first, so the comparison below fails if the resize keeps
    // them instead of building them for the new length.
    line.BuildPoints(1);
    line.ResizeByHandle(12, 10, 0);
    EXPECT_FLOAT_EQ(line.m_w, 20);
    CLine fresh(0, 0, 20, 0);
    fresh.m_lampRows = 4;
    fresh.BuildPoints(1);
    EXPECT_EQ(line.m_lampPoints, fresh.m_lampPoints);
    line.ResizeByHandle(11, 1, 1);
    EXPECT_FLOAT_EQ(line.m_x, 1);
    EXPECT_FLOAT_EQ(line.m_y, 1);

    CVideo v;
    v.m_col = 10;
    v.m_row = 0;
    v.m_lampCols = 0;
    v.m_lampRows = 10;
    // The sums are cut toward zero, not rounded down: 10 + 5.7 = 15.7 becomes 15 and 0 - 2.5
    // becomes -2.
    v.ResizeByHandle(13, 5.7f, -2.5f);
    EXPECT_EQ(v.m_col, 15);
    EXPECT_EQ(v.m_row, -2);
    v.ResizeByHandle(17, -3.9f, 1e9f);
    // The cast reads the field as a signed 16-bit number, so the negative offset compares as -3
    // whether or not the field's own type has a sign.
    EXPECT_EQ(std::int16_t(v.m_lampCols), -3);
    EXPECT_EQ(std::int16_t(v.m_lampRows), 32767); // saturated, never undefined
    v.ResizeByHandle(11, 4, 5);
    EXPECT_FLOAT_EQ(v.m_x, 4);
    EXPECT_FLOAT_EQ(v.m_y, 5);
}

TEST(ShapeHitTest, LineTable)
{
    // Both ends coincide, so the distance to that point decides. The reach is pen width 1 + 3 = 4
    // with the limit itself excluded: 3.9 hits, 4.0 misses.
    CLine dot(10, 10, 10, 10);
    EXPECT_TRUE(dot.HitTest(13.9f, 10));
    EXPECT_FALSE(dot.HitTest(14.0f, 10));
    CLine wide(0, 0, 100, 0);
    // With pen width 5 the grown box would still take y = 3.5, yet the point misses: the distance
    // to the line has its own, tighter limit.
    wide.m_penWidth = 5;
    EXPECT_TRUE(wide.HitTest(50, 3.0f));
    EXPECT_FALSE(wide.HitTest(50, 3.5f));
    CLine thin(0, 0, 10, 10);
    EXPECT_TRUE(thin.HitTest(5, 5));
    // On the infinite line but outside the box grown by pen width + 3.
    EXPECT_FALSE(thin.HitTest(20, 20));
    // Past the end (10, 10), but the box grown by 1 + 3 = 4 reaches to 14 and accepts it.
    EXPECT_TRUE(thin.HitTest(13.5f, 13.5f));
}

TEST(ShapeHitTest, InsideOnAGripAndOutsidePerClass)
{
    // Case owns its shape and so can be moved but not copied, which is why the cases are pushed
    // one by one instead of listed in the vector's initializer.
    struct Case {
        std::unique_ptr<CGraphic> shape;
        float ix, iy; // inside
        float ox, oy; // outside
        const char* what;
    };
    std::vector<Case> cases;
    cases.push_back({Box(kShapeRectangle), 5, 5, 11, 5, "rectangle"});
    cases.push_back({Box(kShapeText), 0, 10, 10.1f, 10, "text"});
    // (9, 1) lies outside the ellipse that fits the box, so no point of the star reaches it; it
    // hits because a star is tested by its box. The ellipse is tested by its curve: (0.5, 0.5)
    // gives 0.81 + 0.81 = 1.62, more than 1.
    cases.push_back({Box(kShapeStar), 9, 1, -0.1f, 5, "star"});
    cases.push_back({Box(kShapeEllipse), 5, 5, 0.5f, 0.5f, "ellipse"});
    {
        auto rr = Make<CRoundRect>(0, 0, 40, 40);
        rr->m_corner = 10;
        cases.push_back({std::move(rr), 20, 1, 1, 1, "rounded rectangle"});
    }
    {
        auto p = std::make_unique<CLines>();
        p->m_nodes = {{0, 0}, {10, 0}, {10, 10}};
        // (5, 5) lies on the line from the last node back to the first. It must miss, since an
        // unfilled polyline has no closing edge.
        p->m_filled = 0;
        cases.push_back({std::move(p), 10, 5, 5, 5, "open polyline"});
    }
    {
        auto p = std::make_unique<CLines>();
        p->m_nodes = {{0, 0}, {10, 0}, {10, 10}};
        p->m_filled = 1;
        cases.push_back({std::move(p), 8, 3, 3, 8, "filled polyline"});
    }
    {
        auto b = std::make_unique<CBezier>();
        // The curve peaks at y = 3/4 x 40 = 30, so (20, 25) is inside the filled shape and (20,
        // 35) outside it, although still within the control points.
        b->m_nodes = {{0, 0}, {0, 40}, {40, 40}, {40, 0}};
        cases.push_back({std::move(b), 20, 25, 20, 35, "bezier"});
    }
    {
        auto g = std::make_unique<CGroup>();
        g->m_x = 10;
        g->m_y = 10;
        g->m_col = 20;
        g->m_row = 0;
        g->m_lampCols = 0;
        g->m_lampRows = 20;
        cases.push_back({std::move(g), 15, 15, 35, 15, "group"});
    }
    {
        auto v = std::make_unique<CVideo>();
        v->m_x = 10;
        v->m_y = 10;
        v->m_col = 20;
        v->m_row = 0;
        v->m_lampCols = 0;
        v->m_lampRows = 20;
        cases.push_back({std::move(v), 25, 25, 5, 5, "video"});
    }
    for (const Case& c : cases) {
        EXPECT_TRUE(c.shape->HitTest(c.ix, c.iy)) << c.what;
        EXPECT_FALSE(c.shape->HitTest(c.ox, c.oy)) << c.what;
    }
    CBezier none;
    EXPECT_FALSE(none.HitTest(0, 0));
    CLines nothing;
    EXPECT_FALSE(nothing.HitTest(0, 0));
}

TEST(ShapeTrackers, BoxOutlineAndGripSquaresInClientPixels)
{
    auto r = Box(kShapeRectangle);
    TrackerGeometry t;
    // A client pixel is origin + zoom x (canvas + offset): left 100 + 4 x (0 + 1) = 104, top 50 +
    // 4 x (0 + 2) = 58, right 100 + 4 x (10 + 1) = 144. The outline repeats its first point to
    // close itself.
    r->MoveTracker(t, 100, 50, 4, 1, 2);
    ASSERT_EQ(t.polylines.size(), 1u);
    const std::vector<QPoint> expected{{104, 58}, {104, 98}, {144, 98}, {144, 58}, {104, 58}};
    EXPECT_EQ(t.polylines[0], expected);
    ASSERT_EQ(t.squares.size(), 8u);
    EXPECT_EQ(t.squares[0], QRect(104 - 12, 58 - 12, 12, 12)); // g = trunc(6 x sqrt 4)
    t.Clear();
    r->ResizeTracker(t, 0, 0, 1, 11, 15, 15);
    EXPECT_EQ(t.polylines[0][0], QPoint(10, 10));
    EXPECT_EQ(t.polylines[0][2], QPoint(15, 15));
}

TEST(ShapeTrackers, NodeGripMovesTheNodeAndShowsThePaddedCurve)
{
    CBezier b;
    // A chain of cubic pieces needs 3n + 1 points. Five nodes are one piece and one node over, so
    // the curve is padded to 7 points, while squares stand for the 5 real nodes.
    b.m_nodes = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}};
    TrackerGeometry t;
    // This call changes the shape itself: grip 21 is node 1, which goes from (10, 0) to (12, 3).
    b.ResizeTracker(t, 0, 0, 1, 21, 2, 3);
    EXPECT_EQ(b.m_nodes[1], (PointF{12, 3}));
    ASSERT_EQ(t.beziers.size(), 1u);
    EXPECT_EQ(t.beziers[0].size(), 7u);
    EXPECT_EQ(t.squares.size(), 5u);
    t.Clear();
    // Grip 40 would be node 20 of five, so no curve is produced.
    b.ResizeTracker(t, 0, 0, 1, 40, 2, 3);
    EXPECT_TRUE(t.beziers.empty());
}

TEST(ShapeGroups, RotationOfABoxChildFollowsTheRule)
{
    // 300 + 100 = 400 wraps to 40, but -30 stays negative and 360 stays 360. The last case sums to
    // -32790, which does not fit in 16 bits, so it must be reduced to -30 before it is stored.
    const struct {
        int start;
        float by;
        int expected;
    } cases[] = {{300, 100, 40}, {0, -30, -30}, {360, 0, 360}, {-32760, -30, -30}};
    for (const auto& c : cases) {
        CGroup g;
        auto r = Make<CRectangle>(0, 0, 10, 10);
        r->m_rotation = std::int16_t(c.start);
        g.m_children.push_back(std::move(r));
        g.SetCornerFrameFromBounds();
        g.Rotate(c.by);
        EXPECT_EQ(g.m_children[0]->m_rotation, c.expected) << c.start << " by " << c.by;
    }
}

TEST(ShapeGroups, RotatedLineChildHasFreshLamps)
{
    CGroup g;
    auto line = std::make_unique<CLine>(0, 0, 30, 0);
    line->m_lampRows = 4;
    line->BuildPoints(1);
    g.m_children.push_back(std::move(line));
    g.m_children.push_back(Make<CRectangle>(0, 0, 30, 30));
    g.SetCornerFrameFromBounds();
    g.Rotate(90);
    const CGraphic& rotated = *g.m_children[0];
    // Built from the ends the line has after the turn, so lamps left over from the old direction
    // would differ.
    CLine fresh(rotated.m_x, rotated.m_y, rotated.m_w, rotated.m_h);
    fresh.m_lampRows = 4;
    fresh.BuildPoints(1);
    EXPECT_EQ(rotated.m_lampPoints, fresh.m_lampPoints);
}

TEST(ShapeGroups, MirrorTwiceRestoresEveryField)
{
    for (const bool horizontal : {true, false}) {
        CGroup g;
        g.m_children.push_back(std::make_unique<CLine>(1, 2, 9, 6));
        auto poly = std::make_unique<CLines>();
        poly->m_nodes = {{2, 2}, {8, 4}, {4, 10}};
        g.m_children.push_back(std::move(poly));
        auto r = Make<CRectangle>(2, 3, 4, 5);
        r->m_rotation = 30;
        g.m_children.push_back(std::move(r));
        auto inner = std::make_unique<CGroup>();
        inner->m_children.push_back(Make<CEllipse>(1, 1, 2, 2));
        inner->SetCornerFrameFromBounds();
        g.m_children.push_back(std::move(inner));
        g.SetCornerFrameFromBounds();
        const QByteArray before = Record(g);
        g.Mirror(horizontal);
        // Without this check a Mirror that does nothing would pass the test.
        EXPECT_NE(Record(g), before);
        g.Mirror(horizontal);
        EXPECT_EQ(Record(g), before) << horizontal;
    }
}

TEST(ShapeGroups, ResizeWithAZeroCornerOffsetStaysFinite)
{
    CGroup g;
    g.m_children.push_back(Make<CRectangle>(0, 0, 10, 10));
    g.m_children.push_back(std::make_unique<CLine>(0, 0, 10, 10));
    // With both offsets zero, a scale of new over old offset would divide by zero. The children
    // must stay finite while the corners still move from 0 to 10.
    g.m_col = 0;
    g.m_row = 0;
    g.m_lampCols = 0;
    g.m_lampRows = 0;
    g.ResizeByHandle(13, 10, 0);
    g.ResizeByHandle(17, 0, 10);
    for (const auto& c : g.m_children)
        for (const float v : {c->m_x, c->m_y, c->m_w, c->m_h})
            EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(g.m_col, 10);
    EXPECT_EQ(g.m_lampRows, 10);
}

TEST(ShapeGroups, Grip13ScalesTheChildrenAlongX)
{
    CGroup g;
    g.m_children.push_back(Make<CRectangle>(0, 0, 10, 10));
    g.SetCornerFrameFromBounds();
    // The frame is 10 wide, so moving its corner by 10 gives a factor of 20 / 10 = 2 along x and
    // leaves y alone.
    g.ResizeByHandle(13, 10, 0);
    EXPECT_FLOAT_EQ(g.m_children[0]->m_w, 20);
    EXPECT_FLOAT_EQ(g.m_children[0]->m_h, 10);
    EXPECT_EQ(g.m_col, 20);
}

// Converting an out-of-range or NaN double straight to an integer is undefined in C++, so callers
// rely on these limits and on NaN giving 0.
TEST(ShapeEditHelpers, SixteenBitTruncationSaturates)
{
    EXPECT_EQ(shapes::Trunc16(12.9), 12);
    EXPECT_EQ(shapes::Trunc16(-12.9), -12);
    EXPECT_EQ(shapes::Trunc16(1e12), 32767);
    EXPECT_EQ(shapes::Trunc16(-1e12), -32768);
    EXPECT_EQ(shapes::Trunc16(std::nan("")), 0);
}
