// Random blocks: the block shader, seeded placement (rows counted from the frame's bottom),
// insert and overwrite, the 5-channel frames of the same blocks, and the undo step.
#include "EffectsTestSupport.h"

#include "generators/effects/RandomBlocks.h"
#include "platform/CrtRandom.h"

#include <cmath>
#include <set>

using namespace efftest;
using design::BlockPixel;
using design::BlockStyle;
using design::RandomBlockParams;

namespace {

using Bgr = std::array<std::uint8_t, 3>;

// Fixture for whole runs of the generator on the frames, colours and undo history that EffectTest
// holds; the shader tests need none of that and call BlockPixel directly.
class RandomBlocks : public EffectTest {
protected:
    // Copies the overwrite setting from theApp into the flags before each run, so a test switches
    // modes through theApp.m_overwrite alone. Returns the number of frames made or drawn over.
    int gen(const RandomBlockParams& p)
    {
        flags.overwrite = theApp.m_overwrite != 0;
        return design::GenRandomBlocks(host, colors, flags, p);
    }
    // Box blocks paint their full rectangle in one flat colour, so the expected pixels follow from
    // position, size and entry alone.
    static RandomBlockParams boxes(int w, int h, int perFrame, int frames)
    {
        RandomBlockParams p;
        p.blockWidth = w;
        p.blockHeight = h;
        p.perFrame = perFrame;
        p.frames = frames;
        p.style = BlockStyle::Box;
        return p;
    }
};

// ---------------------------------------------------------------- the shader

TEST(BlockShader, SphericalAndHighlightsOnA21x21Block)
{
    // From colour to background one channel falls and two rise, so a fade is checked in both
    // directions.
    const Bgr colour{10, 200, 40};
    const Bgr bg{250, 0, 120};
    for (BlockStyle style : {BlockStyle::Spherical, BlockStyle::Highlights}) {
        SCOPED_TRACE(static_cast<int>(style));
        // The highlight adds 198 to each channel and stops at 255: 10 + 198 = 208, 200 + 198 is
        // held to 255, 40 + 198 = 238.
        const Bgr centre = style == BlockStyle::Spherical ? colour : Bgr{208, 255, 238};
        // A spherical block fades from its colour into the background, a highlighted one from the
        // bright centre into its own colour.
        const Bgr surround = style == BlockStyle::Spherical ? bg : colour;
        EXPECT_EQ(BlockPixel(style, 21, 21, 10, 10, colour, bg), centre);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x) {
                // Distance from the centre pixel (21 - 1) / 2 = 10 in units of the half-size 10,
                // so column 20 of the middle row gives exactly 1.
                const double e = std::hypot((x - 10) / 10.0, (y - 10) / 10.0);
                const auto c = BlockPixel(style, 21, 21, x, y, colour, bg);
                // Pixels such as (16, 18), offsets 0.6 and 0.8, lie exactly on the circle; the
                // tolerance keeps rounding from counting them as outside.
                if (e > 1.0 + 1e-9) {
                    EXPECT_FALSE(c) << x << "," << y;
                    continue;
                }
                ASSERT_TRUE(c) << x << "," << y;
                // The core is flat up to 0.3, three pixels along an axis. Between there and the
                // rim only the presence of a colour is checked, not its value.
                if (e <= 0.3) {
                    EXPECT_EQ(*c, centre) << x << "," << y;
                }
            }
        // The outermost inside pixels of the middle row and column.
        for (auto [x, y] : {std::pair{0, 10}, {20, 10}, {10, 0}, {10, 20}}) {
            const auto c = BlockPixel(style, 21, 21, x, y, colour, bg);
            ASSERT_TRUE(c);
            for (int i = 0; i < 3; ++i)
                EXPECT_LE(std::abs(int((*c)[i]) - int(surround[i])), 1) << x << "," << y;
        }
    }
}

TEST(BlockShader, StylesAndDegenerateBlocks)
{
    const Bgr red{0, 0, 255};
    const Bgr bg{0, 0, 0};
    // An empty `want` means the block leaves that pixel unpainted. The 1 x 1 cases matter because
    // the half-size (1 - 1) / 2 is 0, yet the single pixel must still be painted.
    struct Case {
        const char* name;
        BlockStyle style;
        int w, h, x, y;
        std::optional<Bgr> want;
    } cases[] = {
        {"highlight centre of pure red", BlockStyle::Highlights, 7, 7, 3, 3, Bgr{198, 198, 255}},
        {"box corner", BlockStyle::Box, 7, 7, 0, 0, red},
        {"round corner is outside", BlockStyle::Round, 7, 7, 0, 0, std::nullopt},
        {"round edge middle", BlockStyle::Round, 7, 7, 0, 3, red},
        {"1 x 1 round", BlockStyle::Round, 1, 1, 0, 0, red},
        {"1 x 1 spherical is the centre", BlockStyle::Spherical, 1, 1, 0, 0, red},
        {"outside the block", BlockStyle::Box, 7, 7, 7, 0, std::nullopt},
        {"zero width", BlockStyle::Box, 0, 7, 0, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlockPixel(c.style, c.w, c.h, c.x, c.y, red, bg), c.want) << c.name;
}

// ---------------------------------------------------------------- runs

// With seed 1 the generator gives 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962,
// 24464, 5705, 28145: frame 1 gets blocks at (9, 3) entry 2 and (4, 1) entry 0, frame 2 at
// (6, 6) entry 2 and (0, 1) entry 1 (x mod 16, y mod 8, entry mod 4; rows from the bottom).
TEST_F(RandomBlocks, SeededBlocksSitWhereTheDrawsPutThem)
{
    for (bool wy : {false, true}) {
        SCOPED_TRACE(wy ? "W/Y" : "24-bit");
        reset(16, 8, 0);
        if (wy)
            useWY(true);
        // Seeded again in each pass, so both modes see the same draws. Each block takes three, in
        // the order x, y, entry.
        gc::crtSrand(1);
        ASSERT_EQ(gen(boxes(4, 4, 2, 2)), 2);
        ASSERT_EQ(g_pFrames->size(), 3);
        struct Lit {
            int x, y, w, h, entry;
        };
        // The block at (6, 6) is 4 x 4 but is listed with height 2, since rows 8 and 9 lie above
        // the 8-row frame. Blocks of one frame do not overlap here, so their order does not affect
        // the result.
        const std::vector<Lit> frames[] = {{{9, 3, 4, 4, 2}, {4, 1, 4, 4, 0}}, {{6, 6, 4, 2, 2}, {0, 1, 4, 4, 1}}};
        for (int f = 0; f < 2; ++f)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 16; ++x) {
                    Want want = Bg;
                    for (const Lit& l : frames[f])
                        if (x >= l.x && x < l.x + l.w && y >= l.y && y < l.y + l.h)
                            want = E(l.entry);
                    // Every pixel is compared, so paint outside the listed blocks fails too. Frame
                    // 0 is the start frame, hence f + 1.
                    expectPixels({{f + 1, x, y, want}}, false);
                    if (wy) {
                        // The block's 24-bit colour, W and Y of the frame kept.
                        const Px3 c = want24(want);
                        EXPECT_EQ(px5(*g_pFramesWY->at(f + 1), x, y), (Px5{c[0], c[1], c[2], 0, 0}));
                    }
                }
        EXPECT_EQ(colors.m_readPos, 0) << "the read position is not used";
        // Both inserted frames belong to a single undo step.
        EXPECT_EQ(host.history.UndoCount(), 1);
    }
}

TEST_F(RandomBlocks, NoBlocksGiveBackgroundFramesOrLeaveFramesAlone)
{
    // The non-black fill tells new background frames apart from copies of the start frame.
    reset(16, 8, 0x33);
    ASSERT_EQ(gen(boxes(4, 4, 0, 3)), 3);
    for (int f = 1; f <= 3; ++f)
        expectPixels({{f, 0, 0, Bg}, {f, 15, 7, Bg}}, false);

    reset(16, 8, 0x33);
    makeFrames(4, 0);
    theApp.m_overwrite = 1;
    // The run draws over the three frames after frame 0; with no blocks their bytes must stay as
    // they were.
    const auto before = bytesOfFrames(1, 3);
    ASSERT_EQ(gen(boxes(4, 4, 0, 3)), 3);
    EXPECT_EQ(bytesOfFrames(1, 3), before);
    theApp.m_overwrite = 0;
}

TEST_F(RandomBlocks, OverwriteDrawsOverTheFramesAndTheTwinKeepsWhatIsNotCovered)
{
    reset(16, 8, 0);
    makeFrames(2, 0);
    useWY(true);
    theApp.m_overwrite = 1;
    gc::crtSrand(1);
    // Two blocks use the first six draws, so they are the first frame's blocks of the seeded test
    // above: (9, 3) in entry 2 and (4, 1) in entry 0. Pixel (0, 0) is covered by neither.
    ASSERT_EQ(gen(boxes(4, 4, 2, 1)), 1);
    // Frame 1 keeps its pattern where no block lies; the blocks are those of the seed.
    EXPECT_EQ(px(*g_pFrames->at(1), 0, 0), pat(0, 0, 1));
    EXPECT_EQ(px(*g_pFrames->at(1), 9, 3), entryPx(2));
    const Px5 kept = px5(*g_pFramesWY->at(1), 0, 0);
    EXPECT_EQ(kept[0], pat(0, 0, 1)[0]) << "the 5-channel frame is drawn over, not replaced";
    EXPECT_EQ(px5(*g_pFramesWY->at(1), 9, 3)[2], entryPx(2)[2]);
    // Overwriting one of the existing frames must leave both lists equally long.
    EXPECT_EQ(g_pFramesWY->size(), g_pFrames->size());
    // One undo brings the frame back.
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(px(*g_pFrames->at(1), 9, 3), pat(9, 3, 1));
    theApp.m_overwrite = 0;
}

TEST_F(RandomBlocks, GreyBlocksBecomeWInTheTwin)
{
    reset(8, 4, 0, 0);
    // The only entry, so the draw modulo 1 picks it whatever the seed gives. Its own W is 0, which
    // means the 90 expected in W below comes from the equal B, G and R.
    colors.m_entries.push_back(ColorSeqEntry::FromBgr(90, 90, 90, 0, 0));
    useWY(true);
    gc::crtSrand(1);
    ASSERT_EQ(gen(boxes(8, 4, 1, 1)), 1);
    // 41 mod 8 = 1, 18467 mod 4 = 3: one row of the block at x 1 .. 7, y 3.
    EXPECT_EQ(px(*g_pFrames->at(1), 1, 3), (Px3{90, 90, 90}));
    EXPECT_EQ(px5(*g_pFramesWY->at(1), 1, 3), (Px5{0, 0, 0, 90, 0}));
    // Column 0 lies left of the block and keeps the background.
    EXPECT_EQ(px5(*g_pFramesWY->at(1), 0, 3), (Px5{0, 0, 0, 0, 0}));
}

TEST_F(RandomBlocks, NothingWithoutFramesOrEntries)
{
    // With no entries there is no colour to choose, so the run makes nothing although five frames
    // are asked for.
    reset(16, 8, 0, 0);
    EXPECT_EQ(gen(boxes(4, 4, 2, 5)), 0);
    reset(16, 8, 0);
    EXPECT_EQ(gen(boxes(4, 4, 2, 0)), 0);
    EXPECT_EQ(g_pFrames->size(), 1);
    // A run that makes no frames must not leave an empty undo step.
    EXPECT_EQ(host.history.UndoCount(), 0);
}

} // namespace
