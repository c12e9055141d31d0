// Every change of the canvas, its layers or its music marks the document as modified, as the
// user makes it in the effect window (offscreen); what only selects, zooms or is cancelled
// leaves the document as it was.
#include "canvas/DlgDrawTool.h"
#include "canvas/DlgLampArrange.h"
#include "canvas/DlgMapGrid.h"
#include "canvas/DlgMetaList.h"
#include "canvas/EffectView.h"
#include "EffectWindowSession.h"
#include "canvas/dialogs/ImageProperty.h"
#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/Layer.h"
#include "core/controls/SetSize.h"
#include "editor/document/GlowcastDoc.h"
#include "core/model/CommandIds.h"
#include "core/controls/PropertySheet.h"
#include "core/model/FrameManager.h"
#include "platform/ui/Dialog.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Drives a real effect window and reads the modified mark. The window is shared by all rows of a
// test, so twoBoxes has to bring it back to a known state before each one.
class CanvasMarks : public canvastest::EffectWindowSession {
protected:
    void SetUp() override
    {
        StartEffectWindow(1200, 900);
        // A fatal failure inside a called function returns from that function alone, so it has to
        // be asked for here before the window is used.
        ASSERT_FALSE(HasFatalFailure());
        panel = g_pDlgDrawTool;
        ASSERT_TRUE(panel);
        view->m_clockDriven = false;
        // The mouse positions in the tests count on zoom 1 and no offset, so that a window point
        // equals a canvas point.
        view->m_zoom = 1;
        view->m_offsetX = 0;
        view->m_offsetY = 0;
        view->m_canvasWidth = 800;
        view->m_canvasHeight = 600;
    }
    void MakeSets() override
    {
        ASSERT_TRUE(g_frameManager.Add(16, 12));
        // Adds just what is missing, until there are three sets of 16 x 12.
        while (g_pFrames->size() < 3)
            g_pFrames->push_back(std::make_unique<CFrameData>(16, 12, std::uint8_t(7), 0, 0));
    }
    // One layer holding two filled boxes, both selected; the history starts from them and
    // the document is unmodified.
    void twoBoxes()
    {
        // An earlier row may have left a drawing tool chosen, which would turn the next drag into
        // a new shape.
        panel->SelectTool(0);
        view->m_musicPath.clear();
        while (g_layerList.size() > 1)
            g_layerList.pop_back();
        // The current layer may be one of those just removed, so the pointer is set anew before
        // the panel's list is rebuilt.
        view->m_pCurLayer = g_layerList.front().get();
        panel->RefreshLayerList();
        CLayer& layer = *view->m_pCurLayer;
        // The mask and the selection are raw pointers into m_shapes, so both are emptied along
        // with it.
        layer.m_pMask = nullptr;
        layer.m_shapes.clear();
        view->m_selection.clear();
        // The boxes cover x 100 to 200 and 300 to 400, both y 100 to 180. A drag from (150, 140)
        // therefore starts inside the first, and one from (600, 400) on empty canvas.
        for (float x : {100.0f, 300.0f}) {
            auto r = std::make_unique<CRectangle>();
            r->m_x = x;
            r->m_y = 100;
            r->m_w = 100;
            r->m_h = 80;
            r->m_filled = 1;
            // The pointer is taken before the move hands the box to the layer.
            view->m_selection.push_back(r.get());
            layer.m_shapes.push_back(std::move(r));
        }
        view->ResetUndo();
        view->CanvasChanged();
        // Last, so that no step of the setup leaves a mark behind.
        unmark();
    }
    void unmark()
    {
        // Clearing the flag alone is not enough: marked() also asks the window, whose state
        // follows with the title.
        m_frame->GetActiveDocument()->SetModifiedFlag(false);
        m_frame->RefreshTitle();
    }
    // Both the document's flag and the window's state have to be set, so a mark that does not
    // reach the title bar fails the rows that expect one.
    bool marked() const { return m_frame->GetActiveDocument()->IsModified() && m_frame->isWindowModified(); }
    void drag(QPoint a, QPoint b)
    {
        QTest::mousePress(view, Qt::LeftButton, {}, a);
        // A stop halfway gives the view a move with the button held before the end point: from
        // (150, 140) to (180, 170) it is (165, 155).
        QTest::mouseMove(view, (a + b) / 2);
        QTest::mouseMove(view, b);
        QTest::mouseRelease(view, Qt::LeftButton, {}, b);
        pump();
    }
    void click(int id) { QTest::mouseClick(qobject_cast<QPushButton*>(panel->item(id)), Qt::LeftButton); }
    CGraphic* first() const { return view->m_pCurLayer->m_shapes.front().get(); }

    CDlgDrawTool* panel = nullptr;
};

} // namespace

TEST_F(CanvasMarks, EveryEditOfTheCanvasItsLayersOrItsMusicMarksTheDocument)
{
    // Each row gives a name, an optional preparation, the action, and whether it must mark the
    // document. Preparations either change the view's data directly or call unmark() after using a
    // command.
    const canvastest::MarkCase cases[] = {
        {"draw a rectangle", {}, [&] {
             panel->SelectTool(4);
             drag({500, 300}, {600, 380});
         }, true},
        {"move a box with the mouse", {}, [&] { drag({150, 140}, {180, 170}); }, true},
        {"delete the selection", {}, [&] { dispatch(cmd::EffectDelete); }, true},
        {"group the selection", {}, [&] { dispatch(cmd::EffectGroup); }, true},
        {"align the selection", {}, [&] { dispatch(cmd::EffectAlignTop); }, true},
        {"add a video box", {}, [&] { dispatch(cmd::EffectAddVideo); }, true},
        {"move the selection with an arrow key", {}, [&] {
             view->setFocus();
             QTest::keyClick(view, Qt::Key_Right);
             pump();
         }, true},
        {"choose music", {}, [&] {
             view->m_chooseMusic = [](QWidget*) { return QStringLiteral("/music/song.mp3"); };
             dispatch(cmd::EffectChooseMusic);
         }, true},
        {"clear the music", [&] { view->m_musicPath = QStringLiteral("/music/song.mp3"); },
         [&] { dispatch(cmd::EffectClearMusic); }, true},
        {"set the canvas size", {}, [&] {
             // The hook is set before the command because the dialog is answered while dispatch is
             // still running; it is released at the end of the lambda.
             gc::ScopedModalHook hook([](gc::Dialog& d) {
                 d.SetDlgItemInt(CSetSize::IDC_WIDTH, 500);
                 d.SetDlgItemInt(CSetSize::IDC_HEIGHT, 400);
                 d.pressOk();
             });
             dispatch(cmd::EffectCanvasSize);
         }, true},
        {"pen width of the selection", {}, [&] {
             // The signal is emitted by hand because QComboBox sends activated for a user's
             // choice, not for an index set by code.
             emit panel->m_penCombo->activated(3);
             pump();
         }, true},
        {"rotation in the shape properties", [&] {
             // Puts a picture into the layer directly, without a command, and makes it the whole
             // selection, so the properties opened next are those of a picture.
             auto pic = std::make_unique<CPicture>();
             pic->m_bitmap = QImage(4, 4, QImage::Format_ARGB32);
             pic->m_bitmap.fill(qRgba(200, 40, 10, 255));
             pic->m_w = pic->m_h = 4;
             view->m_selection = {pic.get()};
             view->m_pCurLayer->m_shapes.push_back(std::move(pic));
         }, [&] {
             gc::ScopedModalHook hook([](gc::Dialog& d) {
                 auto* sheet = qobject_cast<CPropertySheet*>(&d);
                 ASSERT_TRUE(sheet);
                 auto* page = qobject_cast<CImageProperty*>(sheet->GetPage(0));
                 ASSERT_TRUE(page);
                 page->SetDlgItemInt(CImageProperty::IDC_ROTATION, 45);
                 d.pressOk();
             });
             dispatch(cmd::EffectShapeProperties);
         }, true},
        {"an arrangement of lamps", {}, [&] {
             gc::ScopedModalHook hook([](gc::Dialog& d) {
                 // The cast to a reference throws if some other dialog opens.
                 auto& sheet = dynamic_cast<CArrangeSheet&>(d);
                 sheet.SetActivePage(0);
                 sheet.GetPage(0)->SetDlgItemInt(CPagePlacedV::IDC_COLS, 3);
                 sheet.GetPage(0)->SetDlgItemInt(CPagePlacedV::IDC_ROWS, 2);
                 sheet.pressOk();
             });
             dispatch(cmd::EffectPlacement);
         }, true},
        {"a shape moved in the meta list", {}, [&] {
             gc::ScopedModalHook hook([](gc::Dialog& d) {
                 auto* dlg = dynamic_cast<CDlgMetaList*>(&d);
                 ASSERT_TRUE(dlg);
                 QTreeWidgetItem* layer = dlg->Tree()->topLevelItem(0);
                 ASSERT_EQ(layer->childCount(), 2);
                 // Drops the first box on the second; the count checked above makes sure both
                 // exist.
                 EXPECT_TRUE(dlg->Drop(layer->child(0), layer->child(1)));
                 d.pressOk();
             });
             dispatch(cmd::EffectMetaList);
         }, true},
        {"apply of the map grid", {}, [&] {
             // No hook is needed: dispatch returns with the grid window open, and its button is
             // clicked from here.
             dispatch(cmd::EffectMapGrid);
             ASSERT_TRUE(view->m_pMapGrid);
             QTest::mouseClick(view->m_pMapGrid->itemAs<QPushButton>(CDlgMapGrid::IDC_APPLY), Qt::LeftButton);
             dispatch(cmd::EffectMapGrid);
         }, true},
        {"add a layer", {}, [&] { click(CDlgDrawTool::IDC_ADD_LAYER); }, true},
        {"hide a layer", [&] {
             // Adding a layer marks the document itself, so the mark is cleared before the action
             // under test.
             click(CDlgDrawTool::IDC_ADD_LAYER);
             unmark();
         }, [&] { panel->m_layerCheckList->item(0)->setCheckState(Qt::Unchecked); }, true},
        {"move a layer up", [&] {
             click(CDlgDrawTool::IDC_ADD_LAYER);
             unmark();
             // Row 1 is the second of two layers, so there is a place above it to move to.
             // Selecting the row comes after unmark() and must not mark.
             panel->m_layerCheckList->setCurrentRow(1);
         }, [&] { click(CDlgDrawTool::IDC_LAYER_UP); }, true},
        {"delete a layer", [&] {
             click(CDlgDrawTool::IDC_ADD_LAYER);
             unmark();
         }, [&] { click(CDlgDrawTool::IDC_DELETE_LAYER); }, true},

        {"rubber band on empty canvas", {}, [&] { drag({600, 400}, {650, 450}); }, false},
        {"undo of a saved edit", [&] {
             // Clearing the mark after the delete stands for saving. The undo then brings back
             // boxes that the saved state lacks, so it counts as a change.
             dispatch(cmd::EffectDelete);
             unmark();
         }, [&] { view->OnUndo(); }, true},
        {"select all", {}, [&] { dispatch(cmd::EffectSelectAll); }, false},
        {"centre the canvas", {}, [&] { dispatch(cmd::EffectCenterCanvas); }, false},
        {"copy", {}, [&] { dispatch(cmd::EffectCopy); }, false},
        {"music chooser cancelled", {}, [&] {
             // An empty path is how the chooser reports that it was cancelled.
             view->m_chooseMusic = [](QWidget*) { return QString(); };
             dispatch(cmd::EffectChooseMusic);
         }, false},
        {"clear music when there is none", {}, [&] { dispatch(cmd::EffectClearMusic); }, false},
        {"canvas size cancelled", {}, [&] {
             // A new width is typed before cancelling, so the row also shows that the entry is
             // dropped.
             gc::ScopedModalHook hook([](gc::Dialog& d) {
                 d.SetDlgItemInt(CSetSize::IDC_WIDTH, 500);
                 d.pressCancel();
             });
             dispatch(cmd::EffectCanvasSize);
         }, false},
        {"pen width with nothing selected", [&] { view->m_selection.clear(); }, [&] {
             emit panel->m_penCombo->activated(5);
             pump();
         }, false},
        {"the history started again", {}, [&] { view->ResetUndo(); }, false},
    };
    for (const canvastest::MarkCase& c : cases) {
        SCOPED_TRACE(c.action);
        twoBoxes();
        ASSERT_FALSE(HasFatalFailure());
        if (c.prepare)
            c.prepare();
        // Without this check a preparation that marks the document would let a row expecting a
        // mark pass even if its action did nothing.
        ASSERT_FALSE(marked());
        c.act();
        EXPECT_EQ(marked(), c.marks);
    }
}
