// The layout view's small dialogs as a user reaches them, each answered by a modal hook: the
// pattern settings on the pattern buffer (then pasted), the picture placement live with its
// arrows, the DMX address file, the layout scale that keeps every controller, the array
// counts of a counted array, the lamp repeat of tool 5; and a wired port beyond the port
// count that survives the layout file.
#include "LayoutViewFixture.h"

#include "core/controls/DocFileDialog.h"
#include "layout/dialogs/DlgArrayCopy.h"
#include "layout/dialogs/DlgDMXAddrSetting.h"
#include "layout/dialogs/DlgPasteSet.h"
#include "layout/dialogs/DlgPixRepeat.h"
#include "layout/dialogs/DlgSculptScale.h"
#include "layout/dialogs/DlgSizeSetting.h"
#include "layout/view/LayoutTools.h"
#include "platform/LFile.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QTableWidget>

using namespace layouttest;

namespace {

// Every test starts with a view made by Make() and registered with the command router, so a dialog
// can be opened by key, by click or by command number. Tests wire lamps directly through Wire, and
// read results from the view's public state, from g_ctrlData or from the files written.
class SculptViewDialogsTest : public LayoutViewTest {
protected:
    void SetUp() override
    {
        LayoutViewTest::SetUp();
        Make();
        // dispatch() and query() act through the router's current view, so this must follow
        // Make(), which the tests rely on to provide m_view.
        gc::CommandRouter::instance().setView(m_view);
    }
    // Places lamps without using a tool. A lamp lives in two places that must agree: the count of
    // its cell and the port's ordered list. The port's former list is replaced but its cells are
    // not counted down, so call this on an empty port. m_portCount is left alone, which some tests
    // below depend on.
    void Wire(CCtrlData& c, int port, std::vector<std::uint32_t> lamps)
    {
        for (std::uint32_t code : lamps)
            m_view->Cells().Add(code);
        // The move empties lamps, so it has to come after the loop that counts the cells.
        c.m_ports[std::size_t(port)] = std::move(lamps);
    }
};

TEST_F(SculptViewDialogsTest, PatternSettingsTurnThePatternThatIsThenPasted)
{
    // A 3 x 2 pattern copied from cells (2, 2), (4, 2), (3, 3).
    Wire(*g_ctrlData[0], 0, {Code(2, 2), Code(4, 2), Code(3, 3)});
    // The region is left, top, right, bottom with the last two exclusive: columns 2 to 4 and rows
    // 2 to 3, which gives the 3 x 2 pattern.
    m_view->CopyRegionToPattern({2, 2, 5, 4});
    ASSERT_EQ(m_view->m_patternLineCount, 1);
    EXPECT_TRUE(gc::CommandRouter::instance().query(32891).enabled());
    int opened = 0;
    {
        // The hook is limited to its block, so each later dialog meets only the answer written for
        // it.
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            EXPECT_EQ(d.templateId(), CDlgPasteSet::IDD);
            EXPECT_TRUE(d.IsDlgButtonChecked(CDlgPasteSet::IDC_MODE));
            d.CheckDlgButton(CDlgPasteSet::IDC_MODE_45, true);
            ++opened;
            d.pressOk();
        });
        m_view->setFocus();
        Key(Qt::Key_V); // V: pattern settings
    }
    EXPECT_EQ(opened, 1);
    // The 45 degree turn sends a relative cell (x, y) to (x - y, x + y). For the 3 x 2 pattern x -
    // y runs from -1 to 2 and x + y from 0 to 3, so the rectangle grows to 4 x 4 with its top left
    // corner kept.
    EXPECT_EQ(m_view->m_patternRect, (std::array<int, 4>{2, 2, 6, 6}));
    // Relative to (2, 2) the lamps are (0, 0), (2, 0), (1, 1). They turn to (0, 0), (2, 2), (0,
    // 2), and a shift of 1 to the right removes the negative column: (1, 0), (3, 2), (1, 2). The
    // wiring order is unchanged.
    EXPECT_EQ(m_view->m_patternLines[0], (std::vector<std::uint32_t>{Code(3, 2), Code(5, 4), Code(3, 4)}));
    // Cancel leaves the pattern as it is.
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            d.CheckDlgButton(CDlgPasteSet::IDC_MODE_90, true);
            d.pressCancel();
        });
        // The command opens the same dialog as the V key.
        gc::CommandRouter::instance().dispatch(32891);
    }
    EXPECT_EQ(m_view->m_patternRect, (std::array<int, 4>{2, 2, 6, 6}));
    // The turned pattern is pasted at (10, 10) onto port 4.
    Key(Qt::Key_5);
    m_view->setFocus();
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(m_view->m_tool, layoutview::kToolPaste);
    QTest::mouseClick(m_view, Qt::LeftButton, {}, At(10, 10));
    Pump();
    // Each lamp moves by the clicked cell less the pattern's corner, here by 8 both ways: (3, 2)
    // lands on (11, 10) and (5, 4) on (13, 12).
    EXPECT_EQ(g_ctrlData[0]->m_ports[4], (std::vector<std::uint32_t>{Code(11, 10), Code(13, 12), Code(11, 12)}));
}

TEST_F(SculptViewDialogsTest, PlacementFollowsTheArrowsLiveAndCancelRestores)
{
    // The picture rectangle is left, top, right, bottom in tenths of a cell, so 320 is the width
    // of 32 cells that the dialog shows.
    m_view->m_pictureRect = {0, 0, 320, 240};
    std::vector<std::array<int, 4>> seen;
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            auto& dlg = dynamic_cast<CDlgSizeSetting&>(d);
            EXPECT_EQ(d.GetDlgItemText(CDlgSizeSetting::IDC_WIDTH), QStringLiteral("32"));
            // 24 clicks on the left's up arrow: 2.4 cells, 24 tenths.
            auto* up = d.item(CDlgSizeSetting::IDC_SPIN_LEFT)->findChild<QAbstractButton*>(QStringLiteral("up"));
            ASSERT_NE(up, nullptr);
            for (int i = 0; i < 24; ++i)
                up->click();
            // The rectangle is recorded while the dialog is still open, because Cancel puts the
            // old one back before the dialog call returns.
            seen.push_back(m_view->m_pictureRect);
            dlg.OnSpin(CDlgSizeSetting::IDC_SPIN_HEIGHT, -1);
            seen.push_back(m_view->m_pictureRect);
            d.SetDlgItemText(CDlgSizeSetting::IDC_TOP, QStringLiteral("1.2"));
            qobject_cast<QAbstractButton*>(d.item(CDlgSizeSetting::IDC_APPLY))->click();
            seen.push_back(m_view->m_pictureRect);
            d.pressCancel();
        });
        m_view->setFocus();
        Key(Qt::Key_S, Qt::ShiftModifier); // Shift+S: picture placement
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (std::array<int, 4>{24, 0, 344, 240})); // live, rounded to the tenth
    EXPECT_EQ(seen[1], (std::array<int, 4>{24, 0, 344, 239})); // down takes 0.1 away
    // A new top moves the picture and keeps its height: 1.2 cells is 12 tenths, and 12 + 239 = 251
    // is the bottom.
    EXPECT_EQ(seen[2], (std::array<int, 4>{24, 12, 344, 251}));
    EXPECT_EQ(m_view->m_pictureRect, (std::array<int, 4>{0, 0, 320, 240})) << "Cancel restores";
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            d.SetDlgItemText(CDlgSizeSetting::IDC_LEFT, QStringLiteral("0.5"));
            d.pressOk();
        });
        gc::CommandRouter::instance().dispatch(32893);
    }
    // OK keeps the change. The left edge at 0.5 cells is 5 tenths and the width of 320 is
    // unchanged, so the right edge is 325.
    EXPECT_EQ(m_view->m_pictureRect, (std::array<int, 4>{5, 0, 325, 240}));
}

// Four openings of the dialog share one address file, and each checks what the one before left
// behind. The order matters: the two refused writes are compared with, or follow, the file of the
// second success.
TEST_F(SculptViewDialogsTest, DmxAddressFileGoesToTheLayoutsFolder)
{
    theApp.m_sculptFile = m_files.file(QStringLiteral("show.scu"));
    m_files.write(QStringLiteral("show.scu"), "x");
    QString folder;
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            EXPECT_EQ(d.templateId(), CDlgDMXAddrSetting::IDD);
            folder = dynamic_cast<CDlgDMXAddrSetting&>(d).m_folder;
            EXPECT_FALSE(d.item(CDlgDMXAddrSetting::IDC_FIELD)->isEnabled());
            d.SetDlgItemInt(CDlgDMXAddrSetting::IDC_ADDRESS, 300);
            d.SetDlgItemInt(CDlgDMXAddrSetting::IDC_VALUE, 48);
            // A successful write closes the dialog by itself, so no button is pressed here.
            dynamic_cast<CDlgDMXAddrSetting&>(d).WriteAddress();
        });
        gc::CommandRouter::instance().dispatch(32917);
    }
    EXPECT_EQ(QDir(folder), QDir(m_files.path()));
    // Address 300 is 0x012C, stored with its low byte 2c second and its high byte 01 fifth. The
    // value 48 is the 30 between them, and the last byte holds the flags, 00 while no option is
    // chosen.
    EXPECT_EQ(gctest::hex(m_files.read(QStringLiteral("dmraddr.dat"))), QStringLiteral("ff 2c ff 30 01 00"));

    // The field switch, field 3, the second output and the fourth order: flags 0x77.
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            auto& dlg = dynamic_cast<CDlgDMXAddrSetting&>(d);
            d.SetDlgItemInt(CDlgDMXAddrSetting::IDC_ADDRESS, 300);
            d.CheckDlgButton(CDlgDMXAddrSetting::IDC_FIELD_ON, true);
            // The handler is called directly after the box is checked; it is what makes the field
            // number editable.
            dlg.OnFieldSwitch();
            EXPECT_TRUE(d.item(CDlgDMXAddrSetting::IDC_FIELD)->isEnabled());
            d.SetDlgItemInt(CDlgDMXAddrSetting::IDC_FIELD, 3);
            d.CheckDlgButton(CDlgDMXAddrSetting::IDC_OUTPUT_2, true);
            d.CheckDlgButton(CDlgDMXAddrSetting::IDC_ORDER_4, true);
            dlg.WriteAddress();
            EXPECT_TRUE(d.ended());
        });
        gc::CommandRouter::instance().dispatch(32917);
    }
    // Only the flags byte differs from the first write. The value was not typed again, and 30
    // shows that 48 still applies.
    EXPECT_EQ(gctest::hex(m_files.read(QStringLiteral("dmraddr.dat"))), QStringLiteral("ff 2c ff 30 01 77"));
    // The folder is remembered in the settings file: another layout (or a later run) opens
    // the dialog there still.
    theApp.m_sculptFile = QStringLiteral("/elsewhere/other.scu");
    // The remembered folder wins over the folder of the current layout, which now lies elsewhere.
    EXPECT_EQ(QDir(CDlgDMXAddrSetting::DefaultFolder()), QDir(m_files.path()));
    EXPECT_EQ(QDir(LFile(theApp.SettingsPath(), QStringLiteral("Main")).GetString(QStringLiteral("DmxAddressFolder"))),
              QDir(m_files.path()));
    theApp.m_sculptFile = m_files.file(QStringLiteral("show.scu"));

    // Address 65536 is refused: the file stays as it was, the dialog stays open.
    m_messages.clear();
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            // The file has two bytes for the address, so 65535 is the largest that fits; 65536
            // would lose its top bit and read back as 0.
            d.SetDlgItemText(CDlgDMXAddrSetting::IDC_ADDRESS, QStringLiteral("65536"));
            dynamic_cast<CDlgDMXAddrSetting&>(d).WriteAddress();
            EXPECT_FALSE(d.ended());
            d.pressCancel();
        });
        gc::CommandRouter::instance().dispatch(32917);
    }
    EXPECT_EQ(m_messages.texts().size(), 1u);
    EXPECT_EQ(gctest::hex(m_files.read(QStringLiteral("dmraddr.dat"))), QStringLiteral("ff 2c ff 30 01 77"));

    // A folder that cannot be written: "Write file fail!" and the dialog stays.
    m_messages.clear();
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            auto& dlg = dynamic_cast<CDlgDMXAddrSetting&>(d);
            // The parent folders do not exist either, so the write fails whatever rights the user
            // running the test has.
            dlg.m_folder = m_files.file(QStringLiteral("no/such/folder"));
            dlg.WriteAddress();
            EXPECT_FALSE(d.ended());
            d.pressCancel();
        });
        gc::CommandRouter::instance().dispatch(32917);
    }
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_EQ(m_messages.texts()[0].toStdString(), "Write file fail!");
}

// Scales twice in a row, the second time from the grid the first one left. The scale is a divisor:
// 64 columns at 1.5 give 42.67, rounded up to 43, and 48 rows give 32.
TEST_F(SculptViewDialogsTest, ScalingKeepsEveryControllerAndEveryLamp)
{
    // A 64 x 48 layout with two controllers; the second never shown in the option window.
    theApp.m_cols = 64;
    theApp.m_rows = 48;
    m_view->NewLayout(64, 48);
    g_ctrlData.push_back(std::make_unique<CCtrlData>(std::uint8_t(2)));
    m_option->OnLayoutLoaded();
    // These references are read again after each scaling, so the scaling has to change the
    // controllers in place and not put new objects in the list.
    CCtrlData& a = *g_ctrlData[0];
    CCtrlData& b = *g_ctrlData[1];
    Wire(a, 0, {Code(0, 0), Code(63, 47)});
    Wire(b, 5, {Code(63, 0), Code(62, 1), Code(0, 47)});
    a.m_portPinSet[0] = 3;
    a.m_portFlags[0] = 0x58; // grey 5, reversed
    b.m_portPinSet[5] = 4;
    b.m_portFlags[5] = 0x08;
    b.m_portIcId[5] = 9;
    b.m_pixelsPerPort = 1024;
    b.m_portCount = 0;
    for (float scale : {1.5f, 2.5f}) {
        // Full copies, since a and b themselves change during the command.
        const CCtrlData keepA = a, keepB = b;
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            EXPECT_EQ(d.templateId(), CDlgSculptScale::IDD);
            d.SetDlgItemText(CDlgSculptScale::IDC_SCALE_X, QString::number(double(scale)));
            d.SetDlgItemText(CDlgSculptScale::IDC_SCALE_Y, QString::number(double(scale)));
            d.pressOk();
            EXPECT_TRUE(d.ended());
        });
        const int cols = m_view->m_gridCols, rows = m_view->m_gridRows;
        gc::CommandRouter::instance().dispatch(32937);
        EXPECT_LT(m_view->m_gridCols, cols);
        EXPECT_EQ(theApp.m_cols, m_view->m_gridCols);
        EXPECT_EQ(theApp.m_rows, m_view->m_gridRows);
        ASSERT_EQ(g_ctrlData.size(), 2u) << scale;
        EXPECT_EQ(a.m_ports[0].size(), 2u) << scale;
        EXPECT_EQ(b.m_ports[5].size(), 3u) << scale;
        EXPECT_EQ(a.m_portPinSet, keepA.m_portPinSet);
        EXPECT_EQ(a.m_portFlags, keepA.m_portFlags);
        EXPECT_EQ(b.m_portPinSet, keepB.m_portPinSet);
        EXPECT_EQ(b.m_portFlags, keepB.m_portFlags);
        EXPECT_EQ(b.m_portIcId, keepB.m_portIcId);
        EXPECT_EQ(b.m_pixelsPerPort, 1024);
        EXPECT_EQ(b.m_model, 2);
        EXPECT_EQ(b.m_portOrder, keepB.m_portOrder);
        EXPECT_EQ(a.m_portCount, 1);
        // The count was 0 although port 5 is wired; scaling raises it to the highest wired port
        // plus one, 5 + 1 = 6.
        EXPECT_EQ(b.m_portCount, 6);
        // The far corner lamp stays in the grid, and the occupancy counts every lamp.
        const std::uint32_t corner = a.m_ports[0][1];
        EXPECT_LT(int(corner & 0xFFFF), m_view->m_gridCols);
        EXPECT_LT(int(corner >> 16), m_view->m_gridRows);
        if (scale == 1.5f)
            EXPECT_EQ(corner, Code(42, 31)); // column 63 of 64 kept: the grid is 43 wide
        std::uint64_t total = 0;
        for (std::uint32_t n : m_view->m_cells)
            total += n;
        // Lamps may fall into the same cell when the grid shrinks, so a cell holds a count and not
        // a flag. The sum has to stay 2 + 3 lamps.
        EXPECT_EQ(total, 5u);
        EXPECT_EQ(m_view->m_cells.size(), std::size_t(m_view->m_gridCols) * m_view->m_gridRows);
        EXPECT_TRUE(m_view->m_undoList.empty());
        EXPECT_EQ(m_view->m_modified, 1);
    }
}

TEST_F(SculptViewDialogsTest, AScaleOfZeroLeavesTheDialogOpenAndTheLayoutAlone)
{
    const auto cols = m_view->m_gridCols;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        // The grid size is divided by the scale, so 0 gives no usable grid. OK is refused, and the
        // hook has to cancel to let the dialog end.
        d.SetDlgItemText(CDlgSculptScale::IDC_SCALE_X, QStringLiteral("0"));
        d.pressOk();
        EXPECT_FALSE(d.ended());
        d.pressCancel();
    });
    gc::CommandRouter::instance().dispatch(32937);
    EXPECT_EQ(m_view->m_gridCols, cols);
}

TEST_F(SculptViewDialogsTest, ACountedArrayAsksForItsCounts)
{
    m_view->setFocus();
    Key(Qt::Key_D);
    std::vector<std::pair<int, int>> proposed;
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            EXPECT_EQ(d.templateId(), CDlgArrayCopy::IDD);
            proposed.emplace_back(d.GetDlgItemInt(CDlgArrayCopy::IDC_COLS), d.GetDlgItemInt(CDlgArrayCopy::IDC_ROWS));
            d.SetDlgItemInt(CDlgArrayCopy::IDC_COLS, 3);
            d.SetDlgItemInt(CDlgArrayCopy::IDC_ROWS, 2);
            d.pressOk();
        });
        // Ctrl+click on (5, 4): the counted array from that cell (top-left corner).
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::ControlModifier, At(5, 4));
        Pump();
    }
    ASSERT_EQ(proposed.size(), 1u);
    // The dialog proposes as many tiles as fit from the clicked cell to the right and bottom
    // edges. On a 32 x 24 grid that is 27 x 20 from (5, 4).
    EXPECT_EQ(proposed[0], std::make_pair(m_view->m_gridCols - 5, m_view->m_gridRows - 4));
    // 3 columns by 2 rows of a one-lamp tile.
    EXPECT_EQ(g_ctrlData[0]->m_ports[0].size(), 6u);
    // Cancel wires nothing and records no step.
    const std::size_t steps = m_view->m_undoList.size();
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) { d.pressCancel(); });
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::ControlModifier, At(5, 9));
        Pump();
    }
    EXPECT_EQ(g_ctrlData[0]->m_ports[0].size(), 6u);
    EXPECT_EQ(m_view->m_undoList.size(), steps);
    // Counts that place no tile are refused with a message; nothing is recorded or marked.
    m_view->m_modified = 0;
    m_messages.clear();
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            d.SetDlgItemInt(CDlgArrayCopy::IDC_COLS, 0);
            d.SetDlgItemInt(CDlgArrayCopy::IDC_ROWS, 2);
            d.pressOk();
        });
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::ControlModifier, At(5, 9));
        Pump();
    }
    // The expected text comes from the view's own function, given the refused counts, the clicked
    // cell and the grid size, so the test checks the values and not the wording.
    EXPECT_EQ(m_messages.texts(), QStringList{CSculptView::ArrayPlacesNothingText(
                                      {0, 2}, 5, 9, m_view->m_gridCols, m_view->m_gridRows)});
    EXPECT_EQ(g_ctrlData[0]->m_ports[0].size(), 6u);
    EXPECT_EQ(m_view->m_undoList.size(), steps);
    EXPECT_EQ(m_view->m_modified, 0);
}

// The proposed count fills the last period: with n lamps up to and including the clicked one, it
// is the period less n mod period. The lamp at (6, 1) is the sixth, so period 8 gives 8 - 6 = 2.
TEST_F(SculptViewDialogsTest, RepeatToolProposesAWholePeriodAndStoresIt)
{
    Wire(*g_ctrlData[0], 0, {Code(1, 1), Code(2, 1), Code(3, 1), Code(4, 1), Code(5, 1), Code(6, 1)});
    // Set before the dialog opens, as the proposal starts from this stored period.
    LFile(theApp.SettingsPath(), QStringLiteral("Main")).WriteInt(QStringLiteral("SnapNumber"), 0);
    m_view->setFocus();
    Key(Qt::Key_R);
    EXPECT_EQ(m_view->m_tool, layoutview::kToolRepeat);
    int proposed = -1;
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            EXPECT_EQ(d.templateId(), CDlgPixRepeat::IDD);
            // A stored period of 0 counts as 8: the lamp at position 5 gets 2 copies.
            EXPECT_EQ(d.GetDlgItemInt(CDlgPixRepeat::IDC_PERIOD), 8);
            proposed = d.GetDlgItemInt(CDlgPixRepeat::IDC_COUNT);
            d.SetDlgItemInt(CDlgPixRepeat::IDC_PERIOD, 4); // 4 - (6 mod 4) = 2
            // Changing the period recomputes the count at once, with no further call from the
            // test.
            EXPECT_EQ(d.GetDlgItemInt(CDlgPixRepeat::IDC_COUNT), 2);
            d.SetDlgItemInt(CDlgPixRepeat::IDC_PERIOD, 5); // 5 - (6 mod 5) = 4
            EXPECT_EQ(d.GetDlgItemInt(CDlgPixRepeat::IDC_COUNT), 4);
            d.pressOk();
        });
        QTest::mouseClick(m_view, Qt::LeftButton, {}, At(6, 1));
        // The second click on the same cell completes a region of one cell. The pair runs the
        // repeat once, as the 10 lamps below show.
        QTest::mouseClick(m_view, Qt::LeftButton, {}, At(6, 1));
        Pump();
    }
    EXPECT_EQ(proposed, 2);
    // The 6 wired lamps plus the 4 copies proposed for period 5.
    EXPECT_EQ(g_ctrlData[0]->m_ports[0].size(), 10u);
    EXPECT_EQ(g_ctrlData[0]->m_ports[0].back(), Code(6, 1));
    // Cells are stored row by row, so (6, 1) is at 1 * columns + 6. It counts the original lamp
    // and its 4 copies.
    EXPECT_EQ(m_view->m_cells[std::size_t(1 * m_view->m_gridCols + 6)], 5u);
    // OK stores the last period entered, which the next repeat starts from.
    EXPECT_EQ(LFile(theApp.SettingsPath(), QStringLiteral("Main")).GetInt(QStringLiteral("SnapNumber"), 0), 5);
    EXPECT_TRUE(m_view->m_undoList.empty());
}

TEST_F(SculptViewDialogsTest, RepeatRefreshesTheCountOfEveryPortItChanged)
{
    // The repeat copies the lamps of every port in the region, not only of the selected ones.
    Wire(*g_ctrlData[0], 0, {Code(1, 1), Code(2, 1)});
    Wire(*g_ctrlData[0], 1, {Code(3, 1), Code(4, 1)});
    m_option->UpdatePortList(false);
    m_option->m_portList->clearSelection();
    // Only port 1 is selected, so a refresh limited to the selection would leave the row of port 0
    // showing 2.
    m_option->m_portList->selectRow(1);
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            d.SetDlgItemInt(CDlgPixRepeat::IDC_COUNT, 1);
            d.pressOk();
        });
        // The right and bottom edges are exclusive: columns 1 to 4 of row 1, which hold the lamps
        // of both ports. One copy of each takes every port from 2 lamps to 4.
        m_view->RepeatLampsInZone({1, 1, 5, 2});
    }
    ASSERT_EQ(g_ctrlData[0]->m_ports[0].size(), 4u);
    ASSERT_EQ(g_ctrlData[0]->m_ports[1].size(), 4u);
    EXPECT_EQ(m_option->m_portList->item(0, 1)->text(), QStringLiteral("4"));
    EXPECT_EQ(m_option->m_portList->item(1, 1)->text(), QStringLiteral("4"));
    EXPECT_EQ(m_view->m_modified, 1);
}

TEST_F(SculptViewDialogsTest, AWiredPortBeyondThePortCountSurvivesTheLayoutFile)
{
    // The second controller, never shown in the option window, keeps its port count 0 while
    // its port 7 is wired; the first one counts 1 port but port 40 is wired too.
    g_ctrlData.push_back(std::make_unique<CCtrlData>(std::uint8_t(0)));
    Wire(*g_ctrlData[0], 0, {Code(1, 1)});
    Wire(*g_ctrlData[0], 40, {Code(2, 2), Code(3, 2)});
    g_ctrlData[0]->m_portCount = 1;
    Wire(*g_ctrlData[1], 7, {Code(5, 5)});
    g_ctrlData[1]->m_portPinSet[7] = 2;
    g_ctrlData[1]->m_portCount = 0;
    const QString path = m_files.file(QStringLiteral("wired"));
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            // The name is given without an extension; saving adds .scu, as the load below expects.
            d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, path);
            d.pressOk();
        });
        m_view->OnCommand(32870);
    }
    // The file is read into a separate state, so the checks see what was written and not the
    // controllers still in memory.
    layout::LayoutState st;
    ASSERT_TRUE(layout::LoadLayoutFile(path + QStringLiteral(".scu"), g_pinSets, st).ok());
    ASSERT_EQ(st.ctrls.size(), 2u);
    // The saved count reaches the highest wired port: index 40 makes 41 ports, although the
    // controller said 1. In the same way port 7 of the second controller makes 8.
    EXPECT_EQ(st.ctrls[0]->m_portCount, 41);
    EXPECT_EQ(st.ctrls[0]->m_ports[40], (std::vector<std::uint32_t>{Code(2, 2), Code(3, 2)}));
    EXPECT_EQ(st.ctrls[1]->m_portCount, 8);
    EXPECT_EQ(st.ctrls[1]->m_ports[7], (std::vector<std::uint32_t>{Code(5, 5)}));
    EXPECT_EQ(st.ctrls[1]->m_portPinSet[7], 2);
}

} // namespace
