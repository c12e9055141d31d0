// The frames on the clipboard: the block byte for byte, its decoding and its checks.
#include "FrameTestSupport.h"

#include "core/model/FrameClipboard.h"
#include "support/TestSupport.h"

using namespace frametest;

namespace {

// Deriving without adding anything gives these tests their own suite name, while set-up comes from
// FrameModelTest.
class FrameClipboard : public FrameModelTest {};

// Each pixel holds its frame number, column and row as its three bytes, so a byte that lands in
// the wrong place shows up as a wrong value. handMadeBlock writes the same triples by hand.
std::vector<std::unique_ptr<CFrameData>> threeFrames()
{
    std::vector<std::unique_ptr<CFrameData>> frames;
    for (int j = 0; j < 3; ++j) {
        // The three-byte constructor leaves no lamp buffer and is the case most likely to
        // have stale fill bytes if they were not zeroed.
        auto f = std::make_unique<CFrameData>(5, 2, std::uint8_t(0xEE), std::uint8_t(0xEE), std::uint8_t(0xEE));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x)
                setPx(*f, x, y, {std::uint8_t(j), std::uint8_t(x), std::uint8_t(y)});
        frames.push_back(std::move(f));
    }
    return frames;
}

// The expected bytes are assembled without calling Encode, so encoder and decoder are each held
// against an independent block. The head is three little-endian 16-bit values: width 5, height 2,
// count 3.
QByteArray handMadeBlock()
{
    QByteArray b = QByteArray::fromHex("050002000300");
    for (int j = 0; j < 3; ++j)
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 5; ++x)
                b.append(char(j)).append(char(x)).append(char(y));
            b.append('\0'); // 3W + (W mod 4) = 16 bytes per row
        }
    return b;
}

} // namespace

TEST_F(FrameClipboard, BlockOfThreeFramesOf5x2Is102Bytes)
{
    const auto frames = threeFrames();
    const std::vector<const CFrameData*> ptrs{frames[0].get(), frames[1].get(), frames[2].get()};
    QByteArray block;
    ASSERT_TRUE(FrameClipboardBlock::Encode(ptrs, 5, 2, block));
    // Six head bytes plus 3 frames of 2 rows of 16 bytes: 6 + 96 = 102.
    EXPECT_EQ(block.size(), 102);
    EXPECT_EQ(FrameClipboardBlock::BlockBytes(5, 2, 3), 102u);
    EXPECT_EQ(gctest::hex(block), gctest::hex(handMadeBlock()));
    // The row length of the block is the frame stride for every width.
    for (int w = 1; w <= 9; ++w)
        EXPECT_EQ(std::size_t(3 * w + w % 4), CFrameData::Stride(w)) << w;
}

TEST_F(FrameClipboard, DecodeGivesTheSameBodies)
{
    QByteArray block = handMadeBlock();
    // Offset 21 is the fill byte that ends the first row of frame 0. The body comparison below
    // covers padding too, so Decode has to zero it rather than copy it.
    block[6 + 15] = 'X'; // a fill byte that is not zero
    FrameClipboardBlock out;
    ASSERT_TRUE(FrameClipboardBlock::Decode(block, out));
    EXPECT_EQ(out.m_width, 5);
    EXPECT_EQ(out.m_height, 2);
    ASSERT_EQ(out.m_frames.size(), 3u);
    const auto frames = threeFrames();
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(bodyBytes(*out.m_frames[std::size_t(j)]), bodyBytes(*frames[std::size_t(j)])) << j;
}

TEST_F(FrameClipboard, EncodeFromAFrameList)
{
    // Add leaves one frame at index 0, so the three pushed after it sit at 1 to 3. Encoding three
    // from index 1 therefore ends exactly at the list's end, while three from index 2 would need a
    // fifth frame.
    ASSERT_TRUE(g_frameManager.Add(5, 2));
    for (auto& f : threeFrames())
        g_pFrames->push_back(std::move(f));
    QByteArray block;
    ASSERT_TRUE(FrameClipboardBlock::Encode(*g_pFrames, 1, 3, block));
    EXPECT_EQ(block, handMadeBlock());
    EXPECT_FALSE(FrameClipboardBlock::Encode(*g_pFrames, 2, 3, block)) << "range past the list";
    EXPECT_FALSE(FrameClipboardBlock::Encode(*g_pFrames, -1, 2, block));
    EXPECT_FALSE(FrameClipboardBlock::Encode(*g_pFrames, 0, 0, block));
}

TEST_F(FrameClipboard, BadBlocksAreRefusedAndLeaveTheTargetAlone)
{
    const QByteArray good = handMadeBlock();
    QByteArray oneMore = good;
    // Byte 4 is the low byte of the count. Four frames would need 6 + 4 * 32 = 134 bytes, but only
    // 102 are there.
    oneMore[4] = 4; // n claims one frame more than the block holds
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"head cut", good.left(5)},
        {"one frame more than it holds", oneMore},
        {"last byte missing", good.left(101)},
        {"width 0", QByteArray::fromHex("000002000000")},
        {"height 0", QByteArray::fromHex("050000000000")},
        {"huge claim", QByteArray::fromHex("ffffffffffff") + QByteArray(100, '\0')},
    };
    // The target starts with a recognisable width and one frame, so a Decode that stored anything
    // before finishing its checks would be noticed.
    for (const auto& c : cases) {
        FrameClipboardBlock out;
        out.m_width = 77;
        out.m_frames.push_back(std::make_unique<CFrameData>(1, 1, nullptr));
        EXPECT_FALSE(FrameClipboardBlock::Decode(c.bytes, out)) << c.what;
        EXPECT_EQ(out.m_width, 77) << c.what;
        EXPECT_EQ(out.m_frames.size(), 1u) << c.what;
    }
    FrameClipboardBlock none;
    // A count of zero is valid for Decode as long as width and height are not zero, although
    // Encode refuses an empty list.
    EXPECT_TRUE(FrameClipboardBlock::Decode(QByteArray::fromHex("050002000000"), none)) << "no frames";
    EXPECT_TRUE(none.m_frames.empty());
}

TEST_F(FrameClipboard, EncodeRefusesWhatTheBlockCannotHold)
{
    // The same block is passed to each refused call below, and its text is compared after the last
    // of them: a refusal must not clear or partly fill the output.
    QByteArray block("untouched");
    CFrameData a(5, 2, nullptr), b(4, 2, nullptr);
    // Each frame has to match the size given for the block; b is 4 wide where 5 is asked.
    const std::vector<const CFrameData*> mixed{&a, &b};
    EXPECT_FALSE(FrameClipboardBlock::Encode(mixed, 5, 2, block));
    EXPECT_FALSE(FrameClipboardBlock::Encode(std::vector<const CFrameData*>{}, 5, 2, block));
    const std::vector<const CFrameData*> one{&a};
    EXPECT_FALSE(FrameClipboardBlock::Encode(one, 0, 2, block));
    // 65536 is one more than the 16-bit width field can hold.
    CFrameData wide(65536, 1, nullptr);
    const std::vector<const CFrameData*> tooWide{&wide};
    EXPECT_FALSE(FrameClipboardBlock::Encode(tooWide, 65536, 1, block));
    // More frames than a u16 count can tell.
    CFrameData tiny(1, 1, nullptr);
    // The pointers all refer to one tiny frame, which tests the count limit without allocating
    // 65536 frames.
    const std::vector<const CFrameData*> many(65536, &tiny);
    EXPECT_FALSE(FrameClipboardBlock::Encode(many, 1, 1, block));
    EXPECT_EQ(block, QByteArray("untouched"));
    const std::vector<const CFrameData*> most(65535, &tiny);
    EXPECT_TRUE(FrameClipboardBlock::Encode(most, 1, 1, block));
    // A 1x1 frame takes one row of 3 + 1 = 4 bytes, and the largest count appears in the head as
    // ff ff.
    EXPECT_EQ(block.size(), 6 + 65535 * 4);
    EXPECT_EQ(block.left(6), QByteArray::fromHex("01000100ffff"));
}

TEST_F(FrameClipboard, CompactedFramesGoOnTheClipboardWithTheirColours)
{
    theApp.m_mini = true;
    theApp.m_bgColor = {1, 1, 1};
    theApp.m_cols = 5;
    theApp.m_rows = 2;
    wireCells({{0, 4}});
    CFrameData f(5, 2, nullptr);
    paintPattern(f);
    // The frame is both source and target. Its one wired cell keeps its pattern colour, and stored
    // pixel (0, 0), which is not wired, turns into the background colour.
    CompactFrame(&f, &f);
    const std::vector<const CFrameData*> one{&f};
    QByteArray block;
    ASSERT_TRUE(FrameClipboardBlock::Encode(one, 5, 2, block));
    // (row 0, col 4) is stored row 1, column 4.
    const Px3 c = patternPx(4, 1);
    // The offset skips the 6 head bytes, stored row 0 with its 16 bytes, and four pixels of 3
    // bytes: 34.
    EXPECT_EQ(block.mid(6 + 16 + 12, 3), QByteArray(reinterpret_cast<const char*>(c.data()), 3));
    EXPECT_EQ(block.mid(6, 3), QByteArray::fromHex("010101"));
    EXPECT_EQ(block[6 + 15], '\0');
}
