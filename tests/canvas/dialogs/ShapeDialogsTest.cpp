// The shape dialogs as a user works them (offscreen): the move, rotate and zoom dialog and
// the interval cancel dialog from the effect window's commands, and the shape property sheet
// with its picture page (swing, colour key, paint in key colour, eyedropper).
#include "canvas/EffectView.h"
#include "canvas/dialogs/DlgEddyAndZoom.h"
#include "canvas/dialogs/DlgIntervalCancel.h"
#include "canvas/dialogs/ImageProperty.h"
#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/Layer.h"
#include "canvas/shapes/ShapeTestSupport.h"
#include "editor/app/SharedState.h"
#include "core/controls/ColorPickerBtn.h"
#include "core/controls/RoundRectProper.h"
#include "core/model/CommandIds.h"
#include "core/controls/PropertySheet.h"
#include "core/model/GlowcastApp.h"
#include "platform/ui/MessageService.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives each test a view with one empty current layer. The global list owns the layer and the view
// only points at it, so the layer goes into the list before the view gets its address.
class ShapeDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears what an earlier test may have left before the new view is made. ResetUndo comes
        // last in the set-up, so the history starts with the layer in place.
        ResetSharedState();
        theApp.m_tempDir = m_temp.path() + u'/';
        view = std::make_unique<CEffectView>();
        g_layerList.push_back(std::make_unique<CLayer>());
        view->m_pCurLayer = g_layerList.back().get();
        view->ResetUndo();
    }
    void TearDown() override
    {
        // The view points at a layer held in the shared state, so the view goes first.
        view.reset();
        ResetSharedState();
    }
    // The layer owns the shape. The returned pointer is good only while the layer keeps that
    // object, so not after m_shapes is cleared.
    template <class T>
    T* add(float x, float y, float w, float h)
    {
        auto s = shapetest::Make<T>(x, y, w, h);
        T* raw = s.get();
        view->m_pCurLayer->m_shapes.push_back(std::move(s));
        return raw;
    }
    // A click runs the connected slots before it returns, so the result can be checked right after
    // it. On a disabled button it does nothing.
    static void click(gc::DialogItems& d, int id) { d.itemAs<QAbstractButton>(id)->click(); }

    gctest::ScratchDir m_temp;
    std::unique_ptr<CEffectView> view;
};

} // namespace

TEST_F(ShapeDialogs, EddyAndZoomStartsFromItsDefaultsAndEachButtonIsOneStep)
{
    CEllipse* e = add<CEllipse>(10, 10, 20, 20);
    // Starts the history again with the ellipse in the layer, so the last undo below leads back to
    // the ellipse at x 10.
    view->ResetUndo();
    view->m_selection = {e};
    const int before = view->UndoMax();
    // If no dialog opened, the checks in the hook would be skipped unnoticed, so its runs are
    // counted and checked after the command.
    int shown = 0;
    // The hook plays the user while the modal dialog is open, so it is set before the command and
    // has to close the dialog itself.
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        ++shown;
        EXPECT_EQ(d.templateId(), CDlgEddyAndZoom::IDD);
        EXPECT_EQ(d.GetDlgItemInt(CDlgEddyAndZoom::IDC_ANGLE), 30);
        EXPECT_EQ(d.GetDlgItemInt(CDlgEddyAndZoom::IDC_DX), 10);
        EXPECT_EQ(d.GetDlgItemInt(CDlgEddyAndZoom::IDC_DY), 10);
        EXPECT_DOUBLE_EQ(d.itemAs<QDoubleSpinBox>(CDlgEddyAndZoom::IDC_SX)->value(), 3.0);
        EXPECT_DOUBLE_EQ(d.itemAs<QDoubleSpinBox>(CDlgEddyAndZoom::IDC_SY)->value(), 3.0);
        EXPECT_EQ(d.GetDlgItemInt(CDlgEddyAndZoom::IDC_COUNT), 1);
        EXPECT_TRUE(d.IsDlgButtonChecked(CDlgEddyAndZoom::IDC_AXIS));
        // The ranges hold the angle in 0 .. 360 and the count at 1 or more.
        auto* angle = d.itemAs<QSpinBox>(CDlgEddyAndZoom::IDC_ANGLE);
        EXPECT_EQ(angle->minimum(), 0);
        EXPECT_EQ(angle->maximum(), 360);
        EXPECT_EQ(d.itemAs<QSpinBox>(CDlgEddyAndZoom::IDC_COUNT)->minimum(), 1);

        click(d, CDlgEddyAndZoom::IDC_GROW); // (7, 7, 26, 26)
        d.SetDlgItemInt(CDlgEddyAndZoom::IDC_COUNT, 3);
        // The copies start from the grown ellipse, turned by 30, 60 and 90, and become the
        // selection.
        click(d, CDlgEddyAndZoom::IDC_ROTATE_COPIES);
        d.pressCancel();
    });
    view->OnCommand(cmd::EffectEddyAndZoom);
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(e->m_x, 7);
    EXPECT_FLOAT_EQ(e->m_w, 26);
    EXPECT_EQ(e->m_rotation, 0);
    ASSERT_EQ(view->m_selection.size(), 3u);
    EXPECT_EQ(view->m_selection[0]->m_rotation, 30);
    EXPECT_EQ(view->m_selection[2]->m_rotation, 90);
    EXPECT_EQ(view->m_pCurLayer->m_shapes.size(), 4u);
    // Cancel keeps what was done; two buttons, two steps, and undo brings back each.
    EXPECT_EQ(view->UndoMax(), before + 2);
    // The first undo removes the three copies together, and the second takes back the growth, x 7
    // to 10. The shape is then read through the layer and not through e, since an undo may put
    // other objects there.
    view->OnUndo();
    EXPECT_EQ(view->m_pCurLayer->m_shapes.size(), 1u);
    view->OnUndo();
    EXPECT_FLOAT_EQ(view->m_pCurLayer->m_shapes[0]->m_x, 10);
}

TEST_F(ShapeDialogs, EachButtonDoesItsOperation)
{
    // From x 10 and rotation 10 the defaults give 10 + 10 = 20 for a move, 10 + 30 = 40 for a
    // rotation, x 10 - 3 = 7 for growth and rotation -10 for a mirror. A copy button leaves two
    // shapes in the layer, the others one.
    struct Case {
        int button;
        std::size_t shapes; // in the layer afterwards
        float x;            // of the first selected shape
        int rotation;
    } cases[] = {
        {CDlgEddyAndZoom::IDC_MOVE, 1, 20, 10},
        {CDlgEddyAndZoom::IDC_MOVE_COPIES, 2, 20, 10},
        {CDlgEddyAndZoom::IDC_ROTATE, 1, 10, 40},
        {CDlgEddyAndZoom::IDC_ROTATE_COPIES, 2, 10, 40},
        {CDlgEddyAndZoom::IDC_GROW, 1, 7, 10},
        {CDlgEddyAndZoom::IDC_GROW_COPIES, 2, 7, 10},
        {CDlgEddyAndZoom::IDC_MIRROR, 1, 10, -10},
        {CDlgEddyAndZoom::IDC_MIRROR_COPIES, 2, 10, -10},
    };
    for (const Case& c : cases) {
        // This frees the shapes of the previous case, so the selection has to be set again before
        // the next command reads it.
        view->m_pCurLayer->m_shapes.clear();
        CRectangle* r = add<CRectangle>(10, 10, 20, 20);
        r->m_rotation = 10;
        view->m_selection = {r};
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            click(d, c.button);
            d.pressCancel();
        });
        view->OnCommand(cmd::EffectEddyAndZoom);
        EXPECT_EQ(view->m_pCurLayer->m_shapes.size(), c.shapes) << c.button;
        ASSERT_EQ(view->m_selection.size(), 1u) << c.button;
        // Work in place keeps r selected, while a copy takes its place in the selection.
        EXPECT_EQ(view->m_selection[0] == r, c.shapes == 1) << c.button;
        EXPECT_FLOAT_EQ(view->m_selection[0]->m_x, c.x) << c.button;
        EXPECT_EQ(view->m_selection[0]->m_rotation, c.rotation) << c.button;
    }
}

TEST_F(ShapeDialogs, IntervalCancelThinsTheSelectionWithoutAStep)
{
    std::vector<CGraphic*> six;
    for (int i = 0; i < 6; ++i)
        six.push_back(add<CRectangle>(float(10 * i), 0, 5, 5));
    view->m_selection = six;
    gc::CmdUI ui(cmd::EffectIntervalCancel);
    ASSERT_TRUE(view->OnUpdateCommand(ui));
    EXPECT_TRUE(ui.enabled());
    const int before = view->UndoMax();
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        EXPECT_EQ(d.templateId(), CDlgIntervalCancel::IDD);
        EXPECT_EQ(d.GetDlgItemInt(CDlgIntervalCancel::IDC_KEEP), 1);
        EXPECT_EQ(d.GetDlgItemInt(CDlgIntervalCancel::IDC_DROP), 1);
        // Keep 0 cannot be entered: the period is never 0.
        d.SetDlgItemInt(CDlgIntervalCancel::IDC_KEEP, 0);
        // The field raises the 0 to its minimum at once, before OK is pressed.
        EXPECT_EQ(d.GetDlgItemInt(CDlgIntervalCancel::IDC_KEEP), 1);
        d.SetDlgItemInt(CDlgIntervalCancel::IDC_KEEP, 2);
        d.pressOk();
    });
    view->OnCommand(cmd::EffectIntervalCancel);
    // Keep 2 with the default drop of 1 makes a period of 3, so indexes 2 and 5 leave the
    // selection.
    EXPECT_EQ(view->m_selection, (std::vector<CGraphic*>{six[0], six[1], six[3], six[4]}));
    EXPECT_EQ(view->m_pCurLayer->m_shapes.size(), 6u);
    EXPECT_EQ(view->UndoMax(), before);

    view->m_selection.clear();
    // ui still says enabled from the first call, so the view has to switch it off itself when the
    // selection is empty.
    ASSERT_TRUE(view->OnUpdateCommand(ui));
    EXPECT_FALSE(ui.enabled());
}

TEST_F(ShapeDialogs, PropertySheetShowsThePagesOfTheSelectionAndThePictureEditsCanBeUndone)
{
    CPicture* pic = add<CPicture>(0, 0, 40, 30);
    pic->m_bitmap = QImage(4, 3, QImage::Format_ARGB32);
    pic->m_bitmap.fill(qRgba(255, 255, 255, 255));
    // These values have to turn up in the page's fields. The swing step is not edited below, so it
    // has to come through OK unchanged.
    pic->m_rotation = 12;
    pic->m_swingLimit = 90;
    pic->m_swingStep = 1.5f;
    pic->m_pivot = 4;
    CPolyStar* star = add<CPolyStar>(50, 0, 30, 20);
    star->m_starPoints = 6;
    view->ResetUndo();
    view->m_selection = {pic, star};
    const int before = view->UndoMax();
    int shown = 0;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        ++shown;
        auto* sheet = qobject_cast<CPropertySheet*>(&d);
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->GetPageCount(), 2);
        // The star first (met first from the end of the selection), then the picture.
        auto* starPage = qobject_cast<CRoundRectProper*>(sheet->GetPage(0));
        auto* page = qobject_cast<CImageProperty*>(sheet->GetPage(1));
        ASSERT_TRUE(starPage && page);
        EXPECT_EQ(starPage->m_pointCount, 6);
        EXPECT_EQ(starPage->m_shapeType, 8);
        EXPECT_FLOAT_EQ(starPage->m_previewWidth, 30);
        EXPECT_EQ(page->GetDlgItemInt(CImageProperty::IDC_ROTATION), 12);
        EXPECT_EQ(page->GetDlgItemInt(CImageProperty::IDC_SWING_LIMIT), 90);
        EXPECT_DOUBLE_EQ(page->itemAs<QDoubleSpinBox>(CImageProperty::IDC_SWING_STEP)->value(), 1.5);
        // The pivot buttons have consecutive ids, so IDC_PIVOT plus the stored number is the
        // button for that pivot.
        EXPECT_TRUE(page->IsDlgButtonChecked(CImageProperty::IDC_PIVOT + 4));
        EXPECT_EQ(page->itemAs<QSlider>(CImageProperty::IDC_TOLERANCE)->value(), 36);
        EXPECT_EQ(page->GetDlgItemText(CImageProperty::IDC_TOLERANCE_TEXT), QStringLiteral("36"));
        EXPECT_DOUBLE_EQ(page->itemAs<QDoubleSpinBox>(CImageProperty::IDC_FACTOR)->value(), 1.0);
        EXPECT_EQ(page->itemAs<QDoubleSpinBox>(CImageProperty::IDC_FACTOR)->minimum(), 0.0);
        // The field takes the whole signed 16-bit range; negative angles belong to it, as a mirror
        // produces them.
        EXPECT_EQ(page->itemAs<QSpinBox>(CImageProperty::IDC_ROTATION)->minimum(), -32768);
        EXPECT_EQ(page->itemAs<QSpinBox>(CImageProperty::IDC_SWING_LIMIT)->maximum(), 32767);
        EXPECT_EQ(page->ColourButton()->GetColor(), RgbColor(0, 0, 0));

        // Key black leaves the white bitmap; key white makes it transparent.
        click(*page, CImageProperty::IDC_COLOR_KEY);
        // White is 255 away from black, far beyond the tolerance of 36, so no pixel changes. The
        // click still counts as a step.
        EXPECT_EQ(qAlpha(pic->m_bitmap.pixel(0, 0)), 255);
        page->ColourButton()->SetColor(RgbColor(255, 255, 255));
        click(*page, CImageProperty::IDC_COLOR_KEY);
        EXPECT_EQ(qAlpha(pic->m_bitmap.pixel(3, 2)), 0);
        page->ColourButton()->SetColor(RgbColor(0, 0, 255));
        click(*page, CImageProperty::IDC_PAINT_IN_KEY);
        // The bitmap has alpha 0 from the keying before and keeps it; only its colour turns blue.
        EXPECT_EQ(pic->m_bitmap.pixel(1, 1), qRgba(0, 0, 255, 0));

        page->SetDlgItemInt(CImageProperty::IDC_ROTATION, 45);
        page->SetDlgItemInt(CImageProperty::IDC_SWING_LIMIT, 120);
        page->CheckDlgButton(CImageProperty::IDC_PIVOT + 8, true);
        d.pressOk();
    });
    view->OnCommand(cmd::EffectShapeProperties);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(pic->m_rotation, 45);
    EXPECT_EQ(pic->m_swingLimit, 120);
    EXPECT_FLOAT_EQ(pic->m_swingStep, 1.5f);
    EXPECT_EQ(pic->m_pivot, 8);
    // Every bitmap edit is a step (the sheet's OK itself records none).
    EXPECT_EQ(view->UndoMax(), before + 3);
    // The three steps are key black, key white and paint. This undo takes back the paint, which
    // leaves white with alpha 0; the next takes back the white key and gives alpha 255 again.
    view->OnUndo();
    ASSERT_EQ(view->m_pCurLayer->m_shapes.size(), 2u);
    const auto* restored = static_cast<const CPicture*>(view->m_pCurLayer->m_shapes[0].get());
    EXPECT_EQ(restored->m_bitmap.pixel(0, 0), qRgba(255, 255, 255, 0));
    view->OnUndo();
    restored = static_cast<const CPicture*>(view->m_pCurLayer->m_shapes[0].get());
    EXPECT_EQ(qAlpha(restored->m_bitmap.pixel(0, 0)), 255);

    // A selection without stars, polygons or pictures opens nothing.
    view->m_selection = {add<CRectangle>(0, 0, 5, 5)};
    // The hook is still active, so a sheet that opened here would raise shown.
    view->OnCommand(cmd::EffectShapeProperties);
    EXPECT_EQ(shown, 1);
}

TEST_F(ShapeDialogs, EyedropperTakesThePreviewsColourAndKeepsItWhereNothingIsRead)
{
    CPicture pic;
    pic.m_bitmap = QImage(8, 8, QImage::Format_ARGB32);
    pic.m_bitmap.fill(qRgba(200, 40, 10, 255));
    CImageProperty page;
    // The page runs without a sheet here, so the test hands it the picture itself, before
    // OnInitDialog.
    page.m_pPicture = &pic;
    page.resize(520, 360);
    page.OnInitDialog();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QWidget* preview = page.item(CImageProperty::IDC_PREVIEW);
    EXPECT_EQ(preview->cursor().shape(), Qt::CrossCursor);
    // The bitmap has one colour throughout, so it does not matter which of its pixels lies under
    // the centre of the preview.
    QTest::mouseClick(preview, Qt::LeftButton, {}, preview->rect().center());
    EXPECT_EQ(page.KeyColour(), RgbColor(200, 40, 10));
    // Outside the page nothing is read: the colour read before stays.
    page.ColourButton()->SetColor(RgbColor(1, 2, 3));
    // The button was set to (1, 2, 3) just before, yet the result is the colour last read from the
    // preview.
    page.PickColourAt(QPoint(-5, -5));
    EXPECT_EQ(page.KeyColour(), RgbColor(200, 40, 10));

    page.itemAs<QSlider>(CImageProperty::IDC_TOLERANCE)->setValue(100);
    EXPECT_EQ(page.GetDlgItemText(CImageProperty::IDC_TOLERANCE_TEXT), QStringLiteral("100"));
}

TEST_F(ShapeDialogs, CopiesALayerCannotHoldAreRefusedWithAMessageAndNoStep)
{
    CRectangle* a = add<CRectangle>(0, 0, 5, 5);
    CRectangle* b = add<CRectangle>(10, 0, 5, 5);
    view->ResetUndo();
    view->m_selection = {a, b};
    const int before = view->UndoMax();
    // Answers the message in place of a user and keeps its text for the check below.
    gc::ScopedMessageResponder answers;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        // The field accepts 20000; it is the total for both shapes that the layer cannot hold.
        d.SetDlgItemInt(CDlgEddyAndZoom::IDC_COUNT, 20000); // 40000 copies
        click(d, CDlgEddyAndZoom::IDC_MOVE_COPIES);
        d.pressCancel();
    });
    view->OnCommand(cmd::EffectEddyAndZoom);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].contains(QStringLiteral("32767")));
    // A refusal leaves the layer, the selection and the history as they were, so no undo step
    // stands for a change that did not happen.
    EXPECT_EQ(view->m_pCurLayer->m_shapes.size(), 2u);
    EXPECT_EQ(view->m_selection, (std::vector<CGraphic*>{a, b}));
    EXPECT_EQ(view->UndoMax(), before);
}
