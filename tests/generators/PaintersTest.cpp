// The shift, diagonal, path and port painters on small hand-made frames, for 3-byte and
// 5-byte pixels alike (the painters are one template over the pixel size).
#include "GeneratorTestSupport.h"

#include <vector>

using namespace gentest;
using namespace paint;

namespace {

// A bare body of w x h pixels of P bytes, rows padded to 4 bytes, for the templates.
template <int P>
struct Body {
    // Each row is rounded up to a multiple of 4 bytes: ten 3-byte pixels take 30 bytes and get a
    // stride of 32, ten 5-byte pixels take 50 and get 52. The vector starts zeroed, so a pixel
    // that no painter has written reads back as 0, which many expectations below rely on.
    Body(int w, int h) : width(w), height(h), stride((std::size_t(w) * P + 3) & ~std::size_t(3)), bytes(stride * h)
    {
    }
    // Both views only point into bytes, so the Body must outlive them. cplane serves the previous
    // frame, which the painters read, and plane the target they write.
    Plane<P> plane() { return {bytes.data(), width, height, stride}; }
    ConstPlane<P> cplane() const { return {bytes.data(), width, height, stride}; }
    // Pixel value v: every byte v (the value a test reads back).
    void set(int x, int y, int v)
    {
        for (int i = 0; i < P; ++i)
            bytes[std::size_t(y) * stride + std::size_t(x) * P + std::size_t(i)] = std::uint8_t(v);
    }
    // Returns -1 when the bytes of a pixel differ, which no real value (0 to 255) can equal. A
    // painter that copied only part of a pixel, or started at a wrong byte offset, therefore fails
    // the comparison instead of passing on its first byte.
    int get(int x, int y) const
    {
        const std::uint8_t* p = &bytes[std::size_t(y) * stride + std::size_t(x) * P];
        for (int i = 1; i < P; ++i)
            if (p[i] != p[0])
                return -1; // not a one-value pixel
        return p[0];
    }
    // Columns l up to but not including r, the same half-open convention as the rectangles given
    // to the painters.
    std::vector<int> row(int y, int l, int r) const
    {
        std::vector<int> v;
        for (int x = l; x < r; ++x)
            v.push_back(get(x, y));
        return v;
    }
    int width, height;
    // Must stay declared before bytes: members are initialised in declaration order, and the
    // constructor sizes bytes from stride.
    std::size_t stride;
    std::vector<std::uint8_t> bytes;
};

template <int P>
Pixel<P> pixelOf(int v)
{
    Pixel<P> p;
    p.fill(std::uint8_t(v));
    return p;
}

// Fits in one byte and differs from every value the tests put into a previous frame, so a C in a
// result can only be the entering colour.
constexpr int C = 200; // the entering colour

// Typed tests are parameterised by types, not numbers, so the pixel size travels as an
// integral_constant and each test reads it back as TypeParam::value.
template <class T>
class Painters : public ::testing::Test {};
using PixelSizes = ::testing::Types<std::integral_constant<int, 3>, std::integral_constant<int, 5>>;
TYPED_TEST_SUITE(Painters, PixelSizes);

// A 10-column row holding 0..9 (values 10..19, so that 0 is not black).
template <int P>
Body<P> tenColumns()
{
    Body<P> b(10, 1);
    for (int x = 0; x < 10; ++x)
        b.set(x, 0, 10 + x);
    return b;
}

} // namespace

// A step from 0 up to one less than the length is kept, and anything else becomes 1. With length
// 10, 9 stays 9 while 10 and -2 turn into 1. Zero is kept on purpose: the shift tests below show
// that it moves nothing but still paints one entering line.
TEST(PainterSteps, TheStepRule)
{
    EXPECT_EQ(EffectiveStep(3, 10), 3);
    EXPECT_EQ(EffectiveStep(0, 10), 0);
    EXPECT_EQ(EffectiveStep(-2, 10), 1);
    EXPECT_EQ(EffectiveStep(10, 10), 1);
    EXPECT_EQ(EffectiveStep(5, 4), 1);
    EXPECT_EQ(EffectiveStep(9, 10), 9);
}

// Column x of the result is column x + step of the previous frame, and the last step columns of
// the region are the entering ones. They take the given colour, or with wrap the region's first
// column.
TYPED_TEST(Painters, ShiftLeftTable)
{
    constexpr int P = TypeParam::value;
    struct Row {
        int step;
        bool wrap;
        int l, r; // the region's columns
        std::vector<int> want;
    };
    // With wrap and step 3 all three entering columns are 10, the first column repeated, not 10,
    // 11, 12 as a true rotation would give. With step 0 columns 0 to 8 stay where they are and
    // column 9 still becomes C.
    const std::vector<Row> table = {
        {3, false, 0, 10, {13, 14, 15, 16, 17, 18, 19, C, C, C}},
        {3, true, 0, 10, {13, 14, 15, 16, 17, 18, 19, 10, 10, 10}},
        {-2, false, 0, 10, {11, 12, 13, 14, 15, 16, 17, 18, 19, C}},
        {1, false, 0, 10, {11, 12, 13, 14, 15, 16, 17, 18, 19, C}},
        {0, false, 0, 10, {10, 11, 12, 13, 14, 15, 16, 17, 18, C}},
        {10, false, 0, 10, {11, 12, 13, 14, 15, 16, 17, 18, 19, C}},
        // Step 5 on a 4-column selection (columns 3..6) counts as 1; outside it the target
        // keeps its own pixels (0 here).
        {5, false, 3, 7, {0, 0, 0, 14, 15, 16, C, 0, 0, 0}},
    };
    for (const Row& t : table) {
        SCOPED_TRACE(testing::Message() << "step " << t.step << " wrap " << t.wrap << " l " << t.l);
        const Body<P> prev = tenColumns<P>();
        // A fresh zeroed target for each row of the table, so that columns outside the region are
        // seen to be left alone.
        Body<P> out(10, 1);
        // The rectangle is given as left, top, right, bottom, with right and bottom exclusive.
        ShiftLeftT<P>(out.plane(), prev.cplane(), {t.l, 0, t.r, 1}, t.wrap, t.step, pixelOf<P>(C));
        EXPECT_EQ(out.row(0, 0, 10), t.want);
    }
}

// The mirror of the left shift: the entering columns are the first ones, and wrap fills them all
// from the last column, so step 2 gives 19, 19 rather than 18, 19. Step 0 again repaints a single
// column, here column 0, and keeps the other nine.
TYPED_TEST(Painters, ShiftRightTable)
{
    constexpr int P = TypeParam::value;
    const Body<P> prev = tenColumns<P>();
    Body<P> a(10, 1), b(10, 1), c(10, 1);
    ShiftRightT<P>(a.plane(), prev.cplane(), {0, 0, 10, 1}, false, 3, pixelOf<P>(C));
    EXPECT_EQ(a.row(0, 0, 10), (std::vector<int>{C, C, C, 10, 11, 12, 13, 14, 15, 16}));
    ShiftRightT<P>(b.plane(), prev.cplane(), {0, 0, 10, 1}, true, 2, pixelOf<P>(C));
    EXPECT_EQ(b.row(0, 0, 10), (std::vector<int>{19, 19, 10, 11, 12, 13, 14, 15, 16, 17}));
    ShiftRightT<P>(c.plane(), prev.cplane(), {0, 0, 10, 1}, false, 0, pixelOf<P>(C));
    EXPECT_EQ(c.row(0, 0, 10), (std::vector<int>{C, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

// Up means towards larger y: with step 2 the value 10 of row 0 lands in row 2, and rows 0 and 1
// are the entering ones. Down is the opposite, with the entering rows at the largest y.
TYPED_TEST(Painters, ShiftUpAndDownMoveRows)
{
    constexpr int P = TypeParam::value;
    // A 2 x 5 body: row y holds 10 + y in both columns.
    Body<P> prev(2, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 2; ++x)
            prev.set(x, y, 10 + y);
    // Reads one column from y = 0 onwards, so the expected lists run in the order of increasing y.
    auto column = [](const Body<P>& b, int x) {
        std::vector<int> v;
        for (int y = 0; y < b.height; ++y)
            v.push_back(b.get(x, y));
        return v;
    };
    Body<P> up(2, 5), upWrap(2, 5), down(2, 5), downWrap(2, 5), upStep0(2, 5);
    ShiftUpT<P>(up.plane(), prev.cplane(), {0, 0, 2, 5}, false, 2, pixelOf<P>(C));
    EXPECT_EQ(column(up, 0), (std::vector<int>{C, C, 10, 11, 12}));
    ShiftUpT<P>(upWrap.plane(), prev.cplane(), {0, 0, 2, 5}, true, 2, pixelOf<P>(C));
    EXPECT_EQ(column(upWrap, 1), (std::vector<int>{14, 14, 10, 11, 12})) << "both entering rows: the top row";
    ShiftDownT<P>(down.plane(), prev.cplane(), {0, 0, 2, 5}, false, 1, pixelOf<P>(C));
    EXPECT_EQ(column(down, 0), (std::vector<int>{11, 12, 13, 14, C}));
    // The region is four rows high, so step 3 is kept. Row 1 receives row 4 (14), rows 2 to 4
    // enter with row 1 (11), and row 0 lies outside and stays 0.
    ShiftDownT<P>(downWrap.plane(), prev.cplane(), {0, 1, 2, 5}, true, 3, pixelOf<P>(C));
    EXPECT_EQ(column(downWrap, 0), (std::vector<int>{0, 14, 11, 11, 11})) << "rows 1..4; wrap: row 1";
    // Step 0 leaves rows 1 to 4 in place and still paints the entering row 0.
    ShiftUpT<P>(upStep0.plane(), prev.cplane(), {0, 0, 2, 5}, false, 0, pixelOf<P>(C));
    EXPECT_EQ(column(upStep0, 1), (std::vector<int>{C, 11, 12, 13, 14}));
}

// The pixel values spell out their origin, so an expected number names its source: 23 is row 1,
// column 3. The rows move sideways, and the entering column takes the edge pixel of the row before
// or after it. Only the one row without such a neighbour takes the entering colour or the wrap
// pixel.
TYPED_TEST(Painters, DiagonalShiftsFeedTheEnteringColumnFromTheNeighbouringRow)
{
    constexpr int P = TypeParam::value;
    // A 4 x 3 body: pixel (x, y) = 10 * (y + 1) + x.
    Body<P> prev(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            prev.set(x, y, 10 * (y + 1) + x);
    const Rect all{0, 0, 4, 3};
    {
        Body<P> o(4, 3);
        // Row 1 ends in 13, the last pixel of row 0, and row 2 ends in 23, the last pixel of row
        // 1. Row 0 has no row before it and ends in C.
        ShiftLeftUpT<P>(o.plane(), prev.cplane(), all, false, 1, pixelOf<P>(C));
        EXPECT_EQ(o.row(0, 0, 4), (std::vector<int>{11, 12, 13, C}));
        EXPECT_EQ(o.row(1, 0, 4), (std::vector<int>{21, 22, 23, 13}));
        EXPECT_EQ(o.row(2, 0, 4), (std::vector<int>{31, 32, 33, 23}));
    }
    {
        Body<P> o(4, 3);
        // With step 2 two columns enter, and both get the same pixel: 30, 30 in row 0 from the
        // wrap corner and 23, 23 in row 2 from the end of row 1.
        ShiftLeftUpT<P>(o.plane(), prev.cplane(), all, true, 2, pixelOf<P>(C));
        EXPECT_EQ(o.row(0, 0, 4), (std::vector<int>{12, 13, 30, 30})) << "wrap: (l, b - 1); r - s .. r - 2 copy r - 1";
        EXPECT_EQ(o.row(2, 0, 4), (std::vector<int>{32, 33, 23, 23}));
    }
    {
        Body<P> o(4, 3);
        // The down form feeds from the row after: row 0 ends in 23, the last pixel of row 1, and
        // the last row is the one that needs the wrap pixel.
        ShiftLeftDownT<P>(o.plane(), prev.cplane(), all, true, 1, pixelOf<P>(C));
        EXPECT_EQ(o.row(2, 0, 4), (std::vector<int>{31, 32, 33, 10})) << "wrap: (l, t)";
        EXPECT_EQ(o.row(0, 0, 4), (std::vector<int>{11, 12, 13, 23}));
    }
    {
        Body<P> o(4, 3);
        // For the right shifts the entering column is column 0, so row 2 begins with 20, the first
        // pixel of row 1, and row 0 begins with C.
        ShiftRightUpT<P>(o.plane(), prev.cplane(), all, false, 1, pixelOf<P>(C));
        EXPECT_EQ(o.row(0, 0, 4), (std::vector<int>{C, 10, 11, 12}));
        EXPECT_EQ(o.row(2, 0, 4), (std::vector<int>{20, 30, 31, 32}));
    }
    {
        Body<P> o(4, 3);
        // Row 1 begins with 30, the first pixel of row 2. The last row has no row after it and
        // takes the opposite top corner, 13.
        ShiftRightDownT<P>(o.plane(), prev.cplane(), all, true, 1, pixelOf<P>(C));
        EXPECT_EQ(o.row(2, 0, 4), (std::vector<int>{13, 30, 31, 32})) << "wrap: (r - 1, t)";
        EXPECT_EQ(o.row(1, 0, 4), (std::vector<int>{30, 20, 21, 22}));
    }
}

TYPED_TEST(Painters, InterleavingMovesNeighboursApart)
{
    constexpr int P = TypeParam::value;
    Body<P> prev(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            prev.set(x, y, 10 * (y + 1) + x);
    Body<P> rows(4, 3), cols(4, 3);
    // Rows 0 and 2 move one pixel to the right and row 1 one to the left, so C enters at
    // alternating ends.
    InterleaveRowsT<P>(rows.plane(), prev.cplane(), {0, 0, 4, 3}, false, pixelOf<P>(C));
    EXPECT_EQ(rows.row(0, 0, 4), (std::vector<int>{C, 10, 11, 12}));
    EXPECT_EQ(rows.row(1, 0, 4), (std::vector<int>{21, 22, 23, C}));
    EXPECT_EQ(rows.row(2, 0, 4), (std::vector<int>{C, 30, 31, 32}));
    // Column 1 held 11, 21, 31 and becomes 21, 31, 11, while column 2 held 12, 22, 32 and becomes
    // 32, 12, 22. Wrap brings in the pixel that leaves at the other end of the same column.
    InterleaveColumnsT<P>(cols.plane(), prev.cplane(), {1, 0, 4, 3}, true, pixelOf<P>(C));
    // Columns 1..3: odd x down, even x up; column 0 is outside.
    EXPECT_EQ(cols.row(0, 0, 4), (std::vector<int>{0, 21, 32, 23}));
    EXPECT_EQ(cols.row(1, 0, 4), (std::vector<int>{0, 31, 12, 33}));
    EXPECT_EQ(cols.row(2, 0, 4), (std::vector<int>{0, 11, 22, 13}));
}

// Forward, each path takes the previous colour of the path after it and the last one takes the
// entering colour; reverse takes from the path before. With wrap the list closes into a ring: the
// last path of the forward run gets 10 from the first.
TYPED_TEST(Painters, PathsMoveOnePathPerFrame)
{
    constexpr int P = TypeParam::value;
    Body<P> prev(3, 1);
    prev.set(0, 0, 10);
    prev.set(1, 0, 11);
    prev.set(2, 0, 12);
    const PathList paths = {{{0, 0}}, {{1, 0}}, {{2, 0}}};
    struct Row {
        bool reverse, wrap;
        std::vector<int> want;
    };
    for (const Row& t : std::vector<Row>{{false, false, {11, 12, C}},
                                         {true, false, {C, 10, 11}},
                                         {false, true, {11, 12, 10}},
                                         {true, true, {12, 10, 11}}}) {
        Body<P> o(3, 1);
        PaintPathsT<P>(paths, o.plane(), prev.cplane(), t.wrap, t.reverse, pixelOf<P>(C));
        EXPECT_EQ(o.row(0, 0, 3), t.want) << t.reverse << t.wrap;
    }
    Body<P> o(3, 1);
    // With no paths at all nothing is painted, not even the entering colour.
    PaintPathsT<P>({}, o.plane(), prev.cplane(), false, false, pixelOf<P>(C));
    EXPECT_EQ(o.row(0, 0, 3), (std::vector<int>{0, 0, 0}));
    // A path of several points takes one colour; points outside the frame are skipped.
    const PathList two = {{{0, 0}, {2, 0}, {7, 9}}, {{1, 0}}};
    // The first path takes 11 from the second at both of its points inside the frame, (0, 0) and
    // (2, 0). The second is the last path and gets C.
    PaintPathsT<P>(two, o.plane(), prev.cplane(), false, false, pixelOf<P>(C));
    EXPECT_EQ(o.row(0, 0, 3), (std::vector<int>{11, C, 11}));
}

namespace {

// Packs a port cell with the row in the upper 16 bits and the column in the lower 16, so cell(2,
// 3) is 0x00020003. Rows count from the bottom of the frame: row 0 is y = height - 1.
std::uint32_t cell(int row, int col) { return (std::uint32_t(row) << 16) | std::uint32_t(col); }

// One controller whose port 0 holds the given cells, in wiring order. The order matters, because
// the port painters move colours along the list, not along the frame.
std::vector<std::unique_ptr<CCtrlData>> onePort(std::vector<std::uint32_t> cells)
{
    std::vector<std::unique_ptr<CCtrlData>> v;
    auto c = std::make_unique<CCtrlData>(std::uint8_t(0));
    c->m_ports[0] = std::move(cells);
    c->m_portCount = 1;
    v.push_back(std::move(c));
    return v;
}

} // namespace

// The cells are taken in blocks of step cells, and a whole block gets the colour of the cell just
// before it. With step 2, cells 2 and 3 both take p1 (11) and cell 4 takes p3 (13), while the
// first block takes the entering colour or, with wrap, the last cell.
TYPED_TEST(Painters, InnerPortStep2)
{
    constexpr int P = TypeParam::value;
    // A 5-cell port along the bottom row (row 0 of a one-row frame): previous [p0..p4].
    Body<P> prev(5, 1);
    const int p[] = {10, 11, 0, 13, 14}; // p2 black
    for (int x = 0; x < 5; ++x)
        prev.set(x, 0, p[x]);
    const auto ctrls = onePort({cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3), cell(0, 4)});
    const LayoutGrid grid{true, 5, 1};
    Body<P> o(5, 1);
    // Distinct starting values tell a cell that was skipped from one that was painted black.
    for (int x = 0; x < 5; ++x)
        o.set(x, 0, 90 + x); // what the target held
    ShiftInnerPortT<P>(o.plane(), prev.cplane(), ctrls, grid, false, 2, pixelOf<P>(C));
    EXPECT_EQ(o.row(0, 0, 5), (std::vector<int>{C, C, 11, 11, 13}));

    // p1 black: cells 2 and 3 keep their target values.
    prev.set(1, 0, 0);
    for (int x = 0; x < 5; ++x)
        o.set(x, 0, 90 + x);
    ShiftInnerPortT<P>(o.plane(), prev.cplane(), ctrls, grid, true, 2, pixelOf<P>(C));
    EXPECT_EQ(o.row(0, 0, 5), (std::vector<int>{14, 14, 92, 93, 13})) << "wrap: the last cell";

    // A step below 1 counts as 1.
    prev.set(1, 0, 11);
    prev.set(2, 0, 12);
    ShiftInnerPortT<P>(o.plane(), prev.cplane(), ctrls, grid, false, 0, pixelOf<P>(C));
    EXPECT_EQ(o.row(0, 0, 5), (std::vector<int>{C, 10, 11, 12, 13}));
}

// Every cell of a port gets one single colour, that of the last cell of the nearest earlier port
// that has cells. The first such port gets the entering colour or, with wrap, the first cell of
// the last port with cells.
TYPED_TEST(Painters, InterPortMovesOnePortPerFrame)
{
    constexpr int P = TypeParam::value;
    Body<P> prev(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            prev.set(x, y, 10 * (y + 1) + x);
    // Rows from the top: row 1 is y = 0, row 0 is y = 1. Ports: [(1,0) (1,1)], [], [(0,2) (0,3)],
    // and an empty last port.
    std::vector<std::unique_ptr<CCtrlData>> ctrls;
    auto c = std::make_unique<CCtrlData>(std::uint8_t(0));
    c->m_ports[0] = {cell(1, 0), cell(1, 1)};
    c->m_ports[2] = {cell(0, 2), cell(0, 3)};
    // The count includes the empty ports 1 and 3. They must be stepped over: port 2 takes 11 from
    // port 0, and wrap takes 22 from port 2, not from the empty port 3.
    c->m_portCount = 4;
    ctrls.push_back(std::move(c));
    const LayoutGrid grid{true, 4, 2};
    Body<P> o(4, 2);
    ShiftInterPortT<P>(o.plane(), prev.cplane(), ctrls, grid, false, pixelOf<P>(C));
    EXPECT_EQ(o.row(0, 0, 4), (std::vector<int>{C, C, 0, 0}));
    EXPECT_EQ(o.row(1, 0, 4), (std::vector<int>{0, 0, 11, 11})) << "the last cell of the port before";
    ShiftInterPortT<P>(o.plane(), prev.cplane(), ctrls, grid, true, pixelOf<P>(C));
    EXPECT_EQ(o.row(0, 0, 4), (std::vector<int>{22, 22, 0, 0})) << "wrap: the first cell of the last port with cells";
}

TYPED_TEST(Painters, PortCellsOutsideTheFrameAreSkipped)
{
    constexpr int P = TypeParam::value;
    // A 4 x 3 frame; cells (0, 0), (2, 3) and (99, 99): the first two are the pixels (0, 2) and
    // (3, 0), the third touches nothing (AddressSanitizer watches the bodies).
    Body<P> prev(4, 3);
    prev.set(0, 2, 50);
    prev.set(3, 0, 60);
    const auto ctrls = onePort({cell(0, 0), cell(2, 3), cell(99, 99)});
    const LayoutGrid grid{true, 4, 3};
    Body<P> o(4, 3);
    ShiftInnerPortT<P>(o.plane(), prev.cplane(), ctrls, grid, false, 1, pixelOf<P>(C));
    EXPECT_EQ(o.get(0, 2), C);
    EXPECT_EQ(o.get(3, 0), 50);
    // With a single port and wrap the port feeds itself: both visible cells take its first cell,
    // 50.
    ShiftInterPortT<P>(o.plane(), prev.cplane(), ctrls, grid, true, pixelOf<P>(C));
    EXPECT_EQ(o.get(0, 2), 50);
    EXPECT_EQ(o.get(3, 0), 50);
    // No layout, or a layout grid larger than the frame: nothing is painted.
    Body<P> n(4, 3);
    // The three calls are a grid that holds no layout, one a column wider than the frame and one a
    // row higher.
    ShiftInnerPortT<P>(n.plane(), prev.cplane(), ctrls, LayoutGrid{}, false, 1, pixelOf<P>(C));
    ShiftInterPortT<P>(n.plane(), prev.cplane(), ctrls, LayoutGrid{true, 5, 3}, false, pixelOf<P>(C));
    ShiftInnerPortT<P>(n.plane(), prev.cplane(), ctrls, LayoutGrid{true, 4, 4}, false, 1, pixelOf<P>(C));
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(n.row(y, 0, 4), (std::vector<int>{0, 0, 0, 0}));
}

TYPED_TEST(Painters, RegionsAreClippedToBothFrames)
{
    constexpr int P = TypeParam::value;
    Body<P> prev(3, 2), small(2, 2);
    for (int x = 0; x < 3; ++x)
        prev.set(x, 0, 10 + x);
    // A rectangle reaching past both frames paints only the part they share.
    ShiftLeftT<P>(small.plane(), prev.cplane(), {-5, -5, 50, 50}, false, 1, pixelOf<P>(C));
    EXPECT_EQ(small.row(0, 0, 2), (std::vector<int>{11, C}));
    EXPECT_EQ(small.row(1, 0, 2), (std::vector<int>{0, C}));
    // Left equals right, so the rectangle has no columns and the earlier result must survive.
    ShiftUpT<P>(small.plane(), prev.cplane(), {1, 1, 1, 9}, false, 1, pixelOf<P>(C)); // empty
    EXPECT_EQ(small.row(1, 0, 2), (std::vector<int>{0, C}));
}

// ---- the named forms over frames ----

TEST(NamedPainters, DiagonalsPaintBlackForAnEntryOutsideTheSequence)
{
    // The target starts filled with 9, so a black pixel proves that black was painted and not
    // merely left there.
    CFrameData prev(4, 2, nullptr), out(4, 2, std::uint8_t(9), std::uint8_t(9), std::uint8_t(9));
    const std::vector<ColorSeqEntry> seq = {entry(0), entry(1)};
    // The last arguments are wrap, the index into the sequence, the step and the sequence. With
    // two entries index 1 is the last valid one; 2 and -1 fall off either end and give black.
    ShiftLeftUp(out, prev, 0, 0, 4, 2, 0, 1, 1, seq);
    EXPECT_EQ(px(out, 3, 0), entryPx(1));
    ShiftLeftUp(out, prev, 0, 0, 4, 2, 0, 2, 1, seq);
    EXPECT_EQ(px(out, 3, 0), (Px3{0, 0, 0}));
    ShiftRightDown(out, prev, 0, 0, 4, 2, 0, -1, 1, seq);
    EXPECT_EQ(px(out, 0, 1), (Px3{0, 0, 0}));
}

TEST(NamedPainters, TheTwinPaintsTheFiveChannelColourAndLevels)
{
    CFrameDataWY prev(4, 1, nullptr), out(4, 1, nullptr);
    ColorSeqEntry e = entry(2);
    // Only the five-channel form reads this colour. The bytes come out in the order blue, green,
    // red, followed by the two levels of the entry, and the three-byte form below still paints the
    // entry's ordinary colour.
    e.m_colorWY = 0x00112233; // R 0x11, G 0x22, B 0x33
    ShiftLeftWY(out, prev, 0, 0, 4, 1, 0, 1, e);
    EXPECT_EQ(px5(out, 3, 0), (Px5{0x33, 0x22, 0x11, 52, 152}));
    CFrameData prev3(4, 1, nullptr), out3(4, 1, nullptr);
    ShiftLeft(out3, prev3, 0, 0, 4, 1, 0, 1, e);
    EXPECT_EQ(px(out3, 3, 0), entryPx(2));
}

TEST(NamedPainters, PortPaintersUseTheControllers)
{
    ResetModelState();
    auto c = std::make_unique<CCtrlData>(std::uint8_t(0));
    c->m_ports[0] = {cell(0, 0), cell(0, 1)};
    c->m_portCount = 1;
    // The named port painters get no controller list as an argument and read this global one, so
    // it must be filled before the calls and emptied afterwards, or later tests would see this
    // port.
    g_ctrlData.push_back(std::move(c));
    CFrameData prev(2, 1, nullptr), out(2, 1, nullptr);
    setPx(prev, 0, 0, {1, 2, 3});
    ShiftInnerPort(out, prev, LayoutGrid{true, 2, 1}, 0, 1, entry(0));
    EXPECT_EQ(px(out, 0, 0), entryPx(0));
    EXPECT_EQ(px(out, 1, 0), (Px3{1, 2, 3}));
    // The port has no port before it and wrap is off, so all its cells take the entering colour,
    // including cell 1, which the inner shift had filled from cell 0.
    ShiftInterPort(out, prev, LayoutGrid{true, 2, 1}, 0, 1, entry(1));
    EXPECT_EQ(px(out, 1, 0), entryPx(1));
    ResetModelState();
}
