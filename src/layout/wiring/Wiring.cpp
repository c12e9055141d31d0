/*
 * Edits the lamp lists of a controller's ports: drawing runs, auto-wiring regions, pasting,
 * deleting, joining, reversing and repeating. Three things must stay in step: the cell codes in
 * the ports, the lamp counts in the grid, and the undo steps. An adding operation begins a step,
 * marks a cell through MarkCell and only then appends the lamp with a node holding its code, port
 * and position. Undo and redo share ReplayStep, which checks a step against the present port sizes
 * before it changes anything. RepeatPoints records no step and empties the history instead.
 */
#include "layout/wiring/Wiring.h"

#include "core/model/CtrlData.h"
#include "layout/wiring/MaskWire.h"
#include "layout/wiring/Occupancy.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <optional>

namespace layoutview {

namespace {

using Port = std::vector<std::uint32_t>;

// Takes 64 bits so that an unsigned node field above 2^31 is compared as the large number it is
// and does not turn negative on the way in.
bool IsPort(std::int64_t p) { return p >= 0 && p < kWiringPorts; }

Port& PortOf(CCtrlData& ctrl, std::int64_t p) { return ctrl.m_ports[std::size_t(p)]; }

// The operations that write to the current port test this before they begin a step, so a call
// without a controller, a grid or a valid port leaves the history alone too.
bool Usable(const WiringContext& ctx) { return ctx.ctrl && ctx.grid.cells && IsPort(ctx.port); }

// The caller must have marked the cell already: this touches the port and the step, not the grid
// counts. The node takes the port size before the push, which is the position the lamp gets.
void Append(WiringContext& ctx, UndoList& step, int p, int col, int row)
{
    Port& port = PortOf(*ctx.ctrl, p);
    const std::uint32_t code = CellCode(col, row);
    step.nodes.push_back({code, std::uint32_t(p), std::uint32_t(port.size()), 0});
    port.push_back(code);
}

// The mask-following orders of the single-lamp module over the availability grid of a region:
// nearest lamp (direction 1) or blocks from the region corner; every lamp they give goes onto
// the current port (its cell was marked when the grid was built).
void FollowMask(WiringContext& ctx, UndoList& step, std::vector<std::uint8_t>& available, int width, int height,
                int left, int top, int direction, int corner)
{
    const maskwire::MaskRegion region{left, top, width, height};
    const Port& port = PortOf(*ctx.ctrl, ctx.port);
    const std::optional<std::uint32_t> last = port.empty() ? std::nullopt : std::optional<std::uint32_t>(port.back());
    // The order is worked out in full before the first lamp is appended, so the start point stays
    // the lamp that was last on the port when the call began.
    const std::vector<std::uint32_t> codes = direction == 1 ? maskwire::WireNearest(region, available, last)
                                                            : maskwire::WireMaskBlocks(region, corner, available);
    for (const std::uint32_t code : codes)
        Append(ctx, step, ctx.port, CodeCol(code), CodeRow(code));
}

// ---- replay ----

// Checks the nodes of a step against the port sizes, replaying the sizes only.
bool StepFits(const UndoList& step, bool undo, const CCtrlData& ctrl)
{
    const std::uint8_t kind = step.kind;
    auto size = [&](std::uint32_t p) { return ctrl.m_ports[p].size(); };
    switch (kind) {
    case kUndoLampsAdded:
    case kUndoLampsRemoved: {
        // The kind says where the lamps are: kind 0 (they are in the ports) removes, last node
        // first, in either direction; kind 1 inserts, first node first.
        const bool removes = kind == kUndoLampsAdded;
        (void)undo;
        // Change in size per port as the earlier nodes would have left it. With 5 lamps on a port,
        // nodes at positions 3 and 4 pass in reverse order: 4 < 5, then 3 < 4. Two nodes both at 4
        // fail on the second, since only 4 lamps would be left.
        std::array<std::int64_t, kWiringPorts> delta{};
        if (removes) {
            for (auto it = step.nodes.rbegin(); it != step.nodes.rend(); ++it) {
                if (!IsPort(it->a))
                    return false;
                const std::int64_t n = std::int64_t(size(it->a)) + delta[it->a];
                if (std::int64_t(it->b) >= n)
                    return false;
                --delta[it->a];
            }
        } else {
            for (const UndoNode& node : step.nodes) {
                if (!IsPort(node.a))
                    return false;
                const std::int64_t n = std::int64_t(size(node.a)) + delta[node.a];
                if (std::int64_t(node.b) > n)
                    return false;
                ++delta[node.a];
            }
        }
        return true;
    }
    case kUndoPortTailMoved:
        for (const UndoNode& n : step.nodes)
            if (!IsPort(n.a) || !IsPort(n.b) || n.a == n.b || size(n.b) < n.count)
                return false;
        // The sizes are not replayed here, so a second node would be checked against sizes the
        // first one had already changed. More than one node is therefore refused.
        return step.nodes.size() <= 1;
    case kUndoRunReversed:
        // For this kind `value` is the start position and `b` the length of the run. The sum is
        // made in 64 bits so it cannot wrap and pass as a small one.
        for (const UndoNode& n : step.nodes)
            if (!IsPort(n.a) || std::uint64_t(n.value) + n.b > size(n.a))
                return false;
        return true;
    case kUndoPortsExchanged:
        for (const UndoNode& n : step.nodes)
            if (!IsPort(n.a) || !IsPort(n.b))
                return false;
        return true;
    case kUndoLampsMoved:
        for (const UndoNode& n : step.nodes)
            if (!IsPort(n.a) || n.b >= size(n.a))
                return false;
        return true;
    case kUndoEmptyPortInserted:
    case kUndoEmptyPortRemoved: {
        // Taking a port out needs it empty; putting one in needs the last port empty, whose
        // lamps would otherwise fall off the end of the table.
        const bool takesOut = (step.kind == kUndoEmptyPortRemoved) != undo;
        // Undoing an insertion and redoing a removal both take a port out; the other two cases put
        // one in.
        for (const UndoNode& n : step.nodes)
            if (!IsPort(n.a) || (takesOut ? size(n.a) != 0 : size(kWiringPorts - 1) != 0))
                return false;
        return true;
    }
    default:
        return true; // kind 5 and unknown kinds replay as nothing
    }
}

// Goes from the last node to the first, so that each recorded position is valid again when its
// turn comes: the lamps added after it are already gone.
void RemoveNodes(const UndoList& step, CCtrlData& ctrl, const WiringGrid& grid)
{
    for (auto it = step.nodes.rbegin(); it != step.nodes.rend(); ++it) {
        Port& port = PortOf(ctrl, it->a);
        grid.Remove(port[it->b]);
        port.erase(port.begin() + std::ptrdiff_t(it->b));
    }
}

// First node first, because each position counts the lamps put back before it. For a port A B C D
// that lost B and D, the nodes hold 1 and 3: B goes in at 1, giving A B C, and only then is 3 the
// end of the port.
void InsertNodes(const UndoList& step, CCtrlData& ctrl, const WiringGrid& grid)
{
    for (const UndoNode& node : step.nodes) {
        Port& port = PortOf(ctrl, node.a);
        port.insert(port.begin() + std::ptrdiff_t(node.b), node.value);
        grid.Add(node.value);
    }
}

// Inserting and removing one node at a time is quadratic for long steps at the start of a
// port; a step whose nodes of a port form one contiguous stretch, which is what every
// operation records, is done in one go.
bool FastRemoveTail(const UndoList& step, CCtrlData& ctrl, const WiringGrid& grid)
{
    // The nodes each append to their port: positions rise by one per port in node order.
    std::array<std::int64_t, kWiringPorts> next;
    // -1 marks a port the step has not touched. The nodes' port numbers index this array directly,
    // so StepFits must have passed first.
    next.fill(-1);
    for (const UndoNode& n : step.nodes) {
        if (next[n.a] >= 0 && std::int64_t(n.b) != next[n.a])
            return false;
        next[n.a] = std::int64_t(n.b) + 1;
    }
    // The stretch must also end at the port's present end. Nodes 3 and 4 leave next at 5, which
    // fits a port of 5 lamps; nodes 1 and 2 leave 3 and do not. All checks come before the first
    // pop, so after a false return RemoveNodes still finds the ports whole.
    for (int p = 0; p < kWiringPorts; ++p)
        if (next[std::size_t(p)] >= 0 && std::size_t(next[std::size_t(p)]) != ctrl.m_ports[std::size_t(p)].size())
            return false;
    for (auto it = step.nodes.rbegin(); it != step.nodes.rend(); ++it) {
        Port& port = PortOf(ctrl, it->a);
        grid.Remove(port.back());
        port.pop_back();
    }
    return true;
}

void ShiftDown(CCtrlData& ctrl, int from, int to)
{
    // port q takes port q + 1 for q = from .. to - 2; port to - 1 becomes empty. Lamps are
    // moved, never copied, so no lamp ends up on two ports.
    to = std::min(to, kWiringPorts);
    if (from < 0 || from >= to)
        return;
    for (int q = from; q + 1 < to; ++q)
        PortOf(ctrl, q) = std::move(PortOf(ctrl, q + 1));
    // A vector that has been moved from has no promised content, so the last port is emptied
    // explicitly. When from is to - 1 the loop does not run and this is the whole effect.
    PortOf(ctrl, to - 1).clear();
}

void ShiftUp(CCtrlData& ctrl, int p, int last)
{
    // ports p .. last - 1 move up one place (port last is overwritten), port p becomes empty.
    last = std::min(last, kWiringPorts - 1);
    if (last < p)
        return;
    // The emptied list is then swapped down place by place until it lies at p. With p = 2 and last
    // = 4, port 4 is cleared, 4 swaps with 3, then 3 with 2.
    PortOf(ctrl, last).clear();
    for (int q = last; q > p; --q)
        PortOf(ctrl, q).swap(PortOf(ctrl, q - 1));
}

} // namespace

// ---- grid ----

bool WiringGrid::MarkCell(int row, int col) const
{
    // The row comes first in this method, while Contains and CellCode are called with the column
    // first.
    if (!cells || !Contains(col, row))
        return false;
    const std::size_t i = std::size_t(row) * std::size_t(cols) + std::size_t(col);
    if (i >= cells->size())
        return false;
    std::uint32_t& c = (*cells)[i];
    // With overlap allowed the mask is not consulted, and the cell is accepted even when its count
    // is already at the top and cannot rise.
    if (allowOverlap) {
        if (c != std::numeric_limits<std::uint32_t>::max())
            ++c;
        return true;
    }
    if (c != 0)
        return false;
    // An empty mask restricts nothing, but a cell past the end of a mask that is not empty counts
    // as masked out.
    if (useMask && mask && !mask->empty() && (i >= mask->size() || (*mask)[i] == 0))
        return false;
    c = 1;
    return true;
}

// Does not look at the mask or at overlap, unlike MarkCell: it is for lamps that are already
// decided, such as those a replay puts back.
void WiringGrid::Add(std::uint32_t code, std::uint32_t n) const
{
    if (Contains(CodeCol(code), CodeRow(code)))
        Occupancy{cells, cols, rows}.Add(code, n);
}

void WiringGrid::Remove(std::uint32_t code) const
{
    if (Contains(CodeCol(code), CodeRow(code)))
        Occupancy{cells, cols, rows}.Remove(code);
}

// Gives 0 both for a free cell and for a code with no cell, so the result alone does not tell the
// two apart.
std::uint32_t WiringGrid::CountAt(std::uint32_t code) const
{
    if (!Contains(CodeCol(code), CodeRow(code)))
        return 0;
    const std::uint32_t* c = Occupancy{cells, cols, rows}.At(code);
    return c ? *c : 0;
}

// ---- history ----

UndoList& WiringHistory::Begin(std::uint8_t kind)
{
    // The steps waiting for redo recorded positions in ports that the new operation is about to
    // change, so they are dropped. Both stacks must be set here, while Clear accepts null ones.
    redo->clear();
    undo->push_back(std::make_unique<UndoList>());
    undo->back()->kind = kind;
    // The stack holds pointers, so this reference stays good while the stack grows; it ends when
    // the step is moved out and dropped or the stack is cleared.
    return *undo->back();
}

void WiringHistory::Clear()
{
    if (undo)
        undo->clear();
    if (redo)
        redo->clear();
}

// A refused step returns before any port or count is touched. One step serves both directions:
// some kinds are their own inverse, some change the step as they replay, and the empty-port kinds
// go by `undo`.
bool ReplayStep(UndoList& step, bool undo, CCtrlData& ctrl, const WiringGrid& grid)
{
    if (!StepFits(step, undo, ctrl))
        return false;
    switch (step.kind) {
    case kUndoLampsAdded:
    case kUndoLampsRemoved: {
        if (step.kind == kUndoLampsAdded) {
            if (!FastRemoveTail(step, ctrl, grid))
                RemoveNodes(step, ctrl, grid);
        } else {
            InsertNodes(step, ctrl, grid);
        }
        // The kind now says where the lamps are after this replay, so the next replay of the same
        // step does the opposite.
        step.kind = step.kind == kUndoLampsAdded ? kUndoLampsRemoved : kUndoLampsAdded;
        return true;
    }
    case kUndoPortTailMoved:
        // Takes `count` lamps off the end of port b and puts them, in the same order, at the end
        // of port a. Swapping a and b afterwards makes the next replay move them back.
        for (UndoNode& n : step.nodes) {
            Port& from = PortOf(ctrl, n.b);
            Port& to = PortOf(ctrl, n.a);
            to.insert(to.end(), from.end() - std::ptrdiff_t(n.count), from.end());
            from.resize(from.size() - n.count);
            std::swap(n.a, n.b);
        }
        return true;
    case kUndoRunReversed:
        for (const UndoNode& n : step.nodes) {
            Port& port = PortOf(ctrl, n.a);
            std::reverse(port.begin() + std::ptrdiff_t(n.value), port.begin() + std::ptrdiff_t(n.value + n.b));
        }
        return true;
    case kUndoPortsExchanged:
        for (const UndoNode& n : step.nodes)
            PortOf(ctrl, n.a).swap(PortOf(ctrl, n.b));
        return true;
    case kUndoLampsMoved:
        // The node holds the code that is not in the port at the moment. The swap exchanges the
        // two, and the count moves from the old cell to the new one.
        for (auto it = step.nodes.rbegin(); it != step.nodes.rend(); ++it) {
            std::uint32_t& entry = PortOf(ctrl, it->a)[it->b];
            grid.Remove(entry);
            std::swap(entry, it->value);
            grid.Add(entry);
        }
        return true;
    case kUndoEmptyPortInserted:
        for (const UndoNode& n : step.nodes) {
            if (undo)
                ShiftDown(ctrl, int(n.a), kWiringPorts);
            else
                ShiftUp(ctrl, int(n.a), kWiringPorts - 1);
        }
        return true;
    case kUndoEmptyPortRemoved:
        for (const UndoNode& n : step.nodes) {
            if (undo)
                ShiftUp(ctrl, int(n.a), kWiringPorts - 1);
            else
                ShiftDown(ctrl, int(n.a), kWiringPorts);
        }
        return true;
    default:
        return true;
    }
}

namespace {
// The step leaves its stack before it is tried, so one that no longer fits is lost and cannot
// block the older steps below it.
bool ReplayLast(UndoStack& from, UndoStack& to, bool undo, CCtrlData& ctrl, const WiringGrid& grid)
{
    if (from.empty())
        return false;
    std::unique_ptr<UndoList> step = std::move(from.back());
    from.pop_back();
    if (!step || !ReplayStep(*step, undo, ctrl, grid))
        return false; // dropped
    to.push_back(std::move(step));
    return true;
}
} // namespace

// Both stacks of the history must be set; false means there was nothing to undo or the step was
// dropped.
bool UndoLast(WiringHistory& history, CCtrlData& ctrl, const WiringGrid& grid)
{
    return ReplayLast(*history.undo, *history.redo, true, ctrl, grid);
}

bool RedoLast(WiringHistory& history, CCtrlData& ctrl, const WiringGrid& grid)
{
    return ReplayLast(*history.redo, *history.undo, false, ctrl, grid);
}

// ---- the right button ----

QString LimitMessage(int port, int limit)
{
    // Each arg call fills the lowest-numbered marker still left, so the port has to come before
    // the limit.
    return QString::fromUtf8("第%1个端口,点数已达到最大值%2!").arg(port).arg(limit);
}

// Draws a straight run from the port's last lamp to the clicked cell, leaving out the start cell,
// which already has its lamp. True means the limit cut the run short; the lamps placed until then
// stay on the port and in the step. On an empty port only the clicked cell is tried.
bool WireRun(WiringContext& ctx, WiringHistory& history, int col, int row)
{
    if (!Usable(ctx) || !ctx.grid.Contains(col, row))
        return false;
    UndoList& step = history.Begin(kUndoLampsAdded);
    const int p = ctx.port;
    Port& port = PortOf(*ctx.ctrl, p);
    if (port.empty()) {
        if (ctx.grid.MarkCell(row, col))
            Append(ctx, step, p, col, row);
        return false;
    }
    const int c0 = CodeCol(port.back()), r0 = CodeRow(port.back());
    if (c0 == col && r0 == row)
        return false;
    // False only at the limit. A cell that MarkCell refuses is passed over and the run goes on
    // behind it.
    auto place = [&](int x, int y) {
        if (std::int64_t(port.size()) >= ctx.limit)
            return false;
        if (ctx.grid.MarkCell(y, x))
            Append(ctx, step, p, x, y);
        return true;
    };
    // Steps along the longer axis, so that the run has no gaps. The divisor below is then never 0:
    // here the rows differ by more than the columns do, and in the other branch equal columns
    // would mean equal cells, which returned above.
    if (std::abs(c0 - col) < std::abs(r0 - row)) {
        const int dir = row > r0 ? 1 : -1;
        for (int y = r0 + dir;; y += dir) {
            // Measured back from the target, so the last step lands exactly on it. From column 0,
            // row 0 to column 2, row 5, the rows 1 to 5 give columns 1, 1, 2, 2, 2, as the
            // division drops the fraction toward 0.
            const int x = col + (y - row) * (col - c0) / (row - r0);
            if (!place(x, y))
                return true;
            if (y == row)
                break;
        }
    } else {
        const int dir = col > c0 ? 1 : -1;
        for (int x = c0 + dir;; x += dir) {
            const int y = row + (x - col) * (row - r0) / (col - c0);
            if (!place(x, y))
                return true;
            if (x == col)
                break;
        }
    }
    return false;
}

// ---- auto-wiring ----

ModuleTile ModuleTile::Of(const CDisplayModule& module)
{
    ModuleTile t;
    t.width = module.m_width;
    t.height = module.m_height;
    t.codes = module.m_cells;
    return t;
}

// How many tiles of size `size` from `first` on, stepping toward lower cells when `backward`,
// still cover a cell of 0 .. extent - 1.
static std::int64_t TilesOnGrid(std::int64_t first, int size, int extent, bool backward)
{
    if (extent < 1 || size < 1)
        return 0;
    // A tile may hang over the low edge. With first = 5 and size = 3 the tiles start at 5, 2 and
    // -1, and (5 + 2) / 3 + 1 gives 3; the last still covers cells 0 and 1.
    if (backward) // tiles first, first - size, ...: those that end right of cell 0
        return first + size > 0 && first < extent ? (first + size - 1) / size + 1 : 0;
    // Rounded up, so a tile hanging over the high edge counts: extent 10, first 4 and size 4 give
    // 9 / 4 = 2 tiles, at 4 and 8.
    return first >= 0 && first < extent ? (extent - first + size - 1) / size : 0;
}

// Counts whole tiles from the given cell to the grid edge the corner's direction leads to, the
// cell itself included. With left = 9 and tiles 4 wide, running left gives 10 / 4 = 2 columns. A
// tile size below 1 is taken as 1, which keeps the division valid.
ArrayCounts DefaultArrayCounts(const WiringGrid& grid, int left, int top, int corner, const ModuleTile& tile)
{
    const bool odd = corner == 1 || corner == 3;
    const bool west = corner == 0 || corner == 1;
    const int w = std::max(1, tile.width), h = std::max(1, tile.height);
    ArrayCounts a;
    a.cols = west ? (left + 1) / w : (grid.cols - left) / w;
    a.rows = !odd ? (top + 1) / h : (grid.rows - top) / h;
    return a;
}

AutoWireResult AutoWireRegion(WiringContext& ctx, WiringHistory& history, int left, int top, int right, int bottom,
                              const ModuleTile& tile, const AutoWireOptions& options)
{
    AutoWireResult result;
    result.port = ctx.port;
    if (!Usable(ctx))
        return result;
    const int corner = options.corner;
    // The odd corners start at the top and run down. `west` holds for the right-hand corners, from
    // which the tiles run toward lower columns.
    const bool odd = corner == 1 || corner == 3;
    const bool west = corner == 0 || corner == 1;
    const int w = tile.width, h = tile.height;
    if (w < 1 || h < 1) {
        history.Begin(kUndoLampsAdded);
        return result;
    }

    std::int64_t colCount = 0, rowCount = 0;
    int firstCol = 0, firstRow = 0;
    // An empty width means a single cell was given: the tile counts then come from the options,
    // and the first tile is laid with its corner on that cell.
    if (right == left) {
        colCount = std::max(0, options.arrayCols);
        rowCount = std::max(0, options.arrayRows);
        firstCol = west ? left - w + 1 : left;
        firstRow = !odd ? top - h + 1 : top;
        // Only tiles that still touch the grid are placed: the work is bounded by the grid,
        // whatever counts the dialog gave.
        colCount = std::min(colCount, TilesOnGrid(firstCol, w, ctx.grid.cols, west));
        rowCount = std::min(rowCount, TilesOnGrid(firstRow, h, ctx.grid.rows, !odd));
        // Returns before a step is begun, so a placement that would miss the grid leaves the redo
        // stack as it was.
        result.placedNone = colCount < 1 || rowCount < 1;
        if (result.placedNone)
            return result;
    } else {
        // Whole tiles only: a region 10 columns wide takes two tiles of 4, and the 2 columns left
        // over at the far side stay unwired.
        colCount = std::max(0, (right - left) / w);
        rowCount = std::max(0, (bottom - top) / h);
        firstCol = west ? right - w : left;
        firstRow = !odd ? bottom - h : top;
    }
    UndoList& step = history.Begin(kUndoLampsAdded);

    if (options.path == 2 && options.moduleIsSingle && ctx.grid.useMask) {
        const int width = int(colCount), height = int(rowCount);
        std::vector<std::uint8_t> available(std::size_t(width) * std::size_t(height), 0);
        for (int i = 0; i < height; ++i)
            for (int j = 0; j < width; ++j)
                available[std::size_t(i) * std::size_t(width) + std::size_t(j)] =
                    ctx.grid.MarkCell(firstRow + i, firstCol + j) ? 1 : 0;
        // A maskFollow set by the caller takes the place of the built-in orders and gets the same
        // inputs, with the cells already counted in the grid.
        if (options.maskFollow)
            options.maskFollow(ctx, step, available, width, height, firstCol, firstRow, options.direction, corner);
        else
            FollowMask(ctx, step, available, width, height, firstCol, firstRow, options.direction, corner);
        return result;
    }

    const bool snake = options.path == 1;
    int p = ctx.port;
    const std::int64_t count = std::int64_t(tile.codes.size());
    const std::uint32_t cols = std::uint32_t(std::max(0, ctx.grid.cols));
    const std::uint32_t rows = std::uint32_t(std::max(0, ctx.grid.rows));
    // Place one tile; false when port 1023 has no room.
    auto place = [&](std::int64_t tc, std::int64_t tr) {
        // Room is asked for the whole tile, even if some of its cells are refused later, so a tile
        // is never split between ports. With limit 100 and 16 codes, a port of 84 lamps takes the
        // tile and one of 85 does not. The port only moves forward, also across lines.
        while (std::int64_t(PortOf(*ctx.ctrl, p).size()) > ctx.limit - count) {
            if (p >= kWiringPorts - 1)
                return false;
            ++p;
        }
        Port& port = PortOf(*ctx.ctrl, p);
        for (const std::uint32_t k : tile.codes) {
            // Cells of a tile beyond an edge are left out; they never come round to the far side.
            const std::int64_t x = tc + (k & 0xFFFFu);
            const std::int64_t y = tr + (k >> 16);
            if (x >= 0 && y >= 0 && x < cols && y < rows && ctx.grid.MarkCell(int(y), int(x))) {
                const std::uint32_t code = CellCode(int(x), int(y));
                step.nodes.push_back({code, std::uint32_t(p), std::uint32_t(port.size()), 0});
                port.push_back(code);
            }
        }
        return true;
    };

    // Outer lines (rows of tiles for direction 0, columns for 1) and the tiles along them.
    const bool byRows = options.direction != 1;
    const std::int64_t outer = byRows ? rowCount : colCount;
    const std::int64_t inner = byRows ? colCount : rowCount;
    // the step along a line and between lines
    const int along = byRows ? (west ? -w : w) : (odd ? h : -h);
    // The sign follows the corner, so that the lines move away from the edge they started at.
    const int across = byRows ? (odd ? h : -h) : (west ? -w : w);
    const int firstAlong = byRows ? firstCol : firstRow;
    std::int64_t a = firstAlong;
    std::int64_t b = byRows ? firstRow : firstCol;
    // Only a reservation, capped so that large counts do not claim the memory up front; the list
    // can still grow past it.
    step.nodes.reserve(std::size_t(std::min<std::int64_t>(outer * inner * count, 1 << 24)));
    for (std::int64_t i = 0; i < outer; ++i) {
        // A snake's odd lines keep `a` where the line before ended and walk back from there. Three
        // tiles 4 wide give 0, 4, 8, then 8, 4, 0, and the third line starts at 0 again.
        if (!snake || i % 2 == 0)
            a = firstAlong;
        const int d = (snake && i % 2 == 1) ? -along : along;
        for (std::int64_t j = 0; j < inner; ++j) {
            const bool ok = byRows ? place(a, b) : place(b, a);
            if (!ok) {
                // The tiles placed so far stay wired and in the step, so one undo takes them all
                // back.
                result.endedAtLastPort = true;
                result.port = p;
                return result;
            }
            // No move after the last tile, or the next line of a snake would start one tile
            // outside the region.
            if (j + 1 < inner)
                a += d;
        }
        b += across;
    }
    result.port = p;
    return result;
}

// ---- zone, paste, tail, reverse, repeat ----

std::size_t DeletePointsInZone(WiringContext& ctx, WiringHistory& history, const CellRect& zone)
{
    if (!ctx.ctrl)
        return 0;
    UndoList& step = history.Begin(kUndoLampsRemoved);
    for (int p = 0; p < kWiringPorts; ++p) {
        Port& port = PortOf(*ctx.ctrl, p);
        std::size_t out = 0;
        for (std::size_t i = 0; i < port.size(); ++i) {
            const std::uint32_t code = port[i];
            if (zone.Contains(code)) {
                // Records the position before the deletion, not the packed one, since InsertNodes
                // needs the original places in rising order to rebuild the port.
                step.nodes.push_back({code, std::uint32_t(p), std::uint32_t(i), 0});
                ctx.grid.Remove(code);
            } else {
                // Packs the kept lamps toward the front in one pass. The write position never
                // passes the read position, so no lamp is overwritten before it is examined.
                port[out++] = code;
            }
        }
        port.resize(out);
    }
    return step.nodes.size();
}

// The first port with a lamp in the zone decides alone, and later ports are not looked at even
// when it holds too many. The codes keep their port order and become relative to the zone's
// top-left cell, the form AutoWireRegion expects of a tile.
std::optional<ModuleTile> TemplateOf(const CCtrlData& ctrl, const CellRect& zone, int limit)
{
    for (const Port& port : ctrl.m_ports) {
        std::vector<std::uint32_t> codes;
        for (const std::uint32_t code : port)
            if (zone.Contains(code))
                codes.push_back(CellCode(CodeCol(code) - zone.left, CodeRow(code) - zone.top));
        if (codes.empty())
            continue;
        if (std::int64_t(codes.size()) > limit)
            return std::nullopt;
        return ModuleTile{zone.right - zone.left, zone.bottom - zone.top, std::move(codes)};
    }
    return std::nullopt;
}

// Lowers the counts once per lamp, so a cell wired twice is released twice. The ports keep their
// codes.
void ReleaseControllerCells(const CCtrlData& ctrl, const WiringGrid& grid)
{
    for (const Port& port : ctrl.m_ports)
        for (const std::uint32_t code : port)
            grid.Remove(code);
}

// True means the paste ended early, with no port left for a line or a port step; what was pasted
// until then stays in the step.
bool PastePattern(WiringContext& ctx, WiringHistory& history, const PatternData& pattern, int col, int row)
{
    if (!Usable(ctx))
        return false;
    UndoList& step = history.Begin(kUndoLampsAdded);
    std::int64_t p = ctx.port;
    // The shift works modulo 65536, so moving left needs no sign. From box column 10 to column 2,
    // dx is 65528, and a lamp at column 12 gives 65540, which wraps to 4. A result below 0 wraps
    // to a high number, and x < cols rejects it when the grid is not that wide.
    const std::uint16_t dx = std::uint16_t(col - int(pattern.box[0]));
    const std::uint16_t dy = std::uint16_t(row - int(pattern.box[1]));
    const std::uint32_t cols = std::uint32_t(std::max(0, ctx.grid.cols));
    const std::uint32_t rows = std::uint32_t(std::max(0, ctx.grid.rows));
    for (std::size_t i = 0; i < pattern.lines.size(); ++i) {
        const auto& line = pattern.lines[i];
        const std::int64_t n = std::int64_t(line.size());
        // A line goes onto one port as a whole, so the next port is tried until one has room for
        // all its cells.
        while (std::int64_t(PortOf(*ctx.ctrl, p).size()) > ctx.limit - n) {
            if (p >= kWiringPorts - 1)
                return true;
            ++p;
        }
        Port& port = PortOf(*ctx.ctrl, p);
        for (const std::uint32_t code : line) {
            const std::uint16_t x = std::uint16_t((code & 0xFFFFu) + dx);
            const std::uint16_t y = std::uint16_t((code >> 16) + dy);
            if (x < cols && y < rows && ctx.grid.MarkCell(y, x)) {
                const std::uint32_t c = CellCode(x, y);
                step.nodes.push_back({c, std::uint32_t(p), std::uint32_t(port.size()), 0});
                port.push_back(c);
            }
        }
        if (i + 1 < pattern.steps.size() && i < pattern.steps.size()) {
            p = p + std::int64_t(pattern.steps[i + 1]) - std::int64_t(pattern.steps[i]);
            if (!IsPort(p))
                return true;
        }
    }
    return false;
}

std::optional<PatternData> CopyPortToPattern(const CCtrlData& ctrl, int port)
{
    if (!IsPort(port) || ctrl.m_ports[std::size_t(port)].empty())
        return std::nullopt;
    const Port& lamps = ctrl.m_ports[std::size_t(port)];
    PatternData d;
    d.lines.push_back(lamps);
    d.steps.push_back(std::uint16_t(port));
    // Starts with left and top at their highest and right and bottom at 0, so the first lamp sets
    // all four. Columns 3 to 7 give l = 3 and r = 8.
    std::uint32_t l = 0xFFFFu, t = 0xFFFFu, r = 0, b = 0;
    for (const std::uint32_t code : lamps) {
        l = std::min<std::uint32_t>(l, code & 0xFFFFu);
        t = std::min<std::uint32_t>(t, code >> 16);
        r = std::max<std::uint32_t>(r, (code & 0xFFFFu) + 1);
        b = std::max<std::uint32_t>(b, (code >> 16) + 1);
    }
    d.box = {l, t, r, b};
    return d;
}

// Moves the lamps from the clicked one to the end of its port onto the end of the current port.
// The lowest-numbered other port holding the cell is used. The lamps keep their cells, so the grid
// counts do not change.
bool JoinPortAt(WiringContext& ctx, WiringHistory& history, int col, int row)
{
    if (!Usable(ctx) || !ctx.grid.Contains(col, row))
        return false;
    const std::uint32_t code = CellCode(col, row);
    for (int q = 0; q < kWiringPorts; ++q) {
        if (q == ctx.port)
            continue;
        Port& from = PortOf(*ctx.ctrl, q);
        const auto it = std::find(from.begin(), from.end(), code);
        if (it == from.end())
            continue;
        Port& to = PortOf(*ctx.ctrl, ctx.port);
        // Taken before the erase, after which `it` is no longer valid. The insert does not disturb
        // `it`, as the current port was skipped in the search.
        const std::uint32_t moved = std::uint32_t(from.end() - it);
        history.Begin(kUndoPortTailMoved).nodes.push_back({code, std::uint32_t(q), std::uint32_t(ctx.port), moved});
        to.insert(to.end(), it, from.end());
        from.erase(it, from.end());
        return true;
    }
    return false;
}

// Reverses the stretch between the clicked cell and the anchor, both ends included, on the first
// port where two matching lamps are found. No current port is needed, and the grid counts stay as
// they are.
bool ReversePortRun(WiringContext& ctx, WiringHistory& history, int col, int row, int anchorCol, int anchorRow)
{
    if (!ctx.ctrl || !ctx.grid.Contains(col, row))
        return false;
    const std::uint32_t A = CellCode(col, row), B = CellCode(anchorCol, anchorRow);
    for (int p = 0; p < kWiringPorts; ++p) {
        Port& port = PortOf(*ctx.ctrl, p);
        // Either cell may come first in the port, so the order of the two clicks makes no
        // difference.
        auto on = [&](std::uint32_t c) { return c == A || c == B; };
        const auto k = std::find_if(port.begin(), port.end(), on);
        if (k == port.end())
            continue;
        const auto j = std::find_if(k + 1, port.end(), on);
        if (j == port.end())
            continue;
        const std::uint32_t s = std::uint32_t(k - port.begin());
        const std::uint32_t n = std::uint32_t(j - k + 1);
        // Lamps at positions 1 and 3 give start 1 and length 3. Reversing the same stretch again
        // restores it, so the node serves undo and redo unchanged.
        history.Begin(kUndoRunReversed).nodes.push_back({s, std::uint32_t(p), n, 0});
        std::reverse(k, j + 1);
        return true;
    }
    return false;
}

// The position is looked up only for a zone of exactly one cell, in the lowest-numbered port that
// holds it. 0 stands both for a lamp in first place and for nothing found.
int RepeatStartPosition(const CCtrlData& ctrl, const CellRect& zone)
{
    if (zone.right - zone.left != 1 || zone.bottom - zone.top != 1)
        return 0;
    const std::uint32_t code = CellCode(zone.left, zone.top);
    for (int p = 0; p < kWiringPorts; ++p) {
        const Port& port = ctrl.m_ports[std::size_t(p)];
        const auto it = std::find(port.begin(), port.end(), code);
        if (it != port.end())
            return int(it - port.begin());
    }
    return 0;
}

void RepeatPoints(WiringContext& ctx, WiringHistory& history, const CellRect& zone, int times)
{
    if (!ctx.ctrl || times < 1)
        return;
    // The copies shift the positions of the lamps behind them, and no step records that, so the
    // nodes of older steps would point at the wrong lamps.
    history.Clear();
    bool havePrev = false;
    std::uint32_t prev = 0;
    Port rebuilt;
    for (int p = 0; p < kWiringPorts; ++p) {
        Port& port = PortOf(*ctx.ctrl, p);
        if (port.empty())
            continue;
        // Examined from the last to the first; built reversed, then turned round.
        rebuilt.clear();
        for (std::size_t i = port.size(); i-- > 0;) {
            const std::uint32_t code = port[i];
            rebuilt.push_back(code);
            // Lamps with the same code in a row get copies only once, at the last of them. With A
            // in the zone and times = 2, the port A A B becomes A A A A B: B and the second A are
            // followed by two copies of A, and the first A matches `prev`.
            if (!(havePrev && code == prev) && zone.Contains(code)) {
                rebuilt.insert(rebuilt.end(), std::size_t(times), code);
                ctx.grid.Add(code, std::uint32_t(times));
            }
            havePrev = true;
            prev = code;
        }
        std::reverse(rebuilt.begin(), rebuilt.end());
        port.swap(rebuilt);
    }
}

} // namespace layoutview
