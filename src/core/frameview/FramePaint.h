#pragma once
// The paint tools of the frame view, apart from any widget: they draw into the 24-bit body of
// one frame, one pixel per lamp cell. Cells are given as (column from the left, row from the
// top); cell (c, r) is the pixel at byte offset (height - 1 - r) x stride + 3c of the bottom-up
// body. Every write is clipped to the frame, so a shape may start or end outside it; a frame
// without a body (compacted in mini mode) is left as it is.
//
// The shapes, as a cell editor's user expects them:
// - A line runs from its first to its last cell, both included (Bresenham). A pen wider than
//   one cell stamps a round pen of that diameter at every cell of the line.
// - A rectangle and an ellipse fill the box whose opposite corners are the two cells, both
//   corner cells included. The ellipse touches the middle of each side of the box; a cell
//   belongs to it when its centre lies inside. Hollow shapes keep the cells within the pen
//   width of the shape's edge, measured inward, so the outline never grows beyond the box;
//   a one-cell outline is connected through corners (each cell of it has a neighbour outside
//   the shape to its left, right, top or bottom).
// - The flood fill changes the area of exactly the start cell's colour that is connected to
//   it through the four neighbours left, right, above and below (not through corners).
#include "core/model/FrameData.h"

#include <cstdint>

namespace paint {

// A colour as the frame stores it.
struct Bgr {
    std::uint8_t b = 0;
    std::uint8_t g = 0;
    std::uint8_t r = 0;
    bool operator==(const Bgr&) const = default;
};
// A COLORREF 0x00BBGGRR as the bytes B, G, R.
inline Bgr FromColorRef(std::uint32_t ref)
{
    return {static_cast<std::uint8_t>(ref >> 16), static_cast<std::uint8_t>(ref >> 8), static_cast<std::uint8_t>(ref)};
}

// A cell: column from the left, row from the top; may lie outside the frame.
struct Cell {
    int c = 0;
    int r = 0;
    bool operator==(const Cell&) const = default;
};

// Pen widths are held to 1..kMaxPenWidth (0 and negative widths draw one cell, as a zero-width
// pen does).
constexpr int kMaxPenWidth = 255;
int HoldPenWidth(int width);

bool InFrame(const CFrameData& f, Cell p);
// The three bytes of a cell; null outside the frame or without a body.
std::uint8_t* CellBytes(CFrameData& f, Cell p);
const std::uint8_t* CellBytes(const CFrameData& f, Cell p);
// Sets one cell; false when it lies outside or the frame has no body.
bool SetCell(CFrameData& f, Cell p, Bgr colour);
// The colour of a cell; a compacted frame gives the colour its expanded picture has there
// (wired cells from the lamp buffer through the lamp mask, others the background colour).
// False outside the frame.
bool CellColour(const CFrameData& f, Cell p, Bgr& out);

// Copies the source's picture into the frame where both have a body and overlap (a drawing
// tool starts each move afresh from its snapshot).
void CopyPicture(CFrameData& dest, const CFrameData& source);

void DrawLine(CFrameData& f, Cell from, Cell to, Bgr colour, int penWidth);
void DrawRectangle(CFrameData& f, Cell corner1, Cell corner2, Bgr colour, int penWidth, bool filled);
void DrawEllipse(CFrameData& f, Cell corner1, Cell corner2, Bgr colour, int penWidth, bool filled);
// Whether a fill from seed would change anything (the seed lies in the frame, which has a
// body, and its colour is not the fill colour).
bool FillChanges(const CFrameData& f, Cell seed, Bgr colour);
// Fills the 4-connected area of the seed's colour; returns the number of cells changed.
long long FloodFill(CFrameData& f, Cell seed, Bgr colour);

} // namespace paint
