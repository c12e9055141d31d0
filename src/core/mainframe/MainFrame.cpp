/*
 * Runs the main window around four views in one stack, and carries commands between menus,
 * document and views. SwitchView is the centre: it takes down what belongs to the view in
 * m_curViewId, builds or shows what the next one needs, then sets menu, title, router target and
 * side panel together. Commands for a particular view go through PostToView and run from the event
 * loop, after the switch that posted them. A 250 ms timer refreshes the state of toolbars and
 * menus. The window also serves as progress sink and frame model UI until its destructor gives
 * both up.
 */
#include "core/mainframe/MainFrame.h"

#include "canvas/DlgDrawTool.h"
#include "canvas/EffectView.h"
#include "canvas/shapes/Layer.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/app/AppSettings.h"
#include "core/mainframe/CommandIds.h"
#include "core/mainframe/CoolDialogBar.h"
#include "core/mainframe/DlgMF.h"
#include "core/mainframe/DlgPanel.h"
#include "core/document/GlowcastDoc.h"
#include "core/frameview/GlowcastView.h"
#include "core/app/LangTexts.h"
#include "core/mainframe/MainFrameLogic.h"
#include "core/mainframe/MainMenus.h"
#include "core/mainframe/ProgStatusBar.h"
#include "generators/DlgColor.h"
#include "generators/DlgDesign.h"
#include "layout/DlgSpherePanel.h"
#include "layout/LedSphereView.h"
#include "layout/PatternBlock.h"
#include "layout/SculptOption.h"
#include "layout/SculptView.h"
#include "platform/InstanceChannel.h"
#include "platform/LFile.h"
#include "platform/ui/MessageService.h"
#include "platform/Restart.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <utility>

using namespace mainframe;

namespace {

// Gives 0 for a command that is no language, so callers can use the result as a condition. The
// other numbers are what OnLanguage stores under "Language" and what theApp.m_language is compared
// with; French, for example, is 4.
int languageOfCommand(int id)
{
    switch (id) {
    case cmd::LanguageSimplified: return 1;
    case cmd::LanguageTraditional: return 2;
    case cmd::LanguageEnglish: return 3;
    case cmd::LanguageFrench: return 4;
    default: return 0;
    }
}

// Commands whose work comes with later subsystems: they exist and stay disabled.
bool isPendingCommand(int id)
{
    return id == cmd::Capture || id == cmd::Import || id == cmd::OutputCard || id == cmd::ExportAvi
           || id == cmd::FilePrintSetup;
}

constexpr int kToolBarId = 59392;
constexpr int kUpdateIntervalMs = 250;
// The property that carries a view's child id: its view id while hidden, 59648 while shown.
constexpr char kChildIdProperty[] = "gcChildId";

} // namespace

// What the frame view asks of the main window: the frame bar and the frame count.
class CMainFrame::FrameViewHost : public IFrameViewHost {
public:
    // Keeps a plain reference and owns nothing, so the host may be used only while the frame
    // lives. The frame's destructor sets the view's host to null before it deletes bars and views.
    explicit FrameViewHost(CMainFrame& frame) : m_frame(frame) {}
    int FrameRate() const override { return m_frame.m_wndFrameBar->GetDlgItemInt(CDlgMF::IDC_FPS); }
    void SetFrameNumber(int oneBased) override { m_frame.m_wndFrameBar->SetFrameNumber(oneBased); }
    void UpdateFrameCount() override { m_frame.UpdateFrameCount(); }
    void SetDocumentModified() override
    {
        if (CGlowcastDoc* doc = m_frame.GetActiveDocument())
            doc->SetModifiedFlag(true);
    }

private:
    CMainFrame& m_frame;
};

// ---------------------------------------------------------------- titles

QString CMainFrame::BaseTitle()
{
    return QStringLiteral("Glowcast");
}

QString CMainFrame::FramesTitle()
{
    return QStringLiteral("Glowcast");
}

QString CMainFrame::SphereTitle()
{
    return tr("Glowcast - Sphere View");
}

QString CMainFrame::EffectTitle()
{
    return tr("Glowcast - Effect Window");
}

// ---------------------------------------------------------------- creation

CMainFrame::CMainFrame() : m_document(std::make_unique<CGlowcastDoc>())
{
    theApp.m_windowTitle = BaseTitle();
    setObjectName(QStringLiteral("mainFrame"));
    setAcceptDrops(true);
    setWindowTitle(FramesTitle());

    // Views and bars have to exist before the steps below: FrameViewHost reaches through
    // m_wndFrameBar, and the color and design panels are built on the tab control of m_wndPanel.
    CreateClient();
    theApp.m_pMainFrame = this;
    auto& router = gc::CommandRouter::instance();
    router.setFrame(this);
    CreateBars();
    m_viewHost = std::make_unique<FrameViewHost>(*this);
    m_view->SetHost(m_viewHost.get());

    // The Color and Design panels live on the side panel's tab control.
    g_pDlgColor = new CDlgColor(m_wndPanel->TabControl());
    g_pDlgDesign = new CDlgDesign(m_wndPanel->TabControl());

    // The frame view is the view at first; the editor then opens in the layout view.
    m_wndToolBarFrames->show();
    m_wndPanel->ShowPanel(kViewFrames);
    // Set by hand so that OnViewLayout below finds a complete frame view to leave. SwitchView
    // reads this id first; its frame branch hides the frame toolbar and the side panel and looks
    // at m_view->m_playing.
    m_curViewId = kViewFrames;
    m_stack->setCurrentWidget(m_view);
    router.setView(m_view);
    SetViewMenu(mainmenus::kMenuFrames);
    OnViewLayout();

    setProperty(kWindowProperty, kWindowPropertyValue);
    m_wndStatusBar->setMinimumHeight(CProgStatusBar::kMinHeight);

    // Both registrations wait until the bars are made, because the calls they bring in end at
    // m_wndStatusBar, m_wndFrameBar or m_view, which are used without a null test.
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
    // QStackedWidget makes the first widget it receives its current one, so the effect window
    // stays current until the constructor selects m_view. The sphere and layout views are left to
    // SwitchView, which makes them on first use.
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
    // The toolbars made here share one gcBarId and are told apart by gcToolBarId. The object name
    // contains the id as well, which keeps it distinct; QMainWindow goes by object names when it
    // saves or restores a toolbar layout.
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
    // Puts the frame bar on a row of its own. Its host is a separate toolbar, so the layout view
    // can hide the whole row without touching m_wndFrameBar itself.
    addToolBarBreak(Qt::TopToolBarArea);
    m_wndFrameBarHost = new QToolBar(this);
    m_wndFrameBarHost->setObjectName(QStringLiteral("frameBar%1").arg(CDlgMF::kBarId));
    m_wndFrameBar = new CDlgMF(m_wndFrameBarHost);
    m_wndFrameBarHost->addWidget(m_wndFrameBar);
    addToolBar(Qt::TopToolBarArea, m_wndFrameBarHost);

    m_wndDockBar = new CCoolDialogBar(this);
    // The panel needs the dock bar's host widget to be built, and Create needs the finished panel,
    // so these steps can't change places.
    m_wndPanel = new CDlgPanel(m_wndDockBar->Host());
    m_wndDockBar->Create(m_wndPanel);
    addDockWidget(Qt::LeftDockWidgetArea, m_wndDockBar);

    // Leaves just the frame toolbar shown, matching the view the constructor selects first. From
    // then on SwitchView hides and shows the toolbars in pairs of leaving and entering.
    m_wndToolBarSphere->hide();
    m_wndToolBarEffect->hide();
    m_wndToolBarLayout->hide();
}

// Cuts the ways in before it removes what they lead to: timer, router and global registrations
// first, then the panels, the channel, and at last the dock bar and the views. In another order a
// command or a progress report could still arrive at a deleted widget.
CMainFrame::~CMainFrame()
{
    m_updateTimer->stop();
    auto& router = gc::CommandRouter::instance();
    router.unregisterTarget(this);
    for (int id : {kViewFrames, kViewSphere, kViewEffect, kViewLayout})
        if (gc::CommandTarget* t = ViewTarget(id))
            router.unregisterTarget(t);
    // The comparison leaves a sink alone that has been registered in place of this window; the
    // frame model UI below is treated alike.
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
    // Compares the stored language with the running one instead of relying on m_closeForRestart,
    // which closeEvent has cleared by now. Choosing French, cancelling the save question and
    // choosing the running language again therefore ends without a new start.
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
}

// ---------------------------------------------------------------- running editors

void CMainFrame::ActivatePreviousInstance()
{
    // Claims a channel name for this process and derives the window title from it. Whoever can
    // listen on the base title is the first editor; the others get a numbered title. Both signals
    // are connected at the end, once the name is settled.
    const QString base = theApp.m_windowTitle;
    m_channel = std::make_unique<gc::InstanceChannel>();
    QString title = base;
    if (!m_channel->listen(base)) {
        // Another editor runs: bring it forward and take the first free number.
        gc::InstanceChannel::send(base, gc::InstanceChannel::Raise, 0, {});
        theApp.m_firstInstance = 0;
        title.clear();
        // Stops at the first name that can be listened on, because title is then no longer empty.
        // With the base title and number 2 taken, k = 2 fails and k = 3 gives the title; if number
        // 2 has been closed, k = 2 is used again.
        for (int k = 2; k <= kMaxInstances && title.isEmpty(); ++k)
            if (m_channel->listen(InstanceTitle(base, k)))
                title = InstanceTitle(base, k);
        // Every number up to kMaxInstances is taken. The window gets the next number as its title,
        // but no channel listens under it.
        if (title.isEmpty()) {
            qWarning("Glowcast: no free window title; this editor cannot be reached by another one");
            title = InstanceTitle(base, kMaxInstances + 1);
        }
    }
    theApp.m_windowTitle = title;
    // Only the layout view shows the numbered title; the other views have titles of their own.
    // OnViewLayout reads theApp.m_windowTitle again on each entry, so a change made while another
    // view is shown isn't lost.
    if (m_curViewId == kViewLayout || m_curViewId == 0)
        setWindowTitle(theApp.m_windowTitle);
    connect(m_channel.get(), &gc::InstanceChannel::raiseRequested, this, &CMainFrame::BringToFront);
    connect(m_channel.get(), &gc::InstanceChannel::dataReceived, this,
            [this](quint32, const QByteArray& payload) { OnCopyData(payload); });
}

QString CMainFrame::PatternPeerTitle() const
{
    // The namespace has to be written out: inside this class the bare name finds the member
    // function, which takes no arguments.
    return mainframe::PatternPeerTitle(BaseTitle(), theApp.m_windowTitle, theApp.m_firstInstance != 0);
}

bool CMainFrame::OnCopyData(const QByteArray& block)
{
    // Takes a pattern sent by another editor into the layout view. Decoding comes before
    // ClearPattern, so a block that can't be decoded, or one that arrives while there is no layout
    // view, leaves the present pattern as it is.
    std::optional<PatternData> pattern = PatternBlock::Decode(block);
    CSculptView* view = theApp.m_pSculptView;
    if (!pattern || !view)
        return false;
    view->ClearPattern();
    // The count is stored before AllocPatternLines is called, as that call is given no count of
    // its own.
    view->m_patternLineCount = static_cast<std::int16_t>(pattern->lines.size());
    for (std::size_t i = 0; i < 4; ++i)
        view->m_patternRect[i] = static_cast<int>(pattern->box[i]);
    auto& lines = view->AllocPatternLines();
    // Runs over the lines allocated in the view, so there must be no more of them than
    // pattern->lines holds. The contents are moved, which leaves pattern used up afterwards.
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = std::move(pattern->lines[i]);
    view->GetPatternSteps() = std::move(pattern->steps);
    return true;
}

void CMainFrame::BringToFront()
{
    // A minimized window comes back maximized, whatever size it had before. raise() changes the
    // stacking order only, so activateWindow() is needed to ask for the keyboard focus.
    if (isMinimized())
        showMaximized();
    raise();
    activateWindow();
}

// ---------------------------------------------------------------- commands

bool CMainFrame::OnCommand(int id)
{
    // The document is asked first and can take any command away from the window. A true result
    // means handled, even where nothing visible happens.
    if (m_document && m_document->OnCommand(id))
        return true;
    if (const int lang = languageOfCommand(id)) {
        OnLanguage(lang);
        return true;
    }
    switch (id) {
    case cmd::AppExit:
        // Closing waits for the event loop, so the handler of the menu item or shortcut has
        // returned before closeEvent can open a question or the window goes away.
        QTimer::singleShot(0, this, [this] { close(); });
        return true;
    case cmd::ViewFrames:
        SwitchView(kViewFrames);
        return true;
    case cmd::ViewLayout:
        OnViewLayout();
        return true;
    case cmd::ViewSphere:
        // With m_sphere other than 1 the command is still reported as handled; OnUpdateCommand
        // shows it disabled under the same condition.
        if (theApp.m_sphere == 1)
            SwitchView(kViewSphere);
        return true;
    case cmd::ViewEffect:
        OnViewEffect();
        return true;
    case cmd::ToggleDockBar:
        OnToggleDockBar();
        return true;
    case cmd::ToggleOverwrite:
        theApp.m_overwrite = theApp.m_overwrite ? 0 : 1;
        return true;
    case cmd::Help:
        OnHelp();
        return true;
    default:
        break;
    }
    // Pending commands count as handled although they do nothing; an unknown id gives false.
    return isPendingCommand(id);
}

bool CMainFrame::OnUpdateCommand(gc::CmdUI& ui)
{
    if (m_document && m_document->OnUpdateCommand(ui))
        return true;
    const int id = ui.id();
    if (const int lang = languageOfCommand(id)) {
        ui.Enable(true);
        // The mark follows the language that is running, not the one stored in the settings, so it
        // stays where it is until the new start.
        ui.SetRadio(lang == theApp.m_language);
        return true;
    }
    switch (id) {
    case cmd::AppExit:
    case cmd::ViewFrames:
    case cmd::ViewLayout:
    case cmd::ViewEffect:
    case cmd::Help:
        ui.Enable(true);
        return true;
    case cmd::ViewSphere:
        ui.Enable(theApp.m_sphere == 1);
        return true;
    case cmd::ToggleDockBar:
        ui.Enable(true);
        // isHidden() tells whether the bar itself was hidden. isVisible() would also be false
        // while the main window isn't shown, and the check mark would be wrong then.
        // OnToggleDockBar uses the same test.
        ui.SetCheck(m_wndDockBar && !m_wndDockBar->isHidden() ? 1 : 0);
        return true;
    case cmd::ToggleOverwrite:
        ui.Enable(true);
        ui.SetCheck(theApp.m_overwrite ? 1 : 0);
        return true;
    default:
        break;
    }
    if (isPendingCommand(id)) {
        ui.Enable(false);
        return true;
    }
    return false;
}

void CMainFrame::OnLanguage(int language)
{
    // Written even when it is the running language, since that takes back an earlier choice. Only
    // a different language closes the window; the destructor then reads this value to decide on a
    // new start.
    LFile(theApp.SettingsPath(), QStringLiteral("Main")).WriteInt(QStringLiteral("Language"), language);
    if (language != theApp.m_language)
        PostClose();
}

QString CMainFrame::HelpFilePath() const
{
    return theApp.GetAppDir() + u'/' + HelpFileName(theApp.m_language);
}

void CMainFrame::OnHelp()
{
    const QString path = HelpFilePath();
    if (QFileInfo::exists(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void CMainFrame::OnToggleDockBar()
{
    m_wndDockBar->setVisible(m_wndDockBar->isHidden());
}

void CMainFrame::OnViewLayout()
{
    // SwitchView sets the plain base title, so the title with the editor's number must be set
    // after it. The centre command is merely queued here and runs when both are done.
    SwitchView(kViewLayout);
    PostToView(kViewLayout, cmd::LayoutCenter);
    setWindowTitle(theApp.m_windowTitle);
}

void CMainFrame::OnViewEffect()
{
    SwitchView(kViewEffect);
    CEffectView* view = m_effectView;
    // A width below 1 means that no canvas has been set up, so a later visit keeps the size and
    // place it finds. The canvas is centred with room left for scroll bars: a view 1000 wide gives
    // (1000 - 800 - 18) / 2 = 91. The division is done in integers, and a view narrower than 818
    // gives zero or a negative position.
    if (view->m_canvasWidth < 1) {
        constexpr int kWidth = 800, kHeight = 600, kScrollBarRoom = 18;
        view->m_canvasWidth = kWidth;
        view->m_canvasHeight = kHeight;
        view->m_canvasX = static_cast<float>((view->width() - kWidth - kScrollBarRoom) / 2);
        view->m_canvasY = static_cast<float>((view->height() - kHeight - kScrollBarRoom) / 2);
        view->update();
    }
}

void CMainFrame::PostToView(int viewId, int id)
{
    // Queues a command for one particular view, past the router, whose active view may be another
    // one by the time of delivery. The QPointer becomes null if the view is deleted while the call
    // waits, and the command is then dropped. A view that doesn't exist at the time of posting
    // gets nothing, even if it is made before delivery. With this as context object, the call is
    // also dropped when the window goes.
    QPointer<QWidget> target = ViewWidget(viewId);
    QMetaObject::invokeMethod(
        this,
        [this, target, viewId, id] {
            if (!target)
                return;
            if (gc::CommandTarget* t = ViewTarget(viewId))
                t->OnCommand(id);
            emit viewCommandDelivered(viewId, id);
        },
        Qt::QueuedConnection);
}

void CMainFrame::PostClose()
{
    // Lets the coming closeEvent skip the layout view's question about returning. The question
    // about unsaved changes is still asked and can keep the window open.
    m_closeForRestart = true;
    QTimer::singleShot(0, this, [this] { close(); });
}

// ---------------------------------------------------------------- views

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

// Returns the same objects as ViewWidget, but converted to their command interface; a QWidget
// pointer can't stand in for it. The sphere and layout views give null until they have been made.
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
    // Uses find because operator[] isn't available on a const map and would add an empty entry for
    // an unknown id.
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

CSculptView* CMainFrame::EnsureSculptView()
{
    // The view is made once and then stays in the stack, so its grid and pattern outlast a switch
    // to another view.
    if (!m_sculptView) {
        m_sculptView = new CSculptView(m_stack);
        m_stack->addWidget(m_sculptView);
    }
    return m_sculptView;
}

void CMainFrame::DeleteOptionWindow()
{
    // Resetting the pointer matters as much as the delete: this runs on leaving the layout view,
    // again on entering it, and in the destructor, and each call must find either a live window or
    // null.
    if (m_sculptView && m_sculptView->m_pOption) {
        delete m_sculptView->m_pOption;
        m_sculptView->m_pOption = nullptr;
    }
}

// Leaves the view in m_curViewId, enters the one of id, then does the steps common to both. Asking
// for the view already shown isn't filtered out: it is left and entered again, which for the
// layout view means a new option window. An id other than the frame, sphere and layout ones is
// taken as the effect window.
void CMainFrame::SwitchView(int id)
{
    if (id != kViewFrames && id != kViewSphere && id != kViewLayout)
        id = kViewEffect;

    // Leave the view shown.
    switch (m_curViewId) {
    case kViewEffect:
        m_wndToolBarEffect->hide();
        if (g_pDlgDrawTool)
            g_pDlgDrawTool->hide();
        // A running playback is stopped by a posted command, which reaches the old view after the
        // switch is complete. That is why it names its view instead of relying on the active one.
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
        // The frame bar is hidden in the layout view alone, so leaving that view is the one place
        // where it has to come back.
        m_wndFrameBarHost->show();
        // The option window exists only while the layout view is shown.
        DeleteOptionWindow();
        break;
    default:
        m_wndToolBarFrames->hide();
        m_wndPanel->hide();
        if (m_view->m_playing)
            PostToView(kViewFrames, StopCommandOnLeave(kViewFrames));
        break;
    }

    // Enter the view of id.
    QString title;
    int menu = 0;
    QWidget* view = nullptr;
    gc::CommandTarget* target = nullptr;
    switch (id) {
    case kViewFrames:
        m_wndToolBarFrames->show();
        m_wndPanel->show();
        menu = mainmenus::kMenuFrames;
        title = FramesTitle();
        view = m_view;
        target = m_view;
        // Merely queued here: the view receives it when it is current in the stack and m_curViewId
        // has been set.
        PostToView(kViewFrames, CommandAfterEnter(kViewFrames));
        break;
    case kViewSphere:
        if (!m_sphereView) {
            m_sphereView = new CLedSphereView(m_stack);
            m_stack->addWidget(m_sphereView);
        }
        // Made on the first visit and added to the dock bar once; later visits just show it again.
        // AddPanel must therefore stay inside this test.
        if (!g_pDlgSpherePanel) {
            g_pDlgSpherePanel = new CDlgSpherePanel(m_wndDockBar->Host());
            m_wndDockBar->AddPanel(g_pDlgSpherePanel);
        }
        g_pDlgSpherePanel->show();
        m_wndToolBarSphere->show();
        menu = mainmenus::kMenuSphere;
        title = SphereTitle();
        view = m_sphereView;
        target = m_sphereView;
        break;
    case kViewLayout: {
        CSculptView* sculpt = EnsureSculptView();
        m_wndFrameBarHost->hide();
        m_wndToolBarLayout->show();
        // Makes sure the pointer is null before it is overwritten, so an option window can't be
        // left without an owner.
        DeleteOptionWindow();
        sculpt->m_pOption = new CSculptOption(m_wndDockBar->Host());
        m_wndDockBar->AddPanel(sculpt->m_pOption);
        sculpt->m_pOption->show();
        menu = mainmenus::kMenuLayout;
        title = BaseTitle();
        const int set = g_frameManager.GetSelected();
        // With no frame sets the count is 0, the test fails and the name stays empty instead of
        // being read from a set that isn't there. NeedsLayoutLoad then decides between this name
        // and the layout file already in use.
        const QString setLayout = set < g_frameManager.GetCount() ? g_frameManager.Name(set) : QString();
        if (NeedsLayoutLoad(setLayout, theApp.m_sculptFile))
            sculpt->LoadLayout(setLayout);
        // A layout with no rows or no columns leaves the grid of the application unchanged.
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
        if (!g_pDlgDrawTool) {
            g_pDlgDrawTool = new CDlgDrawTool(m_wndDockBar->Host());
            m_wndDockBar->AddPanel(g_pDlgDrawTool);
            g_pDlgDrawTool->RefreshLayerList();
        }
        g_pDlgDrawTool->show();
        m_wndToolBarEffect->show();
        // The effect window needs a current layer, so an empty list gets its first one here. The
        // name is made after push_back and so carries number 1. Giving the list widget to the
        // item's constructor already inserts the item; adding it again would be wrong.
        if (g_layerList.empty()) {
            auto layer = std::make_unique<CLayer>();
            g_layerList.push_back(std::move(layer));
            CLayer* first = g_layerList.back().get();
            first->m_name = gcFormat(g_langTexts.m_fmtLayerName, static_cast<int>(g_layerList.size()));
            auto* item = new QListWidgetItem(first->m_name, g_pDlgDrawTool->m_layerCheckList);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            g_pDlgDrawTool->m_layerCheckList->item(0)->setCheckState(Qt::Checked);
        }
        // A borrowed pointer to the last layer, which g_layerList owns. It is set anew on each
        // entry, so a selection of another layer doesn't survive leaving the window.
        m_effectView->m_pCurLayer = g_layerList.back().get();
        menu = mainmenus::kMenuEffect;
        title = EffectTitle();
        view = m_effectView;
        target = m_effectView;
        PostToView(kViewEffect, CommandAfterEnter(kViewEffect));
        break;
    }
    }

    // For every view: menu, title, the view shown and active, the side panel's tabs.
    SetViewMenu(menu);
    setWindowTitle(title);
    m_stack->setCurrentWidget(view);
    gc::CommandRouter::instance().setView(target);
    m_wndPanel->ShowPanel(id);
    m_curViewId = id;
    // Has to follow both setCurrentWidget and the change of m_curViewId, because a view gets the
    // id of the shown pane only if the two agree. UpdateCommandUI then spares the user the wait
    // for the next timer tick.
    MarkViewIds();
    UpdateCommandUI();
}

void CMainFrame::MarkViewIds()
{
    // While the layout view is shown it carries kFirstPaneId and the others their own view ids.
    // Views not made yet are passed over and get their id in a later call.
    for (int id : {kViewFrames, kViewSphere, kViewEffect, kViewLayout})
        if (QWidget* w = ViewWidget(id))
            w->setProperty(kChildIdProperty, w == m_stack->currentWidget() && m_curViewId == id ? kFirstPaneId : id);
}

void CMainFrame::SetViewMenu(int menuId)
{
    // Each menu set is built on first use and kept in m_menus. The language and skin menus are
    // found again by object name among the direct children, so all sets share one of each; without
    // the names a second set would build its own.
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
    // Clearing takes the entries off the bar without deleting the menus, which belong to the
    // window and are added again when their view returns.
    bar->clear();
    for (QMenu* m : m_menus[menuId])
        bar->addMenu(m);
    m_curMenuId = menuId;
}

void CMainFrame::UpdateCommandUI()
{
    auto& router = gc::CommandRouter::instance();
    // Hidden toolbars are passed over; SwitchView calls this after showing the new one, so its
    // buttons are right at once.
    for (QToolBar* bar : {m_wndToolBarFrames, m_wndToolBarSphere, m_wndToolBarEffect, m_wndToolBarLayout})
        if (bar && !bar->isHidden())
            router.updateActions(bar->actions());
    // The items of the menus shown, so that their shortcuts follow the update handlers too.
    QList<QMenu*> pending = CurrentMenus();
    QList<QMenu*> seen;
    // Goes through the menus level by level, adding submenus at the end of the list. The seen list
    // keeps a submenu reached twice from being updated twice, and would also end a loop among
    // menus.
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
}

// ---------------------------------------------------------------- bars

void CMainFrame::SetStatusText(int pane, const QString& text)
{
    m_wndStatusBar->SetPaneText(pane, text);
}

void CMainFrame::UpdateFrameCount()
{
    // Without a frame list the count is 0, and status pane and slider are still brought up to
    // date.
    const int count = g_pFrames ? g_pFrames->size() : 0;
    const int pos = FramePosition(g_curFrame, count);
    SetStatusText(4, gcFormat(g_langTexts.m_fmtFrames, count));
    m_wndFrameBar->SetSlider(count, pos);
}

int CMainFrame::OnProgress(int percent)
{
    // Turns 0 into -1 for the status bar, so a report of 0 is not passed on as an ordinary
    // percentage.
    m_wndStatusBar->SetProgress(percent == 0 ? -1 : percent);
    return 0;
}

void CMainFrame::setProgress(int percent)
{
    // Limits the value to 0 to 100 before OnProgress sees it: 130 becomes 100, and -5 becomes 0,
    // which OnProgress passes on as -1.
    OnProgress(percent <= 0 ? 0 : std::min(percent, 100));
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
    // The box may hold fewer items than the model has sets, so an index past its end leaves the
    // selection alone. Frame numbers are one-based, hence the 1 below for the first frame.
    if (auto* sets = m_wndFrameBar->itemAs<QComboBox>(CDlgMF::IDC_SET); sets && index < sets->count())
        sets->setCurrentIndex(index);
    m_wndFrameBar->SetFrameNumber(1);
    UpdateFrameCount();
    // The frame view fits itself through a posted command, after the new set is in place; another
    // view just needs a repaint.
    if (m_curViewId == kViewFrames)
        PostToView(kViewFrames, cmd::FrameViewFit);
    else if (QWidget* v = ActiveView())
        v->update();
}

// ---------------------------------------------------------------- window events

bool CMainFrame::event(QEvent* e)
{
    // Returning true keeps the tip from QMainWindow, which would otherwise show it as a temporary
    // message in the status bar. The empty tip sent when the pointer leaves an item brings back
    // the idle text.
    if (e->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        SetStatusText(0, tip.isEmpty() ? CProgStatusBar::IdleText() : tip);
        return true;
    }
    return QMainWindow::event(e);
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    // The flag is read and cleared at once, so it holds for this close only. If the save question
    // is cancelled, the next close asks everything again.
    const bool forRestart = m_closeForRestart;
    m_closeForRestart = false;
    if (!forRestart && m_curViewId == kViewLayout) {
        const int answer = gc::messageBox(g_langTexts.m_msgReturnToMood, QString(), gc::MsgButtons::YesNoCancel,
                                          gc::MsgIcon::Question, this);
        // Yes keeps the window open and sends the layout view its return command. No goes on to
        // the save question, and any other answer, including Cancel, just keeps the window open.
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
    // Changes of the document are not lost without a question, whatever closes the window.
    if (m_document && !m_document->SaveModified()) {
        e->ignore();
        return;
    }
    e->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* e)
{
    // One local file among the dropped items is enough to accept. Otherwise the event is left
    // unaccepted and the drop isn't offered.
    if (e->mimeData()->hasUrls())
        for (const QUrl& u : e->mimeData()->urls())
            if (u.isLocalFile()) {
                e->acceptProposedAction();
                return;
            }
}

void CMainFrame::SetPendingDocument(const QString& path)
{
    // The path is opened from the event loop, so the caller, for example dropEvent, has returned
    // before the document can ask anything. An empty path clears a waiting one and starts no
    // timer.
    m_pendingDocument = path;
    if (!path.isEmpty())
        QTimer::singleShot(0, this, &CMainFrame::OpenPendingDocument);
}

void CMainFrame::OpenPendingDocument()
{
    // Taking the path and clearing it in one step means that of two requests made before the first
    // timer fires, the later path is opened once and the second call finds nothing.
    const QString path = std::exchange(m_pendingDocument, QString());
    if (!path.isEmpty() && m_document)
        m_document->OpenDocumentFile(path);
}

void CMainFrame::dropEvent(QDropEvent* e)
{
    // Opens just the first local file; further files in the same drop are ignored.
    for (const QUrl& u : e->mimeData()->urls()) {
        if (u.isLocalFile()) {
            SetPendingDocument(u.toLocalFile());
            e->acceptProposedAction();
            return;
        }
    }
}
