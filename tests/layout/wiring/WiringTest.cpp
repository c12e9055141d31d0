// The wiring operations of the layout view without the view: the right-button run, the
// auto-wiring orders, zone delete, paste, tail moves, reversal, repeat, and the undo and redo
// replay of every step kind.
#include "core/model/CtrlData.h"
#include "layout/view/PortOperations.h"
#include "layout/wiring/MaskWire.h"
#include "layout/wiring/Wiring.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace layoutview;

namespace {

// Runs the wiring operations on a bare controller and grid, then checks the port lists, the
// occupancy counts and the recorded steps. Bench owns that state and ties it together: ctx points
// at the controller, the cells and the mask, and history points at the two stacks. Because these
// are pointers into the same object, a Bench must stay where it was built and not be copied. A
// lamp lives in two places, its port's list and the count of its cell, and the operations have to
// keep both in step; undo and redo are checked against both.
struct Bench {
    int cols = 12;
    int rows = 10;
    CCtrlData ctrl{std::uint8_t(0)};
    std::vector<std::uint32_t> cells;
    std::vector<std::uint8_t> mask;
    UndoStack undo, redo;
    WiringHistory history{&undo, &redo};
    WiringContext ctx;

    explicit Bench(int c = 12, int r = 10) : cols(c), rows(r), cells(std::size_t(c * r), 0)
    {
        ctrl.m_portCount = 16;
        ctx.ctrl = &ctrl;
        // Masking and overlap both start switched off. The mask is still empty at this point, so a
        // test that sets useMask has to fill it with one entry per cell first.
        ctx.grid = WiringGrid{&cells, cols, rows, &mask, false, false};
        ctx.port = 0;
        ctx.limit = 1024;
    }
    // Cells are stored row by row, and neither coordinate is checked, so both must lie on the
    // grid.
    std::uint32_t At(int c, int r) const { return cells[std::size_t(r * cols + c)]; }
    const std::vector<std::uint32_t>& Port(int p) const { return ctrl.m_ports[std::size_t(p)]; }
    // Sets up a port without recording a step. The new codes are counted in the grid, but those of
    // a list already there are not taken off, so the port should be empty before the call.
    void Put(int p, std::vector<std::uint32_t> codes)
    {
        for (std::uint32_t c : codes)
            ctx.grid.Add(c);
        ctrl.m_ports[std::size_t(p)] = std::move(codes);
    }
};

// "cr cr ..." with single-digit columns and rows, shifted by (dc, dr).
std::vector<std::uint32_t> Cells(const std::string& s, int dc = 0, int dr = 0)
{
    std::vector<std::uint32_t> v;
    std::istringstream in(s);
    std::string t;
    // Splitting on white space makes an empty string give an empty list, which the cases with an
    // empty port rely on. "21" with a shift of (1, 1) becomes column 3, row 2.
    while (in >> t)
        v.push_back(CellCode(t[0] - '0' + dc, t[1] - '0' + dr));
    return v;
}

} // namespace

TEST(Wiring, RightButtonRunsTruncateTowardZeroAndStopAtTheLimit)
{
    struct Case {
        const char* what;
        std::string before;
        int col, row, limit;
        std::string after;
        bool limited;
        std::size_t nodes;
    };
    // The rows of the shallow run match the target row minus the truncated share of the way still
    // to go. From (2, 2) to (8, 4) that is 2 rows over 6 columns: at column 5, 3 * 2 / 6 = 1 gives
    // row 3; at column 6, 2 * 2 / 6 = 0 gives row 4 already. The steep run does the same with
    // columns and rows exchanged.
    const Case cases[] = {
        {"shallow run by columns", "22", 8, 4, 1024, "22 33 43 53 64 74 84", false, 6},
        {"steep run by rows moves the column at once", "22", 3, 6, 1024, "22 33 34 35 36", false, 4},
        {"a tie runs by columns", "00", 3, 3, 1024, "00 11 22 33", false, 3},
        {"backwards", "55", 2, 5, 1024, "55 45 35 25", false, 3},
        {"limit 4 with 3 lamps", "00 10 20", 6, 0, 4, "00 10 20 30", true, 1},
        {"the last lamp itself", "22", 2, 2, 1024, "22", false, 0},
        {"empty port takes the cell", "", 4, 4, 1024, "44", false, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Bench b;
        b.Put(0, Cells(k.before));
        b.ctx.limit = k.limit;
        EXPECT_EQ(WireRun(b.ctx, b.history, k.col, k.row), k.limited);
        EXPECT_EQ(b.Port(0), Cells(k.after));
        // A step is recorded even when the target is the last lamp and nothing is added. The node
        // count covers the new lamps and leaves out the one the run started from.
        ASSERT_EQ(b.undo.size(), 1u);
        EXPECT_EQ(b.undo[0]->kind, kUndoLampsAdded);
        EXPECT_EQ(b.undo[0]->nodes.size(), k.nodes);
    }
    // The port number is shown as passed, 3 for 3, so a caller that counts ports from 0 has to add
    // one itself.
    EXPECT_EQ(LimitMessage(3, 512), QString::fromUtf8("第3个端口,点数已达到最大值512!"));
}

TEST(Wiring, AutoWiringVisitsTheRegionInEveryOrder)
{
    struct Case {
        int corner, direction, path;
        std::string order; // region (1,1)-(5,4); written from (0,0)
    };
    // Corner 3 starts at the top left, 1 at the top right, 0 at the bottom right and 2 at the
    // bottom left. Direction 0 runs along rows and 1 along columns. Path 0 begins each line at the
    // same side, while path 1 turns back at the end of each line.
    const Case cases[] = {
        {3, 0, 0, "00 10 20 30 01 11 21 31 02 12 22 32"}, {3, 0, 1, "00 10 20 30 31 21 11 01 02 12 22 32"},
        {3, 1, 0, "00 01 02 10 11 12 20 21 22 30 31 32"}, {3, 1, 1, "00 01 02 12 11 10 20 21 22 32 31 30"},
        {1, 0, 0, "30 20 10 00 31 21 11 01 32 22 12 02"}, {1, 0, 1, "30 20 10 00 01 11 21 31 32 22 12 02"},
        {1, 1, 0, "30 31 32 20 21 22 10 11 12 00 01 02"}, {1, 1, 1, "30 31 32 22 21 20 10 11 12 02 01 00"},
        {0, 0, 0, "32 22 12 02 31 21 11 01 30 20 10 00"}, {0, 0, 1, "32 22 12 02 01 11 21 31 30 20 10 00"},
        {0, 1, 0, "32 31 30 22 21 20 12 11 10 02 01 00"}, {0, 1, 1, "32 31 30 20 21 22 12 11 10 00 01 02"},
        {2, 0, 0, "02 12 22 32 01 11 21 31 00 10 20 30"}, {2, 0, 1, "02 12 22 32 31 21 11 01 00 10 20 30"},
        {2, 1, 0, "02 01 00 12 11 10 22 21 20 32 31 30"}, {2, 1, 1, "02 01 00 10 11 12 22 21 20 30 31 32"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "corner " << k.corner << " direction " << k.direction << " path " << k.path);
        Bench b(6, 5);
        AutoWireOptions o;
        o.corner = k.corner;
        o.direction = k.direction;
        o.path = k.path;
        // The right and bottom bounds are exclusive: 4 columns by 3 rows, hence 12 nodes. The 6 by
        // 5 grid leaves a free margin all round, so a run that goes one cell too far still lands
        // on the grid and shows up in the list.
        AutoWireRegion(b.ctx, b.history, 1, 1, 5, 4, ModuleTile{}, o);
        EXPECT_EQ(b.Port(0), Cells(k.order, 1, 1));
        ASSERT_EQ(b.undo.size(), 1u);
        EXPECT_EQ(b.undo[0]->nodes.size(), 12u);
    }
}

TEST(Wiring, AutoWiringMovesWholeTilesToTheNextPortWithRoom)
{
    Bench b(16, 4);
    b.ctx.limit = 512;
    b.ctrl.m_ports[0].assign(510, CellCode(15, 3)); // off the region, counted nowhere
    // Two places are left in port 0, but the tile has four lamps: 510 + 4 is over 512. The tile is
    // not split, so all four go to port 1 and port 0 keeps its 510.
    ModuleTile quad{4, 1, {0, 1, 2, 3}};
    AutoWireOptions o;
    const AutoWireResult r = AutoWireRegion(b.ctx, b.history, 0, 0, 4, 1, quad, o);
    EXPECT_EQ(b.Port(0).size(), 510u);
    EXPECT_EQ(b.Port(1), Cells("00 10 20 30"));
    EXPECT_EQ(r.port, 1);

    // A region narrower than the module: nothing, but an empty step.
    Bench n(16, 4);
    AutoWireRegion(n.ctx, n.history, 0, 0, 3, 1, quad, o);
    EXPECT_TRUE(n.Port(0).empty());
    // The step exists although nothing was wired, so the next undo is spent on it. A counted array
    // of no tiles differs in this and records no step.
    ASSERT_EQ(n.undo.size(), 1u);
    EXPECT_TRUE(n.undo[0]->nodes.empty());

    // Port 1023 is tried; with no room there the wiring ends.
    Bench l(8, 2);
    // Two lamps fit in port 1022 and two in port 1023. The other four cells of the row stay
    // unwired, and the result reports that the ports ran out.
    l.ctx.limit = 2;
    l.ctx.port = 1022;
    o.path = 0;
    const AutoWireResult e = AutoWireRegion(l.ctx, l.history, 0, 0, 8, 1, ModuleTile{}, o);
    EXPECT_EQ(l.Port(1022), Cells("00 10"));
    EXPECT_EQ(l.Port(1023), Cells("20 30"));
    EXPECT_TRUE(e.endedAtLastPort);
}

TEST(Wiring, CountedArraysPlaceOnlyTheTilesOnTheGrid)
{
    // Any count the dialog takes: the tiles stop at the grid's edge and never come round to
    // the cells left of or above the start cell.
    struct Case {
        const char* name;
        int corner, cols, rows, startCol, startRow;
        ModuleTile tile;
        const char* expected;
    };
    // With pairs starting at column 3 of a 6-column grid, the second pair covers columns 5 and 6,
    // so just its left lamp is placed. Going left, the start cell is the right end of the first
    // pair: columns 2 and 3, then 0 and 1, each pair still wired from left to right. Two thousand
    // million pairs would also overflow a 32-bit column if each position were worked out before
    // the edge is checked.
    const Case cases[] = {
        {"rightward pairs", 3, 2000000000, 1, 2, 0, {2, 1, {0, 1}}, "20 30 40 50"},
        {"a pair half off the right edge", 3, 3, 1, 3, 0, {2, 1, {0, 1}}, "30 40 50"},
        {"leftward pairs", 1, 65535, 1, 3, 0, {2, 1, {0, 1}}, "20 30 00 10"},
        {"downward rows at the maximum", 3, 65535, 65535, 4, 0, {1, 1, {0}}, "40 50 51 41"},
        {"upward from the bottom", 2, 1, 65535, 1, 1, {1, 1, {0}}, "11 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b(6, 2);
        AutoWireOptions o;
        o.corner = c.corner;
        o.path = 1;
        o.arrayCols = c.cols;
        o.arrayRows = c.rows;
        // Start and end are the same cell, which makes arrayCols and arrayRows set the extent in
        // place of a dragged region.
        const AutoWireResult r = AutoWireRegion(b.ctx, b.history, c.startCol, c.startRow, c.startCol, c.startRow,
                                                c.tile, o);
        EXPECT_FALSE(r.placedNone);
        EXPECT_EQ(b.Port(0), Cells(c.expected));
    }
    // From column 2 of 6, two tiles of width 2 fit to the right; from row 0 of 2, two of height 1
    // fit downward.
    const ArrayCounts d = DefaultArrayCounts(Bench(6, 2).ctx.grid, 2, 0, 3, ModuleTile{2, 1, {0, 1}});
    EXPECT_EQ(d.cols, 2);
    EXPECT_EQ(d.rows, 2);
}

TEST(Wiring, ACountedArrayOfNoTilesWiresNothingAndSaysSo)
{
    for (const auto& [cols, rows] : {std::pair{0, 3}, std::pair{4, 0}}) {
        Bench b(6, 2);
        AutoWireOptions o;
        o.arrayCols = cols;
        o.arrayRows = rows;
        const AutoWireResult r = AutoWireRegion(b.ctx, b.history, 1, 0, 1, 0, ModuleTile{}, o);
        // The flag is how a caller tells this case from a wiring that ran, since neither the port
        // nor the history changes.
        EXPECT_TRUE(r.placedNone);
        EXPECT_TRUE(b.Port(0).empty());
        EXPECT_TRUE(b.undo.empty());
    }
}

TEST(Wiring, MaskFollowingHandsTheAvailableCellsOver)
{
    Bench b(4, 3);
    b.mask = {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    b.ctx.grid.useMask = true;
    AutoWireOptions o;
    o.path = 2;
    o.direction = 1;
    std::vector<std::uint8_t> seen;
    // This callback takes the place of the real mask orders and keeps a copy of the availability
    // it receives: one byte per cell of the 3 by 1 region, not of the whole grid.
    o.maskFollow = [&](WiringContext&, UndoList&, std::vector<std::uint8_t>& a, int w, int h, int l, int t, int d, int) {
        seen = a;
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 1);
        EXPECT_EQ(l, 0);
        EXPECT_EQ(t, 0);
        EXPECT_EQ(d, 1);
    };
    AutoWireRegion(b.ctx, b.history, 0, 0, 3, 1, ModuleTile{}, o);
    EXPECT_EQ(seen, (std::vector<std::uint8_t>{1, 0, 1}));
    // The callback wired no lamp, yet the available cell is counted as occupied and the hole is
    // not. The counting belongs to AutoWireRegion, so a callback that counted its lamps again
    // would double them.
    EXPECT_EQ(b.At(0, 0), 1u);
    EXPECT_EQ(b.At(1, 0), 0u);
}

TEST(Wiring, MaskFollowingWiresTheRegionInTheMasksOrderAndUndoesAsOneStep)
{
    // A 4 x 3 mask with a hole at (1, 1); the port already ends at (3, 0), so that cell is not
    // available (overlap is off). Direction 1 is the nearest-lamp order, 0 the block order.
    for (int direction : {1, 0}) {
        Bench b(4, 3);
        b.mask = {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1};
        b.ctx.grid.useMask = true;
        b.Put(0, Cells("30"));
        AutoWireOptions o;
        o.path = 2;
        o.direction = direction;
        o.corner = 3;
        AutoWireRegion(b.ctx, b.history, 0, 0, 4, 3, ModuleTile{}, o);

        // What the orders give for the same availability, as lamps of the port.
        std::vector<std::uint8_t> grid(12, 1);
        // Index 5 is row 1, column 1 of the 4-column grid, the hole. Index 3 is row 0, column 3,
        // where the port's lamp already sits.
        grid[5] = 0;
        grid[3] = 0;
        // maskwire::CellCode takes the row first, while the layout view's CellCode takes the
        // column first. (0, 3) here is therefore the lamp written "30", from which the
        // nearest-lamp order goes on. The block order takes the corner and no last lamp.
        const std::vector<std::uint32_t> order = direction == 1
            ? maskwire::WireNearest({0, 0, 4, 3}, grid, maskwire::CellCode(0, 3))
            : maskwire::WireMaskBlocks({0, 0, 4, 3}, 3, grid);
        std::vector<std::uint32_t> want = Cells("30");
        for (std::uint32_t code : order)
            want.push_back(CellCode(int(code & 0xFFFF), int(code >> 16)));
        // One lamp that was there before, plus 12 cells less the hole and the occupied one.
        ASSERT_EQ(want.size(), 11u) << direction;
        EXPECT_EQ(b.Port(0), want) << direction;
        EXPECT_EQ(b.At(1, 1), 0u) << direction;
        EXPECT_EQ(b.At(0, 2), 1u) << direction;

        EXPECT_EQ(b.undo.size(), 1u);
        // One undo has to take back all ten lamps and their counts and leave the earlier lamp at
        // (3, 0) counted once.
        ASSERT_TRUE(UndoLast(b.history, b.ctrl, b.ctx.grid));
        EXPECT_EQ(b.Port(0), Cells("30")) << direction;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(b.At(c, r), (c == 3 && r == 0) ? 1u : 0u) << direction << " " << c << r;
        ASSERT_TRUE(RedoLast(b.history, b.ctrl, b.ctx.grid));
        EXPECT_EQ(b.Port(0), want) << direction;
    }
}

TEST(Wiring, PastingFollowsTheStepsAndStopsAtThePortRange)
{
    PatternData pattern;
    pattern.box = {0, 0, 3, 3};
    pattern.lines = {Cells("00"), Cells("11"), Cells("22")};
    // The steps act relative to the first: ports 10, 10 + 1 and 10 + 4. The cells move with the
    // paste position, so (1, 1) pasted at (2, 3) lands on (3, 4).
    pattern.steps = {0, 1, 4};
    Bench b;
    b.ctx.port = 10;
    EXPECT_FALSE(PastePattern(b.ctx, b.history, pattern, 2, 3));
    EXPECT_EQ(b.Port(10), Cells("23"));
    EXPECT_EQ(b.Port(11), Cells("34"));
    EXPECT_EQ(b.Port(14), Cells("45"));

    struct Case {
        const char* what;
        std::vector<std::uint16_t> steps;
        int port;
    };
    // The second line would go to port 500 + 1000 = 1500 or 500 - 1000 = -500. The paste then
    // returns true and stops, but the first line stays wired and its step holds that one node, so
    // it can still be undone.
    const Case cases[] = {
        {"past 1023", {0, 1000}, 500},
        {"below 0", {1000, 0}, 500},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Bench s;
        PatternData p;
        p.box = {0, 0, 2, 1};
        p.lines = {Cells("00"), Cells("10")};
        p.steps = k.steps;
        s.ctx.port = k.port;
        EXPECT_TRUE(PastePattern(s.ctx, s.history, p, 0, 0));
        EXPECT_EQ(s.Port(k.port), Cells("00"));
        EXPECT_EQ(s.undo.back()->nodes.size(), 1u);
        EXPECT_EQ(s.At(1, 0), 0u);
    }

    Bench c;
    c.Put(4, Cells("31 52 13"));
    const auto copied = CopyPortToPattern(c.ctrl, 4);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->steps, (std::vector<std::uint16_t>{4}));
    // The right and bottom edges are one past the last lamp: columns 1 to 5 and rows 1 to 3 give 6
    // and 4. The codes keep their grid positions and are not made relative to the box.
    EXPECT_EQ(copied->box, (std::array<std::uint32_t, 4>{1, 1, 6, 4}));
    EXPECT_EQ(copied->lines, (std::vector<std::vector<std::uint32_t>>{Cells("31 52 13")}));
    EXPECT_FALSE(CopyPortToPattern(c.ctrl, 5));
}

TEST(Wiring, TailMovesOfRepeatedCodesUndoByTheirCount)
{
    Bench b;
    b.ctx.grid.allowOverlap = true;
    b.Put(0, Cells("00 10 10 10 20"));
    b.Put(1, Cells("55"));
    b.ctx.port = 1;
    // The tail begins at the first lamp on (1, 0), index 1, and moves to the current port. The
    // code occurs three times, so it can't tell where the tail began; the recorded count of 4
    // does.
    ASSERT_TRUE(JoinPortAt(b.ctx, b.history, 1, 0));
    EXPECT_EQ(b.Port(0), Cells("00"));
    EXPECT_EQ(b.Port(1), Cells("55 10 10 10 20"));
    EXPECT_EQ(b.undo.back()->nodes[0].count, 4u);
    ASSERT_TRUE(UndoLast(b.history, b.ctrl, b.ctx.grid));
    EXPECT_EQ(b.Port(0), Cells("00 10 10 10 20"));
    EXPECT_EQ(b.Port(1), Cells("55"));
    ASSERT_TRUE(RedoLast(b.history, b.ctrl, b.ctx.grid));
    EXPECT_EQ(b.Port(1), Cells("55 10 10 10 20"));
}

TEST(Wiring, StaleStepsAreDroppedNotReplayed)
{
    Bench b;
    b.Put(0, Cells("00 10 20"));
    ReversePortRun(b.ctx, b.history, 2, 0, 0, 0);
    EXPECT_EQ(b.Port(0), Cells("20 10 00"));
    b.ctrl.m_ports[0].resize(1); // changed without a step
    // The recorded reversal covers three lamps, but one is left. The undo fails without touching
    // the port, and the step leaves the undo stack without moving to the redo stack, so it can't
    // block the older steps.
    EXPECT_FALSE(UndoLast(b.history, b.ctrl, b.ctx.grid));
    EXPECT_TRUE(b.undo.empty());
    EXPECT_TRUE(b.redo.empty());
    EXPECT_EQ(b.Port(0), Cells("20"));

    UndoList bad;
    bad.kind = kUndoLampsRemoved;
    // A node holds a code, a port and an index. Port 1024 is one past the last, and in the second
    // step index 5 lies beyond the end of the empty port 3.
    bad.nodes = {{CellCode(1, 1), 1024, 0, 0}};
    EXPECT_FALSE(ReplayStep(bad, true, b.ctrl, b.ctx.grid));
    bad.nodes = {{CellCode(1, 1), 3, 5, 0}};
    EXPECT_FALSE(ReplayStep(bad, true, b.ctrl, b.ctx.grid));
    EXPECT_TRUE(b.Port(3).empty());
}

TEST(Wiring, OccupancyIgnoresCodesOffTheGridAndNeverWraps)
{
    Bench b(4, 4);
    // The column must be checked on its own: on this 4-column grid (9, 0) works out as index 9,
    // which is the cell (1, 2).
    b.ctx.grid.Add(CellCode(9, 0));
    b.ctx.grid.Add(CellCode(0, 9));
    // The count is already 0, and an unsigned decrement would turn it into 0xFFFFFFFF, a cell that
    // looks occupied for good.
    b.ctx.grid.Remove(CellCode(1, 1));
    EXPECT_EQ(std::count(b.cells.begin(), b.cells.end(), 0u), 16);
    b.cells[0] = 0xFFFFFFFEu;
    // Adding 5 to 0xFFFFFFFE would wrap round to 3, so the count stops at its maximum. MarkCell
    // below still succeeds on such a full cell when overlap is allowed.
    b.ctx.grid.Add(CellCode(0, 0), 5);
    EXPECT_EQ(b.At(0, 0), 0xFFFFFFFFu);
    b.ctx.grid.allowOverlap = true;
    EXPECT_TRUE(b.ctx.grid.MarkCell(0, 0));
    EXPECT_EQ(b.At(0, 0), 0xFFFFFFFFu);
    EXPECT_FALSE(b.ctx.grid.MarkCell(4, 0));
}

TEST(Wiring, ZoneDeleteUndoesInOrder)
{
    Bench b;
    b.Put(0, Cells("00 10 20 30 40"));
    b.Put(2, Cells("21 11"));
    EXPECT_EQ(DeletePointsInZone(b.ctx, b.history, CellRect{1, 0, 4, 2}), 5u);
    EXPECT_EQ(b.Port(0), Cells("00 40"));
    EXPECT_TRUE(b.Port(2).empty());
    // The indices are the positions before the delete: 10, 20 and 30 keep 1, 2 and 3, although
    // each removal moves the rest down. Putting them back in this order inserts each lamp where it
    // was.
    EXPECT_EQ(b.undo.back()->nodes,
              (std::vector<UndoNode>{{CellCode(1, 0), 0, 1, 0}, {CellCode(2, 0), 0, 2, 0}, {CellCode(3, 0), 0, 3, 0},
                                     {CellCode(2, 1), 2, 0, 0}, {CellCode(1, 1), 2, 1, 0}}));
    ASSERT_TRUE(UndoLast(b.history, b.ctrl, b.ctx.grid));
    EXPECT_EQ(b.Port(0), Cells("00 10 20 30 40"));
    EXPECT_EQ(b.Port(2), Cells("21 11"));
    EXPECT_EQ(b.At(2, 0), 1u);
    ASSERT_TRUE(RedoLast(b.history, b.ctrl, b.ctx.grid));
    EXPECT_EQ(b.Port(0), Cells("00 40"));
    EXPECT_EQ(b.At(2, 0), 0u);
}

TEST(Wiring, RepeatingEmptiesTheHistoryAndCountsEveryCopy)
{
    Bench b;
    b.Put(0, Cells("00 10 10 20"));
    b.Put(1, Cells("20 30"));
    // Leaves a step in the history, so that the empty undo stack further down shows that
    // RepeatPoints cleared it.
    WireRun(b.ctx, b.history, 5, 5);
    b.ctrl.m_ports[0].resize(4);
    b.ctx.grid.Remove(CellCode(5, 5)); // back to the four lamps
    EXPECT_EQ(RepeatStartPosition(b.ctrl, CellRect{1, 0, 2, 1}), 1);
    // Two copies are added behind each repeated lamp, so 00 becomes three. The zone covers columns
    // 0 to 2, which leaves port 1's 30 single.
    RepeatPoints(b.ctx, b.history, CellRect{0, 0, 3, 1}, 2);
    EXPECT_TRUE(b.undo.empty());
    // The second 10 follows the first in the scan and is skipped; port 1's 20 is not next to
    // port 0's in the scan (00 and 30 come between).
    EXPECT_EQ(b.Port(0), Cells("00 00 00 10 10 10 10 20 20 20"));
    EXPECT_EQ(b.Port(1), Cells("20 20 20 30"));
    // Two lamps were on the cell before, and the first of them gained two copies.
    EXPECT_EQ(b.At(1, 0), 4u);
}

// A random sequence of editing operations, then undo of everything and redo of everything,
// gives back the ports and the occupancy before and after.
TEST(Wiring, RandomEditingUndoesAndRedoesExactly)
{
    for (std::uint32_t seed = 1; seed <= 120; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::uint32_t x = seed;
        // A fixed generator makes a failing seed repeat exactly. n must be above 0, which is why
        // the cases below check that a port has lamps before they draw an index into it.
        auto rnd = [&](int n) {
            x = x * 214013u + 2531011u;
            return int((x >> 16) & 0x7FFF) % n;
        };
        Bench b(14, 11);
        b.ctx.grid.allowOverlap = seed % 3 == 0;
        // The overlap and mask settings follow different divisors, so the seeds cover each alone,
        // both together and neither.
        if (seed % 4 == 1) {
            b.mask.resize(b.cells.size());
            for (auto& m : b.mask)
                m = rnd(5) != 0;
            b.ctx.grid.useMask = true;
        }
        // A start with repeated codes.
        b.Put(2, Cells("33 33 33 43"));
        b.Put(5, Cells("77 87"));
        // Taken after the starting lamps are placed, since Put records no step and undoing
        // everything must end at them.
        const auto ports0 = b.ctrl.m_ports;
        const auto cells0 = b.cells;
        for (int op = 0; op < 150; ++op) {
            b.ctx.port = rnd(8);
            b.ctx.limit = 4 + rnd(30);
            const int c = rnd(b.cols), r = rnd(b.rows);
            switch (rnd(12)) {
            case 0:
                WireRun(b.ctx, b.history, c, r);
                break;
            case 1: {
                AutoWireOptions o;
                o.corner = rnd(4);
                o.direction = rnd(2);
                o.path = rnd(2);
                const ModuleTile tile = rnd(2) ? ModuleTile{} : ModuleTile{2, 2, {0, 0x10001u, 1, 0x10000u}};
                o.arrayCols = rnd(4);
                o.arrayRows = rnd(4);
                // One time in four the region shrinks to its start cell and the counts drawn above
                // apply, including 0, where no step is recorded.
                const bool array = rnd(4) == 0;
                AutoWireRegion(b.ctx, b.history, c, r, array ? c : c + rnd(6), array ? r : r + rnd(5), tile, o);
                break;
            }
            case 2:
                DeletePointsInZone(b.ctx, b.history, CellRect{c, r, c + rnd(5), r + rnd(5)});
                break;
            case 3:
                JoinPortAt(b.ctx, b.history, c, r);
                break;
            case 4: {
                const auto& port = b.Port(rnd(8));
                if (port.size() >= 2) {
                    // The codes are copied out first because port refers to a list that the
                    // reversal may rewrite.
                    const std::uint32_t a = port[std::size_t(rnd(int(port.size())))];
                    const std::uint32_t z = port[std::size_t(rnd(int(port.size())))];
                    ReversePortRun(b.ctx, b.history, CodeCol(a), CodeRow(a), CodeCol(z), CodeRow(z));
                }
                break;
            }
            case 5: {
                PatternData p;
                if (const auto copied = CopyPortToPattern(b.ctrl, rnd(8)); copied && rnd(2))
                    p = *copied;
                else {
                    p.box = {0, 0, 3, 3};
                    p.lines = {Cells("00 11"), Cells("22"), Cells("10 01")};
                    // The current port is at most 7 here, so a step of 1000 reaches port 1007 at
                    // most and is still in range. Leaving the range is left to the paste after the
                    // loop.
                    p.steps = {0, std::uint16_t(rnd(3)), std::uint16_t(rnd(2) ? 1000 : 2)};
                }
                PastePattern(b.ctx, b.history, p, c, r);
                break;
            }
            case 6: { // a lamp dragged to another cell
                const int p = rnd(8);
                auto& port = b.ctrl.m_ports[std::size_t(p)];
                if (port.empty() || (!b.ctx.grid.allowOverlap && b.At(c, r) != 0))
                    break;
                const std::size_t i = std::size_t(rnd(int(port.size())));
                // The node has to take the old code before the lamp is overwritten, because
                // nothing else keeps it. The occupancy is likewise taken off the old cell first
                // and then added to the new one.
                b.history.Begin(kUndoLampsMoved).nodes.push_back({port[i], std::uint32_t(p), std::uint32_t(i), 0});
                b.ctx.grid.Remove(port[i]);
                port[i] = CellCode(c, r);
                b.ctx.grid.Add(port[i]);
                break;
            }
            case 7: {
                const int p = rnd(8), q = rnd(8);
                // Exchanging the same two ports again restores them, so the two port numbers are
                // enough for undo and redo.
                b.history.Begin(kUndoPortsExchanged).nodes.push_back({0, std::uint32_t(p), std::uint32_t(q), 0});
                ExchangePorts(b.ctrl, p, q);
                break;
            }
            case 8: {
                const int p = rnd(10);
                // The step is recorded after a successful insert. Recorded for a refused one, it
                // would make undo take out a port that was never put in.
                if (InsertEmptyPort(b.ctrl, p))
                    b.history.Begin(kUndoEmptyPortInserted).nodes.push_back({0, std::uint32_t(p), 0, 0});
                break;
            }
            case 9: {
                const int p = rnd(16);
                if (RemoveEmptyPort(b.ctrl, p))
                    b.history.Begin(kUndoEmptyPortRemoved).nodes.push_back({0, std::uint32_t(p), 0, 0});
                break;
            }
            case 10: {
                const int a = rnd(8), t = rnd(8);
                UndoNode node;
                // UnitePorts fills in the node needed to separate the ports again, and it is valid
                // as a step when the result is Done. The large limit keeps the lamp count from
                // being the reason for a refusal.
                if (!b.Port(a).empty() && UnitePorts(b.ctrl, a, t, 1 << 20, &node) == UniteResult::Done)
                    b.history.Begin(kUndoPortsUnited).nodes.push_back(node);
                break;
            }
            default:
                // The results are ignored because either stack may be empty at this point.
                if (rnd(2))
                    UndoLast(b.history, b.ctrl, b.ctx.grid);
                else
                    RedoLast(b.history, b.ctrl, b.ctx.grid);
                break;
            }
        }
        // One paste that would run past port 1023.
        PatternData far;
        far.box = {0, 0, 2, 1};
        far.lines = {Cells("00"), Cells("10")};
        far.steps = {0, 1000};
        b.ctx.port = 500;
        // Port 500 + 1000 is out of range after the first line is placed, so the last step on the
        // stack is a partial paste that must undo and redo like the others.
        PastePattern(b.ctx, b.history, far, 3, 3);

        const auto ports1 = b.ctrl.m_ports;
        const auto cells1 = b.cells;
        // Read once before the loop, since each undo shrinks the stack. Reaching the starting
        // state also requires that the history has kept every step, up to 151 of them.
        const std::size_t steps = b.undo.size();
        for (std::size_t i = 0; i < steps; ++i)
            ASSERT_TRUE(UndoLast(b.history, b.ctrl, b.ctx.grid)) << "undo " << i;
        ASSERT_TRUE(b.ctrl.m_ports == ports0);
        ASSERT_EQ(b.cells, cells0);
        for (std::size_t i = 0; i < steps; ++i)
            ASSERT_TRUE(RedoLast(b.history, b.ctrl, b.ctx.grid)) << "redo " << i;
        ASSERT_TRUE(b.ctrl.m_ports == ports1);
        ASSERT_EQ(b.cells, cells1);
    }
}

// Steps of any content: the replay never reaches past a port or the grid (run under the
// address checker), and a refused step changes nothing.
TEST(Wiring, HostileStepsNeverReachPastThePorts)
{
    std::uint32_t x = 7;
    auto rnd = [&]() {
        x = x * 214013u + 2531011u;
        return (x >> 16) & 0x7FFFu;
    };
    Bench b(8, 8);
    b.ctrl.m_portCount = 20;
    for (int p = 0; p < 4; ++p)
        b.Put(p, Cells("00 10 20 30 40", 0, p));
    for (int i = 0; i < 3000; ++i) {
        UndoList step;
        step.kind = std::uint8_t(rnd() % 10);
        const int n = int(rnd() % 4);
        for (int k = 0; k < n; ++k) {
            const bool wild = rnd() % 8 == 0;
            // Codes are drawn from 30 bits, so they mostly lie off the 8 by 8 grid. Ports, indices
            // and counts are usually small enough to fit the four filled ports, so that some steps
            // pass the checks; one node in eight draws them from a far larger range.
            step.nodes.push_back({rnd() | (rnd() << 15), wild ? rnd() * 3 : rnd() % 6, wild ? rnd() * 5 : rnd() % 8,
                                  wild ? rnd() * 7 : rnd() % 8});
        }
        const auto before = b.ctrl.m_ports;
        const auto cellsBefore = b.cells;
        // Accepted steps stay applied, so later ones meet ports of changing length. A refused step
        // must leave both the lists and the counts as they were, even if an early node of it was
        // valid.
        if (!ReplayStep(step, rnd() % 2, b.ctrl, b.ctx.grid)) {
            ASSERT_TRUE(b.ctrl.m_ports == before);
            ASSERT_EQ(b.cells, cellsBefore);
        }
    }
}

TEST(Wiring, TemplatesComeFromTheLowestPortInTheZone)
{
    Bench b;
    b.Put(1, Cells("99 32 22 23"));
    b.Put(0, Cells("88"));
    b.Put(3, Cells("33"));
    // Port 0 has no lamp in the zone, so port 1 is used and port 3 is ignored. Its lamps 32, 22
    // and 23 keep their wiring order and are measured from their own top left cell (2, 2), giving
    // 10, 00 and 01; 99 lies outside.
    const auto t = TemplateOf(b.ctrl, CellRect{2, 2, 4, 4}, 8);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->height, 2);
    EXPECT_EQ(t->codes, Cells("10 00 01"));
    // Three lamps against a limit of 2 give no template at all, not a shortened one.
    EXPECT_FALSE(TemplateOf(b.ctrl, CellRect{2, 2, 4, 4}, 2)); // more than the limit
    EXPECT_FALSE(TemplateOf(b.ctrl, CellRect{5, 5, 7, 7}, 8)); // none

    // The template repeated as a counted array of two tiles to the right of (4, 0).
    AutoWireOptions o;
    o.corner = 3;
    o.arrayCols = 2;
    o.arrayRows = 1;
    b.ctx.port = 5;
    AutoWireRegion(b.ctx, b.history, 4, 0, 4, 0, *t, o);
    // The first tile adds (4, 0) to the template's codes, and the second starts one template width
    // further on, at column 6.
    EXPECT_EQ(b.Port(5), Cells("50 40 41 70 60 61"));

    // Takes the lamps of all ports off the grid. The counts come back to 0 only if each lamp had
    // been counted exactly as often as it is listed.
    ReleaseControllerCells(b.ctrl, b.ctx.grid);
    EXPECT_EQ(std::count(b.cells.begin(), b.cells.end(), 0u), std::ptrdiff_t(b.cells.size()));
}
