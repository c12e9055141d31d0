// The area-zoom and line-type dialogs (offscreen): an outline drawn with the mouse on the
// canvas, the shape menu's circle, presets saved, listed, loaded and deleted through the
// library file, and OK making frames through the generator protocol.
#include "core/model/LangTexts.h"
#include "editor/app/SharedState.h"
#include "generators/DlgDesign.h"
#include "generators/GeneratorTestSupport.h"
#include "generators/effects/OutlineDialogs.h"
#include "platform/AppPaths.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace gentest;

namespace {

// Drives the two outline dialogs as a user would, with program and config folders redirected to a
// temporary directory so that preset libraries are real files. Some tests run DoModal and act from
// a ScopedModalHook, which receives the dialog while it is open; others call OnInitDialog directly
// and use the dialog without a modal loop. SetUp supplies a 9 x 9 frame, three colours and a
// responder that records message texts and answers OK. These are process-wide settings, so
// TearDown has to undo them before the next test.
class OutlineDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        gc::MemoryProbe::setOverride(0);
        for (int i = 0; i < 3; ++i)
            seq.m_entries.push_back(entry(i));
        // The source is held as a pointer to a member of this fixture, so TearDown sets it to null
        // before the fixture is destroyed.
        SetColorSequenceSource(&seq);
        ASSERT_TRUE(g_frameManager.Add(9, 9));
        gc::AppPaths::setProgramDirOverride(dir.path());
        gc::AppPaths::setConfigDirOverride(dir.path() + QStringLiteral("/config"));
        gc::AppPaths::setProgramDirWritableOverride(1);
        // The lambda captures the fixture and must be removed in TearDown, or a later message
        // would reach a destroyed object.
        gc::setMessageResponder([this](const gc::MessageRequest& r) {
            messages.push_back(r.text);
            return gc::IDOK;
        });
    }
    void TearDown() override
    {
        gc::setMessageResponder({});
        gc::AppPaths::setProgramDirOverride({});
        gc::AppPaths::setConfigDirOverride({});
        gc::AppPaths::setProgramDirWritableOverride(-1);
        SetColorSequenceSource(nullptr);
        ResetSharedState();
        gc::MemoryProbe::clearOverride();
    }
    // A left click on the canvas at client position (x, y).
    static void click(COutlineDialog& d, int x, int y)
    {
        // The canvas widget has its own origin, so the canvas offset within the dialog is
        // subtracted before the events are sent to it.
        const QPoint local(x - COutlineDialog::kCanvasLeft, y - COutlineDialog::kCanvasTop);
        QTest::mouseMove(d.Canvas(), local);
        QTest::mouseClick(d.Canvas(), Qt::LeftButton, {}, local);
    }
    // A missing file and an empty one both give an empty array; the size checks in the tests tell
    // them from a saved library.
    QByteArray fileBytes(const QString& name) const
    {
        QFile f(dir.path() + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    ColorSequence seq;
    std::vector<QString> messages;
};

TEST_F(OutlineDialogs, ASquareDrawnOnTheCanvasZoomsIntoTheFrames)
{
    const gc::ScopedModalHook hook([this](gc::Dialog& dlg) {
        auto& d = static_cast<CDlgAeraLine&>(dlg);
        EXPECT_EQ(d.GetDlgItemInt(COutlineDialog::IDC_COUNT), 100);
        EXPECT_TRUE(d.IsDlgButtonChecked(COutlineDialog::IDC_MODE_NONE + 1));
        const PointI c = d.Editor().Centre();
        // Offsets from the centre trace a square of side 80. The fifth click is one pixel off the
        // first corner on both axes, near enough to close the outline, which gives 5 points and
        // drops the editor to mode 0.
        for (const QPoint& p : {QPoint(-40, -40), QPoint(40, -40), QPoint(40, 40), QPoint(-40, 40), QPoint(-39, -41)})
            click(d, c.x + p.x(), c.y + p.y());
        EXPECT_EQ(d.Editor().Current().points.size(), 5u);
        EXPECT_EQ(d.Editor().Mode(), 0);
        d.SetDlgItemInt(COutlineDialog::IDC_COUNT, 3);
        d.pressOk();
    });
    CDlgAeraLine dlg;
    EXPECT_EQ(dlg.DoModal(), gc::IDOK);
    // The starting frame plus the 3 asked for.
    ASSERT_EQ(g_pFrames->size(), 4);
    // Diffusing: the third sequence colour at the centre, the second around it.
    EXPECT_EQ(px(*g_pFrames->at(3), 4, 4), entryPx(2));
    EXPECT_EQ(px(*g_pFrames->at(3), 4, 5), entryPx(1));
}

TEST_F(OutlineDialogs, PresetsAreSavedListedLoadedAndDeleted)
{
    {
        // This dialog is destroyed at the end of the block, so the second one can know the presets
        // only from the library file.
        CDlgAeraLine d;
        d.OnInitDialog();
        EXPECT_EQ(d.Presets()->count(), 0);
        d.MakeCircle();
        d.SavePreset();
        d.MakePolygon(4);
        d.SavePreset();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0], g_langTexts.m_msgSaveSuccess);
    }
    const QByteArray file = fileBytes(presets::AreaZoomFileName());
    const auto recs = presets::ParseAreaZoom(file);
    ASSERT_EQ(recs.size(), 2u);
    // One leading byte, then 12 bytes per record plus 9 per point: the circle has 13 points and
    // the square 5, so 1 + 129 + 57 = 187 bytes.
    EXPECT_EQ(file.size(), 1 + 12 + 9 * 13 + 12 + 9 * 5);
    EXPECT_EQ(recs[0].outline, outline::MakeEllipse(153, 153, 120, 120));
    EXPECT_EQ(recs[0].threshold, 6);
    EXPECT_EQ(recs[0].anchor, 4);

    CDlgAeraLine d;
    d.OnInitDialog();
    ASSERT_EQ(d.Presets()->count(), 2);
    EXPECT_EQ(d.Presets()->item(1)->text(), QStringLiteral("2"));
    EXPECT_EQ(d.Presets()->item(0)->icon().availableSizes().value(0), QSize(48, 48));
    // Emptied first, so that the outline compared below can only have come from choosing the row.
    d.Editor().Clear();
    d.Presets()->setCurrentRow(1);
    EXPECT_EQ(d.Editor().Current(), recs[1].outline);
    EXPECT_EQ(d.Editor().Mode(), 0);
    // Deleting the first leaves the second as the file's only record.
    d.Presets()->clearSelection();
    // Row 1 is still the current row while row 0 is the selected one; the file checked below shows
    // that deletion follows the selection.
    d.Presets()->item(0)->setSelected(true);
    d.DeletePreset();
    EXPECT_EQ(messages.back(), g_langTexts.m_msgDeleteSuccess);
    EXPECT_EQ(d.Presets()->count(), 1);
    // The remaining item keeps its label instead of being renumbered to 1.
    EXPECT_EQ(d.Presets()->item(0)->text(), QStringLiteral("2"));
    const auto left = presets::ParseAreaZoom(fileBytes(presets::AreaZoomFileName()));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].outline, recs[1].outline);
}

TEST_F(OutlineDialogs, ADamagedLibraryLoadsNothingAndChangesNothing)
{
    QFile f(dir.path() + QStringLiteral("/Curve.par"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Five bytes are too few for even a one-point curve, which takes 1 + 2 + 9 = 12.
    f.write(QByteArray::fromHex("00e8030000"));
    f.close();
    CDlgLine d;
    d.OnInitDialog();
    EXPECT_EQ(d.Presets()->count(), 0);
    const outline::Outline before = d.Editor().Current();
    // Loading an index the list does not have must leave the editor as it was, still in line mode.
    d.LoadPreset(0);
    EXPECT_EQ(d.Editor().Current(), before);
    EXPECT_EQ(d.Editor().Mode(), 1);
}

TEST_F(OutlineDialogs, LineTypeCurveSavedAndSweptToTheRight)
{
    const gc::ScopedModalHook hook([this](gc::Dialog& dlg) {
        auto& d = static_cast<CDlgLine&>(dlg);
        EXPECT_EQ(d.GetDlgItemInt(COutlineDialog::IDC_COUNT), 200);
        // Two clicks with the same x draw a vertical line, so the sweep below paints whole
        // columns.
        click(d, 100, 40);
        click(d, 100, 200);
        // Saved before OK closes the dialog; the file is checked afterwards at 1 + 2 + 9 x 2 = 21
        // bytes.
        d.SavePreset();
        d.CheckDlgButton(CDlgLine::IDC_SWEEP + 2, true);
        d.SetDlgItemInt(COutlineDialog::IDC_COUNT, 2);
        d.pressOk();
    });
    CDlgLine dlg;
    EXPECT_EQ(dlg.DoModal(), gc::IDOK);
    EXPECT_EQ(fileBytes(presets::CurveFileName()).size(), 1 + 2 + 9 * 2);
    ASSERT_EQ(g_pFrames->size(), 3);
    // In frame 2 the newer colour is at the right edge, and the colour that entered in frame 1 has
    // moved one column inwards.
    EXPECT_EQ(px(*g_pFrames->at(2), 8, 0), entryPx(1));
    EXPECT_EQ(px(*g_pFrames->at(2), 7, 0), entryPx(0));
}

TEST_F(OutlineDialogs, BothOpenInLineModeWithNoPresetLoadedAndClicksDraw)
{
    // A preset in each library, which a dialog must not load by itself.
    presets::AreaZoomPreset stored;
    stored.outline = outline::MakeEllipse(153, 153, 120, 120);
    stored.threshold = 6;
    stored.anchor = 4;
    // The records are written straight to the files, so the dialogs find a preset they did not
    // save themselves.
    ASSERT_TRUE(presets::AppendRecord(dir.path() + u'/' + presets::AreaZoomFileName(), presets::AreaZoomRecord(stored)));
    ASSERT_TRUE(presets::AppendRecord(dir.path() + u'/' + presets::CurveFileName(),
                                      presets::CurveRecord(outline::MakeEllipse(100, 100, 50, 50))));
    const auto check = [this](COutlineDialog& d) {
        // Shown as the user sees it: the window active, the focus where it opens.
        d.show();
        d.activateWindow();
        // Without an active window there is no focus widget, and the focus check below would pass
        // without testing anything.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.IsDlgButtonChecked(COutlineDialog::IDC_MODE_NONE + 1));
        EXPECT_EQ(d.Editor().Mode(), outline::OutlineEditor::Line);
        EXPECT_TRUE(d.Editor().Current().points.empty());
        ASSERT_EQ(d.Presets()->count(), 1);
        EXPECT_TRUE(d.Presets()->selectedItems().isEmpty());
        // A Qt item view that gains focus with no current item makes its first item current, which
        // must not count as choosing that preset.
        EXPECT_NE(QApplication::focusWidget(), d.Presets());
        // The user's clicks draw.
        click(d, 100, 100);
        click(d, 150, 100);
        EXPECT_EQ(d.Editor().Current().points.size(), 2u);
        // Taking the focus to the list loads nothing; choosing an item does.
        d.Presets()->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(d.Editor().Current().points.size(), 2u);
        // Choosing the row replaces the two clicked points with the stored ellipse, which has
        // more, and leaves line mode.
        d.Presets()->setCurrentRow(0);
        EXPECT_GT(d.Editor().Current().points.size(), 2u);
        EXPECT_EQ(d.Editor().Mode(), 0);
        d.pressCancel();
    };
    // The checks run inside the hook, so without this count a dialog that never opened would let
    // the test pass.
    int shown = 0;
    const gc::ScopedModalHook hook([&](gc::Dialog& dlg) {
        ++shown;
        check(static_cast<COutlineDialog&>(dlg));
    });
    {
        CDlgAeraLine zoom;
        zoom.DoModal();
    }
    {
        CDlgLine line;
        line.DoModal();
    }
    EXPECT_EQ(shown, 2);
}

TEST_F(OutlineDialogs, TheDesignTabsOtherItemsOpenThem)
{
    CDlgDesign panel(nullptr);
    auto* category = panel.itemAs<QComboBox>(1023);
    ASSERT_TRUE(category);
    // The item numbers passed to OnClickItem are read within the chosen category, so it is set
    // first.
    category->setCurrentIndex(design::Other);
    std::vector<int> opened;
    const gc::ScopedModalHook hook([&](gc::Dialog& d) { opened.push_back(d.templateId()); });
    panel.OnClickItem(1);
    panel.OnClickItem(2);
    EXPECT_EQ(opened, (std::vector<int>{CDlgAeraLine::IDD, CDlgLine::IDD}));
    // Opening the dialogs without pressing OK adds nothing to the starting frame.
    EXPECT_EQ(g_pFrames->size(), 1);
}

} // namespace
