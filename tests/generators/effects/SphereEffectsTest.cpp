// The Sphere panel's effects over hand-made sphere models: the ring flows' colour moves, the
// bands of the turns, the half-turn and its repetition, the insertion-only undo step, and
// the bounds (rings past the frame, models without LEDs).
#include "EffectsTestSupport.h"

#include "generators/effects/SphereEffects.h"
#include "layout/sphere/SphereModel.h"

#include <cmath>
#include <numbers>

using namespace efftest;
using design::SphereAxis;

namespace {

// A model of `rows` rings for a frame `cols` wide; ring r gets the given columns (no centres).
CSphereRings ringsWithColumns(int rows, int cols, const std::vector<std::vector<float>>& columns)
{
    CSphereRings rings(rows, cols);
    for (int r = 0; r < rows && r < int(columns.size()); ++r) {
        rings[r].Allocate(static_cast<std::int16_t>(columns[std::size_t(r)].size()));
        for (std::size_t i = 0; i < columns[std::size_t(r)].size(); ++i)
            rings[r].m_texCols[i] = columns[std::size_t(r)][i];
    }
    return rings;
}

class SphereEffects : public EffectTest {
protected:
    int flow(const CSphereRings& rings, bool inward, int n)
    {
        flags.overwrite = theApp.m_overwrite != 0;
        return design::SphereRingsFlow(host, colors, flags, rings, inward, n);
    }
    int turn(const CSphereRings& rings, SphereAxis axis, int d, int n)
    {
        flags.overwrite = theApp.m_overwrite != 0;
        return design::SphereTurn(host, flags, rings, axis, d, n);
    }
};

// Ring 0 lies on the frame's top row: stored row height - 1.
TEST_F(SphereEffects, RingFlowsMoveOneLedPerFrame)
{
    struct Case {
        const char* name;
        bool inward;
        int leds;
        std::vector<Want> want;  // the LEDs after one frame; E(9) marks the new colour
    } cases[] = {
        {"inward 5", true, 5, {E(0), Byte(1), Byte(4), Byte(5), E(0)}},
        {"outward 5", false, 5, {Byte(2), Byte(3), E(0), Byte(3), Byte(4)}},
        {"inward 1", true, 1, {E(0)}},
        {"outward 1", false, 1, {E(0)}},
        {"outward 4", false, 4, {Byte(2), E(0), E(0), Byte(3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset(16, 2, 0);
        std::vector<float> cols;
        for (int i = 0; i < c.leds; ++i) {
            cols.push_back(float(2 * i));
            setPx(*g_pFrames->at(0), 2 * i, 1, {std::uint8_t(i + 1), std::uint8_t(i + 1), std::uint8_t(i + 1)});
        }
        const CSphereRings rings = ringsWithColumns(2, 16, {cols});
        ASSERT_EQ(flow(rings, c.inward, 1), 1);
        for (int i = 0; i < c.leds; ++i)
            expectPixels({{1, 2 * i, 1, c.want[std::size_t(i)]}}, false);
        expectPixels({{1, 1, 1, Bg}}, false);
    }
}

TEST_F(SphereEffects, FlowsReadTheSequenceAndKeepTheListsInStep)
{
    reset(16, 2, 0);
    useWY(true);
    const CSphereRings rings = ringsWithColumns(2, 16, {{0, 2, 4}, {1, 3}});
    ASSERT_EQ(flow(rings, true, 3), 3);
    expectPixels({{1, 0, 1, E(0)}, {2, 0, 1, E(1)}, {3, 0, 1, E(2)}, {3, 2, 1, E(1)}, {3, 1, 0, E(2)}}, false);
    // The 5-channel frames carry the 24-bit colours (W and Y of the 5-channel background).
    ASSERT_EQ(g_pFramesWY->size(), g_pFrames->size());
    EXPECT_EQ(px5(*g_pFramesWY->at(3), 0, 1), (Px5{0xA2, 0xB2, 0xC2, 0, 0}));
    EXPECT_EQ(colors.m_readPos, 3);
    EXPECT_EQ(host.history.UndoCount(), 1);
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(g_pFrames->size(), 1);
    EXPECT_EQ(g_pFramesWY->size(), 1);
}

TEST_F(SphereEffects, RingsPastTheFrameAndLedsOffTheFrameAreLeftAlone)
{
    reset(8, 1, 0);
    // Three rings for a one-row frame; LEDs at hostile columns.
    const CSphereRings rings = ringsWithColumns(3, 8, {{7.6f, -5.0f, 1e9f}, {0, 1}, {2}});
    ASSERT_EQ(flow(rings, true, 1), 1);
    // Column 7.6 is held to the last pixel: the new colour sits there; nothing past the row.
    expectPixels({{1, 7, 0, E(0)}}, false);
    EXPECT_EQ(g_pFrames->at(1)->Width(), 8);
}

// All 60 LEDs of the reference ring share one y: every threshold is that y (while the ring
// has values for it), so all LEDs fall into band 0 and the longest band is 60.
CSphereRings sixtyOnOneRing(int cols)
{
    CSphereRings rings(1, cols);
    rings[0].Allocate(60);
    for (int i = 0; i < 60; ++i) {
        rings[0].m_texCols[std::size_t(i)] = float(i);
        const double a = (60 - i - 0.5) * 2 * std::numbers::pi / 60;
        rings[0].m_centers[std::size_t(i) * 3 + 0] = std::cos(a);
        rings[0].m_centers[std::size_t(i) * 3 + 1] = 0.0;
        rings[0].m_centers[std::size_t(i) * 3 + 2] = std::sin(a);
    }
    return rings;
}

TEST_F(SphereEffects, TurnMakesAHalfTurnThenRepeatsIt)
{
    const CSphereRings rings = sixtyOnOneRing(64);
    const auto bands = design::BuildSphereBands(rings, SphereAxis::Y, 64, 1);
    ASSERT_EQ(bands.size(), 32u);
    EXPECT_EQ(bands[0].size(), 60u);
    for (bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "overwrite" : "insert");
        reset(64, 1, 0);
        for (int x = 0; x < 60; ++x)
            setPx(*g_pFrames->at(0), x, 0, {std::uint8_t(x), std::uint8_t(x + 1), 7});
        theApp.m_overwrite = overwrite ? 1 : 0;
        const auto original = bytesOfFrames(0, 0);
        ASSERT_EQ(turn(rings, SphereAxis::Y, +1, 100), 100);
        ASSERT_EQ(g_pFrames->size(), 101);
        const std::size_t frameBytes = g_pFrames->at(0)->BodyBytes();
        const auto all = bytesOfFrames(0, 100);
        // C = 30: frame 30 + j is frame j.
        for (int j = 0; j + 30 <= 100; ++j)
            ASSERT_TRUE(std::equal(all.begin() + std::ptrdiff_t(j * frameBytes),
                                   all.begin() + std::ptrdiff_t((j + 1) * frameBytes),
                                   all.begin() + std::ptrdiff_t((j + 30) * frameBytes)))
                << j;
        EXPECT_NE(bytesOfFrames(1, 1), original);
        // One undo leaves exactly the original frames.
        ASSERT_TRUE(host.Undo());
        EXPECT_EQ(g_pFrames->size(), 1);
        EXPECT_EQ(bytesOfFrames(0, 0), original);
        theApp.m_overwrite = 0;
    }
}

TEST_F(SphereEffects, TurnOffsetsFollowTheBandOrder)
{
    // One band of 60 LEDs sorted by angle; frame j reads the LED o = 60 j / 30 = 2 j places
    // on in that order. LED i sits on column i, whose pixel holds blue i.
    const CSphereRings rings = sixtyOnOneRing(64);
    const auto bands = design::BuildSphereBands(rings, SphereAxis::Y, 64, 1);
    ASSERT_EQ(bands[0].size(), 60u);
    for (int d : {+1, -1}) {
        reset(64, 1, 0);
        for (int x = 0; x < 60; ++x)
            setPx(*g_pFrames->at(0), x, 0, {std::uint8_t(x), 0, 0});
        ASSERT_EQ(turn(rings, SphereAxis::Y, d, 1), 1);
        for (int i = 0; i < 60; ++i) {
            const int to = int(bands[0][std::size_t(i)] & 0xFFFF);
            const int from = int(bands[0][std::size_t((i + 2 * d + 60) % 60)] & 0xFFFF);
            EXPECT_EQ(px(*g_pFrames->at(1), to, 0)[0], from) << d << " " << i;
        }
        expectPixels({{1, 62, 0, Bg}}, false);
    }
}

TEST_F(SphereEffects, TurnsWithoutLedsMakeNothing)
{
    reset(64, 4, 0);
    const CSphereRings empty(4, 64);
    for (SphereAxis axis : {SphereAxis::X, SphereAxis::Y}) {
        EXPECT_EQ(turn(empty, axis, +1, 100), 0);
        EXPECT_EQ(turn(CSphereRings(), axis, -1, 100), 0);
    }
    EXPECT_EQ(flow(empty, true, 0), 0);
    EXPECT_EQ(g_pFrames->size(), 1);
    EXPECT_EQ(host.history.UndoCount(), 0);
}

TEST_F(SphereEffects, BandsOfAGeneratedSphere)
{
    // A 16-row sphere with 32 LEDs a row: every LED in exactly one band, both axes; the turn
    // about x walks down one side and up the other.
    const std::vector<std::int16_t> leds(16, 32);
    const auto rings = MakeSphereRings(16, 32, leds);
    for (SphereAxis axis : {SphereAxis::X, SphereAxis::Y}) {
        const auto bands = design::BuildSphereBands(*rings, axis, 32, 16);
        ASSERT_EQ(bands.size(), 16u);
        std::set<std::uint32_t> seen;
        std::size_t total = 0;
        for (const auto& b : bands) {
            total += b.size();
            seen.insert(b.begin(), b.end());
        }
        EXPECT_EQ(total, 16u * 32u);
        EXPECT_EQ(seen.size(), total);
    }
    // W/Y mode: as many 5-channel frames as 24-bit frames.
    reset(32, 16, 0);
    useWY(true);
    EXPECT_GT(turn(*rings, SphereAxis::X, -1, 40), 0);
    EXPECT_EQ(g_pFramesWY->size(), g_pFrames->size());
}

TEST_F(SphereEffects, MiniModeLeavesTheNewFramesWhole)
{
    reset(16, 2, 0);
    const CSphereRings rings = ringsWithColumns(2, 16, {{0, 2, 4}, {1, 3}});
    theApp.m_mini = true;
    flags.mini = true;
    const int flowMade = flow(rings, true, 2);
    const int turnMade = turn(rings, SphereAxis::X, +1, 2);
    theApp.m_mini = false;
    flags.mini = false;
    ASSERT_EQ(flowMade, 2);
    ASSERT_EQ(turnMade, 2);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(g_pFrames->at(i)->HasBody()) << i;
    expectPixels({{2, 0, 1, E(1)}}, false);
}

} // namespace
