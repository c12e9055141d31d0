#pragma once
// Lamp arrangements ("Import gridding"): whole grids of lamp shapes built at once from the frame
// grid and placed about the centre of the canvas. Five builders, one per page of the sheet:
// two tile kinds, a cross of diagonal lines, a sector of rays and a triangle of chords.
//
// Every new shape has its class defaults, colour 0xFFFF00FF (opaque magenta), the selected
// frame set and a row (counted from the bottom of the frame, so grid row g from the top is
// frame row G - 1 - g) and a column. Tile lamps, cross lines and chords keep one lamp row and
// one lamp column: each is a plain shape coloured by its one pixel; the sector's rays are
// piece-mode lamp strips along a frame row or up a frame column.
//
// The shapes go into groups of at most kMaxListCount children each (the most a group record
// counts): a larger arrangement is split into several groups of nearly equal size, in build
// order. Each group's corner frame comes from its bounds. No builder makes more than
// kMaxArrangeShapes shapes: a larger one is refused before anything is allocated.
#include "core/model/CellRect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CGraphic;
class CGroup;
class CLayer;

namespace canvas {

// The most shapes one arrangement makes: a lamp per cell of a 1024 x 1024 matrix.
inline constexpr std::int64_t kMaxArrangeShapes = 1024 * 1024;
// The colour of every shape an arrangement makes.
inline constexpr std::uint32_t kArrangeColor = 0xFFFF00FFu;

// What every builder works from.
struct ArrangeContext {
    int gridRows = 0; // G
    int gridCols = 0; // C
    int frameSet = 0; // the selected frame set
    int canvasWidth = 0;
    int canvasHeight = 0;
    // The frame view's selection in cells counted from the top; none: the whole frame.
    std::optional<CellRect> area;
};

// The tile pages (kind 0: grid rows run down the canvas; kind 1: across it).
struct TileParams {
    int kind = 0;
    // 0: every grid row (kind 0) or column (kind 1) repeated n times; 1: the other dimension.
    int repeatMode = 0;
    // 0 rectangles, 1 ellipses.
    int shape = 0;
    int lampWidth = 8;  // Lw
    int lampHeight = 8; // Lh
    int cols = 2;       // W
    int rows = 2;       // H
    int gapY = 2;       // Gy
    int gapX = 2;       // Gx
    int repeat = 1;     // n
};

struct CrossParams {
    int cols = 8;     // W
    int rows = 8;     // H
    int width = 280;  // A
    int height = 150; // B
    int penWidth = 1;
    int repeat = 1; // n
};

struct SectorParams {
    int length = 100; // ray length L
    int inner = 50;   // inner radius R1
    int span = 360;   // degrees
    int start = 0;    // degrees
    int penWidth = 1;
    // 0: one ray per frame row, 1: one ray per frame column.
    int perColumn = 0;
};

struct TriangleParams {
    int start = 0; // A, degrees
    int span = 30; // B, degrees
    int step = 8;  // radius step D
    int count = 30;
};

enum class ArrangeStatus {
    Built,   // groups hold the shapes
    Nothing, // the page's checks failed or no shape came out: nothing to add
    TooMany, // more than kMaxArrangeShapes shapes asked for: nothing built
};

struct Arrangement {
    ArrangeStatus status = ArrangeStatus::Nothing;
    // The shapes asked for (also when refused as too many).
    std::int64_t shapeCount = 0;
    std::vector<std::unique_ptr<CGroup>> groups;

    Arrangement();
    Arrangement(Arrangement&&) noexcept;
    Arrangement& operator=(Arrangement&&) noexcept;
    ~Arrangement();
};

// The tile mask of rows x cols cells (row r from the top, index r x cols + c): 1 where some port
// of some controller (g_ctrlData, ports 0 .. 1023) lists the cell (top0 + r,
// left0 + c); every cell when none is listed. Empty for a size below 1.
std::vector<std::uint8_t> TileMask(int rows, int cols, int top0, int left0);

Arrangement BuildTiles(const ArrangeContext& ctx, const TileParams& p);
Arrangement BuildCross(const ArrangeContext& ctx, const CrossParams& p);
Arrangement BuildSector(const ArrangeContext& ctx, const SectorParams& p);
Arrangement BuildTriangle(const ArrangeContext& ctx, const TriangleParams& p);

// Puts the shapes into groups of at most kMaxListCount children, each with its corner frame
// from its bounds; no shapes: none.
std::vector<std::unique_ptr<CGroup>> SplitIntoGroups(std::vector<std::unique_ptr<CGraphic>> shapes);

enum class AppendResult {
    Added,
    Nothing,   // no group to add
    LayerFull, // the layer would hold more than kMaxListCount shapes: nothing added
};
// Appends the arrangement's groups at the end of the layer.
AppendResult AppendArrangement(CLayer& layer, Arrangement& arrangement);

} // namespace canvas
