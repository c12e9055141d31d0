// The layout's small dialogs on their own: the array counts refuse what is no count, the lamp
// repeat at position 0 proposes one copy and keeps its period fixed, the pattern settings
// transform only the lines they were given, the scale dialog hands its values over.
#include "layout/dialogs/DlgArrayCopy.h"
#include "layout/dialogs/DlgPasteSet.h"
#include "layout/dialogs/DlgPixRepeat.h"
#include "layout/dialogs/DlgSculptScale.h"

#include "editor/app/SharedState.h"
#include "core/model/GlowcastApp.h"
#include "platform/LFile.h"
#include "platform/ui/MessageService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// ResetSharedState runs before and after every test, so no case sees the state another left.
// GoogleTest calls TearDown before the members are destroyed, so the second reset still runs while
// folders and messages exist.
class SmallDialogs : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedState(); }
    void TearDown() override { ResetSharedState(); }
    gctest::ScopedAppFolders folders;
    gc::ScopedMessageResponder messages;
};

TEST_F(SmallDialogs, ArrayCountsRefuseWhatIsNoCount)
{
    struct Case {
        const char* cols;
        const char* rows;
        bool accepted;
    };
    // 0 by 0 counts as valid and 65536, one past the 16-bit range, does not. Each refused pair has
    // exactly one bad field, which is why a single message is expected for it.
    const Case cases[] = {{"3", "2", true}, {"0", "0", true}, {"x", "2", false}, {"-1", "2", false}, {"3", "65536", false}};
    for (const Case& c : cases) {
        // The responder gathers texts across the loop; without clearing, the count checked below
        // would include earlier refusals.
        messages.clear();
        CDlgArrayCopy dlg;
        dlg.m_cols = 7;
        dlg.m_rows = 5;
        // The hook plays the user, so it must exist before DoModal; its first checks show that 7
        // and 5 reached the fields.
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            EXPECT_EQ(d.GetDlgItemInt(CDlgArrayCopy::IDC_COLS), 7);
            EXPECT_EQ(d.GetDlgItemInt(CDlgArrayCopy::IDC_ROWS), 5);
            d.SetDlgItemText(CDlgArrayCopy::IDC_COLS, QString::fromLatin1(c.cols));
            d.SetDlgItemText(CDlgArrayCopy::IDC_ROWS, QString::fromLatin1(c.rows));
            d.pressOk();
        });
        EXPECT_EQ(dlg.DoModal() == gc::IDOK, c.accepted) << c.cols << " " << c.rows;
        EXPECT_EQ(messages.texts().size(), c.accepted ? 0u : 1u);
        if (c.accepted) {
            EXPECT_EQ(dlg.m_cols, QString::fromLatin1(c.cols).toInt());
            EXPECT_EQ(dlg.m_rows, QString::fromLatin1(c.rows).toInt());
        }
    }
}

TEST_F(SmallDialogs, RepeatAtPositionZeroProposesOneCopy)
{
    LFile(theApp.SettingsPath(), QStringLiteral("Main")).WriteInt(QStringLiteral("SnapNumber"), 6);
    CDlgPixRepeat dlg;
    dlg.m_position = 0;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemInt(CDlgPixRepeat::IDC_PERIOD), 6);
        EXPECT_EQ(d.GetDlgItemInt(CDlgPixRepeat::IDC_COUNT), 1);
        EXPECT_FALSE(d.item(CDlgPixRepeat::IDC_PERIOD)->isEnabled());
        d.pressOk();
    });
    ASSERT_EQ(dlg.DoModal(), gc::IDOK);
    EXPECT_EQ(dlg.m_count, 1);
}

TEST_F(SmallDialogs, PatternSettingsTransformTheGivenLinesOnly)
{
    // Each code carries the row in the high 16 bits and the column in the low ones: the first line
    // holds columns 0 and 1 of row 0, the second column 0 of row 1.
    std::vector<std::vector<std::uint32_t>> lines{{0x00000000u, 0x00000001u}, {0x00010000u}};
    CDlgPasteSet dlg;
    dlg.m_pLines = &lines;
    // Two lines are reachable but only one is given; the second must come out unchanged.
    dlg.m_lineCount = 1;
    dlg.m_box = {0, 0, 2, 2};
    gc::ScopedModalHook hook([&](gc::Dialog& d) { d.pressOk(); }); // mode 0: mirror left-right
    ASSERT_EQ(dlg.DoModal(), gc::IDOK);
    // Mirroring across two columns sends 0 to 1 and 1 to 0, and the codes keep their places in the
    // line.
    EXPECT_EQ(lines[0], (std::vector<std::uint32_t>{0x00000001u, 0x00000000u}));
    EXPECT_EQ(lines[1], (std::vector<std::uint32_t>{0x00010000u}));
    EXPECT_EQ(dlg.m_box, (std::array<int, 4>{0, 0, 2, 2}));
}

TEST_F(SmallDialogs, ScaleHandsItsValuesOverAndStaysWhenRefused)
{
    CDlgSculptScale dlg;
    std::vector<layouttransform::ScaleParams> asked;
    bool accept = false;
    // The callback's result decides whether OK closes the dialog. It reads accept by reference, so
    // the hook can change the answer while the dialog is running.
    dlg.m_apply = [&](const layouttransform::ScaleParams& p) {
        asked.push_back(p);
        return accept;
    };
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        d.SetDlgItemText(CDlgSculptScale::IDC_SCALE_X, QStringLiteral("2.5"));
        d.SetDlgItemText(CDlgSculptScale::IDC_SCALE_Y, QStringLiteral("2"));
        d.SetDlgItemInt(CDlgSculptScale::IDC_OFFSET_X, 1);
        d.SetDlgItemInt(CDlgSculptScale::IDC_EXTRA_COLS, 2);
        d.SetDlgItemInt(CDlgSculptScale::IDC_OFFSET_Y, -3);
        d.SetDlgItemInt(CDlgSculptScale::IDC_EXTRA_ROWS, 4);
        d.pressOk();
        EXPECT_FALSE(d.ended()); // the scale refused: the dialog stays
        accept = true;
        d.pressOk();
    });
    ASSERT_EQ(dlg.DoModal(), gc::IDOK);
    // Both presses asked: the refused one is entry 0, the accepted one entry 1.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FLOAT_EQ(asked[1].scaleX, 2.5f);
    EXPECT_FLOAT_EQ(asked[1].scaleY, 2.0f);
    EXPECT_EQ(asked[1].offsetX, 1);
    EXPECT_EQ(asked[1].extraCols, 2);
    EXPECT_EQ(asked[1].offsetY, -3);
    EXPECT_EQ(asked[1].extraRows, 4);
}

} // namespace
