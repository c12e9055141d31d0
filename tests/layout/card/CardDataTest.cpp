// Card frame data: byte maps, frame blocks and the three writers, golden bytes on small
// fixtures.
#include "layout/card/CardData.h"

#include "editor/app/SharedState.h"
#include "core/model/CtrlData.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "layout/file/PinSets.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace card;

namespace {

// Checks how lamps wired to controller ports become the bytes of a card file. BuildMap gives each
// block entry an offset into a frame body, or -1 for no source; ShapeFor gives the block length
// and the reversed spans; BlockPlan joins the two and fills one block from one body; WriteBlocks
// repeats that over a range of frames, from a FrameSource to a ByteSink. The helpers build small
// controllers, bodies and in-memory ends for this chain, so that expected bytes can be worked out
// by hand. The fixture resets the shared state around each test and supplies the pin set table.
std::uint32_t cell(int row, int col)
{
    // Row in the upper 16 bits, column in the lower: cell(1, 3) is 65536 + 3 = 65539. Both must
    // lie in 0 to 65535 or they spill into each other.
    return (std::uint32_t(row) << 16) | std::uint32_t(col);
}

// With the defaults a port takes 512 x 3 = 1536 bytes and a group of 4 ports 6144, the block size
// that most expectations below rest on. Ports are rounded up to whole groups, so 5 ports give
// 12288.
std::unique_ptr<CCtrlData> makeCtrl(int ports, int ppp = 512, int k = 4, std::uint8_t model = 0)
{
    auto c = std::make_unique<CCtrlData>(model);
    c->m_portCount = std::uint16_t(ports);
    c->m_pixelsPerPort = std::uint16_t(ppp);
    c->m_portsPerGroup = std::uint8_t(k);
    return c;
}

// A frame body of cols x rows with pixels set by picture row (0 = top).
struct Body {
    int cols, rows, pb;
    // Taken from the frame classes, so the tests use the same row length as the code under test.
    std::size_t stride;
    // Must stay declared after stride: members are initialised in the order of declaration, and
    // the size of this one is computed from stride.
    std::vector<std::uint8_t> bytes;
    Body(int c, int r, int pixelBytes = 3)
        : cols(c), rows(r), pb(pixelBytes),
          stride(pixelBytes == 3 ? CFrameData::Stride(c) : CFrameDataWY::Stride(c)), bytes(stride * std::size_t(r), 0)
    {
    }
    // Body rows run bottom up, so picture row 0 is the last one in memory. In a 4 x 2 body with a
    // stride of 12, pixel (0, 0) starts at byte 12 and pixel (1, 3) at byte 9.
    std::uint8_t* px(int r, int c) { return bytes.data() + std::size_t(rows - 1 - r) * stride + std::size_t(c) * pb; }
    // Values go in memory order: B, G, R, then W, Y in a 5-byte pixel. Nothing limits their
    // number, so more than pb values would run on into the next pixel.
    void set(int r, int c, std::initializer_list<int> v)
    {
        int i = 0;
        for (int b : v)
            px(r, c)[i++] = std::uint8_t(b);
    }
};

class Bodies final : public FrameSource {
public:
    std::vector<std::vector<std::uint8_t>> frames;
    // An index outside the list gives a null pointer and leaves the size untouched; WriteBlocks
    // reports this as FrameMissing. The returned pointer is valid as long as the frames vector is
    // not changed.
    const std::uint8_t* body(int index, std::size_t& bytes) override
    {
        if (index < 0 || std::size_t(index) >= frames.size())
            return nullptr;
        bytes = frames[std::size_t(index)].size();
        return frames[std::size_t(index)].data();
    }
};

class MemorySink final : public ByteSink {
public:
    std::vector<std::uint8_t> bytes;
    std::size_t failAfter = SIZE_MAX; // total bytes accepted before writes fail (a full disk)
    // A write that would pass the limit is refused whole, so bytes ends on the last accepted write
    // and holds no partial block.
    bool write(const std::uint8_t* d, std::size_t n) override
    {
        if (bytes.size() + n > failAfter)
            return false;
        bytes.insert(bytes.end(), d, d + n);
        return true;
    }
};

// The pin set table is passed by address and must outlive the geometry. The sphere tests switch
// the sphere fields on afterwards.
CardGeometry flat(int frameCols, int frameRows, int gridCols, int gridRows, const PinSetTable* sets)
{
    CardGeometry g;
    g.frameCols = frameCols;
    g.frameRows = frameRows;
    g.gridCols = gridCols;
    g.gridRows = gridRows;
    g.pinSets = sets;
    return g;
}

// One frame block of ctrl over body.
std::vector<std::uint8_t> blockOf(const CCtrlData& ctrl, const CardGeometry& geo, Writer w, const Body& body)
{
    // W and WY both read 5-byte pixels, so the body handed in must be built with 5 bytes per pixel
    // for them and with 3 for Rgb24.
    const MapKind kind = w == Writer::Rgb24 ? MapKind::Rgb24 : MapKind::Channels5;
    const auto map = BuildMap(ctrl, kind, geo);
    // The plan is told the body size at construction, while fill gets bare pointers; the body
    // filled from must therefore be the size given here.
    const BlockPlan plan(map, ShapeFor(ctrl, w, map.size()), body.bytes.size());
    std::vector<std::uint8_t> block(plan.blockBytes(), 0);
    plan.fill(body.bytes.data(), block.data());
    return block;
}

std::vector<std::uint8_t> bytesOf(std::initializer_list<int> v)
{
    std::vector<std::uint8_t> out;
    for (int b : v)
        out.push_back(std::uint8_t(b));
    return out;
}

// The caller must keep b + n within the vector; there is no bounds check.
std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& v, std::size_t b, std::size_t n)
{
    return {v.begin() + std::ptrdiff_t(b), v.begin() + std::ptrdiff_t(b + n)};
}

// Tests the half-open range b to e - 1. An empty range counts as equal, which lets callers pass a
// fill end that is the block's own end.
bool allEqual(const std::vector<std::uint8_t>& v, std::size_t b, std::size_t e, std::uint8_t x)
{
    for (std::size_t i = b; i < e; ++i)
        if (v[i] != x)
            return false;
    return true;
}

class CardData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Some tests write to theApp and g_ctrlData, so the reset comes before and after each test
        // to keep them independent of order.
        ResetSharedState();
        // The table is filled again for each test, so sets added by one test do not shift the
        // indices seen by another.
        sets = BuiltInPinSets();
    }
    void TearDown() override { ResetSharedState(); }
    // Appends a pin set of the given codes; returns its index.
    std::uint8_t addSet(std::initializer_list<int> codes)
    {
        // Codes pick a byte of the chip's pixels: 0, 1, 2 are B, G, R of the first pixel, 3 to 5
        // those of the second and so on; 100 is W, 101 is Y and 255 leaves the pin unused.
        CPinSetData s;
        s.SetName(QStringLiteral("test"));
        s.m_count = std::uint8_t(codes.size());
        int j = 0;
        for (int c : codes)
            s.m_map[std::size_t(j++)] = std::uint8_t(c);
        AppendPinSet(sets, s);
        // The new set is the last entry, and its index is what m_portPinSet takes. Both are one
        // byte wide, so the table must stay within 256 sets.
        return std::uint8_t(sets.size() - 1);
    }
    PinSetTable sets;
};

// ---- flat 24-bit with a reversed port ----

TEST_F(CardData, FlatPortGivesRgbAndReversalInvertsItsWholeSpan)
{
    Body body(4, 2);
    body.set(0, 0, {10, 20, 30});
    body.set(1, 3, {40, 50, 60});
    const CardGeometry geo = flat(4, 2, 4, 2, &sets);
    struct Case {
        const char* name;
        int ports;
        bool reversed;
        std::size_t size;
        std::vector<std::uint8_t> first6;
        std::size_t fillEnd;  // bytes 6 .. fillEnd - 1 hold fill
        std::uint8_t fill;
    };
    // Pixel B, G, R = 10, 20, 30 leaves as R, G, B = 30, 20, 10. Reversed, each byte becomes 255
    // minus itself: 225, 235, 245. The inversion covers all 1536 bytes of the port, so places
    // without a lamp turn from 0 to 255, while the three unflagged ports of the group stay 0.
    const Case cases[] = {
        {"plain", 1, false, 6144, bytesOf({30, 20, 10, 60, 50, 40}), 6144, 0},
        {"reversed", 1, true, 6144, bytesOf({225, 235, 245, 195, 205, 215}), 1536, 255},
        {"five ports", 5, false, 12288, bytesOf({30, 20, 10, 60, 50, 40}), 12288, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ctrl = makeCtrl(c.ports);
        ctrl->m_ports[0] = {cell(0, 0), cell(1, 3)};
        // The value 8 in a port's flags is what marks it as reversed.
        if (c.reversed)
            ctrl->m_portFlags[0] = 8;
        const auto block = blockOf(*ctrl, geo, Writer::Rgb24, body);
        ASSERT_EQ(block.size(), c.size);
        EXPECT_EQ(slice(block, 0, 6), c.first6);
        EXPECT_TRUE(allEqual(block, 6, c.fillEnd, c.fill));
        // In the unreversed cases fillEnd is the block size, so this range is empty and passes.
        EXPECT_TRUE(allEqual(block, c.fillEnd, block.size(), 0));
    }
}

TEST_F(CardData, UnusedPortsOfTheLastGroupStayZeroEvenWhenFlaggedReversed)
{
    Body body(4, 2);
    // Flags all 8 slots of the two groups although the controller has 5 ports.
    auto ctrl = makeCtrl(5);
    for (int p = 0; p < 8; ++p)
        ctrl->m_portFlags[std::size_t(p)] = 8;
    const auto block = blockOf(*ctrl, flat(4, 2, 4, 2, &sets), Writer::Rgb24, body);
    ASSERT_EQ(block.size(), 12288u);
    // 5 x 1536 = 7680 bytes belong to real ports and are inverted from 0 to 255. The three slots
    // that pad the last group keep 0 in spite of their flag.
    EXPECT_TRUE(allEqual(block, 0, 7680, 255));
    EXPECT_TRUE(allEqual(block, 7680, 12288, 0));
}

TEST_F(CardData, ReversedSecondPortWithThreeLamps)
{
    Body body(3, 1);
    body.set(0, 0, {1, 2, 3});
    body.set(0, 1, {4, 5, 6});
    body.set(0, 2, {7, 8, 9});
    auto ctrl = makeCtrl(2);
    // Port 1 starts at byte 1536. Its first lamp is R, G, B = 3, 2, 1 and leaves as 252, 253, 254;
    // three lamps take 9 bytes, so the inverted filling starts at 1545.
    ctrl->m_ports[1] = {cell(0, 0), cell(0, 1), cell(0, 2)};
    ctrl->m_portFlags[1] = 8;
    const auto block = blockOf(*ctrl, flat(3, 1, 3, 1, &sets), Writer::Rgb24, body);
    EXPECT_EQ(slice(block, 1536, 9), bytesOf({252, 253, 254, 249, 250, 251, 246, 247, 248}));
    EXPECT_TRUE(allEqual(block, 1545, 3072, 255));
    EXPECT_TRUE(allEqual(block, 0, 1536, 0));
}

// ---- pin sets ----

TEST_F(CardData, PinSetsWriteTheirChannelsPerChipGroup)
{
    Body body(8, 1);
    Body body5(8, 1, 5);
    // Each value names its origin: the tens digit is the pixel and the units digit the channel, so
    // 13 is R of pixel 1 and 14 its W.
    for (int c = 0; c < 8; ++c) {
        body.set(0, c, {10 * c + 1, 10 * c + 2, 10 * c + 3});           // B, G, R
        body5.set(0, c, {10 * c + 1, 10 * c + 2, 10 * c + 3, 10 * c + 4, 10 * c + 5}); // B, G, R, W, Y
    }
    const std::uint8_t grb = addSet({1, 2, 0});
    const std::uint8_t rgbw = addSet({2, 1, 0, 100});
    const std::uint8_t quad = addSet({2, 5, 8, 11}); // R of pixels 0..3: u = 4
    const std::uint8_t yOnly = addSet({2, 1, 0, 101});
    struct Case {
        const char* name;
        std::uint8_t set;
        Writer writer;
        int lamps;
        std::vector<std::uint8_t> head;
    };
    // With four pixels per chip, six lamps fill one chip and half of the next, whose last two
    // bytes stay 0. The Y code has no source in a 3-byte pixel, yet its byte is kept as 0, so the
    // next lamp still starts at byte 4.
    const Case cases[] = {
        {"1,2,0 gives G,R,B", grb, Writer::Rgb24, 2, bytesOf({2, 3, 1, 12, 13, 11, 0})},
        {"2,1,0,100 gives R,G,B,W", rgbw, Writer::W, 2, bytesOf({3, 2, 1, 4, 13, 12, 11, 14, 0})},
        {"u = 4 over 6 lamps", quad, Writer::Rgb24, 6, bytesOf({3, 13, 23, 33, 43, 53, 0, 0, 0})},
        {"Y code on the 24-bit path feeds nothing", yOnly, Writer::Rgb24, 2, bytesOf({3, 2, 1, 0, 13, 12, 11, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ctrl = makeCtrl(1);
        for (int i = 0; i < c.lamps; ++i)
            ctrl->m_ports[0].push_back(cell(0, i));
        ctrl->m_portPinSet[0] = c.set;
        const auto block = blockOf(*ctrl, flat(8, 1, 8, 1, &sets), c.writer, c.writer == Writer::Rgb24 ? body : body5);
        EXPECT_EQ(slice(block, 0, c.head.size()), c.head);
    }
}

TEST_F(CardData, PortLimitsOfPinSetsAndOfPinSetZero)
{
    const std::uint8_t rgbw = addSet({2, 1, 0, 100});
    struct Case {
        const char* name;
        std::uint8_t set;
        MapKind kind;
        int lamps;
        std::size_t mapped; // entries with a source
    };
    // The limits differ in lamps but meet at the same 1536 bytes: 512 lamps x 3 channels and 384
    // lamps x 4 channels. The lamps beyond them get no entry.
    const Case cases[] = {
        {"pin set 0: 600 lamps at 512 per port", 0, MapKind::Rgb24, 600, 512 * 3},
        {"4 channels: at most 1536 / 4 lamps", rgbw, MapKind::Channels5, 600, 384 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ctrl = makeCtrl(1);
        // 600 lamps cover the 30 x 20 grid exactly once, so no lamp is lost to the grid bounds and
        // the count shows the port limit alone.
        for (int i = 0; i < c.lamps; ++i)
            ctrl->m_ports[0].push_back(cell(i / 30, i % 30));
        ctrl->m_portPinSet[0] = c.set;
        const auto map = BuildMap(*ctrl, c.kind, flat(30, 20, 30, 20, &sets));
        EXPECT_EQ(std::size_t(std::count_if(map.begin(), map.end(), [](int v) { return v >= 0; })), c.mapped);
    }
}

// ---- scaling and bounds ----

TEST_F(CardData, LampsReadScaledPixelsAndNothingPastTheFrame)
{
    struct Case {
        const char* name;
        int frameCols, frameRows, gridCols, gridRows;
        int row, col;       // lamp cell
        int wantR, wantC;   // pixel read (-1: no source)
    };
    // The cases agree with rounding to the nearest pixel, halves going down: cell 3 x 1.5 = 4.5
    // reads 4, and 28 / 3 = 9.33 reads 9. Cell 29 / 3 = 9.67 gives 10, past the last index 9, and
    // so has no source instead of being clamped to the edge.
    const Case cases[] = {
        {"x2", 64, 32, 32, 16, 3, 5, 6, 10},
        {"x1.5 cell 1", 15, 15, 10, 10, 1, 1, 1, 1},
        {"x1.5 cell 3", 15, 15, 10, 10, 3, 3, 4, 4},
        {"x1.5 cell 5", 15, 15, 10, 10, 5, 5, 7, 7},
        {"1/3: grid row 28 reads the last row", 10, 10, 30, 30, 28, 28, 9, 9},
        {"1/3: the last grid row lies below the frame", 10, 10, 30, 30, 29, 0, -1, -1},
        {"1/3: the last grid column lies right of the frame", 10, 10, 30, 30, 0, 29, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ctrl = makeCtrl(1);
        ctrl->m_ports[0] = {cell(c.row, c.col)};
        const auto map = BuildMap(*ctrl, MapKind::Rgb24, flat(c.frameCols, c.frameRows, c.gridCols, c.gridRows, &sets));
        // A lamp without a source leaves the whole map at -1, as it is the one lamp wired.
        if (c.wantR < 0) {
            EXPECT_TRUE(std::all_of(map.begin(), map.end(), [](std::int32_t v) { return v == -1; }));
            continue;
        }
        const std::size_t stride = CFrameData::Stride(c.frameCols);
        // Offset of the pixel's B byte, counted from the bottom row. For the x2 case, picture row
        // 6 of 32 is body row 25 and column 10 starts at byte 30 of it. The map then starts with
        // R, G, B, at o + 2, o + 1 and o.
        const std::int32_t o = std::int32_t(std::size_t(c.frameRows - 1 - c.wantR) * stride + std::size_t(c.wantC) * 3);
        EXPECT_EQ(map[0], o + 2);
        EXPECT_EQ(map[1], o + 1);
        EXPECT_EQ(map[2], o);
    }
}

TEST_F(CardData, CodesOutsideTheGridFeedNothing)
{
    auto ctrl = makeCtrl(1);
    // On a 4 x 2 grid these are a row too far, a column too far, both at their maximum, and one
    // valid lamp.
    ctrl->m_ports[0] = {cell(2, 0), cell(0, 4), cell(0xFFFF, 0xFFFF), cell(1, 1)};
    const auto map = BuildMap(*ctrl, MapKind::Rgb24, flat(4, 2, 4, 2, &sets));
    // The three bad lamps keep their 9 entries at -1, so the valid fourth lamp stays at entry 9
    // and does not move up.
    for (int e = 0; e < 9; ++e)
        EXPECT_EQ(map[std::size_t(e)], -1) << e;
    EXPECT_GE(map[9], 0);
}

TEST_F(CardData, SphereLampsReadTheRingColumnAsBgr)
{
    // 5 rows x 10 columns, lamps per row 6, 9, 10, 9, 6.
    const std::int16_t counts[] = {6, 9, 10, 9, 6};
    const SphereColumns sphere = SphereColumnsOf(counts, 10);
    ASSERT_EQ(sphere.rings.size(), 5u);
    // A ring of 6 lamps is spread over 10 columns, so lamp 1 sits at 10 / 6 = 1.67. The nearest
    // column is 2, which is why the pixel coloured below is (0, 2).
    EXPECT_FLOAT_EQ(sphere.rings[0].texCols[1], float(10.0 / 6.0));
    CardGeometry geo = flat(10, 5, 10, 5, &sets);
    geo.sphere = true;
    // The geometry refers to the rings of sphere, which therefore has to live as long as geo is
    // used.
    geo.rings = sphere.rings;
    Body body(10, 5);
    body.set(0, 2, {10, 20, 30});
    auto ctrl = makeCtrl(1);
    ctrl->m_ports[0] = {cell(0, 1), cell(0, 9)};
    ctrl->m_portPinSet[0] = 2; // ignored on a sphere
    const auto block = blockOf(*ctrl, geo, Writer::Rgb24, body);
    // On a sphere the three bytes leave in their stored order B, G, R, without the swap that pin
    // set 0 makes on a flat layout.
    EXPECT_EQ(slice(block, 0, 3), bytesOf({10, 20, 30}));
    // Column 9 is past the 6 lamps of the (mirrored) ring 4: no source.
    EXPECT_EQ(slice(block, 3, 3), bytesOf({0, 0, 0}));
}

TEST_F(CardData, SphereLookupsOutsideTheModelFeedNothing)
{
    const std::int16_t counts[] = {6, 9, 10, 9, 6};
    const SphereColumns sphere = SphereColumnsOf(counts, 10);
    struct Case {
        const char* name;
        int frameCols, frameRows;
        std::span<const CardRing> rings;
        std::uint32_t lamp;
    };
    // In the last case ring 2 has 10 lamps for 10 columns, so lamp 9 asks for column 9 of a frame
    // 3 wide. The first two cases lack a ring model that matches the frame's rows.
    const Case cases[] = {
        {"no sphere model", 10, 5, {}, cell(0, 1)},
        {"frame rows beyond the rings", 10, 8, sphere.rings, cell(0, 1)},
        {"ring column beyond the frame", 3, 5, sphere.rings, cell(2, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardGeometry geo = flat(c.frameCols, c.frameRows, 10, 5, &sets);
        geo.sphere = true;
        geo.rings = c.rings;
        auto ctrl = makeCtrl(1);
        ctrl->m_ports[0] = {c.lamp};
        const auto map = BuildMap(*ctrl, MapKind::Rgb24, geo);
        EXPECT_EQ(map[0], -1);
        EXPECT_EQ(map[2], -1);
    }
}

// ---- checks before writing ----

TEST_F(CardData, ControllersThatCannotBeWrittenAreRefusedBeforeAnything)
{
    struct Case {
        const char* name;
        int ports, ppp, k, pinSet;
        CtrlFault fault;
        int port;
    };
    // A fault of the controller as a whole reports port -1; a bad pin set names the port that uses
    // it, here 1. Both 0 and 4096 lamps per port are outside the accepted range.
    const Case cases[] = {
        {"good", 2, 512, 4, 5, CtrlFault::None, -1},
        {"no ports", 0, 512, 4, 0, CtrlFault::NoPorts, -1},
        {"lamps per port 0", 1, 0, 4, 0, CtrlFault::BadPixelsPerPort, -1},
        {"lamps per port 4096", 1, 4096, 4, 0, CtrlFault::BadPixelsPerPort, -1},
        {"ports per group 0", 1, 512, 0, 0, CtrlFault::BadPortsPerGroup, -1},
        {"pin set past the table", 2, 512, 4, 77, CtrlFault::BadPinSet, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ctrl = makeCtrl(c.ports, c.ppp, c.k);
        ctrl->m_ports[1] = {cell(0, 0)};
        ctrl->m_portPinSet[1] = std::uint8_t(c.pinSet);
        const CtrlCheck check = CheckController(*ctrl, flat(4, 2, 4, 2, &sets));
        EXPECT_EQ(check.fault, c.fault);
        EXPECT_EQ(check.port, c.port);
        // BuildMap must agree with the check: its map is empty exactly when the controller is
        // refused, so an empty map can be taken as a refusal.
        EXPECT_EQ(BuildMap(*ctrl, MapKind::Rgb24, flat(4, 2, 4, 2, &sets)).empty(), !check.ok());
    }
}

TEST_F(CardData, PinSetOfOnlyUnusedChannelsWritesNoLamps)
{
    const std::uint8_t none = addSet({255, 255, 255});
    auto ctrl = makeCtrl(1);
    ctrl->m_ports[0] = {cell(0, 0), cell(0, 1)};
    ctrl->m_portPinSet[0] = none;
    const auto map = BuildMap(*ctrl, MapKind::Rgb24, flat(4, 2, 4, 2, &sets));
    // The map keeps its full length of one group; unused pins change the sources and not the size.
    ASSERT_EQ(map.size(), 6144u);
    EXPECT_TRUE(std::all_of(map.begin(), map.end(), [](int v) { return v == -1; }));
}

// ---- writers ----

TEST_F(CardData, WyBlockSizeAndReversalFollowTheModel)
{
    struct Case {
        const char* name;
        std::uint8_t model;
        int ports, ppp, k;
        std::size_t bytes;
        std::size_t reversedSpans; // with every port reversed
    };
    // A W+Y block can be shorter than the map. With 1024 lamps per port a port takes 3072 bytes,
    // so a block of 6144 holds 2 of the 5 ports and 2 reversed spans; with 2048 lamps one port
    // fills it. Model 0 keeps all 8 slots, 8 x 1536 = 12288 bytes, with spans for the 5 real
    // ports.
    const Case cases[] = {
        {"CT-01: the whole map", 0, 5, 512, 4, 12288, 5},
        {"CT-05, 5 ports: 2 x 3072", 4, 5, 1024, 2, 6144, 2},
        {"model 200: one port of 6144", 200, 3, 2048, 1, 6144, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ctrl = makeCtrl(c.ports, c.ppp, c.k, c.model);
        for (int p = 0; p < c.ports; ++p)
            ctrl->m_portFlags[std::size_t(p)] = 8;
        const std::size_t entries = BlockEntries(*ctrl);
        const BlockShape shape = ShapeFor(*ctrl, Writer::WY, entries);
        EXPECT_EQ(shape.bytes, c.bytes);
        EXPECT_EQ(shape.reversed.size(), c.reversedSpans);
        // A span that ended past the block would make the inversion run beyond the buffer.
        for (const auto& [b, e] : shape.reversed)
            EXPECT_LE(e, shape.bytes);
        // The W writer takes the whole map for the same controllers, so the shortening belongs to
        // WY alone.
        EXPECT_EQ(ShapeFor(*ctrl, Writer::W, entries).bytes, entries);
    }
}

TEST_F(CardData, LossesAreCountedWithoutChangingTheBytes)
{
    const std::uint8_t rgbw = addSet({2, 1, 0, 100});
    struct Case {
        const char* name;
        std::uint8_t model;
        int ppp, k;
        std::uint8_t pinSet;
        Writer writer;
        int lamps;
        std::size_t beyondPorts;
        int beyondBlock;
    };
    // Lamp losses add up over the five ports: 600 - 512 = 88 each, 440 in all, and with 4 channels
    // 400 - 384 = 16 each, 80 in all. Ports cut off by the block are counted apart: 5 - 2 = 3.
    const Case cases[] = {
        {"pin set 0 past 512", 0, 512, 4, 0, Writer::Rgb24, 600, 5 * 88, 0},
        {"4 channels past 384", 0, 512, 4, rgbw, Writer::W, 400, 5 * 16, 0},
        {"CT-05 W+Y keeps 2 of 5 ports", 4, 1024, 2, 0, Writer::WY, 10, 0, 3},
        {"CT-01 W+Y keeps every port", 0, 512, 4, 0, Writer::WY, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ctrl = makeCtrl(5, c.ppp, c.k, c.model);
        for (int p = 0; p < 5; ++p) {
            // All lamps share one cell. Repeated cells are counted one by one, so the loss depends
            // on the number of lamps and not on distinct positions.
            ctrl->m_ports[std::size_t(p)].assign(std::size_t(c.lamps), cell(0, 0));
            ctrl->m_portPinSet[std::size_t(p)] = c.pinSet;
        }
        const MapKind kind = c.writer == Writer::Rgb24 ? MapKind::Rgb24 : MapKind::Channels5;
        const CardLosses l = LossesOf(*ctrl, kind, c.writer, flat(4, 2, 4, 2, &sets));
        EXPECT_EQ(l.lampsBeyondPorts, c.beyondPorts);
        EXPECT_EQ(l.portsBeyondBlock, c.beyondBlock);
    }
}

TEST_F(CardData, WyBlockLongerThanTheMapHasNoSourceBeyondIt)
{
    // CT-02 (one port of 6144 bytes) with one port of 512 lamps: a map of 1536 entries.
    auto ctrl = makeCtrl(1, 512, 1, 1);
    ctrl->m_ports[0] = {cell(0, 0)};
    Body body(4, 2, 5);
    body.set(0, 0, {1, 2, 3, 4, 5});
    const auto block = blockOf(*ctrl, flat(4, 2, 4, 2, &sets), Writer::WY, body);
    // The block has 6144 bytes against 1536 map entries; the 4608 bytes past the map must be zero
    // and must not be looked up in it.
    ASSERT_EQ(block.size(), 6144u);
    // Pin set 0 takes R, G, B from the 5-byte pixel, so W = 4 and Y = 5 do not appear.
    EXPECT_EQ(slice(block, 0, 3), bytesOf({3, 2, 1}));
    EXPECT_TRUE(allEqual(block, 3, 6144, 0));
}

TEST_F(CardData, ProgressBeforeEachFrameAndZeroAtTheEnd)
{
    auto ctrl = makeCtrl(1);
    const auto map = BuildMap(*ctrl, MapKind::Rgb24, flat(4, 2, 4, 2, &sets));
    const BlockPlan plan(map, ShapeFor(*ctrl, Writer::Rgb24, map.size()), Body(4, 2).bytes.size());
    struct Case {
        int frames;
        std::vector<int> progress;
    };
    // The percentage is reported before a frame is written: frame 2 of 4 gives 50. The closing
    // value is 0, not 100, which is why a single frame gives 0 twice.
    const Case cases[] = {{1, {0, 0}}, {4, {0, 25, 50, 75, 0}}};
    for (const Case& c : cases) {
        Bodies frames;
        frames.frames.assign(std::size_t(c.frames), Body(4, 2).bytes);
        MemorySink sink;
        std::vector<int> seen;
        EXPECT_TRUE(WriteBlocks(plan, frames, 0, c.frames, sink, [&](int p) { seen.push_back(p); }).ok());
        EXPECT_EQ(seen, c.progress);
        EXPECT_EQ(sink.bytes.size(), std::size_t(c.frames) * 6144);
    }
}

TEST_F(CardData, FramesOfTheRangeAreConcatenatedWithoutHeader)
{
    auto ctrl = makeCtrl(1);
    ctrl->m_ports[0] = {cell(0, 0)};
    const auto map = BuildMap(*ctrl, MapKind::Rgb24, flat(4, 2, 4, 2, &sets));
    const BlockPlan plan(map, ShapeFor(*ctrl, Writer::Rgb24, map.size()), Body(4, 2).bytes.size());
    Bodies frames;
    for (int f = 0; f < 6; ++f) {
        Body b(4, 2);
        b.set(0, 0, {f, f + 10, f + 20});
        frames.frames.push_back(b.bytes);
    }
    MemorySink sink;
    // The range is half open, so 2 to 5 writes frames 2, 3 and 4. An empty progress callback is
    // accepted.
    ASSERT_TRUE(WriteBlocks(plan, frames, 2, 5, sink, {}).ok());
    ASSERT_EQ(sink.bytes.size(), 3u * 6144);
    // Block j comes from frame 2 + j, whose R, G, B are 22 + j, 12 + j and 2 + j. Looking at each
    // multiple of 6144 shows that no header or gap lies between blocks.
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(slice(sink.bytes, std::size_t(j) * 6144, 4), bytesOf({22 + j, 12 + j, 2 + j, 0}));
}

TEST_F(CardData, FailuresStopTheWriterAndSayWhere)
{
    auto ctrl = makeCtrl(1);
    const auto map = BuildMap(*ctrl, MapKind::Rgb24, flat(4, 2, 4, 2, &sets));
    const BlockPlan plan(map, ShapeFor(*ctrl, Writer::Rgb24, map.size()), Body(4, 2).bytes.size());
    struct Case {
        const char* name;
        int frames;        // frames the source has
        std::size_t body;  // their body size
        std::size_t failAfter;
        WriteFault fault;
        int frame;
    };
    // The limit of 6244 bytes takes the first block and refuses the second, hence frame 1. Two
    // frames for a range of three fail at index 2. A body of 48 bytes where the plan expects 24 is
    // refused at frame 0.
    const Case cases[] = {
        {"full disk in the second frame", 3, 24, 6144 + 100, WriteFault::WriteFailed, 1},
        {"frame list shorter than the range", 2, 24, SIZE_MAX, WriteFault::FrameMissing, 2},
        {"frame of another size", 3, 48, SIZE_MAX, WriteFault::FrameSize, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bodies frames;
        frames.frames.assign(std::size_t(c.frames), std::vector<std::uint8_t>(c.body, 0));
        MemorySink sink;
        sink.failAfter = c.failAfter;
        std::vector<int> seen;
        const WriteOutcome o = WriteBlocks(plan, frames, 0, 3, sink, [&](int p) { seen.push_back(p); });
        EXPECT_EQ(o.fault, c.fault);
        EXPECT_EQ(o.frame, c.frame);
        // The closing 0 is reported on failure too, so a progress display is reset whichever way
        // the run ends.
        EXPECT_EQ(seen.back(), 0);
    }
}

TEST_F(CardData, FailedFileLeavesNothingBehindAndAnOldFileIntact)
{
    gctest::ScratchDir dir;
    auto ctrl = makeCtrl(1);
    const CardGeometry geo = flat(4, 2, 4, 2, &sets);
    const COutData out(geo);
    const auto map = out.BuildByteMap(*ctrl);
    Bodies frames;
    // Two frames for a range of three: the first case fails after good frames have been read, when
    // a file written in place would already have lost its old content.
    frames.frames.assign(2, Body(4, 2).bytes);
    dir.write(QStringLiteral("old.dat"), "old");
    struct Case {
        const char* name;
        QString path;
        WriteFault fault;
    };
    dir.write(QStringLiteral("file"), "x");
    const Case cases[] = {
        {"range past the frames", dir.file(QStringLiteral("old.dat")), WriteFault::FrameMissing},
        {"folder that is a file", dir.file(QStringLiteral("file/new.dat")), WriteFault::WriteFailed},
        {"missing folder", dir.file(QStringLiteral("none/new.dat")), WriteFault::WriteFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WriteOutcome o = out.WriteFile(Writer::Rgb24, map, c.path, *ctrl, frames, 0, 3, {});
        EXPECT_EQ(o.fault, c.fault);
    }
    EXPECT_EQ(dir.read(QStringLiteral("old.dat")), QByteArray("old"));
    // The two files are old.dat and the one named file; neither a new.dat nor a leftover working
    // file may be found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(CardData, CompactedFrameGivesTheBytesOfItsExpandedTwinAndStaysCompacted)
{
    theApp.m_cols = 4;
    theApp.m_rows = 2;
    theApp.m_mini = true;
    auto ctrl = makeCtrl(1);
    ctrl->m_ports[0] = {cell(0, 0), cell(1, 3), cell(0, 2)};
    // The controller moves into the shared list, so from here on it is reached through g_ctrlData
    // and the local pointer is empty.
    g_ctrlData.push_back(std::move(ctrl));
    const CCtrlData& c = *g_ctrlData.back();
    CFrameList list;
    for (int f = 0; f < 2; ++f) {
        auto frame = std::make_unique<CFrameData>(4, 2, std::uint8_t(50 + f), std::uint8_t(60), std::uint8_t(70 + f));
        frame->Row(1)[0] = 1; // picture (0, 0)
        frame->Row(0)[9] = 2; // picture (1, 3)
        list.push_back(std::move(frame));
    }
    const CardGeometry geo = flat(4, 2, 4, 2, &sets);
    const auto map = BuildMap(c, MapKind::Rgb24, geo);
    // The body size is computed from the stride because a compacted frame has no body to measure.
    const BlockPlan plan(map, ShapeFor(c, Writer::Rgb24, map.size()), CFrameData::Stride(4) * 2);
    MemorySink expanded, compacted;
    Frames24 src(&list);
    ASSERT_TRUE(WriteBlocks(plan, src, 0, 2, expanded, {}).ok());
    // The frame is passed as both arguments and so is compacted in place. The expanded bytes must
    // be written before this, as they are the reference.
    CompactFrame(list.get(0), list.get(0));
    CompactFrame(list.get(1), list.get(1));
    // Makes sure the second run really starts from a frame without a body; otherwise the
    // comparison would prove nothing.
    ASSERT_FALSE(list.get(0)->HasBody());
    // A new source for the second run, so nothing the first one may hold from the expanded frames
    // can be used again.
    Frames24 src2(&list);
    ASSERT_TRUE(WriteBlocks(plan, src2, 0, 2, compacted, {}).ok());
    EXPECT_EQ(compacted.bytes, expanded.bytes);
    // The source has to expand a frame outside the list: writing must not give the frames their
    // bodies back.
    EXPECT_FALSE(list.get(0)->HasBody());
    EXPECT_FALSE(list.get(1)->HasBody());
    // The frame colour is R, G, B = 50, 60, 70, and the B byte of pixel (0, 0) was overwritten
    // with 1.
    EXPECT_EQ(slice(expanded.bytes, 0, 3), bytesOf({50, 60, 1}));
}

TEST_F(CardData, MissingAndStaleFiveChannelFramesAreMadeFromTheTwentyFourBitOnes)
{
    // The last two values are W = 9 and Y = 7. They appear in the output wherever a 5-channel
    // frame is made from a 24-bit one, which has no such channels.
    theApp.m_bgColorWY = {0, 0, 0, 9, 7};
    CFrameList list;
    list.push_back(std::make_unique<CFrameData>(4, 2, std::uint8_t(30), std::uint8_t(20), std::uint8_t(10)));
    list.push_back(std::make_unique<CFrameData>(4, 2, std::uint8_t(31), std::uint8_t(21), std::uint8_t(11)));
    // A short list whose one frame a W-aware effect wrote beside frame 0.
    CFrameListWY shortList;
    // Going by the expected bytes, the colour arguments are Y, W, R, G, B: 5, 4, 3, 2, 1 comes out
    // as R, G, B, W, Y = 3, 2, 1, 4, 5.
    shortList.push_back(std::make_unique<CFrameDataWY>(4, 2, std::uint8_t(5), std::uint8_t(4), std::uint8_t(3),
                                                       std::uint8_t(2), std::uint8_t(1)));
    // This mark is what makes the 5-channel frame count as current. The stale list below holds the
    // same bytes without it and is passed over.
    shortList.get(0)->MarkInStepWith(*list.get(0));
    // A full list whose frames are in step with nothing (frame 0 was painted after them).
    CFrameListWY stale;
    for (int i = 0; i < 2; ++i)
        stale.push_back(std::make_unique<CFrameDataWY>(4, 2, std::uint8_t(5), std::uint8_t(4), std::uint8_t(3),
                                                       std::uint8_t(2), std::uint8_t(1)));
    // Five codes, so each lamp gives R, G, B, W, Y and one lamp is enough to show which frame its
    // bytes came from.
    const std::uint8_t rgbw = addSet({2, 1, 0, 100, 101});
    auto ctrl = makeCtrl(1);
    ctrl->m_ports[0] = {cell(0, 0)};
    ctrl->m_portPinSet[0] = rgbw;
    const auto map = BuildMap(*ctrl, MapKind::Channels5, flat(4, 2, 4, 2, &sets));
    const BlockPlan plan(map, ShapeFor(*ctrl, Writer::W, map.size()), CFrameDataWY::Stride(4) * 2);
    struct Case {
        const char* name;
        const CFrameListWY* wy;
        std::vector<std::uint8_t> frame0, frame1;
    };
    // The choice is made frame by frame: with the short list, frame 0 uses its marked twin, while
    // frame 1 has none and is made from the 24-bit frame with W and Y from the background.
    const Case cases[] = {
        {"no 5-channel list", nullptr, bytesOf({30, 20, 10, 9, 7}), bytesOf({31, 21, 11, 9, 7})},
        {"a short list", &shortList, bytesOf({3, 2, 1, 4, 5}), bytesOf({31, 21, 11, 9, 7})},
        {"stale twins", &stale, bytesOf({30, 20, 10, 9, 7}), bytesOf({31, 21, 11, 9, 7})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames5 src(c.wy, &list, theApp.m_bgColorWY);
        MemorySink sink;
        ASSERT_TRUE(WriteBlocks(plan, src, 0, 2, sink, {}).ok());
        EXPECT_EQ(slice(sink.bytes, 0, 5), c.frame0);
        EXPECT_EQ(slice(sink.bytes, 6144, 5), c.frame1);
    }
}

// A body of w's kind whose byte i is i x mul + add.
Body patterned(int cols, int rows, Writer w, int mul, int add)
{
    Body body(cols, rows, w == Writer::Rgb24 ? 3 : 5);
    // The value wraps at 256. With an odd mul, as both callers pass, 256 bytes in a row all
    // differ, so a read that is off by a few bytes gives a wrong value.
    for (std::size_t i = 0; i < body.bytes.size(); ++i)
        body.bytes[i] = std::uint8_t(i * std::size_t(mul) + std::size_t(add));
    return body;
}

// Row r wired on port r mod ports, odd rows from the right.
void wireSerpentine(CCtrlData& ctrl, int cols, int rows, int ports)
{
    // With 37 columns, row 1 runs from column 36 down to 0, so its pixels are read backwards in
    // memory. With 9 rows on 4 ports, port 0 carries rows 0, 4 and 8. The number of ports must be
    // at least 1.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            ctrl.m_ports[std::size_t(r % ports)].push_back(cell(r, r % 2 ? cols - 1 - c : c));
}

// The block of ctrl over body, with byte shuffles of every width and with none, equals
// block[e] = body[map[e]] (0 without a source) with the entries [reversed) inverted.
void expectEntryByEntry(const CCtrlData& ctrl, const CardGeometry& geo, Writer w, const Body& body,
                        std::pair<std::size_t, std::size_t> reversed)
{
    const auto map = BuildMap(ctrl, w == Writer::Rgb24 ? MapKind::Rgb24 : MapKind::Channels5, geo);
    // The reference is built from the map alone, one entry at a time, so it shares no code with
    // the plan's grouping of entries. It is as long as the map, which suits Rgb24 and W but not a
    // WY block of another length.
    std::vector<std::uint8_t> want(map.size(), 0);
    for (std::size_t e = 0; e < map.size(); ++e)
        want[e] = map[e] >= 0 ? body.bytes[std::size_t(map[e])] : 0;
    // The inversion follows the lookup and also covers entries without a source, turning their 0
    // into 255.
    for (std::size_t e = reversed.first; e < reversed.second; ++e)
        want[e] = std::uint8_t(~want[e]);
    // The shuffle width may change the speed but not the bytes: 0 copies without shuffles, 16 and
    // 64 use them.
    for (const int shuffle : {0, 16, 64}) {
        SCOPED_TRACE(shuffle);
        const BlockPlan plan(map, ShapeFor(ctrl, w, map.size()), body.bytes.size(), shuffle);
        std::vector<std::uint8_t> block(plan.blockBytes(), 0);
        plan.fill(body.bytes.data(), block.data());
        EXPECT_EQ(block, want);
        EXPECT_EQ(plan.mappedBytes(), std::size_t(std::count_if(map.begin(), map.end(), [](int o) { return o >= 0; })));
    }
}

TEST_F(CardData, RunsOfPixelsGiveTheBytesOfTheEntryByEntryMap)
{
    // Serpentine rows, a reversed port and pin sets, in both kinds of body.
    const int cols = 37, rows = 9;
    for (const Writer w : {Writer::Rgb24, Writer::W}) {
        SCOPED_TRACE(w == Writer::Rgb24 ? "24-bit" : "5-channel");
        const Body body = patterned(cols, rows, w, 7, 3);
        auto ctrl = makeCtrl(4, 512, 4);
        wireSerpentine(*ctrl, cols, rows, 4);
        ctrl->m_portFlags[1] = 8;
        // In the 5-channel pass the set must name W and Y as well, so that runs of all five bytes
        // of a pixel occur.
        ctrl->m_portPinSet[2] = w == Writer::Rgb24 ? 3 : addSet({2, 1, 0, 100, 101});
        ctrl->m_portPinSet[3] = addSet({2, 1, 0, 5, 4, 3, 255}); // two lamps per chip, one pin unused
        // Port 1 is the flagged one, and at 1536 bytes per port its span runs from 1536 to 3072.
        expectEntryByEntry(*ctrl, flat(cols, rows, cols, rows, &sets), w, body, {1536, 3072});
    }
}

TEST_F(CardData, LongRunsGiveTheBytesOfTheEntryByEntryMap)
{
    // Rows long enough for several shuffles, both ways (the first and the last row of the body
    // among them), a column, chip groups and a reversed port.
    const int cols = 203, rows = 6;
    for (const Writer w : {Writer::Rgb24, Writer::W}) {
        SCOPED_TRACE(w == Writer::Rgb24 ? "24-bit" : "5-channel");
        const Body body = patterned(cols, rows, w, 13, 5);
        // 256 lamps per port make 768 bytes. A row of 203 lamps at 3 bytes needs 609 and fits,
        // while at 4 bytes it needs 812, so port 4 is cut off within its row.
        auto ctrl = makeCtrl(8, 256, 8);
        // As many ports as rows, so ports 0 to 5 get one whole row each; ports 6 and 7 are left
        // for the wiring below.
        wireSerpentine(*ctrl, cols, rows, rows);
        // A column: neighbouring lamps lie a whole stride apart in the body, so these pixels do
        // not join into runs.
        for (int r = 0; r < rows; ++r)
            ctrl->m_ports[6].push_back(cell(r, 7));
        // Row 4 again, this time from the right; the serpentine wiring put it on port 4 from the
        // left.
        for (int c = cols - 1; c >= 0; --c)
            ctrl->m_ports[7].push_back(cell(rows - 2, c));
        ctrl->m_portFlags[3] = 8;
        ctrl->m_portPinSet[1] = w == Writer::Rgb24 ? addSet({2, 1, 0, 5, 4, 3, 255}) : addSet({2, 1, 0, 100, 101});
        ctrl->m_portPinSet[4] = addSet({0, 1, 2, 255});
        // Port 3 is reversed, and at 768 bytes per port its span is 2304 to 3072.
        expectEntryByEntry(*ctrl, flat(cols, rows, cols, rows, &sets), w, body, {3 * 768, 4 * 768});
    }
}

} // namespace
