// The frame view's core: its creation, the main window's side of it (the host), the command
// table and the frame undo history. Drawing, zoom, playback, input, cursors and the frame
// commands live in the FrameView*.cpp files beside this one.
#include "core/frameview/GlowcastView.h"

#include "core/frameview/FrameViewTools.h"
#include "core/model/CommandIds.h"
#include "core/model/FrameModelUi.h"
#include "core/model/GlowcastApp.h"
#include "core/model/ShellServices.h"

#include <QScrollBar>
#include <algorithm>

namespace {

// Without a host of its own the view talks to the main window (when there is one): the
// frame bar's rate and frame number, and the frame count.
class MainFrameHost : public IFrameViewHost {
public:
    int FrameRate() const override { return Shell().FrameRate(); }
    void SetFrameNumber(int oneBased) override { Shell().SetFrameNumber(oneBased); }
    void UpdateFrameCount() override { Shell().UpdateFrameCount(); }
};

// The one fallback host is built on the first call and shared by every view without a host; it
// keeps no state, so sharing is harmless.
IFrameViewHost& defaultHost()
{
    static MainFrameHost host;
    return host;
}

} // namespace

// ---- what the view asks of the main window ----

FrameDrawingState IFrameViewHost::DrawingState() const { return FrameViewTools().DrawingState(); }

// These defaults sit in the base class, so a host that overrides only some calls still reaches the
// main window's services for the rest.
void IFrameViewHost::SetDocumentModified() { NoteDocumentChanged(); }

void IFrameViewHost::SetStatusText(int pane, const QString& text) { Shell().SetStatusText(pane, text); }

void IFrameViewHost::ToggleSidePanelTab() { Shell().ToggleSidePanelTab(); }

void IFrameViewHost::RunDesignItem(int item) { FrameViewTools().RunDesignItem(item); }

CGlowcastView::CGlowcastView(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background before a paint, so painting must cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Move events must arrive with no button held too, or the cursor and the cell status would not
    // follow the pointer.
    setMouseTracking(true);
    // The newest view takes this slot, through which the frame tools find it.
    theApp.m_pMainView = this;

    m_hScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_hScrollBar->setObjectName(QStringLiteral("hscroll"));
    m_hScrollBar->setProperty("controlId", IDC_HSCROLL);
    m_hScrollBar->setGeometry(0, 0, 11, 11);
    m_vScrollBar = new QScrollBar(Qt::Vertical, this);
    m_vScrollBar->setObjectName(QStringLiteral("vscroll"));
    m_vScrollBar->setProperty("controlId", IDC_VSCROLL);
    m_vScrollBar->setGeometry(0, 0, 11, 11);
    // The ranges are the matrix size in pixels before the cell multipliers: at the initial zoom of
    // 10, a side of 64 cells gives 640. The cast makes the product 64 bits wide.
    const int cols = fv::MatrixSide(theApp.m_cols);
    const int rows = fv::MatrixSide(theApp.m_rows);
    setScrollRanges(static_cast<long long>(m_zoom) * cols, static_cast<long long>(m_zoom) * rows, 1, 1);
    // actionTriggered comes from user actions on the bar, not from setValue, so positions the view
    // sets itself do not return here as scroll requests.
    connect(m_hScrollBar, &QAbstractSlider::actionTriggered, this,
            [this](int action) { onScrollAction(m_hScrollBar, action); });
    connect(m_vScrollBar, &QAbstractSlider::actionTriggered, this,
            [this](int action) { onScrollAction(m_vScrollBar, action); });

    // Qt's default coarse timer may be off by about 5 percent, which would show as uneven
    // playback.
    m_playTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_playTimer, &QTimer::timeout, this, &CGlowcastView::OnTimer);

    // Host() is looked up at each notice, so a host installed after construction receives it as
    // well.
    m_history.SetModifiedCallback([this] { Host().SetDocumentModified(); });
}

// The router must not keep a pointer to a destroyed view, and the global slot is cleared only if
// it still names this view, because a view created later may have taken it over.
CGlowcastView::~CGlowcastView()
{
    m_playTimer.stop();
    gc::CommandRouter::instance().unregisterTarget(this);
    if (theApp.m_pMainView == this)
        theApp.m_pMainView = nullptr;
}

// The pointer is stored without ownership: the caller keeps the host alive as long as it is
// installed.
void CGlowcastView::SetHost(IFrameViewHost* host) { m_host = host; }
IFrameViewHost& CGlowcastView::Host() const { return m_host ? *m_host : defaultHost(); }

// ---- commands ----

bool CGlowcastView::haveFrames() { return g_pFrames && !g_pFrames->empty(); }

// True means that the id belongs to this view, even if the command was refused or changed nothing;
// false is left for ids outside the table. A new command needs a case here and in OnUpdateCommand.
bool CGlowcastView::OnCommand(int id)
{
    switch (id) {
    case cmd::FrameViewFit: OnFitWindow(); return true;
    case cmd::FrameViewPlay: OnPlay(); return true;
    case cmd::FrameViewStop: OnStop(); return true;
    case cmd::FrameViewToggleGrid: OnToggleGrid(); return true;
    case cmd::EditUndo: OnEditUndo(); return true;
    case cmd::EditRedo: OnEditRedo(); return true;
    case cmd::FrameViewBlockTool: OnBlockTool(); return true;
    case cmd::FrameViewInsertFrame: OnInsertFrame(); return true;
    case cmd::EditCut:
        if (!RefusedWithoutBlock())
            OnEditCut();
        return true;
    case cmd::EditCopy:
        if (!RefusedWithoutBlock())
            OnEditCopy();
        return true;
    case cmd::EditPaste: OnEditPaste(); return true;
    case cmd::FrameViewRowColDel: OnRowColDel(); return true;
    case cmd::FrameViewFrameOperate: FrameViewTools().FrameOperate(*this); return true;
    case cmd::FrameViewDeleteFrames:
        if (!RefusedWithoutBlock())
            FrameViewTools().DelOrCopy(1);
        return true;
    case cmd::FrameViewStagger: FrameViewTools().Stagger(); return true;
    case cmd::FrameViewColorProcess:
        if (!RefusedWithoutBlock())
            FrameViewTools().ColorProcess();
        return true;
    case cmd::FrameViewEditInPaint: FrameViewTools().EditInPaint(*this); return true;
    default: return false;
    }
}

bool CGlowcastView::OnUpdateCommand(gc::CmdUI& ui)
{
    switch (ui.id()) {
    case cmd::FrameViewFit:
    case cmd::FrameViewPlay:
    case cmd::FrameViewStop: ui.Enable(true); return true;
    case cmd::FrameViewToggleGrid:
        ui.Enable(true);
        ui.SetCheck(m_showGrid ? 1 : 0);
        return true;
    case cmd::EditUndo: ui.Enable(CanUndo()); return true;
    case cmd::EditRedo: ui.Enable(CanRedo()); return true;
    case cmd::FrameViewBlockTool:
        ui.Enable(true);
        ui.SetCheck(m_blockMode ? 1 : 0);
        return true;
    // Inserting needs a frame set but not a frame in it, so an empty set can get its first one;
    // haveFrames() would rule that out.
    case cmd::FrameViewInsertFrame: ui.Enable(g_pFrames != nullptr); return true;
    // Available whatever the selection: with the block tool on and no block drawn yet, the
    // command says what it needs (RefusedWithoutBlock) instead of staying grey without a word.
    case cmd::EditCut:
    case cmd::EditCopy: ui.Enable(haveFrames()); return true;
    case cmd::EditPaste: ui.Enable(g_pFrames != nullptr && ClipboardHasFrames()); return true;
    case cmd::FrameViewRowColDel: ui.Enable(haveFrames()); return true;
    case cmd::FrameViewFrameOperate: ui.Enable(haveFrames()); return true;
    case cmd::FrameViewStagger: ui.Enable(g_pFrames != nullptr && ClipboardHasFrames()); return true;
    case cmd::FrameViewDeleteFrames: ui.Enable(haveFrames()); return true;
    case cmd::FrameViewColorProcess: ui.Enable(haveFrames()); return true;
    // haveFrames() comes first because it guards the g_pFrames dereference; the index is then
    // checked from both sides, as this command needs a current frame that exists.
    case cmd::FrameViewEditInPaint: ui.Enable(haveFrames() && g_curFrame >= 0 && g_curFrame < g_pFrames->size()); return true;
    default: return false;
    }
}

QString CGlowcastView::NoBlockText()
{
    return QObject::tr("The block tool is on and no block is selected: drag a block over the frame first, "
                       "or turn the block tool off (Ctrl+B) to work on whole frames.");
}

// Tests Selection(), which is held to the matrix, rather than the raw m_selection. A true result
// has already put the message in pane 0, so callers simply skip the work.
bool CGlowcastView::RefusedWithoutBlock()
{
    if (!m_blockMode || !Selection().IsEmpty())
        return false;
    Host().SetStatusText(0, NoBlockText());
    return true;
}

// The command runs from the event loop, after the current handler has returned. With this as the
// context object, Qt drops the pending call if the view is destroyed first.
void CGlowcastView::postToSelf(int id)
{
    QMetaObject::invokeMethod(this, [this, id] { OnCommand(id); }, Qt::QueuedConnection);
}
// ---- frame undo ----

FrameTarget CGlowcastView::target() const { return CurrentFrameTarget(); }

void CGlowcastView::SaveUndo(std::uint8_t kind, int start, int count) { m_history.SaveUndo(kind, start, count, target()); }

// Passing n and m apart spares the caller the packed count of SaveUndo, where m = 2 and n = 5
// would be (2 << 24) + 5 = 33554437.
void CGlowcastView::SaveUndoRange(std::uint8_t kind, int start, int n, int m)
{
    m_history.SaveUndoRange(kind, start, n, m, target());
}

void CGlowcastView::PushUndo(std::unique_ptr<FrameUndoStep> step) { m_history.PushUndo(std::move(step), target()); }
void CGlowcastView::AmendUndo(int made) { m_history.AmendTop(made); }
void CGlowcastView::ClearUndo() { m_history.Clear(); }
void CGlowcastView::OnFrameSetChanged()
{
    m_history.Clear();
    // A selection made on another matrix is held to this one.
    m_selection = Selection();
    // A drag still under way was begun on the old matrix, so it is abandoned.
    m_tracker.Cancel();
}

bool CGlowcastView::CanUndo() const { return m_history.CanUndo(g_pFrames); }
bool CGlowcastView::CanRedo() const { return m_history.CanRedo(g_pFrames); }

void CGlowcastView::OnEditUndo()
{
    if (m_history.Undo(target()))
        afterHistoryPlay();
}

void CGlowcastView::OnEditRedo()
{
    if (m_history.Redo(target()))
        afterHistoryPlay();
}

// Runs after a successful undo or redo, which may have shortened the list. With index 9 current
// and 7 frames left, the index becomes 6 and the frame bar shows 7; with none left, the index is 0
// and the bar shows 0.
void CGlowcastView::afterHistoryPlay()
{
    const int n = g_pFrames ? g_pFrames->size() : 0;
    if (g_curFrame >= n) {
        g_curFrame = std::max(n - 1, 0);
        Host().SetFrameNumber(n);
    }
    // Needed even when the current frame stayed valid, since the step may have added or removed
    // other frames.
    Host().UpdateFrameCount();
    update();
}
