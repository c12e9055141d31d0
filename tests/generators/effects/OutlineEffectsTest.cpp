// Area zoom and line type: the rings and bands they build and the frames they make through
// the generator protocol.
#include "EffectsTestSupport.h"

#include "generators/effects/AreaZoom.h"
#include "generators/effects/LineType.h"
#include "platform/CrtRandom.h"

#include <cstring>
#include <set>

using namespace efftest;

namespace {

// Checks first how pixels are assigned to rings and sweep bands, then the colours those steps put
// into the frames. The direct tests call BuildRings, RingLabels, Place, SweepLabels and BuildSweep
// on small regions where the result can be counted by hand. The others go through runZoom and
// runLine, which use the fixture's host, colour sequence and flags, and check the frame list, the
// undo step and the pixels. They call reset() first and useWY afterwards, because reset() switches
// W/Y mode off. The sky flower tests that compare positions or bytes also seed the C random
// generator immediately before a run.
const Px3 kBlack{0, 0, 0};

class OutlineEffects : public EffectTest {
protected:
    areazoom::Params zoom(int mode, int count) { return squareZoom(mode, count); }
    // Returns the number of frames made, 0 when the outline or the count allows none.
    int runZoom(const areazoom::Params& p) { return areazoom::GenAreaZoom(host, colors, p, flags); }
    int runLine(const linetype::Params& p) { return linetype::GenAlongCurve(host, colors, p, flags); }
    // The frame pixel at column x, row y counted from the top as the frame view shows it.
    Px3 shown(int frame, int x, int yFromTop)
    {
        const CFrameData& f = *g_pFrames->at(frame);
        // Stored rows run from the bottom up: in a 9-row frame, row 0 from the top is y = 8.
        return px(f, x, f.Height() - 1 - yFromTop);
    }
};

TEST_F(OutlineEffects, SquareRingsOnANineByNineRegion)
{
    const paint::Rect r{0, 0, 9, 9};
    const QPainterPath path = outline::BuildPath(square(100, 100, 200, 200).points, square(100, 100, 200, 200).kinds);
    // The 4 anchors the rings at the middle of the region, where
    // AnchorTopLeftCentresTheRingsOnTheCorner passes 0 for the top left corner.
    const paint::PathList rings = areazoom::BuildRings(path, QPointF(150, 150), r, 4, 6);
    ASSERT_EQ(rings.size(), 5u);
    // Pixel counts of square borders 9, 7, 5, 3 and 1 wide: 32 + 24 + 16 + 8 + 1 = 81, the whole
    // region.
    const std::size_t sizes[] = {32, 24, 16, 8, 1};
    std::set<std::pair<int, int>> seen;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        EXPECT_EQ(rings[i].size(), sizes[i]) << i;
        for (const paint::PathPoint& p : rings[i]) {
            // Ring i is the square border i pixels in.
            EXPECT_EQ(std::min({p.x, p.y, 8 - p.x, 8 - p.y}), int(i));
            // insert reports false for a pixel already seen, so no pixel may lie in two rings;
            // with the total of 81 below, none is left out either.
            EXPECT_TRUE(seen.insert({p.x, p.y}).second);
        }
    }
    EXPECT_EQ(seen.size(), 81u);
}

TEST_F(OutlineEffects, DiffusingEntersInsideAndShrinkOutside)
{
    for (const int mode : {areazoom::Diffusing, areazoom::Shrink}) {
        SCOPED_TRACE(mode);
        // Three colours for three frames, so each frame brings in a different one.
        reset(9, 9, 0, 3);
        ASSERT_EQ(runZoom(zoom(mode, 3)), 3);
        ASSERT_EQ(g_pFrames->size(), 4);
        const bool in = mode == areazoom::Diffusing;
        // Frame 3: C at the entering ring, B next to it, A beyond.
        EXPECT_EQ(shown(3, 4, 4), in ? entryPx(2) : kBlack);
        EXPECT_EQ(shown(3, 4, 3), in ? entryPx(1) : kBlack);
        // Row 2 of column 4 is two rings from the centre and two from the border, so the first
        // colour has reached it in both directions.
        EXPECT_EQ(shown(3, 4, 2), in ? entryPx(0) : entryPx(0));
        // With Shrink the colours enter at the border, so the corner has the newest colour and (1,
        // 4), one ring further in, the one before it.
        EXPECT_EQ(shown(3, 0, 0), in ? kBlack : entryPx(2));
        EXPECT_EQ(shown(3, 1, 4), in ? kBlack : entryPx(1));
        EXPECT_EQ(colors.m_readPos, 0);
        // One undo step takes them all out.
        EXPECT_TRUE(host.Undo());
        EXPECT_EQ(g_pFrames->size(), 1);
    }
}

TEST_F(OutlineEffects, DegenerateOutlinesMakeNoFrames)
{
    reset(9, 9);
    areazoom::Params p = zoom(areazoom::Diffusing, 10);
    p.outline = {{{10, 10}, {20, 20}, {30, 30}}, {0, 1, 1}};
    // The same outline is checked with the predicate on its own and then through a full run, so
    // the two have to agree.
    EXPECT_FALSE(areazoom::UsableOutline(p.outline));
    EXPECT_EQ(runZoom(p), 0);
    // Three equal points have neither length nor area.
    p.outline = {{{10, 10}, {10, 10}, {10, 10}}, {0, 1, 1}};
    EXPECT_EQ(runZoom(p), 0);
    p.outline = {{{10, 10}, {50, 10}}, {0, 1}};
    EXPECT_EQ(runZoom(p), 0);
    // The sky flower mode refuses an outline without area too, here one on a vertical line.
    p.mode = areazoom::SkyFlower;
    p.outline = {{{10, 10}, {10, 40}, {10, 70}}, {0, 1, 1}};
    EXPECT_EQ(runZoom(p), 0);
    EXPECT_EQ(g_pFrames->size(), 1);
    EXPECT_EQ(host.saveCalls, 0);
}

TEST_F(OutlineEffects, OverwriteRecordsAStepThatPutsTheFramesBack)
{
    // The frames are given different contents, so an undo that restored them in the wrong order
    // would show in the byte comparison.
    reset(9, 9, 7);
    for (int i = 1; i < 4; ++i) {
        g_pFrames->push_back(std::make_unique<CFrameData>(9, 9, nullptr));
        paintPattern(*g_pFrames->at(i), i);
    }
    g_curFrame = 0;
    const std::vector<std::uint8_t> before = bytesOfFrames(0, 3);
    // The overwrite choice is set both in the application object and in the flags passed to the
    // run. reset() restores neither, so both are cleared again by hand.
    theApp.m_overwrite = 1;
    flags.overwrite = true;
    EXPECT_EQ(runZoom(zoom(areazoom::Shrink, 3)), 3);
    theApp.m_overwrite = 0;
    flags.overwrite = false;
    // The frames are written over existing ones, so the list stays at four.
    EXPECT_EQ(g_pFrames->size(), 4);
    // Without this check, a run that changed nothing would also pass the undo test.
    EXPECT_NE(bytesOfFrames(0, 3), before);
    EXPECT_TRUE(host.Undo());
    EXPECT_EQ(bytesOfFrames(0, 3), before);
}

TEST_F(OutlineEffects, AnchorTopLeftCentresTheRingsOnTheCorner)
{
    reset(9, 9);
    const QPainterPath path = outline::BuildPath(square(0, 0, 10, 10).points, square(0, 0, 10, 10).kinds);
    int rings = 0;
    // The labels form one row-major array, and `rings` receives the number of the innermost ring.
    const std::vector<std::int32_t> labels = areazoom::RingLabels(path, QPointF(5, 5), 9, 9, 0, 6, &rings);
    ASSERT_EQ(labels.size(), 81u);
    // The innermost ring sits on the top-left pixel, labels grow toward it.
    EXPECT_EQ(labels[0], rings);
    // In a 9-wide array, index 4 is the middle of the first row and 8 its end. 72 = 8 x 9 starts
    // the last row, which is as far from the corner as 8 is, so both have the same label.
    EXPECT_LT(labels[8], labels[4]);
    EXPECT_EQ(labels[8], labels[72]);
}

TEST_F(OutlineEffects, SkyFlowerMakesOneFrameLessAndKeepsBothListsInStep)
{
    reset(30, 20);
    useWY(true);
    areazoom::Params p = zoom(areazoom::SkyFlower, 10);
    gc::crtSrand(7);
    // A count of 10 gives 9 new frames, and with the starting frame each list holds 10.
    EXPECT_EQ(runZoom(p), 9);
    EXPECT_EQ(g_pFrames->size(), 10);
    ASSERT_TRUE(g_pFramesWY);
    EXPECT_EQ(g_pFramesWY->size(), 10);
    for (int i = 1; i < 10; ++i)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                const Px3 c = px(*g_pFrames->at(i), x, y);
                const Px5 c5 = px5(*g_pFramesWY->at(i), x, y);
                // The first three of the five channels must match the 24-bit pixel, so both lists
                // have to show the same flowers. Frame 0 is skipped because the run did not make
                // it.
                ASSERT_EQ((Px3{c5[0], c5[1], c5[2]}), c);
            }
    EXPECT_EQ(colors.m_readPos, 0);
    EXPECT_TRUE(host.Undo());
    EXPECT_EQ(g_pFrames->size(), 1);
    EXPECT_EQ(g_pFramesWY->size(), 1);
    // A count of 1 makes nothing.
    p.count = 1;
    // One frame less than a count of 1 is none.
    EXPECT_EQ(runZoom(p), 0);
}

TEST_F(OutlineEffects, SkyFlowerDrawsItsFlowersAtTheSeededPlaces)
{
    reset(40, 30, 0, 4);
    // The test works out the flowers in advance by making the same random draws as the generator,
    // then seeds again so that the run repeats them. This holds only while the generator draws x,
    // y and colour in this order.
    gc::crtSrand(11);
    struct F {
        int x, y, c;
    };
    std::vector<F> expect;
    for (int i = 0; i < 5; ++i) {
        F f;
        f.x = gc::crtRand() % 40;
        f.y = gc::crtRand() % 30;
        f.c = gc::crtRand() % 4;
        // A fourth number is drawn for each flower and not needed here; skipping the draw would
        // shift the values of the flowers after it.
        gc::crtRand();
        expect.push_back(f);
    }
    gc::crtSrand(11);
    ASSERT_EQ(runZoom(zoom(areazoom::SkyFlower, 2)), 1);
    // Size 2: every lit pixel lies within a pixel of a flower and has its colour.
    const CFrameData& f = *g_pFrames->at(1);
    int lit = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const Px3 c = px(f, x, y);
            if (c == kBlack)
                continue;
            ++lit;
            bool near = false;
            // A pixel must be within one pixel of a flower on both axes and also have that
            // flower's own colour.
            for (const F& e : expect)
                near = near || (std::abs(e.x - x) <= 1 && std::abs(e.y - y) <= 1 && c == entryPx(e.c));
            EXPECT_TRUE(near) << x << "," << y;
        }
    // An entirely black frame would pass the loop without a single check, so some pixel has to be
    // lit.
    EXPECT_GT(lit, 0);
}

TEST_F(OutlineEffects, SkyFlowerPaintsTheWholeFrameWhateverIsSelected)
{
    const auto flowers = [&](std::optional<CellRect> selection) {
        reset(40, 30, 0, 4);
        // reset() leaves the selection alone, so it is set after the reset and cleared once the
        // run is done.
        host.selection = selection;
        // With the same seed for both runs, a difference in the bytes could only come from the
        // selection.
        gc::crtSrand(11);
        EXPECT_EQ(runZoom(zoom(areazoom::SkyFlower, 2)), 1);
        host.selection.reset();
        return bytesOfFrames(1, 1);
    };
    const std::vector<std::uint8_t> whole = flowers(std::nullopt);
    // Two empty results would compare equal, so the first must contain bytes.
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(flowers(CellRect{0, 0, 2, 2}), whole);
}

TEST_F(OutlineEffects, ZoomInWYModePaintsBothLists)
{
    reset(9, 9);
    useWY(true);
    EXPECT_EQ(runZoom(zoom(areazoom::Diffusing, 3)), 3);
    ASSERT_EQ(g_pFramesWY->size(), 4);
    // The centre and the pixel next to it have the same colours as in 24-bit mode, read here from
    // the 5-channel list.
    EXPECT_EQ(px5(*g_pFramesWY->at(3), 4, 4), entryPx5(2));
    EXPECT_EQ(px5(*g_pFramesWY->at(3), 4, 5), entryPx5(1));
}

// `lit` holds the pixels expected on a picture 6 wide and 4 high, in any order because they are
// compared as a set.
struct StrokeCase {
    const char* name;
    QPolygonF poly;
    std::vector<std::pair<int, int>> lit;
};

class SkyFlowerStroke : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(SkyFlowerStroke, LightsThePixelsOfTheLineInsideThePicture)
{
    CFrameData f(6, 4, nullptr);
    // The picture is zeroed first, so a first byte of 1 can only have come from the stroke.
    std::memset(f.Body(), 0, f.BodyBytes());
    areazoom::StrokePolyline(f, GetParam().poly, {1, 2, 3});
    std::set<std::pair<int, int>> got;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            if (px(f, x, y)[0] == 1)
                got.insert({x, y});
    const std::set<std::pair<int, int>> want(GetParam().lit.begin(), GetParam().lit.end());
    EXPECT_EQ(got, want);
}

// Coordinates are rounded down to pixels: in "Level", x from 1.2 to 4.9 lights columns 1 to 4, not
// 5. A line from -3 to 9 lights only columns 0 to 5, and a polyline of a single point still lights
// one pixel.
INSTANTIATE_TEST_SUITE_P(
    Table, SkyFlowerStroke,
    ::testing::Values(StrokeCase{"Level", QPolygonF({QPointF(1.2, 1.5), QPointF(4.9, 1.5)}), {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
                      StrokeCase{"Diagonal", QPolygonF({QPointF(0, 0), QPointF(3, 3)}), {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
                      StrokeCase{"CutAtTheEdge", QPolygonF({QPointF(-3, 2), QPointF(9, 2)}),
                                 {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
                      StrokeCase{"Corner", QPolygonF({QPointF(5, 0), QPointF(5, 3), QPointF(3, 3)}),
                                 {{5, 0}, {5, 1}, {5, 2}, {5, 3}, {4, 3}, {3, 3}}},
                      StrokeCase{"Dot", QPolygonF({QPointF(2.5, 3.5)}), {{2, 3}}},
                      StrokeCase{"Outside", QPolygonF({QPointF(-5, -5), QPointF(-1, -9)}), {}}),
    [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- line type

TEST_F(OutlineEffects, VerticalLineMovingRightMakesColumnBands)
{
    const outline::Outline line{{{50, 20}, {50, 80}}, {0, 1}};
    const auto pl = linetype::Place(line, 2, 20, 10);
    ASSERT_TRUE(pl);
    // The steps add the width of the placed curve, 0 for a vertical line, a fixed 60 and the
    // region's width of 20, which makes 80.
    EXPECT_EQ(pl->steps, 0 + 60 + 20);
    const std::vector<std::int32_t> labels = linetype::SweepLabels(*pl, 20, 10);
    std::set<int> seen;
    for (int x = 0; x < 20; ++x) {
        for (int y = 1; y < 10; ++y)
            EXPECT_EQ(labels[std::size_t(y) * 20 + std::size_t(x)], labels[std::size_t(x)]) << x << "," << y;
        // No two columns share a label, and the labels grow from left to right, so the bands cross
        // the region one column at a time.
        EXPECT_TRUE(seen.insert(labels[std::size_t(x)]).second);
        if (x > 0) {
            EXPECT_GT(labels[std::size_t(x)], labels[std::size_t(x) - 1]);
        }
    }
    for (const int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        reset(20, 10, 0, 3);
        ASSERT_EQ(runLine({line, mode, 2}), 2);
        // Mode 2 brings colours in at the right edge, column 19, and mode 3 at the left edge,
        // column 0; `next` is the column beside it, one step inwards.
        const int enter = mode == 2 ? 19 : 0, next = mode == 2 ? 18 : 1;
        for (int y = 0; y < 10; ++y) {
            EXPECT_EQ(shown(1, enter, y), entryPx(0));
            EXPECT_EQ(shown(1, next, y), kBlack);
            // By the second frame the edge shows the second colour and the first has moved one
            // column inwards.
            EXPECT_EQ(shown(2, enter, y), entryPx(1));
            EXPECT_EQ(shown(2, next, y), entryPx(0));
        }
    }
}

TEST_F(OutlineEffects, ALevelChordIsNudgedOnACopy)
{
    const outline::Outline line{{{10, 40}, {90, 40}}, {0, 1}};
    const outline::Outline copy = line;
    const auto pl = linetype::Place(line, 2, 20, 10);
    ASSERT_TRUE(pl);
    // The curve passed in must come back unchanged although Place shifts a point to give the chord
    // some height.
    EXPECT_EQ(line, copy);
    // The chord spans the height: k = 10 / 1.
    EXPECT_DOUBLE_EQ(pl->length, 800.0);
    // A chord 80 long scaled by 10 becomes 800 wide, and the same 60 and 20 as for the vertical
    // line are added.
    EXPECT_EQ(pl->steps, 800 + 60 + 20);
}

TEST_F(OutlineEffects, TurningOnA64By48Region)
{
    const outline::Outline line{{{10, 10}, {40, 50}}, {0, 1}};
    const auto pl = linetype::Place(line, 0, 64, 48);
    ASSERT_TRUE(pl);
    // The chord from (10, 10) to (40, 50) is 50 long and is scaled to the region's diagonal,
    // sqrt(64 x 64 + 48 x 48) = 80.
    EXPECT_DOUBLE_EQ(pl->length, 80.0);
    EXPECT_DOUBLE_EQ(pl->stepAngle, 360.0 / 368.0);
    // 184 steps of 360 / 368 degrees add up to 180, so the chord makes half a turn.
    EXPECT_EQ(pl->steps, 184);
    const std::vector<std::int32_t> labels = linetype::SweepLabels(*pl, 64, 48);
    ASSERT_EQ(labels.size(), 3072u);
    // The bands must hold all 64 x 48 = 3072 pixels once each, so a pixel labelled 0 also has to
    // belong to some band.
    const paint::PathList bands = linetype::BuildSweep(*pl, {0, 0, 64, 48});
    std::set<std::pair<int, int>> seen;
    for (const auto& b : bands)
        for (const auto& p : b)
            EXPECT_TRUE(seen.insert({p.x, p.y}).second);
    EXPECT_EQ(seen.size(), 3072u);
    // Nearly every pixel is swept over by a turning chord half the diagonal long.
    std::size_t untouched = 0;
    for (const std::int32_t v : labels)
        untouched += v == 0 ? 1 : 0;
    // Fewer than 768 pixels may keep the label 0.
    EXPECT_LT(untouched, 3072u / 4);
}

TEST_F(OutlineEffects, CurvesWithoutAScaleAreRefused)
{
    reset(20, 10);
    // The three refusals have different causes: two equal points give a chord of no length, one
    // point gives no chord, and kinds {0, 3} are an unfinished Bezier triple.
    EXPECT_FALSE(linetype::Place({{{10, 10}, {10, 10}}, {0, 1}}, 0, 20, 10));
    EXPECT_FALSE(linetype::Place({{{10, 10}}, {0}}, 2, 20, 10));
    EXPECT_FALSE(linetype::Place({{{10, 10}, {20, 20}}, {0, 3}}, 2, 20, 10));
    // This curve ends where it starts, so its chord has no length to turn with, although its
    // middle point is elsewhere.
    EXPECT_EQ(runLine({{{{10, 10}, {30, 40}, {10, 10}}, {0, 1, 1}}, 0, 5}), 0);
    EXPECT_EQ(runLine({{{{10, 10}}, {0}}, 2, 5}), 0);
    EXPECT_EQ(g_pFrames->size(), 1);
    // A refused run must not leave an undo step behind either.
    EXPECT_EQ(host.saveCalls, 0);
}

TEST_F(OutlineEffects, LineTypeInWYModeKeepsTheListsInStep)
{
    reset(20, 10);
    useWY(true);
    const outline::Outline line{{{50, 20}, {50, 80}}, {0, 1}};
    // Five frames added to the starting one make six in both lists.
    EXPECT_EQ(runLine({line, 4, 5}), 5);
    EXPECT_EQ(g_pFrames->size(), 6);
    EXPECT_EQ(g_pFramesWY->size(), 6);
    // A single undo takes the new frames out of the 5-channel list too, leaving its starting
    // frame.
    EXPECT_TRUE(host.Undo());
    EXPECT_EQ(g_pFramesWY->size(), 1);
}

} // namespace
