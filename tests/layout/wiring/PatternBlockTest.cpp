// The pattern block two editors exchange: exact bytes, and the bounded reader's refusals.
#include "layout/wiring/PatternBlock.h"
#include "support/HeapPeak.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks the byte form of a pattern in both directions against bytes written out by hand. The same
// small pattern is held as a PatternData value and as its block, so Encode and Decode are each
// compared with a fixed result and not just with each other. The tests after that build blocks
// byte by byte, whose counts disagree with their length or pass a limit, and expect Decode to
// return no value. The remaining ones cover patterns too large for the 16-bit counts and the
// memory a read may use.
PatternData twoLines()
{
    PatternData p;
    p.box = {1, 2, 5, 6};
    // The low half of a code is written first: 0x00020001 becomes 01 00 02 00, column 1 and then
    // row 2.
    p.lines = {{0x00020001u, 0x00020002u}, {0x00030001u}};
    p.steps = {0, 1};
    return p;
}

// Takes ints so that values above 0x7F can stand in the braces without casts. Each is narrowed to
// one byte, so the arguments must lie in 0 to 255; wider numbers have to be split by the caller.
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(static_cast<char>(v));
    return out;
}

// The bytes of twoLines(), written out by hand.
const QByteArray kTwoLines = bytes({
    0x02, 0x00,                                     // L = 2
    0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, // left 1, top 2
    0x05, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, // right 5, bottom 6
    0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0x02, 0x00, 0x02, 0x00, // line 0: n = 2, (1,2) (2,2)
    0x01, 0x00, 0x01, 0x00, 0x03, 0x00,             // line 1: n = 1, (1,3)
    0x02, 0x00, 0x00, 0x00, 0x01, 0x00,             // m = 2, steps 0, 1
});

} // namespace

TEST(PatternBlock, WritesTheExactBytes)
{
    const auto block = PatternBlock::Encode(twoLines());
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(gctest::hex(*block), gctest::hex(kTwoLines));
    // 2 bytes of line count and 16 of box make 18; a line takes 2 bytes plus 4 per code, the step
    // list 2 plus 2 per step. That gives 18 + 10 + 6 + 6 = 40.
    EXPECT_EQ(block->size(), 18 + (2 + 8) + (2 + 4) + 2 + 4);
}

TEST(PatternBlock, ReadsAHandMadeBlock)
{
    const auto p = PatternBlock::Decode(kTwoLines);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, twoLines());
}

TEST(PatternBlock, EmptyPatternIsTwentyBytes)
{
    const auto block = PatternBlock::Encode(PatternData{});
    ASSERT_TRUE(block.has_value());
    // 2 bytes of line count, 16 of box and 2 of step count are present even when there is nothing
    // to carry.
    EXPECT_EQ(*block, QByteArray(20, '\0'));
    const auto p = PatternBlock::Decode(*block);
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(p->lines.empty());
    EXPECT_TRUE(p->steps.empty());
}

TEST(PatternBlock, EveryShortenedBlockIsRefused)
{
    // Runs from the empty block to one byte short of the full 40, so each field is cut at its
    // start and in its middle.
    for (qsizetype n = 0; n < kTwoLines.size(); ++n)
        EXPECT_FALSE(PatternBlock::Decode(kTwoLines.left(n)).has_value()) << n;
}

TEST(PatternBlock, TrailingBytesAreRefused)
{
    EXPECT_FALSE(PatternBlock::Decode(kTwoLines + QByteArray(1, '\0')).has_value());
    EXPECT_FALSE(PatternBlock::Decode(kTwoLines + QByteArray(4, '\x7f')).has_value());
}

TEST(PatternBlock, LineCountsAbove32767AreRefused)
{
    struct Case {
        int lineCount;
        bool accepted;
    };
    // 32767 is the largest signed 16-bit value. The count goes in low byte first: 40000 is 0x9C40,
    // so 40 and then 9C.
    for (const Case c : {Case{32767, true}, Case{32768, false}, Case{40000, false}, Case{65535, false}}) {
        // L empty lines (n = 0 each), no steps: a block whose length agrees with its counts.
        QByteArray block = bytes({c.lineCount & 0xFF, c.lineCount >> 8});
        block += QByteArray(16, '\0');
        block += QByteArray(2 * c.lineCount, '\0');
        block += QByteArray(2, '\0');
        const auto p = PatternBlock::Decode(block);
        EXPECT_EQ(p.has_value(), c.accepted) << c.lineCount;
        if (p) {
            EXPECT_EQ(p->lines.size(), std::size_t(c.lineCount));
        }
    }
}

TEST(PatternBlock, ANegativeCellCountMeansNoCells)
{
    // Line count 1, a line count word of 0xFFFF (-1) with no codes, no steps.
    QByteArray block = bytes({1, 0});
    block += QByteArray(16, '\0');
    // Read as unsigned, the word would claim 65535 cells and the block would be refused as too
    // short. The two zero bytes after it are the step count.
    block += bytes({0xFF, 0xFF, 0, 0});
    const auto p = PatternBlock::Decode(block);
    ASSERT_TRUE(p.has_value());
    ASSERT_EQ(p->lines.size(), 1u);
    EXPECT_TRUE(p->lines[0].empty());
}

TEST(PatternBlock, CountsPastTheDataAreRefused)
{
    // A line claiming 1000 cells, and a step count claiming 1000 steps, with too few bytes.
    QByteArray manyCells = bytes({1, 0});
    manyCells += QByteArray(16, '\0');
    // E8 03 is 1000, which needs 4000 bytes of codes; the 8 that follow hold two.
    manyCells += bytes({0xE8, 0x03});
    manyCells += QByteArray(8, '\0');
    EXPECT_FALSE(PatternBlock::Decode(manyCells).has_value());
    QByteArray manySteps = QByteArray(18, '\0') + bytes({0xE8, 0x03, 1, 0});
    EXPECT_FALSE(PatternBlock::Decode(manySteps).has_value());
}

TEST(PatternBlock, PatternsTheBlockCannotCarryAreNotWritten)
{
    PatternData tooManyLines;
    tooManyLines.lines.resize(32768);
    EXPECT_FALSE(PatternBlock::Encode(tooManyLines).has_value());
    PatternData longLine;
    // As a signed word 32768 would read back as -32768, which the reader takes for an empty line,
    // so the cells would be lost without an error.
    longLine.lines = {std::vector<std::uint32_t>(32768, 7u)};
    EXPECT_FALSE(PatternBlock::Encode(longLine).has_value());
    PatternData tooManySteps;
    // 65536 is one more than a 16-bit count holds; cut to 16 bits it would be 0.
    tooManySteps.steps.resize(65536);
    EXPECT_FALSE(PatternBlock::Encode(tooManySteps).has_value());

    PatternData largest;
    largest.lines = {std::vector<std::uint32_t>(32767, 0x00050004u)};
    largest.steps = {3};
    const auto block = PatternBlock::Encode(largest);
    ASSERT_TRUE(block.has_value());
    const auto back = PatternBlock::Decode(*block);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, largest);
}

TEST(PatternBlock, WhatAReadMakesIsBoundedByTheBlock)
{
    if (!gctest::HeapPeak::available())
        GTEST_SKIP() << "needs the sanitizer's allocator hooks";
    // Counts that claim more than the block holds, in blocks of a few bytes: nothing is made
    // for them. A good block of many empty lines makes no more than a few times its bytes.
    QByteArray manyLines = bytes({0xFF, 0x7F}) + QByteArray(16, '\0');
    // Both the line count and the first cell count are at their limit here, yet the block is only
    // 20 bytes long.
    QByteArray manyLinesOneCell = manyLines + bytes({0xFF, 0x7F});
    QByteArray goodLines = manyLines + QByteArray(2 * 32767 + 2, '\0');
    const struct {
        const char* what;
        QByteArray block;
        bool accepted;
    } cases[] = {
        {"32767 lines claimed, none there", manyLines, false},
        {"32767 lines claimed, a line of 32767 cells claimed", manyLinesOneCell, false},
        {"32767 empty lines", goodLines, true},
    };
    for (const auto& c : cases) {
        gctest::HeapPeak heap;
        const auto p = PatternBlock::Decode(c.block);
        EXPECT_EQ(p.has_value(), c.accepted) << c.what;
        // The 18-byte block may use 16 * 18 + 1024 = 1312 bytes, so reserving room for the 32767
        // claimed lines before checking the length fails here. The good block has 65554 bytes and
        // may use about 1 MB.
        EXPECT_LE(heap.bytes(), 16 * std::uint64_t(c.block.size()) + 1024) << c.what;
    }
}

TEST(PatternBlock, TwoLinesWithStepsAreFortyBytes)
{
    PatternData p;
    p.box = {1, 2, 6, 7};
    // The halves of the three codes are 1 to 6, all different, so swapped or shifted words change
    // the bytes.
    p.lines = {{0x00020001u, 0x00040003u}, {0x00060005u}};
    p.steps = {0, 3};
    const QByteArray expected = bytes({0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,
                                       0x07, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00,
                                       0x01, 0x00, 0x05, 0x00, 0x06, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00});
    const auto block = PatternBlock::Encode(p);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(*block, expected);
    const auto back = PatternBlock::Decode(expected);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, p);
    for (qsizetype n = 0; n < expected.size(); ++n)
        EXPECT_FALSE(PatternBlock::Decode(expected.left(n)).has_value()) << n;
}
