// The controller model table: its names and columns, the model and sub-controller choices,
// and the ports per group a saved and reloaded layout gives back.
#include "core/model/CtrlModels.h"

#include "core/model/CtrlData.h"
#include "platform/ByteStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// ppp 0 / k 0: the choice changes neither.
struct Row {
    int model;
    const char16_t* name;
    // For models 0 to 8 wyBytes is three times portLimit, for example 1024 and 3072. Rows 9 to 11
    // pair 512 with 6144, so neither column can be worked out from the other and both are listed.
    int setPpp, setK, portLimit, wyBytes, wyPorts, firstLoadedK;
};
// firstLoadedK 0 = 2048 / lamps per port.
const Row kRows[] = {
    {0, u"CT-01", 0, 0, 512, 1536, 0, 0},
    {1, u"CT-02", 2048, 1, 2048, 6144, 1, 0},
    {2, u"CT-03", 512, 4, 512, 1536, 4, 0},
    {3, u"CT-04", 1024, 1, 1024, 3072, 1, 0},
    {4, u"CT-05", 1024, 2, 1024, 3072, 2, 2},
    {5, u"CT-06", 1024, 4, 1024, 3072, 4, 4},
    {6, u"CT-07", 1024, 8, 1024, 3072, 8, 8},
    {7, u"CT-08", 1024, 12, 1024, 3072, 12, 12},
    {8, u"CT-09", 1024, 2, 1024, 3072, 2, 0},
    {9, u"CT-10", 512, 4, 512, 6144, 1, 0},
    {10, u"CT-11", 1024, 2, 512, 6144, 1, 0},
    {11, u"CT-12", 2048, 1, 512, 6144, 1, 0},
};
} // namespace

TEST(CtrlModels, Table)
{
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.model);
        // The model number is itself the index, so the order of the names is tested too: two
        // swapped rows fail here.
        const auto& slot = g_ctrlModelNames[r.model];
        const std::u16string name(r.name);
        EXPECT_EQ(std::u16string(slot.data()), name);
        EXPECT_EQ(CtrlModelName(r.model), name);
        // The compare above stops at the first zero, so this loop looks at the rest of the slot.
        // For a five-letter name it covers units 5 to 19.
        for (std::size_t i = name.size(); i < slot.size(); ++i)
            EXPECT_EQ(slot[i], u'\0'); // zero-filled slot of 20
        const CtrlModelRow& row = CtrlModelRowFor(r.model);
        EXPECT_EQ(row.offeredBy, r.model < 9 ? CtrlModelDialog::Model : CtrlModelDialog::SubController);
        EXPECT_EQ(row.setPixelsPerPort, r.setPpp);
        EXPECT_EQ(row.setPortsPerGroup, r.setK);
        EXPECT_EQ(PortLimitAfterDelete(r.model), r.portLimit);
        EXPECT_EQ(WyBytesPerPort(r.model), r.wyBytes);
        EXPECT_EQ(WyPortsPerBlock(r.model), r.wyPorts);
        EXPECT_EQ(row.firstCtrlLoadedPortsPerGroup, r.firstLoadedK);
    }
    // Twelve names of 20 two-byte units make 480 bytes; a changed row count or slot size stops the
    // build.
    static_assert(sizeof(g_ctrlModelNames) == 12 * 20 * 2);
}

TEST(CtrlModels, IndexesAbove11ActLikeTheSubControllerRows)
{
    // 12 is the first number past the table and 255 the largest that fits one byte. Both must give
    // fallback values, with an empty name, rather than index the table.
    for (int model : {12, 100, 200, 255}) {
        EXPECT_EQ(WyBytesPerPort(model), 6144) << model;
        EXPECT_EQ(WyPortsPerBlock(model), 1) << model;
        EXPECT_EQ(PortLimitAfterDelete(model), 512) << model;
        EXPECT_EQ(CtrlModelRowFor(model).firstCtrlLoadedPortsPerGroup, 0) << model;
        EXPECT_EQ(CtrlModelName(model), u"");
    }
}

TEST(CtrlModels, ChoosingAModelInTheModelDialog)
{
    struct Case { int row; std::uint16_t ppp; std::uint8_t k; bool choose; std::uint16_t wantPpp; std::uint8_t wantK; std::uint8_t wantModel; };
    const Case cases[] = {
        {0, 256, 8, true, 256, 8, 0},     // CT-01 keeps the port layout, enables the port-type buttons
        {7, 512, 4, false, 1024, 12, 7},  // CT-08
        {3, 512, 4, false, 1024, 1, 3},   // CT-04
        {1, 512, 4, false, 2048, 1, 1},
        {9, 512, 4, false, 512, 4, 2},    // not a row of the model dialog: nothing changes
        {-1, 512, 4, false, 512, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Model 2 is the starting point because none of the accepted rows is 2, so a wantModel of
        // 2 shows that a refused row left the model alone.
        CCtrlData d(2);
        d.m_pixelsPerPort = c.ppp;
        d.m_portsPerGroup = c.k;
        d.m_bytesPerPort = 777;
        // The result is true for row 0 alone. It is false both for a row that was applied, such as
        // 7, and for one that was refused, such as 9, so a caller cannot read it as success or
        // failure.
        EXPECT_EQ(ApplyCtrlModel(d, c.row), c.choose);
        EXPECT_EQ(d.m_pixelsPerPort, c.wantPpp);
        EXPECT_EQ(d.m_portsPerGroup, c.wantK);
        EXPECT_EQ(d.m_model, c.wantModel);
        EXPECT_EQ(d.m_bytesPerPort, 777); // never changed by a model choice
    }
}

TEST(CtrlModels, ChoosingASubControllerKeepsTheModel)
{
    // Positions 0 to 2 give the values of table rows 9 to 11: position 1 gives 1024 and 2, as row
    // 10 does. Here the result does tell whether the position was accepted.
    struct Case { int position; bool ok; std::uint16_t ppp; std::uint8_t k; };
    const Case cases[] = {{0, true, 512, 4}, {1, true, 1024, 2}, {2, true, 2048, 1}, {3, false, 256, 8}, {-1, false, 256, 8}};
    for (const Case& c : cases) {
        CCtrlData d(6);
        d.m_pixelsPerPort = 256;
        d.m_portsPerGroup = 8;
        d.m_bytesPerPort = 768;
        EXPECT_EQ(ApplySubCtrlType(d, c.position), c.ok) << c.position;
        EXPECT_EQ(d.m_pixelsPerPort, c.ppp) << c.position;
        EXPECT_EQ(d.m_portsPerGroup, c.k) << c.position;
        EXPECT_EQ(d.m_model, 6) << c.position;
        EXPECT_EQ(d.m_bytesPerPort, 768) << c.position;
    }
}

TEST(CtrlModels, PortLimitAfterDeletingTheSecondController)
{
    struct Case { int firstModel; int limit; };
    for (const Case& c : {Case{1, 2048}, Case{0, 512}, Case{2, 512}, Case{5, 1024}}) {
        std::vector<std::unique_ptr<CCtrlData>> ctrls;
        // The second controller has model 3, whose limit is 1024. Expected limits of 2048 and 512
        // therefore show that the value comes from the controller that stays, not from the deleted
        // one.
        ctrls.push_back(std::make_unique<CCtrlData>(std::uint8_t(c.firstModel)));
        ctrls.push_back(std::make_unique<CCtrlData>(std::uint8_t(3)));
        ctrls.pop_back();
        EXPECT_EQ(PortLimitAfterDelete(ctrls.front()->m_model), c.limit) << c.firstModel;
    }
}

// Ports per group is not stored: a reloaded layout derives 2048 / lamps per port, and only
// the first controller of models 4..7 gets the model's value back. The ".cfg" header and the
// controllers depend on exactly this, so it is kept as it is.
TEST(CtrlModels, PortsPerGroupAfterSaveAndLoad)
{
    // The value after loading can differ from the one chosen: CT-04 sets 1 port per group, but
    // 2048 / 1024 gives 2 after a reload. With two controllers of model 6 the first gets 8 back
    // and the second keeps 2048 / 1024 = 2.
    struct Case { const char* what; std::vector<int> models; std::vector<int> wantK; };
    const Case cases[] = {
        {"CT-04 first", {3}, {2}},
        {"CT-07 first and second", {6, 6}, {8, 2}},
        {"CT-08 first, CT-05 second", {7, 4}, {12, 2}},
        {"CT-02 first", {1}, {1}},
        {"CT-09 first", {8}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One writer takes all the records of a case back to back, so they must be loaded in the
        // order they were saved.
        gc::ByteWriter w;
        for (int m : c.models) {
            CCtrlData d(0);
            ApplyCtrlModel(d, m);
            ASSERT_TRUE(d.Save(w));
        }
        gc::ByteReader r(w.data());
        std::vector<std::unique_ptr<CCtrlData>> loaded;
        for (std::size_t i = 0; i < c.models.size(); ++i) {
            auto d = std::make_unique<CCtrlData>(std::uint8_t(0));
            ASSERT_EQ(d->Load(r, '7'), 1);
            loaded.push_back(std::move(d));
        }
        // This runs after the whole list is loaded, because which controller gets its model's
        // value back depends on its place in the list.
        RestoreLoadedPortsPerGroup(loaded);
        for (std::size_t i = 0; i < loaded.size(); ++i)
            EXPECT_EQ(loaded[i]->m_portsPerGroup, c.wantK[i]) << i;
    }
    // An empty list has no first controller to restore, and the call must cope with that.
    std::vector<std::unique_ptr<CCtrlData>> none;
    RestoreLoadedPortsPerGroup(none);
}
