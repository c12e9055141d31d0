#pragma once
// The drawing of the layout view, apart from any widget: the picture under the grid, the
// grid's outline, a cross at every cell centre, the ghost of what is being dragged and the
// wiring of every port of every controller, painted into an image (the view's off-screen
// bitmap or an exported picture).
//
// What is drawn, in this order (r = max(1, cell size / 3)):
// - the picture stretched (nearest pixel) into its placement, given in tenths of a cell, the
//   rest of the area black;
// - the outline: a yellow 1-pixel rectangle from the grid's top-left corner, cols x cell wide
//   and rows x cell high (its right and bottom lines on the first pixel past the grid);
// - the cell marks: at every cell centre inside the area a white cross (alpha 200) reaching
//   max(1, cell / 6) pixels to each side; a sphere row ends after its lamp count;
// - the ghost of a dragged lamp or selection: discs in the port colours, labelled with the
//   lamps' 1-based positions;
// - the wiring: per port with lamps, in port order and controller order, a 1-pixel line in the
//   port colour through the lamps' cell centres, a square of side 2r on the first lamp
//   (labelled with the 1-based port number) and a disc of diameter 2r on every further lamp
//   that touches the area (labelled with its 1-based position). Squares and discs shade from
//   the port colour at the centre to black at the edge; labels are white, centred on the lamp.
//
// The painter works on whole rows of the image: the 16 discs and squares of one lamp size are
// rendered once and copied, the labels are rendered once per size and number and kept, the
// cell marks are summed per pixel row and blended in one pass. Everything it writes is opaque.
#include "layout/view/LayoutNavigation.h"

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

class CCtrlData;

namespace layoutview {

// Lamp marker size for a cell size: max(1, cell / 3).
constexpr int LampRadius(int cellSize)
{
    return cellSize / 3 > 1 ? cellSize / 3 : 1;
}
// Half the arm of a cell mark: max(1, cell / 6).
constexpr int MarkReach(int cellSize)
{
    return cellSize / 6 > 1 ? cellSize / 6 : 1;
}
// Alpha of the white cell marks.
constexpr int kMarkAlpha = 200;

// What is being dragged with the left button (the ghost drawn at the drag position).
struct DragGhost {
    enum class Kind { None, OneLamp, Selection };
    Kind kind = Kind::None;
    // Client position of the top-left corner of what is dragged.
    int dragX = 0;
    int dragY = 0;
    // One lamp: its port and 0-based position in the port.
    int port = 0;
    int point = 0;
    // A selection: the lamps (port, position) of ctrl, and the selection's left column and top
    // row; each lamp is drawn at its offset from that corner.
    const CCtrlData* ctrl = nullptr;
    std::span<const int> ports;
    std::span<const int> points;
    int selLeft = 0;
    int selTop = 0;
};

struct LayoutScene {
    int cols = 0;
    int rows = 0;
    // The controllers whose ports are drawn (null: none).
    const std::vector<std::unique_ptr<CCtrlData>>* ctrls = nullptr;
    // The picture and its placement (left, top, right, bottom in tenths of a cell).
    const QImage* picture = nullptr;
    std::array<int, 4> pictureRect{};
    bool showPicture = true;
    bool showOutline = true;
    bool showGridMarks = true;
    bool showWiring = true;
    // A sphere layout: row r has sphereRowLeds[r] lamp cells (rows past the list: all).
    bool sphere = false;
    std::span<const std::int16_t> sphereRowLeds;
    DragGhost ghost;
};

class CLayoutPainter {
public:
    CLayoutPainter();
    ~CLayoutPainter();
    CLayoutPainter(const CLayoutPainter&) = delete;
    CLayoutPainter& operator=(const CLayoutPainter&) = delete;

    // Paints the scene into the area of target (Format_RGB32, ARGB32 or ARGB32_Premultiplied;
    // other formats are left alone) with the grid centred at (originX, originY) and cellSize
    // pixels per cell (held to 1 .. 110). Nothing is drawn outside the area.
    void Draw(QImage& target, const QRect& area, const LayoutScene& scene, int originX, int originY, int cellSize);

    // The lamp markers of a radius: colour k of port colour table; pixels 0 are outside.
    struct Sprite {
        int size = 0;
        std::vector<std::uint32_t> pixels; // size x size, row-major
    };
    // A label: white text as alpha, placed with its top-left corner at (centre + dx, centre + dy).
    struct Label {
        int width = 0;
        int height = 0;
        int dx = 0;
        int dy = 0;
        std::vector<std::uint8_t> alpha;
    };
    const Sprite& Disc(int radius, int colour);
    const Sprite& Square(int radius, int colour);
    const Label& LabelFor(int radius, int number);

private:
    void PrepareSprites(int radius);

    int m_spriteRadius = 0;
    std::array<Sprite, 16> m_discs;
    std::array<Sprite, 16> m_squares;
    std::unordered_map<std::uint64_t, Label> m_labels;
};

// ---- overlays the view draws over the painted layout (raster operations on the image) ----

// The pattern preview: every cell code of every line as a circle of radius cell / 4 + 1 at
// (x + (column - left) x cell, y + (row - top) x cell), joined in order by lines; pen cyan,
// brush blue, mixed with NOT-XOR so that drawing it twice at the same place restores the image.
void DrawPatternPreview(QImage& target, std::span<const std::vector<std::uint32_t>> lines, int patternLeft,
                        int patternTop, int x, int y, int cellSize);
// The rubber band around all cells from the anchor cell to the band cell, both included: a
// dotted outline that inverts every other pixel, starting at the anchor's corner. Drawing it
// twice restores the image.
void DrawRubberBand(QImage& target, const GridPlacement& g, int anchorCol, int anchorRow, int bandCol, int bandRow);
// A raised frame one cell around a cell: white top and left edges, grey (168) bottom and right.
void DrawCellFrame(QImage& target, const GridPlacement& g, int column, int row);

} // namespace layoutview
