// Whole data files of the card output as the editor writes them from its state (controllers,
// pin sets, the selected frame set and its 5-channel twins, the W mode), byte for byte. Each
// expected file was worked out by hand from the byte-map rules: ports of ppp lamps own
// ppp x 3 bytes, a lamp of pin set 0 gives R, G, B of the frame pixel at
// trunc(cell x frame / grid + 0.4), a chip group of another pin set gives its channel codes,
// entries without a source stay 0 and a reversed port's span is inverted.
#include "layout/card/CardData.h"
#include "layout/card/CardOutput.h"

#include "editor/app/SharedState.h"
#include "core/model/CtrlData.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/FrameUndo.h"
#include "core/model/GlowcastApp.h"
#include "layout/file/LayoutFile.h"
#include "layout/file/LightSettingModel.h"
#include "layout/file/PinSetEditor.h"
#include "layout/file/PinSets.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace card;

namespace {

std::uint32_t cell(int row, int col)
{
    return (std::uint32_t(row) << 16) | std::uint32_t(col);
}

using Bytes = std::vector<std::uint8_t>;

// Picture row r (0 = top), column c of a frame: B, G, R.
void setPixel(CFrameData& f, int r, int c, int b, int g, int red)
{
    std::uint8_t* p = f.Row(f.Height() - 1 - r) + 3 * c;
    p[0] = std::uint8_t(b);
    p[1] = std::uint8_t(g);
    p[2] = std::uint8_t(red);
}
// The W byte of a 5-channel pixel.
void setW(CFrameDataWY& f, int r, int c, int w) { f.Row(f.Height() - 1 - r)[5 * c + 3] = std::uint8_t(w); }

class NoCards final : public CardVolumes {
public:
    std::vector<CardVolume> mounted() override { return {}; }
};

// Answers the save dialog with one path and records how the output ended.
class SaveTo final : public CardOutputUi {
public:
    explicit SaveTo(QString path) : m_path(std::move(path)) {}
    std::optional<QString> savePath(const QString&) override { return m_path; }
    std::optional<QString> chooseCard(const std::vector<CardVolume>&) override { return std::nullopt; }
    bool confirmWipe(const CardVolume&, int) override { return false; }
    void progress(int) override {}
    bool copyProgress(const QString&, std::int64_t, std::int64_t) override { return true; }
    void nothingWritten() override { failures << QStringLiteral("nothing written"); }
    void finished(const QStringList&) override { ++done; }
    void failed(const QStringList& f) override { failures << f; }

    int done = 0;
    QStringList failures;

private:
    QString m_path;
};

// The editor's state for one output: a 2 x 2 frame set of two frames,
//   frame 0: (0,0) B1 G2 R3   (0,1) B7 G8 R9   (1,0) B11 G12 R13   (1,1) B4 G5 R6
//   frame 1: every pixel B10 G20 R30
// and the controllers, pin sets and grid the case makes.
class CardGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        g_pinSets = BuiltInPinSets();
        theApp.m_bgColorWY = {0, 0, 0, 50, 0};
        ASSERT_TRUE(g_frameManager.Add(2, 2));
        g_frameManager.Select(0);
        CFrameData& f0 = *g_pFrames->at(0);
        setPixel(f0, 0, 0, 1, 2, 3);
        setPixel(f0, 0, 1, 7, 8, 9);
        setPixel(f0, 1, 0, 11, 12, 13);
        setPixel(f0, 1, 1, 4, 5, 6);
        g_pFrames->push_back(std::make_unique<CFrameData>(2, 2, std::uint8_t(30), std::uint8_t(20), std::uint8_t(10)));
    }
    void TearDown() override
    {
        ResetSharedState();
        ClearPinSets();
    }

    // A controller of ports with ppp lamps each, one port per group.
    static CCtrlData& addCtrl(int ports, int ppp)
    {
        auto c = std::make_unique<CCtrlData>(std::uint8_t{0});
        c->m_portCount = std::uint16_t(ports);
        c->m_pixelsPerPort = std::uint16_t(ppp);
        c->m_portsPerGroup = 1;
        g_ctrlData.push_back(std::move(c));
        return *g_ctrlData.back();
    }
    // The RGBW pin set typed into the pin-set editor ("R1G1B1W1", four channels); its index.
    static std::uint8_t storeRgbw()
    {
        const pinedit::PinStringParse typed = pinedit::ParsePinString(QStringLiteral("R1G1B1W1"));
        const pinedit::StoreResult r = pinedit::StorePinSet(g_pinSets, QStringLiteral("RGBW"), 4, typed.pins);
        EXPECT_EQ(r.kind, pinedit::StoreResult::Kind::Appended);
        return std::uint8_t(r.index);
    }
    // One port of four lamps on the RGBW set, the lamps at (0, 0) and (1, 1); W mode as the
    // port's set has it; the 5-channel list of the selected set, each twin made from its
    // 24-bit frame.
    static void rgbwPortWithTwins()
    {
        CCtrlData& c = addCtrl(1, 4);
        c.m_ports[0] = {cell(0, 0), cell(1, 1)};
        c.m_portPinSet[0] = storeRgbw();
        SetChannelFlags(theApp, ComputeChannelFlags(g_ctrlData, g_pinSets));
        EXPECT_EQ(theApp.m_useW, 1);
        EXPECT_EQ(theApp.m_useWY, 0);
        CFrameListWY& wy = *g_frameManager.EnsureFramesWY(0);
        wy.clear();
        for (const auto& f : *g_pFrames)
            wy.push_back(MakeTwinWY(*f));
    }

public:
    gctest::ScopedAppFolders m_folders; // the settings file a layout load writes
    gctest::ScratchDir m_dir;
};

struct Case {
    const char* name;
    int gridCols, gridRows;
    std::function<void(CardGolden&)> make;
    std::vector<std::pair<QString, Bytes>> files; // every file of the output, in full
};

TEST_F(CardGolden, DataFilesOfSmallOutputs)
{
    const QString one = QStringLiteral("CtrlData.dat");
    const QString first = QStringLiteral("CtrlData_1.dat");
    const Case cases[] = {
        {"one controller, one port of pin set 0", 2, 2,
         [](CardGolden&) { addCtrl(1, 2).m_ports[0] = {cell(0, 0), cell(1, 1)}; },
         {{one, {3, 2, 1, 6, 5, 4, /* frame 1 */ 30, 20, 10, 30, 20, 10}}}},
        {"a reversed port: its span inverted, lamps without a source 255", 2, 2,
         [](CardGolden&) {
             CCtrlData& c = addCtrl(1, 2);
             c.m_ports[0] = {cell(0, 0)};
             c.m_portFlags[0] = 8;
         },
         {{one, {252, 253, 254, 255, 255, 255, /* frame 1 */ 225, 235, 245, 255, 255, 255}}}},
        {"two controllers, one file each", 2, 2,
         [](CardGolden&) {
             addCtrl(1, 2).m_ports[0] = {cell(0, 0)};
             CCtrlData& c = addCtrl(2, 2);
             c.m_ports[0] = {cell(0, 1)};
             c.m_ports[1] = {cell(1, 0)};
         },
         {{first, {3, 2, 1, 0, 0, 0, /* frame 1 */ 30, 20, 10, 0, 0, 0}},
          {QStringLiteral("CtrlData_2.dat"),
           {9, 8, 7, 0, 0, 0, 13, 12, 11, 0, 0, 0, /* frame 1 */ 30, 20, 10, 0, 0, 0, 30, 20, 10, 0, 0, 0}}}},
        {"a typed R1G1B1W1 pin set: R, G, B, W per lamp from the twins", 2, 2,
         [](CardGolden&) {
             rgbwPortWithTwins();
             // W levels a W-aware effect wrote beside frame 0.
             setW(*g_pFramesWY->at(0), 0, 0, 77);
             setW(*g_pFramesWY->at(0), 1, 1, 88);
         },
         {{one, {3, 2, 1, 77, 6, 5, 4, 88, 0, 0, 0, 0, /* frame 1 */ 30, 20, 10, 50, 30, 20, 10, 50, 0, 0, 0, 0}}}},
        {"a grid of 6 x 6 over 2 x 2 frames: lamps past the last row or column have no source", 6, 6,
         [](CardGolden&) {
             // Rows and columns 0, 1 read 0; 2, 3, 4 read 1; 5 reads 2, past the frame.
             CCtrlData& c = addCtrl(2, 4);
             c.m_ports[0] = {cell(0, 0), cell(5, 3), cell(3, 4), cell(0, 5)};
             c.m_ports[1] = {cell(5, 0), cell(2, 1)};
             c.m_portFlags[1] = 8;
         },
         {{one, {3,   2,   1,   0,   0,   0,   6,   5,   4,   0,   0,   0,
                 255, 255, 255, 242, 243, 244, 255, 255, 255, 255, 255, 255,
                 /* frame 1 */
                 30,  20,  10,  0,   0,   0,   30,  20,  10,  0,   0,   0,
                 255, 255, 255, 225, 235, 245, 255, 255, 255, 255, 255, 255}}}},
        {"frame 0 painted after its twin was made: the painted colours", 2, 2,
         [](CardGolden&) {
             rgbwPortWithTwins();
             setW(*g_pFramesWY->at(1), 1, 1, 99); // frame 1's twin stays in step
             // A paint tool: the step is recorded, then the 24-bit frame is painted.
             FrameHistory history;
             history.SaveUndo(FrameUndoStep::Rewrite, 0, 1, CurrentFrameTarget());
             setPixel(*g_pFrames->at(0), 0, 0, 100, 110, 120);
         },
         {{one, {120, 110, 100, 50, 6, 5, 4, 50, 0, 0, 0, 0, /* frame 1 */ 30, 20, 10, 50, 30, 20, 10, 99, 0, 0, 0, 0}}}},
        {"a layout whose port names a pin set past the table: read as pin set 0", 2, 2,
         [](CardGolden& t) {
             std::vector<std::unique_ptr<CCtrlData>> ctrls;
             auto c = std::make_unique<CCtrlData>(std::uint8_t{0});
             c->m_portCount = 1;
             c->m_pixelsPerPort = 2;
             c->m_portsPerGroup = 1;
             c->m_ports[0] = {cell(0, 0), cell(1, 1)};
             c->m_portPinSet[0] = 9;
             ctrls.push_back(std::move(c));
             layout::LayoutSource src;
             src.rows = 2;
             src.cols = 2;
             src.ctrls = &ctrls;
             src.pinSets = &g_pinSets;
             const QString path = t.m_dir.file(QStringLiteral("show.scu"));
             ASSERT_TRUE(layout::SaveLayoutFiles(path, src, 0).ok());
             layout::LayoutState st;
             ASSERT_TRUE(layout::LoadLayoutFile(path, g_pinSets, st).ok());
             layout::CommitLoadedLayout(st, path);
             // The record keeps its port type; the small port of these cases again.
             g_ctrlData.front()->m_pixelsPerPort = 2;
             g_ctrlData.front()->m_portsPerGroup = 1;
             EXPECT_EQ(g_ctrlData.front()->m_portPinSet[0], 0);
             EXPECT_EQ(g_ctrlData.front()->m_portPinSet[1], 0);
         },
         {{one, {3, 2, 1, 6, 5, 4, /* frame 1 */ 30, 20, 10, 30, 20, 10}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.make(*this);
        CardGeometry geo;
        geo.frameCols = 2;
        geo.frameRows = 2;
        geo.gridCols = c.gridCols;
        geo.gridRows = c.gridRows;
        geo.pinSets = &g_pinSets;
        const QString folder = m_dir.file(QString::fromLatin1(c.name).left(12).replace(u' ', u'_'));
        ASSERT_TRUE(QDir().mkpath(folder));
        SaveTo ui(folder + u'/' + c.files.front().first);
        NoCards cards;
        ASSERT_TRUE(COutData(geo).OutputToCard(0, 2, ui, cards));
        EXPECT_EQ(ui.failures, QStringList());
        EXPECT_EQ(ui.done, 1);
        for (const auto& [name, want] : c.files) {
            QFile f(folder + u'/' + name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray got = f.readAll();
            EXPECT_EQ(Bytes(got.begin(), got.end()), want) << name.toStdString();
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), qsizetype(c.files.size()));
    }
}

} // namespace
