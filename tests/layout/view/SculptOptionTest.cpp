// The option window with the mouse: the controller list and its buttons, the model and
// sub-controller dialogs, the port types, the port list (selection, groups, centring), its
// context commands, the port-operation dialog and the port limit.
#include "LayoutViewFixture.h"

#include "core/model/LangTexts.h"
#include "layout/view/LayoutUndo.h"
#include "layout/view/PortOperate.h"
#include "platform/LFile.h"
#include "platform/ui/Dialog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <functional>

using namespace layouttest;
using namespace layoutview;

namespace {

// Row is the list's row, which differs from the port index while a group is closed. The row is
// scrolled into view first because visualItemRect gives viewport coordinates, and a row outside
// the viewport would put the click where no item is. The viewport gets the event, since that is
// the child widget in which an item view takes the mouse.
void ClickRow(QTableWidget* list, int row, Qt::KeyboardModifiers mods = {})
{
    list->scrollToItem(list->item(row, 0));
    const QRect r = list->visualItemRect(list->item(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, r.center());
}

// The rectangle is worked out once, before the first click, and used for all the events, so they
// land on the same spot as a real double click does.
void DoubleClickRow(QTableWidget* list, int row)
{
    list->scrollToItem(list->item(row, 0));
    const QRect r = list->visualItemRect(list->item(row, 0));
    // As a window system delivers it: press, release, double click, release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, r.center());
}

// Clicks the middle of the control with this id. ASSERT_NE returns from this helper alone, so
// after a missing control the test goes on with the failure recorded and the id printed.
void Click(CSculptOption* o, int id)
{
    QWidget* w = o->item(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

QStringList Entries(const QComboBox* c)
{
    QStringList s;
    for (int i = 0; i < c->count(); ++i)
        s << c->itemText(i);
    return s;
}

// Opens the settings file anew on each call, so it sees what the program has written so far. The
// default of -1 keeps a missing key apart from a stored 0.
int Settings(const char* key)
{
    return LFile(theApp.SettingsPath(), QStringLiteral("Main")).GetInt(QString::fromLatin1(key), -1);
}

} // namespace

// Each test calls Make() itself, so that it can first set the grid size or write the layout file
// to open.
class SculptOptionTest : public LayoutViewTest {
protected:
    // A history on both stacks from the user's own steps: two empty ports inserted at port 11
    // of the current controller, the second undone. Port 11 is selected afterwards.
    void MakeHistory()
    {
        // Rows count from 0 and labels from 1, so row 10 is port 11 as long as no group above it
        // is closed. The tests keep their lamps on lower ports, which an insertion here doesn't
        // move.
        ClickRow(m_option->m_portList, 10);
        m_option->OnPortCommand(CSculptOption::ID_PORT_INSERT);
        m_option->OnPortCommand(CSculptOption::ID_PORT_INSERT);
        // Undo takes one of the two steps over to the redo stack, which leaves one on each. A test
        // can then tell whether a command empties both stacks or neither.
        m_view->OnUndo();
        ASSERT_EQ(m_view->m_undoList.size(), 1u);
        ASSERT_EQ(m_view->m_redoList.size(), 1u);
    }
};

// The starting state with no layout file named: one controller, the default 512 lamps per port,
// and the first port selected. Other tests build on these values.
TEST_F(SculptOptionTest, OpensWithItsListsAndPortZeroSelected)
{
    Make();
    EXPECT_EQ(Entries(m_option->m_ctrlList), QStringList{QStringLiteral("1")});
    EXPECT_EQ(m_option->CurrentController(), 0);
    EXPECT_EQ(m_option->m_portList->rowCount(), 1024);
    EXPECT_EQ(m_option->m_portList->horizontalHeaderItem(0)->text(), g_langTexts.m_lblPort);
    EXPECT_EQ(m_option->m_portList->horizontalHeaderItem(1)->text(), g_langTexts.m_lblCount);
    // The label counts from 1 while GetItemPort returns the index from 0: row 15 shows "16" and
    // stands for port index 15.
    EXPECT_EQ(m_option->m_portList->item(15, 0)->text(), QStringLiteral("16"));
    EXPECT_EQ(m_option->GetItemPort(15), 15);
    EXPECT_EQ(m_option->m_selPorts, (std::vector<std::uint16_t>{0}));
    EXPECT_TRUE(m_option->m_portList->item(0, 0)->isSelected());
    EXPECT_EQ(m_option->m_portLimit, 512);
    EXPECT_EQ(m_option->GetDlgItemText(CSculptOption::IDC_PORT_LIMIT), QStringLiteral("512"));
    auto* limit = m_option->itemAs<QComboBox>(CSculptOption::IDC_PORT_LIMIT);
    EXPECT_EQ(limit->itemText(0), QStringLiteral("32")) << "the grid's column count comes first";
    EXPECT_TRUE(m_option->IsDlgButtonChecked(CSculptOption::IDC_TYPE_512));
    EXPECT_TRUE(m_option->IsDlgButtonChecked(CSculptOption::IDC_WIRE_ROWS));
    EXPECT_TRUE(m_option->IsDlgButtonChecked(CSculptOption::IDC_PATH_SNAKE));
    EXPECT_EQ(m_option->m_wirePath, 1);
    // With a single controller, Delete is off, so a layout keeps at least one.
    EXPECT_FALSE(m_option->item(CSculptOption::IDC_DELETE_CONTROLLER)->isEnabled());
    EXPECT_EQ(m_option->GetDlgItemText(CSculptOption::IDC_MODULES), g_langTexts.m_lblSinglePixel);
    EXPECT_EQ(m_option->m_moduleIndex, 0);
    // The swatches are the port colours.
    EXPECT_EQ(m_option->m_portColours[9], (Rgb{170, 0, 170}));
    // Reads a pixel in the middle of the icon, clear of its edges. Setting the alpha byte makes
    // the value comparable with qRgb, which is opaque by definition.
    const QImage swatch = m_option->m_portList->item(9, 0)->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(swatch.pixel(8, 8) | 0xFF000000u, qRgb(170, 0, 170));
}

TEST_F(SculptOptionTest, AFirstControllerOf2048LampsPerPortChecksItsButton)
{
    // The file has to exist and be named in theApp before Make(), because the windows take up the
    // layout as they open. The second controller has no ports at all; it is there so that Delete
    // becomes available.
    theApp.m_sculptFile = WriteLayout(m_files, QStringLiteral("big.scu"), 10, 10, {{{0, Lamps(0, 0, 3)}}, {}}, 2048);
    Make();
    EXPECT_TRUE(m_option->IsDlgButtonChecked(CSculptOption::IDC_TYPE_2048));
    EXPECT_EQ(m_option->m_portType, 3);
    // Ports per group times lamps per port is 2048 in the cases tested here: 2048 gives 1, 1024
    // gives 2 and 256 gives 8.
    EXPECT_EQ(g_ctrlData[0]->m_portsPerGroup, 1);
    EXPECT_TRUE(m_option->item(CSculptOption::IDC_DELETE_CONTROLLER)->isEnabled());
    EXPECT_EQ(m_option->m_portList->item(0, 1)->text(), QStringLiteral("3"));
}

TEST_F(SculptOptionTest, PortListSelectionWithTheMouse)
{
    Make();
    QTableWidget* list = m_option->m_portList;
    ClickRow(list, 3);
    EXPECT_EQ(m_option->m_selPorts, (std::vector<std::uint16_t>{3}));
    // Shift extends the selection from the row last clicked, 3, through 5. The Ctrl click that
    // follows adds row 9 without dropping the others, and the last plain click replaces them all.
    ClickRow(list, 5, Qt::ShiftModifier);
    EXPECT_EQ(m_option->m_selPorts, (std::vector<std::uint16_t>{3, 4, 5}));
    ClickRow(list, 9, Qt::ControlModifier);
    EXPECT_EQ(m_option->m_selPorts, (std::vector<std::uint16_t>{3, 4, 5, 9}));
    ClickRow(list, 1);
    EXPECT_EQ(m_option->m_selPorts, (std::vector<std::uint16_t>{1}));
    // The layout view takes the keyboard after a click.
    EXPECT_TRUE(m_view->hasFocus());
}

TEST_F(SculptOptionTest, DoubleClickCentresOnThePortAndOpensAndClosesGroups)
{
    Make();
    // The sums below take a cell of 10 pixels, which makes the 32 x 24 grid 320 x 240. The fitted
    // zoom of a newly opened view would give other numbers.
    AtDefaultZoom();
    g_ctrlData[0]->m_ports[16] = {Code(20, 10)};
    g_ctrlData[0]->m_ports[20] = Lamps(0, 0, 4);
    // The lamps were written straight into the controller, so the list has to be told to read the
    // counts again.
    m_option->UpdatePortList(false);
    QTableWidget* list = m_option->m_portList;
    DoubleClickRow(list, 16);
    // The view: cell (20, 10) starts at the client centre.
    EXPECT_EQ(m_view->m_originX, 209 + 160 - 200);
    // The origin is the middle of the grid in pixels. Here it is (169, 179), so the grid's top
    // left corner is at (169 - 160, 179 - 120) = (9, 59), and cell (20, 10) begins at (9 + 200, 59
    // + 100) = (209, 159), half of 418 x 318.
    EXPECT_EQ(m_view->m_originY, 159 + 120 - 100);
    // Ports 17 .. 31 are hidden.
    EXPECT_EQ(list->rowCount(), 1024 - 15);
    // With the group closed, rows 0 to 16 still match ports 0 to 16, and the next row jumps to
    // port index 32. Code that takes a row for a port goes wrong from here on, which is why
    // GetItemPort exists.
    EXPECT_EQ(m_option->GetItemPort(17), 32);
    DoubleClickRow(list, 16);
    EXPECT_EQ(list->rowCount(), 1024);
    EXPECT_EQ(m_option->GetItemPort(20), 20);
    EXPECT_EQ(list->item(20, 1)->text(), QStringLiteral("4")) << "shown again with its count";
    // A port that is no multiple of 16 only centres.
    DoubleClickRow(list, 20);
    EXPECT_EQ(list->rowCount(), 1024);
    // The first lamp of port 20 is in column 0, so nothing is taken off for the column: the grid's
    // left edge itself moves to 209.
    EXPECT_EQ(m_view->m_originX, 209 + 160 - 0);
}

TEST_F(SculptOptionTest, AddingAndDeletingControllersWithTheButtons)
{
    Make();
    LFile(theApp.SettingsPath(), QStringLiteral("Main")).WriteInt(QStringLiteral("ControlerType"), 2);
    // A dummy step, put there to show that adding a controller empties the undo list.
    m_view->m_undoList.push_back(std::make_unique<UndoList>());
    Click(m_option, CSculptOption::IDC_TYPE_1024);
    ASSERT_EQ(m_option->m_portType, 2);
    // The flag is set back before the button under test, so that a 1 afterwards can come from
    // adding the controller and not from the change of port type.
    m_view->m_modified = 0;
    Click(m_option, CSculptOption::IDC_ADD_CONTROLLER);
    ASSERT_EQ(g_ctrlData.size(), 2u);
    EXPECT_EQ(g_ctrlData[1]->m_model, 2);
    // The new controller takes the lamps per port of the button checked just before, 1024, and so
    // has two ports to a group.
    EXPECT_EQ(g_ctrlData[1]->m_pixelsPerPort, 1024);
    EXPECT_EQ(g_ctrlData[1]->m_portsPerGroup, 2);
    EXPECT_EQ(Entries(m_option->m_ctrlList), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(m_option->CurrentController(), 1);
    EXPECT_EQ(m_option->m_portLimit, 1024);
    EXPECT_TRUE(m_option->item(CSculptOption::IDC_DELETE_CONTROLLER)->isEnabled());
    EXPECT_TRUE(m_view->m_undoList.empty());
    EXPECT_EQ(m_view->m_modified, 1);
    EXPECT_EQ(Settings("ControlerType"), 2);

    // Deleting the second controller: its lamps leave the grid, no question is asked.
    g_ctrlData[1]->m_ports[0] = Lamps(0, 0, 2);
    // A cell holds the number of lamps on it. The lamps were written straight into the port, so
    // the counts are set by hand to match. Deleting the controller takes one off each of its
    // cells: 2 becomes 1 and 1 becomes 0.
    m_view->m_cells[0] = 2; // the first controller has a lamp there too
    m_view->m_cells[1] = 1;
    m_view->m_modified = 0;
    Click(m_option, CSculptOption::IDC_DELETE_CONTROLLER);
    ASSERT_EQ(g_ctrlData.size(), 1u);
    EXPECT_EQ(m_view->m_cells[0], 1);
    EXPECT_EQ(m_view->m_cells[1], 0);
    EXPECT_EQ(Entries(m_option->m_ctrlList), QStringList{QStringLiteral("1")});
    EXPECT_FALSE(m_option->item(CSculptOption::IDC_DELETE_CONTROLLER)->isEnabled());
    EXPECT_EQ(m_view->m_modified, 1);
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

TEST_F(SculptOptionTest, ChoosingAnotherControllerRefreshesThePortList)
{
    Make();
    g_ctrlData.push_back(std::make_unique<CCtrlData>(std::uint8_t(0)));
    g_ctrlData[1]->m_pixelsPerPort = 256;
    g_ctrlData[1]->m_ports[2] = Lamps(0, 3, 5);
    // The second controller was added behind the window's back; OnLayoutLoaded makes the window
    // list it, without which there would be no entry 1 to choose.
    m_option->OnLayoutLoaded();
    m_view->m_undoList.push_back(std::make_unique<UndoList>());
    m_option->m_ctrlList->setCurrentIndex(1);
    EXPECT_EQ(m_option->m_portList->item(2, 1)->text(), QStringLiteral("5"));
    // The port count is the highest port in use, not the number of ports with lamps: only index 2
    // is filled, which gives 3.
    EXPECT_EQ(m_option->GetDlgItemInt(CSculptOption::IDC_PORT_COUNT), 3);
    EXPECT_EQ(m_option->m_portLimit, 256);
    // Changing the controller drops the undo history, so a test that needs steps must choose its
    // controller first.
    EXPECT_TRUE(m_view->m_undoList.empty());
    EXPECT_EQ(m_view->CurrentCtrl(), g_ctrlData[1].get());
}

TEST_F(SculptOptionTest, TheModelDialogChangesTheModelAndTheLabels)
{
    Make();
    // currentRow() gives -1 when no row is chosen, so -2 shows that the hook never ran.
    int shownSel = -2;
    QString shownTitle;
    // The hook runs while the dialog is open, in place of a user: it notes what the dialog shows,
    // picks row 4 and presses OK. An assertion that fails in here leaves the lambda, not the test.
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        auto* list = d.itemAs<QListWidget>(1171);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 9);
        shownSel = list->currentRow();
        shownTitle = d.windowTitle();
        list->setCurrentRow(4);
        d.pressOk();
    });
    g_ctrlData[0]->m_model = 1;
    Click(m_option, CSculptOption::IDC_MODEL);
    EXPECT_EQ(shownSel, 1);
    EXPECT_EQ(shownTitle, g_langTexts.m_titleModifyController);
    EXPECT_EQ(g_ctrlData[0]->m_model, 4);
    EXPECT_EQ(g_ctrlData[0]->m_pixelsPerPort, 1024);
    EXPECT_EQ(g_ctrlData[0]->m_portsPerGroup, 2);
    // The entry is the controller's number, then a point and the model's name. For model 0 the
    // number stands alone, as in the tests above.
    EXPECT_EQ(Entries(m_option->m_ctrlList), QStringList{QStringLiteral("1.CT-05")});
    EXPECT_EQ(m_option->m_portList->horizontalHeaderItem(0)->text(), g_langTexts.m_lblStandAlone);
    EXPECT_FALSE(m_option->item(CSculptOption::IDC_TYPE_512)->isEnabled());
    EXPECT_FALSE(m_option->item(CSculptOption::IDC_TYPE_2048)->isEnabled());
    EXPECT_FALSE(m_option->item(CSculptOption::IDC_TYPE_GROUP)->isEnabled());
    EXPECT_TRUE(m_option->item(CSculptOption::IDC_TYPE_256)->isEnabled());
    EXPECT_EQ(m_option->m_portLimit, 1024);
    // The brackets hold group and place in the group, both from 1. With two ports to a group,
    // index 5 gives 5 / 2 + 1 = 3 and 5 % 2 + 1 = 2.
    EXPECT_EQ(m_option->m_portList->item(5, 0)->text(), QStringLiteral("6 (3-2)"));
    // The label alone has changed; the row still stands for the same port index.
    EXPECT_EQ(m_option->GetItemPort(5), 5);
    EXPECT_EQ(Settings("ControlerType"), 4);
    EXPECT_EQ(m_view->m_modified, 1);
}

TEST_F(SculptOptionTest, PortLabelsHeadingAndSubControllersFollowANewlyLoadedLayout)
{
    // The file is written but not named in theApp, so the window opens on a new layout and this
    // one comes in later, through LoadLayout.
    const QString other = WriteLayout(m_files, QStringLiteral("other.scu"), 20, 10, {{{0, Lamps(0, 0, 3)}}});
    Make();
    QTableWidget* list = m_option->m_portList;
    // The room a label takes, icon and margins apart.
    const auto fits = [list](const QString& text) {
        // Only the text and icon widths are added up, so this is the least width the column may
        // have.
        return list->columnWidth(0) >= list->fontMetrics().horizontalAdvance(text) + list->iconSize().width();
    };
    const struct {
        const char* what;
        std::function<void()> load;
    } loads[] = {
        {"Open Layout", [&] { ASSERT_EQ(m_view->LoadLayout(other), 1); }},
        {"New Layout", [&] { m_view->NewLayout(16, 8); }},
    };
    // Both ways of replacing a layout go through the same checks. The second pass starts from what
    // the first one loaded, so the labels and names are set up anew each time.
    for (const auto& l : loads) {
        SCOPED_TRACE(l.what);
        // A model change (CT-05, two ports a group) and a sub-controller name.
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            // One hook serves both dialogs and tells them apart by the list each contains: itemAs
            // gives null for a control that isn't there.
            if (auto* models = d.itemAs<QListWidget>(1171))
                models->setCurrentRow(4);
            else if (auto* subs = d.itemAs<QListWidget>(1261))
                subs->setCurrentRow(1);
            d.pressOk();
        });
        // The sub-controller comes first and the model last, so the labels checked next follow
        // from the model's two ports to a group.
        Click(m_option, CSculptOption::IDC_SUB_ADD);
        Click(m_option, CSculptOption::IDC_MODEL);
        ASSERT_EQ(list->horizontalHeaderItem(0)->text(), g_langTexts.m_lblStandAlone);
        // The last port has the longest label: 1023 / 2 + 1 = 512 and 1023 % 2 + 1 = 2. If this
        // one fits, the shorter ones do too.
        ASSERT_EQ(list->item(1023, 0)->text(), QStringLiteral("1024 (512-2)"));
        ASSERT_EQ(m_option->m_subCtrlList->count(), 1);
        // Not cut off: the widest label and the heading fit their column.
        EXPECT_TRUE(fits(list->item(1023, 0)->text()));
        EXPECT_TRUE(fits(g_langTexts.m_lblStandAlone));

        // A row other than the first, so that a selection kept across the load differs from the
        // one a new window starts with.
        ClickRow(list, 7);
        l.load();
        // As in a window opened on the new layout: plain port numbers under "Port", no
        // sub-controller names; the selected port stays selected.
        EXPECT_EQ(list->horizontalHeaderItem(0)->text(), g_langTexts.m_lblPort);
        EXPECT_EQ(list->item(5, 0)->text(), QStringLiteral("6"));
        EXPECT_EQ(list->item(1023, 0)->text(), QStringLiteral("1024"));
        EXPECT_EQ(list->rowCount(), 1024);
        EXPECT_EQ(m_option->m_subCtrlList->count(), 0);
        EXPECT_FALSE(m_option->item(CSculptOption::IDC_SUB_DELETE)->isEnabled());
        EXPECT_TRUE(m_option->item(CSculptOption::IDC_TYPE_512)->isEnabled());
        EXPECT_EQ(m_option->m_selPorts, (std::vector<std::uint16_t>{7}));
        EXPECT_TRUE(list->item(7, 0)->isSelected());
        EXPECT_TRUE(fits(QStringLiteral("1024")));
    }
}

TEST_F(SculptOptionTest, TheSubControllerDialogSetsLampsPerPort)
{
    Make();
    // The hook captures this by reference, so changing it between clicks changes what the next
    // dialog picks; -1 leaves the list untouched.
    int choice = 2;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        auto* list = d.itemAs<QListWidget>(1261);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 3);
        if (choice >= 0)
            list->setCurrentRow(choice);
        d.pressOk();
    });
    Click(m_option, CSculptOption::IDC_SUB_ADD);
    EXPECT_EQ(g_ctrlData[0]->m_pixelsPerPort, 2048);
    EXPECT_EQ(g_ctrlData[0]->m_portsPerGroup, 1);
    // The sub-controller sets lamps per port and ports per group but leaves the controller's model
    // as it was.
    EXPECT_EQ(g_ctrlData[0]->m_model, 0);
    EXPECT_EQ(m_option->m_portLimit, 2048);
    EXPECT_EQ(Entries(m_option->m_subCtrlList), QStringList{QStringLiteral("CT-12")});
    EXPECT_EQ(m_view->m_modified, 1);
    choice = 0;
    Click(m_option, CSculptOption::IDC_SUB_ADD);
    EXPECT_EQ(g_ctrlData[0]->m_pixelsPerPort, 512);
    // The second choice replaces the name in the list; it doesn't add another.
    EXPECT_EQ(Entries(m_option->m_subCtrlList), QStringList{QStringLiteral("CT-10")});
    // OK with nothing chosen: only the limit, 1024.
    choice = -1;
    Click(m_option, CSculptOption::IDC_SUB_CHANGE);
    EXPECT_EQ(g_ctrlData[0]->m_pixelsPerPort, 512);
    EXPECT_EQ(m_option->m_portLimit, 1024);
}

TEST_F(SculptOptionTest, PortTypeChangeAsksWhenAPortIsTooFull)
{
    // The size must be set before Make(), which builds the grid. It differs from the fixture's 32
    // x 24, so the size check after OK can't pass by falling back to that.
    theApp.m_cols = 20;
    theApp.m_rows = 15;
    Make();
    // 300 lamps fit a port of 512 or 2048 but not one of 256, so only the change to 256 has reason
    // to ask. That they all share a cell doesn't matter, as lamps are counted, not cells.
    g_ctrlData[0]->m_ports[0] = std::vector<std::uint32_t>(300, Code(1, 1));
    g_ctrlData.push_back(std::make_unique<CCtrlData>(std::uint8_t(0)));
    m_option->OnLayoutLoaded();
    MakeHistory();
    m_view->m_modified = 0;

    // Cancel: the 512 button is checked again and nothing changes.
    m_messages.queueAnswer(gc::IDCANCEL);
    Click(m_option, CSculptOption::IDC_TYPE_256);
    ASSERT_EQ(m_messages.texts(), QStringList{g_langTexts.m_msgChangePortType});
    // The click has already moved the mark to 256, so Cancel has to put it back, or the buttons
    // would disagree with the controller.
    EXPECT_TRUE(m_option->IsDlgButtonChecked(CSculptOption::IDC_TYPE_512));
    EXPECT_EQ(g_ctrlData[0]->m_pixelsPerPort, 512);
    EXPECT_EQ(g_ctrlData.size(), 2u);
    EXPECT_EQ(m_view->m_modified, 0);
    EXPECT_EQ(m_view->m_undoList.size(), 1u);
    EXPECT_EQ(m_view->m_redoList.size(), 1u);

    // OK: a single empty controller of the grid's size with 256 lamps per port.
    m_messages.queueAnswer(gc::IDOK);
    Click(m_option, CSculptOption::IDC_TYPE_256);
    ASSERT_EQ(g_ctrlData.size(), 1u);
    EXPECT_TRUE(g_ctrlData[0]->m_ports[0].empty());
    EXPECT_EQ(g_ctrlData[0]->m_pixelsPerPort, 256);
    EXPECT_EQ(g_ctrlData[0]->m_portsPerGroup, 8);
    // 256 lamps times 3 bytes. It has to change together with the lamps per port.
    EXPECT_EQ(g_ctrlData[0]->m_bytesPerPort, 768);
    EXPECT_EQ(m_view->m_gridCols, 20);
    EXPECT_EQ(m_view->m_gridRows, 15);
    EXPECT_EQ(m_option->m_portLimit, 256);
    EXPECT_EQ(m_view->m_modified, 1);
    // The steps of both stacks named the controllers that are gone.
    EXPECT_TRUE(m_view->m_undoList.empty());
    EXPECT_TRUE(m_view->m_redoList.empty());

    // 2048 is never too small: no question.
    g_ctrlData[0]->m_ports[0] = std::vector<std::uint32_t>(300, Code(1, 1));
    m_option->UpdatePortList(false);
    // Forgets the two questions asked so far, so that an empty list speaks for the next click
    // alone.
    m_messages.clear();
    Click(m_option, CSculptOption::IDC_TYPE_2048);
    EXPECT_TRUE(m_messages.texts().isEmpty());
    EXPECT_EQ(g_ctrlData[0]->m_pixelsPerPort, 2048);
    EXPECT_EQ(g_ctrlData[0]->m_ports[0].size(), 300u);
}

TEST_F(SculptOptionTest, CopyPortToPatternTakesTheSelectedPortIntoThePatternBuffer)
{
    Make();
    CCtrlData& c = *g_ctrlData[0];
    // Three lamps in an L, so that the order of the lamps and both sides of the box can be
    // checked.
    c.m_ports[1] = {Code(4, 2), Code(5, 2), Code(5, 3)};
    m_option->UpdatePortList(false);
    QTableWidget* list = m_option->m_portList;
    // An empty port: the item is unavailable and the command changes nothing.
    ClickRow(list, 0);
    EXPECT_FALSE(m_option->PortHoldsLamps());
    m_option->OnPortCommand(CSculptOption::ID_PORT_TO_PATTERN);
    EXPECT_TRUE(m_view->Pattern().lines.empty());

    ClickRow(list, 1);
    EXPECT_TRUE(m_option->PortHoldsLamps());
    m_view->m_modified = 0;
    // Taken just before the command, to show that copying to the pattern records no undo step.
    const std::size_t steps = m_view->m_undoList.size();
    m_option->OnPortCommand(CSculptOption::ID_PORT_TO_PATTERN);
    const PatternData pattern = m_view->Pattern();
    ASSERT_EQ(pattern.lines.size(), 1u);
    EXPECT_EQ(pattern.lines[0], c.m_ports[1]);
    // The box is left, top, right, bottom, with the last two one past the lamps: columns 4 to 5
    // and rows 2 to 3 give 4, 2, 6, 4.
    EXPECT_EQ(pattern.box, (std::array<std::uint32_t, 4>{4, 2, 6, 4}));
    // The layout itself is not changed.
    EXPECT_EQ(m_view->m_modified, 0);
    EXPECT_EQ(m_view->m_undoList.size(), steps);
    EXPECT_EQ(c.m_ports[1].size(), 3u);
}

TEST_F(SculptOptionTest, ContextCommandsOfThePortList)
{
    Make();
    CCtrlData& c = *g_ctrlData[0];
    // Indexes 2, 3 and 5 hold 3, 1 and 2 lamps, so each port can be recognised by its content
    // after it has moved. Index 4 stays empty to show that gaps move along.
    c.m_ports[2] = Lamps(0, 0, 3);
    c.m_ports[3] = Lamps(0, 1, 1);
    c.m_ports[5] = Lamps(0, 2, 2);
    for (int i = 0; i < 3; ++i)
        m_view->m_cells[std::size_t(i)] = 1;
    m_option->UpdatePortList(false);
    QTableWidget* list = m_option->m_portList;

    // Clearing port 3 (it has lamps): one kind 1 step.
    ClickRow(list, 2);
    m_view->m_modified = 0;
    m_option->OnPortCommand(CSculptOption::ID_PORT_CLEAR);
    EXPECT_TRUE(c.m_ports[2].empty());
    EXPECT_EQ(m_view->m_cells[0], 0);
    ASSERT_EQ(m_view->m_undoList.size(), 1u);
    EXPECT_EQ(m_view->m_undoList[0]->kind, kUndoLampsRemoved);
    // Each node is the lamp's cell code, its port index and its place in the port, which is what
    // undo needs to put the lamps back in order.
    EXPECT_EQ(m_view->m_undoList[0]->nodes,
              (std::vector<UndoNode>{{Code(0, 0), 2, 0}, {Code(1, 0), 2, 1}, {Code(2, 0), 2, 2}}));
    EXPECT_EQ(list->item(2, 1)->text(), QStringLiteral("0"));
    EXPECT_EQ(m_view->m_modified, 1);

    // Clearing it again removes the empty port: port 3 moves down.
    m_option->OnPortCommand(CSculptOption::ID_PORT_CLEAR);
    EXPECT_EQ(c.m_ports[2], Lamps(0, 1, 1));
    EXPECT_EQ(c.m_ports[4], Lamps(0, 2, 2));
    EXPECT_EQ(m_view->m_undoList.back()->kind, kUndoEmptyPortRemoved);
    // No lamp is involved, so the code is 0 and the port index, 2, is what counts.
    EXPECT_EQ(m_view->m_undoList.back()->nodes, (std::vector<UndoNode>{{0, 2, 0}}));
    // Everything above the removed port moved down by one, so the highest port in use went from
    // index 5 to 4 and the count from 6 to 5.
    EXPECT_EQ(m_option->GetDlgItemInt(CSculptOption::IDC_PORT_COUNT), 5);

    // Inserting an empty port at 3 moves it back up.
    m_option->OnPortCommand(CSculptOption::ID_PORT_INSERT);
    EXPECT_TRUE(c.m_ports[2].empty());
    EXPECT_EQ(c.m_ports[3], Lamps(0, 1, 1));
    EXPECT_EQ(m_view->m_undoList.back()->kind, kUndoEmptyPortInserted);
    // While port 1024 holds lamps, no port is inserted.
    c.m_ports[1023] = {Code(9, 9)};
    const std::size_t steps = m_view->m_undoList.size();
    // Inserting moves each later port up by one, and lamps on the last port would have nowhere to
    // go. The command is refused with a message, and no step is recorded.
    m_option->OnPortCommand(CSculptOption::ID_PORT_INSERT);
    EXPECT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(c.m_ports[1023], (std::vector<std::uint32_t>{Code(9, 9)}));
    EXPECT_EQ(m_view->m_undoList.size(), steps);
    c.m_ports[1023].clear();

    // Two selected ports exchange.
    ClickRow(list, 3);
    ClickRow(list, 5, Qt::ControlModifier);
    m_option->OnPortCommand(CSculptOption::ID_PORT_EXCHANGE);
    EXPECT_EQ(c.m_ports[3], Lamps(0, 2, 2));
    EXPECT_EQ(c.m_ports[5], Lamps(0, 1, 1));
    EXPECT_EQ(m_view->m_undoList.back()->kind, kUndoPortsExchanged);
    // For an exchange the node holds the two port indexes and no lamps: swapping the same pair
    // again undoes it.
    EXPECT_EQ(m_view->m_undoList.back()->nodes, (std::vector<UndoNode>{{0, 3, 5}}));
    EXPECT_EQ(list->item(3, 1)->text(), QStringLiteral("2"));
}

TEST_F(SculptOptionTest, OneSelectedPortExchangesWithTheNextController)
{
    Make();
    for (int i = 0; i < 2; ++i)
        g_ctrlData.push_back(std::make_unique<CCtrlData>(std::uint8_t(0)));
    // Controller i gets i + 1 lamps in row i, so it shows afterwards which controller's lamps
    // ended up where.
    for (int i = 0; i < 3; ++i)
        g_ctrlData[std::size_t(i)]->m_ports[3] = Lamps(0, i, i + 1);
    m_option->OnLayoutLoaded();
    // The last controller is made current so that the next one has to wrap round to the first.
    // This comes before MakeHistory, as changing the controller would empty the undo list.
    m_option->m_ctrlList->setCurrentIndex(2);
    MakeHistory();
    ClickRow(m_option->m_portList, 3);
    m_view->m_modified = 0;
    m_option->OnPortCommand(CSculptOption::ID_PORT_EXCHANGE);
    EXPECT_EQ(g_ctrlData[2]->m_ports[3], Lamps(0, 0, 1));
    EXPECT_EQ(g_ctrlData[0]->m_ports[3], Lamps(0, 2, 3));
    EXPECT_EQ(m_view->m_modified, 1);
    // No step records the exchange, and the steps before it no longer fit the wiring.
    EXPECT_TRUE(m_view->m_undoList.empty());
    EXPECT_TRUE(m_view->m_redoList.empty());
    // Ctrl+Z and redo leave every controller's lamps alone.
    m_view->OnUndo();
    m_view->OnRedo();
    EXPECT_EQ(g_ctrlData[2]->m_ports[3], Lamps(0, 0, 1));
    EXPECT_EQ(g_ctrlData[0]->m_ports[3], Lamps(0, 2, 3));
    // The controller in the middle takes no part: the exchange is between the current one and the
    // one after it.
    EXPECT_EQ(g_ctrlData[1]->m_ports[3], Lamps(0, 1, 2));

    // With one controller there is no next one: the user is told, and nothing changes.
    while (g_ctrlData.size() > 1)
        g_ctrlData.pop_back();
    m_option->OnLayoutLoaded();
    MakeHistory();
    ClickRow(m_option->m_portList, 3);
    m_messages.clear();
    m_view->m_modified = 0;
    m_option->OnPortCommand(CSculptOption::ID_PORT_EXCHANGE);
    EXPECT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(g_ctrlData[0]->m_ports[3], Lamps(0, 2, 3));
    // A refused exchange changes no wiring, so the earlier steps still fit and stay, unlike after
    // the exchange above.
    EXPECT_EQ(m_view->m_undoList.size(), 1u);
    EXPECT_EQ(m_view->m_modified, 0);
}

TEST_F(SculptOptionTest, PortOperationDialog)
{
    Make();
    CCtrlData& c = *g_ctrlData[0];
    // 700 + 400 = 1100 lamps, just over the limit of 1024 set below, while each port alone is
    // within it.
    c.m_ports[0] = std::vector<std::uint32_t>(700, Code(0, 0));
    c.m_ports[1] = std::vector<std::uint32_t>(400, Code(1, 0));
    c.m_ports[2] = Lamps(0, 5, 3);
    m_option->m_portLimit = 1024;
    ClickRow(m_option->m_portList, 2);

    // What one use of the dialog enters: the operation, and both ports as typed text, so that
    // wrong input can be tried as well.
    struct Step {
        int op;
        QString a, b;
    };
    std::vector<Step> steps;
    QString presetA;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        presetA = d.GetDlgItemText(CPortOperate::IDC_PORT_A);
        auto* op = d.itemAs<QComboBox>(CPortOperate::IDC_OPERATION);
        EXPECT_EQ(op->count(), 3);
        // Read when the dialog opens, so run has to fill steps before it calls DoModal.
        const Step s = steps.front();
        op->setCurrentIndex(s.op);
        d.SetDlgItemText(CPortOperate::IDC_PORT_A, s.a);
        d.SetDlgItemText(CPortOperate::IDC_PORT_B, s.b);
        d.pressOk();
    });
    // Builds a new dialog for each step, so port A is preset afresh, and clears the messages so
    // that a check sees those of this step alone. IDCANCEL as the result means that OK did not
    // close the dialog.
    auto run = [&](Step s) {
        steps = {s};
        m_messages.clear();
        CPortOperate dlg(m_view);
        return dlg.DoModal();
    };

    // Unite 700 and 400 with a limit of 1024: the port-full message, the dialog stays.
    EXPECT_EQ(run({CPortOperate::kUnite, QStringLiteral("1"), QStringLiteral("2")}), gc::IDCANCEL);
    EXPECT_EQ(presetA, QStringLiteral("3")) << "port A starts as the current port";
    EXPECT_EQ(m_messages.texts(), QStringList{g_langTexts.m_msgPortFull});
    EXPECT_EQ(c.m_ports[0].size(), 700u);
    EXPECT_TRUE(m_view->m_undoList.empty());
    // Bad ports: "Parameter mistake!".
    for (const auto& [a, b] : {std::pair{"0", "2"}, {"1", "1"}, {"1", "1025"}, {"x", "2"}}) {
        // The four pairs are a port below 1, the same port twice, a port above 1024 and text that
        // is no number.
        EXPECT_EQ(run({CPortOperate::kExchange, QString::fromLatin1(a), QString::fromLatin1(b)}), gc::IDCANCEL);
        EXPECT_EQ(m_messages.texts(), QStringList{g_langTexts.m_msgParamError}) << a << " " << b;
    }
    // Unite port 3 into port 2: its lamps follow port 2's.
    EXPECT_EQ(run({CPortOperate::kUnite, QStringLiteral("3"), QStringLiteral("2")}), gc::IDOK);
    EXPECT_TRUE(c.m_ports[2].empty());
    // The lamps of port A are added at the end of port B: 400 + 3 = 403, with the last of the
    // three, (2, 5), at the back.
    EXPECT_EQ(c.m_ports[1].size(), 403u);
    EXPECT_EQ(c.m_ports[1].back(), Code(2, 5));
    ASSERT_EQ(m_view->m_undoList.size(), 1u);
    EXPECT_EQ(m_view->m_undoList[0]->kind, kUndoPortsUnited);
    EXPECT_EQ(m_view->m_undoList[0]->nodes, (std::vector<UndoNode>{{Code(0, 5), 2, 1, 3}})); // three lamps moved
    // Exchange 1 and 2.
    EXPECT_EQ(run({CPortOperate::kExchange, QStringLiteral("1"), QStringLiteral("2")}), gc::IDOK);
    EXPECT_EQ(c.m_ports[0].size(), 403u);
    EXPECT_EQ(m_view->m_undoList.back()->kind, kUndoPortsExchanged);
    // Delete with only B valid clears B.
    EXPECT_EQ(run({CPortOperate::kDelete, QStringLiteral("0"), QStringLiteral("2")}), gc::IDOK);
    // The 0 for port A is out of range and is passed over, because port B is valid. After the
    // exchange port 2 holds the 700 lamps, hence the 700 nodes below.
    EXPECT_TRUE(c.m_ports[1].empty());
    EXPECT_EQ(m_view->m_undoList.back()->kind, kUndoLampsRemoved);
    EXPECT_EQ(m_view->m_undoList.back()->nodes.size(), 700u);
    EXPECT_EQ(run({CPortOperate::kDelete, QStringLiteral("0"), QStringLiteral("0")}), gc::IDCANCEL);
    EXPECT_EQ(m_messages.texts(), QStringList{g_langTexts.m_msgParamError});
    EXPECT_EQ(m_option->m_portList->item(0, 1)->text(), QStringLiteral("403"));
}

TEST_F(SculptOptionTest, PortLimitFromTheListAndTyped)
{
    Make();
    auto* limit = m_option->itemAs<QComboBox>(CSculptOption::IDC_PORT_LIMIT);
    limit->setFocus();
    // Selects the old text so that the typed keys replace it and don't add to it.
    limit->lineEdit()->selectAll();
    QTest::keyClicks(limit->lineEdit(), QStringLiteral("300"));
    EXPECT_EQ(m_option->m_portLimit, 300);
    limit->lineEdit()->selectAll();
    QTest::keyClicks(limit->lineEdit(), QStringLiteral("ab"));
    // Text that isn't a number leaves the last limit in force, even though the field shows it for
    // the moment.
    EXPECT_EQ(m_option->m_portLimit, 300);
    m_view->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(limit->currentText(), QStringLiteral("300")) << "leaving it shows the limit again";
    // A list entry: the grid's column count.
    m_option->OnPortLimitChosen(0);
    EXPECT_EQ(m_option->m_portLimit, 32);
}

TEST_F(SculptOptionTest, ThePortLimitIsTheNumberTypedWithNoEntryCompletingIt)
{
    Make();
    auto* limit = m_option->itemAs<QComboBox>(CSculptOption::IDC_PORT_LIMIT);
    limit->setFocus();
    // The list holds 32 (the grid's columns), 256, 512, 1024 and 2048: each typed text begins
    // one of them.
    for (const char* typed : {"10", "2", "51", "102", "3"}) {
        // An editable combo box may complete typed text from its list: "10" would become "1024"
        // and set a limit nobody typed. Text and limit are both compared, as either could go
        // wrong.
        SCOPED_TRACE(typed);
        limit->lineEdit()->selectAll();
        QTest::keyClicks(limit->lineEdit(), QString::fromLatin1(typed));
        EXPECT_EQ(limit->currentText(), QString::fromLatin1(typed));
        EXPECT_EQ(m_option->m_portLimit, QByteArray(typed).toInt());
    }
    // Leaving the field is a second chance for an entry to be filled in, so the last number, 3,
    // which begins "32", is checked again afterwards.
    m_view->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(limit->currentText(), QStringLiteral("3"));
    EXPECT_EQ(m_option->m_portLimit, 3);
}

TEST_F(SculptOptionTest, SecondPortCountIsHeldToThePortCount)
{
    Make();
    // One lamp on index 5 makes the port count 6, the highest value the second count may take.
    g_ctrlData[0]->m_ports[5] = {Code(0, 0)};
    m_option->UpdatePortList(false);
    m_option->SetDlgItemText(CSculptOption::IDC_SECOND_PORTS, QStringLiteral("4"));
    EXPECT_EQ(g_ctrlData[0]->m_secondPortCount, 4);
    m_option->SetDlgItemText(CSculptOption::IDC_SECOND_PORTS, QStringLiteral("40"));
    // 40 is above the 6 ports in use, so it is cut to 6 in the controller, and the field is
    // rewritten to match.
    EXPECT_EQ(g_ctrlData[0]->m_secondPortCount, 6);
    EXPECT_EQ(m_option->GetDlgItemText(CSculptOption::IDC_SECOND_PORTS), QStringLiteral("6"));
}

TEST_F(SculptOptionTest, WiringButtonsAndTheReturnButton)
{
    Make();
    Click(m_option, CSculptOption::IDC_WIRE_COLUMNS);
    Click(m_option, CSculptOption::IDC_PATH_MASK);
    EXPECT_EQ(m_option->m_wireDirection, 1);
    EXPECT_EQ(m_option->m_wirePath, 2);
    EXPECT_TRUE(m_view->hasFocus());
    // The return button posts command 32872 to the view.
    gc::CommandRouter::instance().setView(m_view);
    // The command is posted, not carried out inside the click, so the events must be processed
    // before its effect can be checked. The router needs the view set first to know where to
    // deliver it.
    Click(m_option, CSculptOption::IDC_RETURN);
    Pump();
    // The view has let go of the option window, so the fixture's own pointer is cleared as well
    // and can't be used by mistake.
    EXPECT_EQ(m_view->m_pOption, nullptr);
    m_option = nullptr;
}
