// Grid mapping without its window: the mapping of a selection onto a block of cells, the list
// lines, the frames a mapped block samples (read through the sampler and on the composed
// canvas), and moving shapes and layers in the layer list.
#include "canvas/GridMapping.h"
#include "canvas/shapes/FrameSampler.h"
#include "canvas/shapes/LayerRender.h"
#include "core/model/FrameManager.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

using canvas::CellBlock;
using canvas::MapMode;

std::unique_ptr<CLine> Line(float x1, float y1, float x2, float y2)
{
    return std::make_unique<CLine>(x1, y1, x2, y2);
}

struct Fields {
    int set, row, col, lampRows, lampCols;
    friend bool operator==(const Fields&, const Fields&) = default;
};
Fields FieldsOf(const CGraphic& g)
{
    return {g.m_frameSet, g.m_row, g.m_col, g.m_lampRows, g.m_lampCols};
}

// Three lines, the third sampling set 0 from (row 4, column 6) along 3 cells.
struct ThreeLines {
    ThreeLines()
    {
        for (int i = 0; i < 3; ++i) {
            owned.push_back(Line(0, float(10 * i), 100, float(10 * i)));
            shapes.push_back(owned.back().get());
        }
        owned[2]->m_frameSet = 0;
        owned[2]->m_row = 4;
        owned[2]->m_col = 6;
        owned[2]->m_lampCols = 3;
        for (auto& g : owned)
            g->BuildPoints(0);
    }
    std::vector<std::unique_ptr<CGraphic>> owned;
    std::vector<CGraphic*> shapes;
};

const CellBlock kBlock{2, 3, 10, 5};
constexpr int kGridRows = 32;

} // namespace

// ---- mapping ----

TEST(GridMapping, RowsModeRunsOneShapePerGridRowFromTheTop)
{
    ThreeLines t;
    const QString thirdBefore = canvas::MappingLine(*t.shapes[2]);
    EXPECT_EQ(thirdBefore, QStringLiteral("1:5,7-9"));
    EXPECT_TRUE(canvas::MapShapesOntoBlock(t.shapes, kBlock, MapMode::Rows, 0, kGridRows, 0));
    EXPECT_EQ(FieldsOf(*t.shapes[0]), (Fields{0, 28, 2, 1, 8}));
    EXPECT_EQ(FieldsOf(*t.shapes[1]), (Fields{0, 27, 2, 1, 8}));
    EXPECT_EQ(FieldsOf(*t.shapes[2]), (Fields{0, 4, 6, 1, 3}));
    EXPECT_EQ(canvas::MappingLines(t.shapes),
              (QStringList{QStringLiteral("1:29,3-10"), QStringLiteral("1:28,3-10"), thirdBefore}));
    // Each mapped line is a strip of 8 pieces (9 points).
    EXPECT_EQ(t.shapes[0]->m_lampPoints.size(), 9u);
    EXPECT_EQ(t.shapes[2]->m_lampPoints.size(), 4u);
}

TEST(GridMapping, ColumnsModeRunsUpFromTheBlocksBottomRow)
{
    ThreeLines t;
    EXPECT_TRUE(canvas::MapShapesOntoBlock(t.shapes, kBlock, MapMode::Columns, 1, kGridRows, 0));
    // All three fit in the block's eight columns.
    EXPECT_EQ(FieldsOf(*t.shapes[0]), (Fields{0, 27, 2, 2, 1}));
    EXPECT_EQ(FieldsOf(*t.shapes[1]), (Fields{0, 27, 3, 2, 1}));
    EXPECT_EQ(FieldsOf(*t.shapes[2]), (Fields{0, 27, 4, 2, 1}));
    EXPECT_EQ(canvas::MappingLine(*t.shapes[0]), QStringLiteral("1:28-29,3"));
    // Round dots, one per lamp.
    EXPECT_EQ(t.shapes[0]->m_pointMode, 1);
    EXPECT_EQ(t.shapes[0]->m_lampPoints.size(), 2u);
}

TEST(GridMapping, ColumnsModeStopsAtTheBlocksRightColumn)
{
    ThreeLines t;
    EXPECT_TRUE(canvas::MapShapesOntoBlock(t.shapes, CellBlock{5, 0, 7, 4}, MapMode::Columns, 0, kGridRows, 2));
    EXPECT_EQ(FieldsOf(*t.shapes[0]), (Fields{2, 28, 5, 4, 1}));
    EXPECT_EQ(FieldsOf(*t.shapes[1]), (Fields{2, 28, 6, 4, 1}));
    EXPECT_EQ(FieldsOf(*t.shapes[2]), (Fields{0, 4, 6, 1, 3}));
    EXPECT_EQ(canvas::MappingLine(*t.shapes[1]), QStringLiteral("3:29-32,7"));
}

TEST(GridMapping, SingleCellModeMakesPlainShapesOfTheTopLeftCell)
{
    ThreeLines t;
    EXPECT_TRUE(canvas::MapShapesOntoBlock(t.shapes, kBlock, MapMode::Cell, 2, kGridRows, 1));
    for (CGraphic* g : t.shapes) {
        EXPECT_EQ(FieldsOf(*g), (Fields{1, 28, 2, 1, 1}));
        EXPECT_TRUE(g->m_lampPoints.empty());
        // The point mode of the dialog is not taken: one cell has no lamps to place.
        EXPECT_EQ(g->m_pointMode, 0);
        EXPECT_EQ(canvas::MappingLine(*g), QStringLiteral("2:29,3"));
    }
}

TEST(GridMapping, GroupsAndVideosTakeNoRowAndStayUntouched)
{
    std::vector<std::unique_ptr<CGraphic>> owned;
    auto group = std::make_unique<CGroup>();
    group->m_children.push_back(Line(0, 0, 5, 5));
    group->m_row = 0;
    group->m_col = 40;
    group->m_lampRows = 30;
    group->m_lampCols = 0;
    auto video = std::make_unique<CVideo>();
    video->m_col = 64;
    video->m_lampRows = 48;
    const Fields groupBefore = FieldsOf(*group), videoBefore = FieldsOf(*video);
    std::vector<CGraphic*> shapes{group.get(), Line(0, 0, 50, 0).release(), video.get(), Line(0, 9, 50, 9).release()};
    owned.emplace_back(shapes[1]);
    owned.emplace_back(shapes[3]);
    for (MapMode mode : {MapMode::Rows, MapMode::Columns, MapMode::Cell}) {
        SCOPED_TRACE(int(mode));
        EXPECT_TRUE(canvas::MapShapesOntoBlock(shapes, kBlock, mode, 0, kGridRows, 0));
        EXPECT_EQ(FieldsOf(*group), groupBefore);
        EXPECT_EQ(FieldsOf(*video), videoBefore);
    }
    EXPECT_TRUE(canvas::MapShapesOntoBlock(shapes, kBlock, MapMode::Rows, 0, kGridRows, 0));
    // The lines take rows top and top + 1.
    EXPECT_EQ(shapes[1]->m_row, kGridRows - 1 - 3);
    EXPECT_EQ(shapes[3]->m_row, kGridRows - 1 - 4);
}

TEST(GridMapping, WithoutABlockOnlyTheLampsAreRebuilt)
{
    ThreeLines t;
    const std::vector<Fields> before{FieldsOf(*t.shapes[0]), FieldsOf(*t.shapes[1]), FieldsOf(*t.shapes[2])};
    EXPECT_FALSE(canvas::MapShapesOntoBlock(t.shapes, CellBlock{}, MapMode::Rows, 2, kGridRows, 0));
    EXPECT_FALSE(canvas::MapShapesOntoBlock(t.shapes, CellBlock{0, 4, 0, 9}, MapMode::Columns, 2, kGridRows, 0));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FieldsOf(*t.shapes[std::size_t(i)]), before[std::size_t(i)]);
    // The third samples 3 cells: 3 square dots now (4 piece points before).
    EXPECT_EQ(t.shapes[2]->m_pointMode, 2);
    EXPECT_EQ(t.shapes[2]->m_lampPoints.size(), 3u);
}

TEST(GridMapping, ABlockWithNoRowsOrNoColumnsMapsNothing)
{
    // Mapped literally, columns mode would store bottom - top = 0 (or a negative count read
    // as 65535 lamps) and rows mode a strip of no columns.
    for (const CellBlock b : {CellBlock{2, 5, 10, 5}, CellBlock{4, 3, 4, 5}, CellBlock{6, 3, 2, 5}}) {
        for (MapMode mode : {MapMode::Rows, MapMode::Columns, MapMode::Cell}) {
            ThreeLines t;
            EXPECT_TRUE(canvas::MapShapesOntoBlock(t.shapes, b, mode, 0, kGridRows, 0));
            EXPECT_EQ(FieldsOf(*t.shapes[0]), (Fields{-1, -1, -1, 1, 1}));
        }
    }
}

TEST(GridMapping, BlockRowsBelowTheGridGiveNegativeRowsThatAreNotSampled)
{
    ThreeLines t;
    EXPECT_TRUE(canvas::MapShapesOntoBlock(t.shapes, CellBlock{0, 10, 4, 12}, MapMode::Rows, 0, 11, 0));
    EXPECT_EQ(t.shapes[0]->m_row, 0);
    EXPECT_EQ(t.shapes[1]->m_row, -1);
}

TEST(GridMapping, ListLinesAndBlockText)
{
    const struct {
        int set, row, col, lampRows, lampCols;
        const char* line;
    } cases[] = {
        {-1, 4, 4, 3, 3, ""},
        {0, 0, 0, 1, 1, "1:1,1"},
        {0, 0, 0, 0, 0, "1:1,1"},
        {3, 9, 2, 4, 7, "4:10-13,3"},
        {3, 9, 2, 1, 7, "4:10,3-9"},
        {15, 31, 63, 1, 1, "16:32,64"},
        // A count stored above 32767 is read as negative, as the sampler reads it.
        {0, 0, 0, 40000, 2, "1:1,1-2"},
    };
    for (const auto& c : cases) {
        CLine l(0, 0, 1, 1);
        l.m_frameSet = std::int16_t(c.set);
        l.m_row = std::int16_t(c.row);
        l.m_col = std::int16_t(c.col);
        l.m_lampRows = std::uint16_t(c.lampRows);
        l.m_lampCols = std::uint16_t(c.lampCols);
        EXPECT_EQ(canvas::MappingLine(l), QString::fromLatin1(c.line)) << c.line;
    }
    EXPECT_EQ(canvas::BlockText(kBlock), QStringLiteral("2X8"));
    EXPECT_EQ(canvas::BlockText(CellBlock{}), QStringLiteral("0X0"));
}

TEST(GridMapping, WideBlocksGiveStripsOfEveryLampOnSmallOutlines)
{
    // A rectangle's outline has 5 points; 1200 lamp columns need a working list of 1200 + 5
    // points and more, far beyond twice the outline.
    auto rect = std::make_unique<CRectangle>();
    rect->m_x = 0;
    rect->m_y = 0;
    rect->m_w = 40;
    rect->m_h = 20;
    std::vector<CGraphic*> shapes{rect.get()};
    EXPECT_TRUE(canvas::MapShapesOntoBlock(shapes, CellBlock{0, 0, 1200, 1}, MapMode::Rows, 0, 1, 0));
    ASSERT_EQ(rect->m_pieceEnds.size(), 1200u);
    EXPECT_GE(rect->m_lampPoints.size(), 1201u);
    EXPECT_EQ(rect->m_pieceEnds.back(), rect->m_lampPoints.size());
    for (std::size_t i = 1; i < rect->m_pieceEnds.size(); ++i)
        ASSERT_LT(rect->m_pieceEnds[i - 1], rect->m_pieceEnds[i]);
    EXPECT_TRUE(canvas::MapShapesOntoBlock(shapes, CellBlock{0, 0, 30000, 1}, MapMode::Rows, 2, 1, 0));
    EXPECT_EQ(rect->m_lampPoints.size(), 30000u);
}

// ---- what a mapped block samples ----

namespace {

constexpr int kW = 16, kH = 12;

// Frame pixel at grid row r (from the top) and column c.
std::uint32_t CellColour(int r, int c)
{
    return 0xFF000000u | 0x50u << 16 | std::uint32_t(r * 19) << 8 | std::uint32_t(c * 13);
}

class MappedBlock : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFrameModelState();
        shapes::CanvasSampler().Clear();
        CFrameList frames;
        auto f = std::make_unique<CFrameData>(kW, kH, nullptr);
        for (int r = 0; r < kH; ++r)
            for (int c = 0; c < kW; ++c) {
                // Bodies run bottom-up: grid row r is body row kH - 1 - r.
                std::uint8_t* p = f->Body() + std::size_t(kH - 1 - r) * f->StrideBytes() + 3 * std::size_t(c);
                const std::uint32_t v = CellColour(r, c);
                p[0] = std::uint8_t(v);
                p[1] = std::uint8_t(v >> 8);
                p[2] = std::uint8_t(v >> 16);
            }
        frames.push_back(std::move(f));
        ASSERT_TRUE(g_frameManager.AddSet(kW, kH, QString(), std::move(frames), nullptr));
        g_frameManager.m_playCursor[0] = 0;
    }
    void TearDown() override
    {
        shapes::CanvasSampler().Clear();
        ResetFrameModelState();
    }
    // Lines of square dots 10 units apart, pen 6, one per 20 units down the canvas.
    CLayer& Lines(int n, int lamps)
    {
        for (int i = 0; i < n; ++i) {
            const float y = float(20 + 20 * i);
            auto l = Line(20, y, float(20 + 10 * (lamps - 1)), y);
            l->m_penWidth = 6;
            layer.m_shapes.push_back(std::move(l));
        }
        for (auto& s : layer.m_shapes)
            selection.push_back(s.get());
        return layer;
    }
    QImage Compose()
    {
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        CLayerList layers;
        layers.push_back(std::make_unique<CLayer>());
        layers[0]->m_shapes = std::move(layer.m_shapes);
        shapes::ComposeCanvas(image, layers, 0, 0, 1, true, 400, 300);
        layer.m_shapes = std::move(layers[0]->m_shapes);
        return image;
    }

    CLayer layer;
    std::vector<CGraphic*> selection;
};

} // namespace

TEST_F(MappedBlock, RowsSampleTheBlocksCellsAlongEachGridRow)
{
    Lines(3, 5);
    const CellBlock block{4, 2, 9, 5};
    ASSERT_TRUE(canvas::MapShapesOntoBlock(selection, block, MapMode::Rows, 2, kH, 0));
    const QImage image = Compose();
    for (int k = 0; k < 3; ++k) {
        const CGraphic& g = *selection[std::size_t(k)];
        const shapes::FramePixels* f = shapes::CanvasSampler().SampledBy(g, true);
        ASSERT_TRUE(f);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(testing::Message() << "shape " << k << " lamp " << i);
            EXPECT_EQ(shapes::FrameSampler::LampColour(g, *f, i), CellColour(block.top + k, block.left + i));
            // The dot on the canvas shows that cell.
            EXPECT_EQ(image.pixel(20 + 10 * i, 20 + 20 * k), CellColour(block.top + k, block.left + i));
        }
    }
}

TEST_F(MappedBlock, ColumnsSampleUpwardsFromTheBlocksBottomRow)
{
    Lines(2, 3);
    const CellBlock block{10, 6, 12, 9};
    ASSERT_TRUE(canvas::MapShapesOntoBlock(selection, block, MapMode::Columns, 2, kH, 0));
    const QImage image = Compose();
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "shape " << k << " lamp " << i);
            // Lamp 0 on the bottom row of the block (grid row 8), then 7, then 6.
            EXPECT_EQ(image.pixel(20 + 10 * i, 20 + 20 * k), CellColour(block.bottom - 1 - i, block.left + k));
        }
}

TEST_F(MappedBlock, OneCellColoursAWholeFigure)
{
    auto rect = std::make_unique<CRectangle>();
    rect->m_x = 100;
    rect->m_y = 100;
    rect->m_w = 40;
    rect->m_h = 30;
    rect->m_color = 0xFFFFFFFFu;
    selection.push_back(rect.get());
    layer.m_shapes.push_back(std::move(rect));
    ASSERT_TRUE(canvas::MapShapesOntoBlock(selection, CellBlock{7, 3, 11, 8}, MapMode::Cell, 0, kH, 0));
    const QImage image = Compose();
    EXPECT_EQ(image.pixel(120, 115), CellColour(3, 7));
    EXPECT_EQ(image.pixel(101, 101), CellColour(3, 7));
}

TEST_F(MappedBlock, AStripPastTheFrameSamplesNothing)
{
    Lines(1, 4);
    // Columns 14..17 of a 16-column frame: the line keeps its own colour.
    ASSERT_TRUE(canvas::MapShapesOntoBlock(selection, CellBlock{14, 0, 18, 1}, MapMode::Rows, 2, kH, 0));
    EXPECT_EQ(shapes::CanvasSampler().SampledBy(*selection[0], true), nullptr);
    const QImage image = Compose();
    EXPECT_EQ(image.pixel(20, 20), selection[0]->m_color);
}

// ---- moving shapes and layers ----

namespace {

struct Canvas {
    // Layers A (shapes a1..a3), B (b1, b2), C (none).
    Canvas()
    {
        for (const char* name : {"A", "B", "C"}) {
            layers.push_back(std::make_unique<CLayer>());
            layers.back()->SetName(QString::fromLatin1(name));
        }
        for (int i = 0; i < 3; ++i)
            layers[0]->m_shapes.push_back(Line(float(i), 0, 1, 1));
        for (int i = 0; i < 2; ++i)
            layers[1]->m_shapes.push_back(Line(float(10 + i), 0, 1, 1));
    }
    CGraphic* shape(int layer, int i) const { return layers[std::size_t(layer)]->m_shapes[std::size_t(i)].get(); }
    CLayer* layer(int i) const { return layers[std::size_t(i)].get(); }
    // The shapes of a layer by their first x (a1 = 0, b1 = 10), and the layer names.
    std::vector<int> order(int l) const
    {
        std::vector<int> v;
        for (const auto& s : layers[std::size_t(l)]->m_shapes)
            v.push_back(int(s->m_x));
        return v;
    }
    QString names() const
    {
        QString s;
        for (const auto& l : layers)
            s += l->m_name;
        return s;
    }
    CLayerList layers;
};

} // namespace

TEST(MetaListMoves, ShapesMoveAfterATargetShapeOrToTheHeadOfALayer)
{
    const struct {
        int layer, index;      // the dragged shape
        int toLayer, toIndex;  // the target shape, -1: the layer itself
        bool moved;
        std::vector<int> a, b; // then
    } cases[] = {
        // The third onto the first: it becomes the second.
        {0, 2, 0, 0, true, {0, 2, 1}, {10, 11}},
        // Onto the shape just before it, or itself: nothing.
        {0, 2, 0, 1, false, {0, 1, 2}, {10, 11}},
        {0, 1, 0, 1, false, {0, 1, 2}, {10, 11}},
        // The first onto the last.
        {0, 0, 0, 2, true, {1, 2, 0}, {10, 11}},
        // Onto its own layer: first (already first: nothing).
        {0, 2, 0, -1, true, {2, 0, 1}, {10, 11}},
        {0, 0, 0, -1, false, {0, 1, 2}, {10, 11}},
        // Into another layer, after a shape or at its head.
        {0, 1, 1, 0, true, {0, 2}, {10, 1, 11}},
        {1, 1, 0, -1, true, {11, 0, 1, 2}, {10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer << ":" << c.index << " -> " << c.toLayer << ":" << c.toIndex);
        Canvas k;
        const CGraphic* after = c.toIndex < 0 ? nullptr : k.shape(c.toLayer, c.toIndex);
        EXPECT_EQ(canvas::MoveShapeAfter(k.layers, k.shape(c.layer, c.index), k.layer(c.toLayer), after), c.moved);
        EXPECT_EQ(k.order(0), c.a);
        EXPECT_EQ(k.order(1), c.b);
    }
}

TEST(MetaListMoves, AMaskShapeMovedToAnotherLayerStopsBeingItsMask)
{
    Canvas k;
    CGraphic* mask = k.shape(0, 1);
    k.layer(0)->m_pMask = mask;
    // Within its own layer it stays the mask.
    EXPECT_TRUE(canvas::MoveShapeAfter(k.layers, mask, k.layer(0), k.shape(0, 2)));
    EXPECT_EQ(k.layer(0)->m_pMask, mask);
    EXPECT_TRUE(canvas::MoveShapeAfter(k.layers, mask, k.layer(2), nullptr));
    EXPECT_EQ(k.layer(0)->m_pMask, nullptr);
    EXPECT_EQ(k.layer(2)->m_pMask, nullptr);
    EXPECT_EQ(canvas::LayerOf(k.layers, mask), k.layer(2));
    // Another layer's mask stays when a plain shape leaves it.
    k.layer(1)->m_pMask = k.shape(1, 0);
    EXPECT_TRUE(canvas::MoveShapeAfter(k.layers, k.shape(1, 1), k.layer(0), nullptr));
    EXPECT_EQ(k.layer(1)->m_pMask, k.shape(1, 0));
}

TEST(MetaListMoves, RefusedMovesChangeNothing)
{
    Canvas k;
    CLine stranger(0, 0, 1, 1);
    CLayer outside;
    EXPECT_FALSE(canvas::MoveShapeAfter(k.layers, &stranger, k.layer(0), nullptr));
    EXPECT_FALSE(canvas::MoveShapeAfter(k.layers, k.shape(0, 0), &outside, nullptr));
    EXPECT_FALSE(canvas::MoveShapeAfter(k.layers, k.shape(0, 0), k.layer(0), k.shape(1, 0)));
    EXPECT_FALSE(canvas::MoveShapeAfter(k.layers, k.shape(0, 0), nullptr, nullptr));
    EXPECT_FALSE(canvas::MoveLayerAfter(k.layers, &outside, k.layer(0)));
    EXPECT_FALSE(canvas::MoveLayerAfter(k.layers, k.layer(0), &outside));
    EXPECT_EQ(k.order(0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(k.names(), QStringLiteral("ABC"));
    // A full layer takes no more shapes.
    for (int i = 0; i < kMaxListCount; ++i)
        k.layer(2)->m_shapes.push_back(std::make_unique<CRectangle>());
    EXPECT_FALSE(canvas::MoveShapeAfter(k.layers, k.shape(0, 0), k.layer(2), nullptr));
    EXPECT_EQ(k.layer(0)->m_shapes.size(), 3u);
}

TEST(MetaListMoves, LayersMoveJustAfterTheTargetLayer)
{
    const struct {
        int dragged, target;
        bool moved;
        const char* then;
    } cases[] = {
        {0, 2, true, "BCA"}, {0, 1, true, "BAC"}, {2, 0, true, "ACB"},
        // Onto itself or the layer just before it: nothing.
        {1, 1, false, "ABC"}, {1, 0, false, "ABC"}, {2, 1, false, "ABC"},
    };
    for (const auto& c : cases) {
        Canvas k;
        CGraphic* a1 = k.shape(0, 0);
        EXPECT_EQ(canvas::MoveLayerAfter(k.layers, k.layer(c.dragged), k.layer(c.target)), c.moved);
        EXPECT_EQ(k.names(), QString::fromLatin1(c.then));
        // The layers move whole.
        EXPECT_EQ(canvas::LayerOf(k.layers, a1)->m_name, QStringLiteral("A"));
    }
}
