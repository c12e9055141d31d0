/*
 * Computes cell colours, hit tests and the palette's position from fixed layout constants, and
 * keeps the state of one pick in PickSession. Open starts a session; Press, Move, MoveHighlight
 * and Release change it; after Deactivate or Close it ignores input until the next Open. Its
 * current colour stays readable once it is shut, which lets the caller collect the result
 * afterwards.
 */
#include "core/controls/ColorPickerModel.h"

#include <algorithm>

namespace colorpick {

const std::array<std::uint16_t, kCursorSize> kEyedropperAnd{
    0xFFF1, 0xFFE0, 0xFFC0, 0xFF00, 0xFF81, 0xFF03, 0xFE07, 0xFC17,
    0xF83F, 0xF07F, 0xE0FF, 0xC1FF, 0x83FF, 0x87FF, 0x0FFF, 0x3FFF,
};
const std::array<std::uint16_t, kCursorSize> kEyedropperXor{
    0x0000, 0x000C, 0x0008, 0x0010, 0x0000, 0x0040, 0x00E0, 0x01C0,
    0x0380, 0x0700, 0x0E00, 0x1C00, 0x3800, 0x3000, 0x4000, 0x0000,
};

COLORREF CellColor(int column, int row)
{
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows)
        return 0;
    if (column == 0) {
        if (row < 6) {
            // The grey level grows by 45 from 35 and wraps at 256: the sixth is 4.
            const int level = (35 + 45 * row) % 256;
            return RgbColor(level, level, level);
        }
        static constexpr COLORREF pure[6] = {RgbColor(255, 0, 0),   RgbColor(255, 255, 0), RgbColor(0, 255, 0),
                                             RgbColor(0, 255, 255), RgbColor(0, 0, 255),   RgbColor(255, 0, 255)};
        return pure[row - 6];
    }
    // Rows 0 to 5 hold the first 108 colours column by column, rows 6 to 11 the other 108.
    const int k = row < 6 ? (column - 1) * 6 + row : 108 + (column - 1) * 6 + (row - 6);
    // k runs from 0 to 215 and is read as three base-6 digits, red first. Column 2, row 7 gives k
    // = 108 + 6 + 1 = 115, digits 3, 1, 1, so the colour is (153, 51, 51).
    return RgbColor(51 * (k / 36), 51 * ((k / 6) % 6), 51 * (k % 6));
}

COLORREF CellColorByIndex(int index)
{
    if (index < 0 || index >= kCellCount)
        return 0;
    return CellColor(index % kColumns, index / kColumns);
}

PaletteHit HitTest(int x, int y)
{
    if (x < 0 || y < 0 || x >= kPaletteWidth || y >= kPaletteHeight)
        return {PaletteHit::Outside, -1};
    // Tested before the grid: a strip point at a multiple of 10 is not a grid line, and the rows
    // computed below stay under 12.
    if (y >= kStripTop)
        return {PaletteHit::Strip, -1};
    // Cell pixels lie 1 to 9 past a multiple of 10 because of the window's border. Point (64, 17)
    // is column 6, row 1, which is cell 25.
    if (x % kCellPitch == 0 || y % kCellPitch == 0)
        return {PaletteHit::GridLine, -1};
    const int column = x / kCellPitch;
    const int row = y / kCellPitch;
    if (column >= kColumns)
        return {PaletteHit::GridLine, -1};
    return {PaletteHit::Cell, row * kColumns + column};
}

QPoint PalettePosition(int buttonLeft, int buttonBottom, const QRect& screen)
{
    const int minX = screen.left();
    // std::clamp needs a lower bound that is not above the upper one, which a screen narrower than
    // the palette would break without this max.
    const int maxX = std::max(minX, screen.left() + screen.width() - kPaletteWidth);
    const int x = std::clamp(buttonLeft, minX, maxX);
    int y = buttonBottom - 1;
    if (y > screen.top() + screen.height() - kPaletteHeight)
        y -= kPaletteHeight;
    return {x, y};
}

QString SwatchText(COLORREF c)
{
    return QStringLiteral("#%1%2%3")
        .arg(RedOf(c), 2, 16, QLatin1Char('0'))
        .arg(GreenOf(c), 2, 16, QLatin1Char('0'))
        .arg(BlueOf(c), 2, 16, QLatin1Char('0'))
        .toUpper();
}

CursorPixel EyedropperPixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= kCursorSize || y >= kCursorSize)
        return CursorPixel::Transparent;
    const std::uint16_t bit = std::uint16_t(0x8000u >> x);
    const bool andBit = (kEyedropperAnd[std::size_t(y)] & bit) != 0;
    const bool xorBit = (kEyedropperXor[std::size_t(y)] & bit) != 0;
    if (andBit)
        return xorBit ? CursorPixel::Invert : CursorPixel::Transparent;
    return xorBit ? CursorPixel::White : CursorPixel::Black;
}

void PickSession::Open(COLORREF buttonColor, QPoint press, int highlightedCell, bool byPress)
{
    m_open = true;
    m_openingPress = byPress;
    m_buttonHeld = byPress;
    m_dragging = false;
    m_press = press;
    // A highlighted cell carried over from the last opening does not become current; until
    // something moves, a pick gives the button's own colour.
    m_current = buttonColor;
    m_opening = buttonColor;
    m_highlighted = (highlightedCell >= 0 && highlightedCell < kCellCount) ? highlightedCell : -1;
}

void PickSession::Press(QPoint p)
{
    if (!m_open)
        return;
    m_press = p;
    m_dragging = false;
    m_buttonHeld = true;
}

PickSession::Cursor PickSession::Move(QPoint p, PaletteHit hit, std::optional<COLORREF> sample)
{
    if (!m_open)
        return Cursor::Arrow;
    // A move event without displacement must not turn a click into a drag. Returning to this exact
    // point later keeps the last preview.
    if (p == m_press)
        return Cursor::Eyedropper;
    m_dragging = true;
    switch (hit.kind) {
    case PaletteHit::Outside:
        if (sample)
            m_current = *sample;
        return Cursor::Eyedropper;
    case PaletteHit::Strip:
        m_current = m_opening;
        m_highlighted = -1;
        return Cursor::Arrow;
    case PaletteHit::GridLine:
        // The current colour stays, so crossing a line between cells does not disturb the preview.
        m_highlighted = -1;
        return Cursor::Eyedropper;
    case PaletteHit::Cell:
        // Over a cell its colour is current, also when the cell was highlighted already
        // (on coming back from outside the palette, or from an earlier opening).
        m_current = CellColorByIndex(hit.cell);
        m_highlighted = hit.cell;
        return Cursor::Eyedropper;
    }
    return Cursor::Eyedropper;
}

void PickSession::MoveHighlight(int dx, int dy)
{
    if (!m_open)
        return;
    int column = 0;
    int row = 0;
    if (m_highlighted >= 0) {
        column = std::clamp(m_highlighted % kColumns + dx, 0, kColumns - 1);
        row = std::clamp(m_highlighted / kColumns + dy, 0, kRows - 1);
    }
    m_highlighted = row * kColumns + column;
    m_current = CellColorByIndex(m_highlighted);
}

bool PickSession::Release(QPoint p)
{
    if (!m_open)
        return false;
    m_buttonHeld = false;
    if (m_openingPress) {
        // Cleared in both cases, so after a plain click the next release is judged as a pick.
        m_openingPress = false;
        if (!m_dragging)
            return false; // a click on the button: the palette stays open
        return true;
    }
    // A release without a move away from its press picks; so does one after moving.
    return m_dragging || p == m_press;
}

bool PickSession::Deactivate()
{
    if (!m_open)
        return false;
    // Pointer moves with no button held also set m_dragging, so both flags are needed to recognise
    // a drag.
    const bool pick = m_buttonHeld && m_dragging;
    m_open = false;
    m_buttonHeld = false;
    return pick;
}

} // namespace colorpick
