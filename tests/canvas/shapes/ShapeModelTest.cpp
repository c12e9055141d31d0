// The shape family's model: defaults, bounds, moving and cloning.
#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/Layer.h"
#include "ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <array>

using shapetest::Make;

namespace {

// Returns x, y, width and height in that order. The reference is not const because GetBounds may
// write to the shape: a group stores the result in its own box fields.
std::array<float, 4> Bounds(CGraphic& g)
{
    std::array<float, 4> b{};
    g.GetBounds(b.data());
    return b;
}


} // namespace

TEST(ShapeModel, EveryClassHasItsTypeIdAndTheDefaults)
{
    // Type ids run from 1 to 12 without a gap; the neighbours 0 and 13 must give a null pointer.
    for (std::uint32_t type = 1; type <= 12; ++type) {
        const std::unique_ptr<CGraphic> s = MakeShape(type);
        ASSERT_TRUE(s) << type;
        EXPECT_EQ(s->m_type, type);
        EXPECT_EQ(s->m_color, 0xFFFF0000u);
        EXPECT_EQ(s->m_penWidth, 1);
        EXPECT_EQ(s->m_filled, 1);
        EXPECT_EQ(s->m_rotation, 0);
        EXPECT_EQ((std::array<int, 5>{s->m_row, s->m_col, s->m_lampRows, s->m_lampCols, s->m_frameSet}),
                  (std::array<int, 5>{-1, -1, 1, 1, -1}));
        // What the constructors leave to the creator starts at zero, so two saves agree.
        EXPECT_EQ(s->m_pointMode, 0);
        EXPECT_EQ((std::array<float, 4>{s->m_x, s->m_y, s->m_w, s->m_h}), (std::array<float, 4>{}));
        EXPECT_TRUE(s->m_lampPoints.empty());
    }
    EXPECT_FALSE(MakeShape(0));
    EXPECT_FALSE(MakeShape(13));
    CPolyStar star;
    EXPECT_EQ((std::array<int, 2>{star.m_starPoints, star.m_innerPercent}), (std::array<int, 2>{5, 38}));
    EXPECT_EQ(CPolygon().m_sides, 5);
    CPicture pic;
    EXPECT_EQ((std::array<int, 3>{pic.m_swingLimit, pic.m_pivot, pic.m_swingUp}), (std::array<int, 3>{180, 3, 1}));
    CText text;
    EXPECT_EQ(text.FaceName(), QString());
    EXPECT_EQ(CRoundRect().m_corner, 0);
    // Lamp counts are compared as signed 16-bit numbers.
    CRectangle r;
    r.m_lampRows = 3;
    // As a signed 16-bit number 40000 is 40000 - 65536 = -25536, so the 3 rows win. An unsigned
    // comparison would give 40000.
    r.m_lampCols = 40000;
    EXPECT_EQ(r.LampCount(), 3);
}

TEST(ShapeModel, Bounds)
{
    // The ends are given in reverse order, (10, 20) to (4, 8). The box still starts at the smaller
    // values and has a positive size: 10 - 4 = 6 and 20 - 8 = 12.
    CLine line(10, 20, 4, 8);
    EXPECT_EQ(Bounds(line), (std::array<float, 4>{4, 8, 6, 12}));
    CBezier empty;
    EXPECT_EQ(Bounds(empty), (std::array<float, 4>{0, 0, 0, 0}));
    // A curve bulging up from (0, 0) to (30, 0): its box is the curve's, not its control points'.
    CBezier curve;
    curve.m_nodes = {{0, 0}, {10, -30}, {20, -30}, {30, 0}};
    const std::array<float, 4> b = Bounds(curve);
    EXPECT_NEAR(b[0], 0, 1e-3);
    EXPECT_NEAR(b[2], 30, 1e-3);
    EXPECT_NEAR(b[1], -22.5, 0.1); // the curve's top lies at 3/4 of the control height
    EXPECT_NEAR(b[3], 22.5, 0.1);

    CGroup none;
    // With no child to narrow them, the limits keep their extremes: the minimum is 2^28 and the
    // maximum -2^28, so the size is -2^29. Callers must expect a negative size from an empty
    // group.
    EXPECT_EQ(Bounds(none), (std::array<float, 4>{268435456.0f, 268435456.0f, -536870912.0f, -536870912.0f}));
    EXPECT_EQ((std::array<float, 4>{none.m_x, none.m_y, none.m_w, none.m_h}),
              (std::array<float, 4>{268435456.0f, 268435456.0f, -536870912.0f, -536870912.0f}));

    CGroup two;
    two.m_children.push_back(Make<CRectangle>(10, 10, 20, 5));
    two.m_children.push_back(Make<CRectangle>(-5, 12, 10, 30));
    // The union runs from x = -5 to 10 + 20 = 30 and from y = 10 to 12 + 30 = 42, hence 35 x 32.
    EXPECT_EQ(Bounds(two), (std::array<float, 4>{-5, 10, 35, 32}));
    EXPECT_EQ((std::array<float, 4>{two.m_x, two.m_y, two.m_w, two.m_h}), (std::array<float, 4>{-5, 10, 35, 32}));
    // The frame is stored as offsets from the group's origin: (35, 0) to the top right corner and
    // (0, 32) to the bottom left.
    two.SetCornerFrameFromBounds();
    EXPECT_EQ((std::array<int, 4>{two.m_col, two.m_row, two.m_lampCols, two.m_lampRows}),
              (std::array<int, 4>{35, 0, 0, 32}));
}

TEST(ShapeModel, Offset)
{
    CLine line(0, 0, 30, 0);
    line.m_lampPoints = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    // A line's m_w and m_h are its far end, so they move along with m_x and m_y; a box keeps its
    // size. A line's lamps are in canvas coordinates and must move too.
    line.Offset(2, 3);
    EXPECT_EQ((std::array<float, 4>{line.m_x, line.m_y, line.m_w, line.m_h}), (std::array<float, 4>{2, 3, 32, 3}));
    EXPECT_EQ(line.m_lampPoints, (std::vector<PointF>{{2, 3}, {12, 3}, {22, 3}, {32, 3}}));

    auto rect = Make<CRectangle>(1, 2, 3, 4);
    rect->m_lampPoints = {{-1, -1}, {1, 1}};
    rect->Offset(5, 5);
    EXPECT_EQ((std::array<float, 4>{rect->m_x, rect->m_y, rect->m_w, rect->m_h}), (std::array<float, 4>{6, 7, 3, 4}));
    EXPECT_EQ(rect->m_lampPoints, (std::vector<PointF>{{-1, -1}, {1, 1}})) << "relative to the box centre";

    CLines poly;
    poly.m_nodes = {{0, 0}, {4, 4}};
    poly.Offset(-1, 1);
    EXPECT_EQ(poly.m_nodes, (std::vector<PointF>{{-1, 1}, {3, 5}}));
    // The offset is added to m_x and m_y as well as to the nodes, though the nodes alone place the
    // polyline.
    EXPECT_EQ((std::array<float, 2>{poly.m_x, poly.m_y}), (std::array<float, 2>{-1, 1}));

    CGroup group;
    group.m_children.push_back(Make<CEllipse>(0, 0, 2, 2));
    auto inner = std::make_unique<CGroup>();
    inner->m_children.push_back(std::make_unique<CLine>(0, 0, 1, 1));
    group.m_children.push_back(std::move(inner));
    // The offset must reach each level once: the line two levels down ends at (1 + 10, 1 + 20) =
    // (11, 21). Applying it again in the nested group would give 21 and 41.
    group.Offset(10, 20);
    EXPECT_EQ((std::array<float, 2>{group.m_x, group.m_y}), (std::array<float, 2>{10, 20}));
    EXPECT_EQ(group.m_children[0]->m_x, 10);
    const auto& nested = static_cast<CGroup&>(*group.m_children[1]);
    EXPECT_EQ((std::array<float, 4>{nested.m_children[0]->m_x, nested.m_children[0]->m_y, nested.m_children[0]->m_w,
                                    nested.m_children[0]->m_h}),
              (std::array<float, 4>{10, 20, 11, 21}));
}

TEST(ShapeModel, ClonesOwnTheirData)
{
    // A polyline's clone keeps its nodes when the source moves and goes.
    auto poly = std::make_unique<CLines>();
    poly->m_nodes = {{1, 2}, {3, 4}, {5, 6}};
    poly->m_color = 0xFF00FF00u;
    std::unique_ptr<CGraphic> copy = poly->Clone();
    // The source is moved before it is destroyed, so nodes shared with the clone would show up as
    // changed values and not just as a dangling read.
    poly->Offset(5, 5);
    poly.reset();
    ASSERT_EQ(copy->m_type, kShapePolyline);
    EXPECT_EQ(static_cast<CLines&>(*copy).m_nodes, (std::vector<PointF>{{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_EQ(copy->m_color, 0xFF00FF00u);

    // A picture's clone has its own pixels and starts its swing over.
    CPicture pic;
    pic.m_bitmap = QImage(3, 2, QImage::Format_ARGB32);
    pic.m_bitmap.fill(0xFF102030u);
    pic.m_swingAngle = 17.5f;
    pic.m_swingUp = 0;
    pic.m_swingStep = 2.5f;
    pic.m_pivot = 7;
    pic.m_swingLimit = 45;
    std::unique_ptr<CGraphic> pc = pic.Clone();
    // QImage shares its pixels until one side writes. Writing to the source after cloning must
    // therefore leave the clone's pixel at the fill colour.
    pic.m_bitmap.setPixel(0, 0, 0xFFFFFFFFu);
    const auto& clone = static_cast<CPicture&>(*pc);
    EXPECT_EQ(clone.m_bitmap.pixel(0, 0), 0xFF102030u);
    // Angle and direction go back to 0 and 1, the state of a new picture, while step, pivot and
    // limit are settings and are carried over.
    EXPECT_EQ(clone.m_swingAngle, 0);
    EXPECT_EQ(clone.m_swingUp, 1);
    EXPECT_EQ((std::array<float, 3>{clone.m_swingStep, float(clone.m_pivot), float(clone.m_swingLimit)}),
              (std::array<float, 3>{2.5f, 7, 45}));

    // Lamp arrays are copied by their own sizes, whatever the lamp fields say now.
    CEllipse strip;
    strip.m_lampPoints = {{1, 1}, {2, 2}};
    strip.m_pieceEnds = {1, 2};
    // Two points are stored but the field now says 500. A copy sized by the field would read past
    // the end of the array.
    strip.m_lampCols = 500; // raised without a rebuild
    std::unique_ptr<CGraphic> sc = strip.Clone();
    EXPECT_EQ(sc->m_lampPoints, strip.m_lampPoints);
    EXPECT_EQ(sc->m_pieceEnds, strip.m_pieceEnds);

    // Text, star, polygon, rounded rectangle and group keep their own fields.
    CText text;
    text.m_text = QStringLiteral("Hello");
    text.SetFaceName(QStringLiteral("Sans Serif"));
    text.m_fontStyle = CText::kBold | CText::kItalic;
    auto tc = text.Clone();
    EXPECT_EQ(static_cast<CText&>(*tc).m_text, QStringLiteral("Hello"));
    EXPECT_EQ(static_cast<CText&>(*tc).FaceName(), QStringLiteral("Sans Serif"));
    EXPECT_EQ(static_cast<CText&>(*tc).m_fontStyle, 3u);
    CGroup group;
    group.m_children.push_back(std::make_unique<CPolyStar>());
    static_cast<CPolyStar&>(*group.m_children[0]).m_starPoints = 7;
    group.m_children.push_back(std::make_unique<CRoundRect>());
    static_cast<CRoundRect&>(*group.m_children[1]).m_corner = 9;
    auto gc = group.Clone();
    auto& g2 = static_cast<CGroup&>(*gc);
    ASSERT_EQ(g2.m_children.size(), 2u);
    // Different addresses show that the children were cloned and not shared; the values below show
    // that each clone kept its class's own field.
    EXPECT_NE(g2.m_children[0].get(), group.m_children[0].get());
    EXPECT_EQ(static_cast<CPolyStar&>(*g2.m_children[0]).m_starPoints, 7);
    EXPECT_EQ(static_cast<CRoundRect&>(*g2.m_children[1]).m_corner, 9);
}

TEST(ShapeModel, FaceNamesHoldThirtyOneUnits)
{
    CText text;
    // The name is cut to 31 units so that element 31 stays free for the terminating zero.
    text.SetFaceName(QString(40, u'x'));
    EXPECT_EQ(text.FaceName(), QString(31, u'x'));
    EXPECT_EQ(text.m_faceName[31], 0);
    // A shorter name after a long one: element 1 held an x, and it must be zeroed or the old name
    // would show through after the A.
    text.SetFaceName(QStringLiteral("A"));
    EXPECT_EQ(text.FaceName(), QStringLiteral("A"));
    EXPECT_EQ(text.m_faceName[1], 0) << "the rest is cleared";
}

TEST(ShapeModel, ALayerOwnsItsShapesAndNestedGroups)
{
    // Run under the leak checker: destroying the layer frees everything in it.
    auto layer = std::make_unique<CLayer>();
    auto group = std::make_unique<CGroup>();
    auto inner = std::make_unique<CGroup>();
    inner->m_children.push_back(std::make_unique<CText>());
    group->m_children.push_back(std::move(inner));
    layer->m_shapes.push_back(std::move(group));
    layer->m_shapes.push_back(std::make_unique<CPicture>());
    // m_pMask points at a shape that m_shapes already owns. It must not delete it, or the picture
    // would be freed twice when the layer goes.
    layer->m_pMask = layer->m_shapes[1].get();
    // One reset has to free a chain of four levels: layer, group, inner group, text. Nothing is
    // asserted afterwards, so a fault shows up just as a crash or a leak report.
    layer.reset();
    SUCCEED();
}
