// The light-setting dialog and its port list header, and the New layout dialog, driven as a
// user would: the controls show the ports' stored settings, Apply reaches the shown controller
// and every later one, refusals change nothing, and the pin-set library is written.
#include "layout/dialogs/DlgLightSetting.h"
#include "layout/dialogs/DlgNew.h"
#include "layout/dialogs/DlgPinSetting.h"
#include "layout/dialogs/ListHeader.h"

#include "editor/app/SharedState.h"
#include "core/model/CtrlData.h"
#include "core/model/GlowcastApp.h"
#include "layout/file/LayoutMessages.h"
#include "layout/file/PinSets.h"
#include "platform/AppPaths.h"
#include "platform/ui/MessageService.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// The channel count is the length of the map, and the entries after it stay kPinUnused. The name
// and the map have to fit the fixed arrays of CPinSetData; {2, 1} gives a count of 2 and leaves
// entry 2 onwards unused.
CPinSetData Named(const char* name, std::initializer_list<int> map)
{
    CPinSetData s;
    s.m_count = static_cast<std::uint8_t>(map.size());
    std::memcpy(s.m_name.data(), name, std::strlen(name));
    s.m_map.fill(kPinUnused);
    int j = 0;
    for (int v : map)
        s.m_map[j++] = static_cast<std::uint8_t>(v);
    return s;
}

// Gives each test the same tables: the built-in pin sets at 0 to 5, two more at 6 and 7, five IC
// types and four controllers of four ports. Many expected numbers below are positions in these
// tables, so a set or type inserted here shifts them.
class LayoutDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The controllers live in a global that outlasts a test. The loop below appends to it, so
        // it must be empty first or the tabs would number more than four.
        ResetSharedState();
        g_pinSets = BuiltInPinSets();
        AppendPinSet(g_pinSets, Named("RGB2", {2, 1, 0, 100})); // 6, carries W
        AppendPinSet(g_pinSets, Named("RG", {2, 1}));           // 7: a prefix of 6's name
        // The fields are name, id and class. Class 3 has two types with the same id 12, so the id
        // alone cannot tell WS from WS-b. Class 1 has A and B, and class 2 has no type, which the
        // refusal test needs.
        folders.program().write(QStringLiteral("CtrlType.ini"), "WS,12,3\nA,1,1\nWS-b,12,3\nB,2,1\nC,30,4\n");
        for (int i = 0; i < 4; ++i) {
            auto c = std::make_unique<CCtrlData>(std::uint8_t{0});
            c->m_portCount = 4;
            g_ctrlData.push_back(std::move(c));
        }
    }
    void TearDown() override
    {
        ResetSharedState();
    }

    QTableWidget* Ports(CDlgLightSetting& d) { return d.itemAs<QTableWidget>(CDlgLightSetting::IDC_PORTS); }
    QComboBox* Combo(CDlgLightSetting& d, int id) { return d.itemAs<QComboBox>(id); }
    // Replaces the selection with the given rows. Select adds to what is already selected and Rows
    // widens the one index in column 0 to the full row, so the clearing has to come first: the
    // dialog opens with its rows selected.
    void SelectRows(CDlgLightSetting& d, std::initializer_list<int> rows)
    {
        QTableWidget* list = Ports(d);
        list->clearSelection();
        for (int r : rows)
            list->selectionModel()->select(list->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Being a member, it exists before SetUp writes the type table and lasts until after TearDown,
    // so the file is there for the whole test.
    gctest::ScopedAppFolders folders;
};

} // namespace

TEST_F(LayoutDialogs, OpensOnTheOptionWindowsController)
{
    // Three ports instead of four make this controller's list recognisable: a dialog that ignored
    // m_ctrl would show four rows.
    g_ctrlData[2]->m_portCount = 3;
    CDlgLightSetting d;
    // Must be set before OnInitDialog, which picks the tab from it.
    d.m_ctrl = 2;
    d.OnInitDialog();
    EXPECT_EQ(d.itemAs<QTabBar>(CDlgLightSetting::IDC_TABS)->count(), 4);
    EXPECT_EQ(d.itemAs<QTabBar>(CDlgLightSetting::IDC_TABS)->tabText(3), QStringLiteral("4"));
    EXPECT_EQ(d.ShownController(), 2);
    QTableWidget* list = Ports(d);
    ASSERT_EQ(list->rowCount(), 3);
    // The list shows port numbers from 1 while PortOfRow counts from 0, so row 2 reads "3" and
    // maps to port 2.
    EXPECT_EQ(list->item(2, 0)->text(), QStringLiteral("3"));
    EXPECT_EQ(d.PortOfRow(2), 2);
    EXPECT_EQ(list->item(0, 1)->text(), QStringLiteral("RGB"));
    // An untouched port has the flags 112, or 0x70. The high four bits are the gray value, 7, and
    // bit 0x08 is Reverse, which is clear here.
    EXPECT_EQ(list->item(0, 3)->text(), QStringLiteral("7"));
    EXPECT_EQ(list->item(0, 4)->text(), QStringLiteral("No"));
    // On opening, all ports of the shown controller are selected, so an Apply straight away would
    // address all three.
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 3);
    const QStringList titles = {list->horizontalHeaderItem(0)->text(), list->horizontalHeaderItem(1)->text(),
                                list->horizontalHeaderItem(2)->text(), list->horizontalHeaderItem(3)->text(),
                                list->horizontalHeaderItem(4)->text()};
    EXPECT_EQ(titles, (QStringList{"  PortNo.", "LightType", "ControlType", "Gray", "Reverse"}));
    EXPECT_EQ(list->columnWidth(0), 70);
    EXPECT_EQ(list->columnWidth(3), 60);
    // Six built-in sets plus the two from SetUp.
    ASSERT_EQ(Combo(d, CDlgLightSetting::IDC_PINSET)->count(), 8);
    EXPECT_EQ(Combo(d, CDlgLightSetting::IDC_PINSET)->itemText(7), QStringLiteral("RG"));
    // The pin-set editor is always there.
    EXPECT_TRUE(d.item(CDlgLightSetting::IDC_PINSETTING)->isEnabled());
}

TEST_F(LayoutDialogs, RowSelectionShowsThePortsStoredSettings)
{
    CCtrlData& c = *g_ctrlData[0];
    // The row must be found by its index in the table; the text "RG" would also match the start of
    // "RGB2" at index 6.
    c.m_portPinSet[1] = 7; // "RG": a prefix search would have found "RGB2" first
    c.m_portIcId[1] = 12;
    c.m_portIcType[1] = 1; // the second of the two id-12 types of class 3
    // 0xB8 splits into gray 11 (0xB) and the Reverse bit 0x08, which the list shows as "11" and
    // "Yes".
    c.m_portFlags[1] = 0xB8;
    // The table has eight sets, so 200 points at none: the list cell stays empty and the combo box
    // drops to -1 instead of keeping the set shown before.
    c.m_portPinSet[3] = 200; // an index past the table
    CDlgLightSetting d;
    d.OnInitDialog();
    QTableWidget* list = Ports(d);
    EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("RG"));
    EXPECT_EQ(list->item(1, 2)->text(), QStringLiteral("WS-b"));
    EXPECT_EQ(list->item(1, 3)->text(), QStringLiteral("11"));
    EXPECT_EQ(list->item(1, 4)->text(), QStringLiteral("Yes"));
    EXPECT_EQ(list->item(3, 1)->text(), QString());

    SelectRows(d, {1});
    EXPECT_EQ(Combo(d, CDlgLightSetting::IDC_PINSET)->currentIndex(), 7);
    EXPECT_TRUE(d.IsDlgButtonChecked(CDlgLightSetting::IDC_CLASS3));
    EXPECT_FALSE(d.IsDlgButtonChecked(CDlgLightSetting::IDC_CLASS1));
    EXPECT_EQ(d.CheckedClass(), 3);
    QComboBox* ic = Combo(d, CDlgLightSetting::IDC_ICTYPE);
    // The box lists the types of the checked class, WS and WS-b, so m_portIcType 1 is a position
    // within the class and not a line of CtrlType.ini.
    ASSERT_EQ(ic->count(), 2);
    EXPECT_EQ(ic->currentIndex(), 1);
    EXPECT_EQ(ic->currentText(), QStringLiteral("WS-b"));
    EXPECT_EQ(Combo(d, CDlgLightSetting::IDC_GREY)->currentIndex(), 11);
    EXPECT_TRUE(d.IsDlgButtonChecked(CDlgLightSetting::IDC_REVERSE));

    // A stale pin-set index selects nothing; the IC id 0 belongs to no class.
    SelectRows(d, {3});
    EXPECT_EQ(Combo(d, CDlgLightSetting::IDC_PINSET)->currentIndex(), -1);
    EXPECT_EQ(d.CheckedClass(), 0);
    EXPECT_EQ(ic->count(), 0);
}

TEST_F(LayoutDialogs, ApplyReachesTheShownAndEveryLaterController)
{
    // A W set on a controller that Apply does not touch, to show that the flags are worked out
    // over all controllers and not just the changed ones.
    g_ctrlData[0]->m_portPinSet[0] = 6; // the first controller carries W
    CDlgLightSetting d;
    d.OnInitDialog();
    d.itemAs<QTabBar>(CDlgLightSetting::IDC_TABS)->setCurrentIndex(1);
    SelectRows(d, {0, 2});
    // This fills the IC type box with A and B, so it has to run before an entry is chosen there.
    // The handler is called directly, and the next line checks the button that ApplyToPorts goes
    // by.
    d.OnClassButton(1);
    d.CheckDlgButton(CDlgLightSetting::IDC_CLASS1, true);
    Combo(d, CDlgLightSetting::IDC_ICTYPE)->setCurrentIndex(1); // B, id 2
    Combo(d, CDlgLightSetting::IDC_PINSET)->setCurrentIndex(2);
    Combo(d, CDlgLightSetting::IDC_GREY)->setCurrentIndex(5);
    d.CheckDlgButton(CDlgLightSetting::IDC_REVERSE, true);
    d.ApplyToPorts();
    EXPECT_TRUE(d.m_modified);
    for (int t = 0; t < 4; ++t)
        for (int p = 0; p < 4; ++p) {
            // Controller 1 is shown, so 1, 2 and 3 take the change, in the selected ports 0 and 2.
            // Controller 0 and ports 1 and 3 must keep what they had.
            const bool changed = t >= 1 && (p == 0 || p == 2);
            const CCtrlData& c = *g_ctrlData[t];
            EXPECT_EQ(c.m_portPinSet[p], changed ? 2 : (t == 0 && p == 0 ? 6 : 0)) << t << "/" << p;
            EXPECT_EQ(c.m_portIcId[p], changed ? 2 : 0) << t << "/" << p;
            EXPECT_EQ(c.m_portIcType[p], changed ? 1 : 0) << t << "/" << p;
            // Gray 5 in the high four bits plus Reverse give 0x50 | 0x08 = 0x58; the others keep
            // the initial 112.
            EXPECT_EQ(c.m_portFlags[p], changed ? 0x58 : 112) << t << "/" << p;
        }
    QTableWidget* list = Ports(d);
    EXPECT_EQ(list->item(2, 1)->text(), QStringLiteral("GRB"));
    EXPECT_EQ(list->item(2, 2)->text(), QStringLiteral("B"));
    EXPECT_EQ(list->item(2, 4)->text(), QStringLiteral("Yes"));
    EXPECT_EQ(list->item(1, 4)->text(), QStringLiteral("No"));
    // The flags come from every controller: the first one's W stays.
    EXPECT_EQ(theApp.m_useW, 1);
    EXPECT_EQ(theApp.m_useY, 0);
}

TEST_F(LayoutDialogs, ApplyWithoutIcTypeOrPinSetIsRefused)
{
    gc::ScopedMessageResponder boxes;
    CDlgLightSetting d;
    d.OnInitDialog();
    SelectRows(d, {0});
    // The type box ends up empty, so the type is the reason for the first refusal.
    d.OnClassButton(2); // no type of class 2: nothing to choose
    d.ApplyToPorts();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts()[0],
              QStringLiteral("Type of control can not be empty, please select the type of control, thank you!"));
    d.OnClassButton(1);
    Combo(d, CDlgLightSetting::IDC_ICTYPE)->setCurrentIndex(0);
    // Now a type is chosen and the pin set is the one thing missing, so the second box can come
    // from nothing else.
    Combo(d, CDlgLightSetting::IDC_PINSET)->setCurrentIndex(-1);
    d.ApplyToPorts();
    EXPECT_EQ(boxes.texts().size(), 2);
    for (const auto& c : g_ctrlData)
        EXPECT_EQ(c->m_portFlags[0], 112);
}

TEST_F(LayoutDialogs, HeaderBoxSelectsAndClearsEveryRow)
{
    CDlgLightSetting d;
    d.OnInitDialog();
    CListHeader* h = d.header();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Ports(d)->horizontalHeader(), h);
    EXPECT_TRUE(h->checkBox()->isChecked());
    EXPECT_EQ(h->checkBox()->geometry(), QRect(3, 3, 16, 16));
    // The box starts checked because the dialog opens with all rows selected; the first click
    // therefore clears and the second selects all four again.
    h->checkBox()->click();
    EXPECT_TRUE(Ports(d)->selectionModel()->selectedRows().isEmpty());
    h->checkBox()->click();
    EXPECT_EQ(Ports(d)->selectionModel()->selectedRows().size(), 4);
}

TEST_F(LayoutDialogs, PinSetEditorThenTheLibraryIsWritten)
{
    const CCtrlData* shownTo = nullptr;
    gc::ScopedModalHook editor([&](gc::Dialog& e) {
        // The template id is checked before the cast below relies on it. A failed ASSERT in here
        // leaves the lambda and not the test, so shownTo stays null and the check after
        // OnPinSetting fails as well.
        ASSERT_EQ(e.templateId(), CDlgPinSetting::IDD);
        shownTo = static_cast<CDlgPinSetting&>(e).m_pCtrl;
        AppendPinSet(g_pinSets, Named("new", {0, 1, 2}));
        // Closing with Cancel does not take back the new set: the editor works on g_pinSets
        // directly, and the caller refills its list and writes the library anyway.
        e.pressCancel();
    });
    // The library is read back from the program folder below, so that folder has to count as
    // writable before OnPinSetting runs.
    gc::AppPaths::setProgramDirWritableOverride(1);
    CDlgLightSetting d;
    d.OnInitDialog();
    EXPECT_TRUE(d.item(CDlgLightSetting::IDC_PINSETTING)->isEnabled());
    d.itemAs<QTabBar>(CDlgLightSetting::IDC_TABS)->setCurrentIndex(3);
    Combo(d, CDlgLightSetting::IDC_PINSET)->setCurrentIndex(4);
    d.OnPinSetting();
    EXPECT_EQ(shownTo, g_ctrlData[3].get());
    EXPECT_EQ(Combo(d, CDlgLightSetting::IDC_PINSET)->count(), 9);
    // Refilling the list for the ninth set must not lose the user's choice.
    EXPECT_EQ(Combo(d, CDlgLightSetting::IDC_PINSET)->currentIndex(), 4);
    EXPECT_EQ(folders.program().read(QStringLiteral("PinSet.dat")), PinSetLibraryBytes(g_pinSets));

    // Not writable: said so, nothing left behind.
    gc::ScopedMessageResponder boxes;
    ASSERT_TRUE(QDir().mkpath(gc::AppPaths::configDir()));
    // A directory with the library's file name blocks the write, since a file cannot be opened for
    // writing in its place.
    ASSERT_TRUE(QDir(gc::AppPaths::configDir()).mkdir(QStringLiteral("PinSet.dat")));
    d.OnPinSetting();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts()[0], QStringLiteral("Write file fail!"));
}

TEST_F(LayoutDialogs, NewLayoutDialog)
{
    CDlgNew d;
    d.m_rows = 24;
    d.m_cols = 32;
    // Declared before the hook because the lambda reads it while the dialog is up.
    gc::ScopedMessageResponder boxes;
    gc::ScopedModalHook hook([&](gc::Dialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemInt(CDlgNew::IDC_ROWS), 24);
        EXPECT_EQ(dlg.GetDlgItemInt(CDlgNew::IDC_COLS), 32);
        EXPECT_TRUE(dlg.IsDlgButtonChecked(CDlgNew::IDC_FLAT));
        dlg.SetDlgItemText(CDlgNew::IDC_ROWS, QStringLiteral("40000")); // not a 16-bit number
        dlg.pressOk();
        // A refused OK leaves the dialog open, so the same hook can correct the fields and press
        // OK again.
        EXPECT_FALSE(dlg.ended());
        // The refusal says which numbers are taken.
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("The rows and the columns must be whole numbers of at most 32767.")});
        dlg.SetDlgItemText(CDlgNew::IDC_ROWS, QStringLiteral("-5"));
        dlg.SetDlgItemText(CDlgNew::IDC_COLS, QStringLiteral("100"));
        dlg.CheckDlgButton(CDlgNew::IDC_SPHERE, true);
        dlg.pressOk();
    });
    ASSERT_EQ(d.DoModal(), gc::IDOK);
    // A negative size is accepted and handed over as typed; the dialog does not raise it to 1
    // itself.
    EXPECT_EQ(d.m_rows, -5);
    EXPECT_EQ(d.m_cols, 100);
    EXPECT_EQ(d.m_shape, 1);
}

TEST_F(LayoutDialogs, NewLayoutDialogKeepsToTheGridLimit)
{
    // Sizes below 1 count as the 1 the New command makes of them.
    // A refusal names the limit it applied.
    const struct {
        const char* cols;
        const char* rows;
        bool taken;
        // Accepted sizes leave this empty, as it is compared for refused ones alone.
        const char* limit = "";
    } cases[] = {
        {"8192", "8192", true},   // exactly 2^26 cells
        {"8193", "8192", false, "67108864 cells in all (8192 x 8192)"}, // could be saved, never opened again
        {"8192", "8193", false, "67108864 cells in all"},
        {"32767", "2048", true},  // 67106816 cells
        {"32767", "2049", false, "67108864 cells in all"},
        {"32767", "32767", false, "67108864 cells in all"},
        {"32767", "-3", true},    // 32767 x 1
        {"0", "32767", true},
        {"32768", "8", false, "at most 32767"},
        {"12", "many", false, "at most 32767"},
    };
    for (const auto& c : cases) {
        gc::ScopedMessageResponder boxes;
        CDlgNew d;
        bool ended = false;
        gc::ScopedModalHook hook([&](gc::Dialog& dlg) {
            dlg.SetDlgItemText(CDlgNew::IDC_COLS, QString::fromLatin1(c.cols));
            dlg.SetDlgItemText(CDlgNew::IDC_ROWS, QString::fromLatin1(c.rows));
            dlg.pressOk();
            // Noted right after OK. A refused dialog is still open here, and DoModal then comes
            // back with IDCANCEL once the hook returns.
            ended = dlg.ended();
        });
        const int result = d.DoModal();
        EXPECT_EQ(ended, c.taken) << c.cols << " x " << c.rows;
        EXPECT_EQ(result, c.taken ? gc::IDOK : gc::IDCANCEL) << c.cols << " x " << c.rows;
        if (c.taken) {
            EXPECT_TRUE(boxes.texts().isEmpty()) << c.cols << " x " << c.rows;
            // The typed number is kept even where the limit check counted it as 1: "0" x "32767"
            // passes as 32767 cells and m_cols is still 0.
            EXPECT_EQ(d.m_cols, QString::fromLatin1(c.cols).toInt());
        } else {
            ASSERT_EQ(boxes.texts().size(), 1) << c.cols << " x " << c.rows;
            EXPECT_TRUE(boxes.texts()[0].contains(QLatin1String(c.limit))) << boxes.texts()[0].toStdString();
        }
    }
}
