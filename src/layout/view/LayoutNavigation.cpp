/*
 * Computes new cell sizes, origins and scroll positions for the layout grid. The functions keep no
 * state and change none of their arguments; the caller stores what they return. A zoom takes two
 * steps: first the new cell size, then ZoomOrigin with the placement from before the change.
 * Scrolling converts between origin and position with a pair of mirrored formulas.
 */
#include "layout/view/LayoutNavigation.h"

#include <algorithm>

namespace layoutview {

namespace {

// The step up that both the wheel and the + key take.
int StepUp(int cellSize)
{
    if (cellSize >= 10)
        return cellSize + 10;
    if (cellSize >= 6)
        return cellSize + 2;
    return cellSize + 1;
}

} // namespace

// The tests run from large to small so that zooming out retraces the steps in: 6, 8, 10, 20 on the
// way up and 20, 10, 8, 6 on the way down. A size of 110, reached with the + key, stays when
// zooming in and goes to 100 when zooming out.
int WheelZoom(int cellSize, bool zoomIn)
{
    if (zoomIn)
        return cellSize >= 100 ? cellSize : StepUp(cellSize);
    if (cellSize <= 1)
        return cellSize;
    if (cellSize > 10)
        return cellSize - 10;
    if (cellSize >= 7)
        return cellSize - 2;
    return cellSize - 1;
}

int PlusKeyZoom(int cellSize)
{
    return cellSize > 100 ? cellSize : StepUp(cellSize);
}

int MinusKeyZoom(int cellSize)
{
    if (cellSize < 2)
        return cellSize;
    // The smallest size above 10 is 11, which gives 1, so a valid size never drops below the
    // minimum.
    return cellSize > 10 ? cellSize - 10 : cellSize - 1;
}

Origin ZoomOrigin(int pointerX, int pointerY, const GridPlacement& before, int newCellSize, int clientWidth,
                  int clientHeight)
{
    // The pointer's distance from the grid centre in cells, kept as a fraction; before.cellSize
    // must not be 0. With pointer 300, origin 200 and cell 10 it is 10 cells. At a new cell of 20
    // in an 800 wide client the origin becomes 400 - 200 = 200, which puts that point at 400.
    const double fx = double(pointerX - before.originX) / before.cellSize;
    const double fy = double(pointerY - before.originY) / before.cellSize;
    return {static_cast<int>(clientWidth / 2 - newCellSize * fx), static_cast<int>(clientHeight / 2 - newCellSize * fy)};
}

int HScrollPosition(const GridPlacement& g)
{
    // This equals 100 - Left(), so moving the grid left raises the position. OriginXForHScroll
    // solves the same formula for the origin and must change together with it.
    return g.GridWidth() / 2 - g.originX + 100;
}

int VScrollPosition(const GridPlacement& g)
{
    return g.GridHeight() / 2 - g.originY + 100;
}

int OriginXForHScroll(const GridPlacement& g, int position)
{
    return g.GridWidth() / 2 - position + 100;
}

int OriginYForVScroll(const GridPlacement& g, int position)
{
    return g.GridHeight() / 2 - position + 100;
}

std::optional<int> ScrollTarget(ScrollCode code, int position, int current, int clientExtent)
{
    if (position != 0)
        return position;
    switch (code) {
    case ScrollCode::LineBack: return current - 1;
    case ScrollCode::LineForward: return current + 1;
    case ScrollCode::PageBack: return current - clientExtent / 2;
    case ScrollCode::PageForward: return current + clientExtent / 2;
    default: return std::nullopt;
    }
}

Origin ArrowPan(const GridPlacement& g, Arrow key, bool ctrl, bool shift, int clientWidth, int clientHeight)
{
    const bool vertical = key == Arrow::Up || key == Arrow::Down;
    const int extent = vertical ? clientHeight : clientWidth;
    // The step follows the axis of the key: height for Up and Down, width for Left and Right.
    const int step = ctrl ? extent : shift ? 3 * extent : extent / 3;
    GridPlacement m = g;
    switch (key) {
    case Arrow::Up:
        m.originY += step;
        // Up moves the grid down. If its top would pass the client centre, the origin is set so
        // that the top lies on the centre: client height 600 and grid height 400 give origin 500
        // and top 300.
        if (m.Top() > clientHeight / 2)
            m.originY = (m.GridHeight() + clientHeight) / 2;
        break;
    case Arrow::Down:
        m.originY -= step;
        if (m.Bottom() < clientHeight / 2)
            m.originY = (clientHeight - m.GridHeight()) / 2;
        break;
    case Arrow::Left:
        m.originX += step;
        if (m.Left() > clientWidth / 2)
            m.originX = (m.GridWidth() + clientWidth) / 2;
        break;
    case Arrow::Right:
        m.originX -= step;
        if (m.Right() < clientWidth / 2)
            m.originX = (clientWidth - m.GridWidth()) / 2;
        break;
    }
    return {m.originX, m.originY};
}

Origin CentreOrigin(int clientWidth, int clientHeight)
{
    return {clientWidth / 2, clientHeight / 2};
}

int FitCellSize(int cols, int rows, int clientWidth, int clientHeight)
{
    if (cols <= 0 || rows <= 0)
        return kDefaultCellSize;
    // Centred on the client centre, the grid keeps the scroll bars' room on both sides.
    const long long roomW = std::max(0, clientWidth - 2 * kScrollBarSize);
    const long long roomH = std::max(0, clientHeight - 2 * kScrollBarSize);
    const long long cell = std::min(roomW / cols, roomH / rows);
    // A grid too large for the room gives 0 here and is raised to 1, so it may still reach beyond
    // the drawing area.
    return int(std::clamp<long long>(cell, kMinCellSize, kMaxCellSize));
}

Origin OriginOnCell(const GridPlacement& g, int column, int row, int clientWidth, int clientHeight)
{
    // Solves CellLeft(column) = clientWidth / 2 for the origin; only the grid's size is read from
    // g, not its present origin.
    return {clientWidth / 2 + g.GridWidth() / 2 - column * g.cellSize,
            clientHeight / 2 + g.GridHeight() / 2 - row * g.cellSize};
}

bool NearScrollEdge(int x, int y, int clientWidth, int clientHeight)
{
    return x > clientWidth - 80 || y > clientHeight - 80 || x < 40 || y < 40;
}

Origin EdgeScrollOrigin(const GridPlacement& g, int x, int y, int clientWidth, int clientHeight)
{
    constexpr int kStep = 20;
    Origin o{g.originX, g.originY};
    if (x > clientWidth - 80 && g.Right() > clientWidth / 2)
        o.x -= kStep;
    else if (x < 40 && g.Left() < clientWidth / 2)
        o.x += kStep;
    if (y > clientHeight - 80 && g.Bottom() > clientHeight / 2)
        o.y -= kStep;
    else if (y < 40 && g.Top() < clientHeight / 2)
        o.y += kStep;
    return o;
}

} // namespace layoutview
