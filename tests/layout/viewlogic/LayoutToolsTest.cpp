// The layout view's tools without a window: tool commands, the band's corner code and
// region, what presses and releases do in each state, the key table and the pattern mirror.
#include "layout/view/LayoutTools.h"

#include <Qt>
#include <gtest/gtest.h>

#include <vector>

using namespace layoutview;

namespace {

// Packs a cell the way the pattern lines below hold it: the row in the upper 16 bits, the column
// in the lower 16, so Code(5, 6) is 0x00060005. Both must be 0 to 65535; a negative column would
// set the row's bits too.
std::uint32_t Code(int col, int row)
{
    return (std::uint32_t(row) << 16) | std::uint32_t(col);
}

} // namespace

TEST(LayoutTools, EveryToolHasItsCommandAndBack)
{
    // The position in the array is the tool number, so the order matters: tool 0 has command
    // 32779. Each entry is checked in both directions.
    const int commands[] = {32779, 32777, 32778, 32887, 32846, 32889, 32771, 32919, 42789, 32774, 32775, 32922};
    for (int t = 0; t < kToolCount; ++t) {
        EXPECT_EQ(CommandOfTool(t), commands[t]) << t;
        EXPECT_EQ(ToolOfCommand(commands[t]), t) << t;
    }
    // A command without a tool gives -1 and not 0, because 0 is itself a tool. The other direction
    // can use 0 for a tool number past the end.
    EXPECT_EQ(ToolOfCommand(32776), -1);
    EXPECT_EQ(CommandOfTool(12), 0);
}

TEST(LayoutTools, CornerCodeOfTheBand)
{
    // a, b is the cell of the press and c, d the cell the band has reached. The code adds 2 when c
    // >= a and 1 when d >= b, so equal columns or rows count as right or down: (5, 5) to (5, 2)
    // gives 2 + 0 = 2.
    struct Case {
        int a, b, c, d, corner;
    } cases[] = {
        {5, 5, 8, 8, 3}, // right and down: top-left
        {5, 5, 5, 5, 3}, // a click
        {5, 5, 2, 8, 1}, // left: top-right
        {5, 5, 5, 8, 3}, // straight down
        {5, 5, 2, 2, 0}, // left and up: bottom-right
        {5, 5, 8, 2, 2}, // up: bottom-left
        {5, 5, 5, 2, 2},
    };
    for (const Case& k : cases)
        EXPECT_EQ(RegionCorner(k.a, k.b, k.c, k.d), k.corner) << k.a << k.b << k.c << k.d;
}

TEST(LayoutTools, BandRegionIsNormalisedAndClampedToTheGrid)
{
    // Right and bottom lie one past the last cell: columns 2 to 8 give left 2 and right 9. The
    // corner is 0 because the band ran left and up, from (8, 6) to (2, 1).
    const Region r = BandRegion(8, 6, 2, 1, 10, 8);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom, r.corner}), (std::vector<int>{2, 1, 9, 7, 0}));
    // The anchor is clamped along with the edges, here from (-3, -2) to (0, 0).
    const Region outside = BandRegion(-3, -2, 20, 30, 10, 8);
    EXPECT_EQ((std::vector<int>{outside.left, outside.top, outside.right, outside.bottom, outside.anchorCol,
                                outside.anchorRow}),
              (std::vector<int>{0, 0, 10, 8, 0, 0}));
    // Columns 12 to 15 lie wholly beyond a grid of 10 columns, so nothing remains after clamping.
    EXPECT_TRUE(BandRegion(12, 1, 15, 2, 10, 8).Empty());
}

TEST(LayoutTools, PressesAndReleasesOfTheRegionTools)
{
    ToolState s;
    // Tool 0: a press starts the band, the release wires even without a move.
    EXPECT_EQ(OnPress(s, 3, 4), PressAction::BandStarted);
    EXPECT_EQ(s.selState, 1);
    EXPECT_EQ((std::vector<int>{s.anchorCol, s.anchorRow, s.bandCol, s.bandRow}), (std::vector<int>{3, 4, 3, 4}));
    EXPECT_TRUE(ReleaseAppliesRegion(s));
    // Another region tool: a click alone keeps the band going; click, move, click applies it.
    SetTool(s, kToolDelete);
    // Changing the tool drops a band in progress, so the next press starts a new one.
    EXPECT_EQ(s.selState, 0);
    EXPECT_EQ(OnPress(s, 3, 4), PressAction::BandStarted);
    EXPECT_FALSE(ReleaseAppliesRegion(s));
    // Stands in for a mouse move. The band end (6, 4) now differs from the anchor (3, 4), and that
    // difference is what lets the release apply the region.
    s.bandCol = 6;
    EXPECT_TRUE(ReleaseAppliesRegion(s));
    EXPECT_EQ(OnPress(s, 6, 4), PressAction::ApplyRegion);
    // A standing selection of tool 7 is grabbed by the next press.
    SetTool(s, kToolSelect);
    // Set by hand: 2 is a standing selection, 1 a band in progress and 0 neither. The grab puts it
    // back to 0.
    s.selState = 2;
    EXPECT_EQ(OnPress(s, 1, 1), PressAction::DragSelection);
    EXPECT_EQ(s.selState, 0);
}

TEST(LayoutTools, PressesOfTheClickTools)
{
    struct Case {
        int tool;
        PressAction action;
    } cases[] = {
        {kToolPaste, PressAction::PastePattern},
        {kToolJoin, PressAction::JoinPort},
        {kToolMoveLamp, PressAction::GrabLamp},
        {kToolReverse, PressAction::ReverseAnchor},
    };
    for (const Case& k : cases) {
        // A new state for each tool, since an earlier press changes what the next one does.
        ToolState s;
        SetTool(s, k.tool);
        // A press with a negative column or row does nothing and leaves the state as it was: the
        // valid press after the two refused ones still gets the tool's first action.
        EXPECT_EQ(OnPress(s, -1, 2), PressAction::None) << k.tool;
        EXPECT_EQ(OnPress(s, 2, -1), PressAction::None) << k.tool;
        EXPECT_EQ(OnPress(s, 2, 2), k.action) << k.tool;
    }
    ToolState s;
    SetTool(s, kToolReverse);
    OnPress(s, 1, 1);
    EXPECT_EQ(OnPress(s, 4, 1), PressAction::ReverseTry);
    // A refused try keeps the tool waiting and makes the cell just pressed the new anchor, so
    // column 1 becomes 4. Only an accepted one returns the state to 0.
    ReverseAnswered(s, false, 4, 1);
    EXPECT_EQ((std::vector<int>{s.selState, s.anchorCol, s.anchorRow}), (std::vector<int>{1, 4, 1}));
    ReverseAnswered(s, true, 6, 1);
    EXPECT_EQ(s.selState, 0);
}

TEST(LayoutTools, KeyTable)
{
    using K = KeyKind;
    struct Case {
        int key;
        bool ctrl, shift;
        // The number's meaning depends on the kind: a command, a tool or a port counted from 0, so
        // key 3 selects port 2. Empty braces mean the key does nothing with those modifiers.
        KeyAction action;
    } cases[] = {
        {Qt::Key_Escape, false, false, {K::Command, 32872}},
        {Qt::Key_F1, true, false, {K::MainCommand, 32838}},
        {Qt::Key_Home, false, true, {K::Command, 32772}},
        {Qt::Key_3, false, false, {K::SelectPort, 2}},
        {Qt::Key_Delete, false, false, {K::Tool, kToolDelete}},
        {Qt::Key_Delete, true, true, {K::Command, 32849}},
        {Qt::Key_Delete, false, true, {K::Command, 32795}},
        {Qt::Key_A, false, false, {K::Tool, kToolReverse}},
        {Qt::Key_A, true, false, {K::Command, 32912}},
        {Qt::Key_A, false, true, {K::Tool, kToolReverse}},
        {Qt::Key_B, false, false, {}},
        {Qt::Key_B, true, false, {K::Command, 32850}},
        {Qt::Key_C, false, false, {}},
        {Qt::Key_C, true, true, {K::Tool, kToolCopy}},
        {Qt::Key_C, false, true, {K::Tool, kToolTemplate}},
        {Qt::Key_D, true, false, {K::Tool, kToolWire}},
        {Qt::Key_G, false, false, {K::Tool, kToolJoin}},
        {Qt::Key_H, false, false, {K::Tool, kToolMoveLamp}},
        {Qt::Key_M, false, false, {K::Tool, kToolModule}},
        {Qt::Key_R, false, false, {K::Tool, kToolRepeat}},
        {Qt::Key_T, false, false, {K::Tool, kToolSelect}},
        {Qt::Key_E, false, true, {K::Command, 32847}},
        {Qt::Key_E, true, false, {K::Command, 42788}},
        {Qt::Key_F, false, false, {K::Command, 32902}},
        {Qt::Key_F, true, false, {K::Command, 32892}},
        {Qt::Key_I, false, false, {K::Command, 32794}},
        {Qt::Key_I, true, false, {K::Command, 32848}},
        {Qt::Key_L, true, false, {K::Command, 32871}},
        {Qt::Key_N, false, false, {}},
        {Qt::Key_N, true, false, {K::Command, 32867}},
        {Qt::Key_O, true, false, {K::Command, 32868}},
        {Qt::Key_O, true, true, {K::Command, 32785}},
        {Qt::Key_P, false, false, {K::Command, 32851}},
        {Qt::Key_S, false, false, {K::MainCommand, 32773}},
        {Qt::Key_S, true, true, {K::Command, 32869}},
        {Qt::Key_S, false, true, {K::Command, 32893}},
        {Qt::Key_V, false, false, {K::Command, 32891}},
        {Qt::Key_V, true, false, {K::Tool, kToolPaste}},
        {Qt::Key_V, false, true, {K::Command, 32793}},
        {Qt::Key_X, true, false, {K::Tool, kToolCut}},
        {Qt::Key_X, false, true, {K::MirrorLeftRight, 0}},
        {Qt::Key_Y, true, false, {K::Command, 32886}},
        {Qt::Key_Y, true, true, {K::MirrorTopBottom, 0}},
        {Qt::Key_Z, true, false, {K::Command, 32776}},
        {Qt::Key_Z, false, false, {}},
        {Qt::Key_Q, false, false, {}},
    };
    for (const Case& k : cases) {
        const KeyAction a = LookupKey(k.key, k.ctrl, k.shift);
        EXPECT_EQ(a, k.action) << std::hex << k.key << " ctrl " << k.ctrl << " shift " << k.shift;
    }
}

TEST(LayoutTools, MirrorThePatternInItsBox)
{
    // The box spans columns 1 to 5 and rows 2 to 6, its right and bottom being exclusive.
    // Left-right turns a column into 1 + 6 - 1 - column: 1 becomes 5 and the middle column 3
    // stays. Lamps keep their order within each line.
    std::vector<std::vector<std::uint32_t>> lines{{Code(1, 2), Code(3, 4)}, {Code(5, 6)}};
    MirrorPattern(lines, 1, 2, 6, 7, true);
    EXPECT_EQ(lines, (std::vector<std::vector<std::uint32_t>>{{Code(5, 2), Code(3, 4)}, {Code(1, 6)}}));
    // Works on the result of the first mirror. With false the rows change, to 2 + 7 - 1 - row, so
    // 2 becomes 6 and 4 stays.
    MirrorPattern(lines, 1, 2, 6, 7, false);
    EXPECT_EQ(lines, (std::vector<std::vector<std::uint32_t>>{{Code(5, 6), Code(3, 4)}, {Code(1, 2)}}));
}

TEST(LayoutTools, EachToolShowsItsCursor)
{
    // Indexed by tool number and valid just after SetTool, before any press.
    const int expected[kToolCount] = {138, 137, 134, 216, 239, 138, 136, 138, 135, kCursorHand, kCursorUpArrow, 138};
    for (int tool = 0; tool < kToolCount; ++tool) {
        ToolState s;
        SetTool(s, tool);
        EXPECT_EQ(ToolCursor(s), expected[tool]) << tool;
    }
    // The reverse tool changes its cursor once the first lamp is clicked.
    ToolState s;
    SetTool(s, kToolReverse);
    // This press sets the anchor. The cursor therefore depends on the state as well as on the
    // tool.
    OnPress(s, 1, 1);
    EXPECT_EQ(ToolCursor(s), 139);
}
