// The layout's transforms and the numbers of its small dialogs: the DMX address record, the
// pattern transforms, the lamp repeat count, the picture placement, the layout scale and the
// row and column deletion in frames.
#include "editor/app/SharedState.h"
#include "core/model/CtrlData.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/FrameUndo.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "layout/transform/DmxAddress.h"
#include "layout/transform/LayoutScale.h"
#include "layout/transform/PatternTransform.h"
#include "layout/transform/RowColDelete.h"
#include "layout/transform/SmallDialogValues.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <numeric>

using namespace layouttransform;

namespace {

std::uint32_t Code(int col, int row)
{
    return (std::uint32_t(row) << 16) | std::uint32_t(col);
}

// ---------------------------------------------------------------- DMX address

TEST(DmxAddress, GoldenBytes)
{
    struct Case {
        const char* name;
        DmxAddressSettings s;
        std::array<std::uint8_t, 6> bytes;
    };
    const Case cases[] = {
        {"address 300, value 48, switch off, first output, first order", {300, 48, 0, false, false, 0},
         {0xFF, 0x2C, 0xFF, 0x30, 0x01, 0x00}},
        {"switch on, field 3, second output, fourth order", {300, 48, 3, true, true, 3},
         {0xFF, 0x2C, 0xFF, 0x30, 0x01, 0x77}},
        {"field ignored while the switch is off", {300, 48, 3, false, false, 0}, {0xFF, 0x2C, 0xFF, 0x30, 0x01, 0x00}},
        {"largest address and value", {65535, 255, 1, true, false, 2}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x52}},
        {"dialog's initial values", {}, {0xFF, 0x01, 0xFF, 0x30, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        const auto r = DmxAddressRecord(c.s);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(*r, c.bytes) << c.name;
    }
}

TEST(DmxAddress, OutOfRangeIsRefusedAndNoFileIsWritten)
{
    gctest::ScratchDir dir;
    struct Case {
        DmxAddressSettings s;
        DmxRange range;
    };
    const Case cases[] = {
        {{65536, 48, 0, false, false, 0}, DmxRange::Address}, {{-1, 48, 0, false, false, 0}, DmxRange::Address},
        {{1, 256, 0, false, false, 0}, DmxRange::Value},      {{1, 48, 4, true, false, 0}, DmxRange::Field},
        {{1, 48, 0, false, false, 4}, DmxRange::Order},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckDmxAddress(c.s), c.range);
        EXPECT_FALSE(DmxAddressRecord(c.s));
        EXPECT_FALSE(WriteDmxAddressFile(dir.path(), c.s));
        EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("dmraddr.dat"))));
    }
}

TEST(DmxAddress, FileHoldsTheSixBytesAndReplacesAnOldOne)
{
    gctest::ScratchDir dir;
    dir.write(QStringLiteral("dmraddr.dat"), QByteArray(40, 'x'));
    ASSERT_TRUE(WriteDmxAddressFile(dir.path(), {300, 48, 0, false, false, 0}));
    EXPECT_EQ(gctest::hex(dir.read(QStringLiteral("dmraddr.dat"))), QStringLiteral("ff 2c ff 30 01 00"));
    // A folder that is not there: nothing written, failure told.
    EXPECT_FALSE(WriteDmxAddressFile(dir.file(QStringLiteral("missing/deeper")), {300, 48, 0, false, false, 0}));
}

// ---------------------------------------------------------------- pattern transforms

using Lines = std::vector<std::vector<std::uint32_t>>;

TEST(PatternTransform, ModesGiveTheirCodesAndBoxes)
{
    // A 3 x 2 box at (10, 20): cells (x, y) = (0,0), (2,0), (1,1), over two lines.
    const PatternBox box{10, 20, 13, 22};
    const Lines pattern{{Code(10, 20), Code(12, 20)}, {Code(11, 21)}};
    struct Case {
        const char* name;
        int mode;
        Lines codes;
        PatternBox box;
    };
    const Case cases[] = {
        {"mirror left-right", kMirrorLeftRight, {{Code(12, 20), Code(10, 20)}, {Code(11, 21)}}, box},
        {"mirror top-bottom", kMirrorTopBottom, {{Code(10, 21), Code(12, 21)}, {Code(11, 20)}}, box},
        // column' = L + 1 + x - y, row' = T + x + y; box (L, T, L + 4, T + 4)
        {"turn by 45 degrees", kTurn45, {{Code(11, 20), Code(13, 22)}, {Code(11, 22)}}, {10, 20, 14, 24}},
        // column' = L + 1 + x - y, row' = T + x; the box holds the 3 rows the codes span
        {"slant", kSlant, {{Code(11, 20), Code(13, 22)}, {Code(11, 21)}}, {10, 20, 14, 23}},
        // column' = L + 1 - y, row' = T + x; box (L, T, L + h, T + w)
        {"turn by 90 degrees", kTurn90, {{Code(11, 20), Code(11, 22)}, {Code(10, 21)}}, {10, 20, 12, 23}},
        {"any other mode turns by 90 degrees", 9, {{Code(11, 20), Code(11, 22)}, {Code(10, 21)}}, {10, 20, 12, 23}},
    };
    for (const Case& c : cases) {
        Lines lines = pattern;
        EXPECT_EQ(TransformPattern(lines, box, c.mode), c.box) << c.name;
        EXPECT_EQ(lines, c.codes) << c.name;
        // Every rewritten code lies in the new box.
        for (const auto& line : lines)
            for (std::uint32_t code : line) {
                const int col = int(code & 0xFFFF), row = int(code >> 16);
                EXPECT_TRUE(col >= c.box[0] && col < c.box[2] && row >= c.box[1] && row < c.box[3]) << c.name;
            }
    }
}

TEST(PatternTransform, MirrorTwiceAndFourQuarterTurnsAreTheIdentity)
{
    Lines square;
    for (int r = 0; r < 4; ++r)
        square.push_back({Code(5 + r, 7), Code(5, 7 + r), Code(5 + (r * 3) % 4, 7 + (r + 1) % 4)});
    const PatternBox box{5, 7, 9, 11};
    for (int mode : {kMirrorLeftRight, kMirrorTopBottom}) {
        Lines lines = square;
        TransformPattern(lines, TransformPattern(lines, box, mode), mode);
        EXPECT_EQ(lines, square) << mode;
    }
    Lines lines = square;
    PatternBox b = box;
    for (int i = 0; i < 4; ++i) {
        b = TransformPattern(lines, b, kTurn90);
        EXPECT_EQ(b, box);
    }
    EXPECT_EQ(lines, square);
}

TEST(PatternTransform, CodesAreSixteenBitFields)
{
    // A box at the top-left corner mirrored: no borrow from the row into the column.
    Lines lines{{Code(0, 0), Code(1, 1)}};
    TransformPattern(lines, {0, 0, 2, 2}, kMirrorLeftRight);
    EXPECT_EQ(lines, (Lines{{Code(1, 0), Code(0, 1)}}));
}

// ---------------------------------------------------------------- lamp repeat, placement

TEST(SmallDialogValues, RepeatCounts)
{
    struct Case {
        int position, period, count;
    };
    const Case cases[] = {
        {5, 8, 2},  // the lamp then ends position 7, the eighth lamp
        {7, 8, 8},  // already ends a period: a whole period more
        {0, 8, 1},  // position 0 always proposes 1
        {3, 4, 4},  {2, 1, 1},
        {5, 0, 2},  // a stored period of 0 counts as 8 (no division by 0)
        {5, -3, 2}, // and so does a negative one
    };
    for (const Case& c : cases)
        EXPECT_EQ(RepeatCount(c.position, c.period), c.count) << c.position << " " << c.period;
    EXPECT_EQ(RepeatPeriod(0), 8);
    EXPECT_EQ(RepeatPeriod(-1), 8);
    EXPECT_EQ(RepeatPeriod(3), 3);
}

TEST(SmallDialogValues, PlacementIsRoundedToTheNearestTenth)
{
    // 24 upward steps from 0 add up to 2.3999999 in single precision: still 24 tenths.
    float left = 0;
    for (int i = 0; i < 24; ++i)
        left = StepPlacement(left, +1);
    EXPECT_LT(left, 2.4f);
    const auto r = PlacementRect({left, 1.25f, 3.0f, 0.96f});
    EXPECT_EQ(r, (std::array<int, 4>{24, 13, 54, 22}));
    EXPECT_FLOAT_EQ(StepPlacement(1.0f, -1), 0.9f);
    const Placement p = PlacementOf({5, 10, 325, 250});
    EXPECT_FLOAT_EQ(p.left, 0.5f);
    EXPECT_FLOAT_EQ(p.top, 1.0f);
    EXPECT_FLOAT_EQ(p.width, 32.0f);
    EXPECT_FLOAT_EQ(p.height, 24.0f);
    EXPECT_EQ(PlacementRect(p), (std::array<int, 4>{5, 10, 325, 250}));
}

// ---------------------------------------------------------------- layout scale

TEST(LayoutScale, GridSizes)
{
    struct Case {
        int cols, rows;
        ScaleParams p;
        GridSize grid;
    };
    const Case cases[] = {
        {64, 48, {2, 2, 0, 0, 0, 0}, {32, 24}},
        {64, 48, {3, 3, 0, 0, 0, 0}, {22, 16}}, // 21 plus 1 for the remainder
        {64, 48, {1.5f, 1.5f, 0, 0, 0, 0}, {43, 32}}, // keeps the last column and row
        {64, 48, {2.5f, 2.5f, 0, 0, 0, 0}, {26, 19}},
        {64, 48, {1, 1, 2, 3, 1, 0}, {69, 49}},
        {64, 48, {0.5f, 0.5f, 0, 0, 0, 0}, {128, 96}},
        {4096, 4096, {0.5f, 0.5f, 0, 0, 0, 0}, {8192, 8192}}, // exactly the layout's cell limit
    };
    for (const Case& c : cases) {
        const auto g = ScaledGrid(c.cols, c.rows, c.p);
        ASSERT_TRUE(g);
        EXPECT_EQ(*g, c.grid) << c.p.scaleX;
    }
    EXPECT_FALSE(ScaledGrid(64, 48, {0, 1, 0, 0, 0, 0}));
    EXPECT_FALSE(ScaledGrid(64, 48, {1, -2, 0, 0, 0, 0}));
    EXPECT_FALSE(ScaledGrid(64, 48, {1, 1, -70, 0, 0, 0})); // nothing left
    EXPECT_FALSE(ScaledGrid(60000, 60000, {0.5f, 0.5f, 0, 0, 0, 0})); // too large
    // One column more than the layout's cell limit, and one past the side limit.
    EXPECT_FALSE(ScaledGrid(4096, 4096, {0.5f, 0.5f, 0, 1, 0, 0}));
    EXPECT_EQ(ScaledSize(4096, 4096, {0.5f, 0.5f, 0, 1, 0, 0}), (GridSize{8193, 8192}));
    EXPECT_FALSE(ScaledGrid(65535, 1, {1, 1, 0, 1, 0, 0}));
}

std::vector<std::unique_ptr<CCtrlData>> TwoControllers(int cols, int rows)
{
    std::vector<std::unique_ptr<CCtrlData>> ctrls;
    for (int k = 0; k < 2; ++k) {
        auto c = std::make_unique<CCtrlData>(std::uint8_t(k + 1));
        c->m_pixelsPerPort = std::uint16_t(256 << k);
        c->m_portsPerGroup = std::uint8_t(8 >> k);
        ctrls.push_back(std::move(c));
    }
    // Controller 1: a full row on port 0 and the corners on port 3.
    for (int x = 0; x < cols; ++x)
        ctrls[0]->m_ports[0].push_back(Code(x, 0));
    ctrls[0]->m_ports[3] = {Code(cols - 1, rows - 1), Code(0, rows - 1)};
    // Controller 2: a full column on port 9 and the far corner on port 2.
    for (int y = 0; y < rows; ++y)
        ctrls[1]->m_ports[9].push_back(Code(cols - 1, y));
    ctrls[1]->m_ports[2] = {Code(cols - 1, rows - 1)};
    for (auto& c : ctrls) {
        for (int p = 0; p < CCtrlData::kMaxPorts; ++p) {
            c->m_portPinSet[std::size_t(p)] = std::uint8_t(p % 7);
            c->m_portIcId[std::size_t(p)] = std::uint8_t(p % 5 + 1);
            c->m_portFlags[std::size_t(p)] = std::uint8_t(((p % 16) << 4) | (p % 2 ? 8 : 0));
            c->m_portIcType[std::size_t(p)] = std::uint8_t(p % 3);
        }
        c->m_portCount = 0; // as the option window leaves a controller it never showed
    }
    return ctrls;
}

std::size_t LampCount(const std::vector<std::unique_ptr<CCtrlData>>& ctrls)
{
    std::size_t n = 0;
    for (const auto& c : ctrls)
        for (const auto& port : c->m_ports)
            n += port.size();
    return n;
}

TEST(LayoutScale, NonIntegerScalesKeepEveryLampAndEveryControllersSettings)
{
    for (float scale : {1.5f, 2.5f, 2.0f, 3.0f}) {
        auto ctrls = TwoControllers(64, 48);
        std::vector<std::unique_ptr<CCtrlData>> before;
        for (const auto& c : ctrls)
            before.push_back(std::make_unique<CCtrlData>(*c));
        const auto grid = ScaleLayout(ctrls, 64, 48, {scale, scale, 0, 0, 0, 0});
        ASSERT_TRUE(grid) << scale;
        EXPECT_EQ(LampCount(ctrls), LampCount(before)) << scale;
        ASSERT_EQ(ctrls.size(), 2u);
        for (std::size_t k = 0; k < 2; ++k) {
            const CCtrlData& a = *ctrls[k];
            const CCtrlData& b = *before[k];
            EXPECT_EQ(a.m_model, b.m_model);
            EXPECT_EQ(a.m_pixelsPerPort, b.m_pixelsPerPort);
            EXPECT_EQ(a.m_portsPerGroup, b.m_portsPerGroup);
            EXPECT_EQ(a.m_portPinSet, b.m_portPinSet);
            EXPECT_EQ(a.m_portIcId, b.m_portIcId);
            EXPECT_EQ(a.m_portFlags, b.m_portFlags);
            EXPECT_EQ(a.m_portIcType, b.m_portIcType);
            EXPECT_EQ(a.m_portOrder, b.m_portOrder);
            for (const auto& port : a.m_ports)
                for (std::uint32_t code : port) {
                    EXPECT_LT(int(code & 0xFFFF), grid->cols);
                    EXPECT_LT(int(code >> 16), grid->rows);
                }
        }
        // Every controller's port count follows its wiring.
        EXPECT_EQ(ctrls[0]->m_portCount, 4);
        EXPECT_EQ(ctrls[1]->m_portCount, 10);
    }
}

TEST(LayoutScale, LampsLandWhereTheScaleSays)
{
    auto ctrls = TwoControllers(64, 48);
    const auto grid = ScaleLayout(ctrls, 64, 48, {2, 2, 0, 0, 0, 0});
    ASSERT_TRUE(grid);
    EXPECT_EQ(*grid, (GridSize{32, 24}));
    EXPECT_EQ(ctrls[0]->m_ports[3].front(), Code(31, 23));
    // Lamps merged into one cell stay, each one a port entry.
    EXPECT_EQ(ctrls[0]->m_ports[0].size(), 64u);
    EXPECT_EQ(ctrls[0]->m_ports[0][1], Code(0, 0));
    const auto occ = OccupancyOf(ctrls, grid->cols, grid->rows);
    EXPECT_EQ(occ[0], 2u);
    // The corner of port 3, two lamps of port 9 (rows 46 and 47) and the corner of port 2.
    EXPECT_EQ(occ[std::size_t(23 * 32 + 31)], 4u);
}

TEST(LayoutScale, ShiftedLampsOutsideTheGridLeaveTheirPorts)
{
    auto ctrls = TwoControllers(8, 4);
    // Shift left by 2 columns without losing width: columns 0 and 1 fall out.
    const auto grid = ScaleLayout(ctrls, 8, 4, {1, 1, -2, 2, 0, 0});
    ASSERT_TRUE(grid);
    EXPECT_EQ(*grid, (GridSize{8, 4}));
    // Truncation toward zero: column 1 goes to -1 (out), column 0 to -2 (out).
    EXPECT_EQ(ctrls[0]->m_ports[0].size(), 6u);
    EXPECT_EQ(ctrls[0]->m_ports[0].front(), Code(0, 0));
    EXPECT_EQ(ctrls[0]->m_ports[3], (std::vector<std::uint32_t>{Code(5, 3)}));
}

TEST(LayoutScale, OccupancySaturatesInsteadOfWrapping)
{
    std::vector<std::unique_ptr<CCtrlData>> ctrls;
    ctrls.push_back(std::make_unique<CCtrlData>(std::uint8_t(0)));
    // 300 lamps in a 300 x 1 row, scaled down into one cell.
    for (int x = 0; x < 300; ++x)
        ctrls[0]->m_ports[0].push_back(Code(x, 0));
    const auto grid = ScaleLayout(ctrls, 300, 1, {300, 1, 0, 0, 0, 0});
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->cols, 1);
    const auto occ = OccupancyOf(ctrls, grid->cols, grid->rows);
    EXPECT_EQ(occ[0], 300u); // not 300 mod 256
}

// ---------------------------------------------------------------- rows and columns

// A body of w x h pixels (pixelBytes each) whose top-down row r, column c holds value
// 1 + r * 16 + c in every byte.
struct Body {
    int w, h, pb;
    std::size_t stride;
    std::vector<std::uint8_t> bytes;
    Body(int w_, int h_, int pb_) : w(w_), h(h_), pb(pb_), stride((std::size_t(w_ * pb_) + 3) / 4 * 4)
    {
        bytes.assign(stride * std::size_t(h), 0);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                for (int k = 0; k < pb; ++k)
                    at(c, r)[k] = std::uint8_t(1 + r * 16 + c);
    }
    std::uint8_t* at(int c, int r) { return bytes.data() + std::size_t(h - 1 - r) * stride + std::size_t(c * pb); }
    int value(int c, int r) { return *at(c, r); }
};

TEST(RowColDelete, Cases)
{
    struct Case {
        const char* name;
        RowColParams p;
        CellRect block;
        // top-down rows of 4 columns: the value of each pixel (0 black)
        std::vector<std::vector<int>> expect;
    };
    const auto v = [](int c, int r) { return 1 + r * 16 + c; };
    const std::vector<int> black(4, 0);
    auto full = [&](int r) { return std::vector<int>{v(0, r), v(1, r), v(2, r), v(3, r)}; };
    const Case cases[] = {
        {"keep 2, drop 1 on rows 0..5", {2, 1, 1, 0}, {0, 0, 4, 6}, {full(0), full(1), full(3), full(4), black, black}},
        {"defaults halve both ways",
         {1, 1, 1, 1},
         {0, 0, 4, 6},
         {{v(0, 0), v(2, 0), 0, 0}, {v(0, 2), v(2, 2), 0, 0}, {v(0, 4), v(2, 4), 0, 0}, black, black, black}},
        {"keep 0 drops everything", {0, 1, 1, 0}, {0, 0, 4, 6}, {black, black, black, black, black, black}},
        {"drop 0 keeps everything", {3, 0, 1, 0}, {0, 0, 4, 6}, {full(0), full(1), full(2), full(3), full(4), full(5)}},
        {"columns keep 1 drop 2", {1, 0, 1, 2}, {0, 0, 4, 6},
         {{v(0, 0), v(3, 0), 0, 0}, {v(0, 1), v(3, 1), 0, 0}, {v(0, 2), v(3, 2), 0, 0}, {v(0, 3), v(3, 3), 0, 0},
          {v(0, 4), v(3, 4), 0, 0}, {v(0, 5), v(3, 5), 0, 0}}},
        {"a selection: bytes outside it stay",
         {1, 1, 1, 1},
         {1, 1, 3, 5},
         {full(0),
          {v(0, 1), v(1, 1), 0, v(3, 1)},
          {v(0, 2), v(1, 3), 0, v(3, 2)},
          {v(0, 3), 0, 0, v(3, 3)},
          {v(0, 4), 0, 0, v(3, 4)},
          full(5)}},
        {"keep 0 with drop 0 changes nothing", {0, 0, 1, 1}, {0, 0, 4, 6},
         {full(0), full(1), full(2), full(3), full(4), full(5)}},
    };
    for (const Case& c : cases)
        for (int pb : {3, 5}) {
            Body b(4, 6, pb);
            DeleteRowsCols(b.bytes.data(), b.stride, b.w, b.h, pb, c.block, c.p);
            for (int r = 0; r < 6; ++r)
                for (int col = 0; col < 4; ++col) {
                    EXPECT_EQ(b.value(col, r), c.expect[std::size_t(r)][std::size_t(col)])
                        << c.name << " pixel bytes " << pb << " at " << col << "," << r;
                    for (int k = 1; k < pb; ++k)
                        EXPECT_EQ(b.at(col, r)[k], b.at(col, r)[0]);
                }
        }
}

TEST(RowColDelete, ParametersAndRange)
{
    EXPECT_FALSE(ValidRowColParams({0, 0, 1, 1}));
    EXPECT_FALSE(ValidRowColParams({1, 1, 0, 0}));
    EXPECT_FALSE(ValidRowColParams({-1, 1, 1, 1}));
    EXPECT_TRUE(ValidRowColParams({0, 1, 1, 0}));
    struct Case {
        int first, last, count;
        RowColRange r;
    };
    const Case cases[] = {{1, 10, 10, {0, 10}}, {0, 10, 10, {0, 10}} /* first 0 held to frame 1 */,
                          {3, 20, 10, {2, 10}}, {5, 4, 10, {4, 4}}};
    for (const Case& c : cases) {
        const RowColRange r = RowColFrames(c.first, c.last, c.count);
        EXPECT_EQ(r.first, c.r.first);
        EXPECT_EQ(r.last, c.r.last);
    }
}

class RowColFramesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedState(); }
    void TearDown() override { ResetSharedState(); }
};

TEST_F(RowColFramesTest, RangeMiniModeAndFiveChannelFrames)
{
    theApp.m_cols = 4;
    theApp.m_rows = 6;
    // Wire every cell of columns 0 and 2 so the compacted frames hold those lamps.
    g_ctrlData.clear();
    g_ctrlData.push_back(std::make_unique<CCtrlData>(std::uint8_t(0)));
    for (int r = 0; r < 6; ++r)
        for (int c : {0, 2})
            g_ctrlData[0]->m_ports[0].push_back(Code(c, r));
    g_ctrlData[0]->UpdatePortCount();
    DiscardLampMask();
    theApp.m_mini = true;

    CFrameList frames;
    CFrameListWY framesWY;
    for (int i = 0; i < 3; ++i) {
        auto f = std::make_unique<CFrameData>(4, 6, nullptr);
        Body b(4, 6, 3);
        std::copy(b.bytes.begin(), b.bytes.end(), f->Body());
        if (i != 0)
            CompactFrame(f.get(), f.get());
        frames.push_back(std::move(f));
        auto w = std::make_unique<CFrameDataWY>(4, 6, nullptr);
        Body bw(4, 6, 5);
        std::copy(bw.bytes.begin(), bw.bytes.end(), w->Body());
        framesWY.push_back(std::move(w));
    }
    FrameTarget t{&frames, &framesWY, 4, 6};
    // Frames 2..3 (1-based): frame 1 stays as it was.
    const int changed = DeleteRowsColsInFrames(t, RowColFrames(2, 3, 3), std::nullopt, {2, 1, 1, 0}, true);
    EXPECT_EQ(changed, 2);
    EXPECT_TRUE(frames.get(0)->HasBody());
    EXPECT_EQ(frames.get(0)->Row(5)[0], 1); // top row, untouched
    EXPECT_EQ(frames.get(0)->Row(3)[0], 1 + 2 * 16);
    for (int i = 1; i < 3; ++i) {
        // Compacted again, and its picture shows the rows moved up.
        EXPECT_FALSE(frames.get(i)->HasBody()) << i;
        std::vector<std::uint8_t> body(frames.get(i)->BodyBytes());
        ASSERT_TRUE(ExpandFrameInto(*frames.get(i), body));
        auto pix = [&](int c, int r) { return body[std::size_t(5 - r) * frames.get(i)->StrideBytes() + std::size_t(3 * c)]; };
        EXPECT_EQ(pix(0, 2), 1 + 3 * 16);
        EXPECT_EQ(pix(2, 3), 1 + 4 * 16 + 2);
        EXPECT_EQ(pix(0, 4), 0);
        // The 5-channel twin took the same rows.
        const CFrameDataWY* w = framesWY.get(i);
        EXPECT_EQ(w->Row(5 - 2)[0], 1 + 3 * 16);
        EXPECT_EQ(w->Row(5 - 2)[4], 1 + 3 * 16);
        EXPECT_EQ(w->Row(5 - 5)[0], 0);
    }
    EXPECT_EQ(framesWY.get(0)->Row(5 - 2)[0], 1 + 2 * 16);
}

// ---------------------------------------------------------------- the record's port count

TEST(PortCount, FollowsTheWiring)
{
    CCtrlData c(std::uint8_t(0));
    EXPECT_EQ(c.UsedPortCount(), 0);
    c.m_ports[7].push_back(Code(1, 1));
    c.m_portCount = 2;
    c.UpdatePortCount();
    EXPECT_EQ(c.m_portCount, 8);
    c.m_ports[7].clear();
    c.m_ports[1023].push_back(Code(1, 1));
    c.UpdatePortCount();
    EXPECT_EQ(c.m_portCount, 1024);
    // Before a record is written the count only ever rises to cover the wiring.
    c.m_ports[1023].clear();
    c.m_ports[4].push_back(Code(1, 1));
    c.m_portCount = 2;
    c.CoverWiredPorts();
    EXPECT_EQ(c.m_portCount, 5);
    c.m_portCount = 12;
    c.CoverWiredPorts();
    EXPECT_EQ(c.m_portCount, 12);
}

} // namespace
