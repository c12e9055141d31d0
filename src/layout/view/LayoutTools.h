#pragma once
// The layout view's tools, apart from the window: which command chooses which tool, the band
// that draws a region (anchor, corner, normalised region and its corner code), what a press
// or a release does with the current tool and selection state, the key table and the
// pattern mirror. The view feeds mouse cells and keys in and carries out the answers with the
// wiring operations (layout/wiring/Wiring.h).

#include <cstdint>
#include <vector>

namespace layoutview {

// ---- tools: 0..7 work on a region drawn with the band, 8..11 on clicks ----
constexpr int kToolCount = 12;
constexpr int kToolWire = 0, kToolCut = 1, kToolCopy = 2, kToolTemplate = 3, kToolModule = 4, kToolRepeat = 5,
              kToolDelete = 6, kToolSelect = 7, kToolPaste = 8, kToolJoin = 9, kToolReverse = 10,
              kToolMoveLamp = 11;
// The tool a command chooses (-1 for another command) and the command of a tool (0 for none).
int ToolOfCommand(int id);
int CommandOfTool(int tool);
inline bool IsRegionTool(int tool)
{
    return tool >= 0 && tool <= kToolSelect;
}

// The band and selection state of the view: m_selState 0 (nothing), 1 (a band or the first
// click of the reverse tool), 2 (a selection of the select tool stands).
struct ToolState {
    int tool = 0;
    std::uint8_t selState = 0;
    int anchorCol = 0;
    int anchorRow = 0;
    int bandCol = -100;
    int bandRow = 0;
};

// Choosing a tool clears the selection state.
void SetTool(ToolState& s, int tool);

// The corner the band was started from, with start (a, b) and end (c, d): 1 top-right (went
// left), 0 bottom-right (left and up), 3 top-left (right and/or down), 2 bottom-left (up).
int RegionCorner(int a, int b, int c, int d);

// A completed band: left and top clamped to 0, right and bottom exclusive and clamped to the
// grid, the corner code and the anchor cell clamped into the grid.
struct Region {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int corner = 3;
    int anchorCol = 0;
    int anchorRow = 0;
    bool Empty() const { return left >= right || top >= bottom; }
    bool Contains(int col, int row) const { return col >= left && col < right && row >= top && row < bottom; }
};
Region BandRegion(int anchorCol, int anchorRow, int bandCol, int bandRow, int cols, int rows);

// What a left press at cell (c, r) asks the view to do; the state is moved as it says.
enum class PressAction {
    None,             // nothing at all (a click tool left of or above the grid)
    BandStarted,      // state 1, anchor = band corner = the cell
    DragSelection,    // state 2 -> 0: the selection is grabbed
    ApplyRegion,      // state 1: the band is completed (with Ctrl as held now)
    PastePattern,     // tool 8
    JoinPort,         // tool 9
    ReverseAnchor,    // tool 10, first click: the cell is the anchor (state 1)
    ReverseTry,       // tool 10, second click: try to reverse; ReverseDone or ReverseFailed follows
    GrabLamp,         // tool 11: look for a lamp of the current controller on the cell
};
PressAction OnPress(ToolState& s, int c, int r);
// Tool 10 after ReverseTry: back to state 0 when the reverse was made, else the cell becomes
// the new anchor.
void ReverseAnswered(ToolState& s, bool done, int c, int r);
// A left release completes the band when one is in progress and either its corner moved off
// the anchor or the tool is 0 (so tool 0 wires on a single click).
bool ReleaseAppliesRegion(const ToolState& s);

// ---- the pointer over the drawing area ----
// The cursor a tool shows: 138 wire, 137 cut, 134 copy, 216 template, 239 module, 136 delete,
// 135 paste, 139 the reverse tool after its first click; kCursorHand and kCursorUpArrow for the
// tools that show a system cursor.
constexpr int kCursorHand = -1, kCursorUpArrow = -2;
int ToolCursor(const ToolState& s);

// ---- the key table ----
enum class KeyKind {
    Ignored,      // not listed: nothing, not passed on
    Tool,         // value = tool
    Command,      // value = command posted to the view
    MainCommand,  // value = command posted to the main window
    Pan,          // the arrow keys (the view's navigation)
    Zoom,         // value = +1 in, -1 out
    SelectPort,   // value = port-list item
    MirrorLeftRight,
    MirrorTopBottom,
};
struct KeyAction {
    KeyKind kind = KeyKind::Ignored;
    int value = 0;
    bool operator==(const KeyAction&) const = default;
};
// key is a Qt key code (letters as upper case, digits '1'..'9').
KeyAction LookupKey(int key, bool ctrl, bool shift);

// ---- the pattern mirror: every cell code within the box (right, bottom exclusive) in 16 bits ----
void MirrorPattern(std::vector<std::vector<std::uint32_t>>& lines, int left, int top, int right, int bottom,
                   bool leftRight);

} // namespace layoutview
