// The Moving, Symmetry and Interleaving generators on a 16 x 8 frame set: pixels of the made
// frames against values worked out by hand from the painters' rules, in 24-bit and in W/Y
// mode; the protocol around them (undo, selection, empty runs, mini mode, memory refusal).
#include "GeneratorTestSupport.h"

#include <string>

using namespace gentest;

namespace {

// Where an expected pixel comes from: the pattern of frame 0 at (a, b), entry a of the
// sequence, or the background.
enum class Src { Pat, Entry, Bg };
// The meaning of a and b depends on src: for Pat they are a column and a row of frame 0, for Entry
// a is the index in the sequence and b is unused, for Bg neither is read.
struct Want {
    Src src;
    int a = 0;
    int b = 0;
};
Want P(int x, int y) { return {Src::Pat, x, y}; }
Want E(int i) { return {Src::Entry, i, 0}; }
const Want Bg{Src::Bg, 0, 0};

// One expected pixel. The frame number doubles as the index in the frame list, because frame 0 is
// the source and the runs of the table insert behind it. Here x and y are stored coordinates, with
// y = 0 at the bottom, unlike the cells of the wiring.
struct Check {
    int frame; // 1 = the first frame made
    int x;
    int y;
    Want want;
};

// Wiring of the port items (rows from the top: row 7 is the frame's bottom row y = 0).
enum class Ports { None, Inner, Inter, InterEmptyLast };

// One row of the table: the item to run, its controls, its wiring and the pixels to look up. The
// checks may name frames 1 to count; a higher number would index past the end of the list.
struct Case {
    const char* name;
    int category;
    int item;
    int count;
    int step;
    bool wrap;
    Ports ports;
    std::vector<Check> checks;
};

// Replaces the wiring with at most one controller. A cell packs its row from the top into the high
// 16 bits and its column into the low 16, so cell(7, 2) is stored pixel (2, 0) and cell(6, 0) is
// (0, 1). The clear comes before the early return so that Ports::None leaves no wiring behind.
void wire(Ports p)
{
    g_ctrlData.clear();
    if (p == Ports::None)
        return;
    auto c = std::make_unique<CCtrlData>(std::uint8_t(0));
    auto cell = [](int row, int col) { return (std::uint32_t(row) << 16) | std::uint32_t(col); };
    if (p == Ports::Inner) {
        // A single port of four lamps. Pixel (4, 0) lies just past its end, and the InnerPort case
        // expects background there.
        c->m_ports[0] = {cell(7, 0), cell(7, 1), cell(7, 2), cell(7, 3)};
        c->m_portCount = 1;
    } else {
        // Port 1 stays empty between two wired ports, so the cases show that the shift passes over
        // it: port 2 takes P(1, 0), the last cell of port 0. With wrap, port 0 takes P(0, 1), the
        // first cell of port 2.
        c->m_ports[0] = {cell(7, 0), cell(7, 1)};
        c->m_ports[2] = {cell(6, 0), cell(6, 1)};
        // A count of 4 takes in port 3, which has no cells. The wrap case with this wiring checks
        // that the colour still comes round from port 2, the last port that has any.
        c->m_portCount = p == Ports::InterEmptyLast ? 4 : 3;
    }
    g_ctrlData.push_back(std::move(c));
}

// The table is built on the first call and then shared by the test body, the parameter range and
// the name function. A test parameter is an index into it, so a new case needs no other change,
// but its name must be unique and a valid part of a test name.
const std::vector<Case>& cases()
{
    using design::Interleaving;
    using design::Moving;
    using design::Symmetry;
    // Each pass paints from the frame before it, so values add up over the frames. In
    // LeftStep3Wrap, frame 1 has column 12 from source column 15, and columns 13 to 15 all repeat
    // source column 0. Frame 2 shifts that again: column 9 gets P(15, 1), columns 10 to 12 get
    // P(0, 1), and columns 13 to 15 repeat column 0 of frame 1, which is P(3, 1).
    static const std::vector<Case> all = {
        // ---- Moving ----
        {"LeftStep1", Moving, 0, 3, 1, false, Ports::None,
         {{1, 0, 0, P(1, 0)}, {1, 14, 3, P(15, 3)}, {1, 15, 3, E(0)}, {2, 13, 5, P(15, 5)}, {2, 14, 5, E(0)},
          {2, 15, 5, E(1)}, {3, 0, 7, P(3, 7)}, {3, 13, 2, E(0)}, {3, 14, 2, E(1)}, {3, 15, 2, E(2)}}},
        {"LeftStep3Wrap", Moving, 0, 2, 3, true, Ports::None,
         {{1, 12, 1, P(15, 1)}, {1, 13, 1, P(0, 1)}, {1, 14, 1, P(0, 1)}, {1, 15, 1, P(0, 1)}, {2, 9, 1, P(15, 1)},
          {2, 10, 1, P(0, 1)}, {2, 12, 1, P(0, 1)}, {2, 13, 1, P(3, 1)}, {2, 15, 1, P(3, 1)}}},
        {"RightStep2", Moving, 1, 2, 2, false, Ports::None,
         {{1, 0, 4, E(0)}, {1, 1, 4, E(0)}, {1, 2, 4, P(0, 4)}, {1, 15, 4, P(13, 4)}, {2, 0, 4, E(1)},
          {2, 1, 4, E(1)}, {2, 2, 4, E(0)}, {2, 3, 4, E(0)}, {2, 4, 4, P(0, 4)}}},
        {"Up", Moving, 2, 2, 1, false, Ports::None,
         {{1, 5, 0, E(0)}, {1, 5, 1, P(5, 0)}, {1, 5, 7, P(5, 6)}, {2, 5, 0, E(1)}, {2, 5, 1, E(0)},
          {2, 5, 2, P(5, 0)}}},
        {"DownWrap", Moving, 3, 2, 1, true, Ports::None,
         {{1, 2, 0, P(2, 1)}, {1, 2, 6, P(2, 7)}, {1, 2, 7, P(2, 0)}, {2, 2, 7, P(2, 1)}, {2, 2, 6, P(2, 0)}}},
        {"DownStepOfTheHeightCountsAs1", Moving, 3, 1, 8, false, Ports::None,
         {{1, 2, 7, E(0)}, {1, 2, 6, P(2, 7)}, {1, 2, 0, P(2, 1)}}},
        {"LeftUp", Moving, 4, 2, 1, false, Ports::None,
         {{1, 0, 0, P(1, 0)}, {1, 15, 0, E(0)}, {1, 15, 1, P(15, 0)}, {1, 15, 7, P(15, 6)}, {1, 14, 7, P(15, 7)},
          {2, 15, 0, E(1)}, {2, 15, 1, E(0)}, {2, 14, 0, E(0)}, {2, 15, 2, P(15, 0)}, {2, 14, 1, P(15, 0)}}},
        {"LeftDownWrap", Moving, 5, 1, 1, true, Ports::None,
         {{1, 15, 7, P(0, 0)}, {1, 15, 6, P(15, 7)}, {1, 15, 0, P(15, 1)}, {1, 3, 3, P(4, 3)}}},
        {"RightUpStep2", Moving, 6, 1, 2, false, Ports::None,
         {{1, 0, 0, E(0)}, {1, 1, 0, E(0)}, {1, 2, 0, P(0, 0)}, {1, 0, 1, P(0, 0)}, {1, 1, 1, P(0, 0)},
          {1, 2, 1, P(0, 1)}, {1, 15, 5, P(13, 5)}}},
        {"RightDownWrap", Moving, 7, 1, 1, true, Ports::None,
         {{1, 0, 7, P(15, 0)}, {1, 0, 6, P(0, 7)}, {1, 0, 0, P(0, 1)}, {1, 1, 0, P(0, 0)}}},
        {"InnerPort", Moving, 8, 2, 1, false, Ports::Inner,
         {{1, 0, 0, E(0)}, {1, 1, 0, P(0, 0)}, {1, 2, 0, P(1, 0)}, {1, 3, 0, P(2, 0)}, {1, 5, 5, Bg},
          {1, 4, 0, Bg}, {2, 0, 0, E(1)}, {2, 1, 0, E(0)}, {2, 2, 0, P(0, 0)}}},
        {"InnerPortStep2Wrap", Moving, 8, 1, 2, true, Ports::Inner,
         {{1, 0, 0, P(3, 0)}, {1, 1, 0, P(3, 0)}, {1, 2, 0, P(1, 0)}, {1, 3, 0, P(1, 0)}}},
        {"InterPort", Moving, 9, 2, 1, false, Ports::Inter,
         {{1, 0, 0, E(0)}, {1, 1, 0, E(0)}, {1, 0, 1, P(1, 0)}, {1, 1, 1, P(1, 0)}, {1, 2, 0, Bg},
          {2, 0, 0, E(1)}, {2, 1, 0, E(1)}, {2, 0, 1, E(0)}, {2, 1, 1, E(0)}}},
        {"InterPortWrapWithAnEmptyLastPort", Moving, 9, 1, 1, true, Ports::InterEmptyLast,
         {{1, 0, 0, P(0, 1)}, {1, 1, 0, P(0, 1)}, {1, 0, 1, P(1, 0)}}},
        // ---- Symmetry (mx = 8, my = 4) ----
        {"HorizontalOpen", Symmetry, 0, 2, 1, false, Ports::None,
         {{1, 0, 2, P(1, 2)}, {1, 6, 2, P(7, 2)}, {1, 7, 2, E(0)}, {1, 8, 2, E(0)}, {1, 9, 2, P(8, 2)},
          {1, 15, 2, P(14, 2)}, {2, 6, 2, E(0)}, {2, 7, 2, E(1)}, {2, 8, 2, E(1)}, {2, 9, 2, E(0)}}},
        {"HorizontalClose", Symmetry, 1, 1, 1, false, Ports::None,
         {{1, 0, 3, E(0)}, {1, 1, 3, P(0, 3)}, {1, 7, 3, P(6, 3)}, {1, 8, 3, P(9, 3)}, {1, 15, 3, E(0)}}},
        {"VerticalOpen", Symmetry, 2, 1, 1, false, Ports::None,
         {{1, 4, 3, E(0)}, {1, 4, 4, E(0)}, {1, 4, 2, P(4, 3)}, {1, 4, 0, P(4, 1)}, {1, 4, 5, P(4, 4)},
          {1, 4, 7, P(4, 6)}}},
        {"VerticalCloseWrap", Symmetry, 3, 1, 1, true, Ports::None,
         {{1, 4, 0, P(4, 3)}, {1, 4, 1, P(4, 0)}, {1, 4, 7, P(4, 4)}, {1, 4, 4, P(4, 5)}}},
        {"TwinCornerOpen", Symmetry, 4, 1, 1, false, Ports::None,
         {{1, 7, 0, E(0)}, {1, 7, 1, P(7, 0)}, {1, 0, 0, P(1, 0)}, {1, 7, 7, E(0)}, {1, 7, 6, P(7, 7)},
          {1, 0, 7, P(1, 7)}, {1, 8, 0, E(0)}, {1, 8, 1, P(8, 0)}, {1, 15, 0, P(14, 0)}, {1, 8, 7, E(0)},
          {1, 8, 4, P(8, 5)}, {1, 15, 7, P(14, 7)}}},
        {"TwinCornerClose", Symmetry, 5, 1, 1, false, Ports::None,
         {{1, 0, 4, E(0)}, {1, 0, 5, P(0, 4)}, {1, 1, 4, P(0, 4)}, {1, 15, 4, E(0)}, {1, 15, 5, P(15, 4)},
          {1, 8, 4, P(9, 4)}, {1, 15, 3, E(0)}, {1, 15, 2, P(15, 3)}, {1, 0, 3, E(0)}, {1, 0, 2, P(0, 3)},
          {1, 7, 0, P(6, 0)}}},
        // ---- Interleaving ----
        {"InterleavingHorizontal", Interleaving, 0, 2, 1, false, Ports::None,
         {{1, 0, 0, E(0)}, {1, 1, 0, P(0, 0)}, {1, 15, 0, P(14, 0)}, {1, 15, 1, E(0)}, {1, 0, 1, P(1, 1)},
          {2, 0, 0, E(1)}, {2, 1, 0, E(0)}, {2, 2, 0, P(0, 0)}, {2, 14, 1, E(0)}, {2, 15, 1, E(1)}}},
        {"InterleavingVerticalWrap", Interleaving, 1, 1, 1, true, Ports::None,
         {{1, 0, 0, P(0, 7)}, {1, 0, 1, P(0, 0)}, {1, 0, 7, P(0, 6)}, {1, 1, 7, P(1, 0)}, {1, 1, 0, P(1, 1)}}},
        {"InterleavingVertical", Interleaving, 1, 2, 1, false, Ports::None,
         {{1, 0, 0, E(0)}, {1, 1, 7, E(0)}, {1, 2, 0, E(0)}, {1, 3, 7, E(0)}, {1, 2, 3, P(2, 2)},
          {1, 3, 3, P(3, 4)}, {2, 0, 0, E(1)}, {2, 0, 1, E(0)}, {2, 1, 6, E(0)}}},
    };
    return all;
}

// The parameter is a pair: the index of the case in cases() and whether W/Y mode is on.
class GeneratorTable : public GeneratorTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

// B, G and R are zero to agree with the black 24-bit background, which the comparison of both
// lists relies on. W and Y are not zero, so a background taken from the wrong place shows up.
constexpr std::array<std::uint8_t, 5> kBgWY{0, 0, 0, 0x11, 0x22};

// The expected 24-bit colour. Bg falls out of the switch to black, which holds because the test
// sets m_bgColor to black first.
Px3 want3(const Want& w)
{
    switch (w.src) {
    case Src::Pat: return pat(w.a, w.b);
    case Src::Entry: return entryPx(w.a);
    case Src::Bg: break;
    }
    return {0, 0, 0};
}

// The expected 5-channel colour. A pattern pixel has no W and Y of its own; it carries those of
// the background from the time the list was built from the 24-bit frames. P(1, 0) therefore
// becomes {2, 1, 0x40, 0x11, 0x22}, while an entry brings its own W and Y.
Px5 want5(const Want& w)
{
    switch (w.src) {
    case Src::Pat: {
        const Px3 p = pat(w.a, w.b);
        return {p[0], p[1], p[2], kBgWY[3], kBgWY[4]};
    }
    case Src::Entry: return entryPx5(w.a);
    case Src::Bg: break;
    }
    return kBgWY;
}

} // namespace

// Runs one table case in one mode. It checks the position and counters the run leaves first, then
// the listed pixels in the 24-bit frames, and in W/Y mode the same pixels in the 5-channel frames.
TEST_P(GeneratorTable, PixelsFollowThePainters)
{
    const Case& c = cases()[std::size_t(std::get<0>(GetParam()))];
    const bool wy = std::get<1>(GetParam());
    SCOPED_TRACE(c.name);
    // Both backgrounds must be set before useWY, which rebuilds the 5-channel list and fills W and
    // Y from the background. Set later, they would leave frame 0 with other W and Y values than
    // want5 expects.
    theApp.m_bgColor = {0, 0, 0};
    theApp.m_bgColorWY = kBgWY;
    useWY(wy);
    wire(c.ports);
    host.grid = {true, W, H};
    controls.count = c.count;
    controls.step = c.step;
    controls.wrap = c.wrap;

    EXPECT_EQ(run(c.category, c.item), c.count);
    // An assertion that ends the test, because the lookups below index frames up to count.
    ASSERT_EQ(g_pFrames->size(), 1 + c.count);
    // The current frame is counted from 0 and the number given to the host from 1. With count 3
    // the list has 4 frames, the current frame is 3 and the host is told 4.
    EXPECT_EQ(g_curFrame, c.count);
    EXPECT_EQ(host.frameNumber, c.count + 1);
    // One entry is used per frame made, also when wrap keeps its colour out of the picture, and
    // the position runs round the 4 entries of the fixture.
    EXPECT_EQ(colors.m_readPos, c.count % 4);
    for (const Check& k : c.checks) {
        SCOPED_TRACE(testing::Message() << "frame " << k.frame << " (" << k.x << ", " << k.y << ")");
        EXPECT_EQ(px(*g_pFrames->at(k.frame), k.x, k.y), want3(k.want));
    }
    if (!wy) {
        return;
    }
    ASSERT_NE(g_pFramesWY, nullptr);
    ASSERT_EQ(g_pFramesWY->size(), g_pFrames->size());
    for (const Check& k : c.checks) {
        SCOPED_TRACE(testing::Message() << "5-channel frame " << k.frame << " (" << k.x << ", " << k.y << ")");
        EXPECT_EQ(px5(*g_pFramesWY->at(k.frame), k.x, k.y), want5(k.want));
    }
    // Every pixel of every 5-channel frame has the B, G, R of its 24-bit frame.
    for (int f = 0; f < g_pFrames->size(); ++f)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Px5 p5 = px5(*g_pFramesWY->at(f), x, y);
                // The extra parentheses keep the commas inside Px3{...} from being read as
                // separate macro arguments.
                ASSERT_EQ((Px3{p5[0], p5[1], p5[2]}), px(*g_pFrames->at(f), x, y))
                    << "frame " << f << " (" << x << ", " << y << ")";
            }
}

INSTANTIATE_TEST_SUITE_P(Items, GeneratorTable,
                         ::testing::Combine(::testing::Range(0, int(cases().size())), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             // The suffix keeps the two modes of a case apart, since test names
                             // within a suite must differ.
                             return std::string(cases()[std::size_t(std::get<0>(info.param))].name)
                                    + (std::get<1>(info.param) ? "_WY" : "_24");
                         });

// ---------------------------------------------------------------- steps and regions

TEST_F(GeneratorTest, AStepNotBelowTheFrameSideIsSetBackTo1)
{
    // The run writes the corrected step back into the controls, so the value can be read after it
    // and has to be set again before the next check. A step of 16 equals the width and is already
    // too large.
    controls.count = 1;
    controls.step = 16;
    run(design::Moving, 0);
    EXPECT_EQ(controls.step, 1);
    controls.step = 8; // the height: Left keeps it (below the width), Up sets it back
    run(design::Moving, 0);
    EXPECT_EQ(controls.step, 8);
    run(design::Moving, 2);
    EXPECT_EQ(controls.step, 1);
    // 9 is below the width of 16 but not below the height of 8, so it shows that a diagonal obeys
    // the smaller side.
    controls.step = 9;
    run(design::Moving, 6); // diagonal: either side
    EXPECT_EQ(controls.step, 1);
    // Vertical symmetry is held to the height alone: 12 would pass against the width.
    controls.step = 12;
    run(design::Symmetry, 2);
    EXPECT_EQ(controls.step, 1);
}

// The middle is 9 / 2 = 4, so the right half has the extra column. Both halves move away from the
// middle: column 2 takes source column 3, column 5 takes column 4, and source columns 0 and 8 drop
// out.
TEST_F(GeneratorTest, HorizontalOpenOnAnOddWidthSplitsFourAndFive)
{
    // Selection columns 0..8 (width 9): halves 0..3 and 4..8; the colour enters at 3 and 4.
    host.selection = CellRect{0, 0, 9, H};
    controls.count = 1;
    run(design::Symmetry, 0);
    const CFrameData& f = *g_pFrames->at(1);
    for (int y = 0; y < H; ++y) {
        EXPECT_EQ(px(f, 2, y), pat(3, y));
        EXPECT_EQ(px(f, 3, y), entryPx(0));
        EXPECT_EQ(px(f, 4, y), entryPx(0));
        EXPECT_EQ(px(f, 5, y), pat(4, y));
        EXPECT_EQ(px(f, 8, y), pat(7, y));
        EXPECT_EQ(px(f, 9, y), (Px3{0, 0, 0})) << "outside the selection: background";
    }
}

TEST_F(GeneratorTest, TwinCornersOnAnOddSizeLagTheirQuadrantsAndNeverWrap)
{
    // Twin corner open on a region of odd width 15 (columns 0..14, mx = 7): the left quadrants
    // are not painted in the first pass (they keep the copied frame) and take the previous
    // pass's entry afterwards; wrap is ignored.
    host.selection = CellRect{0, 0, 15, H};
    // Two passes are needed to see the lag: the first shows the left quadrants untouched, the
    // second shows them taking entry 0 while the right ones are already at entry 1.
    controls.count = 2;
    controls.wrap = true;
    run(design::Symmetry, 4);
    const CFrameData& f1 = *g_pFrames->at(1);
    const CFrameData& f2 = *g_pFrames->at(2);
    EXPECT_EQ(px(f1, 6, 0), pat(6, 0)) << "left quadrant unpainted in the first pass";
    EXPECT_EQ(px(f1, 0, 7), pat(0, 7));
    EXPECT_EQ(px(f1, 7, 0), entryPx(0)) << "right quadrants: the current entry, no wrap";
    EXPECT_EQ(px(f1, 7, 7), entryPx(0));
    EXPECT_EQ(px(f2, 6, 0), entryPx(0)) << "the left quadrants one entry behind";
    EXPECT_EQ(px(f2, 6, 7), entryPx(0));
    EXPECT_EQ(px(f2, 7, 0), entryPx(1));
    // Frame 1 still had the copied pattern at (6, 0), so the first real shift of the left quadrant
    // moves that pixel to column 5.
    EXPECT_EQ(px(f2, 5, 0), pat(6, 0));
}

TEST_F(GeneratorTest, ASelectionLimitsThePaintingToItsCells)
{
    // Cells left 2, top 1, right 6, bottom 4 (rows from the top) are stored rows 4..6.
    host.selection = CellRect{2, 1, 6, 4};
    controls.count = 2;
    // A background that is neither black nor a pattern colour, so a pixel left unfilled or copied
    // from frame 0 by mistake fails the check.
    theApp.m_bgColor = {9, 9, 9};
    run(design::Moving, 0);
    ASSERT_EQ(g_pFrames->size(), 3);
    for (int f = 1; f <= 2; ++f)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Right and bottom are exclusive. Cell rows 1, 2 and 3 become y = 7 - row = 6, 5
                // and 4.
                const bool inside = x >= 2 && x < 6 && y >= 4 && y < 7;
                if (!inside) {
                    ASSERT_EQ(px(*g_pFrames->at(f), x, y), (Px3{9, 9, 9})) << f << " " << x << " " << y;
                }
            }
    EXPECT_EQ(px(*g_pFrames->at(1), 2, 4), pat(3, 4));
    EXPECT_EQ(px(*g_pFrames->at(1), 5, 6), entryPx(0));
    EXPECT_EQ(px(*g_pFrames->at(2), 4, 5), entryPx(0));

    // Overwrite: outside the selection the overwritten frames keep their content.
    g_frameManager.Delete(-1);
    ASSERT_TRUE(g_frameManager.Add(W, H));
    // Frame i is painted with salt i, so its red value 0x40 + i tells which frame a pixel came
    // from. The checks below use that to tell kept content from content painted from frame 0.
    makeFrames(4, 0);
    theApp.m_overwrite = 1;
    // The first run moved the position on to 2. Without the reset, frame 1 would take entry 2 and
    // the check for entry 0 would fail.
    colors.m_readPos = 0;
    run(design::Moving, 0);
    EXPECT_EQ(g_pFrames->size(), 4);
    EXPECT_EQ(px(*g_pFrames->at(1), 0, 0), pat(0, 0, 1));
    EXPECT_EQ(px(*g_pFrames->at(2), 15, 7), pat(15, 7, 2));
    EXPECT_EQ(px(*g_pFrames->at(1), 5, 6), entryPx(0));
    EXPECT_EQ(px(*g_pFrames->at(1), 2, 4), pat(3, 4, 0)) << "painted from frame 0";
}

TEST_F(GeneratorTest, AnEmptySelectionOrSequenceMakesNothingAndRecordsNothing)
{
    controls.count = 5;
    host.selection = CellRect{3, 2, 3, 6}; // zero width, as the block tool starts it
    for (int cat : {design::Moving, design::Symmetry, design::Interleaving}) {
        // The frame number must keep its initial -1 and the view must not be redrawn: an empty
        // region stops the run before it shows anything, unlike a run of zero frames.
        EXPECT_EQ(run(cat, 0), 0);
        EXPECT_EQ(g_pFrames->size(), 1);
        EXPECT_EQ(host.saveCalls, 0);
        EXPECT_EQ(host.frameNumber, -1);
        EXPECT_EQ(host.invalidations, 0);
    }
    host.selection = CellRect{3, 2, 7, 2}; // zero height
    EXPECT_EQ(run(design::Moving, 1), 0);
    // Columns 20 to 29 lie beyond the width of 16, so nothing of the selection is left inside the
    // frame.
    host.selection = CellRect{20, 0, 30, 4}; // outside the frame
    EXPECT_EQ(run(design::Moving, 1), 0);
    // Without a selection, the empty sequence is the one reason left for the runs to make nothing.
    // W/Y mode is switched on so that both lists are covered.
    host.selection.reset();
    colors.m_entries.clear();
    useWY(true);
    for (int cat : {design::Moving, design::Symmetry, design::Interleaving})
        EXPECT_EQ(run(cat, 1), 0);
    EXPECT_EQ(g_pFrames->size(), 1);
    EXPECT_EQ(g_pFramesWY->size(), 1);
    EXPECT_EQ(host.saveCalls, 0);
    EXPECT_EQ(host.history.UndoCount(), 0);
    EXPECT_EQ(colors.m_readPos, 0);
}

TEST_F(GeneratorTest, ItemsBeyondTheCategoryDoNothing)
{
    // The items tried are the first past each end: Moving has items 0 to 9, Symmetry 0 to 5 and
    // Interleaving 0 and 1.
    controls.count = 2;
    EXPECT_EQ(run(design::Moving, 10), 0);
    EXPECT_EQ(run(design::Symmetry, 6), 0);
    EXPECT_EQ(run(design::Interleaving, 2), 0);
    EXPECT_EQ(run(design::Moving, -1), 0);
    // Categories whose items are made elsewhere (their own panels and dialogs) make nothing
    // through the dispatch.
    for (int cat : {design::PictureAndText, design::Other})
        EXPECT_EQ(run(cat, 0), 0) << cat;
    EXPECT_EQ(g_pFrames->size(), 1);
    EXPECT_EQ(host.saveCalls, 0);
}

TEST_F(GeneratorTest, ZeroFramesRecordNothingButShowTheFrame)
{
    controls.count = 0;
    EXPECT_EQ(run(design::Moving, 0), 0);
    EXPECT_EQ(g_pFrames->size(), 1);
    EXPECT_EQ(host.history.UndoCount(), 0);
    // Frame 0 stays current and is reported as number 1, with one redraw, although no frame was
    // made and no undo step exists.
    EXPECT_EQ(host.frameNumber, 1);
    EXPECT_EQ(host.invalidations, 1);
    // The counter goes up at BeginWait and down at EndWait, so 0 means that the calls were
    // balanced.
    EXPECT_EQ(host.waits, 0);
}

TEST_F(GeneratorTest, TheReadPositionMovesOnePerFrameAndWraps)
{
    colors.m_readPos = 2;
    controls.count = 5;
    run(design::Moving, 0);
    // Entries 2, 3, 0, 1, 2 entered at column 15 of frames 1..5.
    const int want[] = {2, 3, 0, 1, 2};
    // With step 1 the entry of a pass lands in column 15 of its own frame, so that column lists
    // the entries in the order they were used.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(px(*g_pFrames->at(i + 1), 15, 0), entryPx(want[i]));
    EXPECT_EQ(colors.m_readPos, 3);
    // A read position outside the sequence starts again at entry 0.
    colors.m_readPos = 77;
    controls.count = 1;
    run(design::Moving, 0);
    // The first run left frame 5 current, so the new frame is inserted at index 6.
    EXPECT_EQ(px(*g_pFrames->at(6), 15, 0), entryPx(0));
    EXPECT_EQ(colors.m_readPos, 1);
}

// ---------------------------------------------------------------- undo

TEST_F(GeneratorTest, InsertGivesOneUndoStepInBothLists)
{
    // Both modes run in one test, so the frame set and the history are started afresh each round;
    // a step left from the first round would spoil the count of undo steps.
    for (bool wy : {false, true}) {
        SCOPED_TRACE(wy ? "W/Y" : "24-bit");
        g_frameManager.Delete(-1);
        ASSERT_TRUE(g_frameManager.Add(W, H));
        host.history.Clear();
        makeFrames(10, 2);
        // Called after makeFrames, because the 5-channel list is built from the frames present at
        // that moment.
        useWY(wy);
        // Plain pointers that own nothing. Comparing addresses proves that the user's frames are
        // moved within the list and not replaced by copies with equal pixels.
        std::vector<const CFrameData*> before;
        for (int i = 0; i < 10; ++i)
            before.push_back(g_pFrames->at(i));
        std::vector<const CFrameDataWY*> beforeWY;
        if (wy)
            for (int i = 0; i < 10; ++i)
                beforeWY.push_back(g_pFramesWY->at(i));

        controls.count = 5;
        EXPECT_EQ(run(design::Moving, 0), 5);
        ASSERT_EQ(g_pFrames->size(), 15);
        // Frame 2 is current, so the 5 new frames take indices 3 to 7, the old frames 3 to 9 move
        // to 8 to 14, and the last new frame becomes current.
        EXPECT_EQ(g_curFrame, 7);
        EXPECT_EQ(host.frameNumber, 8);
        for (int i = 3; i < 10; ++i)
            EXPECT_EQ(g_pFrames->at(i + 5), before[std::size_t(i)]) << "the user's frames moved up as they are";
        if (wy) {
            ASSERT_EQ(g_pFramesWY->size(), 15);
            for (int i = 3; i < 10; ++i)
                EXPECT_EQ(g_pFramesWY->at(i + 5), beforeWY[std::size_t(i)]);
        }
        EXPECT_EQ(host.history.UndoCount(), 1);
        ASSERT_TRUE(host.Undo());
        ASSERT_EQ(g_pFrames->size(), 10);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(g_pFrames->at(i), before[std::size_t(i)]);
        if (wy) {
            ASSERT_EQ(g_pFramesWY->size(), 10);
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(g_pFramesWY->at(i), beforeWY[std::size_t(i)]);
        }
        EXPECT_FALSE(host.Undo()) << "one step only";
    }
}

TEST_F(GeneratorTest, OverwriteUndoRestoresExactlyTheOverwrittenFrames)
{
    for (bool wy : {false, true}) {
        for (int current : {2, 8}) { // 5 frames inside the list; 1 inside and 4 appended
            SCOPED_TRACE(testing::Message() << (wy ? "W/Y" : "24-bit") << " current " << current);
            g_frameManager.Delete(-1);
            ASSERT_TRUE(g_frameManager.Add(W, H));
            host.history.Clear();
            theApp.m_overwrite = 1;
            // Five frames leave the position at 1, so each round sets it back to have entry 0
            // enter first.
            colors.m_readPos = 0;
            makeFrames(10, current);
            useWY(wy);
            // Here the contents are copied, not the addresses: overwriting changes the pixels of a
            // frame in the list, and a pointer would not show whether undo brought them back.
            std::vector<QByteArray> bytes, bytesWY;
            for (int i = 0; i < 10; ++i) {
                const CFrameData& f = *g_pFrames->at(i);
                bytes.emplace_back(reinterpret_cast<const char*>(f.Body()), qsizetype(f.BodyBytes()));
                if (wy) {
                    const CFrameDataWY& g = *g_pFramesWY->at(i);
                    bytesWY.emplace_back(reinterpret_cast<const char*>(g.Body()), qsizetype(g.BodyBytes()));
                }
            }
            controls.count = 5;
            EXPECT_EQ(run(design::Symmetry, 1), 5);
            // With current 2, frames 3 to 7 are overwritten and the size stays 10. With current 8,
            // frame 9 is overwritten and 10 to 13 are appended, which gives max(10, 14) = 14.
            const int after = std::max(10, current + 6);
            ASSERT_EQ(g_pFrames->size(), after);
            EXPECT_EQ(g_curFrame, current + 5);
            if (wy) {
                ASSERT_EQ(g_pFramesWY->size(), after) << "both lists index for index";
            }
            // Symmetry item 1 closes towards the middle, so the colour enters at the outer columns
            // and the first entry shows at column 0.
            EXPECT_EQ(px(*g_pFrames->at(current + 1), 0, 0), entryPx(0));

            ASSERT_TRUE(host.Undo());
            ASSERT_EQ(g_pFrames->size(), 10);
            for (int i = 0; i < 10; ++i) {
                const CFrameData& f = *g_pFrames->at(i);
                EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(f.Body()), qsizetype(f.BodyBytes())),
                          bytes[std::size_t(i)])
                    << i;
            }
            if (wy) {
                ASSERT_EQ(g_pFramesWY->size(), 10);
                for (int i = 0; i < 10; ++i) {
                    const CFrameDataWY& g = *g_pFramesWY->at(i);
                    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(g.Body()), qsizetype(g.BodyBytes())),
                              bytesWY[std::size_t(i)])
                        << i;
                }
            }
            EXPECT_FALSE(host.Undo());
        }
    }
}

TEST_F(GeneratorTest, TheInterleavingTwinIsOneStepWithTheSameEntries)
{
    // N = 6 over 4 entries from read position 1: frame i of both lists uses entry (1 + i) mod 4.
    makeFrames(3, 1);
    useWY(true);
    colors.m_readPos = 1;
    controls.count = 6;
    EXPECT_EQ(run(design::Interleaving, 0), 6);
    ASSERT_EQ(g_pFrames->size(), 9);
    ASSERT_EQ(g_pFramesWY->size(), 9);
    EXPECT_EQ(g_curFrame, 7);
    // (1 + 6) mod 4 = 3. If the 5-channel frames used up entries of their own, the position would
    // end at 1 instead.
    EXPECT_EQ(colors.m_readPos, 3) << "where the 24-bit run left it";
    for (int i = 0; i < 6; ++i) {
        const int e = (1 + i) % 4;
        EXPECT_EQ(px(*g_pFrames->at(2 + i), 0, 0), entryPx(e)) << i;
        EXPECT_EQ(px5(*g_pFramesWY->at(2 + i), 0, 0), entryPx5(e)) << i;
        // Odd rows run the opposite way to even ones, so in row 1 the entry comes in at column 15
        // and not at column 0.
        EXPECT_EQ(px5(*g_pFramesWY->at(2 + i), 15, 1), entryPx5(e)) << i;
    }
    EXPECT_EQ(host.history.UndoCount(), 1);
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(g_pFrames->size(), 3);
    EXPECT_EQ(g_pFramesWY->size(), 3);
    // The red value with salt 2 shows that the user's frame, which had moved up to index 8, is
    // back at index 2.
    EXPECT_EQ(px(*g_pFrames->at(2), 0, 0), pat(0, 0, 2));
}

TEST_F(GeneratorTest, AMemoryRefusalKeepsTheFramesMadeAndUndoRemovesExactlyThose)
{
    for (bool wy : {false, true}) {
        SCOPED_TRACE(wy ? "W/Y" : "24-bit");
        g_frameManager.Delete(-1);
        ASSERT_TRUE(g_frameManager.Add(W, H));
        host.history.Clear();
        makeFrames(4, 1);
        useWY(wy);
        const CFrameData* userFrame = g_pFrames->at(2);
        // The run is driven directly and not through run(), so that the test can supply its own
        // painters and change the memory load in the middle of it.
        GeneratorRun r(host, colors, flags);
        ASSERT_TRUE(r.Ready());
        int passes = 0;
        const GeneratorRun::Paint24 paint = [&](CFrameData& t, const CFrameData& p, const PassInfo& info) {
            ShiftLeft(t, p, 0, 0, W, H, 0, 1, info.entry);
            // The load is raised after the second 24-bit frame is painted, so the refusal comes
            // between two allocations of a run already under way.
            if (++passes == 2)
                gc::MemoryProbe::setOverride(99);
        };
        const GeneratorRun::PaintWY paintWY = [&](CFrameDataWY& t, const CFrameDataWY& p, const PassInfo& info) {
            ShiftLeftWY(t, p, 0, 0, W, H, 0, 1, info.entry);
        };
        // 24-bit: the third NextFrame refuses. W/Y: the second pass's 5-channel frame refuses
        // already; the lists are brought into step from the 24-bit frames.
        const int made = r.Run(5, 0, paint, &paintWY);
        // The load goes back to 0 so that the undo and the frames added in the next round are not
        // refused as well.
        gc::MemoryProbe::setOverride(0);
        // Two of the five frames asked for were made: 4 + 2 = 6, and the user's frame 2 now stands
        // at index 4. Undo has to take out two frames; taking out five would remove frames of the
        // user.
        EXPECT_EQ(made, 2);
        ASSERT_EQ(g_pFrames->size(), 6);
        EXPECT_EQ(g_pFrames->at(4), userFrame);
        if (wy) {
            EXPECT_EQ(g_pFramesWY->size(), 6);
        }
        ASSERT_TRUE(host.Undo());
        EXPECT_EQ(g_pFrames->size(), 4);
        EXPECT_EQ(g_pFrames->at(2), userFrame);
        if (wy) {
            EXPECT_EQ(g_pFramesWY->size(), 4);
        }
    }
}

TEST_F(GeneratorTest, MiniModeCompactsEveryFrameMade)
{
    // Lamps on the bottom row (cells of row 7); the frames made keep only their lamp buffers.
    auto c = std::make_unique<CCtrlData>(std::uint8_t(0));
    // A lamp in each column of the bottom row makes the whole of row y = 0 survive compaction, so
    // the checks at the end read that row alone.
    for (int x = 0; x < W; ++x)
        c->m_ports[0].push_back((std::uint32_t(7) << 16) | std::uint32_t(x));
    c->m_portCount = 1;
    g_ctrlData.push_back(std::move(c));
    theApp.m_mini = true;
    // The wiring was changed directly in g_ctrlData, so a mask from before has to be dropped
    // before the first frame is compacted.
    DiscardLampMask();
    // The current frame starts compacted.
    CompactFrame(g_pFrames->at(0), g_pFrames->at(0));
    ASSERT_FALSE(g_pFrames->at(0)->HasBody());
    controls.count = 3;
    EXPECT_EQ(run(design::Moving, 0), 3);
    ASSERT_EQ(g_pFrames->size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(g_pFrames->at(i)->HasBody()) << i;
    // The frames made have no body, so frame 3 must be expanded before its pixels can be read.
    ASSERT_TRUE(ExpandFrame(3));
    // Frame 3 bottom row: pattern moved left by 3, entries 0, 1, 2 entered at 13, 14, 15.
    EXPECT_EQ(px(*g_pFrames->at(3), 0, 0), pat(3, 0));
    EXPECT_EQ(px(*g_pFrames->at(3), 13, 0), entryPx(0));
    EXPECT_EQ(px(*g_pFrames->at(3), 15, 0), entryPx(2));
}

TEST_F(GeneratorTest, AShortFiveChannelListIsBroughtIntoStepFirst)
{
    // W/Y mode switched on after the frames were made: the 5-channel list has 1 frame for 5.
    makeFrames(5, 3);
    // The mode is set by hand because useWY would rebuild the 5-channel list and remove the very
    // mismatch this test needs.
    theApp.m_useW = 1;
    flags.wy = true;
    ASSERT_EQ(g_pFramesWY->size(), 1);
    controls.count = 2;
    EXPECT_EQ(run(design::Moving, 2), 2);
    // 5 + 2 = 7: the four missing frames are added first, then the two new ones go in at indices 4
    // and 5 in both lists.
    ASSERT_EQ(g_pFramesWY->size(), 7);
    EXPECT_EQ(px5(*g_pFramesWY->at(3), 0, 0), (Px5{1, 1, 0x43, 0, 0})) << "the 24-bit frame's twin";
    EXPECT_EQ(px5(*g_pFramesWY->at(4), 0, 0), entryPx5(0));
    // Up moves row 0 of frame 3 to row 1, so the pixel has the red value 0x43 of salt 3. Had the
    // list not been filled first, there would be no 5-channel frame 3 to paint from.
    EXPECT_EQ(px5(*g_pFramesWY->at(4), 0, 1), (Px5{1, 1, 0x43, 0, 0}));
}
