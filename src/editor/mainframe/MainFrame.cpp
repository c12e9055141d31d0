// The main window: its creation (the views' stack, the toolbars, the frame bar, the status
// bar and the docking bar with the side panel), the bars' texts and progress, what the frame
// model asks of the window, and the window's events (status tips, closing, dropped files).
//
// The window's other jobs have their own files: MainFrameViews.cpp (view switching, menus),
// MainFrameCommands.cpp (commands), MainFrameLanguage.cpp (language, help) and
// MainFrameChannel.cpp (the other running editors).
#include "editor/mainframe/MainFrame.h"

#include "canvas/DlgDrawTool.h"
#include "canvas/EffectView.h"
#include "editor/app/AppSettings.h"
#include "core/model/LangTexts.h"
#include "editor/document/GlowcastDoc.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/CommandIds.h"
#include "editor/mainframe/CoolDialogBar.h"
#include "editor/mainframe/DlgMF.h"
#include "editor/mainframe/DlgPanel.h"
#include "editor/mainframe/FrameViewWiring.h"
#include "editor/mainframe/MainFrameLogic.h"
#include "editor/mainframe/MainMenus.h"
#include "editor/mainframe/ProgStatusBar.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "generators/DlgColor.h"
#include "generators/DlgDesign.h"
#include "generators/effects/DlgSpherePanel.h"
#include "layout/view/SculptView.h"
#include "platform/InstanceChannel.h"
#include "platform/LFile.h"
#include "platform/Restart.h"
#include "platform/ui/MessageService.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <utility>

using namespace mainframe;

namespace {

constexpr int kToolBarId = 59392;
constexpr int kUpdateIntervalMs = 250;

} // namespace

// What the frame view asks of the main window: the frame bar and the frame count.
class CMainFrame::FrameViewHost : public IFrameViewHost {
public:
    explicit FrameViewHost(CMainFrame& frame) : m_frame(frame) {}
    int FrameRate() const override { return m_frame.m_wndFrameBar->Fps(); }
    void SetFrameNumber(int oneBased) override
    {
        m_frame.m_wndFrameBar->SetFrameNumber(oneBased);
        m_frame.m_view->RefreshStatus();
    }
    void UpdateFrameCount() override { m_frame.UpdateFrameCount(); }

private:
    CMainFrame& m_frame;
};

// ---------------------------------------------------------------- titles

QString CMainFrame::BaseTitle()
{
    return QStringLiteral("Glowcast");
}

void CMainFrame::RefreshTitle()
{
    // The layout view names the layout and its changes; the other views the document.
    const bool layout = m_curViewId == kViewLayout && m_sculptView;
    const QString name = layout       ? LayoutTitleName(theApp.m_sculptFile)
                         : m_document ? m_document->GetTitle()
                                      : QString();
    const QString title = WindowTitle(name, ViewCaption(m_curViewId, theApp.m_windowTitle));
    if (windowTitle() != title)
        setWindowTitle(title);
    const bool modified = layout ? m_sculptView->m_modified != 0 : m_document && m_document->IsModified();
    if (isWindowModified() != modified)
        setWindowModified(modified);
}

// ---------------------------------------------------------------- creation

CMainFrame::CMainFrame() : m_document(std::make_unique<CGlowcastDoc>())
{
    theApp.m_windowTitle = BaseTitle();
    setObjectName(QStringLiteral("mainFrame"));
    setAcceptDrops(true);

    CreateClient();
    theApp.m_pMainFrame = this;
    SetShellServices(this);
    InstallFrameViewTools();
    auto& router = gc::CommandRouter::instance();
    router.setFrame(this);
    CreateBars();
    m_viewHost = std::make_unique<FrameViewHost>(*this);
    m_view->SetHost(m_viewHost.get());
    CreateViewKeys();

    // The Color and Design panels live on the side panel's tab control.
    g_pDlgColor = new CDlgColor(m_wndPanel->TabControl());
    g_pDlgDesign = new CDlgDesign(m_wndPanel->TabControl());

    // The frame view is the view at first; the editor then opens in the layout view.
    m_wndToolBarFrames->show();
    m_wndPanel->ShowPanel(kViewFrames);
    m_curViewId = kViewFrames;
    m_stack->setCurrentWidget(m_view);
    router.setView(m_view);
    SetViewMenu(mainmenus::kMenuFrames);
    OnViewLayout();

    setProperty(kWindowProperty, kWindowPropertyValue);
    m_wndStatusBar->setMinimumHeight(CProgStatusBar::kMinHeight);

    gc::setProgressSink(this);
    SetFrameModelUi(this);
    UpdateFrameCount();

    m_updateTimer = new QTimer(this);
    m_updateTimer->setInterval(kUpdateIntervalMs);
    connect(m_updateTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
    m_updateTimer->start();
}

void CMainFrame::CreateClient()
{
    m_stack = new QStackedWidget(this);
    // The effect window first (it stays hidden), then the frame view.
    m_effectView = new CEffectView(m_stack);
    m_stack->addWidget(m_effectView);
    m_view = new CGlowcastView(m_stack);
    m_stack->addWidget(m_view);
    setCentralWidget(m_stack);
    MarkViewIds();
}

QToolBar* CMainFrame::MakeToolBar(int toolBarId)
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolBar%1").arg(toolBarId));
    bar->setProperty("gcToolBarId", toolBarId);
    bar->setProperty("gcBarId", kToolBarId);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(true);
    mainmenus::FillToolBar(toolBarId, bar);
    addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

void CMainFrame::CreateBars()
{
    m_wndStatusBar = new CProgStatusBar(this);
    setStatusBar(m_wndStatusBar);

    // The bands of the top area: toolbars 128, 176, 129, 149, then the frame bar.
    m_wndToolBarFrames = MakeToolBar(mainmenus::kToolBarFrames);
    m_wndToolBarEffect = MakeToolBar(mainmenus::kToolBarEffect);
    m_wndToolBarSphere = MakeToolBar(mainmenus::kToolBarSphere);
    m_wndToolBarLayout = MakeToolBar(mainmenus::kToolBarLayout);
    addToolBarBreak(Qt::TopToolBarArea);
    m_wndFrameBarHost = new QToolBar(this);
    m_wndFrameBarHost->setObjectName(QStringLiteral("frameBar%1").arg(CDlgMF::kBarId));
    m_wndFrameBar = new CDlgMF(m_wndFrameBarHost);
    m_wndFrameBarHost->addWidget(m_wndFrameBar);
    addToolBar(Qt::TopToolBarArea, m_wndFrameBarHost);

    m_wndDockBar = new CCoolDialogBar(this);
    m_wndPanel = new CDlgPanel(m_wndDockBar->Host());
    m_wndDockBar->Create(m_wndPanel);
    addDockWidget(Qt::LeftDockWidgetArea, m_wndDockBar);

    m_wndToolBarSphere->hide();
    m_wndToolBarEffect->hide();
    m_wndToolBarLayout->hide();
}

CMainFrame::~CMainFrame()
{
    m_updateTimer->stop();
    auto& router = gc::CommandRouter::instance();
    router.unregisterTarget(this);
    for (int id : {kViewFrames, kViewSphere, kViewEffect, kViewLayout})
        if (gc::CommandTarget* t = ViewTarget(id))
            router.unregisterTarget(t);
    if (gc::progressSink() == this)
        gc::setProgressSink(nullptr);
    if (&FrameModelUi() == this)
        SetFrameModelUi(nullptr);

    // The panels, in this order, each when it exists.
    delete g_pDlgSpherePanel;
    g_pDlgSpherePanel = nullptr;
    delete g_pDlgDrawTool;
    g_pDlgDrawTool = nullptr;
    delete g_pDlgColor;
    g_pDlgColor = nullptr;
    delete g_pDlgDesign;
    g_pDlgDesign = nullptr;
    DeleteOptionWindow();

    // A language chosen during the run takes effect through a new start after exit.
    const LFile ini(theApp.SettingsPath(), QStringLiteral("Main"));
    if (LanguageChangeNeedsRestart(ini.GetInt(QStringLiteral("Language"), 0), theApp.m_language))
        gc::Restart::request();

    m_channel.reset();
    m_view->SetHost(nullptr);
    // Views and bars go while the window is still whole.
    delete m_wndDockBar;
    m_wndDockBar = nullptr;
    delete m_stack;
    m_stack = nullptr;
    if (theApp.m_pMainFrame == this)
        theApp.m_pMainFrame = nullptr;
    if (InstalledShellServices() == static_cast<IShellServices*>(this))
        SetShellServices(nullptr);
}

// ---------------------------------------------------------------- bars

void CMainFrame::SetStatusText(int pane, const QString& text)
{
    m_wndStatusBar->SetPaneText(pane, text);
}

void CMainFrame::UpdateFrameCount()
{
    const int count = g_pFrames ? g_pFrames->size() : 0;
    const int pos = FramePosition(g_curFrame, count);
    SetStatusText(4, gcFormat(g_langTexts.m_fmtFrames, count));
    m_wndFrameBar->SetSlider(count, pos);
    // The frames changed: the frame view's panes describe them anew.
    if (m_view)
        m_view->RefreshStatus();
}

int CMainFrame::FrameRate() const { return m_wndFrameBar ? m_wndFrameBar->Fps() : 30; }

void CMainFrame::SetFrameNumber(int oneBased)
{
    if (m_wndFrameBar)
        m_wndFrameBar->SetFrameNumber(oneBased);
}

void CMainFrame::ToggleSidePanelTab()
{
    if (m_wndPanel)
        m_wndPanel->ToggleTab();
}

int CMainFrame::OnProgress(int percent)
{
    m_wndStatusBar->SetProgress(percent == 0 ? -1 : percent);
    return 0;
}

void CMainFrame::setProgress(int percent)
{
    OnProgress(percent <= 0 ? 0 : std::min(percent, 100));
}

void CMainFrame::OnToggleDockBar()
{
    m_wndDockBar->setVisible(m_wndDockBar->isHidden());
}

// ---------------------------------------------------------------- frame model

void CMainFrame::ShowMemoryShortMessage()
{
    gc::messageBox(g_langTexts.m_msgMemoryFull, QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
}

void CMainFrame::OnFrameSetAdded(int setNumber)
{
    m_wndFrameBar->AddSetItem(setNumber);
}

void CMainFrame::OnFrameSetRemoved()
{
    // The items are numbered by position: the last one goes.
    if (auto* sets = m_wndFrameBar->itemAs<QComboBox>(CDlgMF::IDC_SET))
        m_wndFrameBar->RemoveSetItem(sets->count());
}

void CMainFrame::OnFrameSetsCleared()
{
    m_view->OnFrameSetChanged();
    m_wndFrameBar->RemoveSetItem(0);
    UpdateFrameCount();
}

void CMainFrame::OnFrameSetSelected(int index)
{
    // The frame history holds places in the set it was made on.
    m_view->OnFrameSetChanged();
    if (auto* sets = m_wndFrameBar->itemAs<QComboBox>(CDlgMF::IDC_SET); sets && index < sets->count())
        sets->setCurrentIndex(index);
    m_wndFrameBar->SetFrameNumber(1);
    UpdateFrameCount();
    if (m_curViewId == kViewFrames)
        PostToView(kViewFrames, cmd::FrameViewFit);
    else if (QWidget* v = ActiveView())
        v->update();
}

void CMainFrame::OnDocumentChanged()
{
    if (m_document)
        m_document->SetModifiedFlag(true);
    RefreshTitle();
}

void CMainFrame::OnSetLayoutChanged()
{
    if (m_document && (m_document->IsModified() || !m_document->GetPathName().isEmpty()))
        OnDocumentChanged();
}

// ---------------------------------------------------------------- window events, closing and documents

bool CMainFrame::event(QEvent* e)
{
    if (e->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        SetStatusText(0, tip.isEmpty() ? CProgStatusBar::IdleText() : tip);
        return true;
    }
    return QMainWindow::event(e);
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    const bool forRestart = m_closeForRestart;
    m_closeForRestart = false;
    if (!forRestart && m_curViewId == kViewLayout) {
        const int answer = gc::messageBox(g_langTexts.m_msgReturnToMood, QString(), gc::MsgButtons::YesNoCancel,
                                          gc::MsgIcon::Question, this);
        if (answer == gc::IDYES) {
            PostToView(kViewLayout, cmd::LayoutReturn);
            e->ignore();
            return;
        }
        if (answer != gc::IDNO) {
            e->ignore();
            return;
        }
    }
    // Changes of the layout and of the document are not lost without a question, whatever
    // closes the window.
    if (m_sculptView && !m_sculptView->SaveModifiedLayout()) {
        e->ignore();
        return;
    }
    if (m_document && !m_document->SaveModified()) {
        e->ignore();
        return;
    }
    e->accept();
}

void CMainFrame::PostClose()
{
    m_closeForRestart = true;
    QTimer::singleShot(0, this, [this] { close(); });
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls())
        for (const QUrl& u : e->mimeData()->urls())
            if (u.isLocalFile()) {
                e->acceptProposedAction();
                return;
            }
}

void CMainFrame::SetPendingDocument(const QString& path, bool showInFrameView)
{
    m_pendingDocument = path;
    m_pendingShowsFrames = showInFrameView;
    if (!path.isEmpty())
        QTimer::singleShot(0, this, &CMainFrame::OpenPendingDocument);
}

void CMainFrame::OpenPendingDocument()
{
    const QString path = std::exchange(m_pendingDocument, QString());
    const bool showFrames = std::exchange(m_pendingShowsFrames, false);
    if (!path.isEmpty() && m_document && m_document->OpenDocumentFile(path) && showFrames &&
        m_document->GetPathName() == QFileInfo(path).absoluteFilePath())
        SwitchView(kViewFrames);
    RefreshTitle();
}

void CMainFrame::dropEvent(QDropEvent* e)
{
    for (const QUrl& u : e->mimeData()->urls()) {
        if (u.isLocalFile()) {
            SetPendingDocument(u.toLocalFile());
            e->acceptProposedAction();
            return;
        }
    }
}
