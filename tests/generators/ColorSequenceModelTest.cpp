// The colour sequence without its window: rules, gradients, the default wheel, the palette
// and its bands, deleting, the read position, the strip and the limit of 32767 entries.
#include "generators/ColorSequenceModel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace colorseq;

namespace {

// Red goes in the high byte, so results read like the 0xFF0700 literals in the tests. A COLORREF
// is put through RgbFromColorRef before it is compared with such a value.
constexpr std::uint32_t rgb(int r, int g, int b) { return (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b); }

ColorSeqEntry plain(int r, int g, int b) { return PlainEntry(rgb(r, g, b)); }

// The aggregate order is mode, step size, step count. Each helper sets the value its mode reads
// and gives the other one a fixed filler.
GradientSettings bySize(int s) { return {GradientMode::StepSize, s, 32}; }
GradientSettings byCount(int n) { return {GradientMode::StepCount, 8, n}; }

// Takes m_color alone. A test that compares these lists says nothing about m_levels or m_colorWY,
// which need checks of their own.
std::vector<std::uint32_t> colours(const ColorSequenceModel& m)
{
    std::vector<std::uint32_t> v;
    for (const ColorSeqEntry& e : m.m_entries)
        v.push_back(e.m_color);
    return v;
}

// The red value repeats after 256 entries, so entry 256 looks like entry 0; only shorter sequences
// can be told apart by colour.
ColorSequenceModel withEntries(int n)
{
    std::vector<std::uint32_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(rgb(i & 0xFF, 0, 0));
    ColorSequenceModel m;
    // The non-fatal EXPECT is needed here: the ASSERT macros return without a value and do not
    // compile in a function that returns a model.
    EXPECT_TRUE(m.LoadColours(v));
    return m;
}

} // namespace

TEST(ColorSequenceModel, TheDefaultWheelHas192EntriesAndEndsOneStepBeforeRed)
{
    ColorSequenceModel m;
    ASSERT_EQ(m.BuildDefault(GradientSettings{}), AddResult::Added);
    // Each of the six legs takes 32 steps, so the pure colours fall on multiples of 32. A reader
    // that wraps from entry 191 to 0 meets red once, not twice.
    ASSERT_EQ(m.Count(), 192);
    EXPECT_EQ(m.ReadPos(), 0);
    EXPECT_EQ(m.Capacity(), 256);
    EXPECT_EQ(m.At(0).m_color, 0xFF0000u);
    EXPECT_EQ(m.At(1).m_color, 0xFF0700u);  // 255 x 1 / 32 = 7
    EXPECT_EQ(m.At(32).m_color, 0xFFFF00u); // yellow
    EXPECT_EQ(m.At(64).m_color, 0x00FF00u);
    EXPECT_EQ(m.At(96).m_color, 0x00FFFFu);
    EXPECT_EQ(m.At(128).m_color, 0x0000FFu);
    EXPECT_EQ(m.At(160).m_color, 0xFF00FFu);
    // Magenta to red: B = 255 + (-255 x 31) / 32 truncates toward zero (-247), so 8.
    EXPECT_EQ(m.At(191).m_color, 0xFF0008u);
    // The wheel is made of plain entries: the 5-channel colour repeats the 24-bit colour, and no W
    // or Y level is set.
    for (const ColorSeqEntry& e : m.m_entries) {
        EXPECT_EQ(e.m_colorWY, e.m_color);
        EXPECT_EQ(e.m_levels, 0);
    }
}

TEST(ColorSequenceModel, TheDefaultWheelFollowsTheStepCount)
{
    ColorSequenceModel m;
    ASSERT_EQ(m.BuildDefault(byCount(4)), AddResult::Added);
    EXPECT_EQ(m.Count(), 6 * 4); // red + 6 x 4, the closing red dropped
    EXPECT_EQ(m.At(4).m_color, 0xFFFF00u);
}

TEST(ColorSequenceModel, TheRulesGiveWAndYLevels)
{
    // The two flags switch the W rule for greys and the Y rule for R = G with B = 0. In the levels
    // W is the high byte and Y the low byte, so grey 128 gives 0x8000 and yellow 40 gives 40. A
    // rule that matches turns the 5-channel colour black, because the level stands in for it. The
    // last row shows that the top byte of a COLORREF is dropped.
    struct Row {
        COLORREF colour;
        bool w, y;
        std::uint32_t rgb;
        std::uint16_t levels;
        std::uint32_t rgbWY;
    } rows[] = {
        {ColorRef(128, 128, 128), true, false, rgb(128, 128, 128), 0x8000, 0},
        {ColorRef(128, 128, 128), false, false, rgb(128, 128, 128), 0, rgb(128, 128, 128)},
        {ColorRef(255, 255, 0), false, true, rgb(255, 255, 0), 0x00FF, 0},
        {ColorRef(40, 40, 0), false, true, rgb(40, 40, 0), 40, 0},
        {ColorRef(255, 255, 0), true, false, rgb(255, 255, 0), 0, rgb(255, 255, 0)}, // not grey
        {ColorRef(200, 200, 200), true, true, rgb(200, 200, 200), 200 << 8, 0},      // W first
        {ColorRef(0, 0, 0), false, true, 0, 0, 0},                                   // R = G, B = 0
        {ColorRef(10, 20, 30), true, true, rgb(10, 20, 30), 0, rgb(10, 20, 30)},
        {ColorRef(255, 0, 0) | 0xFF000000u, false, false, rgb(255, 0, 0), 0, rgb(255, 0, 0)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.colour);
        const ColorSeqEntry e = EntryByRules(r.colour, {r.w, r.y});
        EXPECT_EQ(e.m_color, r.rgb);
        EXPECT_EQ(e.m_levels, r.levels);
        EXPECT_EQ(e.m_colorWY, r.rgbWY);
    }
}

TEST(ColorSequenceModel, GradientsFromTheLastEntry)
{
    // In step-size mode the number of steps is the largest channel difference over the size,
    // rounded: 255 / 8 = 31.9 gives 32, and 5 / 2 = 2.5 gives 3. Equal colours therefore add
    // nothing by size, while a step count still adds that many equal entries. Counts of zero or
    // less add nothing.
    struct Row {
        const char* name;
        ColorSeqEntry last;
        COLORREF target;
        GradientSettings g;
        AddResult result;
        int added;
    } rows[] = {
        {"count 32 to red", plain(0, 0, 0), ColorRef(255, 0, 0), byCount(32), AddResult::Added, 32},
        {"size 8 to the same colour", plain(9, 9, 9), ColorRef(9, 9, 9), bySize(8), AddResult::Nothing, 0},
        {"count 3 to the same colour", plain(9, 9, 9), ColorRef(9, 9, 9), byCount(3), AddResult::Added, 3},
        {"size 8 black to white", plain(0, 0, 0), ColorRef(255, 255, 255), bySize(8), AddResult::Added, 32},
        {"size 0 counts as 1", plain(0, 0, 0), ColorRef(3, 0, 0), bySize(0), AddResult::Added, 3},
        {"size 2 rounds to nearest", plain(0, 0, 0), ColorRef(5, 0, 0), bySize(2), AddResult::Added, 3},
        {"count 0", plain(0, 0, 0), ColorRef(255, 0, 0), byCount(0), AddResult::Nothing, 0},
        {"count -5", plain(0, 0, 0), ColorRef(255, 0, 0), byCount(-5), AddResult::Nothing, 0},
        {"count 40000", plain(0, 0, 0), ColorRef(255, 0, 0), byCount(40000), AddResult::TooLong, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ColorSequenceModel m;
        // A gradient needs an entry to start from. This one stays in the sequence, hence the 1 in
        // the expected count.
        ASSERT_EQ(m.AppendEntry(r.last), AddResult::Added);
        EXPECT_EQ(m.AddColourByRules(r.target, {}, r.g), r.result);
        EXPECT_EQ(m.Count(), 1 + r.added);
        // When nothing was added the back entry is still the start colour, so comparing it with
        // the target would fail for the refused rows.
        if (r.added > 0) {
            EXPECT_EQ(m.m_entries.back().m_color, RgbFromColorRef(r.target)) << "the last step is the target";
        }
    }
}

TEST(ColorSequenceModel, GradientStepsTruncateTowardZero)
{
    ColorSequenceModel m;
    // The start takes index 0, so step k of the gradient is found at index k.
    m.AppendEntry(plain(0, 0, 0));
    ASSERT_EQ(m.AddColourByRules(ColorRef(255, 0, 0), {}, byCount(32)), AddResult::Added);
    // Each step is computed from the start colour and not from the step before, so rounding does
    // not build up: at k = 32 the division is exact and gives 255.
    for (int k = 1; k <= 32; ++k)
        EXPECT_EQ(m.At(k).R(), (255 * k) / 32) << k; // 7, 15, 23, ..., 255
    EXPECT_EQ(m.At(1).R(), 7);
    EXPECT_EQ(m.At(2).R(), 15);
    EXPECT_EQ(m.At(3).R(), 23);

    // Downward: 255 + (-255 x k) / 3 with truncation: 170, 85, 0.
    ColorSequenceModel d;
    d.AppendEntry(plain(255, 0, 0));
    d.AddColourByRules(ColorRef(0, 0, 0), {}, byCount(3));
    EXPECT_EQ(d.At(1).R(), 170);
    EXPECT_EQ(d.At(2).R(), 85);
    EXPECT_EQ(d.At(3).R(), 0);
}

TEST(ColorSequenceModel, GradientsCarryAllEightChannels)
{
    // From a plain grey to a W-rule grey: the 24-bit colour stays, the 5-channel colour falls to
    // black and W rises to the grey level.
    ColorSequenceModel m;
    m.AppendEntry(plain(100, 100, 100));
    ASSERT_EQ(m.AddColourByRules(ColorRef(100, 100, 100), {true, false}, byCount(4)), AddResult::Added);
    ASSERT_EQ(m.Count(), 5);
    EXPECT_EQ(m.At(2).m_color, rgb(100, 100, 100));
    // Step 2 of 4 is halfway: the 5-channel colour is 100 + (-100 x 2) / 4 = 50, while W is 0 +
    // (100 x 2) / 4 = 50.
    EXPECT_EQ(m.At(2).m_colorWY, rgb(50, 50, 50));
    EXPECT_EQ(m.At(2).W(), 50);
    EXPECT_EQ(m.At(4).m_colorWY, 0u);
    EXPECT_EQ(m.At(4).W(), 100);
    EXPECT_EQ(m.At(4).Y(), 0);

    // In step-size mode the largest difference counts, here W (0 -> 200).
    ColorSequenceModel s;
    s.AppendEntry(plain(200, 200, 200));
    // Both colours equal those of the last entry, so only W differs. 200 / 100 gives two steps,
    // which with the start make three entries; measured on the colours alone, the call would add
    // nothing.
    EXPECT_EQ(s.AddColour(ColorRef(200, 200, 200), 200 << 8, ColorRef(200, 200, 200), {}, bySize(100)),
              AddResult::Added);
    EXPECT_EQ(s.Count(), 3);
}

TEST(ColorSequenceModel, AddColourOnAnEmptySequenceAppendsTheColourByTheRules)
{
    ColorSequenceModel m;
    // With no entry to start from there is no gradient, so the step count of 10 has no effect and
    // one entry is added. Grey 60 meets the W rule, which sets the level.
    EXPECT_EQ(m.AddColour(ColorRef(60, 60, 60), 0x1234, ColorRef(1, 2, 3), {true, false}, byCount(10)),
              AddResult::Added);
    ASSERT_EQ(m.Count(), 1);
    EXPECT_EQ(m.At(0).m_levels, 60 << 8) << "levels and colourWY of the call are not used";
    EXPECT_EQ(m.At(0).m_colorWY, 0u);
}

TEST(ColorSequenceModel, ThePaletteCells)
{
    // Each column takes 17 off the lit channels: column 1 gives 255 - 17 = 238, column 14 gives 17
    // and column 15 gives 0. Row 6 is the grey row. A cell outside rows 0 to 6 or columns 0 to 15
    // also gives 0, so the colour alone does not tell it from a black cell.
    struct Row {
        int row, col;
        COLORREF colour;
    } rows[] = {
        {0, 0, ColorRef(255, 0, 0)},   {1, 1, ColorRef(238, 238, 0)}, {2, 3, ColorRef(0, 204, 0)},
        {3, 0, ColorRef(0, 255, 255)}, {4, 2, ColorRef(0, 0, 221)},   {5, 14, ColorRef(17, 0, 17)},
        {6, 5, ColorRef(170, 170, 170)}, {6, 15, 0},                  {7, 0, 0},
        {0, 16, 0},                    {-1, 0, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(PaletteCellColour(r.row, r.col), r.colour) << r.row << "," << r.col;

    // The left and top edges, 6 and 6, belong to the palette; the right and bottom edges, 198 and
    // 90, do not.
    EXPECT_TRUE(InPalette(6, 6));
    EXPECT_TRUE(InPalette(197, 89));
    EXPECT_FALSE(InPalette(198, 50));
    EXPECT_FALSE(InPalette(50, 90));
    EXPECT_FALSE(InPalette(5, 50));
    EXPECT_FALSE(InPalette(50, 5));
    // Cells are 12 pixels square and the result is row first, although the call takes x first. At
    // x = 197 the column is (197 - 6) / 12 = 15, and at y = 89 the row is (89 - 6) / 12 = 6.
    EXPECT_EQ(PaletteCellAt(6, 6), (PaletteCell{0, 0}));
    EXPECT_EQ(PaletteCellAt(17, 17), (PaletteCell{0, 0}));
    EXPECT_EQ(PaletteCellAt(18, 18), (PaletteCell{1, 1}));
    EXPECT_EQ(PaletteCellAt(197, 89), (PaletteCell{6, 15}));
}

TEST(ColorSequenceModel, PaletteBandsByTheKeysHeld)
{
    auto cell = [](int r, int c) { return RgbFromColorRef(PaletteCellColour(r, c)); };
    // Shift puts the end cell down first, twice with a step count of 1 and three times with 2, and
    // then goes through the rows from start down to end; an upward drag has no such rows. Shift
    // with ctrl leaves out that lead and takes the first and last column of each row. In the ctrl
    // row the middle entry is 255 + (-34 x 1) / 2 = 238.
    struct Row {
        const char* name;
        PaletteCell start, end;
        bool ctrl, shift;
        GradientSettings g;
        std::vector<std::uint32_t> expected;
    };
    const Row rows[] = {
        {"a click", {2, 3}, {2, 3}, false, false, bySize(8), {cell(2, 3)}},
        {"a rectangle, row by row", {0, 0}, {1, 2}, false, false, bySize(8),
         {cell(0, 0), cell(0, 1), cell(0, 2), cell(1, 0), cell(1, 1), cell(1, 2)}},
        {"a rectangle backwards", {1, 2}, {0, 0}, false, false, bySize(8),
         {cell(1, 2), cell(1, 1), cell(1, 0), cell(0, 2), cell(0, 1), cell(0, 0)}},
        {"ctrl: start, then a gradient to the end", {0, 0}, {0, 2}, true, false, byCount(2),
         {cell(0, 0), rgb(238, 0, 0), cell(0, 2)}},
        {"ctrl on one cell", {0, 4}, {0, 4}, true, false, byCount(2), {cell(0, 4)}},
        {"shift", {0, 0}, {1, 1}, false, true, byCount(1),
         {cell(1, 1), cell(1, 1), cell(0, 0), cell(0, 1), cell(1, 0), cell(1, 1)}},
        {"shift upward: no rows", {2, 0}, {1, 1}, false, true, byCount(2), {cell(1, 1), cell(1, 1), cell(1, 1)}},
        {"shift and ctrl", {0, 0}, {2, 3}, true, true, byCount(1),
         {cell(0, 0), cell(0, 3), cell(1, 0), cell(1, 3), cell(2, 0), cell(2, 3)}},
        {"shift and ctrl upward: nothing", {2, 0}, {1, 1}, true, true, byCount(1), {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ColorSequenceModel m;
        const AddResult res = m.AddPaletteBand(r.start, r.end, r.ctrl, r.shift, {}, r.g);
        // An upward drag with both keys held adds no entry and must report Nothing, so the
        // expected result follows from the expected list.
        EXPECT_EQ(res, r.expected.empty() ? AddResult::Nothing : AddResult::Added);
        EXPECT_EQ(colours(m), r.expected);
    }
}

TEST(ColorSequenceModel, ACtrlBandAcrossARowIsOneGradient)
{
    ColorSequenceModel m;
    // Only the two end cells count; the cells the drag passes over are not sampled. The last
    // column is black, so the gradient covers the full 255.
    ASSERT_EQ(m.AddPaletteBand({0, 0}, {0, 15}, true, false, {}, bySize(8)), AddResult::Added);
    ASSERT_EQ(m.Count(), 1 + 32); // 255 to 0 in steps of 8
    EXPECT_EQ(m.At(0).m_color, rgb(255, 0, 0));
    EXPECT_EQ(m.m_entries.back().m_color, 0u);
}

TEST(ColorSequenceModel, PaletteCellsKeepTheirLevels)
{
    ColorSequenceModel m;
    m.AddPaletteBand({6, 5}, {6, 5}, false, false, {true, false}, bySize(8)); // grey 170
    // A click appends its cell directly, even after another entry: the step size of 8 makes no
    // gradient from the grey, so the count is 2.
    m.AddPaletteBand({1, 0}, {1, 0}, false, false, {false, true}, bySize(8)); // yellow 255
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(m.At(0).W(), 170);
    EXPECT_EQ(m.At(0).Y(), 0);
    EXPECT_EQ(m.At(0).m_colorWY, 0u);
    EXPECT_EQ(m.At(1).Y(), 255);
    EXPECT_EQ(m.At(1).W(), 0);
}

TEST(ColorSequenceModel, DeleteRules)
{
    // Each entry's colour is its original index, so the expected list names the survivors.
    // AfterReadPos keeps the entry at the read position itself. A read position left past the end
    // moves to the new last entry, 4 to 3 here, or to 0 when nothing remains.
    struct Row {
        const char* name;
        int count, readPos;
        DeleteMode mode;
        std::vector<std::uint32_t> expected;
        int readPosAfter;
    } rows[] = {
        {"last", 5, 2, DeleteMode::Last, {0, 1, 2, 3}, 2},
        {"last at the end", 5, 4, DeleteMode::Last, {0, 1, 2, 3}, 3},
        {"shift in the middle", 5, 2, DeleteMode::AtReadPos, {0, 1, 3, 4}, 2},
        {"shift at the last position", 5, 4, DeleteMode::AtReadPos, {0, 1, 2, 3}, 3},
        {"ctrl at 0", 5, 0, DeleteMode::AfterReadPos, {0}, 0},
        {"ctrl at 3", 5, 3, DeleteMode::AfterReadPos, {0, 1, 2, 3}, 3},
        {"the only entry", 1, 0, DeleteMode::Last, {}, 0},
        {"the only entry with shift", 1, 0, DeleteMode::AtReadPos, {}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ColorSequenceModel m;
        for (int i = 0; i < r.count; ++i)
            m.AppendEntry(PlainEntry(std::uint32_t(i)));
        // This has to follow the filling: a position is held inside the sequence, so on an empty
        // one it would end up at 0.
        m.SetReadPos(r.readPos);
        EXPECT_TRUE(m.Delete(r.mode));
        EXPECT_EQ(colours(m), r.expected);
        EXPECT_EQ(m.ReadPos(), r.readPosAfter);
    }
    ColorSequenceModel empty;
    EXPECT_FALSE(empty.Delete(DeleteMode::Last));
    EXPECT_EQ(empty.Count(), 0);
}

TEST(ColorSequenceModel, AfterClearTheFirstColourAddedIsTheNextOneUsed)
{
    ColorSequenceModel m = withEntries(10);
    // A position other than 0 is needed to show that Clear resets it; left at 7, it would lie
    // beyond the one colour added next.
    m.SetReadPos(7);
    m.Clear();
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.ReadPos(), 0);
    m.Append(ColorRef(1, 2, 3), {});
    SetColorSequenceSource(&m);
    EXPECT_EQ(CurrentColorEntry().m_color, rgb(1, 2, 3));
    // The source is a pointer to a local model, so it has to be taken away before the model goes
    // out of scope.
    SetColorSequenceSource(nullptr);
}

TEST(ColorSequenceModel, TheReadPositionAsGeneratorsMoveIt)
{
    ColorSequenceModel m = withEntries(3);
    SetColorSequenceSource(&m);
    EXPECT_EQ(ColorSequenceCount(), 3);
    EXPECT_EQ(ColorReadPosition(), 0);
    AdvanceColorReadPosition();
    AdvanceColorReadPosition();
    EXPECT_EQ(ColorReadPosition(), 2);
    AdvanceColorReadPosition();
    EXPECT_EQ(ColorReadPosition(), 0) << "past the last entry back to 0";
    SetColorReadPosition(99);
    EXPECT_EQ(ColorReadPosition(), 2) << "held inside the sequence";
    SetColorReadPosition(-4);
    EXPECT_EQ(ColorReadPosition(), 0);
    // Reading an entry by index does not wrap: an index outside the sequence gives a default
    // entry. Wrapping is left to WrapColorIndex.
    EXPECT_EQ(ColorSequenceEntry(-1), ColorSeqEntry{});
    EXPECT_EQ(ColorSequenceEntry(3), ColorSeqEntry{});
    EXPECT_EQ(ColorSequenceEntry(1).R(), 1);
    // The result is never negative: -1 in a sequence of 3 is the last entry, 2, where C++'s %
    // would give -1. An index of 7 gives 7 - 6 = 1.
    EXPECT_EQ(WrapColorIndex(-1), 2);
    EXPECT_EQ(WrapColorIndex(7), 1);

    m.Clear();
    EXPECT_EQ(ColorReadPosition(), 0);
    AdvanceColorReadPosition();
    EXPECT_EQ(ColorReadPosition(), 0);
    EXPECT_EQ(CurrentColorEntry(), ColorSeqEntry{}) << "an empty sequence gives black";
    // Zero entries need a case of their own, since a remainder by the count would divide by zero.
    EXPECT_EQ(WrapColorIndex(12345), 0);

    SetColorSequenceSource(nullptr);
    EXPECT_EQ(ColorSequenceCount(), 0);
    SetColorReadPosition(3); // without a source: nothing
    EXPECT_EQ(ColorReadPosition(), 0);
}

TEST(ColorSequenceModel, TheStripSamplesAbove200Entries)
{
    EXPECT_EQ(StripPixelCount(0), 0);
    EXPECT_EQ(StripPixelCount(150), 150);
    EXPECT_EQ(StripPixelCount(201), 200);
    EXPECT_EQ(StripEntryIndex(37, 150), 37);
    EXPECT_EQ(StripEntryIndex(100, 201), 100);
    // Above 200 entries pixel p shows entry p x count / 200, rounded down: 199 x 201 / 200 = 199,
    // so entry 200 has no pixel. With 32767 entries the last pixel shows 32603.
    EXPECT_EQ(StripEntryIndex(199, 201), 199);
    EXPECT_EQ(StripEntryIndex(1, 400), 2);
    EXPECT_EQ(StripEntryIndex(199, 32767), 32603);
}

TEST(ColorSequenceModel, TheMarkerAndTheDrag)
{
    // The arguments are left edge, right edge, position and count. The marker stands at left +
    // position x 192 / count, so position 5 of 10 lies 96 pixels in.
    EXPECT_EQ(MarkerX(6, 198, 0, 0), 6) << "empty: at the left edge";
    EXPECT_EQ(MarkerX(6, 198, 0, 10), 6);
    EXPECT_EQ(MarkerX(6, 198, 5, 10), 6 + 96);
    EXPECT_EQ(MarkerX(6, 198, 200, 201), 6 + 200 * 192 / 201);

    // The division gives (x - 6) x count / 192, held inside the sequence. At x = 197 with 201
    // entries it yields only 199, yet 200 is expected: the last pixel stands for the last entry,
    // which a drag could not reach otherwise.
    struct Row {
        int x, count, readPos;
    } rows[] = {
        {6, 10, 0},   {0, 10, 0},      {6 + 96, 10, 5},    {197, 10, 9},  {500, 10, 9},
        {197, 201, 200}, {6 + 96, 201, 100}, {196, 201, 198}, {150, 2, 1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ReadPosForX(r.x, 6, 198, r.count), r.readPos) << r.x << " of " << r.count;
}

TEST(ColorSequenceModel, TheStorageGrowsInBlocks)
{
    ColorSequenceModel m;
    EXPECT_EQ(m.Capacity(), 256);
    for (int i = 0; i < 256; ++i)
        m.AppendEntry(plain(0, 0, 0));
    EXPECT_EQ(m.Capacity(), 256);
    // Entry 257 is the first that does not fit; the block of 256 is added then, not when the first
    // one becomes full.
    m.AppendEntry(plain(0, 0, 0));
    EXPECT_EQ(m.Capacity(), 512);

    // Step count: ((count + n) / 256 + 1) x 256.
    ColorSequenceModel c;
    c.BuildDefault(GradientSettings{});
    c.AddColourByRules(ColorRef(1, 1, 1), {}, byCount(100));
    // 192 + 100 = 292 entries; 292 / 256 is 1 in whole numbers, so two blocks are taken, 512.
    EXPECT_EQ(c.Count(), 292);
    EXPECT_EQ(c.Capacity(), 512);

    // A library entry: count + 1.
    std::vector<std::uint32_t> v(300, 0x123456);
    // Loading replaces the 292 entries already there and may shrink the storage, here from 512 to
    // 301.
    ASSERT_TRUE(c.LoadColours(v));
    EXPECT_EQ(c.Count(), 300);
    EXPECT_EQ(c.Capacity(), 301);
    EXPECT_EQ(c.At(299), PlainEntry(0x123456));
    EXPECT_EQ(c.ReadPos(), 0);
}

TEST(ColorSequenceModel, NoAdditionPasses32767Entries)
{
    ColorSequenceModel m = withEntries(kMaxEntries - 1);
    m.SetReadPos(5);
    EXPECT_EQ(m.AppendEntry(plain(1, 1, 1)), AddResult::Added);
    EXPECT_EQ(m.Count(), kMaxEntries);
    // The block formula would give (32767 / 256 + 1) x 256 = 32768, one above the limit, so the
    // capacity has to be capped.
    EXPECT_LE(m.Capacity(), kMaxEntries);
    EXPECT_EQ(m.AppendEntry(plain(1, 1, 1)), AddResult::TooLong);
    EXPECT_EQ(m.Append(ColorRef(1, 1, 1), {}), AddResult::TooLong);
    EXPECT_EQ(m.Count(), kMaxEntries);
    EXPECT_EQ(m.ReadPos(), 5);

    // A gradient is refused as a whole: the sequence keeps its entries.
    ColorSequenceModel g = withEntries(32700);
    // 32700 + 68 is one entry too many, while 67 fills the sequence exactly; the pair of calls
    // pins the limit from both sides.
    EXPECT_EQ(g.AddColourByRules(ColorRef(255, 255, 255), {}, byCount(68)), AddResult::TooLong);
    EXPECT_EQ(g.Count(), 32700);
    EXPECT_EQ(g.AddColourByRules(ColorRef(255, 255, 255), {}, byCount(67)), AddResult::Added);
    EXPECT_EQ(g.Count(), kMaxEntries);

    // A band is refused as a whole.
    ColorSequenceModel b = withEntries(kMaxEntries - 5);
    const std::vector<std::uint32_t> before = colours(b);
    // There is room for five entries and the rectangle has six cells. Comparing the colours as
    // well as the count shows that no cell was written before the refusal.
    EXPECT_EQ(b.AddPaletteBand({0, 0}, {1, 2}, false, false, {}, bySize(8)), AddResult::TooLong);
    EXPECT_EQ(colours(b), before);

    // The default wheel with a huge step count.
    ColorSequenceModel d = withEntries(3);
    // Six legs of 6000 steps would make 36000 entries. The length has to be checked before the old
    // sequence is dropped, or its three entries would be lost.
    EXPECT_EQ(d.BuildDefault(byCount(6000)), AddResult::TooLong);
    EXPECT_EQ(d.Count(), 3);

    // A library entry beyond the limit.
    std::vector<std::uint32_t> v(kMaxEntries + 1, 0);
    EXPECT_FALSE(d.LoadColours(v));
    EXPECT_EQ(d.Count(), 3);
}
