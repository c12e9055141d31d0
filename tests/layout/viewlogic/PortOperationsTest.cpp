// The option window's operations on controllers and ports, without the window: clearing,
// removing and inserting ports, exchanging and uniting them, port types, adding and deleting
// controllers with the occupancy, and the capacity check before the return to the frames.
#include "core/model/CtrlData.h"
#include "core/model/GlowcastApp.h"
#include "editor/app/SharedState.h"
#include "layout/view/PortOperations.h"
#include "platform/LFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace layoutview;

namespace {

std::uint32_t Code(int col, int row)
{
    return (std::uint32_t(row) << 16) | std::uint32_t(col);
}

// A run of n lamps along row `row` from column `col`.
std::vector<std::uint32_t> Lamps(int col, int row, int n)
{
    std::vector<std::uint32_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(Code(col + i, row));
    return v;
}

struct Grid {
    int cols = 8;
    int rows = 4;
    std::vector<std::uint32_t> cells = std::vector<std::uint32_t>(std::size_t(cols * rows), 0);
    Occupancy Occ() { return Occupancy{&cells, cols, rows}; }
    int At(int c, int r) const { return cells[std::size_t(r * cols + c)]; }
};

CCtrlData Ctrl()
{
    return CCtrlData(std::uint8_t(0));
}

} // namespace

TEST(PortOperations, ClearingAPortRecordsItsLampsInOrderAndFreesTheirCells)
{
    Grid g;
    CCtrlData c = Ctrl();
    c.m_ports[3] = {Code(1, 0), Code(2, 0), Code(2, 1)};
    for (std::uint32_t code : c.m_ports[3])
        g.Occ().Add(code);
    g.Occ().Add(Code(2, 0)); // another port on the same cell
    const std::vector<UndoNode> nodes = ClearPort(c, 3, g.Occ());
    EXPECT_EQ(nodes, (std::vector<UndoNode>{{Code(1, 0), 3, 0}, {Code(2, 0), 3, 1}, {Code(2, 1), 3, 2}}));
    EXPECT_TRUE(c.m_ports[3].empty());
    EXPECT_EQ(g.At(1, 0), 0);
    EXPECT_EQ(g.At(2, 0), 1);
    EXPECT_EQ(g.At(2, 1), 0);
    // Cells outside the grid and counts already 0 are left alone.
    c.m_ports[4] = {Code(100, 0), Code(0, 3)};
    ClearPort(c, 4, g.Occ());
    EXPECT_EQ(g.At(0, 3), 0);
    EXPECT_TRUE(ClearPort(c, 1024, g.Occ()).empty());
}

TEST(PortOperations, RemovingAnEmptyPortMovesTheLaterPortsDown)
{
    // An empty port 5 of a controller that counts 9 ports but holds lamps on port 9 too: ports
    // 5 .. 8 take the lamps of 6 .. 9 and port 9 is left empty, so no lamp is on two ports.
    CCtrlData c = Ctrl();
    for (int p = 0; p < 10; ++p)
        if (p != 5)
            c.m_ports[std::size_t(p)] = {Code(p, 0)};
    c.m_portCount = 9;
    EXPECT_TRUE(RemoveEmptyPort(c, 5));
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(c.m_ports[std::size_t(p)], (std::vector<std::uint32_t>{Code(p, 0)}));
    for (int p = 5; p < 9; ++p)
        EXPECT_EQ(c.m_ports[std::size_t(p)], (std::vector<std::uint32_t>{Code(p + 1, 0)})) << p;
    EXPECT_TRUE(c.m_ports[9].empty());
    // A port that holds lamps is not taken out.
    EXPECT_FALSE(RemoveEmptyPort(c, 4));
    EXPECT_EQ(c.m_ports[4], (std::vector<std::uint32_t>{Code(4, 0)}));

    // At the end of the table the last port becomes empty.
    CCtrlData full = Ctrl();
    full.m_ports[1023] = {Code(1, 1)};
    full.m_portCount = 1024;
    RemoveEmptyPort(full, 1022);
    EXPECT_EQ(full.m_ports[1022], (std::vector<std::uint32_t>{Code(1, 1)}));
    EXPECT_TRUE(full.m_ports[1023].empty());
}

TEST(PortOperations, InsertingAnEmptyPortIsRefusedWhileTheLastPortHoldsLamps)
{
    CCtrlData c = Ctrl();
    c.m_ports[2] = {Code(2, 0)};
    c.m_ports[3] = {Code(3, 0)};
    ASSERT_TRUE(InsertEmptyPort(c, 2));
    EXPECT_TRUE(c.m_ports[2].empty());
    EXPECT_EQ(c.m_ports[3], (std::vector<std::uint32_t>{Code(2, 0)}));
    EXPECT_EQ(c.m_ports[4], (std::vector<std::uint32_t>{Code(3, 0)}));

    c.m_ports[1023] = {Code(7, 3)};
    const auto before = c.m_ports;
    EXPECT_FALSE(InsertEmptyPort(c, 0));
    EXPECT_EQ(c.m_ports, before);
    EXPECT_FALSE(InsertEmptyPort(c, -1));
}

TEST(PortOperations, ExchangingPortsOfOneAndOfTwoControllers)
{
    CCtrlData c = Ctrl();
    c.m_ports[1] = Lamps(0, 0, 2);
    c.m_ports[6] = Lamps(0, 1, 3);
    ExchangePorts(c, 1, 6);
    EXPECT_EQ(c.m_ports[1], Lamps(0, 1, 3));
    EXPECT_EQ(c.m_ports[6], Lamps(0, 0, 2));

    // Port 3 of the third of three controllers goes with port 3 of the first.
    CtrlList ctrls;
    for (int i = 0; i < 3; ++i) {
        ctrls.push_back(std::make_unique<CCtrlData>(std::uint8_t(0)));
        ctrls.back()->m_ports[3] = Lamps(0, i, i + 1);
    }
    ASSERT_TRUE(ExchangeWithNextController(ctrls, 2, 3));
    EXPECT_EQ(ctrls[2]->m_ports[3], Lamps(0, 0, 1));
    EXPECT_EQ(ctrls[0]->m_ports[3], Lamps(0, 2, 3));
    EXPECT_EQ(ctrls[1]->m_ports[3], Lamps(0, 1, 2));
    ctrls.resize(1);
    EXPECT_FALSE(ExchangeWithNextController(ctrls, 0, 3));
}

TEST(PortOperations, UnitingAppendsPortAToPortBWithinTheLimit)
{
    struct Case {
        const char* what;
        int a, b, countA, countB, limit;
        UniteResult result;
    };
    const Case cases[] = {
        {"700 and 400 over 1024", 0, 1, 700, 400, 1024, UniteResult::TooManyLamps},
        {"exactly the limit", 0, 1, 600, 424, 1024, UniteResult::Done},
        {"same port", 2, 2, 1, 1, 1024, UniteResult::BadPorts},
        {"port past the table", 0, 1024, 1, 1, 1024, UniteResult::BadPorts},
        {"negative port", -1, 1, 1, 1, 1024, UniteResult::BadPorts},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CCtrlData c = Ctrl();
        if (IsPortIndex(k.a))
            c.m_ports[std::size_t(k.a)] = Lamps(0, 0, k.countA);
        if (IsPortIndex(k.b) && k.b != k.a)
            c.m_ports[std::size_t(k.b)] = Lamps(0, 1, k.countB);
        const auto before = c.m_ports;
        UndoNode node{9, 9, 9};
        EXPECT_EQ(UnitePorts(c, k.a, k.b, k.limit, &node), k.result);
        if (k.result != UniteResult::Done) {
            EXPECT_EQ(c.m_ports, before);
            EXPECT_EQ(node, (UndoNode{9, 9, 9}));
            continue;
        }
        EXPECT_EQ(node, (UndoNode{Code(0, 0), std::uint32_t(k.a), std::uint32_t(k.b), std::uint32_t(k.countA)}));
        EXPECT_TRUE(c.m_ports[std::size_t(k.a)].empty());
        std::vector<std::uint32_t> expected = Lamps(0, 1, k.countB);
        const std::vector<std::uint32_t> a = Lamps(0, 0, k.countA);
        expected.insert(expected.end(), a.begin(), a.end());
        EXPECT_EQ(c.m_ports[std::size_t(k.b)], expected);
    }
    // An empty port A is refused: there is nothing to move back on undo.
    CCtrlData c = Ctrl();
    c.m_ports[1] = Lamps(0, 0, 2);
    UndoNode node{9, 9, 9};
    EXPECT_EQ(UnitePorts(c, 0, 1, 10, &node), UniteResult::BadPorts);
    EXPECT_EQ(node, (UndoNode{9, 9, 9}));
    EXPECT_EQ(c.m_ports[1], Lamps(0, 0, 2));
}

TEST(PortOperations, PortTypes)
{
    struct Case {
        int type, pixels, group, bytes;
    };
    for (const Case k : {Case{1, 512, 4, 1536}, Case{2, 1024, 2, 3072}, Case{3, 2048, 1, 6144}, Case{4, 256, 8, 768}}) {
        CCtrlData c = Ctrl();
        ASSERT_TRUE(ApplyPortType(c, k.type));
        EXPECT_EQ(c.m_pixelsPerPort, k.pixels);
        EXPECT_EQ(c.m_portsPerGroup, k.group);
        EXPECT_EQ(c.m_bytesPerPort, k.bytes);
        EXPECT_EQ(PortTypeOfPixels(k.pixels), k.type);
    }
    EXPECT_EQ(PortTypeOfPixels(300), 0);
    CCtrlData c = Ctrl();
    EXPECT_FALSE(ApplyPortType(c, 5));
    EXPECT_EQ(c.m_pixelsPerPort, 512);

    // A port of 300 lamps does not fit 256 per port; 2048 is never too small.
    c.m_ports[0] = Lamps(0, 0, 300);
    c.m_portCount = 1;
    EXPECT_TRUE(CheckPortType(c, 4).anyLamps);
    EXPECT_TRUE(CheckPortType(c, 4).portTooFull);
    EXPECT_FALSE(CheckPortType(c, 1).portTooFull);
    EXPECT_FALSE(CheckPortType(c, 3).portTooFull);
    // Only ports below the port count are looked at.
    c.m_portCount = 0;
    EXPECT_FALSE(CheckPortType(c, 4).anyLamps);
}

TEST(PortOperations, ControllersAreAddedFromTheSettingsAndDeletedWithTheirLamps)
{
    gctest::ScopedAppFolders folders;
    ResetSharedState();
    LFile(theApp.SettingsPath(), QStringLiteral("Main")).WriteInt(QStringLiteral("ControlerType"), 3);
    const std::unique_ptr<CCtrlData> added = NewController(2);
    EXPECT_EQ(added->m_model, 3);
    EXPECT_EQ(added->m_pixelsPerPort, 1024);
    EXPECT_EQ(NewController(9)->m_pixelsPerPort, 512);

    Grid g;
    CtrlList ctrls;
    for (int i = 0; i < 3; ++i)
        ctrls.push_back(std::make_unique<CCtrlData>(std::uint8_t(i)));
    ctrls[1]->m_ports[0] = Lamps(0, 0, 3);
    ctrls[1]->m_ports[1023] = {Code(5, 3)};
    ctrls[2]->m_ports[0] = {Code(0, 0)};
    for (const auto& c : ctrls)
        for (const auto& port : c->m_ports)
            for (std::uint32_t code : port)
                g.Occ().Add(code);
    EXPECT_EQ(g.At(0, 0), 2);
    ASSERT_TRUE(DeleteController(ctrls, 1, g.Occ()));
    ASSERT_EQ(ctrls.size(), 2u);
    EXPECT_EQ(ctrls[1]->m_model, 2);
    EXPECT_EQ(g.At(0, 0), 1);
    EXPECT_EQ(g.At(1, 0), 0);
    EXPECT_EQ(g.At(5, 3), 0);
    EXPECT_FALSE(DeleteController(ctrls, 2, g.Occ()));
    EXPECT_FALSE(DeleteController(ctrls, -1, g.Occ()));
    ResetSharedState();
}

TEST(PortOperations, UsedPortCountIsOneMoreThanTheHighestPortWithLamps)
{
    CCtrlData c = Ctrl();
    EXPECT_EQ(UsedPortCount(c), 0);
    c.m_ports[7] = {Code(0, 0)};
    EXPECT_EQ(UsedPortCount(c), 8);
    c.m_ports[1023] = {Code(0, 0)};
    EXPECT_EQ(UsedPortCount(c), 1024);
}

TEST(PortOperations, CapacityOfAPortByItsPinSet)
{
    const std::uint8_t rgb[] = {2, 1, 0};
    const std::uint8_t twoLamps[] = {0, 1, 2, 3, 4, 5};     // B1 .. R2: q = 5 / 3 = 1
    const std::uint8_t withWhite[] = {2, 1, 0, 100, 255};   // W1: q = (100 - 100) / 2 = 0
    const std::uint8_t secondWhite[] = {2, 1, 0, 102, 255}; // W2: q = 1
    struct Case {
        std::span<const std::uint8_t> map;
        int count;
        std::optional<int> capacity;
    };
    const Case cases[] = {
        {rgb, 3, 512},           {twoLamps, 6, 512}, {withWhite, 4, 384},
        {secondWhite, 4, 768},   {rgb, 0, std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(PinSetPortCapacity(512, PinSetShape{k.count, k.map}), k.capacity) << k.count;
}

TEST(PortOperations, OverCapacityPortsOnePerControllerBelowModel5)
{
    CtrlList ctrls;
    for (int model : {0, 4, 5}) {
        ctrls.push_back(std::make_unique<CCtrlData>(std::uint8_t(model)));
        auto& c = *ctrls.back();
        c.m_ports[1] = Lamps(0, 0, 20);
        c.m_ports[2] = Lamps(0, 1, 30);
        c.m_portCount = 3;
    }
    ctrls[1]->m_portPinSet[1] = 1;  // a set of the table: 512 x 3 / 3 x 1 = 512, not over
    ctrls[1]->m_portPinSet[2] = 99; // not in the table: not checked
    const std::uint8_t rgb[] = {2, 1, 0};
    const PinSetLookup table = [&](int index) -> std::optional<PinSetShape> {
        if (index >= 6)
            return std::nullopt;
        return PinSetShape{3, rgb};
    };
    // Pin set 0 takes the option window's limit, 25: controller 0 fails at port 2 (its first
    // port over), controller 1 has nothing over, model 5 is not checked.
    EXPECT_EQ(FindOverCapacityPorts(ctrls, 25, table), (std::vector<OverCapacity>{{0, 2, 25}}));
    EXPECT_EQ(FindOverCapacityPorts(ctrls, 10, table), (std::vector<OverCapacity>{{0, 1, 10}}));
    ctrls[1]->m_portPinSet[2] = 0;
    EXPECT_EQ(FindOverCapacityPorts(ctrls, 10, table), (std::vector<OverCapacity>{{0, 1, 10}, {1, 2, 10}}));
}
