// The main window's four views: switching between them (each view brings its toolbar, menu,
// title, docking-bar panels and side-panel tabs), the commands posted to a view, the menus
// of each view and the update of the shown menus and toolbars.
#include "editor/mainframe/MainFrame.h"

#include "canvas/DlgDrawTool.h"
#include "canvas/EffectView.h"
#include "canvas/shapes/Layer.h"
#include "core/model/LangTexts.h"
#include "editor/document/GlowcastDoc.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/CommandIds.h"
#include "editor/mainframe/CoolDialogBar.h"
#include "editor/mainframe/DlgPanel.h"
#include "editor/mainframe/MainFrameLogic.h"
#include "editor/mainframe/MainMenus.h"
#include "editor/mainframe/ViewKeys.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "generators/effects/DlgSpherePanel.h"
#include "layout/sphere/LedSphereView.h"
#include "layout/file/LayoutFile.h"
#include "layout/view/SculptOption.h"
#include "layout/view/SculptView.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStackedWidget>
#include <QToolBar>
#include <memory>

using namespace mainframe;

namespace {

// The property that carries a view's child id: its view id while hidden, 59648 while shown.
constexpr char kChildIdProperty[] = "gcChildId";

} // namespace

// The order matters: PostToView looks the view up when it is called, and on the first visit
// SwitchView is what creates it. Posted earlier, the centring would hold a null target and be
// dropped.
void CMainFrame::OnViewLayout()
{
    SwitchView(kViewLayout);
    PostToView(kViewLayout, cmd::LayoutCenter);
}

// A canvas width below 1 means that there is no canvas yet, so it gets a default one of 800 x 600.
// An existing canvas keeps its size and place.
void CMainFrame::OnViewEffect()
{
    SwitchView(kViewEffect);
    CEffectView* view = m_effectView;
    if (view->m_canvasWidth < 1) {
        constexpr int kWidth = 800, kHeight = 600, kScrollBarRoom = 18;
        view->m_canvasWidth = kWidth;
        view->m_canvasHeight = kHeight;
        // Centres the canvas in the room left beside the scroll bars: a view 1018 wide gives (1018
        // - 800 - 18) / 2 = 100. A view smaller than the canvas gives a negative offset.
        view->m_offsetX = static_cast<float>((view->width() - kWidth - kScrollBarRoom) / 2);
        view->m_offsetY = static_cast<float>((view->height() - kHeight - kScrollBarRoom) / 2);
        view->ResetUndo();
        view->CanvasChanged();
    }
}

QString CMainFrame::MissingSetLayoutText(const QString& path, int setNumber)
{
    return QCoreApplication::translate("CMainFrame",
                                       "The layout file \"%1\" of frame set %2 cannot be opened. The set keeps "
                                       "it; until it is back, the current layout is shown.")
        .arg(QDir::toNativeSeparators(path))
        .arg(setNumber);
}

QString CMainFrame::CardRefusedText(const QString& path, int setNumber)
{
    return QCoreApplication::translate("CMainFrame",
                                       "The layout file \"%1\" of frame set %2 cannot be opened, so nothing is "
                                       "written to the card: its data would come from another layout.")
        .arg(QDir::toNativeSeparators(path))
        .arg(setNumber);
}

// PlanSetLayout decides first, so a missing file is noticed before the user is asked to save the
// current layout. The load comes last, and only after that question has been answered.
CMainFrame::SetLayout CMainFrame::BringSetLayout(bool forCardOutput)
{
    const int set = g_frameManager.GetSelected();
    // Without a valid selection there is no layout to bring, and the current one stands.
    if (set < 0 || set >= g_frameManager.GetCount())
        return SetLayout::Current;
    const QString docPath = m_document ? m_document->GetPathName() : QString();
    const QString stored = g_frameManager.Name(set);
    // A document without a path has no folder to search, which the empty string says.
    const SetLayoutStep step =
        PlanSetLayout(stored, theApp.m_sculptFile, docPath.isEmpty() ? QString() : QFileInfo(docPath).path());
    if (step.kind == SetLayoutStep::Kind::None)
        return SetLayout::Current;
    // Shared by the two ways to fail: no readable file was found, or the file was found but
    // LoadLayout refused it.
    auto missing = [&] {
        if (forCardOutput)
            gc::messageBox(CardRefusedText(stored, set + 1), QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        else if (!m_reportedMissingLayouts.contains(stored))
            gc::messageBox(MissingSetLayoutText(stored, set + 1), QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning,
                           this);
        // The path is noted after a card refusal too, so a later switch to the layout view does
        // not tell the user again. The path is the key: two sets that name the same missing file
        // cause one message outside the card output.
        if (!m_reportedMissingLayouts.contains(stored))
            m_reportedMissingLayouts << stored;
        return SetLayout::Missing;
    };
    if (step.kind == SetLayoutStep::Kind::Missing)
        return missing();
    // Layouts are loaded through the layout view, so it is created here even while another view is
    // shown.
    CSculptView* sculpt = EnsureSculptView();
    // Must come before LoadLayout, which puts another layout in place of the one with unsaved
    // changes. False ends the whole step and keeps the current layout.
    if (!sculpt->SaveModifiedLayout())
        return SetLayout::Cancelled;
    if (!sculpt->LoadLayout(step.path))
        return missing();
    // Once the layout has loaded, its path is forgotten, so the user is told again if the file
    // goes missing later.
    m_reportedMissingLayouts.removeAll(stored);
    RefreshTitle();
    return SetLayout::Loaded;
}

// The command runs from the event loop, after the caller has finished, and reaches the view
// whether or not it is still the shown one. SwitchView relies on this to stop a view it has
// already left.
void CMainFrame::PostToView(int viewId, int id)
{
    // The view can be destroyed between posting and delivery; the QPointer then turns null and the
    // command is dropped without a signal.
    QPointer<QWidget> target = ViewWidget(viewId);
    QMetaObject::invokeMethod(
        this,
        [this, target, viewId, id] {
            if (!target)
                return;
            if (gc::CommandTarget* t = ViewTarget(viewId))
                t->OnCommand(id);
            // Says that the command was delivered, not that the view handled it: the result of
            // OnCommand is ignored.
            emit viewCommandDelivered(viewId, id);
        },
        Qt::QueuedConnection);
}

QWidget* CMainFrame::ViewWidget(int viewId) const
{
    switch (viewId) {
    case kViewFrames: return m_view;
    case kViewSphere: return m_sphereView;
    case kViewEffect: return m_effectView;
    case kViewLayout: return m_sculptView;
    default: return nullptr;
    }
}

// Gives the same views as ViewWidget, but as command targets. A view that has not been created yet
// gives null here as well.
gc::CommandTarget* CMainFrame::ViewTarget(int viewId) const
{
    switch (viewId) {
    case kViewFrames: return m_view;
    case kViewSphere: return m_sphereView;
    case kViewEffect: return m_effectView;
    case kViewLayout: return m_sculptView;
    default: return nullptr;
    }
}

QWidget* CMainFrame::ActiveView() const
{
    return m_stack ? m_stack->currentWidget() : nullptr;
}

QList<QMenu*> CMainFrame::CurrentMenus() const
{
    // Looked up with find, since operator[] would insert an entry and cannot be used in a const
    // method. Before the first SetViewMenu the list is empty.
    const auto it = m_menus.find(m_curMenuId);
    return it == m_menus.end() ? QList<QMenu*>() : it->second;
}

QToolBar* CMainFrame::ToolBar(int toolBarId) const
{
    switch (toolBarId) {
    case mainmenus::kToolBarFrames: return m_wndToolBarFrames;
    case mainmenus::kToolBarSphere: return m_wndToolBarSphere;
    case mainmenus::kToolBarEffect: return m_wndToolBarEffect;
    case mainmenus::kToolBarLayout: return m_wndToolBarLayout;
    default: return nullptr;
    }
}

// The layout view is created on first need, which may come from the layout view, the effect window
// or a layout load. The stack becomes its parent, and later calls return the same view.
CSculptView* CMainFrame::EnsureSculptView()
{
    if (!m_sculptView) {
        m_sculptView = new CSculptView(m_stack);
        m_stack->addWidget(m_sculptView);
    }
    return m_sculptView;
}

void CMainFrame::DeleteOptionWindow()
{
    if (m_sculptView && m_sculptView->m_pOption) {
        delete m_sculptView->m_pOption;
        // Cleared so that a second call finds nothing to delete: SwitchView calls this both on
        // leaving the layout view and before it creates a new option window.
        m_sculptView->m_pOption = nullptr;
    }
}

// Works in three parts: hide what belongs to the view being left, create and show what belongs to
// the new one, then do what every view needs. m_curViewId names the old view until the third part.
// Choosing the view already shown runs all three parts again, which also rebuilds the layout
// view's option window.
void CMainFrame::SwitchView(int id)
{
    // From here on id is one of the four view ids, so the default branch of the second switch
    // means the effect window and nothing else.
    if (id != kViewFrames && id != kViewSphere && id != kViewLayout)
        id = kViewEffect;

    // Leave the view shown.
    switch (m_curViewId) {
    case kViewEffect:
        m_wndToolBarEffect->hide();
        if (g_pDlgDrawTool)
            g_pDlgDrawTool->hide();
        // The stop is posted and only while the view plays; it arrives after the switch is
        // complete.
        if (m_effectView->m_playing)
            PostToView(kViewEffect, StopCommandOnLeave(kViewEffect));
        break;
    case kViewSphere:
        m_wndToolBarSphere->hide();
        if (g_pDlgSpherePanel)
            g_pDlgSpherePanel->hide();
        if (m_sphereView && m_sphereView->m_playing)
            PostToView(kViewSphere, StopCommandOnLeave(kViewSphere));
        break;
    case kViewLayout:
        m_wndToolBarLayout->hide();
        // The counterpart of the hide on entering the layout view, the only view without the frame
        // bar.
        m_wndFrameBarHost->show();
        // The option window exists only while the layout view is shown.
        DeleteOptionWindow();
        break;
    // The initial m_curViewId of 0 lands here as well as the frame view, so the frame toolbar,
    // m_wndPanel and m_view must exist before the first switch.
    default:
        m_wndToolBarFrames->hide();
        m_wndPanel->hide();
        if (m_view->m_playing)
            PostToView(kViewFrames, StopCommandOnLeave(kViewFrames));
        break;
    }

    // Enter the view of id.
    int menu = 0;
    QWidget* view = nullptr;
    gc::CommandTarget* target = nullptr;
    switch (id) {
    case kViewFrames:
        m_wndToolBarFrames->show();
        m_wndPanel->show();
        menu = mainmenus::kMenuFrames;
        view = m_view;
        target = m_view;
        // Posted rather than called, because the stack does not show the view until further down.
        PostToView(kViewFrames, CommandAfterEnter(kViewFrames));
        break;
    case kViewSphere:
        // View and panel are created on the first visit and kept; later visits only show them
        // again.
        if (!m_sphereView) {
            m_sphereView = new CLedSphereView(m_stack);
            m_stack->addWidget(m_sphereView);
        }
        if (!g_pDlgSpherePanel) {
            g_pDlgSpherePanel = new CDlgSpherePanel(m_wndDockBar->Host());
            m_wndDockBar->AddPanel(g_pDlgSpherePanel);
        }
        g_pDlgSpherePanel->show();
        m_wndToolBarSphere->show();
        menu = mainmenus::kMenuSphere;
        view = m_sphereView;
        target = m_sphereView;
        break;
    case kViewLayout: {
        CSculptView* sculpt = EnsureSculptView();
        m_wndFrameBarHost->hide();
        m_wndToolBarLayout->show();
        // m_pOption is overwritten next, so a window it still points to has to be deleted first.
        DeleteOptionWindow();
        sculpt->m_pOption = new CSculptOption(m_wndDockBar->Host());
        m_wndDockBar->AddPanel(sculpt->m_pOption);
        sculpt->m_pOption->show();
        menu = mainmenus::kMenuLayout;
        // The result is not looked at: after Cancelled or Missing the view is entered all the same
        // and shows the layout it already has.
        BringSetLayout();
        // Read after BringSetLayout, so that the size is that of a layout just loaded. If either
        // number is 0, the former m_rows and m_cols both stay.
        if (sculpt->m_gridRows != 0 && sculpt->m_gridCols != 0) {
            theApp.m_rows = sculpt->m_gridRows;
            theApp.m_cols = sculpt->m_gridCols;
        }
        view = sculpt;
        target = sculpt;
        break;
    }
    default: {
        EnsureSculptView();
        // The panel is created once and then only hidden and shown; its layer list is filled right
        // after creation.
        if (!g_pDlgDrawTool) {
            g_pDlgDrawTool = new CDlgDrawTool(m_wndDockBar->Host());
            m_wndDockBar->AddPanel(g_pDlgDrawTool);
            g_pDlgDrawTool->RefreshLayerList();
        }
        g_pDlgDrawTool->show();
        m_wndToolBarEffect->show();
        m_effectView->m_pCurLayer = EnsureFirstLayer();
        menu = mainmenus::kMenuEffect;
        view = m_effectView;
        target = m_effectView;
        PostToView(kViewEffect, CommandAfterEnter(kViewEffect));
        break;
    }
    }

    // For every view: menu, the view shown and active, the side panel's tabs, the title and
    // the view's keys of the whole window.
    SetViewMenu(menu);
    // The current widget and m_curViewId must both be set before MarkViewIds, which compares the
    // two to find the shown view.
    m_stack->setCurrentWidget(view);
    ShowViewPanes(id);
    gc::CommandRouter::instance().setView(target);
    m_wndPanel->ShowPanel(id);
    m_curViewId = id;
    // Only the shown view's keys stay enabled. Two views may use the same key, and Qt triggers
    // neither of two enabled window shortcuts with the same sequence.
    for (const auto& [viewId, keys] : m_viewKeys)
        for (QAction* a : keys)
            a->setEnabled(viewId == id);
    MarkViewIds();
    UpdateCommandUI();
}

void CMainFrame::ShowViewPanes(int id)
{
    // Panes 1 to 3 describe what is under the pointer in the view shown: what another view
    // wrote there says nothing about this one.
    for (int pane = 1; pane <= 3; ++pane)
        SetStatusText(pane, QString());
    // Comes after the loop, which would otherwise empty the panes the frame view has just written.
    if (id == kViewFrames && m_view)
        m_view->RefreshStatus();
}

// Creates one action for each window key of each view. The actions are appended to m_viewKeys
// without clearing it, so a second call would create every shortcut twice and make it ambiguous.
void CMainFrame::CreateViewKeys()
{
    for (int viewId : {kViewFrames, kViewLayout, kViewEffect, kViewSphere}) {
        QList<QAction*>& keys = m_viewKeys[viewId];
        // A key that an item of the view's menu takes itself stays the item's.
        const QList<QKeySequence> menuKeys = mainmenus::OwnShortcuts(mainmenus::MenuOfView(viewId));
        for (const viewkeys::Press& press : viewkeys::WindowKeys(viewId)) {
            const QKeySequence sequence = gc::SequenceOf(press);
            if (menuKeys.contains(sequence))
                continue;
            auto* a = new QAction(this);
            a->setObjectName(QStringLiteral("viewKey%1 %2").arg(viewId).arg(sequence.toString()));
            a->setShortcut(sequence);
            a->setShortcutContext(Qt::WindowShortcut);
            a->setEnabled(m_curViewId == viewId);
            // The press is captured by value, since the loop's reference is gone when the key is
            // struck.
            connect(a, &QAction::triggered, this, [this, viewId, press] { OnViewKey(viewId, press); });
            // The actions sit in no menu or toolbar, and a shortcut works only for an action that
            // belongs to a widget.
            addAction(a);
            keys << a;
        }
    }
}

void CMainFrame::OnViewKey(int viewId, const gc::KeyPress& press)
{
    // The key goes to the view's own key table, as if the view had the focus. It is taken
    // either way, so that no list or button beside the view acts on it (Ctrl+C in the Design
    // list copies no list text over the copied frames).
    if (viewId != m_curViewId)
        return;
    // The frame view takes Qt's modifier flags and the layout and effect views take separate
    // booleans, so the flags are built for the frame view alone.
    Qt::KeyboardModifiers modifiers;
    if (press.ctrl)
        modifiers |= Qt::ControlModifier;
    if (press.shift)
        modifiers |= Qt::ShiftModifier;
    switch (viewId) {
    case kViewFrames:
        m_view->OnKeyDown(press.key, modifiers, press.keypad);
        break;
    case kViewLayout:
        // The layout and sphere views are created on demand, hence the null checks here and below.
        if (m_sculptView)
            m_sculptView->OnKeyDown(press.key, press.ctrl, press.shift);
        break;
    case kViewEffect:
        m_effectView->OnKeyDown(press.key, press.ctrl, press.shift);
        break;
    case kViewSphere:
        if (m_sphereView)
            m_sphereView->OnKeyDown(press.key, press.keypad);
        break;
    default: break;
    }
}

// The shown view carries 59648 and the others their own view ids; views not created yet are
// skipped. Both the stack and m_curViewId must agree before a view counts as shown.
void CMainFrame::MarkViewIds()
{
    for (int id : {kViewFrames, kViewSphere, kViewEffect, kViewLayout})
        if (QWidget* w = ViewWidget(id))
            w->setProperty(kChildIdProperty, w == m_stack->currentWidget() && m_curViewId == id ? kFirstPaneId : id);
}

// A view's menus are built on its first visit and kept in m_menus. The language and skin menus
// exist once and go into the menus of each view, so they are found again by object name among the
// window's direct children.
void CMainFrame::SetViewMenu(int menuId)
{
    if (m_menus.find(menuId) == m_menus.end()) {
        QMenu* lang = findChild<QMenu*>(QStringLiteral("languageMenu"), Qt::FindDirectChildrenOnly);
        QMenu* skin = findChild<QMenu*>(QStringLiteral("skinMenu"), Qt::FindDirectChildrenOnly);
        if (!lang) {
            lang = mainmenus::BuildLanguageMenu(this);
            lang->setObjectName(QStringLiteral("languageMenu"));
        }
        if (!skin) {
            skin = mainmenus::BuildSkinMenu(this);
            skin->setObjectName(QStringLiteral("skinMenu"));
        }
        m_menus[menuId] = mainmenus::BuildMenu(menuId, this, lang, skin);
    }
    QMenuBar* bar = menuBar();
    // Takes the menus off the bar without deleting them; m_menus keeps the pointers for the next
    // visit.
    bar->clear();
    for (QMenu* m : m_menus[menuId])
        bar->addMenu(m);
    m_curMenuId = menuId;
}

void CMainFrame::UpdateCommandUI()
{
    auto& router = gc::CommandRouter::instance();
    // Hidden toolbars are left out; SwitchView calls this method after showing the new view's
    // toolbar, which brings its buttons up to date.
    for (QToolBar* bar : {m_wndToolBarFrames, m_wndToolBarSphere, m_wndToolBarEffect, m_wndToolBarLayout})
        if (bar && !bar->isHidden())
            router.updateActions(bar->actions());
    // The items of the menus shown, so that their shortcuts follow the update handlers too.
    QList<QMenu*> pending = CurrentMenus();
    // Submenus are queued behind the menus still waiting, and seen keeps a menu that is reached
    // twice from being updated twice or walked without end.
    QList<QMenu*> seen;
    while (!pending.isEmpty()) {
        QMenu* m = pending.takeFirst();
        if (!m || seen.contains(m))
            continue;
        seen << m;
        router.updateActions(m->actions());
        for (QAction* a : m->actions())
            if (QMenu* sub = a->menu())
                pending << sub;
    }
    // Changes of the document made outside the window's own commands.
    RefreshTitle();
}
