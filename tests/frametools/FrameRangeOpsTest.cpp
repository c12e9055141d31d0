// The frame-range tools apart from their dialogs: range checks, deleting and thinning,
// clearing, repeating, the paste's combinations, mirrors, order and repeats, the stagger,
// colour processing and the block tool's rectangle, each with its undo step and the
// 5-channel list kept index for index.
#include "frametools/FrameRangeOps.h"

#include "core/model/FrameClipboard.h"
#include "core/frameview/FrameCommands.h"
#include "RangeToolsSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

using namespace frametools;
using rangetest::pixel;
using rangetest::Px;
using rangetest::setPixel;
using rangetest::tagged;

// The tests share a frame target and an undo history from this fixture. makeSet numbers its frames
// from 1 and puts the number in a pixel's first byte, so tags() and tagsWY() show which frames are
// left, and in what order, in the 3-channel and the 5-channel list.
class RangeOps : public rangetest::RangeFixture {};

// ---- ranges ----

TEST(RangeCheck, ToIsCheckedBeforeFrom)
{
    // An end beyond the set is reported before the start is looked at: 20..13 of 12 has two faults
    // and gives To. An end before the start counts against the start, so 13..12 of 12 gives From.
    // Both bounds count from 1 and are inclusive, which is why 12..12 passes.
    struct Case {
        int from, to, frames;
        RangeFault fault;
    } const cases[] = {
        {5, 13, 12, RangeFault::To},   {5, 4, 12, RangeFault::From}, {0, 3, 12, RangeFault::From},
        {-3, 3, 12, RangeFault::From}, {1, 12, 12, RangeFault::None}, {12, 12, 12, RangeFault::None},
        {13, 12, 12, RangeFault::From}, {20, 13, 12, RangeFault::To},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckRange(c.from, c.to, c.frames), c.fault) << c.from << ".." << c.to;
}

// DeleteFrames takes a 0-based start and a count, so 2 and 3 remove frames 3, 4 and 5 from both
// lists, and the one undo step has to bring back both.
TEST_F(RangeOps, DeleteARangeAndUndoIt)
{
    theApp.m_useWY = 1;
    makeSet(3, 2, 10);
    // The pointer is kept to show later that undo puts back the very same frame object and not an
    // equal copy.
    const CFrameData* third = g_pFrames->at(2);
    std::int32_t cur = 9;
    ASSERT_EQ(DeleteFrames(target(), 2, 3, &history, cur), OpResult::Done);
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 6, 7, 8, 9, 10}));
    EXPECT_EQ(tagsWY(), tags());
    // The current index was the last of ten frames; with seven left it must be 6, again the last
    // one, or it would point past the end.
    EXPECT_EQ(cur, 6);
    ASSERT_EQ(history.UndoStep(0)->kind, FrameUndoStep::Delete);
    ASSERT_TRUE(history.Undo(target()));
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(tagsWY(), tags());
    EXPECT_EQ(g_pFrames->at(2), third);
    ASSERT_TRUE(history.Redo(target()));
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 6, 7, 8, 9, 10}));
}

// A set never ends up empty here: deleting its whole content puts one frame in the background
// colour in its place, in each list. Undo has to take that substitute away again as well as return
// the four frames.
TEST_F(RangeOps, DeletingEveryFrameLeavesOneBackgroundFrame)
{
    theApp.m_useWY = 1;
    theApp.m_bgColor = {7, 8, 9};
    // The first three bytes are the colour channels and the last two the extra ones, so byte 3 of
    // the substitute twin's first pixel must read 4.
    theApp.m_bgColorWY = {7, 8, 9, 4, 5};
    makeSet(3, 2, 4);
    std::int32_t cur = 3;
    ASSERT_EQ(DeleteFrames(target(), 0, 4, &history, cur), OpResult::Done);
    ASSERT_EQ(g_pFrames->size(), 1);
    EXPECT_EQ(cur, 0);
    EXPECT_EQ(pixel(*g_pFrames->at(0), 2, 1), (Px{7, 8, 9}));
    ASSERT_EQ(g_pFramesWY->size(), 1);
    EXPECT_EQ(g_pFramesWY->at(0)->Body()[3], 4);
    ASSERT_TRUE(history.Undo(target()));
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(tagsWY(), tags());
}

TEST_F(RangeOps, DeleteWithAShortFiveChannelListDeletesOnlyWhatIsThere)
{
    theApp.m_useW = 1;
    makeSet(3, 2, 6);
    // The list is fetched after makeSet, and its tail is cut so that it holds twins for indices 0
    // to 2 while the set has six frames.
    CFrameListWY* wy = g_frameManager.FramesWY(g_frameManager.GetSelected());
    wy->erase(3, 3); // three twins missing
    std::int32_t cur = 0;
    // The range covers indices 2 to 5, but of these only index 2 still has a twin. The erase in
    // the short list must not run past its end, and both lists must finish as frames 1 and 2.
    ASSERT_EQ(DeleteFrames(target(), 2, 4, &history, cur), OpResult::Done);
    EXPECT_EQ(tags(), (std::vector<int>{1, 2}));
    EXPECT_EQ(tagsWY(), tags());
}

// The pattern runs from the start of the range: with n = 2 over ten frames, 1 and 2 stay and 3
// goes, then 6 and 9 go, and 10 stays because the range ends before its group is complete.
TEST_F(RangeOps, ThinningKeepsNAndDeletesTheNext)
{
    theApp.m_useWY = 1;
    makeSet(2, 2, 10);
    std::int32_t cur = 9;
    ASSERT_EQ(ThinFrames(target(), 0, 10, 2, &history, cur), OpResult::Done);
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 4, 5, 7, 8, 10}));
    EXPECT_EQ(tagsWY(), tags());
    EXPECT_EQ(cur, 6);
    // The three frames removed lie apart from each other, yet they must form a single step, so
    // that one undo closes all the gaps.
    ASSERT_EQ(history.UndoCount(), 1);
    EXPECT_EQ(history.UndoStep(0)->kind, FrameUndoStep::Thin);
    ASSERT_TRUE(history.Undo(target()));
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(tagsWY(), tags());
}

TEST_F(RangeOps, ThinningInsideTheSetAndItsLimits)
{
    makeSet(2, 2, 10);
    std::int32_t cur = 0;
    // Frames 3..8 with n = 1: 4, 6, 8 go.
    ASSERT_EQ(ThinFrames(target(), 2, 6, 1, &history, cur), OpResult::Done);
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 5, 7, 9, 10}));
    // A negative n and 201 are refused before anything is deleted. The count of 7 is the whole set
    // as the first thinning left it, so the range itself is valid and n alone causes the refusal.
    for (int n : {-1, -5, 201}) {
        EXPECT_EQ(ThinFrames(target(), 0, 7, n, &history, cur), OpResult::BadParameter) << n;
        EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 5, 7, 9, 10}));
    }
    // n = 0 over every frame: one background frame; one undo gives the seven back.
    theApp.m_bgColor = {3, 3, 3};
    // Keeping none of each group deletes the full range, so this takes the same path to a single
    // background frame as deleting every frame does.
    ASSERT_EQ(ThinFrames(target(), 0, 7, 0, &history, cur), OpResult::Done);
    ASSERT_EQ(g_pFrames->size(), 1);
    EXPECT_EQ(pixel(*g_pFrames->at(0), 0, 0), (Px{3, 3, 3}));
    ASSERT_TRUE(history.Undo(target()));
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 5, 7, 9, 10}));
}

// Step 2 starts with the first frame of the range, so indices 0, 2 and 4 are cleared and 1 and 3
// keep their picture.
TEST_F(RangeOps, ClearingTheAreaOfEveryStepThFrame)
{
    theApp.m_bgColor = {9, 9, 9};
    makeSet(4, 3, 5);
    // Right and bottom are exclusive: the area covers columns 1 and 2 of rows 0 and 1. The pixels
    // checked below are two corners inside it, one cell to its left and one just under it.
    const CellRect area{1, 0, 3, 2};
    ASSERT_EQ(ClearArea(target(), 0, 5, area, 2, &history), OpResult::Done);
    for (int i = 0; i < 5; ++i) {
        const bool cleared = i % 2 == 0;
        EXPECT_EQ(pixel(*g_pFrames->at(i), 1, 0)[0], cleared ? 9 : i + 1) << i;
        EXPECT_EQ(pixel(*g_pFrames->at(i), 2, 1)[0], cleared ? 9 : i + 1) << i;
        EXPECT_EQ(pixel(*g_pFrames->at(i), 0, 0)[0], i + 1) << i; // outside the area
        EXPECT_EQ(pixel(*g_pFrames->at(i), 1, 2)[0], i + 1) << i;
    }
    // A step of 0 is refused and must leave no undo step behind, since the undo that follows has
    // to reach the clearing itself.
    EXPECT_EQ(ClearArea(target(), 0, 5, area, 0, &history), OpResult::BadParameter);
    ASSERT_TRUE(history.Undo(target()));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pixel(*g_pFrames->at(i), 1, 0)[0], i + 1);
}

// The number counts extra copies, not the total: with 2, each frame is shown three times, and its
// copies stand right behind it.
TEST_F(RangeOps, RepeatingFramesInPlace)
{
    theApp.m_useWY = 1;
    makeSet(2, 2, 3);
    ASSERT_EQ(RepeatFrames(target(), 0, 3, 2, &history), OpResult::Done);
    EXPECT_EQ(tags(), (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3, 3}));
    EXPECT_EQ(tagsWY(), tags());
    // A copy is a frame of its own. If the list held one object twice, painting one frame would
    // change its neighbour too.
    EXPECT_NE(g_pFrames->at(0), g_pFrames->at(1));
    ASSERT_TRUE(history.Undo(target()));
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(tagsWY(), tags());
    // These values lie on both sides of the accepted range. The undo before them left three
    // frames, so an accepted call would show at once in the tags.
    for (int n : {0, -1, 256, 300})
        EXPECT_EQ(RepeatFrames(target(), 0, 3, n, &history), OpResult::BadParameter) << n;
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3}));
    // Short of memory: refused, nothing changed.
    gc::MemoryProbe::setOverride(99);
    // The count of 5 and the range are valid, so the refusal can come only from the memory check,
    // which must run before the first copy is put into the list.
    EXPECT_EQ(RepeatFrames(target(), 0, 3, 5, &history), OpResult::MemoryShort);
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3}));
}

// A copied twin may be out of date even though the frame itself is right. Repeat and paste must
// therefore hand out twins that match the new frames and not carry an old state along.
TEST_F(RangeOps, RepeatedAndCopiedFramesCarryTwinsThatShowWhatTheyShow)
{
    theApp.m_useWY = 1;
    makeSet(2, 1, 2);
    // Frame 1 is painted after its twin was made: the twin is stale.
    std::memset(g_pFrames->at(0)->Body(), 9, 6);
    // memset writes straight into the body, past the frame's own methods, so the change has to be
    // announced by hand for the twin to count as outdated.
    g_pFrames->at(0)->MarkWritten();
    // Checks length, the in-step mark and the first byte, because a twin could be marked as
    // matching and still hold old pixels. The ASSERT inside leaves only this lambda when it fails;
    // the test itself goes on.
    auto expectInStep = [&](const char* what) {
        const CFrameListWY* wy = g_frameManager.FramesWY(g_frameManager.GetSelected());
        ASSERT_EQ(wy->size(), g_pFrames->size()) << what;
        for (int i = 0; i < g_pFrames->size(); ++i) {
            EXPECT_TRUE(wy->at(i)->InStepWith(*g_pFrames->at(i))) << what << " frame " << i;
            EXPECT_EQ(wy->at(i)->Body()[0], g_pFrames->at(i)->Body()[0]) << what << " frame " << i;
        }
    };

    ASSERT_EQ(RepeatFrames(target(), 0, 2, 2, &history), OpResult::Done);
    // The painted value 9 appears in the copies as well, so the repeat took the frame's present
    // picture and not its original tag 1.
    EXPECT_EQ(tags(), (std::vector<int>{9, 9, 9, 2, 2, 2}));
    expectInStep("repeat");

    // Copied to the clipboard and pasted back whole, with the clipboard's twins.
    std::memset(g_pFrames->at(3)->Body(), 7, 6);
    // Index 3 is the first of the three frames with tag 2. It gets a new picture, so its twin is
    // outdated once more when the copy to the clipboard starts.
    g_pFrames->at(3)->MarkWritten();
    QByteArray bytes;
    ASSERT_EQ(fops::EncodeFrames(*g_pFrames, 3, 1, CellRect{0, 0, 2, 1}, bytes), fops::EditResult::Done);
    // The refresh has to come before the companion is encoded: the companion is read from the
    // twins, and without it the clipboard would carry the 2 from before the painting beside a
    // frame showing 7.
    RefreshFramesWY(target());
    // The start, count and rectangle are the same as for the block, since the companion is matched
    // to the block frame by frame and by its length.
    const std::vector<std::uint8_t> companion =
        fops::EncodeCompanionWY(*g_frameManager.FramesWY(g_frameManager.GetSelected()), 3, 1, CellRect{0, 0, 2, 1});
    FrameClipboardBlock block;
    ASSERT_TRUE(FrameClipboardBlock::Decode(bytes, block));
    // Position 6 equals the number of frames, so the pasted frame is put at the end and found at
    // index 6.
    ASSERT_EQ(PasteBlock(block, CellRect{0, 0, 2, 1}, 6, PasteOptions{}, target(), companion, &history),
              OpResult::Done);
    EXPECT_EQ(g_pFrames->at(6)->Body()[0], 7);
    expectInStep("paste");
}

// ---- the clipboard block ----

TEST_F(RangeOps, BlockOfASelectionGoldenBytes)
{
    makeSet(7, 4, 1);
    // A 5 x 3 selection from (1, 1): body rows 4 - 4 = 0 .. 2, bytes from 3.
    QByteArray block;
    // The rectangle counts rows from the top while the body stores the bottom row first. Rows 1 to
    // 3 of four are therefore body rows 2 down to 0, and the block keeps the bottom-first order.
    ASSERT_EQ(fops::EncodeFrames(*g_pFrames, 0, 1, CellRect{1, 1, 6, 4}, block), fops::EditResult::Done);
    // The size is a 6-byte header plus three rows of 16 bytes: five pixels take 15 bytes, and each
    // row is filled up to a multiple of four.
    ASSERT_EQ(block.size(), 54);
    // The header is three 16-bit numbers, low byte first: width 5, height 3 and one frame.
    QByteArray expected("\x05\x00\x03\x00\x01\x00", 6);
    // The expected bytes are built from what makeSet draws: first the frame's number, then the
    // column, then the stored row.
    for (int y = 0; y < 3; ++y) {
        for (int x = 1; x < 6; ++x)
            {
                const char px3[3] = {char(1), char(x), char(y)};
                expected += QByteArray(px3, 3);
            }
        // This is the one filling byte that brings a 15-byte row to 16. It must be zero for the
        // comparison to be exact.
        expected += '\0';
    }
    EXPECT_EQ(block, expected);
    FrameClipboardBlock decoded;
    ASSERT_TRUE(FrameClipboardBlock::Decode(block, decoded));
    ASSERT_EQ(decoded.m_frames.size(), 1u);
    EXPECT_EQ(decoded.m_width, 5);
    EXPECT_EQ(std::memcmp(decoded.m_frames[0]->Body(), block.constData() + 6, 48), 0);
    // Hostile blocks: one byte short, a header claiming three frames with data for two, empty
    // sides, no frames.
    EXPECT_FALSE(fops::BlockLengthMatches(block.left(53)));
    // The header is followed by two frames of 48 bytes, 102 bytes in total. A count of 3 would
    // need 150 and must fail; a count of 2 fits exactly.
    QByteArray three = block + block.mid(6);
    three[4] = 3;
    EXPECT_FALSE(fops::BlockLengthMatches(three));
    three[4] = 2;
    EXPECT_TRUE(fops::BlockLengthMatches(three));
    // These are the low bytes of width, height and frame count. Their high bytes are already 0 in
    // this block, so clearing one makes the whole field 0.
    for (int field : {0, 2, 4}) {
        QByteArray zero = block;
        zero[field] = 0;
        EXPECT_FALSE(fops::BlockLengthMatches(zero)) << field;
    }
}

// ---- paste ----

TEST(PasteCombination, TheSixWays)
{
    // Colours are in B, G, R order. Mix halves the sum and drops the remainder, (200 + 101) / 2 =
    // 150, but a pixel that is black in all channels gives way to the other one instead of
    // darkening it. Transparent compares the source with the background colour, whatever that is,
    // and Lighten takes the larger value in each channel.
    struct Case {
        Blend blend;
        Px source, target, bg, result;
    } const cases[] = {
        {Blend::Copy, {1, 2, 3}, {9, 9, 9}, {0, 0, 0}, {1, 2, 3}},
        {Blend::Or, {0x0F, 0x0F, 0x0F}, {0xF0, 0xF0, 0xF0}, {0, 0, 0}, {0xFF, 0xFF, 0xFF}},
        {Blend::Xor, {0xFF, 0xFF, 0xFF}, {0x0F, 0x0F, 0x0F}, {0, 0, 0}, {0xF0, 0xF0, 0xF0}},
        {Blend::Mix, {200, 200, 200}, {101, 101, 101}, {0, 0, 0}, {150, 150, 150}},
        {Blend::Mix, {200, 10, 0}, {0, 0, 0}, {0, 0, 0}, {200, 10, 0}},   // black target: source
        {Blend::Mix, {0, 0, 0}, {40, 50, 60}, {0, 0, 0}, {40, 50, 60}},   // black source: target
        {Blend::Mix, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {1, 0, 0}},         // truncated
        {Blend::Transparent, {0, 0, 0}, {5, 6, 7}, {0, 0, 0}, {5, 6, 7}}, // the background keeps
        {Blend::Transparent, {1, 0, 0}, {5, 6, 7}, {0, 0, 0}, {1, 0, 0}},
        {Blend::Transparent, {9, 9, 9}, {5, 6, 7}, {9, 9, 9}, {5, 6, 7}},
        {Blend::Lighten, {10, 200, 30}, {20, 100, 40}, {0, 0, 0}, {20, 200, 40}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombinePixel(c.blend, c.source, c.target, c.bg), c.result) << int(c.blend);
        // The row form of the drawing gives the same.
        CFrameData src(1, 1, c.source[2], c.source[1], c.source[0]);
        // The frame constructor takes red, green, blue, while Px begins with blue, hence the
        // reversed indices.
        CFrameData dst(1, 1, c.target[2], c.target[1], c.target[0]);
        // Paste draws through this function and not pixel by pixel through CombinePixel, so the
        // two must agree for each way of combining.
        DrawBlockFrame(dst, src, CellRect{0, 0, 1, 1}, MirrorNone, c.blend, c.bg);
        EXPECT_EQ(pixel(dst, 0, 0), c.result) << int(c.blend);
    }
}

TEST(PasteMirror, PixelsOfEachMirror)
{
    // A 3 x 2 block: top row a b c, bottom row d e f (B carries the letter).
    CFrameData src(3, 2, nullptr);
    // The letters are laid out as seen, top row first, and setPixel and pixel count rows from the
    // top too, so the strings below read like the picture.
    const char letters[2][3] = {{'a', 'b', 'c'}, {'d', 'e', 'f'}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            setPixel(src, x, y, Px{std::uint8_t(letters[y][x]), 0, 0});
    struct Case {
        int mirror;
        const char* rows; // top row then bottom row
    } const cases[] = {{MirrorNone, "abcdef"}, {MirrorLeftRight, "cbafed"}, {MirrorTopBottom, "defabc"},
                       {MirrorBoth, "fedcba"}};
    for (const Case& c : cases) {
        // The target is larger than the block, and the rectangle is 3 x 2 like the block, so
        // nothing is stretched and the corners outside can show stray writes.
        CFrameData dst(5, 4, nullptr);
        DrawBlockFrame(dst, src, CellRect{1, 1, 4, 3}, c.mirror, Blend::Copy, {0, 0, 0});
        std::string got;
        for (int y = 1; y < 3; ++y)
            for (int x = 1; x < 4; ++x)
                got += char(pixel(dst, x, y)[0]);
        EXPECT_EQ(got, c.rows) << c.mirror;
        EXPECT_EQ(pixel(dst, 0, 0)[0], 0);
        EXPECT_EQ(pixel(dst, 4, 3)[0], 0);
    }
}

// Each target pixel takes the source pixel at half its offset inside the rectangle. Target (7, 4)
// is offset (5, 3), which reads source (2, 1) and gives 12.
TEST(PasteStretch, EightByFourIntoSixteenByEightDoublesEveryPixel)
{
    CFrameData src(8, 4, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            setPixel(src, x, y, Px{std::uint8_t(10 * y + x), 1, 2});
    CFrameData dst(20, 10, nullptr);
    DrawBlockFrame(dst, src, CellRect{2, 1, 18, 9}, MirrorNone, Blend::Copy, {0, 0, 0});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(pixel(dst, 2 + x, 1 + y), (Px{std::uint8_t(10 * (y / 2) + x / 2), 1, 2})) << x << "," << y;
}

// Builds a decoded block by hand, without the byte form. The width and height have to match the
// frames given, as the two are set separately.
FrameClipboardBlock blockOf(int w, int h, std::initializer_list<int> tagList)
{
    FrameClipboardBlock b;
    b.m_width = w;
    b.m_height = h;
    for (int t : tagList)
        b.m_frames.push_back(tagged(w, h, t));
    return b;
}

// Reversing turns the order round within a round, not across the rounds: 21, 22, 23 twice becomes
// 23, 22, 21, 23, 22, 21.
TEST_F(RangeOps, InsertInOrderReversedAndRepeated)
{
    theApp.m_useWY = 1;
    struct Case {
        bool reverse;
        std::vector<int> run;
    } const cases[] = {{false, {21, 22, 23, 21, 22, 23}}, {true, {23, 22, 21, 23, 22, 21}}};
    for (const Case& c : cases) {
        // Each case starts from a fresh state, so the 5-channel flag, the history and the set are
        // prepared again after the reset.
        ResetSharedState();
        theApp.m_useWY = 1;
        history.Clear();
        makeSet(4, 3, 10);
        const FrameClipboardBlock block = blockOf(4, 3, {21, 22, 23});
        PasteOptions o;
        o.times = 2;
        o.reverse = c.reverse;
        int made = 0;
        // For an insert the position is the number of frames that stay in front: 5 puts the run
        // between frames 5 and 6. Three block frames in two rounds make six.
        ASSERT_EQ(PasteBlock(block, CellRect{0, 0, 4, 3}, 5, o, target(), {}, &history, &made), OpResult::Done);
        EXPECT_EQ(made, 6);
        std::vector<int> expected{1, 2, 3, 4, 5};
        expected.insert(expected.end(), c.run.begin(), c.run.end());
        for (int i = 6; i <= 10; ++i)
            expected.push_back(i);
        EXPECT_EQ(tags(), expected);
        EXPECT_EQ(tagsWY(), tags());
        // Ten old and six new frames must be sixteen separate objects. The second round may not
        // reuse the frames of the first.
        std::set<const CFrameData*> distinct;
        for (const auto& f : *g_pFrames)
            distinct.insert(f.get());
        EXPECT_EQ(distinct.size(), 16u);
        ASSERT_EQ(history.UndoStep(0)->kind, FrameUndoStep::Insert);
        EXPECT_EQ(history.UndoStep(0)->start, 5);
        EXPECT_EQ(history.UndoStep(0)->count, 6);
        ASSERT_TRUE(history.Undo(target()));
        EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        EXPECT_EQ(tagsWY(), tags());
    }
}

TEST_F(RangeOps, InsertPositionsAtTheEnds)
{
    makeSet(4, 3, 10);
    const FrameClipboardBlock block = blockOf(4, 3, {21});
    PasteOptions o;
    // A position beyond the end is pulled back to the end. The list must grow by just one frame,
    // with no empty entries filling the gap up to 99.
    ASSERT_EQ(PasteBlock(block, CellRect{0, 0, 4, 3}, 99, o, target(), {}, &history), OpResult::Done);
    ASSERT_EQ(g_pFrames->size(), 11);
    EXPECT_EQ(tags().back(), 21);
    for (const auto& f : *g_pFrames)
        EXPECT_NE(f, nullptr);
    ASSERT_EQ(PasteBlock(block, CellRect{0, 0, 4, 3}, 0, o, target(), {}, &history), OpResult::Done);
    EXPECT_EQ(tags().front(), 21);
    EXPECT_EQ(PasteBlock(block, CellRect{0, 0, 4, 3}, -1, o, target(), {}, &history), OpResult::BadParameter);
    // When overwriting, the position is a frame number counted from 1, so 0, which is valid for an
    // insert, is refused here.
    o.insert = false;
    EXPECT_EQ(PasteBlock(block, CellRect{0, 0, 4, 3}, 0, o, target(), {}, &history), OpResult::BadParameter);
    // Zero rounds is not an error but has nothing to do. The final size of 12 comes from the two
    // inserts that succeeded.
    o.times = 0;
    EXPECT_EQ(PasteBlock(block, CellRect{0, 0, 4, 3}, 1, o, target(), {}, &history), OpResult::Nothing);
    EXPECT_EQ(g_pFrames->size(), 12);
}

TEST_F(RangeOps, InsertTakesTheCompanionOnlyWhenItIsTheBlocks)
{
    theApp.m_useWY = 1;
    makeSet(2, 1, 2);
    const FrameClipboardBlock block = blockOf(2, 1, {31, 32});
    // Room for two frames of one row each at the 5-channel stride. The colour bytes stay 0, which
    // later tells twins taken from here apart from twins made out of the pasted frames.
    std::vector<std::uint8_t> companion(2 * CFrameDataWY::Stride(2), 0);
    companion[3] = 77;                                 // W of frame 0
    companion[CFrameDataWY::Stride(2) + 3] = 78;       // W of frame 1
    PasteOptions o;
    o.reverse = true;
    ASSERT_EQ(PasteBlock(block, CellRect{0, 0, 2, 1}, 2, o, target(), companion, &history), OpResult::Done);
    CFrameListWY* wy = g_frameManager.FramesWY(g_frameManager.GetSelected());
    ASSERT_EQ(wy->size(), 4);
    // The companion has to be reversed together with the block, otherwise each new frame would get
    // the twin of the other.
    EXPECT_EQ(wy->at(2)->Body()[3], 78); // reversed: block frame 1 first, with its twin
    EXPECT_EQ(wy->at(3)->Body()[3], 77);
    // Mirrored, or a companion of another length: twins of the new frames.
    o.mirror = MirrorLeftRight;
    // The companion holds unmirrored pictures, so it does not fit mirrored frames. It is left
    // aside and the twins are made from the new frames, whose W is 0.
    ASSERT_EQ(PasteBlock(block, CellRect{0, 0, 2, 1}, 4, o, target(), companion, &history), OpResult::Done);
    EXPECT_EQ(wy->at(4)->Body()[3], 0);
    o.mirror = MirrorNone;
    // One byte short is enough for the companion not to belong to this block. The paste still
    // succeeds, with twins made from the frames.
    companion.pop_back();
    ASSERT_EQ(PasteBlock(block, CellRect{0, 0, 2, 1}, 6, o, target(), companion, &history), OpResult::Done);
    EXPECT_EQ(wy->at(6)->Body()[3], 0);
    // Twins made from the new frames carry their colours; the companion's frames its own.
    const std::vector<int> wyTags = tagsWY();
    // The two zeros are the companion's own frames with their empty colour bytes; the four tags
    // after them come from the two pastes that built their twins from the frames.
    EXPECT_EQ(wyTags, (std::vector<int>{1, 2, 0, 0, 32, 31, 32, 31}));
    EXPECT_EQ(wyTags.size(), tags().size());
}

TEST_F(RangeOps, OverwriteFromTheLastFrameAppends)
{
    theApp.m_useWY = 1;
    // The appended frames start in the background colour, so it has to be black for OR to leave
    // the block's own values 0x1F and 0x2F in them.
    theApp.m_bgColor = {0, 0, 0};
    makeSet(2, 2, 4);
    const FrameClipboardBlock block = blockOf(2, 2, {0x0F, 0x1F, 0x2F});
    PasteOptions o;
    o.insert = false;
    o.blend = Blend::Or;
    int made = 0;
    // Overwriting starts on frame 4, the last one. The first block frame lands there and the other
    // two need new frames at the end, and all three count as made.
    ASSERT_EQ(PasteBlock(block, CellRect{0, 0, 2, 2}, 4, o, target(), {}, &history, &made), OpResult::Done);
    EXPECT_EQ(made, 3);
    // Frame 4 (tag 4) OR 0x0F; the two appended background frames take the others.
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 4 | 0x0F, 0x1F, 0x2F}));
    EXPECT_EQ(tagsWY().size(), 6u);
    // The step is a rewrite although the list also grew, so its undo has to remove the two
    // appended frames as well as restore frame 4.
    ASSERT_EQ(history.UndoStep(0)->kind, FrameUndoStep::Rewrite);
    ASSERT_TRUE(history.Undo(target()));
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(tagsWY(), tags());
}

TEST_F(RangeOps, OverwriteRoundsReversedIntoTheSelection)
{
    makeSet(4, 4, 6);
    const FrameClipboardBlock block = blockOf(2, 2, {41, 42});
    PasteOptions o;
    o.insert = false;
    o.times = 2;
    o.reverse = true;
    // Position 2 is the second frame, and two reversed rounds of a two-frame block cover frames 2
    // to 5 with 42, 41, 42, 41. Frames 1 and 6 stay as they were.
    ASSERT_EQ(PasteBlock(block, CellRect{1, 1, 3, 3}, 2, o, target(), {}, &history), OpResult::Done);
    const int expected[] = {1, 42, 41, 42, 41, 6};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pixel(*g_pFrames->at(i), 1, 1)[0], expected[i]) << i;
        EXPECT_EQ(pixel(*g_pFrames->at(i), 0, 0)[0], i + 1) << i; // outside the selection
    }
}

// ---- stagger ----

FrameClipboardBlock stripBlock(int w, int h, int n)
{
    FrameClipboardBlock b;
    b.m_width = w;
    b.m_height = h;
    for (int j = 0; j < n; ++j)
        b.m_frames.push_back(std::make_unique<CFrameData>(w, h, std::uint8_t(0), std::uint8_t(0), std::uint8_t(100 + j)));
    return b;
}

TEST_F(RangeOps, StaggerRowsFromTheTop)
{
    theApp.m_useWY = 1;
    makeSet(16, 8, 3);
    const FrameClipboardBlock block = stripBlock(16, 1, 10);
    // A delay of 0 must behave like 1, which is what the std::max below expresses.
    for (int d : {1, 3, 0}) {
        ResetSharedState();
        theApp.m_useWY = 1;
        history.Clear();
        makeSet(16, 8, 3);
        // A block as wide as the area is a row strip, and direction 0 starts it at the top. One
        // frame is inserted for each block frame, after frame 1, so three frames become thirteen.
        ASSERT_EQ(Stagger(block, CellRect{0, 0, 16, 8}, 1, d, 0, target(), &history), OpResult::Done);
        ASSERT_EQ(g_pFrames->size(), 13);
        EXPECT_EQ(tagsWY().size(), 13u);
        const int step = std::max(d, 1);
        for (int j = 0; j < 10; ++j) {
            const CFrameData& f = *g_pFrames->at(1 + j);
            for (int k = 0; k < 8; ++k) {
                // Each row runs one delay behind the row above it. With d = 3, row 2 of frame 7
                // shows block frame 7 - 6 = 1, value 101; row 3 would need frame -2 and still
                // shows the background.
                const int src = j - k * step;
                EXPECT_EQ(pixel(f, 5, k)[0], src >= 0 ? 100 + src : 0) << "d " << d << " frame " << j << " row " << k;
            }
        }
        EXPECT_EQ(history.UndoStep(0)->kind, FrameUndoStep::Insert);
        ASSERT_TRUE(history.Undo(target()));
        EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3}));
    }
}

TEST_F(RangeOps, StaggerColumnsFromTheRightAndTheShapes)
{
    makeSet(8, 8, 1);
    // An 8-tall, 1-wide strip whose rows differ: block row y (from the bottom) carries 10 y + j.
    FrameClipboardBlock block;
    block.m_width = 1;
    block.m_height = 8;
    for (int j = 0; j < 4; ++j) {
        auto f = std::make_unique<CFrameData>(1, 8, nullptr);
        // Row(y) counts from the bottom. The value differs by row and by frame, so a strip drawn
        // upside down or taken from the wrong frame is noticed.
        for (int y = 0; y < 8; ++y)
            f->Row(y)[0] = std::uint8_t(10 * y + j + 1);
        block.m_frames.push_back(std::move(f));
    }
    // A block as tall as the area is a column strip, and direction 1 lets it enter from the right:
    // column 7 is current and each column to its left is one frame later.
    ASSERT_EQ(Stagger(block, CellRect{0, 0, 8, 8}, 1, 1, 1, target(), &history), OpResult::Done);
    ASSERT_EQ(g_pFrames->size(), 5);
    const CFrameData& f3 = *g_pFrames->at(4); // frame j = 3
    for (int k = 0; k < 8; ++k)
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(f3.Row(y)[3 * (7 - k)], k <= 3 ? 10 * y + (3 - k) + 1 : 0) << k << "," << y;
    // A block as wide and as tall as the area is a column strip: column x = 0 of the block.
    ResetSharedState();
    makeSet(4, 2, 1);
    FrameClipboardBlock square = stripBlock(4, 2, 1);
    // Sets the blue byte of column 1 in the bottom row, the same row that is read below as y = 1
    // from the top.
    square.m_frames[0]->Row(0)[3] = 55; // column 1 differs: it must not show
    // Both shapes match here and the column strip wins. The history may be null, in which case the
    // frames are inserted without an undo step.
    ASSERT_EQ(Stagger(square, CellRect{0, 0, 4, 2}, 1, 1, 0, target(), nullptr), OpResult::Done);
    EXPECT_EQ(pixel(*g_pFrames->at(1), 0, 1)[0], 100);
    // Column 1 is one frame behind column 0, so in the first new frame it is still background and
    // shows neither 100 nor the 55.
    EXPECT_EQ(pixel(*g_pFrames->at(1), 1, 1)[0], 0);
    // Neither shape: refused, nothing changed; a position below 0 too.
    ResetSharedState();
    makeSet(16, 8, 2);
    // The block is neither 16 wide nor 8 tall, so it fits neither kind of strip and no frame may
    // be inserted.
    EXPECT_EQ(Stagger(stripBlock(5, 2, 3), CellRect{0, 0, 16, 8}, 1, 1, 0, target(), &history), OpResult::SizeError);
    EXPECT_EQ(Stagger(stripBlock(16, 1, 3), CellRect{0, 0, 16, 8}, -1, 1, 0, target(), &history),
              OpResult::BadParameter);
    EXPECT_EQ(g_pFrames->size(), 2);
}

TEST_F(RangeOps, StaggerInsideASelectionFromTheBottom)
{
    theApp.m_bgColor = {1, 1, 1};
    makeSet(6, 5, 1);
    // For a row strip direction 1 starts at the bottom of the selection. The new frames have the
    // full size of the set, and what lies outside the selection is filled with the background
    // colour.
    ASSERT_EQ(Stagger(stripBlock(3, 1, 3), CellRect{2, 1, 5, 4}, 0, 1, 1, target(), &history), OpResult::Done);
    ASSERT_EQ(g_pFrames->size(), 4);
    const CFrameData& f = *g_pFrames->at(2); // frame j = 2
    EXPECT_EQ(pixel(f, 3, 3)[0], 102);       // bottom row of the selection: block frame 2
    EXPECT_EQ(pixel(f, 3, 2)[0], 101);
    EXPECT_EQ(pixel(f, 3, 1)[0], 100);
    EXPECT_EQ(pixel(f, 1, 3)[0], 1); // outside the selection: background
    EXPECT_EQ(pixel(f, 3, 4)[0], 1);
    EXPECT_EQ(pixel(f, 3, 0)[0], 1);
}

// ---- colour processing ----

TEST(ColorProcessPixels, ReplaceTable)
{
    // When both colours are made only of 0 and 255, a pixel matches at any brightness: its
    // channels that are 255 in the from colour must be equal and the others 0, and that brightness
    // moves to the target's channels. Red 128 thus becomes green 128, while {0, 5, 128} stays. If
    // either colour has other values, or the from colour is black, the match is exact.
    struct Case {
        Px from, to, in, out;
    } const cases[] = {
        // B, G, R
        {{0, 0, 255}, {0, 255, 0}, {0, 0, 128}, {0, 128, 0}},
        {{0, 0, 255}, {0, 255, 0}, {0, 5, 128}, {0, 5, 128}},
        {{0, 0, 255}, {0, 255, 0}, {0, 0, 0}, {0, 0, 0}},
        {{255, 255, 255}, {255, 0, 0}, {77, 77, 77}, {77, 0, 0}},
        {{255, 255, 255}, {255, 0, 0}, {77, 77, 78}, {77, 77, 78}},
        {{255, 255, 255}, {255, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{255, 255, 255}, {255, 0, 0}, {1, 1, 1}, {1, 0, 0}},
        {{255, 255, 255}, {255, 0, 0}, {255, 255, 255}, {255, 0, 0}},
        // Two pure channels: yellow (G = R) at any brightness, other hues not.
        {{0, 255, 255}, {255, 255, 0}, {0, 9, 9}, {9, 9, 0}},
        {{0, 255, 255}, {255, 255, 0}, {0, 9, 8}, {0, 9, 8}},
        {{255, 0, 255}, {0, 255, 0}, {40, 0, 40}, {0, 40, 0}},
        {{255, 255, 0}, {0, 0, 255}, {3, 3, 0}, {0, 0, 3}},
        // Black as F: the exact colour is replaced.
        {{0, 0, 0}, {0, 255, 0}, {0, 0, 0}, {0, 255, 0}},
        {{0, 0, 0}, {0, 255, 0}, {0, 0, 1}, {0, 0, 1}},
        // Not pure: exact colours only.
        {{10, 20, 30}, {1, 2, 3}, {10, 20, 30}, {1, 2, 3}},
        {{10, 20, 30}, {1, 2, 3}, {20, 40, 60}, {20, 40, 60}},
        {{0, 0, 255}, {0, 128, 0}, {0, 0, 255}, {0, 128, 0}},
        {{0, 0, 255}, {0, 128, 0}, {0, 0, 128}, {0, 0, 128}},
    };
    for (const Case& c : cases) {
        ColorOptions o;
        o.way = ColorWay::Replace;
        o.from = c.from;
        o.to = c.to;
        const Px got = RecolorPixel(o, c.in);
        EXPECT_EQ(got, c.out) << int(c.in[0]) << "," << int(c.in[1]) << "," << int(c.in[2]);
    }
}

TEST(ColorProcessPixels, SwapAndAddTables)
{
    const Px bgr{1, 2, 3};
    // The pixel 1, 2, 3 shows where each channel goes: 0 exchanges blue and green, 1 green and
    // red, 3 blue and red, while 2 and 4 rotate the three in opposite directions. The numbers 7
    // and -1 outside this list act like 1.
    const std::pair<int, Px> swaps[] = {{0, {2, 1, 3}}, {1, {1, 3, 2}}, {2, {2, 3, 1}}, {3, {3, 2, 1}},
                                        {4, {3, 1, 2}}, {7, {1, 3, 2}}, {-1, {1, 3, 2}}};
    for (auto [s, out] : swaps) {
        ColorOptions o;
        o.way = ColorWay::Swap;
        o.swap = s;
        EXPECT_EQ(RecolorPixel(o, bgr), out) << s;
    }
    // The sum is held to 0..255 in each ticked channel and the others stay: 250 + 20 gives 255, 10
    // - 20 gives 0. The amount is first cut to a signed 16-bit number, so 0x10005 adds 5 and
    // 0xFFFF subtracts 1.
    struct AddCase {
        int amount;
        bool b, g, r;
        Px in, out;
    } const adds[] = {
        {-255, false, true, false, {10, 200, 30}, {10, 0, 30}},
        {255, true, true, true, {10, 200, 30}, {255, 255, 255}},
        {20, true, false, true, {250, 0, 5}, {255, 0, 25}},
        {-20, true, true, true, {10, 30, 20}, {0, 10, 0}},
        {0x10005, true, false, false, {1, 1, 1}, {6, 1, 1}}, // 16 bits
        {0xFFFF, true, false, false, {1, 1, 1}, {0, 1, 1}}, // -1
    };
    for (const AddCase& c : adds) {
        ColorOptions o;
        o.way = ColorWay::Add;
        o.amount = c.amount;
        o.blue = c.b;
        o.green = c.g;
        o.red = c.r;
        EXPECT_EQ(RecolorPixel(o, c.in), c.out) << c.amount;
    }
}

TEST_F(RangeOps, ColorProcessOverARangeAndTheArea)
{
    makeSet(4, 3, 4);
    for (int i = 0; i < 4; ++i)
        setPixel(*g_pFrames->at(i), 1, 1, Px{0, 0, 128});
    ColorOptions o; // red to green
    // Start 1 and count 2 cover the second and third frame; the same red pixel in the first and
    // fourth shows that neither end of the range is overrun.
    ASSERT_EQ(ColorProcess(target(), 1, 2, CellRect{0, 0, 4, 3}, o, {}, &history), OpResult::Done);
    EXPECT_EQ(pixel(*g_pFrames->at(0), 1, 1), (Px{0, 0, 128}));
    EXPECT_EQ(pixel(*g_pFrames->at(1), 1, 1), (Px{0, 128, 0}));
    EXPECT_EQ(pixel(*g_pFrames->at(2), 1, 1), (Px{0, 128, 0}));
    EXPECT_EQ(pixel(*g_pFrames->at(3), 1, 1), (Px{0, 0, 128}));
    ASSERT_EQ(history.UndoStep(0)->kind, FrameUndoStep::Rewrite);
    ASSERT_TRUE(history.Undo(target()));
    EXPECT_EQ(pixel(*g_pFrames->at(1), 1, 1), (Px{0, 0, 128}));
    // Swap 3 in a selection only.
    o.way = ColorWay::Swap;
    o.swap = 3;
    // The rectangle is the single cell (1, 1), where swap 3 moves the red 128 to blue. Its
    // right-hand neighbour must keep its value.
    ASSERT_EQ(ColorProcess(target(), 0, 1, CellRect{1, 1, 2, 2}, o, {}, &history), OpResult::Done);
    EXPECT_EQ(pixel(*g_pFrames->at(0), 1, 1), (Px{128, 0, 0}));
    EXPECT_EQ(pixel(*g_pFrames->at(0), 2, 1)[0], 1); // outside: unchanged
}

TEST_F(RangeOps, LampAndDarkMasksClearWhatTheyDoNotMark)
{
    theApp.m_bgColor = {5, 5, 5};
    makeSet(4, 3, 2);
    // Marked: (row 0, col 0) and (row 2, col 3), top row first.
    std::vector<std::uint8_t> mask(12, 0);
    mask[0] = 1;
    // The mask has one byte per cell in reading order, so row 2, column 3 of a width of 4 is entry
    // 11, the last.
    mask[2 * 4 + 3] = 1;
    ColorOptions o;
    o.way = ColorWay::Lamps;
    ASSERT_EQ(ColorProcess(target(), 0, 2, CellRect{0, 0, 4, 3}, o, mask, &history), OpResult::Done);
    for (int i = 0; i < 2; ++i)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const bool keep = (y == 0 && x == 0) || (y == 2 && x == 3);
                EXPECT_EQ(pixel(*g_pFrames->at(i), x, y)[0], keep ? i + 1 : 5) << i << ":" << x << "," << y;
            }
    // No marked cell, or a mask of another size: nothing, no step.
    history.Clear();
    // An empty mask would clear the complete picture of each frame, so it is turned down as
    // nothing to do.
    EXPECT_EQ(ColorProcess(target(), 0, 2, CellRect{0, 0, 4, 3}, o, std::vector<std::uint8_t>(12, 0), &history),
              OpResult::Nothing);
    // Eleven entries cannot cover twelve cells. The size is checked apart from the content, as all
    // of these entries are marked.
    EXPECT_EQ(ColorProcess(target(), 0, 2, CellRect{0, 0, 4, 3}, o, std::vector<std::uint8_t>(11, 1), &history),
              OpResult::BadParameter);
    // Neither of the two calls may push a step, or the user would have an undo that changes
    // nothing.
    EXPECT_EQ(history.UndoCount(), 0);
    // The dark mask of a frame.
    CFrameData cur(3, 2, nullptr);
    // The smallest possible value in one channel is enough for a cell to count as lit. It becomes
    // entry 2, because this mask also begins with the top row.
    setPixel(cur, 2, 0, Px{0, 0, 1});
    EXPECT_EQ(NonBlackMask(cur), (std::vector<std::uint8_t>{0, 0, 1, 0, 0, 0}));
}

// ---- block tool ----

TEST(BlockTool, Arithmetic)
{
    // Buttons 0 to 3 are left, right, up and down; 4 is up and left, 7 down and right. Without
    // move, just the edge on that side shifts; with move, both edges do, and each is held to the
    // 10 x 8 frame. Moving {2, 2, 5, 4} down by 9 wants rows 11 to 13 and ends as 7 to 8, so at
    // least one row is left.
    struct Case {
        CellRect before;
        int button;
        bool move;
        int dx, dy;
        CellRect after;
        bool ok;
    } const cases[] = {
        // left = right: the whole frame first, then the step.
        {{3, 3, 3, 5}, 0, false, 1, 1, {0, 0, 10, 8}, true},
        {{3, 3, 3, 5}, 1, true, 2, 1, {2, 0, 10, 8}, true},
        // Move left at the left edge narrows, never below 1.
        {{0, 2, 4, 5}, 0, true, 1, 1, {0, 2, 3, 5}, true},
        {{0, 2, 2, 5}, 0, true, 5, 1, {0, 2, 1, 5}, true},
        {{2, 2, 5, 4}, 0, true, 1, 1, {1, 2, 4, 4}, true},
        {{2, 2, 5, 4}, 0, false, 1, 1, {1, 2, 5, 4}, true},
        // Enlarge down by 2 from (2, 2, 5, 4); by 9, held to the rows.
        {{2, 2, 5, 4}, 3, false, 1, 2, {2, 2, 5, 6}, true},
        {{2, 2, 5, 4}, 3, false, 1, 9, {2, 2, 5, 8}, true},
        {{2, 2, 5, 4}, 3, true, 1, 9, {2, 7, 5, 8}, true},
        {{2, 2, 5, 4}, 2, true, 1, 1, {2, 1, 5, 3}, true},
        {{2, 2, 5, 4}, 7, false, 3, 3, {2, 2, 8, 7}, true},
        {{2, 2, 5, 4}, 4, true, 1, 1, {1, 1, 4, 3}, true},
        {{8, 6, 10, 8}, 1, true, 4, 0, {9, 6, 10, 8}, true},
        // Negative steps and unknown buttons change nothing.
        {{2, 2, 5, 4}, 0, true, -1, 1, {2, 2, 5, 4}, false},
        {{2, 2, 5, 4}, 1, true, 1, -3, {2, 2, 5, 4}, false},
        {{2, 2, 5, 4}, 8, true, 1, 1, {2, 2, 5, 4}, false},
        // A selection beyond the frame is held to it.
        {{5, 5, 40, 40}, 0, false, 1, 1, {4, 5, 10, 8}, true},
    };
    for (const Case& c : cases) {
        CellRect r = c.before;
        // The rectangle is changed in place, and the result tells whether the step was accepted. A
        // negative step is refused even in the direction the button does not use, as with right
        // and dy = -3, and the rectangle then stays as it was.
        EXPECT_EQ(BlockStep(r, c.button, c.move, c.dx, c.dy, 10, 8), c.ok) << c.button;
        EXPECT_EQ(r, c.after) << c.button << " " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

} // namespace
