// Lamp arrangements: the five builders on small grids (counts, positions, rows and columns
// sampled), the size limits, the split into groups that a document saves and reads back whole,
// and the "Import gridding" sheet run from the effect window's placement command.
#include "canvas/DlgLampArrange.h"
#include "canvas/EffectView.h"
#include "EffectWindowSession.h"
#include "canvas/LampArrange.h"
#include "canvas/MusicPlayer.h"
#include "canvas/export/PlayerExport.h"
#include "canvas/shapes/DocumentLayers.h"
#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/Layer.h"
#include "editor/app/SharedState.h"
#include "core/model/CommandIds.h"
#include "editor/mainframe/MainFrame.h"
#include "core/model/CtrlData.h"
#include "core/model/DocumentFile.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "platform/ByteStream.h"
#include "platform/CommandRouter.h"
#include "platform/Restart.h"
#include "platform/ui/MessageService.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QMenu>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <tuple>

using namespace canvas;

namespace {

// Equality is defaulted and so compares the floats exactly. Expected values must therefore be
// exact results such as 386 or 368.5, not rounded approximations.
struct Placed {
    float x, y;
    int row, col;
    friend bool operator==(const Placed&, const Placed&) = default;
};

// GoogleTest finds this operator through the namespace of Placed and uses it when a comparison
// fails, so a mismatch in a vector of placements reads as coordinates and cells instead of raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Placed& p)
{
    return os << "(" << p.x << ", " << p.y << " row " << p.row << " col " << p.col << ")";
}

// The shapes of an arrangement in build order.
std::vector<CGraphic*> Shapes(const Arrangement& a)
{
    // The pointers stay owned by the arrangement's groups. A caller that dereferences them has to
    // keep the Arrangement in a named variable; on a temporary, only the size of the result may be
    // used.
    std::vector<CGraphic*> out;
    for (const auto& g : a.groups)
        for (const auto& c : g->m_children)
            out.push_back(c.get());
    return out;
}

// Copies the values out, so unlike Shapes the result stays valid after the arrangement is gone and
// a temporary may be passed in.
std::vector<Placed> Positions(const Arrangement& a)
{
    std::vector<Placed> out;
    for (CGraphic* s : Shapes(a))
        out.push_back({s->m_x, s->m_y, s->m_row, s->m_col});
    return out;
}

// Packs a wired cell with the row in the upper 16 bits and the column in the lower 16: Cell(1, 3)
// is 0x00010003. Rows here count from the top of the grid, while m_row of a built shape counts
// from the bottom.
std::uint32_t Cell(int row, int col) { return (std::uint32_t(row) << 16) | std::uint32_t(col); }

// Appends one controller with the given cells on its first port. The controller list is global and
// grows with each call, so a test that tries several wirings has to reset the shared state between
// them.
void Wire(std::vector<std::uint32_t> cells)
{
    auto c = std::make_unique<CCtrlData>(std::uint8_t(0));
    c->m_ports[0] = std::move(cells);
    c->m_portCount = 1;
    g_ctrlData.push_back(std::move(c));
}

// Wiring and frame sets live in globals, so the state is reset before the test and again after it;
// a leftover controller would mask cells in the next test.
class Arrange : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedState(); }
    void TearDown() override { ResetSharedState(); }

    // Six grid rows, eight columns, frame set 1, an 800 x 600 canvas and no selected area. With
    // six rows, grid row 0 at the top becomes frame row 6 - 1 - 0 = 5.
    ArrangeContext ctx{6, 8, 1, 800, 600, std::nullopt};
};

// The remaining defaults matter to the expected numbers: 8 x 8 lamps with a gap of 2 give a pitch
// of 10, so this block measures 3 * 10 - 2 = 28 by 2 * 10 - 2 = 18.
TileParams SmallTile()
{
    TileParams p;
    p.cols = 3;
    p.rows = 2;
    return p;
}

} // namespace

TEST_F(Arrange, TileKindZeroTwoByThreeCells)
{
    const Arrangement a = BuildTiles(ctx, SmallTile());
    ASSERT_EQ(a.status, ArrangeStatus::Built);
    ASSERT_EQ(a.groups.size(), 1u);
    // The 28 x 18 block is centred on the canvas: (800 - 28) / 2 = 386 and (600 - 18) / 2 = 291.
    // Screen y grows downwards while the sampled frame row falls from 5 to 4.
    EXPECT_EQ(Positions(a), (std::vector<Placed>{{386, 291, 5, 0},
                                                 {396, 291, 5, 1},
                                                 {406, 291, 5, 2},
                                                 {386, 301, 4, 0},
                                                 {396, 301, 4, 1},
                                                 {406, 301, 4, 2}}));
    // A tile samples one cell, so it has a lamp count of 1 x 1 and no lamp points; its own figure
    // takes the colour.
    for (CGraphic* s : Shapes(a)) {
        EXPECT_EQ(s->m_type, kShapeRectangle);
        EXPECT_EQ(s->m_color, 0xFFFF00FFu);
        EXPECT_EQ(s->m_frameSet, 1);
        EXPECT_EQ(s->m_w, 8.0f);
        EXPECT_EQ(s->m_h, 8.0f);
        EXPECT_EQ(s->m_lampRows, 1);
        EXPECT_EQ(s->m_lampCols, 1);
        EXPECT_TRUE(s->m_lampPoints.empty());
    }
    // The group's box is its children's union and its corner frame (w, 0) / (0, h).
    const CGroup& g = *a.groups[0];
    EXPECT_EQ(g.m_x, 386.0f);
    EXPECT_EQ(g.m_y, 291.0f);
    EXPECT_EQ(g.m_w, 28.0f);
    EXPECT_EQ(g.m_h, 18.0f);
    // On a group the four sampling fields hold this corner frame instead of cells: the width 406 +
    // 8 - 386 = 28 goes into m_col and the height 301 + 8 - 291 = 18 into m_lampRows.
    EXPECT_EQ(g.m_col, 28);
    EXPECT_EQ(g.m_row, 0);
    EXPECT_EQ(g.m_lampRows, 18);
    EXPECT_EQ(g.m_lampCols, 0);
}

// Wiring acts as a mask over the tile grid. Masked-out cells leave holes and the rest keep their
// places: wired cell (0, 1) alone still stands at x 396, the second column of the full block.
TEST_F(Arrange, TileMaskFromTheWiring)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> wired;
        std::optional<CellRect> area;
        std::vector<Placed> expected;
    };
    // In the last case the area starts at column 2, row 1, so wired cell (1, 3) is the tile's row
    // 0, column 1. That gives position (396, 291), but it samples frame row 6 - 1 - 1 = 4 and
    // column 3 of the whole frame.
    const std::vector<Case> cases = {
        {"one wired cell (0, 1)", {Cell(0, 1)}, std::nullopt, {{396, 291, 5, 1}}},
        {"cells outside the area only: all", {Cell(5, 7)}, std::nullopt, {}},
        {"area (2, 1)-(5, 3), wired (1, 3)", {Cell(1, 3)}, CellRect{2, 1, 5, 3}, {{396, 291, 4, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSharedState();
        Wire(c.wired);
        ArrangeContext x = ctx;
        x.area = c.area;
        const Arrangement a = BuildTiles(x, SmallTile());
        // An empty expected list stands for the full block of six: when no wired cell falls inside
        // the tile, the mask is dropped rather than leaving nothing.
        if (c.expected.empty())
            EXPECT_EQ(Shapes(a).size(), 6u);
        else
            EXPECT_EQ(Positions(a), c.expected);
    }
    ResetSharedState();
    EXPECT_EQ(Shapes(BuildTiles(ctx, SmallTile())).size(), 6u) << "no controllers: every cell";

    // Every port counts, also one past the controller's port count (wired before the count
    // was brought up) and the last one.
    for (const std::size_t port : {std::size_t(5), std::size_t(CCtrlData::kMaxPorts - 1)}) {
        SCOPED_TRACE(port);
        ResetSharedState();
        auto c = std::make_unique<CCtrlData>(std::uint8_t(0));
        c->m_ports[port] = {Cell(0, 1)};
        // With a count of zero, a mask that looked only at counted ports would find no wiring and
        // build all six cells.
        c->m_portCount = 0;
        g_ctrlData.push_back(std::move(c));
        EXPECT_EQ(Positions(BuildTiles(ctx, SmallTile())), (std::vector<Placed>{{396, 291, 5, 1}}));
    }
    ResetSharedState();
}

// The repeat doubles one axis and the block is centred again. Doubled columns are 6 * 10 - 2 = 58
// wide and start at (800 - 58) / 2 = 371; doubled rows are 38 high and start at y 281. Kind 1
// turns the block so that frame columns run along y: 58 high gives a start at 271.
TEST_F(Arrange, TileKindsAndRepeatModes)
{
    struct Case {
        const char* name;
        int kind, mode, gapX, canvasWidth;
        std::size_t count;
        Placed first, second, third, last;
    };
    // 2 x 3 cells, lamps 8 x 8, n = 2; Sx = Sy = 10 unless the horizontal gap is 3 (Sx 11).
    const std::vector<Case> cases = {
        {"kind 0, rows repeated", 0, 0, 2, 800, 12, {386, 281, 5, 0}, {396, 281, 5, 1}, {406, 281, 5, 2}, {406, 311, 4, 2}},
        {"kind 0, rows repeated, odd origin truncated", 0, 0, 3, 801, 12, {385, 281, 5, 0}, {396, 281, 5, 1}, {407, 281, 5, 2}, {407, 311, 4, 2}},
        {"kind 0, columns repeated", 0, 1, 2, 800, 12, {371, 291, 5, 0}, {381, 291, 5, 0}, {391, 291, 5, 1}, {421, 301, 4, 2}},
        {"kind 0, columns repeated, half origin kept", 0, 1, 3, 800, 12, {368.5f, 291, 5, 0}, {379.5f, 291, 5, 0}, {390.5f, 291, 5, 1}, {423.5f, 301, 4, 2}},
        {"kind 1, columns repeated", 1, 0, 2, 800, 12, {391, 271, 5, 0}, {391, 281, 5, 0}, {391, 291, 5, 1}, {401, 321, 4, 2}},
        {"kind 1, rows repeated, last column on top", 1, 1, 2, 800, 12, {381, 306, 5, 2}, {381, 296, 5, 1}, {381, 286, 5, 0}, {411, 286, 4, 0}},
    };
    // The first three shapes show the pitch, the build direction and whether a repeated column
    // sits next to its twin; the last one fixes the far corner. The two cases with a gap of 3
    // differ in rounding: 385.5 is cut to 385 with rows repeated, while 368.5 is kept with columns
    // repeated.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileParams p = SmallTile();
        p.kind = c.kind;
        p.repeatMode = c.mode;
        p.gapX = c.gapX;
        p.repeat = 2;
        ArrangeContext x = ctx;
        x.canvasWidth = c.canvasWidth;
        const std::vector<Placed> got = Positions(BuildTiles(x, p));
        ASSERT_EQ(got.size(), c.count);
        EXPECT_EQ(got[0], c.first);
        EXPECT_EQ(got[1], c.second);
        EXPECT_EQ(got[2], c.third);
        EXPECT_EQ(got.back(), c.last);
    }
    TileParams ellipses = SmallTile();
    ellipses.shape = 1;
    const Arrangement e = BuildTiles(ctx, ellipses);
    for (CGraphic* s : Shapes(e))
        EXPECT_EQ(s->m_type, kShapeEllipse);
}

// A page with a zero count or too small an area reports Nothing and leaves no empty group behind,
// so a caller can tell it from a built arrangement by the status alone.
TEST_F(Arrange, PagesWhoseChecksFailBuildNothing)
{
    TileParams noRows = SmallTile();
    noRows.rows = 0;
    TileParams noRepeat = SmallTile();
    noRepeat.repeat = 0;
    CrossParams noCols;
    noCols.cols = 0;
    ArrangeContext oneCell = ctx;
    // The right and bottom edges are exclusive, so this area is the single cell in column 3, row
    // 2.
    oneCell.area = CellRect{3, 2, 4, 3};
    TriangleParams none;
    none.count = 0;
    for (const Arrangement& a : {BuildTiles(ctx, noRows), BuildTiles(ctx, noRepeat), BuildCross(ctx, noCols),
                                 BuildSector(oneCell, SectorParams{}), BuildTriangle(ctx, none)}) {
        EXPECT_EQ(a.status, ArrangeStatus::Nothing);
        EXPECT_TRUE(a.groups.empty());
    }
}

// A full circle is divided by the number of rays, 360 / 4 = 90 degrees, since its last ray would
// otherwise fall on the first. A smaller span is divided by one less, 180 / 3 = 60, so that both
// of its ends carry a ray.
TEST_F(Arrange, SectorRays)
{
    struct Case {
        const char* name;
        int span, rays;
        std::vector<PointI> inner, outer;
    };
    // Centre (400, 300), inner radius 50, length 100; 0 degrees points left, clockwise on screen.
    const std::vector<Case> cases = {
        {"full circle, 4 rays: left, up, right, down", 360, 4,
         {{350, 300}, {400, 250}, {450, 300}, {400, 350}},
         {{250, 300}, {400, 150}, {550, 300}, {400, 450}}},
        {"half circle, 4 rays: 0, 60, 120, 180", 180, 4,
         {{350, 300}, {375, 257}, {425, 257}, {450, 300}},
         {{250, 300}, {325, 170}, {475, 170}, {550, 300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArrangeContext x = ctx;
        // By default the sector makes one ray per grid row, so the row count sets the number of
        // rays.
        x.gridRows = c.rays;
        SectorParams p;
        p.span = c.span;
        const Arrangement a = BuildSector(x, p);
        const std::vector<CGraphic*> rays = Shapes(a);
        ASSERT_EQ(rays.size(), std::size_t(c.rays));
        for (std::size_t i = 0; i < rays.size(); ++i) {
            const CGraphic& r = *rays[i];
            EXPECT_EQ(r.m_type, kShapeLine);
            // Ray 1 of the half circle stands at 60 degrees: 400 - 50 * cos 60 = 375 and 300 - 50
            // * sin 60 = 256.7, rounded to 257.
            EXPECT_EQ((PointI{int(r.m_x), int(r.m_y)}), c.inner[i]) << "ray " << i;
            // On a line m_w and m_h hold the coordinates of the end point, not a size. The outer
            // end lies at radius 50 + 100 = 150.
            EXPECT_EQ((PointI{int(r.m_w), int(r.m_h)}), c.outer[i]) << "ray " << i;
            // One ray per frame row, its lamps along the row from column 0.
            EXPECT_EQ(r.m_row, int(i));
            EXPECT_EQ(r.m_col, 0);
            EXPECT_EQ(r.m_lampRows, 1);
            EXPECT_EQ(r.m_lampCols, 8);
            // Piece mode: W pieces, the first lamp at the inner end.
            ASSERT_EQ(r.m_lampPoints.size(), 9u);
            EXPECT_EQ(r.m_lampPoints.front(), (PointF{r.m_x, r.m_y}));
            EXPECT_EQ(r.m_pointMode, 0);
        }
    }
}

// With perColumn set, the area's five columns become five rays, each sampling upwards over the
// area's four rows. Four lamps in piece mode need five points.
TEST_F(Arrange, SectorPerColumnAndFloatSteps)
{
    SectorParams p;
    p.perColumn = 1;
    p.penWidth = 3;
    ArrangeContext x = ctx;
    x.area = CellRect{2, 1, 7, 5}; // 5 columns, 4 rows
    const Arrangement built = BuildSector(x, p);
    const std::vector<CGraphic*> rays = Shapes(built);
    ASSERT_EQ(rays.size(), 5u);
    for (std::size_t i = 0; i < rays.size(); ++i) {
        // The area's bottom edge 5 is exclusive, so its last grid row is 4, which is frame row 6 -
        // 1 - 4 = 1.
        EXPECT_EQ(rays[i]->m_row, 6 - 5) << "the area's bottom frame row";
        EXPECT_EQ(rays[i]->m_col, 2 + int(i));
        EXPECT_EQ(rays[i]->m_lampRows, 4);
        EXPECT_EQ(rays[i]->m_lampCols, 1);
        EXPECT_EQ(rays[i]->m_penWidth, 3);
        EXPECT_EQ(rays[i]->m_lampPoints.size(), 5u);
    }
    // 7 rays over a full circle are 360 / 7 degrees apart: ray 3 at 154.29 degrees (an integer
    // step of 51 would put its outer end at (534, 232)).
    ArrangeContext seven = ctx;
    seven.gridRows = 7;
    const Arrangement built7 = BuildSector(seven, SectorParams{});
    const std::vector<CGraphic*> r7 = Shapes(built7);
    ASSERT_EQ(r7.size(), 7u);
    // At 154.29 degrees the outer end is 400 + 135.1 and 300 - 65.1, which rounds to (535, 235);
    // the inner end at radius 50 rounds to (445, 278).
    EXPECT_EQ(r7[3]->m_w, 535.0f);
    EXPECT_EQ(r7[3]->m_h, 235.0f);
    EXPECT_EQ(r7[3]->m_x, 445.0f);
    EXPECT_EQ(r7[3]->m_y, 278.0f);
}

// The start points walk along the top edge and on down the right one. That path is 280 + 150 = 430
// long, and four lines divide it into five steps of 86. Each line then runs at 45 degrees to the
// left or bottom edge, whichever it meets first.
TEST_F(Arrange, CrossFamilies)
{
    // A 280 x 150 rectangle about (400, 300): x 260..540, y 225..375; 4 lines per family, step 86.
    CrossParams p;
    p.cols = 4;
    p.rows = 1;
    const Arrangement oneFamily = BuildCross(ctx, p);
    const std::vector<CGraphic*> one = Shapes(oneFamily);
    ASSERT_EQ(one.size(), 4u);
    // The fourth start would be at 260 + 4 * 86 = 604, which is 64 past the right edge, so it
    // turns the corner to (540, 225 + 64 = 289). The second line would reach the left edge only
    // below the rectangle, so it stops at the bottom, at x 432 - 150 = 282.
    const float expected[4][4] = {{346, 225, 260, 311}, {432, 225, 282, 375}, {518, 225, 368, 375}, {540, 289, 454, 375}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(one[k]->m_x, expected[k][0]);
        EXPECT_EQ(one[k]->m_y, expected[k][1]);
        EXPECT_EQ(one[k]->m_w, expected[k][2]);
        EXPECT_EQ(one[k]->m_h, expected[k][3]);
        EXPECT_EQ(one[k]->m_row, 5);
        EXPECT_EQ(one[k]->m_col, int(k));
    }

    p.rows = 2;
    p.repeat = 2;
    p.penWidth = 0;
    const Arrangement twoFamilies = BuildCross(ctx, p);
    const std::vector<CGraphic*> two = Shapes(twoFamilies);
    // Two families of four columns, each column repeated twice: 2 * 4 * 2 = 16 lines.
    ASSERT_EQ(two.size(), 16u);
    for (std::size_t i = 0; i < two.size(); ++i) {
        const CGraphic& l = *two[i];
        // End points are cut to whole units, so the two legs of a 45 degree line may differ by
        // one; the second family's first line has legs of 48 and 47.
        EXPECT_LE(std::abs(std::abs(l.m_w - l.m_x) - std::abs(l.m_h - l.m_y)), 1.0f) << "line " << i << " at 45 degrees";
        EXPECT_EQ(l.m_x, std::trunc(l.m_x));
        EXPECT_EQ(l.m_row, i < 8 ? 5 : 4);
        // Repeated lines are neighbours and share a column, hence 0, 0, 1, 1 and so on. The family
        // decides the row: the first eight lines take frame row 5 and the others the row below it.
        EXPECT_EQ(l.m_col, int(i % 8) / 2);
        EXPECT_EQ(l.m_penWidth, 0);
    }
    // The second family's first line: from the right edge down-left to the top edge.
    EXPECT_EQ((PointF{two[8]->m_x, two[8]->m_y}), (PointF{540, 272}));
    // Eight lines per family make the step 430 / 9 = 47.78, so 225 + 47.78 is cut to 272 and 540 -
    // 47.78 to 492.
    EXPECT_EQ((PointF{two[8]->m_w, two[8]->m_h}), (PointF{492, 225}));

    // An area whose top is the frame's top row... of the bottom: the second family's row is -1.
    ArrangeContext bottom = ctx;
    bottom.area = CellRect{1, 5, 3, 6};
    const Arrangement lowArea = BuildCross(bottom, p);
    const std::vector<CGraphic*> low = Shapes(lowArea);
    // Grid row 5 is frame row 6 - 1 - 5 = 0. The second family steps one row down without a clamp
    // at the frame's edge.
    EXPECT_EQ(low.front()->m_row, 0);
    EXPECT_EQ(low.front()->m_col, 1);
    EXPECT_EQ(low.back()->m_row, -1);
}

// Chord i joins two points on a circle of radius 8 * (i + 1) about the canvas centre, one at 0 and
// one at 30 degrees. For the first chord, r = 8 gives (408, 300) to about (406.93, 304).
TEST_F(Arrange, TriangleChordsWalkThroughThePixels)
{
    ArrangeContext x = ctx;
    // Widened so that the 30 default chords fit on one frame row; with the fixture's eight columns
    // they would wrap on to the next rows.
    x.gridCols = 64;
    const Arrangement a = BuildTriangle(x, TriangleParams{});
    const std::vector<CGraphic*> chords = Shapes(a);
    ASSERT_EQ(chords.size(), 30u);
    for (std::size_t i = 0; i < chords.size(); ++i) {
        const CGraphic& c = *chords[i];
        const float r = 8.0f * float(i + 1);
        EXPECT_EQ(c.m_type, kShapeLine);
        EXPECT_EQ(c.m_x, 400 + r);
        EXPECT_EQ(c.m_y, 300);
        // The end points keep their fractions here, unlike those of the sector and the cross, so
        // they are compared with a tolerance.
        EXPECT_NEAR(c.m_w, 400 + r * std::cos(M_PI / 6), 1e-3);
        EXPECT_NEAR(c.m_h, 300 + r * std::sin(M_PI / 6), 1e-3);
        EXPECT_EQ(c.m_row, 0) << "the bottom frame row";
        EXPECT_EQ(c.m_col, int(i));
    }
    const CGroup& g = *a.groups[0];
    // The corner frame is stored in integer fields, so the fractional width and height of the
    // group's box are cut.
    EXPECT_EQ(g.m_col, int(std::trunc(g.m_w)));
    EXPECT_EQ(g.m_row, 0);
    EXPECT_EQ(g.m_lampCols, 0);
    EXPECT_EQ(g.m_lampRows, int(std::trunc(g.m_h)));

    // Along the area's row, then the next row up, then from its first row again.
    x.area = CellRect{1, 2, 3, 4}; // frame rows 2..3, columns 1..2
    TriangleParams p;
    p.count = 6;
    std::vector<std::pair<int, int>> walk;
    const Arrangement walked = BuildTriangle(x, p);
    for (CGraphic* c : Shapes(walked))
        walk.emplace_back(c->m_row, c->m_col);
    // Grid rows 2..3 of six are frame rows 3..2, so the walk starts at row 2. The area has four
    // cells, and the fifth chord starts over at (2, 1).
    EXPECT_EQ(walk, (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {3, 1}, {3, 2}, {2, 1}, {2, 2}}));
}

// A list has a largest count it can be saved with, so bigger tiles are divided into even groups
// instead of full ones and a remainder: 192 * 192 = 36864 becomes two groups of 18432, and 400 *
// 400 = 160000 becomes five of 32000.
TEST_F(Arrange, LargeTilesAreSplitIntoGroupsARecordCounts)
{
    struct Case {
        int side;
        std::size_t groups, perGroup;
    };
    for (const Case& c : {Case{181, 1, 32761}, Case{192, 2, 18432}, Case{200, 2, 20000}, Case{400, 5, 32000}}) {
        SCOPED_TRACE(c.side);
        TileParams p;
        p.rows = p.cols = c.side;
        const Arrangement a = BuildTiles(ctx, p);
        ASSERT_EQ(a.groups.size(), c.groups);
        EXPECT_EQ(a.shapeCount, std::int64_t(c.side) * c.side);
        for (const auto& g : a.groups)
            EXPECT_EQ(g->m_children.size(), c.perGroup);
    }
}

// The number of shapes is worked out before any is created. Building first would mean 30000 *
// 30000 = 900 million objects before the refusal.
TEST_F(Arrange, ArrangementsPastTheLimitAreRefusedBeforeBuilding)
{
    TileParams typed;
    typed.rows = typed.cols = 192;
    typed.repeat = 1000;
    const Arrangement a = BuildTiles(ctx, typed);
    EXPECT_EQ(a.status, ArrangeStatus::TooMany);
    // 192 * 192 * 1000. The refused arrangement still carries its count, which the user's message
    // quotes.
    EXPECT_EQ(a.shapeCount, 36864000);
    EXPECT_TRUE(a.groups.empty());

    TileParams huge;
    huge.rows = huge.cols = 30000;
    EXPECT_EQ(BuildTiles(ctx, huge).status, ArrangeStatus::TooMany);
    CrossParams cross;
    cross.cols = 32767;
    cross.repeat = 32767;
    EXPECT_EQ(BuildCross(ctx, cross).status, ArrangeStatus::TooMany);
    TriangleParams tri;
    tri.count = int(kMaxArrangeShapes) + 1;
    EXPECT_EQ(BuildTriangle(ctx, tri).status, ArrangeStatus::TooMany);

    // A 1024 x 1024 matrix with a few lamps wired builds only those.
    Wire({Cell(0, 0), Cell(1023, 1023)});
    // Unwired cells create no shape, so the size of the matrix does not decide how much is built.
    TileParams wired;
    wired.rows = wired.cols = 1024;
    EXPECT_EQ(Shapes(BuildTiles(ctx, wired)).size(), 2u);
}

// Appending is all or nothing. The layer has one free place and the arrangement two groups, so
// neither goes in and both remain with the arrangement.
TEST_F(Arrange, ALayerWithoutRoomTakesNothing)
{
    CLayer layer;
    for (int i = 0; i < kMaxListCount - 1; ++i)
        layer.m_shapes.push_back(std::make_unique<CLine>());
    TileParams p;
    p.rows = p.cols = 192; // two groups
    Arrangement a = BuildTiles(ctx, p);
    EXPECT_EQ(AppendArrangement(layer, a), AppendResult::LayerFull);
    EXPECT_EQ(layer.m_shapes.size(), std::size_t(kMaxListCount - 1));
    EXPECT_EQ(a.groups.size(), 2u);

    Arrangement small = BuildTiles(ctx, SmallTile());
    // A single group takes exactly the last free place; the limit itself is still allowed.
    EXPECT_EQ(AppendArrangement(layer, small), AppendResult::Added);
    EXPECT_EQ(layer.m_shapes.size(), std::size_t(kMaxListCount));
    Arrangement none;
    EXPECT_EQ(AppendArrangement(layer, none), AppendResult::Nothing);
}

// A group count that did not fit its record would spoil the reload, so the test takes two sizes
// that need splitting and sends them through a whole document.
TEST_F(Arrange, LargeTilesSurviveSaveAndReload)
{
    ASSERT_TRUE(g_frameManager.Add(200, 200));
    for (int side : {192, 200}) {
        SCOPED_TRACE(side);
        CLayerList layers;
        layers.push_back(std::make_unique<CLayer>());
        TileParams p;
        p.rows = p.cols = side;
        Arrangement a = BuildTiles(ctx, p);
        ASSERT_EQ(AppendArrangement(*layers[0], a), AppendResult::Added);

        CDocumentLayers source(&layers);
        vid::DocumentWriteState state;
        state.canvasWidth = 800;
        state.canvasHeight = 600;
        state.layers = &source;
        gc::ByteWriter w;
        ASSERT_TRUE(vid::WriteDocument(g_frameManager, state, w));

        CDocumentLayers read;
        vid::DocumentContent content;
        ASSERT_TRUE(vid::ReadDocument(w.data(), &read, content));
        ASSERT_EQ(read.m_layers.size(), 1u);
        const CLayer& back = *read.m_layers[0];
        ASSERT_EQ(back.m_shapes.size(), layers[0]->m_shapes.size());
        std::size_t children = 0;
        // The cast holds because this layer was filled by AppendArrangement alone, and an
        // arrangement consists of groups.
        for (const auto& g : back.m_shapes)
            children += static_cast<const CGroup&>(*g).m_children.size();
        EXPECT_EQ(children, std::size_t(side) * side);
        gc::ByteWriter before, after;
        ASSERT_TRUE(layers[0]->Save(before));
        ASSERT_TRUE(back.Save(after));
        // Equal bytes also cover positions, colours and sampled cells, which the child count alone
        // would miss.
        EXPECT_EQ(before.data(), after.data());
    }
}

// The limit applies at two levels, the children of a group and the shapes of a layer, and each
// writer has to refuse both. The loops run up to and including kMaxListCount, which makes one
// entry too many.
TEST_F(Arrange, CountsPastARecordAreRefusedByTheDocumentAndThePlayerExport)
{
    ASSERT_TRUE(g_frameManager.Add(8, 6));
    auto wide = [] {
        auto g = std::make_unique<CGroup>();
        for (int i = 0; i <= kMaxListCount; ++i)
            g->m_children.push_back(std::make_unique<CRectangle>());
        return g;
    };
    CLayerList groupTooBig;
    groupTooBig.push_back(std::make_unique<CLayer>());
    groupTooBig[0]->m_shapes.push_back(wide());
    CLayerList layerTooBig;
    layerTooBig.push_back(std::make_unique<CLayer>());
    for (int i = 0; i <= kMaxListCount; ++i)
        layerTooBig[0]->m_shapes.push_back(std::make_unique<CRectangle>());

    for (const CLayerList* layers : {&groupTooBig, &layerTooBig}) {
        CDocumentLayers source(layers);
        vid::DocumentWriteState state;
        state.layers = &source;
        gc::ByteWriter w;
        EXPECT_FALSE(vid::WriteDocument(g_frameManager, state, w));

        playerfile::ExportContent content;
        content.sets = &g_frameManager;
        content.rows = 6;
        content.cols = 8;
        content.layers = layers;
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        EXPECT_FALSE(playerfile::WriteTrailer(out, 100, content));
    }
}

// ---------------------------------------------------------------- the sheet from the command

namespace {

// Drives the real command in a real effect window. The sheet is modal, so its user is played by a
// hook that runs while it is open and leaves what it saw in the members below for the test to
// check.
class Placement : public canvastest::EffectWindowSession {
protected:
    void SetUp() override
    {
        StartEffectWindow(1200, 900);
        // A fatal assertion in a called function returns only from that function. Without this
        // check SetUp would go on and use a view that may not exist.
        ASSERT_FALSE(HasFatalFailure());
        // The same canvas size as in the builder tests, so the same positions are expected here.
        view->m_canvasWidth = 800;
        view->m_canvasHeight = 600;
    }
    void MakeSets() override
    {
        ASSERT_TRUE(g_frameManager.Add(8, 6));
        // The 8 x 6 set is selected because the sheet takes its starting numbers from the current
        // frame.
        g_frameManager.Select(0);
    }
    // Runs the command with a user who shows page `page`, sets the numbers given and presses OK.
    void place(int page, std::vector<std::pair<int, int>> numbers, bool ok = true)
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            // The reference cast throws if the command opens any other dialog, so a wrong one
            // cannot pass unnoticed.
            auto& sheet = dynamic_cast<CArrangeSheet&>(d);
            ++m_opened;
            m_title = sheet.windowTitle();
            m_tabs.clear();
            for (int i = 0; i < sheet.Tabs()->count(); ++i)
                m_tabs << sheet.Tabs()->tabText(i);
            m_repeatRadios.clear();
            for (CPagePlacedV* tile : {&sheet.m_tileV, &sheet.m_tileH})
                for (const int id : {int(CPagePlacedV::IDC_REPEAT_MODE), CPagePlacedV::IDC_REPEAT_MODE + 1})
                    m_repeatRadios << tile->itemAs<QAbstractButton>(id)->text();
            sheet.SetActivePage(page);
            // Read before the numbers are typed in, so it is the value the sheet itself proposes.
            m_shownCols = sheet.m_tileV.GetDlgItemInt(CPagePlacedV::IDC_COLS);
            CPropertyPage* p = sheet.GetPage(page);
            for (auto [id, v] : numbers)
                p->SetDlgItemInt(id, v);
            if (ok)
                sheet.pressOk();
            else
                sheet.pressCancel();
        });
        dispatch(cmd::EffectPlacement);
    }
    // Counts the layer's direct entries, which are groups, not the lamps inside them. A current
    // layer must be set.
    std::size_t shapes() const { return view->m_pCurLayer->m_shapes.size(); }

    int m_opened = 0;
    QString m_title;
    QStringList m_tabs;
    QStringList m_repeatRadios;
    int m_shownCols = 0;
};

} // namespace

// Pressing OK builds only the page that is showing. Five runs, one per page, leave five groups and
// five undo steps, and one undo takes back a whole group with its children.
TEST_F(Placement, TheShownPageBuildsOneGroupAsOneUndoStep)
{
    const int step = view->UndoStep();
    place(0, {{CPagePlacedV::IDC_COLS, 3}, {CPagePlacedV::IDC_ROWS, 2}});
    EXPECT_EQ(m_title, QStringLiteral("Import gridding"));
    EXPECT_EQ(m_tabs.size(), 5);
    EXPECT_EQ(m_tabs.value(0), QStringLiteral("Tile Horizontal"));
    EXPECT_EQ(m_shownCols, 8) << "the frame's width at start";
    // The first radio repeats the rows on the first tile page (kind 0) and the columns on the
    // second (kind 1), and says so.
    EXPECT_EQ(m_repeatRadios, (QStringList{"Each &row", "Each &column", "Each &column", "Each &row"}));
    ASSERT_EQ(shapes(), 1u);
    const auto& g = static_cast<const CGroup&>(*view->m_pCurLayer->m_shapes[0]);
    ASSERT_EQ(g.m_children.size(), 6u);
    EXPECT_EQ(g.m_children[0]->m_x, 386.0f);
    EXPECT_EQ(g.m_children[0]->m_y, 291.0f);
    EXPECT_EQ(g.m_children[0]->m_row, 5);
    EXPECT_EQ(view->UndoStep(), step + 1);

    // The other pages, each from its own tab.
    place(2, {{CPlacedCross::IDC_ROWS, 1}, {CPlacedCross::IDC_COLS, 4}});
    place(3, {});
    place(4, {{CDlgPlacedTriangle::IDC_COUNT, 5}});
    place(1, {});
    ASSERT_EQ(shapes(), 5u);
    auto children = [&](int i) { return static_cast<const CGroup&>(*view->m_pCurLayer->m_shapes[std::size_t(i)]).m_children.size(); };
    EXPECT_EQ(children(1), 4u);
    EXPECT_EQ(children(2), 6u) << "a ray per frame row";
    EXPECT_EQ(children(3), 5u);
    EXPECT_EQ(children(4), 48u) << "the whole 8 x 6 frame";
    EXPECT_EQ(view->UndoStep(), step + 5);

    view->OnUndo();
    EXPECT_EQ(shapes(), 4u);
}

// Cancel, zero columns and a zero count each open the sheet but leave the layer and the undo
// history alone.
TEST_F(Placement, NothingBuiltRecordsNoStep)
{
    const int step = view->UndoStep();
    place(0, {}, false);
    EXPECT_EQ(m_opened, 1);
    place(0, {{CPagePlacedV::IDC_COLS, 0}});
    place(4, {{CDlgPlacedTriangle::IDC_COUNT, 0}});
    EXPECT_EQ(shapes(), 0u);
    EXPECT_EQ(view->UndoStep(), step);

    // Without a current layer the command does nothing.
    CLayer* cur = view->m_pCurLayer;
    view->m_pCurLayer = nullptr;
    place(0, {});
    // Still three: without a layer the command returns before it opens the sheet.
    EXPECT_EQ(m_opened, 3);
    // Put back so that the window is closed with the layer it had.
    view->m_pCurLayer = cur;
    EXPECT_EQ(view->UndoStep(), step);
}

TEST_F(Placement, TooManyShapesAreRefusedWithTheLimit)
{
    gc::ScopedMessageResponder messages;
    const int step = view->UndoStep();
    place(0, {{CPagePlacedV::IDC_COLS, 192}, {CPagePlacedV::IDC_ROWS, 192}, {CPagePlacedV::IDC_REPEAT, 1000}});
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("1048576"))) << messages.texts()[0].toStdString();
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("36864000")));
    EXPECT_EQ(shapes(), 0u);
    EXPECT_EQ(view->UndoStep(), step);

    // 192 x 192 lamps: two groups, one step.
    place(0, {{CPagePlacedV::IDC_COLS, 192}, {CPagePlacedV::IDC_ROWS, 192}});
    // A repeat of 1000 carried over from the refused run would be refused again, so this also
    // shows that the sheet starts with fresh numbers.
    EXPECT_EQ(shapes(), 2u);
    EXPECT_EQ(view->UndoStep(), step + 1);
    EXPECT_EQ(messages.texts().size(), 1);
}

// The arrangement sheet and the shape dialogs are reached from the effect window's menus.
TEST_F(Placement, EachDialogHasItsMenuItem)
{
    // The shape commands need a selection to be enabled. The selection only borrows the star; its
    // pointer is taken before the layer becomes the owner.
    auto star = std::make_unique<CPolyStar>();
    view->m_selection = {star.get()};
    view->m_pCurLayer->m_shapes.push_back(std::move(star));
    struct Case {
        int command;
        const char* menu;
        int templateId; // 0: a property sheet
    };
    const Case cases[] = {
        {cmd::EffectPlacement, "&Canvas", 0},
        {cmd::EffectEddyAndZoom, "&Arrange", 179},
        {cmd::EffectIntervalCancel, "&Edit", 226},
        {cmd::EffectShapeProperties, "&Edit", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        QAction* action = nullptr;
        QMenu* menu = nullptr;
        for (QMenu* m : m_frame->CurrentMenus())
            for (QAction* a : m->actions())
                if (a->data().toInt() == c.command)
                    std::tie(action, menu) = std::pair{a, m};
        ASSERT_TRUE(action);
        EXPECT_EQ(menu->title(), QString::fromLatin1(c.menu));
        // Opening the menu brings its items' enabling up to date.
        Q_EMIT menu->aboutToShow();
        ASSERT_TRUE(action->isEnabled());
        // Stays at -1 when no dialog appears, which keeps that case apart from the 0 of a property
        // sheet.
        int opened = -1;
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            opened = qobject_cast<CPropertySheet*>(&d) ? 0 : d.templateId();
            d.pressCancel();
        });
        action->trigger();
        // Several passes let a dialog that opens from queued events appear while the hook is still
        // in place.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        EXPECT_EQ(opened, c.templateId);
    }
}

TEST_F(Placement, EveryTabOfTheSheetIsInSight)
{
    std::vector<QRect> tabs;
    int barWidth = 0;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        auto& sheet = dynamic_cast<CArrangeSheet&>(d);
        // The sheet is sized and shown and its events are handled first, because the tab
        // rectangles are settled only once the layout has run.
        sheet.adjustSize();
        sheet.show();
        QCoreApplication::processEvents();
        QTabBar* bar = sheet.Tabs()->tabBar();
        barWidth = bar->width();
        for (int i = 0; i < bar->count(); ++i)
            tabs.push_back(bar->tabRect(i));
        // Closes the modal sheet; otherwise the dispatch below would not return.
        sheet.pressCancel();
    });
    dispatch(cmd::EffectPlacement);
    ASSERT_EQ(tabs.size(), 5u);
    for (const QRect& r : tabs)
        EXPECT_LE(r.right(), barWidth) << "a tab lies behind the scroll arrows";
}
