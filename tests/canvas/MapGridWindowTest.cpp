// The map-grid window and the meta list as a user reaches them in the effect window
// (offscreen): map-grid mode opens the window, a block drawn on the grid reaches it, Apply
// lays the selection onto the block, Cancel leaves map-grid mode; the meta list from the
// Effect menu selects shapes and moves them and layers, one undo step per move.
#include "canvas/DlgMapGrid.h"
#include "canvas/DlgMetaList.h"
#include "canvas/EffectView.h"
#include "EffectWindowSession.h"
#include "canvas/shapes/Layer.h"
#include "editor/app/SharedState.h"
#include "core/model/CommandIds.h"
#include "editor/mainframe/MainFrame.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "platform/CommandRouter.h"
#include "platform/Restart.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MapGridWindow : public canvastest::EffectWindowSession {
protected:
    void SetUp() override { StartEffectWindow(1200, 900); }
    void MakeSets() override
    {
        ASSERT_TRUE(g_frameManager.Add(40, 32));
        ASSERT_TRUE(g_frameManager.Add(40, 32));
        g_frameManager.Select(1);
    }
    static void run(int id) { dispatch(id); }
    CGraphic* add(std::unique_ptr<CGraphic> s, CLayer* layer = nullptr)
    {
        CGraphic* p = s.get();
        (layer ? layer : view->m_pCurLayer)->m_shapes.push_back(std::move(s));
        return p;
    }
    QAction* menuAction(int id) const
    {
        for (QMenu* m : m_frame->CurrentMenus())
            for (QAction* a : m->actions())
                if (a->data().toInt() == id)
                    return a;
        return nullptr;
    }

};

} // namespace

TEST_F(MapGridWindow, BlockDrawnOnTheGridIsAppliedToTheSelection)
{
    CGraphic* group = add(std::make_unique<CGroup>());
    CGraphic* first = add(std::make_unique<CLine>(10, 10, 200, 10));
    CGraphic* second = add(std::make_unique<CLine>(10, 40, 200, 40));
    view->m_selection = {group, first, second};
    run(cmd::EffectMapGrid);
    ASSERT_TRUE(view->InMapGrid());
    CDlgMapGrid* dlg = view->m_pMapGrid.get();
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->GetDlgItemText(CDlgMapGrid::IDC_COUNT), QStringLiteral("3"));
    EXPECT_EQ(dlg->GetDlgItemText(CDlgMapGrid::IDC_BLOCK), QStringLiteral("0X0"));
    ASSERT_EQ(dlg->List()->count(), 3);
    EXPECT_TRUE(dlg->List()->item(1)->text().isEmpty());

    // Cells of 20 pixels from (0, 0): a drag over columns 2..9 and grid rows 3..4.
    view->m_offsetX = 0;
    view->m_offsetY = 0;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(45, 65));
    QTest::mouseMove(view, QPoint(120, 80));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(205, 105));
    EXPECT_EQ(dlg->Block(), (canvas::CellBlock{2, 3, 10, 5}));
    EXPECT_EQ(dlg->GetDlgItemText(CDlgMapGrid::IDC_BLOCK), QStringLiteral("2X8"));

    // Rows mode, round dots: the lines take grid rows 3 and 4 of the selected set (32 rows).
    dlg->CheckDlgButton(CDlgMapGrid::IDC_POINTS_ROUND, true);
    const int stepBefore = view->UndoStep();
    QTest::mouseClick(dlg->itemAs<QPushButton>(CDlgMapGrid::IDC_APPLY), Qt::LeftButton);
    EXPECT_EQ(view->UndoStep(), stepBefore + 1);
    EXPECT_EQ((std::array<int, 5>{first->m_frameSet, first->m_row, first->m_col, first->m_lampRows, first->m_lampCols}),
              (std::array<int, 5>{1, 28, 2, 1, 8}));
    EXPECT_EQ(second->m_row, 27);
    EXPECT_EQ(first->m_lampPoints.size(), 8u);
    EXPECT_EQ(group->m_frameSet, -1);
    EXPECT_EQ(dlg->List()->item(1)->text(), QStringLiteral("2:29,3-10"));
    EXPECT_EQ(dlg->List()->item(2)->text(), QStringLiteral("2:28,3-10"));

    // Columns mode on the same block.
    dlg->CheckDlgButton(CDlgMapGrid::IDC_MODE_COLUMNS, true);
    QTest::mouseClick(dlg->itemAs<QPushButton>(CDlgMapGrid::IDC_APPLY), Qt::LeftButton);
    EXPECT_EQ(dlg->List()->item(1)->text(), QStringLiteral("2:28-29,3"));
    EXPECT_EQ(dlg->List()->item(2)->text(), QStringLiteral("2:28-29,4"));

    // Remove drops the selected lines and their shapes from the selection (the shapes stay as
    // they are); "Shapes:" counts what is left, the block keeps its size.
    dlg->List()->item(0)->setSelected(true);
    dlg->List()->item(2)->setSelected(true);
    QTest::mouseClick(dlg->itemAs<QPushButton>(CDlgMapGrid::IDC_REMOVE), Qt::LeftButton);
    ASSERT_EQ(dlg->List()->count(), 1);
    EXPECT_EQ(dlg->List()->item(0)->text(), QStringLiteral("2:28-29,3"));
    EXPECT_EQ(dlg->GetDlgItemText(CDlgMapGrid::IDC_COUNT), QStringLiteral("1"));
    EXPECT_EQ(dlg->GetDlgItemText(CDlgMapGrid::IDC_BLOCK), QStringLiteral("2X8"));
    EXPECT_EQ(view->m_selection, (std::vector<CGraphic*>{first}));
    EXPECT_EQ(second->m_col, 3);
    // Apply lays out what the list shows: the first line only.
    dlg->CheckDlgButton(CDlgMapGrid::IDC_MODE_ROWS, true);
    QTest::mouseClick(dlg->itemAs<QPushButton>(CDlgMapGrid::IDC_APPLY), Qt::LeftButton);
    EXPECT_EQ(first->m_row, 28);
    EXPECT_EQ(second->m_col, 3);

    // Apply with nothing selected changes no shape and empties the list.
    view->m_selection.clear();
    const int stepEmpty = view->UndoStep();
    QTest::mouseClick(dlg->itemAs<QPushButton>(CDlgMapGrid::IDC_APPLY), Qt::LeftButton);
    EXPECT_EQ(dlg->List()->count(), 0);
    EXPECT_EQ(dlg->GetDlgItemText(CDlgMapGrid::IDC_COUNT), QStringLiteral("0"));
    EXPECT_EQ(view->UndoStep(), stepEmpty);
    EXPECT_EQ(second->m_col, 3);

    // Cancel closes the window and, from the event loop, map-grid mode.
    QTest::mouseClick(dlg->itemAs<QPushButton>(gc::IDCANCEL), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(view->InMapGrid());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_FALSE(view->InMapGrid());
    EXPECT_EQ(view->m_pMapGrid, nullptr);
    EXPECT_EQ(view->m_zoom, 1);
}

TEST_F(MapGridWindow, TheMapGridCommandAgainClosesTheWindow)
{
    view->m_selection = {add(std::make_unique<CRectangle>())};
    run(cmd::EffectMapGrid);
    QPointer<CDlgMapGrid> dlg = view->m_pMapGrid.get();
    ASSERT_TRUE(dlg);
    run(cmd::EffectMapGrid);
    EXPECT_FALSE(view->InMapGrid());
    EXPECT_TRUE(dlg.isNull());
    // A new window starts with no block and the first choices.
    run(cmd::EffectMapGrid);
    ASSERT_TRUE(view->m_pMapGrid);
    EXPECT_EQ(view->m_pMapGrid->Block(), canvas::CellBlock{});
    EXPECT_EQ(view->m_pMapGrid->Mode(), 0);
    EXPECT_EQ(view->m_pMapGrid->PointMode(), 0);
    // Enter leaves the window open; Escape closes it like Cancel.
    QTest::keyClick(view->m_pMapGrid.get(), Qt::Key_Return);
    run(0);
    ASSERT_TRUE(view->InMapGrid());
    EXPECT_TRUE(view->m_pMapGrid->isVisible());
    QTest::keyClick(view->m_pMapGrid.get(), Qt::Key_Escape);
    run(0);
    EXPECT_FALSE(view->InMapGrid());
    EXPECT_EQ(view->m_pMapGrid, nullptr);
}

TEST_F(MapGridWindow, MetaListFromTheEffectMenuSelectsAndMovesAsOneUndoStepEach)
{
    CLayer* a = view->m_pCurLayer;
    a->SetName(QStringLiteral("A"));
    g_layerList.push_back(std::make_unique<CLayer>());
    CLayer* b = g_layerList.back().get();
    b->SetName(QStringLiteral("B"));
    CGraphic* s1 = add(std::make_unique<CLine>(0, 0, 10, 10));
    CGraphic* s2 = add(std::make_unique<CEllipse>());
    CGraphic* s3 = add(std::make_unique<CRectangle>());
    CGraphic* b1 = add(std::make_unique<CPolyStar>(), b);
    a->m_pMask = s2;
    view->ResetUndo();

    QAction* action = menuAction(cmd::EffectMetaList);
    ASSERT_TRUE(action);
    EXPECT_TRUE(gc::CommandRouter::instance().query(cmd::EffectMetaList).enabled());
    int ran = 0;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        auto* dlg = dynamic_cast<CDlgMetaList*>(&d);
        ASSERT_TRUE(dlg);
        ++ran;
        QTreeWidget* tree = dlg->Tree();
        ASSERT_EQ(tree->topLevelItemCount(), 2);
        QTreeWidgetItem* la = tree->topLevelItem(0);
        QTreeWidgetItem* lb = tree->topLevelItem(1);
        EXPECT_EQ(la->text(0), QStringLiteral("A"));
        ASSERT_EQ(la->childCount(), 3);
        EXPECT_EQ(la->child(2)->text(0), QStringLiteral("Meta3"));
        EXPECT_EQ(CDlgMetaList::ShapeOf(la->child(0)), s1);
        EXPECT_EQ(CDlgMetaList::ShapeOf(la->child(1)), s2);
        EXPECT_FALSE(la->child(0)->icon(0).isNull());

        // Choosing a shape selects it alone; a layer changes nothing.
        tree->setCurrentItem(la->child(2));
        EXPECT_EQ(view->m_selection, (std::vector<CGraphic*>{s3}));
        tree->setCurrentItem(lb);
        EXPECT_EQ(view->m_selection, (std::vector<CGraphic*>{s3}));

        const int step = view->UndoStep();
        // The third shape onto the first: order 1, 3, 2; the item keeps its text.
        QTreeWidgetItem* third = la->child(2);
        EXPECT_TRUE(dlg->Drop(third, la->child(0)));
        EXPECT_EQ(a->m_shapes[1].get(), s3);
        EXPECT_EQ(a->m_shapes[2].get(), s2);
        EXPECT_EQ(la->child(1), third);
        EXPECT_EQ(third->text(0), QStringLiteral("Meta3"));
        EXPECT_EQ(view->UndoStep(), step + 1);

        // A layer onto one of its own shapes, or an item onto the one just before it: nothing.
        EXPECT_FALSE(dlg->Drop(la, la->child(1)));
        EXPECT_FALSE(dlg->Drop(la->child(1), la->child(0)));
        EXPECT_FALSE(dlg->Drop(lb, la));
        EXPECT_EQ(view->UndoStep(), step + 1);

        // The mask shape onto layer B: B's first shape, and A has no mask any more.
        QTreeWidgetItem* maskItem = la->child(2);
        ASSERT_EQ(CDlgMetaList::ShapeOf(maskItem), s2);
        EXPECT_TRUE(dlg->Drop(maskItem, lb));
        EXPECT_EQ(a->m_pMask, nullptr);
        EXPECT_EQ(b->m_shapes.front().get(), s2);
        EXPECT_EQ(lb->child(0), maskItem);
        EXPECT_TRUE(lb->isExpanded());
        EXPECT_EQ(view->UndoStep(), step + 2);

        // Layer A onto a shape of B: A follows B.
        EXPECT_TRUE(dlg->Drop(la, lb->child(1)));
        EXPECT_EQ(g_layerList[0].get(), b);
        EXPECT_EQ(g_layerList[1].get(), a);
        EXPECT_EQ(tree->topLevelItem(1), la);
        EXPECT_EQ(la->childCount(), 2);
        EXPECT_EQ(view->UndoStep(), step + 3);
        d.pressOk();
    });
    action->trigger();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(b->m_shapes.size(), 2u);
    EXPECT_EQ(b->m_shapes[1].get(), b1);
    // The current layer and the selection stay.
    EXPECT_EQ(view->m_pCurLayer, a);
    EXPECT_EQ(view->m_selection, (std::vector<CGraphic*>{s3}));

    // Each move undoes on its own: back to B, A; then A with its mask shape again.
    run(cmd::EffectUndo);
    EXPECT_EQ(g_layerList[0]->m_name, QStringLiteral("A"));
    run(cmd::EffectUndo);
    ASSERT_EQ(g_layerList[0]->m_shapes.size(), 3u);
    EXPECT_EQ(g_layerList[0]->m_pMask, g_layerList[0]->m_shapes[2].get());
    EXPECT_EQ(g_layerList[1]->m_shapes.size(), 1u);
}
