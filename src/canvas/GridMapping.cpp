/*
 * Binds shapes to cells of the frame grid and reorders shapes and layers in the layer list.
 * MapShapesOntoBlock hands out cells in the order of the shapes given, turning the block's
 * top-down rows into bottom-up frame rows, and MappingLine reads the stored fields back as text.
 * The two move functions make all their refusals before they touch a vector. Moving a unique_ptr
 * leaves the object where it is, so plain pointers to layers and shapes stay valid across a move.
 */
#include "canvas/GridMapping.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>

namespace canvas {

namespace {

// A lamp field as the shape stores it (16 bits), read the way the sampler reads it.
int Signed16(std::uint16_t v)
{
    // A stored 0xFFFF reads as -1, so MappingLine takes it for a single cell and not for a run of
    // 65535.
    return std::int16_t(v);
}

void Place(CGraphic& g, int set, int row, int col, int lampRows, int lampCols)
{
    g.m_frameSet = std::int16_t(set);
    g.m_row = std::int16_t(row);
    g.m_col = std::int16_t(col);
    g.m_lampRows = std::uint16_t(lampRows);
    g.m_lampCols = std::uint16_t(lampCols);
}

// The index of a shape in a layer, or -1.
long IndexIn(const CLayer& layer, const CGraphic* shape)
{
    const auto it = std::find_if(layer.m_shapes.begin(), layer.m_shapes.end(),
                                 [shape](const std::unique_ptr<CGraphic>& s) { return s.get() == shape; });
    return it == layer.m_shapes.end() ? -1 : long(it - layer.m_shapes.begin());
}

long IndexIn(const CLayerList& layers, const CLayer* layer)
{
    const auto it = std::find_if(layers.begin(), layers.end(),
                                 [layer](const std::unique_ptr<CLayer>& l) { return l.get() == layer; });
    return it == layers.end() ? -1 : long(it - layers.begin());
}

} // namespace

bool MapSkips(const CGraphic& g)
{
    return g.m_type == kShapeGroup || g.m_type == kShapeVideo;
}

QString MappingLine(const CGraphic& g)
{
    if (g.m_frameSet < 0)
        return QString();
    const int set = g.m_frameSet + 1, row = g.m_row + 1, col = g.m_col + 1;
    const int rows = Signed16(g.m_lampRows), cols = Signed16(g.m_lampCols);
    // The end of a run is inclusive and 1-based: m_row 11 with 3 lamp rows prints as 12-14. A run
    // up a column wins when both counts are 2 or more.
    if (rows >= 2)
        return QString::asprintf("%d:%d-%d,%d", set, row, g.m_row + rows, col);
    if (cols >= 2)
        return QString::asprintf("%d:%d,%d-%d", set, row, col, g.m_col + cols);
    return QString::asprintf("%d:%d,%d", set, row, col);
}

QStringList MappingLines(const std::vector<CGraphic*>& shapes)
{
    QStringList lines;
    lines.reserve(qsizetype(shapes.size()));
    for (const CGraphic* g : shapes)
        lines << MappingLine(*g);
    return lines;
}

QString BlockText(const CellBlock& b)
{
    return QString::asprintf("%dX%d", b.bottom - b.top, b.right - b.left);
}

bool MapShapesOntoBlock(const std::vector<CGraphic*>& shapes, const CellBlock& block, MapMode mode, int pointMode,
                        int gridRows, int set)
{
    if (!BlockMarked(block)) {
        for (CGraphic* g : shapes)
            if (!MapSkips(*g))
                g->BuildPoints(pointMode);
        return false;
    }
    // An empty block would give no lamps or a negative count stored in 16 bits.
    if (block.right <= block.left || block.bottom <= block.top)
        return true;
    const int width = block.right - block.left, height = block.bottom - block.top;
    // The next free grid row or column. It moves on only after a shape is placed, so groups and
    // videos leave no gap; Cell mode never uses it.
    int next = mode == MapMode::Columns ? block.left : block.top;
    for (CGraphic* g : shapes) {
        if (MapSkips(*g))
            continue;
        switch (mode) {
        case MapMode::Rows:
            if (next >= block.bottom)
                return true;
            Place(*g, set, gridRows - 1 - next, block.left, 1, width);
            g->BuildPoints(pointMode);
            ++next;
            break;
        case MapMode::Columns:
            if (next >= block.right)
                return true;
            // The run starts at the block's lowest row: in a frame 16 high, a block with top 2 and
            // bottom 5 gives row 11 and height 3, which is frame rows 11 to 13.
            Place(*g, set, gridRows - block.bottom, next, height, 1);
            g->BuildPoints(pointMode);
            ++next;
            break;
        case MapMode::Cell:
            Place(*g, set, gridRows - 1 - block.top, block.left, 1, 1);
            g->BuildPoints(-1);
            break;
        }
    }
    return true;
}

CLayer* LayerOf(const CLayerList& layers, const CGraphic* shape)
{
    for (const auto& l : layers)
        if (IndexIn(*l, shape) >= 0)
            return l.get();
    return nullptr;
}

bool MoveLayerAfter(CLayerList& layers, const CLayer* dragged, const CLayer* target)
{
    const long from = IndexIn(layers, dragged), to = IndexIn(layers, target);
    if (from < 0 || to < 0 || from == to || from == to + 1)
        return false;
    std::unique_ptr<CLayer> moving = std::move(layers[std::size_t(from)]);
    layers.erase(layers.begin() + from);
    // Looked up again because the erase shifts later layers down: moving A after C in A, B, C
    // finds C at 1 and inserts at 2, giving B, C, A.
    const long at = IndexIn(layers, target) + 1;
    layers.insert(layers.begin() + at, std::move(moving));
    return true;
}

bool MoveShapeAfter(CLayerList& layers, const CGraphic* dragged, CLayer* target, const CGraphic* after)
{
    CLayer* source = LayerOf(layers, dragged);
    if (!source || !target || IndexIn(layers, target) < 0 || after == dragged)
        return false;
    long afterIndex = -1;
    if (after) {
        afterIndex = IndexIn(*target, after);
        if (afterIndex < 0)
            return false;
    }
    const long from = IndexIn(*source, dragged);
    if (source == target) {
        // With no shape to follow, afterIndex is -1, so this also catches a shape already at the
        // head. The size limit is not checked within one layer, as its count does not grow.
        if (from == afterIndex + 1)
            return false;
    } else if (target->m_shapes.size() >= std::size_t(kMaxListCount)) {
        return false;
    }
    std::unique_ptr<CGraphic> moving = std::move(source->m_shapes[std::size_t(from)]);
    source->m_shapes.erase(source->m_shapes.begin() + from);
    // Only the address is compared, and a move within the same layer keeps the mask.
    if (source != target && source->m_pMask == dragged)
        source->m_pMask = nullptr;
    const long at = after ? IndexIn(*target, after) + 1 : 0;
    target->m_shapes.insert(target->m_shapes.begin() + at, std::move(moving));
    return true;
}

} // namespace canvas
