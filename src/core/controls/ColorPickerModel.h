#pragma once
// The colour picker's logic, free of widgets: colour values, the palette's cell table and
// hit test, where the palette opens, the swatch text, the eyedropper cursor's masks and the
// pick session (what presses, moves and releases do to the current colour).
//
// Colours are kept as the editor's 32-bit colour values: red in the low byte, then green,
// then blue (0x00BBGGRR), as the dialogs store them.
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

using COLORREF = std::uint32_t;

constexpr COLORREF RgbColor(int r, int g, int b)
{
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
constexpr int RedOf(COLORREF c) { return int(c & 0xFF); }
constexpr int GreenOf(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int BlueOf(COLORREF c) { return int((c >> 16) & 0xFF); }

namespace colorpick {

// ---- the palette ----

// The palette window, its 1-pixel border included.
constexpr int kPaletteWidth = 191;
constexpr int kPaletteHeight = 150;
// Cells: 19 columns x 12 rows of 9 x 9 pixels, one every 10 pixels (client coordinates).
constexpr int kColumns = 19;
constexpr int kRows = 12;
constexpr int kCellCount = kColumns * kRows;
constexpr int kCellPitch = 10;
constexpr int kCellSize = 9;
// Top of the bottom strip, window-relative.
constexpr int kStripTop = 120;
// Client rectangles (right and bottom exclusive).
constexpr QRect kSwatchFrame{QPoint(4, 124), QPoint(40, 143)};   // frame (4,124)-(41,144)
constexpr QRect kSwatch{QPoint(5, 125), QPoint(39, 142)};        // fill (5,125)-(40,143)
constexpr QPoint kSwatchTextPos{80, 127};
constexpr QRect kMoreButton{167, 126, 16, 16};
// The light grey of the strip and of the more-colours button.
constexpr COLORREF kLightGrey = RgbColor(192, 192, 192);

// Colour of cell (column, row): column 0 holds six greys (35, 80, 125, 170, 215 and 4) and
// the six pure colours; columns 1 to 18 the 216 colours with channels in steps of 51.
// Out-of-range cells give black.
COLORREF CellColor(int column, int row);
// The same by cell index row x 19 + column.
COLORREF CellColorByIndex(int index);

// Where a point of the palette window lies (window-relative, border included).
struct PaletteHit {
    enum Kind { Outside, Cell, GridLine, Strip };
    Kind kind = Outside;
    int cell = -1; // the cell index for Cell, -1 otherwise
};
// In the top 120 pixels: the cell (row y / 10, column x / 10), or a grid line when x or y is
// a multiple of 10; below: the strip; beyond the window: outside.
PaletteHit HitTest(int x, int y);

// Where the palette opens for a button whose left edge is buttonLeft and whose bottom edge
// (exclusive) is buttonBottom, on a screen with the given geometry: x held inside the screen,
// the top one pixel above the bottom edge, or 150 pixels higher near the screen's bottom.
QPoint PalettePosition(int buttonLeft, int buttonBottom, const QRect& screen);

// "#RRGGBB" in upper-case hexadecimal.
QString SwatchText(COLORREF c);

// ---- the eyedropper cursor ----

constexpr int kCursorSize = 16;
constexpr QPoint kCursorHotSpot{0, 15};
// One row each of the AND and XOR masks, most significant bit leftmost.
extern const std::array<std::uint16_t, kCursorSize> kEyedropperAnd;
extern const std::array<std::uint16_t, kCursorSize> kEyedropperXor;

enum class CursorPixel { Transparent, Black, White, Invert };
// AND 0 / XOR 0: black; AND 0 / XOR 1: white; AND 1 / XOR 0: transparent; AND 1 / XOR 1:
// inverted screen (the eyedropper has none).
CursorPixel EyedropperPixel(int x, int y);

// ---- the pick session ----

// One opening of the palette, fed with what the pointer does. Points are global (screen)
// coordinates; where a point lies on the palette is handed in by the window.
//
// Opened by a press on the button: moving the pointer previews the colour under it, and a
// release after moving picks it; a release without moving leaves the palette open. Open
// after that: moves preview, and the next press and release, anywhere, pick the current
// colour. Over the bottom strip the current colour returns to the colour at opening, and a
// release there hands that colour back. Leaving the application (deactivation) picks while
// the button is held after moving, and otherwise closes without a pick.
class PickSession {
public:
    enum class Cursor { Eyedropper, Arrow };

    // highlightedCell: the cell highlighted when the palette last closed (-1 for none).
    // byPress: opened by a press on the button (whose release is still to come); false when
    // opened from the keyboard, which behaves as after a click.
    void Open(COLORREF buttonColor, QPoint press, int highlightedCell, bool byPress = true);

    void Press(QPoint p);
    // A move to p. hit: where p lies on the palette; sample: the colour of the pixel under
    // p when it is not on the palette (none when it cannot be read). Returns the cursor to
    // show: the arrow over the bottom strip, the eyedropper elsewhere.
    Cursor Move(QPoint p, PaletteHit hit, std::optional<COLORREF> sample);
    // The keyboard moves the highlight by (dx, dy) cells, held inside the grid; the cell's
    // colour becomes current (with no cell highlighted the move starts at the first cell).
    void MoveHighlight(int dx, int dy);
    // A release at p: true when it picks the current colour (the palette then closes).
    bool Release(QPoint p);
    // The application lost the pointer or the focus: true when that picks the current
    // colour; either way the palette closes.
    bool Deactivate();

    bool IsOpen() const { return m_open; }
    void Close() { m_open = false; }
    COLORREF Current() const { return m_current; }
    COLORREF ColorAtOpening() const { return m_opening; }
    int HighlightedCell() const { return m_highlighted; }
    bool Dragging() const { return m_dragging; }
    // Whether the palette still waits for the release of the press that opened it.
    bool OpeningPress() const { return m_openingPress; }

private:
    bool m_open = false;
    bool m_openingPress = false;
    bool m_buttonHeld = false;
    bool m_dragging = false;
    QPoint m_press;
    COLORREF m_current = 0;
    COLORREF m_opening = 0;
    int m_highlighted = -1;
};

} // namespace colorpick
