// The pin-set editor as the light-setting dialog opens it: the pins follow the channel count
// and the chosen set, the pin string fills the pins, store and delete with their messages and
// the channel flags, and the controller test files.
#include "layout/dialogs/DlgLightSetting.h"
#include "layout/dialogs/DlgPinSetting.h"

#include "core/model/LangTexts.h"
#include "editor/app/SharedState.h"
#include "core/controls/DocFileDialog.h"
#include "core/model/CtrlData.h"
#include "core/model/GlowcastApp.h"
#include "layout/file/PinSets.h"
#include "platform/AppPaths.h"
#include "platform/ui/MessageService.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QTableWidget>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Opens the editor on one controller with two user sets behind the six built-in ones, so index 6
// is the first set that may be replaced or deleted. The light-setting dialog is created by the
// tests that need it.
class PinSettingDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        g_pinSets = BuiltInPinSets();
        for (const char* name : {"user6", "user7"}) {
            CPinSetData d;
            d.SetName(QString::fromLatin1(name));
            // Both user sets hold R1 and W1, stored as 2 and 100. No port uses them at first, so
            // their W must not show up in the channel flags until a test assigns one.
            d.m_count = 2;
            d.m_map.fill(kPinUnused);
            d.m_map[0] = 2;
            d.m_map[1] = 100;
            AppendPinSet(g_pinSets, d);
        }
        auto c = std::make_unique<CCtrlData>(std::uint8_t(0));
        for (int p = 0; p < 32; ++p)
            c->m_portIcId[std::size_t(p)] = std::uint8_t(p + 1);
        g_ctrlData.push_back(std::move(c));
        m_dlg = std::make_unique<CDlgPinSetting>();
        // The editor holds a plain pointer into g_ctrlData, so the controller must exist first and
        // outlive the dialog.
        m_dlg->m_pCtrl = g_ctrlData[0].get();
        m_dlg->OnInitDialog();
    }
    void TearDown() override
    {
        // The dialog goes first, while the controller it points to still exists; the reset after
        // it empties g_ctrlData.
        m_dlg.reset();
        ResetSharedState();
        ClearPinSets();
    }
    QComboBox* Name() const { return m_dlg->itemAs<QComboBox>(CDlgPinSetting::IDC_NAME); }
    QLineEdit* PinString() const { return m_dlg->itemAs<QLineEdit>(CDlgPinSetting::IDC_PIN_STRING); }
    // Counts all 64 pin boxes, since the channel count shows itself in how many of them are
    // enabled.
    int EnabledPins() const
    {
        int n = 0;
        for (int j = 0; j < 64; ++j)
            n += m_dlg->Pin(j)->isEnabled() ? 1 : 0;
        return n;
    }
    // Writes free text, so a test can enter pins the drop-down does not offer, such as "Y78".
    // Boxes past the end of the list keep their text.
    void SetPins(const QStringList& texts)
    {
        for (int j = 0; j < texts.size(); ++j)
            m_dlg->Pin(j)->setEditText(texts[j]);
    }

    gctest::ScopedAppFolders m_folders;
    gctest::ScratchDir m_files;
    // Collects messages for the whole test, so one that compares the exact list after several
    // steps has to clear it in between.
    gc::ScopedMessageResponder m_messages;
    std::unique_ptr<CDlgPinSetting> m_dlg;
};

} // namespace

TEST_F(PinSettingDialog, OpensWithEveryPinDisabledAndFollowsTheCount)
{
    EXPECT_EQ(EnabledPins(), 0);
    EXPECT_EQ(m_dlg->GetDlgItemText(CDlgPinSetting::IDC_COUNT), QStringLiteral("0"));
    // A name is already selected on opening, but its pins are not shown: the count is 0 until a
    // set is chosen.
    EXPECT_EQ(Name()->currentIndex(), 0);
    EXPECT_EQ(Name()->count(), 8);
    EXPECT_EQ(m_dlg->Pin(0)->count(), 105);
    EXPECT_EQ(m_dlg->Pin(63)->itemText(104), QStringLiteral("Y21"));
    m_dlg->SetDlgItemText(CDlgPinSetting::IDC_COUNT, QStringLiteral("5"));
    EXPECT_EQ(EnabledPins(), 5);
    EXPECT_TRUE(m_dlg->Pin(4)->isEnabled());
    m_dlg->SetDlgItemText(CDlgPinSetting::IDC_COUNT, QStringLiteral("99"));
    // The count is cut to the 64 boxes there are and the field is rewritten to match; a negative
    // count enables none.
    EXPECT_EQ(m_dlg->GetDlgItemText(CDlgPinSetting::IDC_COUNT), QStringLiteral("64"));
    EXPECT_EQ(EnabledPins(), 64);
    m_dlg->SetDlgItemText(CDlgPinSetting::IDC_COUNT, QStringLiteral("-2"));
    EXPECT_EQ(EnabledPins(), 0);
}

TEST_F(PinSettingDialog, ChoosingASetShowsItsPins)
{
    Name()->setCurrentIndex(0);
    // Index 0 is already current, so setting it again emits no change signal and the handler has
    // to be called by hand.
    m_dlg->ShowPinSet();
    EXPECT_EQ(m_dlg->GetDlgItemText(CDlgPinSetting::IDC_COUNT), QStringLiteral("3"));
    EXPECT_EQ(EnabledPins(), 3);
    EXPECT_EQ(m_dlg->Pin(0)->currentText(), QStringLiteral("R1"));
    EXPECT_EQ(m_dlg->Pin(1)->currentText(), QStringLiteral("G1"));
    EXPECT_EQ(m_dlg->Pin(2)->currentText(), QStringLiteral("B1"));
    Name()->setCurrentIndex(7); // through the list's signal
    EXPECT_EQ(EnabledPins(), 2);
    // The second map entry of user7 is 100, which reads W1.
    EXPECT_EQ(m_dlg->Pin(1)->currentText(), QStringLiteral("W1"));
}

TEST_F(PinSettingDialog, ThePinStringFillsThePinsAndIsCutAtAWrongCharacter)
{
    PinString()->setFocus();
    // Typed key by key, so the pins are worked out again from unfinished text on the way, such as
    // "B" and "B1" before "B12". A letter starts a new pin, and a space is a pin of its own that
    // stays blank.
    QTest::keyClicks(PinString(), QStringLiteral("R1 G1B12"));
    EXPECT_EQ(m_dlg->Pin(0)->currentText(), QStringLiteral("R1"));
    EXPECT_EQ(m_dlg->Pin(1)->currentText(), QStringLiteral(" "));
    EXPECT_EQ(m_dlg->Pin(2)->currentText(), QStringLiteral("G1"));
    EXPECT_EQ(m_dlg->Pin(3)->currentText(), QStringLiteral("B12"));
    EXPECT_EQ(m_dlg->GetDlgItemText(CDlgPinSetting::IDC_COUNT), QStringLiteral("0")) << "the count stays";

    // The wrong character is removed together with what follows, and the cursor ends up behind the
    // remaining "R1".
    PinString()->setText(QStringLiteral("R1X"));
    EXPECT_EQ(PinString()->text(), QStringLiteral("R1"));
    EXPECT_EQ(PinString()->cursorPosition(), 2);
    // A letter without its number is an unfinished pin and not an error; cutting it would make
    // typing "G1" impossible.
    PinString()->setText(QStringLiteral("R1G"));
    EXPECT_EQ(PinString()->text(), QStringLiteral("R1G"));
}

TEST_F(PinSettingDialog, StoreAppendsReplacesAndRefusesBadPins)
{
    Name()->setEditText(QStringLiteral("Four"));
    m_dlg->SetDlgItemText(CDlgPinSetting::IDC_COUNT, QStringLiteral("4"));
    // A blank pin is allowed and is stored as 255, the unused mark, while still counting as one of
    // the four channels.
    SetPins({"R1", "G1", "B1", " "});
    m_dlg->StorePinSet();
    EXPECT_EQ(m_messages.texts(), QStringList{g_langTexts.m_msgSaveSuccess});
    ASSERT_EQ(g_pinSets.size(), 9u);
    EXPECT_EQ(g_pinSets[8]->Name(), QStringLiteral("Four"));
    EXPECT_EQ(g_pinSets[8]->m_map[0], 2);
    EXPECT_EQ(g_pinSets[8]->m_map[3], 255);
    EXPECT_EQ(Name()->count(), 9);
    EXPECT_EQ(theApp.m_useW, 0);

    // A refused pin: its message, nothing stored, the flags as they were.
    const struct {
        const char* what;
        QStringList pins;
        // Counted from 1, as the message shows it.
        int badPin;
    } refused[] = {
        {"Y78 as pin 4", {"R1", "W2", "B1", "Y78"}, 4},
        {"G34 as pin 2", {"W1", "G34", "B1", "R1"}, 2},
        {"B0", {"B0", "W2", "B1", "R1"}, 1},
        {"a letter that names no channel", {"R1", "Y1", "Q1", "R1"}, 3},
    };
    // The count is still 4 from the first store, so all four pins are checked. The rows also hold
    // valid W or Y pins, which must not raise a flag when another pin is refused.
    for (const auto& r : refused) {
        m_messages.clear();
        Name()->setEditText(QStringLiteral("Bad"));
        SetPins(r.pins);
        m_dlg->StorePinSet();
        EXPECT_EQ(m_messages.texts(), QStringList{gcFormat(g_langTexts.m_fmtPinError, r.badPin)}) << r.what;
        EXPECT_EQ(g_pinSets.size(), 9u) << r.what;
        EXPECT_EQ(theApp.m_useW, 0) << r.what;
        EXPECT_EQ(theApp.m_useY, 0) << r.what;
        EXPECT_EQ(theApp.m_useWY, 0) << r.what;
    }

    // A W and a Y raise all three flags once stored into a set a port uses.
    g_ctrlData[0]->m_portCount = 1;
    // The flags look at the sets that ports use, so port 0 is given user7 before that set gets its
    // W and Y.
    g_ctrlData[0]->m_portPinSet[0] = 7;
    m_messages.clear();
    Name()->setEditText(QStringLiteral("user7"));
    SetPins({"W1", "Y1", "R1", "G1"});
    m_dlg->StorePinSet();
    EXPECT_EQ(m_messages.texts(), QStringList{g_langTexts.m_msgSaveSuccess});
    // An existing user name is replaced in place: still nine sets, and index 7, which the port
    // refers to, stays valid while its count goes from 2 to 4.
    EXPECT_EQ(g_pinSets.size(), 9u);
    EXPECT_EQ(g_pinSets[7]->m_count, 4);
    EXPECT_EQ(theApp.m_useW, 1);
    EXPECT_EQ(theApp.m_useY, 1);
    EXPECT_EQ(theApp.m_useWY, 1);

    // A built-in name: nothing, silently.
    m_messages.clear();
    Name()->setEditText(g_pinSets[2]->Name());
    m_dlg->StorePinSet();
    EXPECT_TRUE(m_messages.texts().isEmpty());
    // The fields asked for four channels, so a count of 3 shows that the built-in set was left
    // alone.
    EXPECT_EQ(g_pinSets[2]->m_count, 3);
}

TEST_F(PinSettingDialog, WModeFollowsThePinSetsThePortsUse)
{
    // A port in use on the first controller; the light-setting dialog works on it.
    g_ctrlData[0]->m_portCount = 2;
    // The light-setting dialog refuses Apply without an IC type, so one type of class 1 is enough
    // here.
    m_folders.program().write(QStringLiteral("CtrlType.ini"), "A,1,1\n");
    auto flags = [] { return std::vector<int>{theApp.m_useW, theApp.m_useY, theApp.m_useWY}; };
    const std::vector<int> off{0, 0, 0}, w{1, 0, 0};

    // Typed as a pin string: four channels, R, G, B and W of one lamp. Nobody uses it yet.
    Name()->setEditText(QStringLiteral("RGBW"));
    m_dlg->SetDlgItemText(CDlgPinSetting::IDC_COUNT, QStringLiteral("4"));
    PinString()->setText(QStringLiteral("R1G1B1W1"));
    m_dlg->StorePinSet();
    ASSERT_EQ(g_pinSets.size(), 9u);
    const CPinSetData& rgbw = *g_pinSets[8];
    EXPECT_EQ(rgbw.m_count, 4);
    // The fifth entry is included to show that the map is unused right behind the fourth channel.
    EXPECT_EQ(std::vector<int>(rgbw.m_map.begin(), rgbw.m_map.begin() + 5), (std::vector<int>{2, 1, 0, 100, 255}));
    EXPECT_EQ(flags(), off) << "a stored set nobody uses switches no channel on";

    // Given to port 2 in the light-setting dialog: W mode.
    CDlgLightSetting light;
    // Opened after the store, so its pin-set list already contains the new set at index 8.
    light.OnInitDialog();
    QTableWidget* ports = light.itemAs<QTableWidget>(CDlgLightSetting::IDC_PORTS);
    // The dialog opens with all ports selected; without this, port 1 would take the set as well.
    ports->clearSelection();
    ports->selectionModel()->select(ports->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    light.OnClassButton(1);
    light.CheckDlgButton(CDlgLightSetting::IDC_CLASS1, true);
    light.itemAs<QComboBox>(CDlgLightSetting::IDC_ICTYPE)->setCurrentIndex(0);
    light.itemAs<QComboBox>(CDlgLightSetting::IDC_PINSET)->setCurrentIndex(8);
    light.ApplyToPorts();
    // Checked first, because the flags below mean nothing unless port 2 really has the new set.
    ASSERT_EQ(g_ctrlData[0]->m_portPinSet[1], 8);
    EXPECT_EQ(flags(), w);

    // Its W pin replaced by a G pin: the port keeps the set, W mode ends; back again: on.
    Name()->setEditText(QStringLiteral("RGBW"));
    // The port's index 8 does not change here, just the contents of the set, so storing has to
    // work the flags out again.
    PinString()->setText(QStringLiteral("R1G1B1G2"));
    m_dlg->StorePinSet();
    EXPECT_EQ(flags(), off);
    PinString()->setText(QStringLiteral("R1G1B1W1"));
    m_dlg->StorePinSet();
    EXPECT_EQ(flags(), w);

    // Deleted: the port falls back to set 0 and W mode ends.
    Name()->setCurrentIndex(8);
    // Set 0 has no W, so moving the port there is what ends W mode.
    m_dlg->DeletePinSet();
    EXPECT_EQ(g_ctrlData[0]->m_portPinSet[1], 0);
    EXPECT_EQ(flags(), off);
}

TEST_F(PinSettingDialog, DeleteRenumbersThePortsAndSaysSo)
{
    CCtrlData& c = *g_ctrlData[0];
    // One port on the set to be deleted and one on the set behind it, to tell falling back from
    // renumbering.
    c.m_portPinSet[0] = 6;
    c.m_portPinSet[1] = 7;
    Name()->setCurrentIndex(3);
    // Index 3 is built in, so the call does nothing: no message, and m_portsChanged stays false.
    m_dlg->DeletePinSet();
    EXPECT_EQ(g_pinSets.size(), 8u) << "a built-in set stays";
    EXPECT_TRUE(m_messages.texts().isEmpty());

    EXPECT_FALSE(m_dlg->m_portsChanged);
    Name()->setCurrentIndex(6);
    m_dlg->DeletePinSet();
    EXPECT_TRUE(m_dlg->m_portsChanged) << "port 1 used the set: the layout changed";
    EXPECT_EQ(m_messages.texts(), QStringList{g_langTexts.m_msgDeleteSuccess});
    ASSERT_EQ(g_pinSets.size(), 7u);
    EXPECT_EQ(Name()->count(), 7);
    EXPECT_EQ(Name()->currentIndex(), 0);
    // After a deletion the editor is back as it was on opening: first name, count 0 and no pin
    // enabled.
    EXPECT_EQ(EnabledPins(), 0);
    EXPECT_EQ(c.m_portPinSet[0], 0);
    // Deleting set 6 moves set 7 down to 6, and the port's number follows so that it still means
    // user7; port 0, which lost its set, goes to 0.
    EXPECT_EQ(c.m_portPinSet[1], 6);
}

TEST_F(PinSettingDialog, TestDataGoesBesideTheChosenName)
{
    m_dlg->SetDlgItemText(CDlgPinSetting::IDC_COUNT, QStringLiteral("2"));
    {
        // Kept in its own block so that this hook is gone before the second one is installed.
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(CDocFileDialog::IDC_FILENAME), QStringLiteral("TestData"));
            d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, m_files.file(QStringLiteral("testrun")));
            d.pressOk();
        });
        m_dlg->WriteTestData();
    }
    EXPECT_TRUE(m_messages.texts().isEmpty());
    const QByteArray cfg = m_files.read(QStringLiteral("testrun.cfg"));
    ASSERT_EQ(cfg.size(), 35);
    EXPECT_EQ(cfg.left(4), QByteArray::fromHex("01010001"));
    // The name was given without an extension, and the two files take ".cfg" and ".dat" from it.
    EXPECT_EQ(m_files.read(QStringLiteral("testrun.dat")).size(), 6144 * 320);

    // The ".dat" cannot be written: "Write file fail!".
    ASSERT_TRUE(QDir(m_files.path()).mkdir(QStringLiteral("blocked.dat")));
    // The name leads to the directory just made, so opening the data file for writing fails.
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, m_files.file(QStringLiteral("blocked.dat")));
        d.pressOk();
    });
    m_dlg->WriteTestData();
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Write file fail!")});
}

TEST_F(PinSettingDialog, TheLightSettingButtonOpensTheEditorOnTheShownController)
{
    CDlgLightSetting light;
    light.OnInitDialog();
    // The checks inside the hook count for nothing if the editor does not open, so the number of
    // runs is checked as well.
    int opened = 0;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        ++opened;
        ASSERT_EQ(d.templateId(), CDlgPinSetting::IDD);
        auto& editor = static_cast<CDlgPinSetting&>(d);
        EXPECT_EQ(editor.m_pCtrl, g_ctrlData[0].get());
        editor.itemAs<QComboBox>(CDlgPinSetting::IDC_NAME)->setEditText(QStringLiteral("Made"));
        editor.SetDlgItemText(CDlgPinSetting::IDC_COUNT, QStringLiteral("1"));
        editor.Pin(0)->setEditText(QStringLiteral("B2"));
        editor.StorePinSet();
        // The set was stored before Cancel and remains, so the library written afterwards holds
        // nine sets.
        d.pressCancel();
    });
    gc::AppPaths::setProgramDirWritableOverride(1);
    light.OnPinSetting();
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(g_pinSets.size(), 9u);
    EXPECT_EQ(m_folders.program().read(QStringLiteral("PinSet.dat")), PinSetLibraryBytes(g_pinSets));
}
