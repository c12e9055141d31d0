/*
 * Decides what mouse and key input means for the current tool, without carrying it out. The tool,
 * the selection state and the band live in a ToolState that the caller owns and passes in. OnPress
 * advances that state and names an action, ReleaseAppliesRegion tells whether a release finishes
 * the band, and BandRegion turns its two cells into a clamped rectangle. Moving the band cell
 * during a drag, entering state 2 and leaving state 1 after a region is applied are left to the
 * caller. Keys and cursors are plain lookups.
 */
#include "layout/view/LayoutTools.h"

#include <Qt>

#include <algorithm>
#include <array>

namespace layoutview {

namespace {

// Commands of tools 0..11.
constexpr std::array<int, kToolCount> kToolCommands{32779, 32777, 32778, 32887, 32846, 32889,
                                                    32771, 32919, 42789, 32774, 32775, 32922};

} // namespace

// The index in the table is the tool number, so 32887 gives 3 and CommandOfTool(3) gives 32887
// back. Reordering the table renumbers the tools.
int ToolOfCommand(int id)
{
    for (int t = 0; t < kToolCount; ++t)
        if (kToolCommands[std::size_t(t)] == id)
            return t;
    return -1;
}

int CommandOfTool(int tool)
{
    return tool >= 0 && tool < kToolCount ? kToolCommands[std::size_t(tool)] : 0;
}

void SetTool(ToolState& s, int tool)
{
    s.tool = tool;
    s.selState = 0;
}

int RegionCorner(int a, int b, int c, int d)
{
    if (c < a)
        return d < b ? 0 : 1;
    return d < b ? 2 : 3;
}

// The corner comes from the unclamped cells, so it keeps the drag direction even when the band
// leaves the grid. On a 10 x 10 grid, anchor (5, 4) and band (2, -1) give corner 0, columns 2 to 6
// and rows 0 to 5, ends exclusive. A band wholly outside yields left >= right or top >= bottom,
// which Empty() reports.
Region BandRegion(int anchorCol, int anchorRow, int bandCol, int bandRow, int cols, int rows)
{
    Region rg;
    rg.corner = RegionCorner(anchorCol, anchorRow, bandCol, bandRow);
    rg.left = std::max(0, std::min(anchorCol, bandCol));
    rg.top = std::max(0, std::min(anchorRow, bandRow));
    rg.right = std::min(std::max(anchorCol, bandCol) + 1, cols);
    rg.bottom = std::min(std::max(anchorRow, bandRow) + 1, rows);
    // The inner max keeps the upper bound at 0 or more for an empty grid, because std::clamp
    // requires ordered bounds.
    rg.anchorCol = std::clamp(anchorCol, 0, std::max(0, cols - 1));
    rg.anchorRow = std::clamp(anchorRow, 0, std::max(0, rows - 1));
    return rg;
}

PressAction OnPress(ToolState& s, int c, int r)
{
    // Region tools are handled before the check for negative cells, so a band may start left of or
    // above the grid; BandRegion clamps it later.
    if (IsRegionTool(s.tool)) {
        switch (s.selState) {
        case 0:
            s.selState = 1;
            s.anchorCol = s.bandCol = c;
            s.anchorRow = s.bandRow = r;
            return PressAction::BandStarted;
        case 2:
            s.selState = 0;
            return PressAction::DragSelection;
        // The state stays 1 here, so another press would apply the region again unless the caller
        // resets it.
        default: return PressAction::ApplyRegion;
        }
    }
    if (c < 0 || r < 0)
        return PressAction::None;
    switch (s.tool) {
    case kToolPaste: return PressAction::PastePattern;
    case kToolJoin: return PressAction::JoinPort;
    case kToolReverse:
        if (s.selState == 0) {
            s.selState = 1;
            s.anchorCol = c;
            s.anchorRow = r;
            return PressAction::ReverseAnchor;
        }
        // The anchor and state 1 are kept until ReverseAnswered reports the outcome, so the caller
        // can still read the first cell.
        return PressAction::ReverseTry;
    case kToolMoveLamp: return PressAction::GrabLamp;
    default: return PressAction::None;
    }
}

// After a failure the second click serves as the first click of the next try, so the user need not
// start over.
void ReverseAnswered(ToolState& s, bool done, int c, int r)
{
    if (done) {
        s.selState = 0;
        return;
    }
    s.anchorCol = c;
    s.anchorRow = r;
    s.selState = 1;
}

bool ReleaseAppliesRegion(const ToolState& s)
{
    return IsRegionTool(s.tool) && s.selState == 1 &&
           (s.bandCol != s.anchorCol || s.bandRow != s.anchorRow || s.tool == kToolWire);
}

KeyAction LookupKey(int key, bool ctrl, bool shift)
{
    using K = KeyKind;
    auto tool = [](int t) { return KeyAction{K::Tool, t}; };
    auto command = [](int id) { return KeyAction{K::Command, id}; };
    // Digits are matched before the modifiers are looked at, so Ctrl+1 selects a port too; Key_1
    // gives item 0 and Key_9 item 8.
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        return {K::SelectPort, key - Qt::Key_1};
    switch (key) {
    case Qt::Key_Escape: return command(32872);
    case Qt::Key_F1: return {K::MainCommand, 32838};
    case Qt::Key_Home: return command(32772);
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return {K::Pan, 0};
    case Qt::Key_Plus:
    case Qt::Key_Equal: return {K::Zoom, 1};
    case Qt::Key_Minus: return {K::Zoom, -1};
    case Qt::Key_Delete: return ctrl ? command(32849) : shift ? command(32795) : tool(kToolDelete);
    case Qt::Key_A: return ctrl ? command(32912) : tool(kToolReverse);
    case Qt::Key_B: return ctrl ? command(32850) : KeyAction{};
    case Qt::Key_C: return ctrl ? tool(kToolCopy) : shift ? tool(kToolTemplate) : KeyAction{};
    case Qt::Key_D: return tool(kToolWire);
    case Qt::Key_G: return tool(kToolJoin);
    case Qt::Key_H: return tool(kToolMoveLamp);
    case Qt::Key_M: return tool(kToolModule);
    case Qt::Key_R: return tool(kToolRepeat);
    case Qt::Key_T: return tool(kToolSelect);
    case Qt::Key_E: return command(ctrl ? 42788 : 32847);
    case Qt::Key_F: return command(ctrl ? 32892 : 32902);
    case Qt::Key_I: return command(ctrl ? 32848 : 32794);
    case Qt::Key_L: return command(32871);
    case Qt::Key_N: return ctrl ? command(32867) : KeyAction{};
    // Shift is tested first here and for Y, whereas the other keys that tell both modifiers apart
    // test Ctrl first. This matters when both are held.
    case Qt::Key_O: return shift ? command(32785) : ctrl ? command(32868) : KeyAction{};
    case Qt::Key_P: return command(32851);
    case Qt::Key_S: return ctrl ? command(32869) : shift ? command(32893) : KeyAction{K::MainCommand, 32773};
    case Qt::Key_V: return ctrl ? tool(kToolPaste) : shift ? command(32793) : command(32891);
    case Qt::Key_X: return ctrl ? tool(kToolCut) : shift ? KeyAction{K::MirrorLeftRight, 0} : KeyAction{};
    case Qt::Key_Y: return shift ? KeyAction{K::MirrorTopBottom, 0} : ctrl ? command(32886) : KeyAction{};
    case Qt::Key_Z: return ctrl ? command(32776) : KeyAction{};
    default: return {};
    }
}

// A code holds the column in its low 16 bits and the row in its high 16. With left 2 and right 6,
// column 2 becomes 2 + 6 - 1 - 2 = 5 and column 5 becomes 2, so mirroring twice in the same box
// restores the lines. Results wrap to 16 bits, which keeps a column outside the box from spilling
// into the row.
void MirrorPattern(std::vector<std::vector<std::uint32_t>>& lines, int left, int top, int right, int bottom,
                   bool leftRight)
{
    for (auto& line : lines)
        for (std::uint32_t& code : line) {
            const std::uint16_t col = std::uint16_t(code & 0xFFFF), row = std::uint16_t(code >> 16);
            if (leftRight)
                code = (std::uint32_t(row) << 16) | std::uint16_t(left + right - 1 - col);
            else
                code = (std::uint32_t(std::uint16_t(top + bottom - 1 - row)) << 16) | col;
        }
}

int ToolCursor(const ToolState& s)
{
    switch (s.tool) {
    case kToolCut: return 137;
    case kToolCopy: return 134;
    case kToolTemplate: return 216;
    case kToolModule: return 239;
    case kToolDelete: return 136;
    case kToolPaste: return 135;
    case kToolJoin: return kCursorHand;
    case kToolReverse: return s.selState == 0 ? kCursorUpArrow : 139;
    // Shared by the wire, repeat, select and move-lamp tools, and by unknown tool numbers.
    default: return 138;
    }
}

} // namespace layoutview
