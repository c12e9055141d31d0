// What the shape dialogs do to shapes, without the dialogs: rotation, growth, mirror and move
// per class, numbered copies, thinning the selection, the colour key and painting in the key
// colour, and which pages the shape property sheet shows.
#include "canvas/ShapeProperties.h"
#include "canvas/ShapeTransform.h"
#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/Layer.h"
#include "canvas/shapes/ShapeTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using canvas::TransformOp;
using canvas::TransformParams;

namespace {

// The layer takes ownership, and the plain pointer is read before the move empties s. It stays
// valid when m_shapes reallocates, because the vector moves the owning pointers and not the
// shapes, but it must not be used after the layer is gone.
template <class T>
T* Add(CLayer& layer, float x, float y, float w, float h)
{
    auto s = shapetest::Make<T>(x, y, w, h);
    T* raw = s.get();
    layer.m_shapes.push_back(std::move(s));
    return raw;
}

// The box fields come from GetBounds, which reads the nodes, so the nodes are set first. Nodes
// from (10, 10) to (20, 20) give the box (10, 10, 10, 10).
std::unique_ptr<CBezier> Bezier(std::vector<PointF> nodes)
{
    auto b = std::make_unique<CBezier>();
    b->m_nodes = std::move(nodes);
    float r[4];
    b->GetBounds(r);
    b->m_x = r[0];
    b->m_y = r[1];
    b->m_w = r[2];
    b->m_h = r[3];
    return b;
}

// The box is passed in, not worked out from the nodes, so a test can tell a change of the box
// fields from a change of the nodes. Rotation and mirror use the box, so the caller has to pass
// one that fits the nodes.
std::unique_ptr<CLines> Polyline(float x, float y, float w, float h, std::vector<PointF> nodes)
{
    auto p = std::make_unique<CLines>();
    p->m_x = x;
    p->m_y = y;
    p->m_w = w;
    p->m_h = h;
    p->m_nodes = std::move(nodes);
    return p;
}

// A group of two 10 x 10 rectangles at x 0 and 20 (box (0, 0, 30, 10), corner frame (30, 0),
// (0, 10)).
std::unique_ptr<CGroup> TwoRectGroup()
{
    auto g = std::make_unique<CGroup>();
    for (float x : {0.0f, 20.0f}) {
        auto r = std::make_unique<CRectangle>();
        r->m_x = x;
        r->m_w = 10;
        r->m_h = 10;
        g->m_children.push_back(std::move(r));
    }
    // Has to follow the loop, since the frame is taken from the bounds of the children.
    g->SetCornerFrameFromBounds();
    return g;
}

// The ASSERT leaves only this helper, not the calling test, and keeps the loop from reading past
// the end of want. The tolerance leaves room for float rounding in turned coordinates.
void ExpectPoints(const std::vector<PointF>& got, const std::vector<PointF>& want, const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << what << " point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << what << " point " << i;
    }
}

// Format_ARGB32 does not premultiply, so a pixel with alpha 0 still gives back its colour, which
// the colour key cases compare. The pixels of a new QImage are undefined until fill.
QImage Filled(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

} // namespace

// ---- rotation ----

TEST(ShapeTransform, RotationFieldStaysWithin1To360)
{
    // degrees is wider than the rotation field, so the total for many copies arrives whole. A sum
    // above 360 wraps into 1 .. 360 and a smaller one is left alone: 32767 + 360 = 33127, and
    // 33127 - 92 x 360 = 7.
    struct Case {
        int rotation;
        long long degrees;
        int want;
    } cases[] = {
        {350, 30, 20},          // 380 - 360
        {0, 360, 360},          // 360 stays 360
        {0, 380, 20},
        {0, 30, 30},
        {-350, 30, -320},       // a mirrored rotation below 360 stays as it is
        {0, 13 * 30, 30},       // the 13th rotate copy
        {0, 1000LL * 360, 360}, // 1000 copies of 360 do not overflow 16 bits
        {32767, 360, 7},
        {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canvas::RotationAfter(c.rotation, c.degrees), c.want) << c.rotation << " + " << c.degrees;

    // Twelve steps of 30 from 0: 30, 60, ..., 360, then 30 again.
    CRectangle r;
    std::vector<int> seen;
    for (int i = 0; i < 13; ++i) {
        canvas::RotateShape(r, 30);
        seen.push_back(r.m_rotation);
    }
    EXPECT_EQ(seen, (std::vector<int>{30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360, 30}));
}

// A turn of 90 takes an offset (dx, dy) from the centre to (-dy, dx). The polyline's first node is
// (-10, -5) from (10, 5), which becomes (5, -10) and gives (15, -5). Lines, polylines and curves
// store the turn in their coordinates, box shapes in m_rotation, and a group passes it on to its
// children.
TEST(ShapeTransform, RotationByClassGivesThePartsCoordinates)
{
    // Line: both ends about its midpoint (5, 0).
    CLine line(0, 0, 10, 0);
    canvas::RotateShape(line, 90);
    // A line keeps its second end in m_w and m_h, so they are compared as a point and not as a
    // size.
    ExpectPoints({{line.m_x, line.m_y}, {line.m_w, line.m_h}}, {{5, -5}, {5, 5}}, "line");

    // Polyline: every node about the centre (10, 5) of its box (0, 0, 20, 10).
    auto poly = Polyline(0, 0, 20, 10, {{0, 0}, {20, 0}, {20, 10}});
    canvas::RotateShape(*poly, 90);
    ExpectPoints(poly->m_nodes, {{15, -5}, {15, 15}, {5, 15}}, "polyline");

    // Bezier: a straight curve (0, 0) .. (10, 10) about the centre (5, 5) of its bounds.
    auto bez = Bezier({{0, 0}, {0, 0}, {10, 10}, {10, 10}});
    canvas::RotateShape(*bez, 90);
    ExpectPoints(bez->m_nodes, {{10, 0}, {10, 0}, {0, 10}, {0, 10}}, "bezier");

    // Group: its children turn about the group's centre (15, 5) and take the rotation.
    auto group = TwoRectGroup();
    canvas::RotateShape(*group, 90);
    // A child's centre moves while its box keeps its size. The first child's centre goes from (5,
    // 5) to (15, -5), so its top left corner is (10, -10); the second's goes from (25, 5) to (15,
    // 15).
    ExpectPoints({{group->m_children[0]->m_x, group->m_children[0]->m_y},
                  {group->m_children[1]->m_x, group->m_children[1]->m_y}},
                 {{10, -10}, {10, 10}}, "group children");
    EXPECT_EQ(group->m_children[0]->m_rotation, 90);
    EXPECT_EQ(group->m_rotation, 0);

    // Box shapes: the rotation field only.
    for (std::uint32_t type : {kShapeEllipse, kShapeRectangle, kShapeRoundRect, kShapeText, kShapePicture, kShapeStar,
                               kShapePolygon, kShapeVideo}) {
        const std::unique_ptr<CGraphic> s = MakeShape(type);
        s->m_x = 1;
        s->m_rotation = 350;
        canvas::RotateShape(*s, 30);
        EXPECT_EQ(s->m_rotation, 20) << s->m_type;
        EXPECT_EQ(s->m_x, 1) << s->m_type;
    }
}

TEST(ShapeTransform, ALinesLampsFollowItsRotationAndMirror)
{
    CLine line(0, 0, 10, 0);
    line.m_lampRows = 4;
    line.BuildPoints(0);
    const std::size_t n = line.m_lampPoints.size();
    ASSERT_GE(n, 4u);
    canvas::RotateShape(line, 90); // now from (5, -5) to (5, 5)
    ASSERT_EQ(line.m_lampPoints.size(), n);
    // The turned line is vertical at x 5, so lamps left along the old horizontal line would fail
    // here.
    for (const PointF& p : line.m_lampPoints) {
        EXPECT_NEAR(p.x, 5, 1e-3);
        EXPECT_LE(std::abs(p.y), 5.001f);
    }
    canvas::MirrorShape(line, 1); // from (5, 5) to (5, -5)
    // The lamps follow the direction of the line: the mirror puts its start at y 5, and the first
    // lamp has to be there.
    EXPECT_NEAR(line.m_lampPoints.front().y, 5, 1e-3);
}

// The selection goes in holding the sources and comes back holding the copies. Copy k gets k times
// the default angle of 30, counted from the unchanged original, so copy 13 has 390, brought to 30.
TEST(ShapeTransform, RotateCopiesAreNewShapesSelectedInOrder)
{
    struct Case {
        int count;
        std::vector<int> rotations;
    } cases[] = {
        {3, {30, 60, 90}},
        {13, {30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360, 30}},
    };
    for (const Case& c : cases) {
        CLayer layer;
        CEllipse* e = Add<CEllipse>(layer, 0, 0, 10, 10);
        std::vector<CGraphic*> sel{e};
        TransformParams p;
        p.count = c.count;
        ASSERT_TRUE(canvas::MakeCopies(TransformOp::Rotate, p, layer, sel));
        ASSERT_EQ(layer.m_shapes.size(), std::size_t(c.count) + 1);
        EXPECT_EQ(e->m_rotation, 0);
        ASSERT_EQ(sel.size(), std::size_t(c.count));
        std::vector<int> got;
        for (std::size_t i = 0; i < sel.size(); ++i) {
            EXPECT_EQ(sel[i], layer.m_shapes[i + 1].get());
            EXPECT_EQ(sel[i]->m_type, kShapeEllipse);
            got.push_back(sel[i]->m_rotation);
        }
        EXPECT_EQ(got, c.rotations);
    }
}

// ---- growth ----

TEST(ShapeTransform, GrowthByClassGivesThePartsCoordinates)
{
    struct Box {
        float x, y, w, h;
    };
    const auto box = [](const CGraphic& g) { return Box{g.m_x, g.m_y, g.m_w, g.m_h}; };
    const auto expectBox = [&](const CGraphic& g, Box want, const char* what) {
        const Box b = box(g);
        EXPECT_FLOAT_EQ(b.x, want.x) << what;
        EXPECT_FLOAT_EQ(b.y, want.y) << what;
        EXPECT_FLOAT_EQ(b.w, want.w) << what;
        EXPECT_FLOAT_EQ(b.h, want.h) << what;
    };

    CRectangle rect;
    rect.m_x = rect.m_y = 10;
    rect.m_w = rect.m_h = 20;
    canvas::GrowShape(rect, 3, 3);
    // A box grows by the amount on every side: 10 - 3 = 7 for the corner and 20 + 2 x 3 = 26 for
    // the size, so its centre (20, 20) stays where it is.
    expectBox(rect, {7, 7, 26, 26}, "rectangle");

    // A line's end-point fields grow as a box's do: x1 - sx, x2 + 2 sx (kept as it is).
    CLine line(0, 0, 10, 0);
    canvas::GrowShape(line, 3, 3);
    expectBox(line, {-3, -3, 16, 6}, "line");

    // A polyline changes its box fields only.
    auto poly = Polyline(0, 0, 20, 10, {{0, 0}, {20, 0}, {20, 10}});
    canvas::GrowShape(*poly, 3, 3);
    expectBox(*poly, {-3, -3, 26, 16}, "polyline");
    ExpectPoints(poly->m_nodes, {{0, 0}, {20, 0}, {20, 10}}, "polyline nodes");

    // A group does not grow.
    auto group = TwoRectGroup();
    canvas::GrowShape(*group, 3, 3);
    expectBox(*group, {0, 0, 30, 10}, "group");
    expectBox(*group->m_children[0], {0, 0, 10, 10}, "group child");
}

TEST(ShapeTransform, BezierGrowsByAFactorAboutItsTopLeftAndRebuildsItsStrip)
{
    // For a curve the amounts act as factors. A node at 20 lies 10 from the left edge at 10, so it
    // goes to 10 + 3 x 10 = 40, and nodes on the top left corner do not move.
    auto bez = Bezier({{10, 10}, {10, 10}, {20, 20}, {20, 20}});
    bez->m_lampRows = 5;
    bez->BuildPoints(0);
    // A copy, since GrowShape rebuilds the strip inside the curve. An equal count with different
    // positions tells a rebuilt strip from one left as it was.
    const std::vector<PointF> before = bez->m_lampPoints;
    ASSERT_FALSE(before.empty());
    canvas::GrowShape(*bez, 3, 3);
    ExpectPoints(bez->m_nodes, {{10, 10}, {10, 10}, {40, 40}, {40, 40}}, "bezier nodes");
    ASSERT_EQ(bez->m_lampPoints.size(), before.size());
    EXPECT_NE(bez->m_lampPoints, before);
}

// The group is selected but yields no copy, so a count of 2 adds 2 shapes and not 4. Copy 2 of the
// rectangle has grown by 2 x 3 on every side: 10 - 6 = 4 and 20 + 12 = 32.
TEST(ShapeTransform, GrowCopyKGrowsKTimesAndSkipsGroups)
{
    CLayer layer;
    CRectangle* rect = Add<CRectangle>(layer, 10, 10, 20, 20);
    auto group = TwoRectGroup();
    CGraphic* g = group.get();
    layer.m_shapes.push_back(std::move(group));
    std::vector<CGraphic*> sel{rect, g};
    TransformParams p;
    p.count = 2;
    ASSERT_TRUE(canvas::MakeCopies(TransformOp::Grow, p, layer, sel));
    ASSERT_EQ(sel.size(), 2u);
    EXPECT_EQ(layer.m_shapes.size(), 4u);
    const float want[2][4] = {{7, 7, 26, 26}, {4, 4, 32, 32}};
    for (int k = 0; k < 2; ++k) {
        EXPECT_FLOAT_EQ(sel[k]->m_x, want[k][0]);
        EXPECT_FLOAT_EQ(sel[k]->m_y, want[k][1]);
        EXPECT_FLOAT_EQ(sel[k]->m_w, want[k][2]);
        EXPECT_FLOAT_EQ(sel[k]->m_h, want[k][3]);
    }
    EXPECT_FLOAT_EQ(rect->m_x, 10);

    // A Bezier copy k scales by the factor k times.
    CLayer curves;
    auto bez = Bezier({{10, 10}, {10, 10}, {20, 20}, {20, 20}});
    std::vector<CGraphic*> one{bez.get()};
    curves.m_shapes.push_back(std::move(bez));
    ASSERT_TRUE(canvas::MakeCopies(TransformOp::Grow, p, curves, one));
    // The factor compounds, where the amounts for a box add up: 10 + 10 x 3 x 3 = 100 for copy 2,
    // found at index 1.
    ExpectPoints(static_cast<CBezier*>(one[1])->m_nodes, {{10, 10}, {10, 10}, {100, 100}, {100, 100}}, "copy 2");
}

// ---- mirror ----

TEST(ShapeTransform, MirrorByClassGivesThePartsCoordinates)
{
    // Axis 0 changes x and axis 1 changes y, about the middle of the line. With axis 0, x becomes
    // 10 - x, so the ends are (10, 0) and (0, 5).
    struct LineCase {
        int axis;
        std::vector<PointF> want;
    } lines[] = {
        {0, {{10, 0}, {0, 5}}},
        {1, {{0, 5}, {10, 0}}},
    };
    for (const LineCase& c : lines) {
        CLine line(0, 0, 10, 5);
        canvas::MirrorShape(line, c.axis);
        ExpectPoints({{line.m_x, line.m_y}, {line.m_w, line.m_h}}, c.want, "line");
    }

    struct PolyCase {
        int axis;
        std::vector<PointF> want;
    } polys[] = {
        {0, {{20, 0}, {0, 0}, {0, 10}}},  // x -> 2 bx + bw - x
        {1, {{0, 10}, {20, 10}, {20, 0}}}, // y -> 2 by + bh - y
    };
    for (const PolyCase& c : polys) {
        auto poly = Polyline(0, 0, 20, 10, {{0, 0}, {20, 0}, {20, 10}});
        canvas::MirrorShape(*poly, c.axis);
        ExpectPoints(poly->m_nodes, c.want, "polyline");
    }

    auto bez = Bezier({{0, 0}, {0, 0}, {10, 10}, {10, 10}});
    canvas::MirrorShape(*bez, 0);
    ExpectPoints(bez->m_nodes, {{10, 0}, {10, 0}, {0, 10}, {0, 10}}, "bezier");

    // A rotated star: its rotation changes sign; the box stays (text and pictures alike).
    CPolyStar star;
    star.m_x = 4;
    star.m_rotation = 30;
    canvas::MirrorShape(star, 0);
    EXPECT_EQ(star.m_rotation, -30);
    EXPECT_EQ(star.m_x, 4);
    // The lowest 16-bit value has no positive counterpart, so the result stops at 32767 instead of
    // wrapping back to -32768.
    star.m_rotation = -32768;
    canvas::MirrorShape(star, 1);
    EXPECT_EQ(star.m_rotation, 32767);

    // A group mirrors in its corner frame: the rectangles swap sides.
    auto group = TwoRectGroup();
    canvas::MirrorShape(*group, 0);
    // The frame is 30 wide and a child 10, so a child's new x is 30 - 10 - x: 0 becomes 20 and 20
    // becomes 0.
    EXPECT_FLOAT_EQ(group->m_children[0]->m_x, 20);
    EXPECT_FLOAT_EQ(group->m_children[1]->m_x, 0);
}

// Mirroring twice gives the original again, so further copies would add nothing new. A count of 5
// still makes one copy of each source, and the sources keep their values.
TEST(ShapeTransform, MirrorCopiesMakeOneCopyEachWhateverTheCount)
{
    CLayer layer;
    CLine* line = Add<CLine>(layer, 0, 0, 10, 5);
    CPolyStar* star = Add<CPolyStar>(layer, 0, 0, 10, 10);
    star->m_rotation = 45;
    std::vector<CGraphic*> sel{line, star};
    TransformParams p;
    p.count = 5;
    p.axis = 0;
    ASSERT_TRUE(canvas::MakeCopies(TransformOp::Mirror, p, layer, sel));
    ASSERT_EQ(sel.size(), 2u);
    EXPECT_EQ(layer.m_shapes.size(), 4u);
    EXPECT_FLOAT_EQ(sel[0]->m_x, 10);
    EXPECT_EQ(sel[1]->m_rotation, -45);
    EXPECT_EQ(star->m_rotation, 45);
}

// ---- move and copies ----

TEST(ShapeTransform, MoveCopiesComeShapeByShape)
{
    CLayer layer;
    CRectangle* a = Add<CRectangle>(layer, 0, 0, 5, 5);
    CEllipse* b = Add<CEllipse>(layer, 100, 0, 5, 5);
    std::vector<CGraphic*> sel{a, b};
    TransformParams p;
    p.count = 2;
    ASSERT_TRUE(canvas::MakeCopies(TransformOp::Move, p, layer, sel));
    // Copies of the first source come before those of the second, and copy k lies k x (10, 10)
    // from its source: the ellipse at x 100 gives 110 and 120.
    struct Want {
        std::uint32_t type;
        float x, y;
    } want[] = {{kShapeRectangle, 10, 10}, {kShapeRectangle, 20, 20}, {kShapeEllipse, 110, 10}, {kShapeEllipse, 120, 20}};
    ASSERT_EQ(sel.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sel[i], layer.m_shapes[i + 2].get());
        EXPECT_EQ(sel[i]->m_type, want[i].type) << i;
        EXPECT_FLOAT_EQ(sel[i]->m_x, want[i].x) << i;
        EXPECT_FLOAT_EQ(sel[i]->m_y, want[i].y) << i;
    }

    // In place: every selected shape moves by (dx, dy) once.
    std::vector<CGraphic*> both{a, b};
    canvas::ApplyToSelection(TransformOp::Move, p, both);
    EXPECT_FLOAT_EQ(a->m_x, 10);
    EXPECT_FLOAT_EQ(b->m_y, 10);
}

TEST(ShapeTransform, CopiesBeyondWhatALayerHoldsChangeNothing)
{
    CLayer layer;
    CRectangle* a = Add<CRectangle>(layer, 0, 0, 5, 5);
    CRectangle* b = Add<CRectangle>(layer, 0, 0, 5, 5);
    std::vector<CGraphic*> sel{a, b};
    TransformParams p;
    p.count = canvas::kMaxCopies; // 2 x 32767 copies
    // The request is for 65534 new shapes. A refusal is all or nothing: no copy is added, and the
    // selection still holds the sources.
    EXPECT_FALSE(canvas::MakeCopies(TransformOp::Move, p, layer, sel));
    EXPECT_EQ(layer.m_shapes.size(), 2u);
    EXPECT_EQ(sel, (std::vector<CGraphic*>{a, b}));
    // Up to the limit they are made.
    p.count = (kMaxListCount - 2) / 2;
    EXPECT_TRUE(canvas::MakeCopies(TransformOp::Move, p, layer, sel));
    // The count above is rounded down by the division, so one place in the layer can stay free.
    EXPECT_LE(layer.m_shapes.size(), std::size_t(kMaxListCount));
}

TEST(ShapeTransform, EveryButtonRepaintsAndRecordsOneStepEvenWithoutSelection)
{
    CLayer layer;
    std::vector<CGraphic*> sel;
    int redraws = 0, steps = 0;
    // The two callbacks only count. Four operations, each in place and as copies, make the 8
    // expected below.
    canvas::ShapeEditContext ctx{&layer, &sel, [&] { ++redraws; }, [&] { ++steps; }};
    for (TransformOp op : {TransformOp::Move, TransformOp::Rotate, TransformOp::Grow, TransformOp::Mirror})
        for (bool copies : {false, true})
            EXPECT_TRUE(canvas::RunTransform(op, copies, TransformParams{}, ctx));
    EXPECT_EQ(redraws, 8);
    EXPECT_EQ(steps, 8);

    // Copies need a current layer; without one nothing is recorded.
    ctx.layer = nullptr;
    EXPECT_FALSE(canvas::RunTransform(TransformOp::Move, true, TransformParams{}, ctx));
    EXPECT_EQ(steps, 8);
}

// ---- thinning ----

TEST(ShapeTransform, ThinningKeepsNThenDropsM)
{
    CLayer layer;
    std::vector<CGraphic*> six;
    for (int i = 0; i < 6; ++i)
        six.push_back(Add<CRectangle>(layer, float(i), 0, 1, 1));
    // Shape i stays selected when i mod (keep + drop) is below keep. For 2 and 1 the period is 3,
    // so indexes 2 and 5 go. A keep of 0 or a period of 0 is refused with false.
    struct Case {
        int keep, drop;
        bool done;
        std::vector<int> kept;
    } cases[] = {
        {2, 1, true, {0, 1, 3, 4}}, // the 3rd and 6th are deselected
        {1, 1, true, {0, 2, 4}},
        {1, 0, true, {0, 1, 2, 3, 4, 5}},
        {0, 0, false, {0, 1, 2, 3, 4, 5}}, // N + M = 0: unchanged
        {0, 3, false, {0, 1, 2, 3, 4, 5}},
        {1, -1, false, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, since ThinSelection edits the list it is given.
        std::vector<CGraphic*> sel = six;
        EXPECT_EQ(canvas::ThinSelection(sel, c.keep, c.drop), c.done);
        std::vector<CGraphic*> want;
        for (int i : c.kept)
            want.push_back(six[std::size_t(i)]);
        EXPECT_EQ(sel, want) << c.keep << "/" << c.drop;
        EXPECT_EQ(layer.m_shapes.size(), 6u);
    }
}

// ---- colour key ----

TEST(ShapeTransform, ColourKeyTable)
{
    const COLORREF white = RgbColor(255, 255, 255), black = RgbColor(0, 0, 0);
    // Within the tolerance of 36 the new alpha is the largest channel distance from the key times
    // the factor, and a negative result becomes 0. 219 is 36 from 255 and gets alpha 36; 218 is 37
    // away and stays as it is. 25 x 20 = 500 is above 255, so the old alpha of 200 stays. 10 x
    // 0.9f is 9 in float, but in double it is just under 9 and would be cut to 8.
    struct Case {
        const char* what;
        QRgb pixel;
        COLORREF key;
        float factor;
        QRgb want;
    } cases[] = {
        {"white on white", qRgba(255, 255, 255, 255), white, 1, qRgba(255, 255, 255, 0)},
        {"white, key black", qRgba(255, 255, 255, 255), black, 1, qRgba(255, 255, 255, 255)},
        {"250 grey, f 1", qRgba(250, 250, 250, 255), white, 1, qRgba(250, 250, 250, 5)},
        {"250 grey, f -1", qRgba(250, 250, 250, 255), white, -1, qRgba(250, 250, 250, 0)},
        {"250 grey, f 2", qRgba(250, 250, 250, 255), white, 2, qRgba(250, 250, 250, 10)},
        {"245 grey, f 0.9 in single precision", qRgba(245, 245, 245, 255), white, 0.9f, qRgba(245, 245, 245, 9)},
        {"235 grey, f 0.7 in single precision", qRgba(235, 235, 235, 255), white, 0.7f, qRgba(235, 235, 235, 14)},
        {"alpha above 255 leaves it", qRgba(230, 250, 250, 200), white, 20, qRgba(230, 250, 250, 200)},
        {"outside the tolerance", qRgba(218, 255, 255, 255), white, 1, qRgba(218, 255, 255, 255)},
        {"at the tolerance", qRgba(219, 255, 255, 255), white, 1, qRgba(219, 255, 255, 36)},
    };
    for (const Case& c : cases) {
        QImage img = Filled(3, 2, c.pixel);
        canvas::ApplyColourKey(img, c.key, 36, c.factor);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(img.pixel(x, y), c.want) << c.what;
    }

    // A bitmap in another format is keyed as 32-bit ARGB.
    QImage rgb(2, 2, QImage::Format_RGB32);
    rgb.fill(qRgb(255, 255, 255));
    // The return value counts the keyed pixels, here 2 x 2. The image is converted in place, as
    // RGB32 has no alpha to write.
    EXPECT_EQ(canvas::ApplyColourKey(rgb, white, 36, 1), 4);
    EXPECT_EQ(rgb.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(rgb.pixel(1, 1)), 0);
    QImage none;
    EXPECT_EQ(canvas::ApplyColourKey(none, white, 36, 1), 0);
}

TEST(ShapeTransform, PaintInKeyKeepsAlphaAndTakesTheKeysColour)
{
    QImage img(2, 1, QImage::Format_ARGB32);
    // Alpha 0 and 128 both have to pass through unchanged. The key's channels all differ, so
    // swapping red and blue would show.
    img.setPixel(0, 0, qRgba(10, 20, 30, 0));
    img.setPixel(1, 0, qRgba(200, 100, 50, 128));
    canvas::PaintInKeyColour(img, RgbColor(1, 2, 3));
    EXPECT_EQ(img.pixel(0, 0), qRgba(1, 2, 3, 0));
    EXPECT_EQ(img.pixel(1, 0), qRgba(1, 2, 3, 128));
}

// ---- the property sheet's pages ----

TEST(ShapeProperties, PagesInTheOrderTheBackwardScanMeetsThem)
{
    CPicture pic, pic2;
    CPolyStar star, star2;
    CPolygon poly;
    CRectangle rect;
    using K = canvas::ShapePage::Kind;
    // The scan opens at most one page of a kind, for the shape nearest the end of the selection,
    // so of two stars star2 gets it. With the picture and the star found it ends, and a polygon
    // before them gets no page.
    struct Case {
        std::vector<CGraphic*> selection;
        std::vector<std::pair<K, CGraphic*>> want;
    } cases[] = {
        {{&pic, &star, &poly}, {{K::Polygon, &poly}, {K::Star, &star}, {K::Picture, &pic}}},
        {{&star, &pic, &star2}, {{K::Star, &star2}, {K::Picture, &pic}}},
        {{&poly, &star, &pic}, {{K::Picture, &pic}, {K::Star, &star}}}, // stops before the polygon
        {{&pic, &pic2, &rect}, {{K::Picture, &pic2}}},
        {{&rect}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<K, CGraphic*>> got;
        for (const canvas::ShapePage& p : canvas::SheetPages(c.selection))
            got.emplace_back(p.kind, p.shape);
        EXPECT_EQ(got, c.want);
    }
}

TEST(ShapeProperties, StarPageWritesIntoTheSelectedShapesAndRebuildsTheirLamps)
{
    CPolyStar star;
    star.m_w = star.m_h = 40;
    star.m_lampRows = 10;
    CPolygon poly;
    CRectangle rect;
    std::vector<CGraphic*> sel{&star, &poly, &rect};
    int repaints = 0;
    canvas::StarPolygonSelection s(sel, [&] { ++repaints; });
    // The list keeps the selection's order and length: a shape that is neither star nor polygon
    // stays in it with type 0.
    const auto shapes = s.SelectedShapes();
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0]->ShapeType(), starpoly::kTypeStar);
    EXPECT_EQ(shapes[1]->ShapeType(), starpoly::kTypePolygon);
    EXPECT_EQ(shapes[2]->ShapeType(), 0);
    starpoly::ApplyToShapes(shapes, starpoly::kTypeStar, 7, 50);
    s.RepaintShapes();
    EXPECT_EQ(star.m_starPoints, 7);
    EXPECT_EQ(star.m_innerPercent, 50);
    EXPECT_FALSE(star.m_lampPoints.empty());
    EXPECT_EQ(repaints, 1);
}
