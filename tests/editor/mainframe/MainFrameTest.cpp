// The main window on the offscreen platform: view switching with its menus, toolbars,
// panels and titles, the bars, the progress, the pattern block from another editor, the
// close question and the titles of several running editors.
#include "core/controls/PrinterSetup.h"
#include "canvas/DlgDrawTool.h"
#include "canvas/DlgMetaList.h"
#include "canvas/EffectView.h"
#include "canvas/shapes/Layer.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/CommandIds.h"
#include "editor/mainframe/CoolDialogBar.h"
#include "editor/mainframe/DlgMF.h"
#include "editor/mainframe/DlgPanel.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/LangTexts.h"
#include "editor/mainframe/MainFrame.h"
#include "editor/mainframe/MainMenus.h"
#include "editor/mainframe/ProgStatusBar.h"
#include "editor/app/SharedState.h"
#include "core/controls/ColorPickerBtn.h"
#include "core/controls/DocFileDialog.h"
#include "editor/document/GlowcastDoc.h"
#include "core/controls/SetSize.h"
#include "core/frameview/FramePaint.h"
#include "frametools/DlgDelOrCopy.h"
#include "frametools/DlgFrameOperate.h"
#include "frametools/DlgPaste.h"
#include "frametools/DlgSelectFrame.h"
#include "generators/DlgColor.h"
#include "generators/DlgDesign.h"
#include "generators/effects/DlgSpherePanel.h"
#include "layout/sphere/LedSphereView.h"
#include "layout/PatternBlock.h"
#include "layout/dialogs/DlgLightSetting.h"
#include "layout/view/LayoutTools.h"
#include "layout/view/PortOperate.h"
#include "layout/view/SculptOption.h"
#include "layout/view/SculptView.h"
#include "platform/CommandRouter.h"
#include "platform/InstanceChannel.h"
#include "platform/ProgressSink.h"
#include "platform/Restart.h"
#include "platform/ui/MessageService.h"
#include "support/OpenUrlRecorder.h"
#include "support/TestSupport.h"
#include "support/WidgetTexts.h"

#include <QPageSetupDialog>
#include <QPrinter>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Delivered = std::vector<std::pair<int, int>>;

// Counts the paint events sent to the widget it is installed on as an event filter. Paints from
// earlier work may still be queued, so a test pumps the event loop and sets the count to zero
// before the step it measures.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget, so the widget still paints as usual while it
        // is counted.
        return false;
    }
};

// Fixture that holds one main window and what the tests observe of it. A test calls makeFrame()
// first, then drives the window through the command router or its controls, and reads the window,
// the global objects and m_delivered. The application state is global, so a test that builds a
// second window has to destroy the first and call ResetSharedState() in between.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before a window exists, so that code which looks up the user's runtime directory
        // finds this test's own directory from the start.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        ResetSharedState();
        gc::CommandRouter::instance().reset();
        gc::Restart::clear();
    }
    void TearDown() override
    {
        // The window goes first, while the router and the shared state are still as it knew them.
        // Its destruction also clears global pointers such as g_pDlgColor, which must happen
        // before the state is reset for the next test.
        m_frame.reset();
        gc::CommandRouter::instance().reset();
        gc::Restart::clear();
        ResetSharedState();
    }

    // Builds, shows and pumps the window. The signal is connected before the first pump, so
    // commands posted during start-up are recorded too: the centring of the layout view is already
    // in m_delivered when this returns. The list is not cleared here, so a test that wants only
    // later commands clears it itself.
    void makeFrame()
    {
        m_frame = std::make_unique<CMainFrame>();
        QObject::connect(m_frame.get(), &CMainFrame::viewCommandDelivered,
                         [this](int view, int id) { m_delivered.emplace_back(view, id); });
        m_frame->resize(1200, 800);
        m_frame->show();
        pump();
    }
    static void pump()
    {
        // Several rounds, because handling one event may post another, as a view switch posts
        // commands. The call does not wait for events that are still to come, so anything that
        // depends on a socket or on elapsed time needs pumpUntil() or a QTest wait.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Waits (bounded) for something that arrives through a socket.
    template <class F>
    static bool pumpUntil(F done)
    {
        // At most 200 rounds of up to 10 ms, so a condition that stays false costs about two
        // seconds at the worst and does not hang the test. The condition is asked once more at the
        // end, so one that came true in the last round still counts.
        for (int i = 0; i < 200 && !done(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    // Looks for the pair anywhere in the record, whatever its position or number of repeats. A
    // test that must exclude further commands compares the whole list instead.
    bool delivered(int view, int id) const
    {
        for (const auto& d : m_delivered)
            if (d.first == view && d.second == id)
                return true;
        return false;
    }
    // Runs a command and then what it posted. Tests that need the moment between the switch and
    // the posted work call the router directly and pump later.
    void dispatch(int id)
    {
        gc::CommandRouter::instance().dispatch(id);
        pump();
    }
    // A selected frame set of the given size with count frames.
    static void makeSet(int count, int width = 4, int height = 3)
    {
        // Add() also selects the new set, so g_pFrames is that set's list afterwards. A failed
        // ASSERT in a helper returns from the helper only; the calling test goes on.
        ASSERT_TRUE(g_frameManager.Add(width, height));
        // Tops the list up to count, whatever number of frames Add() put there. The frames go
        // straight into the list and not through a command. The cast keeps the null pointer typed
        // as a frame pointer when make_unique forwards it to the constructor.
        while (g_pFrames->size() < count)
            g_pFrames->push_back(std::make_unique<CFrameData>(width, height, static_cast<const CFrameData*>(nullptr)));
    }
    // The four view toolbars exclude one another. Returns the one that is visible, or null when
    // none is; a second visible one fails the test here, and the last one found is returned.
    QToolBar* visibleViewToolBar() const
    {
        QToolBar* shown = nullptr;
        for (int id : {mainmenus::kToolBarFrames, mainmenus::kToolBarSphere, mainmenus::kToolBarEffect,
                       mainmenus::kToolBarLayout}) {
            QToolBar* bar = m_frame->ToolBar(id);
            if (bar->isVisible()) {
                EXPECT_EQ(shown, nullptr) << "two view toolbars shown";
                shown = bar;
            }
        }
        return shown;
    }
    // Makes the main window the active window, as a user's click does, so that its keys and
    // its focus work.
    void activate()
    {
        // Activation is up to the platform and may not be reported within the two seconds, so the
        // window is then made active by force. Without an active window, setFocus() would not move
        // the application's focus widget and the key tests would prove nothing.
        m_frame->activateWindow();
        if (!QTest::qWaitForWindowActive(m_frame.get(), 2000))
            QApplication::setActiveWindow(m_frame.get());
        ASSERT_EQ(QApplication::activeWindow(), m_frame.get());
    }
    CDlgMF& bar() const { return *m_frame->m_wndFrameBar; }
    QLineEdit* frameEdit() const { return bar().itemAs<QLineEdit>(CDlgMF::IDC_FRAME); }
    QScrollBar* slider() const { return bar().itemAs<QScrollBar>(CDlgMF::IDC_SLIDER); }
    QComboBox* setCombo() const { return bar().itemAs<QComboBox>(CDlgMF::IDC_SET); }

    // These objects exist before SetUp() runs and outlive the window, which TearDown() destroys:
    // the folders are redirected and message boxes are answered for the window's whole life.
    gctest::ScratchDir m_runtime;
    gctest::ScopedAppFolders m_folders;
    gc::ScopedMessageResponder m_messages;
    std::unique_ptr<CMainFrame> m_frame;
    // The pairs of view id and command id in the order in which the views received them.
    Delivered m_delivered;
};

} // namespace

TEST_F(MainFrameTest, TheEditorOpensInTheLayoutView)
{
    makeFrame();
    ASSERT_NE(theApp.m_pMainFrame, nullptr);
    EXPECT_EQ(theApp.m_pMainFrame, m_frame.get());
    EXPECT_EQ(m_frame->m_curViewId, 148);
    ASSERT_NE(theApp.m_pSculptView, nullptr);
    EXPECT_EQ(m_frame->ActiveView(), theApp.m_pSculptView);
    EXPECT_EQ(gc::CommandRouter::instance().view(), theApp.m_pSculptView);
    EXPECT_EQ(m_frame->CurrentMenuId(), mainmenus::kMenuLayout);
    EXPECT_EQ(visibleViewToolBar(), m_frame->m_wndToolBarLayout);
    EXPECT_FALSE(m_frame->FrameBarHost()->isVisible());
    // "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it as written,
    // whether or not the document is modified, so the mark itself is checked through
    // isWindowModified().
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Untitled[*] - Glowcast - Layout"));
    EXPECT_FALSE(m_frame->isWindowModified());
    ASSERT_NE(theApp.m_pSculptView->m_pOption, nullptr);
    EXPECT_TRUE(theApp.m_pSculptView->m_pOption->isVisible());
    EXPECT_FALSE(m_frame->m_wndPanel->isVisible());
    EXPECT_TRUE(m_frame->m_wndDockBar->isVisible());
    // The centring was posted while the window was built and was delivered by the pump in
    // makeFrame().
    EXPECT_TRUE(delivered(148, cmd::LayoutCenter));
    EXPECT_EQ(m_frame->property(CMainFrame::kWindowProperty).toInt(), 1012);
    EXPECT_GE(m_frame->m_wndStatusBar->minimumHeight(), 30);
    // The effect window exists hidden from the start; the sphere view not yet.
    EXPECT_NE(theApp.m_pEffectView, nullptr);
    EXPECT_FALSE(theApp.m_pEffectView->isVisible());
    EXPECT_EQ(theApp.m_pSphereView, nullptr);
    // The view on show carries the id 59648 and a waiting view carries its own. The two swap at
    // every switch, so this property tells which view is in the window's main place.
    EXPECT_EQ(theApp.m_pSculptView->property("gcChildId").toInt(), 59648);
    EXPECT_EQ(theApp.m_pMainView->property("gcChildId").toInt(), 128);
    EXPECT_EQ(theApp.m_pEffectView->property("gcChildId").toInt(), 132);
    // The panels the main window made.
    EXPECT_NE(g_pDlgColor, nullptr);
    EXPECT_NE(g_pDlgDesign, nullptr);
    // The panels are children of the tab control, so they are destroyed together with the main
    // window.
    EXPECT_EQ(g_pDlgColor->parentWidget(), m_frame->m_wndPanel->TabControl());
    EXPECT_EQ(g_pDlgDesign->parentWidget(), m_frame->m_wndPanel->TabControl());
}

TEST_F(MainFrameTest, EachViewBringsItsMenuToolbarTitleAndPanel)
{
    makeFrame();
    // Without this the sphere command is disabled, and the two sphere rows below would leave the
    // window in the view before.
    theApp.m_sphere = 1;
    const QString kFramesTitle = QStringLiteral("Untitled[*] - Glowcast");
    const QString kSphereTitle = QStringLiteral("Untitled[*] - Glowcast - Sphere View");
    const QString kEffectTitle = QStringLiteral("Untitled[*] - Glowcast - Effect Window");
    const QString kLayoutTitle = QStringLiteral("Untitled[*] - Glowcast - Layout");
    struct Case {
        int command;
        int view;
        int menu;
        int toolBar;
        QString title;
    };
    // The order matters, since each row starts from the view of the row above, the first one from
    // the layout view. Each view comes up twice and from two different neighbours, so the second
    // visit shows whether something is made again that should have been kept.
    const Case cases[] = {
        {cmd::ViewFrames, 128, mainmenus::kMenuFrames, mainmenus::kToolBarFrames, kFramesTitle},
        {cmd::ViewEffect, 132, mainmenus::kMenuEffect, mainmenus::kToolBarEffect, kEffectTitle},
        {cmd::ViewSphere, 130, mainmenus::kMenuSphere, mainmenus::kToolBarSphere, kSphereTitle},
        {cmd::ViewLayout, 148, mainmenus::kMenuLayout, mainmenus::kToolBarLayout, kLayoutTitle},
        {cmd::ViewSphere, 130, mainmenus::kMenuSphere, mainmenus::kToolBarSphere, kSphereTitle},
        {cmd::ViewFrames, 128, mainmenus::kMenuFrames, mainmenus::kToolBarFrames, kFramesTitle},
        {cmd::ViewLayout, 148, mainmenus::kMenuLayout, mainmenus::kToolBarLayout, kLayoutTitle},
        {cmd::ViewEffect, 132, mainmenus::kMenuEffect, mainmenus::kToolBarEffect, kEffectTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        dispatch(c.command);
        EXPECT_EQ(m_frame->m_curViewId, c.view);
        // Looked up after the switch, because a view such as the sphere view is made only when it
        // is first entered.
        QWidget* view = m_frame->ViewWidget(c.view);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(m_frame->ActiveView(), view);
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(view->property("gcChildId").toInt(), 59648);
        for (int other : {128, 130, 132, 148})
            if (other != c.view)
                if (QWidget* w = m_frame->ViewWidget(other)) {
                    EXPECT_FALSE(w->isVisible()) << other;
                    EXPECT_EQ(w->property("gcChildId").toInt(), other);
                }
        // The widget and its command interface are two base parts of one object and may have
        // different addresses. The cast finds the interface part, so that the comparison is
        // between pointers of the same type.
        EXPECT_EQ(gc::CommandRouter::instance().view(), dynamic_cast<gc::CommandTarget*>(view));
        EXPECT_EQ(m_frame->CurrentMenuId(), c.menu);
        EXPECT_FALSE(m_frame->CurrentMenus().isEmpty());
        EXPECT_EQ(visibleViewToolBar(), m_frame->ToolBar(c.toolBar));
        EXPECT_EQ(m_frame->windowTitle(), c.title);
        // The docking bar shows the panel of the view.
        EXPECT_EQ(m_frame->m_wndPanel->isVisible(), c.view == 128);
        // The pointer is null until the sphere view is entered for the first time, so it is tested
        // before it is used. The drawing tools below work the same way.
        EXPECT_EQ(g_pDlgSpherePanel && g_pDlgSpherePanel->isVisible(), c.view == 130);
        EXPECT_EQ(g_pDlgDrawTool && g_pDlgDrawTool->isVisible(), c.view == 132);
        const bool optionShown = theApp.m_pSculptView && theApp.m_pSculptView->m_pOption
                                 && theApp.m_pSculptView->m_pOption->isVisible();
        EXPECT_EQ(optionShown, c.view == 148);
        // Unlike the other panels, the option window lives only as long as the layout view is
        // shown. On leaving, the widget must be gone and the view's pointer to it null, or the
        // view would hold on to a destroyed window.
        EXPECT_EQ(m_frame->findChildren<CSculptOption*>().size(), c.view == 148 ? 1 : 0);
        if (c.view != 148 && theApp.m_pSculptView) {
            EXPECT_EQ(theApp.m_pSculptView->m_pOption, nullptr);
        }
        // The frame bar is hidden only with the layout view.
        EXPECT_EQ(m_frame->FrameBarHost()->isVisible(), c.view != 148);
        // The side panel's tabs are put up again on every switch.
        EXPECT_EQ(m_frame->m_wndPanel->TabBar()->count(), 2);
        EXPECT_EQ(m_frame->m_wndPanel->m_curTab, 0);
    }
    // Views and panels are made once and kept.
    EXPECT_EQ(m_frame->findChildren<CLedSphereView*>().size(), 1);
    EXPECT_EQ(m_frame->findChildren<CSculptView*>().size(), 1);
    EXPECT_EQ(m_frame->findChildren<CDlgSpherePanel*>().size(), 1);
    EXPECT_EQ(m_frame->findChildren<CDlgDrawTool*>().size(), 1);
}

TEST_F(MainFrameTest, EnteringAViewPostsItsCommand)
{
    makeFrame();
    // Start-up has already delivered the layout view's centring. It is dropped here so that only
    // commands caused by the switches below are left.
    m_delivered.clear();
    theApp.m_pMainView->m_playing = 0;
    dispatch(cmd::ViewFrames);
    EXPECT_TRUE(delivered(128, cmd::FrameViewFit));
    dispatch(cmd::ViewEffect);
    EXPECT_TRUE(delivered(132, cmd::EffectCenterCanvas));
    m_delivered.clear();
    dispatch(cmd::ViewLayout);
    // The whole list is compared, not just searched: leaving an effect view that does not play
    // must add no stop command next to the centring.
    EXPECT_EQ(m_delivered, (Delivered{{148, cmd::LayoutCenter}}));
}

TEST_F(MainFrameTest, APlayingViewIsStoppedWhenLeftByAPostedCommand)
{
    makeFrame();
    theApp.m_sphere = 1;
    struct Case {
        int enter;
        int view;
        int stop;
    };
    for (const Case c : {Case{cmd::ViewFrames, 128, cmd::FrameViewStop}, Case{cmd::ViewEffect, 132, cmd::EffectStop},
                         Case{cmd::ViewSphere, 130, cmd::SphereStop}}) {
        SCOPED_TRACE(c.view);
        dispatch(c.enter);
        ASSERT_EQ(m_frame->m_curViewId, c.view);
        // The address is taken only after the view has been entered, since the sphere view does
        // not exist before that. The pointer stays good through the rest of the round because
        // views are kept and not made anew.
        std::uint8_t* playing = c.view == 128   ? &theApp.m_pMainView->m_playing
                                : c.view == 132 ? &theApp.m_pEffectView->m_playing
                                                : &theApp.m_pSphereView->m_playing;
        // Not playing: no stop.
        m_delivered.clear();
        // The control run: the same switch with the flag at 0 must deliver no stop, so the stop
        // found further down is due to the flag alone.
        dispatch(cmd::ViewLayout);
        EXPECT_FALSE(delivered(c.view, c.stop));
        dispatch(c.enter);

        *playing = 1;
        m_delivered.clear();
        // The router is called directly here, because dispatch() would pump and hide the order.
        // The flag is still 1 right after the switch; the stop arrives with the next pump and is
        // delivered to the view that was left, not to the one now shown.
        gc::CommandRouter::instance().dispatch(cmd::ViewLayout);
        EXPECT_EQ(*playing, 1) << "the stop is posted, not run inside the switch";
        pump();
        EXPECT_TRUE(delivered(c.view, c.stop));
        EXPECT_EQ(*playing, 0);
    }
    // The layout view is never stopped.
    m_delivered.clear();
    dispatch(cmd::ViewFrames);
    for (const auto& d : m_delivered)
        EXPECT_NE(d.first, 148);
}

TEST_F(MainFrameTest, TheSphereViewNeedsASphereLayout)
{
    makeFrame();
    dispatch(cmd::ViewFrames);
    theApp.m_sphere = 0;
    // Two separate guards are tested: the query that greys out the menu item, and the command
    // itself. The second matters because dispatch() can be reached without the menu, and then
    // neither the view nor its panel may be created.
    EXPECT_FALSE(gc::CommandRouter::instance().query(cmd::ViewSphere).enabled());
    dispatch(cmd::ViewSphere);
    EXPECT_EQ(m_frame->m_curViewId, 128);
    EXPECT_EQ(theApp.m_pSphereView, nullptr);
    EXPECT_EQ(g_pDlgSpherePanel, nullptr);

    // The flag is read anew on each call, so changing it is enough and no refresh is needed in
    // between.
    theApp.m_sphere = 1;
    EXPECT_TRUE(gc::CommandRouter::instance().query(cmd::ViewSphere).enabled());
    dispatch(cmd::ViewSphere);
    EXPECT_EQ(m_frame->m_curViewId, 130);
    EXPECT_NE(theApp.m_pSphereView, nullptr);
    ASSERT_NE(g_pDlgSpherePanel, nullptr);
    EXPECT_EQ(g_pDlgSpherePanel->parentWidget(), m_frame->m_wndDockBar->Host());
}

TEST_F(MainFrameTest, TheEffectWindowGetsItsFirstLayerOnceAndACanvas)
{
    makeFrame();
    // The first layer is made only when the list is empty, so the test has to start with an empty
    // list.
    ASSERT_TRUE(g_layerList.empty());
    dispatch(cmd::ViewEffect);
    ASSERT_EQ(g_layerList.size(), 1u);
    EXPECT_EQ(g_layerList[0]->m_name, QStringLiteral("1Th layer"));
    EXPECT_TRUE(g_layerList[0]->m_visible);
    ASSERT_NE(g_pDlgDrawTool, nullptr);
    ASSERT_EQ(g_pDlgDrawTool->m_layerCheckList->count(), 1);
    EXPECT_EQ(g_pDlgDrawTool->m_layerCheckList->item(0)->text(), QStringLiteral("1Th layer"));
    EXPECT_EQ(g_pDlgDrawTool->m_layerCheckList->item(0)->checkState(), Qt::Checked);
    CEffectView* effect = theApp.m_pEffectView;
    // The view holds a plain pointer to a layer that the list owns. It has to name an element of
    // g_layerList, here the only one.
    EXPECT_EQ(effect->m_pCurLayer, g_layerList[0].get());
    // The first visit gives the canvas its size; the posted centring places it.
    EXPECT_EQ(effect->m_canvasWidth, 800);
    EXPECT_EQ(effect->m_canvasHeight, 600);
    // The expected offset is half of what the view has left beside an area of 818 by 618, which is
    // 18 more than the canvas in each direction. The division is done in whole numbers before the
    // conversion: a view 1001 wide leaves 183, and the offset is 91.
    EXPECT_EQ(effect->m_offsetX, float((effect->width() - 818) / 2));
    EXPECT_EQ(effect->m_offsetY, float((effect->height() - 618) / 2));

    // A second visit makes no layer and keeps the canvas.
    effect->m_canvasWidth = 640;
    dispatch(cmd::ViewFrames);
    dispatch(cmd::ViewEffect);
    EXPECT_EQ(g_layerList.size(), 1u);
    EXPECT_EQ(g_pDlgDrawTool->m_layerCheckList->count(), 1);
    EXPECT_EQ(effect->m_canvasWidth, 640);

    // Layers made elsewhere stay; the current layer is the last one.
    g_layerList.push_back(std::make_unique<CLayer>());
    dispatch(cmd::ViewFrames);
    dispatch(cmd::ViewEffect);
    EXPECT_EQ(g_layerList.size(), 2u);
    EXPECT_EQ(effect->m_pCurLayer, g_layerList[1].get());
    // The layout view exists (hidden) once the effect window has been shown.
    EXPECT_NE(theApp.m_pSculptView, nullptr);
}

TEST_F(MainFrameTest, TheLayoutViewTakesTheGridSizeAndReturnsItToTheFrameSet)
{
    makeFrame();
    // The matrix is 16 by 8 and the grid below 30 by 20, so each number checked later shows which
    // of the two it came from.
    makeSet(3, 16, 8);
    dispatch(cmd::ViewFrames);
    EXPECT_EQ(theApp.m_cols, 16);
    EXPECT_EQ(theApp.m_rows, 8);
    CSculptView* sculpt = theApp.m_pSculptView;
    ASSERT_NE(sculpt, nullptr);

    // Entering: the grid's size becomes the matrix size.
    sculpt->m_gridCols = 30;
    sculpt->m_gridRows = 20;
    theApp.m_sculptFile = QStringLiteral("/shows/stage.scu");
    // The set names the same layout file as the application, so entering the view has nothing to
    // load. With different paths it would try to read /shows/stage.scu.
    g_frameManager.SetName(0, QStringLiteral("/shows/stage.scu"));
    dispatch(cmd::ViewLayout);
    EXPECT_EQ(theApp.m_cols, 30);
    EXPECT_EQ(theApp.m_rows, 20);
    ASSERT_NE(sculpt->m_pOption, nullptr);

    // Returning: the set takes the layout path, the matrix is the set's again, the option
    // window goes, and the frame view is shown.
    theApp.m_sculptFile = QStringLiteral("/shows/hall.scu");
    dispatch(cmd::LayoutReturn);
    EXPECT_EQ(g_frameManager.Name(0), QStringLiteral("/shows/hall.scu"));
    EXPECT_EQ(theApp.m_cols, 16);
    EXPECT_EQ(theApp.m_rows, 8);
    // Only the matrix goes back to the size of the set. The grid keeps its own 30 by 20 and
    // supplies it again at the next visit.
    EXPECT_EQ(sculpt->m_gridCols, 30);
    EXPECT_EQ(sculpt->m_gridRows, 20);
    EXPECT_EQ(sculpt->m_pOption, nullptr);
    EXPECT_EQ(m_frame->m_curViewId, 128);
    EXPECT_TRUE(m_frame->findChildren<CSculptOption*>().isEmpty());

    // A grid without size leaves the matrix alone.
    sculpt->m_gridCols = 0;
    dispatch(cmd::ViewLayout);
    EXPECT_EQ(theApp.m_cols, 16);
    EXPECT_EQ(theApp.m_rows, 8);
}

TEST_F(MainFrameTest, ProgressShowsMovesAndHides)
{
    makeFrame();
    CProgStatusBar& status = *m_frame->m_wndStatusBar;
    QProgressBar* progress = status.m_progress;
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(status.PaneText(0), CProgStatusBar::IdleText());

    struct Step {
        int percent;
        bool visible;
        int value;
    };
    // Gives pane 0 a text of its own first. The bar lies over this pane, so the text must be
    // cleared while the bar shows, and the idle text takes its place when the bar goes.
    m_frame->SetStatusText(0, QStringLiteral("Reading"));
    // The steps build on each other. A value from 1 to 100 shows the bar, 150 is held at 100, and
    // 0 or a negative value hides it and sets it back to 0. Step 1 after 0 shows that a hidden bar
    // comes back.
    for (const Step s : {Step{10, true, 10}, Step{20, true, 20}, Step{100, true, 100}, Step{150, true, 100},
                         Step{0, false, 0}, Step{1, true, 1}, Step{-5, false, 0}}) {
        SCOPED_TRACE(s.percent);
        m_frame->setProgress(s.percent);
        EXPECT_EQ(progress->isVisible(), s.visible);
        EXPECT_EQ(progress->value(), s.value);
        if (s.visible) {
            EXPECT_TRUE(status.PaneText(0).isEmpty());
            EXPECT_EQ(progress->geometry().width(), status.findChild<QLabel*>(QStringLiteral("pane0"))->width());
        } else {
            EXPECT_EQ(status.PaneText(0), CProgStatusBar::IdleText());
        }
    }

    // The main window is the progress sink of long work.
    EXPECT_EQ(gc::progressSink(), m_frame.get());
    gc::reportProgress(42);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->value(), 42);
    gc::reportProgress(0);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(m_frame->OnProgress(0), 0);
}

TEST_F(MainFrameTest, StatusPanes)
{
    makeFrame();
    CProgStatusBar& status = *m_frame->m_wndStatusBar;
    // The label names carry these ids, while SetStatusText() and PaneText() take an index. Index 0
    // is the pane of the idle text and the progress, so id 61681 is index 1 and id 61684 is index
    // 4.
    const int ids[] = {61681, 61682, 61683, 61684};
    const int widths[] = {120, 128, 320, 100};
    for (int i = 0; i < 4; ++i) {
        auto* pane = status.findChild<QLabel*>(QStringLiteral("pane%1").arg(ids[i]));
        ASSERT_NE(pane, nullptr) << ids[i];
        EXPECT_EQ(pane->width(), widths[i]);
        m_frame->SetStatusText(i + 1, QStringLiteral("text %1").arg(i + 1));
        EXPECT_EQ(status.PaneText(i + 1), QStringLiteral("text %1").arg(i + 1));
        EXPECT_EQ(pane->text(), QStringLiteral("text %1").arg(i + 1));
    }
    // Indexes outside the panes are ignored. 5 is the first one past the end, and the check that
    // follows makes sure it did not spill into pane 4.
    m_frame->SetStatusText(5, QStringLiteral("nowhere"));
    m_frame->SetStatusText(-1, QStringLiteral("nowhere"));
    EXPECT_EQ(status.PaneText(4), QStringLiteral("text 4"));

    // Pane 4 follows the frame count.
    makeSet(7);
    // g_curFrame counts from 0 and the slider from 1, so index 2 is slider value 3. Both variables
    // are set without a notice to the window, so UpdateFrameCount() is called by hand.
    g_curFrame = 2;
    m_frame->UpdateFrameCount();
    EXPECT_EQ(status.PaneText(4), QStringLiteral("Frames: 7"));
    EXPECT_EQ(slider()->maximum(), 7);
    EXPECT_EQ(slider()->value(), 3);
    // A current frame outside the list puts the slider at the last frame.
    g_curFrame = -1;
    m_frame->UpdateFrameCount();
    EXPECT_EQ(slider()->value(), 7);
    EXPECT_EQ(slider()->minimum(), 1);
    g_curFrame = 99;
    m_frame->UpdateFrameCount();
    EXPECT_EQ(slider()->value(), 7);
}

TEST_F(MainFrameTest, FrameBarStartValues)
{
    makeFrame();
    EXPECT_EQ(slider()->minimum(), 1);
    EXPECT_EQ(slider()->value(), 1);
    EXPECT_EQ(frameEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(bar().GetDlgItemText(CDlgMF::IDC_FPS), QStringLiteral("30"));
    EXPECT_EQ(bar().Fps(), 30);
    auto* fps = bar().itemAs<QComboBox>(CDlgMF::IDC_FPS);
    // The list runs from 10 to 80 in steps of 10, in line with the rule that item n means (n + 1)
    // * 10.
    ASSERT_EQ(fps->count(), 8);
    EXPECT_EQ(fps->itemText(0), QStringLiteral("10"));
    EXPECT_EQ(fps->itemText(7), QStringLiteral("80"));
}

TEST_F(MainFrameTest, TheFramesPerSecondBoxShowsTheRateInUse)
{
    makeFrame();
    makeSet(3);
    dispatch(cmd::ViewFrames);
    activate();
    auto* fps = bar().itemAs<QComboBox>(CDlgMF::IDC_FPS);
    QLineEdit* edit = fps->lineEdit();
    ASSERT_NE(edit, nullptr);
    CGlowcastView* view = theApp.m_pMainView;
    // Playing for real, because the test follows the interval of a running timer. The start rate
    // of 30 gives 1000 / 30 = 33 ms.
    view->OnPlay();
    ASSERT_TRUE(view->PlayTimerActive());
    ASSERT_EQ(view->PlayInterval(), 33);

    // What the user types, what the box then shows, and the rate played: nothing but digits
    // of 10..80 is taken, nothing is completed, and an entry that ends on something else
    // shows the rate in use again.
    struct Case {
        const char* typed;
        const char* whileTyping;
        const char* afterEnter;
        int fps;
    };
    const Case cases[] = {
        {"abc", "", "30", 30}, // letters are refused
        {"40", "40", "40", 40},
        {"200", "20", "20", 20}, // the third digit would pass 80
        {"5", "5", "20", 20},    // no "50" completed; an entry short of 10 keeps the rate
        {"-3", "3", "20", 20},
        {"90", "90", "20", 20},
        {"80", "80", "80", 80},
    };
    // Each row starts with the rate the row above left behind. After "200" has become 20, the next
    // three rows are refused and must all come back to 20, not to the start value 30.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->setFocus();
        edit->selectAll();
        // The old text is deleted first. The letters of the first row are all refused, and without
        // this step the selected old number would remain in the box and not the empty text that is
        // expected.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.whileTyping));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.afterEnter));
        EXPECT_EQ(bar().Fps(), c.fps);
        // The same whole-number division as in the program: 80 gives 12 ms. The timer that is
        // already running has to take the new interval without a stop and a start.
        EXPECT_EQ(view->PlayInterval(), 1000 / c.fps);
        // Enter gives the keys back to the frame view.
        EXPECT_TRUE(view->hasFocus());
    }
    // An entry left by the focus ends the same way.
    edit->setFocus();
    edit->selectAll();
    // The 7 replaces the selected text and, being under 10, is not a rate. Leaving the box must
    // therefore restore 80, the last rate taken in the loop above.
    QTest::keyClicks(edit, QStringLiteral("7"));
    view->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("80"));
    // A list item is a rate like a typed one.
    bar().OnSelChangeFps(1);
    EXPECT_EQ(bar().Fps(), 20);
    EXPECT_EQ(edit->text(), QStringLiteral("20"));
    EXPECT_EQ(view->PlayInterval(), 50);
    view->OnStop();
}

TEST_F(MainFrameTest, TheFrameRateRestartsThePlayingViewsTimer)
{
    makeFrame();
    theApp.m_sphere = 1;
    dispatch(cmd::ViewSphere);
    CLedSphereView* sphere = theApp.m_pSphereView;
    ASSERT_NE(sphere, nullptr);
    // The flag and the interval are set by hand, so that the sphere view counts as playing without
    // an animation. 33 is the interval of the bar's start rate of 30.
    sphere->m_playing = 1;
    sphere->m_playInterval = 33;
    struct Typed {
        const char* text;
        int interval;
    };
    // The text is put into the box from code and the handler is called directly, so the handler
    // has to refuse bad entries on its own. 5, 100 and abc leave the 25 ms of the first row in
    // place; nothing is held at the nearest limit here.
    for (const Typed t : {Typed{"40", 25}, Typed{"5", 25}, Typed{"100", 25}, Typed{"abc", 25}, Typed{"80", 12},
                          Typed{"10", 100}}) {
        bar().SetDlgItemText(CDlgMF::IDC_FPS, QString::fromLatin1(t.text));
        bar().OnEditChangeFps();
        EXPECT_EQ(sphere->m_playInterval, t.interval) << t.text;
    }
    struct Item {
        int item;
        int interval;
    };
    // The last item is -1, no selection, and has to leave the 25 ms that item 3 has just set.
    for (const Item i : {Item{0, 100}, Item{7, 12}, Item{3, 25}, Item{-1, 25}}) {
        bar().OnSelChangeFps(i.item);
        EXPECT_EQ(sphere->m_playInterval, i.interval) << i.item;
    }
    // A stopped view keeps its interval; the frame view comes first when it plays.
    sphere->m_playing = 0;
    // Item 0 would give 100 ms, so the 25 that remains proves the view was not touched while its
    // flag was 0.
    bar().OnSelChangeFps(0);
    EXPECT_EQ(sphere->m_playInterval, 25);
    sphere->m_playing = 1;
    // Now both views claim to play. The rate goes to the first playing view only, and the frame
    // view is asked before the sphere view, so the sphere view keeps its 25 ms.
    theApp.m_pMainView->m_playing = 1;
    bar().OnSelChangeFps(0);
    EXPECT_EQ(sphere->m_playInterval, 25);
    theApp.m_pMainView->m_playing = 0;
    sphere->m_playing = 0;
}

TEST_F(MainFrameTest, TheFrameNumberMakesItsFrameCurrent)
{
    makeFrame();
    makeSet(10);
    dispatch(cmd::ViewFrames);
    // Number 3 on the bar is index 2 in g_curFrame: the bar counts from 1, the list from 0. This
    // offset runs through the whole test.
    bar().SetFrameNumber(3);
    ASSERT_EQ(g_curFrame, 2);
    // Pane 4 is emptied so that the frame count found there later must have been written anew.
    m_frame->SetStatusText(4, QString());

    PaintCounter counter;
    theApp.m_pMainView->installEventFilter(&counter);
    // Takes the paints still waiting from the view switch out of the queue before counting starts.
    pump();

    // Numbers that name no frame put the current number back.
    for (const char* typed : {"0", "11", "abc", "-2", ""}) {
        // Setting the text fires the box's change signal at once, so the number is already put
        // back when setText() returns. 0 and 11 are the first numbers outside the ten frames on
        // either side; the empty text counts as no number as well.
        frameEdit()->setText(QString::fromLatin1(typed));
        EXPECT_EQ(frameEdit()->text(), QStringLiteral("3")) << typed;
        EXPECT_EQ(g_curFrame, 2) << typed;
    }

    // The current frame's own number: slider and count, no repaint.
    pump();
    counter.paints = 0;
    frameEdit()->setText(QStringLiteral("3"));
    // QLineEdit sends no change signal when the new text equals the old one, and the box already
    // shows 3. The handler therefore has to be called by hand to test this path.
    bar().OnChangeFrameNumber();
    pump();
    EXPECT_EQ(slider()->value(), 3);
    EXPECT_EQ(slider()->maximum(), 10);
    EXPECT_EQ(m_frame->m_wndStatusBar->PaneText(4), QStringLiteral("Frames: 10"));
    EXPECT_EQ(counter.paints, 0);

    // Another number: that frame becomes current and the shown view is repainted.
    frameEdit()->setText(QStringLiteral("7"));
    EXPECT_EQ(g_curFrame, 6);
    pump();
    EXPECT_GE(counter.paints, 1);
    EXPECT_EQ(slider()->value(), 7);
    theApp.m_pMainView->removeEventFilter(&counter);

    // Without frames nothing happens.
    g_frameManager.Delete(-1);
    frameEdit()->setText(QStringLiteral("5"));
    EXPECT_EQ(frameEdit()->text(), QStringLiteral("5"));
}

TEST_F(MainFrameTest, SpinAndSliderStepThroughTheFrames)
{
    makeFrame();
    makeSet(30);
    dispatch(cmd::ViewFrames);
    bar().SetFrameNumber(3);
    auto* up = bar().findChild<QToolButton*>(QStringLiteral("spinUp"));
    auto* down = bar().findChild<QToolButton*>(QStringLiteral("spinDown"));
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    up->click();
    EXPECT_EQ(frameEdit()->text(), QStringLiteral("4"));
    EXPECT_EQ(g_curFrame, 3);
    down->click();
    down->click();
    EXPECT_EQ(g_curFrame, 1);
    // The spin buttons stop at both ends and do not wrap around: down from frame 1 stays at index
    // 0, and up from frame 30 stays at index 29.
    bar().SetFrameNumber(1);
    down->click();
    EXPECT_EQ(g_curFrame, 0);
    bar().SetFrameNumber(30);
    up->click();
    EXPECT_EQ(g_curFrame, 29);

    struct Step {
        QAbstractSlider::SliderAction action;
        int frame;
    };
    bar().SetFrameNumber(5);
    // The steps continue from one another, starting at frame 5. A single step is 1 and a page is
    // 10: 5, 6, 16, 26, then 36 is held at the last frame, 30. The frame number and the current
    // frame have to follow the slider at each step.
    for (const Step s : {Step{QAbstractSlider::SliderSingleStepAdd, 6}, Step{QAbstractSlider::SliderPageStepAdd, 16},
                         Step{QAbstractSlider::SliderPageStepAdd, 26}, Step{QAbstractSlider::SliderPageStepAdd, 30},
                         Step{QAbstractSlider::SliderSingleStepAdd, 30}, Step{QAbstractSlider::SliderSingleStepSub, 29},
                         Step{QAbstractSlider::SliderPageStepSub, 19}, Step{QAbstractSlider::SliderToMinimum, 1},
                         Step{QAbstractSlider::SliderSingleStepSub, 1}}) {
        slider()->triggerAction(s.action);
        EXPECT_EQ(frameEdit()->text().toInt(), s.frame) << s.action;
        EXPECT_EQ(g_curFrame, s.frame - 1) << s.action;
    }
}

TEST_F(MainFrameTest, TheSetComboFollowsTheFrameSets)
{
    makeFrame();
    // The three sets differ in width, 4, 5 and 6, so that the number of columns tells which set is
    // selected.
    ASSERT_TRUE(g_frameManager.Add(4, 3));
    ASSERT_TRUE(g_frameManager.Add(5, 3));
    ASSERT_TRUE(g_frameManager.Add(6, 3));
    QComboBox* sets = setCombo();
    ASSERT_EQ(sets->count(), 3);
    // A new set becomes the selected one, so after three additions the box stands at the last
    // index, 2.
    EXPECT_EQ(sets->currentIndex(), 2);
    EXPECT_EQ(sets->itemText(0), QStringLiteral("Set 1"));
    EXPECT_EQ(sets->itemText(2), QStringLiteral("Set 3"));

    bar().OnSelChangeSet(1);
    EXPECT_EQ(g_frameManager.GetSelected(), 1);
    EXPECT_EQ(theApp.m_cols, 5);
    // Choosing a set starts at its first frame, so the frame number goes back to 1.
    EXPECT_EQ(frameEdit()->text(), QStringLiteral("1"));

    // Deletes the selected set in the middle. The entries are numbered by position and not by
    // name, so the former third set is now "Set 2", and the selection falls to the first set.
    g_frameManager.Delete(1);
    ASSERT_EQ(sets->count(), 2);
    EXPECT_EQ(sets->itemText(1), QStringLiteral("Set 2"));
    EXPECT_EQ(sets->currentIndex(), 0);
    g_frameManager.Delete(-1);
    EXPECT_EQ(sets->count(), 0);
    EXPECT_EQ(m_frame->m_wndStatusBar->PaneText(4), QStringLiteral("Frames: 0"));
}

TEST_F(MainFrameTest, ThePatternFromTheOtherEditorReplacesThePatternBuffer)
{
    makeFrame();
    CSculptView* sculpt = theApp.m_pSculptView;
    ASSERT_NE(sculpt, nullptr);
    sculpt->m_patternLineCount = 1;
    // The old pattern has values that do not occur in the new one, and a different number of lines
    // and steps. A block that was refused only after part of it had been stored would show in the
    // checks below.
    sculpt->AllocPatternLines()[0] = {0x00090009u, 0x0009000Au, 0x0009000Bu};
    sculpt->m_patternSteps = {4, 5, 6};
    sculpt->m_patternRect = {9, 9, 12, 10};

    PatternData p;
    p.box = {1, 2, 5, 6};
    p.lines = {{0x00020001u, 0x00020002u}, {0x00030001u}};
    p.steps = {0, 1};
    // The well-formed block, from which the damaged ones are made. The refusals therefore have one
    // cause each and not some other mistake in the data.
    const QByteArray block = *PatternBlock::Encode(p);

    PaintCounter counter;
    sculpt->installEventFilter(&counter);
    pump();
    counter.paints = 0;

    struct Case {
        const char* what;
        QByteArray bytes;
        bool accepted;
    };
    QByteArray hugeCount = block;
    // The block starts with its line count, low byte first: 0x40 and 0x9C make 0x9C40, which is
    // 40000. The rest of the block is unchanged and holds only two lines, so the count must be
    // refused before it is used to read or to allocate.
    hugeCount[0] = char(0x40);
    hugeCount[1] = char(0x9C); // 40000 lines
    // The good block has to be the last one. It replaces the buffer, and the refused cases compare
    // the buffer with the old pattern.
    const Case cases[] = {
        {"one byte short", block.left(block.size() - 1), false},
        {"one byte over", block + QByteArray(1, '\0'), false},
        {"40000 lines", hugeCount, false},
        {"empty", QByteArray(), false},
        {"well formed", block, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The return value tells whether the block was taken. The size must fit exactly, since one
        // byte too many is refused just like one byte too few.
        EXPECT_EQ(m_frame->OnCopyData(c.bytes), c.accepted);
        if (!c.accepted) {
            // The pattern held before stays whole.
            EXPECT_EQ(sculpt->m_patternLineCount, 1);
            ASSERT_EQ(sculpt->m_patternLines.size(), 1u);
            EXPECT_EQ(sculpt->m_patternLines[0].size(), 3u);
            EXPECT_EQ(sculpt->m_patternSteps, (std::vector<std::uint16_t>{4, 5, 6}));
            EXPECT_EQ(sculpt->m_patternRect, (std::array<int, 4>{9, 9, 12, 10}));
        }
    }
    EXPECT_EQ(sculpt->m_patternLineCount, 2);
    ASSERT_EQ(sculpt->m_patternLines.size(), 2u);
    EXPECT_EQ(sculpt->m_patternLines[0], (std::vector<std::uint32_t>{0x00020001u, 0x00020002u}));
    EXPECT_EQ(sculpt->m_patternLines[1], (std::vector<std::uint32_t>{0x00030001u}));
    EXPECT_EQ(sculpt->m_patternSteps, (std::vector<std::uint16_t>{0, 1}));
    EXPECT_EQ(sculpt->m_patternRect, (std::array<int, 4>{1, 2, 5, 6}));
    pump();
    EXPECT_EQ(counter.paints, 0) << "receiving a pattern repaints nothing";
    sculpt->removeEventFilter(&counter);
}

TEST_F(MainFrameTest, APatternArrivesFromAnotherEditorThroughItsChannel)
{
    makeFrame();
    // Besides looking for earlier editors, this call gives the window its title and opens the
    // channel of that name. No other editor runs here, so it gets the plain title, and the send
    // below can reach it.
    m_frame->ActivatePreviousInstance();
    ASSERT_EQ(theApp.m_windowTitle, QStringLiteral("Glowcast"));
    EXPECT_EQ(m_frame->PatternPeerTitle(), QStringLiteral("Glowcast2"));

    PatternData p;
    p.box = {0, 0, 2, 1};
    p.lines = {{0x00000000u, 0x00000001u}};
    p.steps = {0};
    // The test plays the other editor from within the same process. The window receives the block
    // only when the event loop runs, hence the wait that follows; a successful send alone does not
    // mean that the pattern has arrived.
    ASSERT_TRUE(gc::InstanceChannel::send(QStringLiteral("Glowcast"), gc::InstanceChannel::CopyData, 0,
                                          *PatternBlock::Encode(p)));
    CSculptView* sculpt = theApp.m_pSculptView;
    ASSERT_TRUE(pumpUntil([&] { return sculpt->m_patternLineCount == 1; }));
    ASSERT_EQ(sculpt->m_patternLines.size(), 1u);
    EXPECT_EQ(sculpt->m_patternLines[0], p.lines[0]);
    EXPECT_EQ(sculpt->m_patternRect, (std::array<int, 4>{0, 0, 2, 1}));

    // A hostile block is dropped there too.
    QByteArray bad = *PatternBlock::Encode(p);
    bad.chop(1);
    ASSERT_TRUE(gc::InstanceChannel::send(QStringLiteral("Glowcast"), gc::InstanceChannel::CopyData, 0, bad));
    // The condition is never true, so all 200 rounds are run. This gives the bad block time to
    // arrive, and only then does an unchanged buffer mean that it was refused.
    pumpUntil([] { return false; });
    EXPECT_EQ(sculpt->m_patternLineCount, 1);
    EXPECT_EQ(sculpt->m_patternLines[0], p.lines[0]);
}

TEST_F(MainFrameTest, AThirdEditorTakesTheFirstFreeTitle)
{
    // Two bare channels stand for two running editors: an editor is recognised by the channel that
    // listens under its title.
    gc::InstanceChannel first, second;
    ASSERT_TRUE(first.listen(QStringLiteral("Glowcast")));
    ASSERT_TRUE(second.listen(QStringLiteral("Glowcast2")));
    int raisedFirst = 0, raisedSecond = 0;
    QObject::connect(&first, &gc::InstanceChannel::raiseRequested, [&] { ++raisedFirst; });
    QObject::connect(&second, &gc::InstanceChannel::raiseRequested, [&] { ++raisedSecond; });

    makeFrame();
    m_frame->ActivatePreviousInstance();
    EXPECT_EQ(theApp.m_windowTitle, QStringLiteral("Glowcast3"));
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Untitled[*] - Glowcast3 - Layout"));
    // 0 because another editor was there before this one; the third editor is not the first
    // instance.
    EXPECT_EQ(theApp.m_firstInstance, 0);
    EXPECT_TRUE(gc::InstanceChannel::peerExists(QStringLiteral("Glowcast3")));
    // Patterns go between the first two editors only.
    EXPECT_TRUE(m_frame->PatternPeerTitle().isEmpty());
    // The request to come to the front goes through a socket, so it has to be waited for. It goes
    // to the first editor only.
    EXPECT_TRUE(pumpUntil([&] { return raisedFirst == 1; }));
    EXPECT_EQ(raisedSecond, 0);

    // Once the second has gone, the next editor takes its title.
    m_frame.reset();
    second.close();
    ResetSharedState();
    makeFrame();
    m_frame->ActivatePreviousInstance();
    EXPECT_EQ(theApp.m_windowTitle, QStringLiteral("Glowcast2"));
    EXPECT_EQ(m_frame->PatternPeerTitle(), QStringLiteral("Glowcast"));
}

TEST_F(MainFrameTest, ClosingFromTheLayoutViewAsksFirst)
{
    struct Case {
        int answer;
        bool stays;
        int viewAfter;
    };
    // The question is whether to go back to the frame view. Yes goes there and keeps the window
    // open, No closes it from the layout view, and Cancel changes nothing. Closing the window is
    // thus the No answer, not the Yes answer.
    for (const Case c : {Case{gc::IDYES, true, 128}, Case{gc::IDNO, false, 148}, Case{gc::IDCANCEL, true, 148}}) {
        SCOPED_TRACE(c.answer);
        makeFrame();
        ASSERT_EQ(m_frame->m_curViewId, 148);
        // Messages from building the window are dropped, so that the single request counted below
        // is the close question. The answer is queued before close(), because the question is
        // asked inside that call.
        m_messages.clear();
        m_messages.queueAnswer(c.answer);
        m_frame->close();
        pump();
        ASSERT_EQ(m_messages.requests().size(), 1u);
        EXPECT_EQ(m_messages.requests()[0].text, g_langTexts.m_msgReturnToMood);
        EXPECT_EQ(m_messages.requests()[0].text, QStringLiteral("Need to return to the mood window?"));
        EXPECT_EQ(m_messages.requests()[0].buttons, gc::MsgButtons::YesNoCancel);
        EXPECT_EQ(m_messages.requests()[0].icon, gc::MsgIcon::Question);
        EXPECT_EQ(m_frame->isVisible(), c.stays);
        EXPECT_EQ(m_frame->m_curViewId, c.viewAfter);
        // Each answer needs a fresh window in the layout view, so the window and the shared state
        // are discarded before the next round.
        m_frame.reset();
        ResetSharedState();
    }

    // From another view the window closes without a question; so does a restart the
    // program asks for itself.
    makeFrame();
    dispatch(cmd::ViewFrames);
    m_messages.clear();
    m_frame->close();
    EXPECT_FALSE(m_frame->isVisible());
    EXPECT_TRUE(m_messages.requests().empty());
    m_frame.reset();
    ResetSharedState();

    makeFrame();
    // Also starts from the layout view, where an ordinary close would ask. The close is only
    // posted, and takes place in the pump that follows.
    m_frame->PostClose();
    pump();
    EXPECT_FALSE(m_frame->isVisible());
    EXPECT_TRUE(m_messages.requests().empty());
}

TEST_F(MainFrameTest, SwitchesAndCommandsWaitingForTheirSubsystems)
{
    makeFrame();
    auto& router = gc::CommandRouter::instance();
    // The material import, the AVI export, the screen capture and the print setup are there.
    for (int id : {cmd::Import, cmd::ExportAvi, cmd::Capture, cmd::FilePrintSetup})
        EXPECT_TRUE(router.query(id).enabled()) << id;
    // Print Setup chooses the page of the printer the views print on; Cancel keeps it.
    QPrinter& printer = gc::EditorPrinter();
    printer.setPageOrientation(QPageLayout::Portrait);
    // The refused round comes first and has to leave the portrait page. The accepted round then
    // turns it to landscape.
    for (bool ok : {false, true}) {
        // The hook runs in place of the dialog, and its return value is the user's answer, true
        // for OK and false for Cancel.
        gc::SetPageSetupHook([&](QPageSetupDialog& d) {
            EXPECT_EQ(d.printer(), &printer);
            if (ok)
                d.printer()->setPageOrientation(QPageLayout::Landscape);
            return ok;
        });
        EXPECT_TRUE(router.dispatch(cmd::FilePrintSetup));
        // The hook refers to variables of this loop round, so it has to be removed before they go
        // out of scope.
        gc::SetPageSetupHook({});
        EXPECT_EQ(printer.pageLayout().orientation(), ok ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    // The printer is shared by the whole program and outlives the window, so the page is put back
    // for whatever test prints next.
    printer.setPageOrientation(QPageLayout::Portrait);

    // Overwrite mode.
    theApp.m_overwrite = 0;
    // The state is read through the query that menus and toolbars use, so the mark is checked as
    // well as the variable.
    EXPECT_EQ(router.query(cmd::ToggleOverwrite).check(), 0);
    router.dispatch(cmd::ToggleOverwrite);
    EXPECT_EQ(theApp.m_overwrite, 1);
    EXPECT_EQ(router.query(cmd::ToggleOverwrite).check(), 1);
    router.dispatch(cmd::ToggleOverwrite);
    EXPECT_EQ(theApp.m_overwrite, 0);

    // The docking bar.
    EXPECT_TRUE(m_frame->m_wndDockBar->isVisible());
    EXPECT_EQ(router.query(cmd::ToggleDockBar).check(), 1);
    router.dispatch(cmd::ToggleDockBar);
    EXPECT_FALSE(m_frame->m_wndDockBar->isVisible());
    EXPECT_EQ(router.query(cmd::ToggleDockBar).check(), 0);
    router.dispatch(cmd::ToggleDockBar);
    EXPECT_TRUE(m_frame->m_wndDockBar->isVisible());

    // Help: the one user guide, whatever the language.
    for (int lang : {1, 2, 3, 4}) {
        theApp.m_language = static_cast<std::int8_t>(lang);
        EXPECT_TRUE(m_frame->HelpFilePath().endsWith(QStringLiteral("/guide/index.html")));
        EXPECT_TRUE(m_frame->HelpFilePath().startsWith(theApp.GetAppDir()));
    }
    EXPECT_TRUE(router.query(cmd::Help).enabled());

    // The toolbar buttons follow the update handlers.
    dispatch(cmd::ViewFrames);
    // The buttons are found by the command bound to them and not by their text or position. The
    // sphere button is grey because no sphere layout is set in this test.
    for (QAction* a : m_frame->m_wndToolBarFrames->actions()) {
        const int id = gc::CommandRouter::boundId(a);
        if (id == cmd::ViewSphere) {
            EXPECT_FALSE(a->isEnabled());
        }
        if (id == cmd::ToggleDockBar) {
            EXPECT_TRUE(a->isChecked());
        }
    }
}

TEST_F(MainFrameTest, TheSidePanelSwitchesBetweenDesignAndColor)
{
    makeFrame();
    dispatch(cmd::ViewFrames);
    CDlgPanel& panel = *m_frame->m_wndPanel;
    ASSERT_EQ(panel.TabBar()->count(), 2);
    EXPECT_EQ(panel.TabBar()->tabText(0), QStringLiteral("Design"));
    EXPECT_EQ(panel.TabBar()->tabText(1), QStringLiteral("Color"));
    EXPECT_EQ(panel.m_pages[0], g_pDlgDesign);
    EXPECT_EQ(panel.m_pages[1], g_pDlgColor);
    EXPECT_TRUE(g_pDlgDesign->isVisible());
    EXPECT_FALSE(g_pDlgColor->isVisible());
    // The page starts 25 pixels down, which leaves the room above it for the tabs, and it keeps a
    // fixed size of 250 by 700.
    EXPECT_EQ(g_pDlgDesign->geometry(), QRect(0, 25, 250, 700));

    panel.ToggleTab();
    EXPECT_EQ(panel.m_curTab, 1);
    EXPECT_TRUE(g_pDlgColor->isVisible());
    EXPECT_FALSE(g_pDlgDesign->isVisible());
    EXPECT_EQ(g_pDlgColor->pos(), QPoint(0, 25));
    panel.ToggleTab();
    EXPECT_EQ(panel.m_curTab, 0);
    EXPECT_TRUE(g_pDlgDesign->isVisible());

    // A view switch puts up Design again.
    panel.ToggleTab();
    dispatch(cmd::ViewEffect);
    dispatch(cmd::ViewFrames);
    EXPECT_EQ(panel.m_curTab, 0);
    EXPECT_EQ(panel.TabBar()->currentIndex(), 0);
    EXPECT_TRUE(g_pDlgDesign->isVisible());

    // Button 1277 opens the layout view.
    panel.itemAs<QAbstractButton>(CDlgPanel::IDC_LAYOUT)->click();
    EXPECT_EQ(m_frame->m_curViewId, 128) << "the switch is posted";
    pump();
    EXPECT_EQ(m_frame->m_curViewId, 148);
}

TEST_F(MainFrameTest, TheColorPanelHoldsTheDrawingStateAndTheBackground)
{
    makeFrame();
    CDlgColor& color = *g_pDlgColor;
    EXPECT_EQ(color.ToolIndex(), 0);
    for (int i = 0; i < 6; ++i) {
        // The six tool buttons have consecutive ids, and the tool index is the distance from the
        // first one. The click has to replace the previous choice, since ToolIndex() names a
        // single tool.
        color.itemAs<QAbstractButton>(CDlgColor::IDC_TOOL_FIRST + i)->click();
        EXPECT_EQ(color.ToolIndex(), i);
    }
    color.SetDlgItemInt(CDlgColor::IDC_PEN_WIDTH, 7);
    EXPECT_EQ(color.PenWidth(), 7);
    EXPECT_FALSE(color.IsFilled());
    color.CheckDlgButton(CDlgColor::IDC_FILL, true);
    EXPECT_TRUE(color.IsFilled());

    // The background button is a colour picker of its own: its colour becomes the
    // background, stored as B, G, R.
    color.itemAs<CColorPickerBtn>(CDlgColor::IDC_BACKGROUND)->SetColor(0x00332211); // R 0x11, G 0x22, B 0x33
    // Setting the colour changes the button only; the click is what passes it on to the
    // application's background.
    color.itemAs<QAbstractButton>(CDlgColor::IDC_BACKGROUND)->click();
    EXPECT_EQ(theApp.m_bgColor, (std::array<std::uint8_t, 3>{0x33, 0x22, 0x11}));

    // The fills read the panel's sequence while the panel exists.
    EXPECT_EQ(GetColorSequenceSource(), &color);
    // The sequence is replaced directly in the panel, and the global call sees it at once, because
    // it reads the panel and holds no copy of its own. The arguments are blue, green, red, so the
    // red value of the second entry is 6.
    color.m_sequence.m_entries = {ColorSeqEntry::FromBgr(1, 2, 3), ColorSeqEntry::FromBgr(4, 5, 6)};
    ASSERT_EQ(CurrentColorSequence().size(), 2u);
    EXPECT_EQ(CurrentColorSequence()[1].R(), 6);
    // The panel removes itself as the source when it is destroyed. Otherwise the next fill would
    // read the sequence of a panel that no longer exists.
    m_frame.reset();
    EXPECT_EQ(GetColorSequenceSource(), nullptr);
    EXPECT_EQ(g_pDlgColor, nullptr);
    EXPECT_EQ(g_pDlgDesign, nullptr);
}

TEST_F(MainFrameTest, TheFrameViewsKeysWorkWhereverTheFocusIs)
{
    makeFrame();
    makeSet(3, 16, 8);
    dispatch(cmd::ViewFrames);
    activate();
    auto* list = g_pDlgDesign->itemAs<QListWidget>(CDlgDesign::IDC_ITEMS);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 0);
    // The number of frames a Design item makes. With the 3 frames of the set, one click gives 8,
    // and the steps below go back and forth between 3, 8 and 9.
    g_pDlgDesign->SetDlgItemInt(CDlgDesign::IDC_COUNT, 5);

    // A click on a Design item makes frames; the focus stays in the list.
    list->setFocus();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_EQ(g_pFrames->size(), 8);
    ASSERT_EQ(QApplication::focusWidget(), list);

    // Undo and redo from there.
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    pump();
    EXPECT_EQ(g_pFrames->size(), 3);
    QTest::keyClick(list, Qt::Key_Y, Qt::ControlModifier);
    pump();
    EXPECT_EQ(g_pFrames->size(), 8);
    QTest::keyClick(list, Qt::Key_I, Qt::ControlModifier);
    pump();
    EXPECT_EQ(g_pFrames->size(), 9);
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    pump();
    EXPECT_EQ(g_pFrames->size(), 8);

    // Ctrl+C in the list copies frames (the copy dialog asks which), not the list's text.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    int rangeDialogs = 0;
    {
        // The hook fills in and closes the dialog, which would otherwise wait for a user. It
        // applies only within these braces, so the dialog of the paste step gets its own hook.
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            ASSERT_EQ(d.templateId(), CDlgDelOrCopy::IDD);
            ++rangeDialogs;
            // Frames 2 to 4, both included, are three frames. Pasting them onto the 8 frames gives
            // the 11 checked below.
            d.SetDlgItemInt(CDlgSelectFrame::IDC_FROM, 2);
            d.SetDlgItemInt(CDlgSelectFrame::IDC_TO, 4);
            d.pressOk();
        });
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        pump();
    }
    EXPECT_EQ(rangeDialogs, 1);
    EXPECT_TRUE(CGlowcastView::ClipboardHasFrames());
    // The text may have changed or gone, because frames were copied; it must only not be the text
    // of the list item.
    EXPECT_NE(QApplication::clipboard()->text(), list->item(0)->text());
    // Ctrl+V from the list pastes them after the current frame (the paste dialog's defaults).
    {
        gc::ScopedModalHook hook([](gc::Dialog& d) {
            ASSERT_EQ(d.templateId(), CDlgPaste::IDD);
            d.pressOk();
        });
        QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
        pump();
    }
    EXPECT_EQ(g_pFrames->size(), 11);
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    pump();
    EXPECT_EQ(g_pFrames->size(), 8);

    // A text field being edited keeps its own keys: Ctrl+Z in the frame number undoes the
    // typing, not the frames. Enter ends the entry and hands the keys back to the view.
    QLineEdit* number = frameEdit();
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("2"));
    // The frame changes while the number is being typed, without Enter: number 2 is index 1.
    ASSERT_EQ(g_curFrame, 1);
    // The field has its own undo history and must get the key before the window's shortcut does.
    // Were it the other way round, the frame count would fall to 3 here.
    QTest::keyClick(number, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(g_pFrames->size(), 8);
    QTest::keyClicks(number, QStringLiteral("2"));
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_TRUE(theApp.m_pMainView->hasFocus());
    QTest::keyClick(theApp.m_pMainView, Qt::Key_Z, Qt::ControlModifier);
    pump();
    EXPECT_EQ(g_pFrames->size(), 3);

    // The keys belong to the frame view: in another view they do nothing to the frames.
    dispatch(cmd::ViewEffect);
    // At this point an undone step is waiting to be redone. If the key still reached the frames,
    // there would be 8 of them. The same key brings them back as soon as the frame view is on show
    // again.
    QTest::keyClick(m_frame.get(), Qt::Key_Y, Qt::ControlModifier);
    pump();
    EXPECT_EQ(g_pFrames->size(), 3);
    dispatch(cmd::ViewFrames);
    QTest::keyClick(list, Qt::Key_Y, Qt::ControlModifier);
    pump();
    EXPECT_EQ(g_pFrames->size(), 8);
}

TEST_F(MainFrameTest, EveryViewsKeysWorkWhereverTheFocusIsAndTextFieldsKeepTheirOwn)
{
    makeFrame();
    makeSet(3, 16, 8);
    activate();
    CSculptView* layout = theApp.m_pSculptView;
    ASSERT_NE(layout, nullptr);
    // What a key press opens: the dialogs (cancelled), and the file types of a file dialog.
    struct Opened {
        std::vector<int> dialogs;
        QStringList files;
    };
    // Presses one key on a widget and reports what came of it. A file dialog is recorded by its
    // list of file types, another dialog by its template id. Each is cancelled, so a press that
    // opens a dialog changes no data and the next press starts from the same state. The hook lasts
    // until the return, and so also covers dialogs opened during the pump.
    auto press = [](QWidget* w, int key, Qt::KeyboardModifiers mods = {}) {
        Opened o;
        gc::ScopedModalHook dialogs([&o](gc::Dialog& d) {
            if (d.templateId() == CDocFileDialog::IDD) {
                auto* types = d.itemAs<QComboBox>(CDocFileDialog::IDC_FILETYPE);
                for (int i = 0; types && i < types->count(); ++i)
                    o.files << types->itemText(i);
            } else {
                o.dialogs.push_back(d.templateId());
            }
            d.pressCancel();
        });
        QTest::keyClick(w, Qt::Key(key), mods);
        pump();
        return o;
    };

    // ---- the layout view, as the editor starts: the focus is in the option window ----
    QWidget* start = QApplication::focusWidget();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(m_frame->m_wndDockBar->isAncestorOf(start)) << start->metaObject()->className();
    Opened o = press(start, Qt::Key_F);
    ASSERT_FALSE(o.files.isEmpty()) << "F: the DXF import asks for its drawing";
    EXPECT_TRUE(o.files[0].contains(QStringLiteral("*.dxf"))) << o.files[0].toStdString();

    // The focus in the port list (a click on a port hands it to the view; the Tab key does
    // not), then the layout view's keys.
    QTableWidget* ports = layout->m_pOption->m_portList;
    ports->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), ports);
    press(ports, Qt::Key_3);
    EXPECT_EQ(ports->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(ports->selectionModel()->isRowSelected(2, {})) << "3 chooses the third port";
    struct ToolKey {
        int key;
        Qt::KeyboardModifiers mods;
        int tool;
    } const tools[] = {{Qt::Key_T, {}, layoutview::kToolSelect}, {Qt::Key_D, {}, layoutview::kToolWire},
                       {Qt::Key_M, {}, layoutview::kToolModule}, {Qt::Key_R, {}, layoutview::kToolRepeat},
                       {Qt::Key_Delete, {}, layoutview::kToolDelete}, {Qt::Key_C, Qt::ShiftModifier, layoutview::kToolTemplate}};
    // The focus stays in the port list for all of these keys, so each one also shows that the key
    // before it did not leave the window in a state where keys are lost.
    for (const ToolKey& t : tools) {
        press(ports, t.key, t.mods);
        EXPECT_EQ(layout->m_tool, t.tool) << QKeySequence(t.key | int(t.mods)).toString().toStdString();
    }
    // The key toggles the setting, so the old value is kept and only a change is asked for,
    // whatever the start value was.
    const std::uint8_t mask = layout->m_useMask;
    press(ports, Qt::Key_B, Qt::ControlModifier);
    EXPECT_NE(layout->m_useMask, mask) << "Ctrl+B: wiring through the mask";
    EXPECT_EQ(press(ports, Qt::Key_L).dialogs, (std::vector<int>{CDlgLightSetting::IDD}));
    EXPECT_EQ(press(ports, Qt::Key_P).dialogs, (std::vector<int>{CPortOperate::IDD}));
    // The same from a choice box and a button of the option window.
    auto* controllers = layout->m_pOption->item(CSculptOption::IDC_CONTROLLERS);
    controllers->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(press(controllers, Qt::Key_L).dialogs, (std::vector<int>{CDlgLightSetting::IDD}));
    auto* rows = layout->m_pOption->itemAs<QAbstractButton>(CSculptOption::IDC_WIRE_ROWS);
    rows->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), rows);
    EXPECT_FALSE(press(rows, Qt::Key_F).files.isEmpty());

    // A text field being edited keeps its keys: a digit, an F and Ctrl+A act on its text.
    auto* limitBox = layout->m_pOption->itemAs<QComboBox>(CSculptOption::IDC_PORT_LIMIT);
    ASSERT_NE(limitBox, nullptr);
    ASSERT_TRUE(limitBox->isEditable());
    QLineEdit* limit = limitBox->lineEdit();
    limit->setFocus(Qt::MouseFocusReason);
    limit->selectAll();
    press(limit, Qt::Key_7);
    EXPECT_EQ(limit->text(), QStringLiteral("7"));
    // Row 2 is still the third port chosen by the key 3 above. Had the 7 reached the view as well,
    // it could have moved the selection.
    EXPECT_TRUE(ports->selectionModel()->isRowSelected(2, {})) << "the digits went to the field";
    o = press(limit, Qt::Key_F);
    EXPECT_TRUE(o.files.isEmpty() && o.dialogs.empty()) << "F in the field";
    const std::uint8_t overlap = layout->m_allowOverlap;
    press(limit, Qt::Key_A, Qt::ControlModifier);
    // The field's own Ctrl+A has selected the whole text; the view's command on that key would
    // have changed the overlap setting and left the text alone.
    EXPECT_EQ(limit->selectedText(), limit->text());
    EXPECT_EQ(layout->m_allowOverlap, overlap) << "Ctrl+A is the field's";

    // ---- the frame view: a click in the Design list, the set choice, the frame number ----
    dispatch(cmd::ViewFrames);
    auto* list = g_pDlgDesign->itemAs<QListWidget>(CDlgDesign::IDC_ITEMS);
    g_pDlgDesign->SetDlgItemInt(CDlgDesign::IDC_COUNT, 5);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_EQ(g_pFrames->size(), 8);
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(press(list, Qt::Key_F).dialogs, (std::vector<int>{CDlgFrameOperate::IDD})) << "F: frame operations";
    press(list, Qt::Key_2);
    // The count field holds 5, so one run of an item adds 5 frames: 8 becomes 13.
    EXPECT_EQ(g_pFrames->size(), 13) << "2 runs the category's second item";
    press(list, Qt::Key_2, Qt::KeypadModifier);
    EXPECT_EQ(g_pFrames->size(), 13) << "the keypad's digits do nothing";
    setCombo()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(press(setCombo(), Qt::Key_F).dialogs, (std::vector<int>{CDlgFrameOperate::IDD}));
    // The Design panel's number field types its digits (no Design item runs) and its F.
    auto* count = g_pDlgDesign->itemAs<QLineEdit>(CDlgDesign::IDC_COUNT);
    QTest::mouseClick(count, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), count);
    count->selectAll();
    press(count, Qt::Key_1);
    press(count, Qt::Key_2);
    // Two digits in a row, because each would also be the key of a Design item. The text is typed
    // in full, and the count of 13 below shows that neither item ran.
    EXPECT_EQ(count->text(), QStringLiteral("12"));
    EXPECT_EQ(g_pFrames->size(), 13);
    EXPECT_TRUE(press(count, Qt::Key_F).dialogs.empty()) << "F in the number field";
    // Ctrl+C in the frame number copies its text and opens no dialog; F types nothing there.
    QLineEdit* number = frameEdit();
    QTest::mouseClick(number, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), number);
    number->selectAll();
    // A marker again: the clipboard has to change to the number in the field. If the window took
    // the key, the copy dialog would open and show up in the recorded dialogs.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    o = press(number, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(o.dialogs.empty());
    EXPECT_EQ(QApplication::clipboard()->text(), number->text());
    EXPECT_FALSE(CGlowcastView::ClipboardHasFrames());
    o = press(number, Qt::Key_F);
    EXPECT_TRUE(o.dialogs.empty()) << "F in the frame number";

    // ---- the effect window: a click in the Tool panel ----
    dispatch(cmd::ViewEffect);
    CEffectView* effect = theApp.m_pEffectView;
    auto* tool = g_pDlgDrawTool->itemAs<QAbstractButton>(CDlgDrawTool::IDC_TOOL_FIRST);
    ASSERT_NE(tool, nullptr);
    QTest::mouseClick(tool, Qt::LeftButton);
    // Whether the button takes the focus with the click is not assumed here. The keys are sent to
    // the widget that has it afterwards, as they would be for a user.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(press(focus, Qt::Key_D).dialogs, (std::vector<int>{CSetSize::IDD})) << "D: canvas size";
    EXPECT_EQ(press(focus, Qt::Key_L).dialogs, (std::vector<int>{CDlgMetaList::IDD})) << "L: meta list";
    // Counted before the key is pressed, so that the check asks for exactly one new shape and does
    // not depend on what the layer held.
    const std::size_t shapes = effect->m_pCurLayer->m_shapes.size();
    press(focus, Qt::Key_S);
    EXPECT_EQ(effect->m_pCurLayer->m_shapes.size(), shapes + 1) << "S: a video box";
    // Its box edits keep their keys: Ctrl+A selects the field's text, not the shapes.
    auto* x = g_pDlgDrawTool->itemAs<QLineEdit>(CDlgDrawTool::IDC_X);
    ASSERT_NE(x, nullptr);
    x->setFocus(Qt::MouseFocusReason);
    // The key S has just added a shape, so a Ctrl+A that reached the view would select it and fill
    // this list.
    effect->m_selection.clear();
    press(x, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(effect->m_selection.empty());
    EXPECT_EQ(x->selectedText(), x->text());
}

TEST_F(MainFrameTest, NoKeyIsTakenTwiceInAnyView)
{
    // Two enabled shortcuts on one key would each make the other do nothing.
    makeFrame();
    theApp.m_sphere = 1;
    for (int view : {cmd::ViewFrames, cmd::ViewLayout, cmd::ViewEffect}) {
        dispatch(view);
        QList<QAction*> actions = m_frame->findChildren<QAction*>();
        // Maps each key to the action that holds it in the current view. It is made anew for each
        // view, since one key may well serve different commands in different views.
        std::map<QString, QString> owners;
        for (QAction* a : actions) {
            // An action without a key, or one that is disabled, cannot get in the way of another,
            // so it is passed over.
            if (a->shortcut().isEmpty() || !a->isEnabled())
                continue;
            // Menu items count only while their menu is on the menu bar.
            bool shown = true;
            // An action in a menu knows that menu, and a menu that is on the bar is in turn known
            // through its own menu action. A menu with no such link is not on show, and its items'
            // keys are left out. An action that belongs to several menus counts only if none of
            // them is detached.
            for (QObject* w : a->associatedObjects())
                if (auto* m = qobject_cast<QMenu*>(w))
                    shown = shown && m->menuAction()->associatedObjects().size() > 0;
            if (!shown)
                continue;
            const QString key = a->shortcut().toString();
            const QString name = a->objectName().isEmpty() ? a->text() : a->objectName();
            EXPECT_FALSE(owners.count(key)) << view << ": " << key.toStdString() << " for " << name.toStdString()
                                            << " and " << owners[key].toStdString();
            owners[key] = name;
        }
        // Guards against an empty search: if the filters above dropped everything, no clash could
        // be found and the test would pass without having looked at anything. Ctrl+Q is one key
        // expected in each of these views.
        EXPECT_TRUE(owners.count(QStringLiteral("Ctrl+Q"))) << view;
        EXPECT_GT(owners.size(), 40u) << view;
    }
}

TEST_F(MainFrameTest, EveryViewsTitleNamesTheDocumentWithItsModifiedMarkAndTheEditorsNumber)
{
    gc::InstanceChannel first;
    // Takes the plain title before the window is built, so the window becomes the second editor
    // and its titles carry the 2.
    ASSERT_TRUE(first.listen(QStringLiteral("Glowcast")));
    makeFrame();
    m_frame->ActivatePreviousInstance();
    ASSERT_EQ(theApp.m_windowTitle, QStringLiteral("Glowcast2"));
    makeSet(3);
    // The set made here stands for the document's own first set.
    m_frame->GetActiveDocument()->SetModifiedFlag(false);
    theApp.m_sphere = 1;
    struct Case {
        int command;
        const char* title;
    };
    const Case cases[] = {
        {cmd::ViewFrames, "Untitled[*] - Glowcast2"},
        {cmd::ViewEffect, "Untitled[*] - Glowcast2 - Effect Window"},
        {cmd::ViewSphere, "Untitled[*] - Glowcast2 - Sphere View"},
        {cmd::ViewLayout, "Untitled[*] - Glowcast2 - Layout"},
        {cmd::ViewFrames, "Untitled[*] - Glowcast2"},
    };
    for (const Case& c : cases) {
        dispatch(c.command);
        EXPECT_EQ(m_frame->windowTitle(), QString::fromLatin1(c.title));
        EXPECT_FALSE(m_frame->isWindowModified());
    }

    // A frame edit marks the document as modified at once.
    dispatch(cmd::FrameViewInsertFrame);
    EXPECT_TRUE(m_frame->isWindowModified());

    // Saved under a name: the name, no mark.
    gctest::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("show.vid"));
    {
        // The document has no path yet, so saving opens the file dialog. The hook must be in place
        // before the command runs, since the dialog is answered inside it.
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            ASSERT_EQ(d.templateId(), CDocFileDialog::IDD);
            d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, path);
            d.pressOk();
        });
        dispatch(cmd::FileSave);
    }
    // An ASSERT, because the titles below are built from the file name and would all fail for the
    // same reason if the save had not taken place.
    ASSERT_EQ(m_frame->GetActiveDocument()->GetPathName(), path);
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("show.vid[*] - Glowcast2"));
    EXPECT_FALSE(m_frame->isWindowModified());
    dispatch(cmd::ViewEffect);
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("show.vid[*] - Glowcast2 - Effect Window"));
    // A change made past the window's commands shows with the next update of the bars.
    m_frame->GetActiveDocument()->SetModifiedFlag(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_frame->isWindowModified(); }, 2000));
}

TEST_F(MainFrameTest, TheStatusPanesFollowTheFrameAndTheTool)
{
    makeFrame();
    makeSet(3, 16, 8);
    dispatch(cmd::ViewFrames);
    CGlowcastView* view = theApp.m_pMainView;
    CProgStatusBar& status = *m_frame->m_wndStatusBar;
    // The cell geometry is read once, for the 16 by 8 matrix and the present window size. Points
    // computed from it name these cells only as long as neither changes.
    const fv::CellLayout l = view->Layout();
    auto pointAt = [&](int c, int r) {
        // The middle of the cell, counted from 0: with a left edge of 10 and cells 20 wide, column
        // 2 is at 10 + 40 + 10 = 60. The middle keeps the rounding to whole pixels away from the
        // border of a neighbouring cell.
        return QPoint(int(l.left + c * l.cellW + l.cellW / 2), int(l.top + r * l.cellH + l.cellH / 2));
    };
    // Builds the expected text from the frame data itself, with numbers padded to three places, as
    // the pane shows them. The test thus needs no knowledge of the colours a generator produces.
    auto colourText = [](const CFrameData& f, int c, int r) {
        paint::Bgr v;
        EXPECT_TRUE(paint::CellColour(f, {c, r}, v));
        return QString::asprintf("R:%3d, G:%3d, B:%3d", v.r, v.g, v.b);
    };
    const QString black = QStringLiteral("R:  0, G:  0, B:  0");
    QTest::mouseMove(view, pointAt(15, 4));
    // The pane counts from 1, so cell (15, 4) reads X: 16, Y: 5. The pointer stays on this cell
    // for the next steps, which change the frame under it without a mouse move.
    ASSERT_EQ(status.PaneText(1), QStringLiteral("X: 16, Y: 5"));
    ASSERT_EQ(status.PaneText(3), black);

    // A generated frame under the pointer: its colour.
    g_pDlgDesign->SetDlgItemInt(CDlgDesign::IDC_COUNT, 2);
    g_pDlgDesign->OnClickItem(0);
    ASSERT_EQ(g_pFrames->size(), 5);
    const QString generated = colourText(*g_pFrames->at(g_curFrame), 15, 4);
    // If the new frame happened to be black here, an outdated pane would look right, so the test
    // stops in that case.
    ASSERT_NE(generated, black);
    EXPECT_EQ(status.PaneText(3), generated);
    // Undone: the frame shown is the old one again.
    dispatch(cmd::EditUndo);
    EXPECT_EQ(status.PaneText(3), colourText(*g_pFrames->at(g_curFrame), 15, 4));

    // Painted with the pencil where the pointer is: the new colour.
    g_pDlgColor->OnToolButton(1);
    // The lowest byte is red: 0x99 is 153, 0x66 is 102 and 0x33 is 51, which gives the text
    // expected below.
    g_pDlgColor->SetColor(0x00336699);
    QTest::mouseClick(view, Qt::LeftButton, {}, pointAt(15, 4));
    EXPECT_EQ(status.PaneText(3), QStringLiteral("R:153, G:102, B: 51"));
    // Puts the pencil away, so that the drags further down do not run with it.
    g_pDlgColor->OnToolButton(0);

    // The block tool: its selection while it is on, nothing once it is off.
    dispatch(cmd::FrameViewBlockTool);
    ASSERT_EQ(view->m_blockMode, 1);
    EXPECT_TRUE(status.PaneText(2).isEmpty());
    QTest::mousePress(view, Qt::LeftButton, {}, pointAt(1, 1));
    QTest::mouseMove(view, pointAt(4, 3));
    QTest::mouseRelease(view, Qt::LeftButton, {}, pointAt(4, 3));
    ASSERT_FALSE(view->m_selection.IsEmpty());
    EXPECT_TRUE(status.PaneText(2).startsWith(QStringLiteral("Block(")));
    dispatch(cmd::FrameViewBlockTool);
    EXPECT_TRUE(status.PaneText(2).isEmpty());

    // File > New of a smaller matrix: no selection left, and the pointed cell is gone.
    dispatch(cmd::FrameViewBlockTool);
    // A second selection in the right part of the matrix. It lies wholly beyond the 6 columns of
    // the matrix made below, so it cannot be kept in a cut-down form.
    QTest::mousePress(view, Qt::LeftButton, {}, pointAt(10, 5));
    QTest::mouseMove(view, pointAt(14, 7));
    QTest::mouseRelease(view, Qt::LeftButton, {}, pointAt(14, 7));
    QTest::mouseMove(view, pointAt(15, 4));
    ASSERT_FALSE(view->m_selection.IsEmpty());
    // These conditions are asserted first, because empty panes afterwards mean something only if
    // they were filled before.
    ASSERT_GE(view->m_selection.left, 6); // beyond the new matrix
    ASSERT_FALSE(status.PaneText(2).isEmpty());
    ASSERT_FALSE(status.PaneText(3).isEmpty());
    // Queued before the command, since the question about unsaved changes comes up while File >
    // New runs. The hook then answers the size dialog with 6 by 4.
    m_messages.queueAnswer(gc::IDNO); // the changes are not saved
    {
        gc::ScopedModalHook hook([](gc::Dialog& d) {
            ASSERT_EQ(d.templateId(), CSetSize::IDD);
            d.SetDlgItemInt(CSetSize::IDC_WIDTH, 6);
            d.SetDlgItemInt(CSetSize::IDC_HEIGHT, 4);
            d.pressOk();
        });
        dispatch(cmd::FileNew);
    }
    ASSERT_EQ(theApp.m_cols, 6);
    pump();
    EXPECT_TRUE(status.PaneText(2).isEmpty());
    // Panes 1 and 3 name a cell of the new matrix (the pointer may be over one now) and its
    // colour, or nothing.
    int c = 0, r = 0;
    // Which case applies depends on the new cell size and on where the pointer rests, and both are
    // allowed. 2 means that both numbers were read. They count from 1, so 1 is taken off to find
    // the cell in the frame.
    if (std::sscanf(status.PaneText(1).toLatin1().constData(), "X: %d, Y: %d", &c, &r) == 2) {
        EXPECT_TRUE(c >= 1 && c <= 6 && r >= 1 && r <= 4) << c << " " << r;
        EXPECT_EQ(status.PaneText(3), colourText(*g_pFrames->at(g_curFrame), c - 1, r - 1));
    } else {
        EXPECT_TRUE(status.PaneText(1).isEmpty()) << status.PaneText(1).toStdString();
        EXPECT_TRUE(status.PaneText(3).isEmpty()) << status.PaneText(3).toStdString();
    }
}

TEST_F(MainFrameTest, TheWindowFitsA1024By768Screen)
{
    makeFrame();
    theApp.m_sphere = 1;
    // Every view once, so that every panel of the docking bar exists.
    for (int command : {cmd::ViewSphere, cmd::ViewEffect, cmd::ViewLayout, cmd::ViewFrames}) {
        dispatch(command);
        SCOPED_TRACE(m_frame->m_curViewId);
        // A window cannot be made smaller than the larger of its layout's minimum and a minimum
        // set by hand, so the two are combined. It is measured in each view, as toolbars and
        // panels with different demands come and go.
        const QSize least = m_frame->minimumSizeHint().expandedTo(m_frame->minimumSize());
        EXPECT_LE(least.width(), 1024);
        // Room for a title bar and a panel of the desktop.
        EXPECT_LE(least.height(), 700);
    }
    m_frame->resize(1024, 700);
    pump();
    // A window that needs more room would be held at its minimum and not take this size.
    EXPECT_EQ(m_frame->size(), QSize(1024, 700));
    // The side panel scrolls instead.
    auto* scroller = m_frame->m_wndDockBar->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    // The panel is taller than the part that can be seen, so there must be something to scroll.
    // The width has no such way out and has to fit as it is.
    EXPECT_LT(scroller->viewport()->height(), m_frame->m_wndPanel->height());
    EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0);
    EXPECT_GE(scroller->viewport()->width(), m_frame->m_wndPanel->minimumSizeHint().width());
}

TEST_F(MainFrameTest, HelpWithoutAHelpFileSaysSo)
{
    // A second set of folders, laid over the fixture's for this test. No guide is written into it,
    // which the ASSERT below confirms.
    const gctest::ScopedAppFolders folders;
    // Records the addresses that would be opened, so that no browser is started by the test. Here
    // the record has to stay empty.
    gctest::OpenUrlRecorder browser;
    makeFrame();
    m_messages.clear();
    ASSERT_FALSE(QFileInfo::exists(m_frame->HelpFilePath()));
    gc::CommandRouter::instance().dispatch(cmd::Help);
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_TRUE(m_messages.requests()[0].text.startsWith(g_langTexts.m_msgNoHelpFile));
    // The message also names the path it looked at, so the user can see where the file is
    // expected.
    EXPECT_TRUE(m_messages.requests()[0].text.contains(m_frame->HelpFilePath()));
    EXPECT_TRUE(browser.urls().isEmpty());
}

TEST_F(MainFrameTest, F1OpensTheUserGuideInTheBrowserFromEveryView)
{
    // The guide that ships: found among the data files (here an installation's data folder).
    const gctest::ScopedAppFolders folders;
    const QString guide = folders.data().file(QStringLiteral("guide/index.html"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(guide).path()));
    // Written before the window is built. The content does not matter, as the test only looks at
    // which address is opened.
    folders.data().write(QStringLiteral("guide/index.html"), "<html></html>");
    gctest::OpenUrlRecorder browser;
    makeFrame();
    makeSet(1);
    m_messages.clear();
    EXPECT_EQ(m_frame->HelpFilePath(), guide);
    for (int id : {cmd::ViewFrames, cmd::ViewLayout, cmd::ViewEffect}) {
        dispatch(id);
        pump();
        // The key goes where a user's key would go. If no widget has the focus, the window itself
        // takes it.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : m_frame.get();
        browser.clear();
        QTest::keyClick(focus, Qt::Key_F1);
        pump();
        // Compared with a list of one address: a key handled both by the focused widget and by the
        // window would open the guide twice and fail here.
        EXPECT_EQ(browser.urls(), QList<QUrl>{QUrl::fromLocalFile(guide)}) << id;
    }
    EXPECT_TRUE(m_messages.requests().empty());
}

TEST_F(MainFrameTest, TheSidePanelAndTheFrameBarSpeakTheLanguageOfTheTextTable)
{
    // What the panels show in English and in traditional Chinese, control by control: every
    // English text with letters in it has its translation (none is left in English).
    auto texts = [this](std::uint8_t language) {
        g_langTexts.Load(language);
        makeFrame();
        makeSet(1);
        dispatch(cmd::ViewFrames);
        QStringList all = gctest::shownTexts(*m_frame->m_wndPanel) + gctest::shownTexts(bar());
        m_frame.reset();
        ResetSharedState();
        return all;
    };
    const QStringList english = texts(3);
    const QStringList chinese = texts(2);
    // The texts are compared by position, so both lists must have the same length. Otherwise one
    // extra entry would pair each later text with the wrong control.
    ASSERT_EQ(english.size(), chinese.size()) << english.join(u'\n').toStdString() << "\n--\n"
                                              << chinese.join(u'\n').toStdString();
    static const QRegularExpression letters(QStringLiteral("[A-Za-z]"));
    for (qsizetype i = 0; i < english.size(); ++i) {
        // An entry has a leading part, then ": " and the text. Only what follows the first
        // separator is searched for letters, so a control that shows just a number is not expected
        // to change.
        const QString text = english[i].section(QStringLiteral(": "), 1);
        if (text.contains(letters)) {
            EXPECT_NE(chinese[i], english[i]) << english[i].toStdString();
        }
    }
    // A lower bound for the whole comparison: with empty or nearly empty lists the loop above
    // would find nothing to complain about.
    EXPECT_GT(english.size(), 40);
}
