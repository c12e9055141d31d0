#include "core/frameview/GlowcastView.h"

#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "core/mainframe/CommandIds.h"
#include "core/mainframe/DlgMF.h"
#include "core/mainframe/DlgPanel.h"
#include "core/frameview/FrameClipboardIo.h"
#include "core/frameview/FrameCommands.h"
#include "core/frameview/FramePaint.h"
#include "core/app/LangTexts.h"
#include "core/mainframe/MainFrame.h"
#include "core/mainframe/MainMenus.h"
#include "frametools/DlgSelectFrame.h"
#include "generators/DlgColor.h"
#include "generators/DlgDesign.h"
#include "platform/ui/MessageService.h"

#include <QBitmap>
#include <QCursor>
#include <QKeyEvent>
#include <QLine>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>

namespace {

// Without a host of its own the view talks to the main window (when there is one): the
// frame bar's rate and frame number, and the frame count.
class MainFrameHost : public IFrameViewHost {
public:
    int FrameRate() const override
    {
        const CMainFrame* f = theApp.m_pMainFrame;
        return f && f->m_wndFrameBar ? f->m_wndFrameBar->Fps() : IFrameViewHost::FrameRate();
    }
    void SetFrameNumber(int oneBased) override
    {
        if (CMainFrame* f = theApp.m_pMainFrame; f && f->m_wndFrameBar)
            f->m_wndFrameBar->SetFrameNumber(oneBased);
    }
    void UpdateFrameCount() override
    {
        if (CMainFrame* f = theApp.m_pMainFrame)
            f->UpdateFrameCount();
    }
};

IFrameViewHost& defaultHost()
{
    static MainFrameHost host;
    return host;
}

// Cursors of the view (the ids of their resources), and the tracker's hit codes offset by
// kTrackerCursor.
constexpr int kArrowCursor = 0;
constexpr int kPencilCursor = 243;
constexpr int kShapeCursor = 138;
constexpr int kFillCursor = 147;
constexpr int kBandCursor = 150;
constexpr int kDragCursor = 200;
constexpr int kTrackerCursor = 1000;

// A small pencil, its tip (the hot spot) at the bottom left.
QCursor pencilCursor()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath body;
        body.moveTo(1, 30);
        body.lineTo(5, 20);
        body.lineTo(22, 3);
        body.lineTo(28, 9);
        body.lineTo(11, 26);
        body.closeSubpath();
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(QColor(250, 210, 90));
        p.drawPath(body);
        p.setBrush(Qt::black);
        QPainterPath tip;
        tip.moveTo(1, 30);
        tip.lineTo(3, 25);
        tip.lineTo(6, 28);
        tip.closeSubpath();
        p.drawPath(tip);
        p.drawLine(QPointF(5, 20), QPointF(11, 26));
    }
    return QCursor(pm, 1, 30);
}

// A tipped paint bucket pouring; the hot spot is where the paint lands.
QCursor fillCursor()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(16, 14);
        p.rotate(-35);
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(-6, -7, 13, 14));
        p.drawArc(QRectF(-5, -12, 11, 10), 0, 180 * 16);
        p.resetTransform();
        p.setBrush(QColor(30, 110, 230));
        QPainterPath drop;
        drop.moveTo(4, 16);
        drop.cubicTo(0, 22, 1, 29, 5, 29);
        drop.cubicTo(9, 29, 9, 22, 4, 16);
        p.drawPath(drop);
    }
    return QCursor(pm, 5, 29);
}

QCursor cursorOf(int id)
{
    static const QCursor pencil = pencilCursor();
    static const QCursor fill = fillCursor();
    switch (id) {
    case kPencilCursor: return pencil;
    case kFillCursor: return fill;
    case kShapeCursor:
    case kBandCursor: return QCursor(Qt::CrossCursor);
    case kDragCursor: return QCursor(Qt::ClosedHandCursor);
    default: break;
    }
    if (id >= kTrackerCursor) {
        switch (static_cast<fv::TrackerHit>(id - kTrackerCursor)) {
        case fv::TrackerHit::TopLeft:
        case fv::TrackerHit::BottomRight: return QCursor(Qt::SizeFDiagCursor);
        case fv::TrackerHit::TopRight:
        case fv::TrackerHit::BottomLeft: return QCursor(Qt::SizeBDiagCursor);
        case fv::TrackerHit::Top:
        case fv::TrackerHit::Bottom: return QCursor(Qt::SizeVerCursor);
        case fv::TrackerHit::Left:
        case fv::TrackerHit::Right: return QCursor(Qt::SizeHorCursor);
        case fv::TrackerHit::Middle: return QCursor(Qt::SizeAllCursor);
        default: break;
        }
    }
    return QCursor(Qt::ArrowCursor);
}

// Tool indexes other than 1 .. 5 act as the selection tool.
int toolOf(const FrameDrawingState& d) { return d.tool >= 1 && d.tool <= 5 ? d.tool : 0; }

paint::Cell cellOf(fv::CellPos p) { return {p.c, p.r}; }

// Messages of the frame commands that are no texts of the text table.
const char* const kMsgTooManyFrames = "The clipboard holds at most 65535 frames: choose a shorter range.";
const char* const kMsgLockFailed = "lock memory failed!";

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kBlack = kOpaque;
constexpr std::uint32_t kGrid = kOpaque | fv::kGridRgb;

inline std::uint32_t packBgr(const std::uint8_t* p)
{
    return kOpaque | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | std::uint32_t(p[0]);
}

fv::ScrollCode scrollCodeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return fv::ScrollCode::LineUp;
    case QAbstractSlider::SliderSingleStepAdd: return fv::ScrollCode::LineDown;
    case QAbstractSlider::SliderPageStepSub: return fv::ScrollCode::PageUp;
    case QAbstractSlider::SliderPageStepAdd: return fv::ScrollCode::PageDown;
    case QAbstractSlider::SliderMove: return fv::ScrollCode::Thumb;
    default: return fv::ScrollCode::Other;
    }
}

int toInt(long long v) { return fv::ClampToInt32(v); }

} // namespace

// ---- what the view asks of the main window ----

FrameDrawingState IFrameViewHost::DrawingState() const
{
    FrameDrawingState d;
    if (const CDlgColor* c = g_pDlgColor) {
        d.tool = c->ToolIndex();
        d.colour = c->GetColor();
        d.penWidth = c->PenWidth();
        d.filled = c->IsFilled();
    }
    return d;
}

void IFrameViewHost::SetStatusText(int pane, const QString& text)
{
    if (CMainFrame* f = theApp.m_pMainFrame)
        f->SetStatusText(pane, text);
}

void IFrameViewHost::ToggleSidePanelTab()
{
    if (CMainFrame* f = theApp.m_pMainFrame; f && f->m_wndPanel)
        f->m_wndPanel->ToggleTab();
}

void IFrameViewHost::RunDesignItem(int item)
{
    if (g_pDlgDesign)
        g_pDlgDesign->OnClickItem(item);
}

CGlowcastView::CGlowcastView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    theApp.m_pMainView = this;

    m_hScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_hScrollBar->setObjectName(QStringLiteral("hscroll"));
    m_hScrollBar->setProperty("controlId", IDC_HSCROLL);
    m_hScrollBar->setGeometry(0, 0, 11, 11);
    m_vScrollBar = new QScrollBar(Qt::Vertical, this);
    m_vScrollBar->setObjectName(QStringLiteral("vscroll"));
    m_vScrollBar->setProperty("controlId", IDC_VSCROLL);
    m_vScrollBar->setGeometry(0, 0, 11, 11);
    const int cols = fv::MatrixSide(theApp.m_cols);
    const int rows = fv::MatrixSide(theApp.m_rows);
    setScrollRanges(static_cast<long long>(m_zoom) * cols, static_cast<long long>(m_zoom) * rows, 1, 1);
    connect(m_hScrollBar, &QAbstractSlider::actionTriggered, this,
            [this](int action) { onScrollAction(m_hScrollBar, action); });
    connect(m_vScrollBar, &QAbstractSlider::actionTriggered, this,
            [this](int action) { onScrollAction(m_vScrollBar, action); });

    m_playTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_playTimer, &QTimer::timeout, this, &CGlowcastView::OnTimer);

    m_history.SetModifiedCallback([this] { Host().SetDocumentModified(); });
}

CGlowcastView::~CGlowcastView()
{
    m_playTimer.stop();
    gc::CommandRouter::instance().unregisterTarget(this);
    if (theApp.m_pMainView == this)
        theApp.m_pMainView = nullptr;
}

void CGlowcastView::SetHost(IFrameViewHost* host) { m_host = host; }
IFrameViewHost& CGlowcastView::Host() const { return m_host ? *m_host : defaultHost(); }

// ---- commands ----

namespace {
// Commands of the view whose dialogs come with the frame tools and the row and column tool:
// they keep their ids and stay disabled until then.
bool isPendingViewCommand(int id)
{
    switch (id) {
    case cmd::FrameViewEditInPaint:
    case cmd::FrameViewDeleteFrames:
    case cmd::FrameViewColorProcess:
    case cmd::FrameViewStagger:
    case cmd::FrameViewRowColDel:
    case cmd::FrameViewFrameOperate: return true;
    default: return false;
    }
}

bool haveFrames() { return g_pFrames && !g_pFrames->empty(); }
} // namespace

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
    case cmd::EditCut: OnEditCut(); return true;
    case cmd::EditCopy: OnEditCopy(); return true;
    case cmd::EditPaste: OnEditPaste(); return true;
    default: return isPendingViewCommand(id);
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
    case cmd::FrameViewInsertFrame: ui.Enable(g_pFrames != nullptr); return true;
    case cmd::EditCut:
    case cmd::EditCopy: ui.Enable(haveFrames() && WorkArea().has_value()); return true;
    case cmd::EditPaste: ui.Enable(g_pFrames != nullptr && ClipboardHasFrames()); return true;
    default:
        if (isPendingViewCommand(ui.id())) {
            ui.Enable(false);
            return true;
        }
        return false;
    }
}

void CGlowcastView::postToSelf(int id)
{
    QMetaObject::invokeMethod(this, [this, id] { OnCommand(id); }, Qt::QueuedConnection);
}

// ---- geometry, zoom and scrolling ----

fv::CellLayout CGlowcastView::Layout() const
{
    return fv::MakeLayout(m_zoom, m_cellMulX, m_cellMulY, theApp.m_cols, theApp.m_rows, m_centerX, m_centerY);
}

int CGlowcastView::AreaWidth() const { return std::max(width() - fv::kScrollBarSize, 0); }
int CGlowcastView::AreaHeight() const { return std::max(height() - fv::kScrollBarSize, 0); }

void CGlowcastView::setScrollRanges(long long hMax, long long vMax, int hMin, int vMin)
{
    m_settingScroll = true;
    m_hScrollBar->setRange(hMin, std::max(hMin, toInt(hMax)));
    m_vScrollBar->setRange(vMin, std::max(vMin, toInt(vMax)));
    m_settingScroll = false;
}

void CGlowcastView::placeScrollBars()
{
    const int w = width(), h = height(), s = fv::kScrollBarSize;
    m_hScrollBar->setGeometry(0, h - s, std::max(w - s, 0), s);
    m_vScrollBar->setGeometry(w - s, 0, s, std::max(h - s, 0));
    m_hScrollBar->setPageStep(std::max(w / 2, 1));
    m_vScrollBar->setPageStep(std::max(h / 2, 1));
}

void CGlowcastView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeScrollBars();
}

void CGlowcastView::OnFitWindow()
{
    if (theApp.m_cols == 0)
        theApp.m_cols = 64;
    const int cols = fv::MatrixSide(theApp.m_cols);
    const int rows = fv::MatrixSide(theApp.m_rows);
    m_centerX = width() / 2;
    m_centerY = height() / 2;
    m_zoom = static_cast<std::int16_t>(fv::FitZoom(width(), height(), m_cellMulX, m_cellMulY, cols, rows));
    update();
    const long long z = m_zoom;
    setScrollRanges(fv::HoldCellMul(m_cellMulX) * z * cols, fv::HoldCellMul(m_cellMulY) * z * rows);
}

bool CGlowcastView::ZoomStep(bool zoomIn)
{
    const int z = std::max<int>(m_zoom, 1);
    const int nz = zoomIn ? fv::ZoomIn(z) : fv::ZoomOut(z);
    if (nz == z)
        return false;
    m_zoom = static_cast<std::int16_t>(nz);
    const long long hRange = fv::HoldCellMul(m_cellMulX) * static_cast<long long>(nz) * fv::MatrixSide(theApp.m_cols);
    const long long vRange = fv::HoldCellMul(m_cellMulY) * static_cast<long long>(nz) * fv::MatrixSide(theApp.m_rows);
    setScrollRanges(hRange, vRange);
    m_settingScroll = true;
    m_hScrollBar->setValue(toInt(hRange / 2 - m_centerX + 100));
    m_vScrollBar->setValue(toInt(vRange / 2 - m_centerY + 100));
    m_settingScroll = false;
    update();
    return true;
}

void CGlowcastView::OnMouseWheel(int delta, int x, int y)
{
    const fv::WheelResult r = fv::WheelZoom(delta >= 0, m_zoom, m_centerX, m_centerY, x, y, width(), height());
    if (!r.changed)
        return;
    m_zoom = static_cast<std::int16_t>(r.zoom);
    m_centerX = r.centerX;
    m_centerY = r.centerY;
    QCursor::setPos(mapToGlobal(QPoint(width() / 2, height() / 2)));
    const int cols = fv::MatrixSide(theApp.m_cols);
    const int rows = fv::MatrixSide(theApp.m_rows);
    setScrollRanges(static_cast<long long>(r.zoom) * cols, static_cast<long long>(r.zoom) * rows);
    setScrollPositions();
    update();
}

void CGlowcastView::setScrollPositions()
{
    m_settingScroll = true;
    m_hScrollBar->setValue(fv::ScrollPosFromCenter(m_zoom, theApp.m_cols, m_centerX));
    m_vScrollBar->setValue(fv::ScrollPosFromCenter(m_zoom, theApp.m_rows, m_centerY));
    m_settingScroll = false;
}

void CGlowcastView::wheelEvent(QWheelEvent* e)
{
    const int delta = e->angleDelta().y();
    if (delta == 0) {
        QWidget::wheelEvent(e);
        return;
    }
    const QPoint p = e->position().toPoint();
    OnMouseWheel(delta, p.x(), p.y());
    e->accept();
}

bool CGlowcastView::OnVScroll(fv::ScrollCode code, int thumbPos)
{
    const std::optional<int> pos = fv::ScrollTarget(code, thumbPos, m_vScrollBar->value(), height());
    if (!pos)
        return false;
    m_settingScroll = true;
    m_vScrollBar->setValue(*pos);
    m_settingScroll = false;
    m_centerY = fv::CenterFromScrollPos(m_zoom, theApp.m_rows, *pos);
    update();
    return true;
}

bool CGlowcastView::OnHScroll(fv::ScrollCode code, int thumbPos)
{
    const std::optional<int> pos = fv::ScrollTarget(code, thumbPos, m_hScrollBar->value(), width());
    if (!pos)
        return false;
    m_settingScroll = true;
    m_hScrollBar->setValue(*pos);
    m_settingScroll = false;
    m_centerX = fv::CenterFromScrollPos(m_zoom, theApp.m_cols, *pos);
    update();
    return true;
}

void CGlowcastView::onScrollAction(QScrollBar* bar, int action)
{
    if (m_settingScroll)
        return;
    const fv::ScrollCode code = scrollCodeOf(action);
    // The bar has already moved its slider for the action; value() is still the old position,
    // and the action ends by taking the slider position as the value.
    const int thumb = code == fv::ScrollCode::Thumb ? bar->sliderPosition() : 0;
    const int old = bar->value();
    const bool taken = bar == m_vScrollBar ? OnVScroll(code, thumb) : OnHScroll(code, thumb);
    if (!taken)
        bar->setSliderPosition(old);
}

// ---- keys ----

void CGlowcastView::keyPressEvent(QKeyEvent* e)
{
    if (OnKeyDown(e->key(), e->modifiers(), e->modifiers() & Qt::KeypadModifier)) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool CGlowcastView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers, bool keypad)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const fops::KeyCommand k = fops::MapKey(key, ctrl, shift, keypad);
    bool redraw = k.redraw;
    switch (k.action) {
    case fops::KeyAction::None:
        if (!redraw)
            return false;
        break;
    case fops::KeyAction::PostView: postToSelf(k.id); break;
    case fops::KeyAction::PostFrame: gc::CommandRouter::instance().postCommand(k.id); break;
    case fops::KeyAction::ToggleSideTab: Host().ToggleSidePanelTab(); break;
    case fops::KeyAction::ToggleOverwrite: theApp.m_overwrite = theApp.m_overwrite ? 0 : 1; break;
    case fops::KeyAction::DesignItem: Host().RunDesignItem(k.id); break;
    case fops::KeyAction::ZoomIn:
    case fops::KeyAction::ZoomOut: redraw = ZoomStep(k.action == fops::KeyAction::ZoomIn); break;
    case fops::KeyAction::Pan: {
        const fops::PanResult r = fops::PanMatrix(k.pan, ctrl, shift, width(), height(), m_zoom, theApp.m_cols,
                                                  theApp.m_rows, m_centerX, m_centerY);
        m_centerX = r.centerX;
        m_centerY = r.centerY;
        m_settingScroll = true;
        if (r.horizontal)
            m_hScrollBar->setValue(fv::ScrollPosFromCenter(m_zoom, theApp.m_cols, m_centerX));
        else
            m_vScrollBar->setValue(fv::ScrollPosFromCenter(m_zoom, theApp.m_rows, m_centerY));
        m_settingScroll = false;
        break;
    }
    }
    if (redraw)
        update();
    return true;
}

// ---- playback ----

void CGlowcastView::OnPlay()
{
    if (m_playing || !g_pFrames || g_pFrames->size() < 2)
        return;
    m_playing = 1;
    m_playTimer.start(fv::PlayIntervalMs(Host().FrameRate()));
}

void CGlowcastView::OnStop()
{
    m_playing = 0;
    m_playTimer.stop();
}

void CGlowcastView::OnTimer()
{
    g_curFrame = fv::NextPlayFrame(g_curFrame, g_pFrames ? g_pFrames->size() : 0);
    Host().SetFrameNumber(g_curFrame + 1);
    update();
}

void CGlowcastView::RestartPlayTimer(int intervalMs)
{
    if (m_playing)
        m_playTimer.start(fv::HoldPlayInterval(intervalMs));
}

void CGlowcastView::OnToggleGrid()
{
    m_showGrid = m_showGrid ? 0 : 1;
    update();
}

// ---- frame undo ----

FrameTarget CGlowcastView::target() const { return CurrentFrameTarget(); }

void CGlowcastView::SaveUndo(std::uint8_t kind, int start, int count) { m_history.SaveUndo(kind, start, count, target()); }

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

void CGlowcastView::afterHistoryPlay()
{
    const int n = g_pFrames ? g_pFrames->size() : 0;
    if (g_curFrame >= n) {
        g_curFrame = std::max(n - 1, 0);
        Host().SetFrameNumber(n);
    }
    Host().UpdateFrameCount();
    update();
}

// ---- drawing ----

void CGlowcastView::DrawGrid(QPainter& painter, QRect bounds, int centreX, int centreY, std::int16_t cellSize) const
{
    fv::GridSpec g;
    g.cols = theApp.m_cols;
    g.rows = theApp.m_rows;
    g.mulX = m_cellMulX;
    g.mulY = m_cellMulY;
    g.cellSize = cellSize;
    g.centerX = centreX;
    g.centerY = centreY;
    g.boundsW = bounds.width();
    g.boundsH = bounds.height();
    std::vector<QLine> lines;
    lines.reserve(std::size_t(std::min(fv::MatrixSide(g.cols) + fv::MatrixSide(g.rows) + 2, 8192)));
    fv::ForEachGridLine(g, [&](int x1, int y1, int x2, int y2) { lines.emplace_back(x1, y1, x2, y2); });
    if (lines.empty())
        return;
    const QColor colour(218, 218, 218);
    if (painter.transform().type() <= QTransform::TxTranslate) {
        // One pixel wide lines in device pixels are solid one-pixel rectangles: filled as
        // spans, far quicker than stroking.
        for (const QLine& l : lines)
            painter.fillRect(QRect(QPoint(l.x1(), l.y1()), QPoint(l.x2(), l.y2())), colour);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(colour);
    pen.setWidth(1);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawLines(lines.data(), int(lines.size()));
    painter.restore();
}

void CGlowcastView::renderFrame(QImage& area)
{
    const int aw = area.width(), ah = area.height();
    if (aw <= 0 || ah <= 0)
        return;
    auto* bits = reinterpret_cast<std::uint32_t*>(area.bits());
    const std::size_t lineWords = std::size_t(area.bytesPerLine()) / 4;
    auto fillRows = [&](int y0, int y1) {
        for (int y = std::max(y0, 0); y < std::min(y1, ah); ++y)
            std::fill_n(bits + std::size_t(y) * lineWords, aw, kBlack);
    };

    const CFrameData* frame = g_pFrames ? g_pFrames->get(g_curFrame) : nullptr;
    if (!frame) {
        fillRows(0, ah);
        return;
    }
    // The picture of the frame: its body, or for a compacted frame its lamp buffer through the
    // lamp mask (unwired cells in the background colour); the frame itself stays as it is.
    const std::uint8_t* body = frame->Body();
    if (!body) {
        m_scratchBody.resize(frame->BodyBytes());
        const bool matrixSize = frame->Width() == theApp.m_cols && frame->Height() == theApp.m_rows;
        const std::vector<std::uint8_t> none;
        const std::vector<std::uint8_t>& mask = matrixSize ? GetLampMask() : none;
        if (!ExpandFrameInto(*frame, m_scratchBody, mask)) {
            fillRows(0, ah);
            return;
        }
        body = m_scratchBody.data();
    }
    const std::size_t stride = frame->StrideBytes();
    const int fw = frame->Width(), fh = frame->Height();

    const fv::CellLayout l = Layout();
    const fv::VisibleCells v = fv::ComputeVisibleCells(l, aw, ah);
    const long long yFirst = std::clamp<long long>(l.top + v.firstRow * l.cellH, 0, ah);
    const long long yEnd = std::clamp<long long>(l.top + (v.firstRow + static_cast<long long>(v.nRows)) * l.cellH, 0, ah);
    fillRows(0, int(yFirst));
    fillRows(int(yEnd), ah);

    // The grid of DrawGrid (the same lines), written into the picture directly: the vertical
    // lines into each scaled cell row, the horizontal lines over their pixel rows afterwards.
    const bool grid = m_showGrid && m_zoom > 1;
    m_gridX.clear();
    m_gridY.clear();
    if (grid) {
        fv::GridSpec g;
        g.cols = theApp.m_cols;
        g.rows = theApp.m_rows;
        g.mulX = m_cellMulX;
        g.mulY = m_cellMulY;
        g.cellSize = m_zoom;
        g.centerX = m_centerX;
        g.centerY = m_centerY;
        g.boundsW = aw;
        g.boundsH = ah;
        fv::ForEachGridLine(g, [&](int x1, int y1, int x2, int y2) {
            if (x1 == x2 && y1 != y2) {
                if (x1 < aw)
                    m_gridX.push_back(x1);
            } else if (y1 < ah) {
                m_gridY.push_back({y1, std::max(x1, 0), std::min(x2, aw - 1)});
            }
        });
    }

    // One scaled pixel row per cell row, copied to each of its pixel rows.
    m_line.assign(std::size_t(aw), kBlack);
    std::uint32_t* line = m_line.data();
    for (int r = v.firstRow; r < v.firstRow + v.nRows; ++r) {
        const long long py0 = std::max<long long>(l.top + r * l.cellH, 0);
        const long long py1 = std::min<long long>(l.top + (r + 1) * l.cellH, ah);
        if (py0 >= py1)
            continue;
        const int stored = l.rows - 1 - r;
        const std::uint8_t* src = stored >= 0 && stored < fh ? body + std::size_t(stored) * stride : nullptr;
        for (int c = v.firstCol; c < v.firstCol + v.nCols; ++c) {
            const long long px0 = std::max<long long>(l.left + c * l.cellW, 0);
            const long long px1 = std::min<long long>(l.left + (c + 1) * l.cellW, aw);
            if (px0 >= px1)
                continue;
            const std::uint32_t colour = src && c < fw ? packBgr(src + std::size_t(c) * 3) : kBlack;
            std::fill(line + px0, line + px1, colour);
        }
        for (int x : m_gridX)
            line[x] = kGrid;
        for (long long y = py0; y < py1; ++y)
            std::memcpy(bits + std::size_t(y) * lineWords, line, std::size_t(aw) * 4);
    }
    for (const GridRow& h : m_gridY)
        if (h.x1 <= h.x2)
            std::fill(bits + std::size_t(h.y) * lineWords + h.x1, bits + std::size_t(h.y) * lineWords + h.x2 + 1, kGrid);
}

void CGlowcastView::drawTracker(QPainter& p, const fv::PixelEdges& r, int hs) const
{
    // Held to a little beyond the client area, so that far-away rectangles stay drawable.
    const long long lim = 1 << 20;
    const auto hold = [&](long long v) { return static_cast<int>(std::clamp(v, -lim, lim)); };
    const int x0 = hold(r.left), y0 = hold(r.top), x1 = hold(r.right), y1 = hold(r.bottom);
    if (x1 < x0 || y1 < y0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Hatched border just outside the rectangle: black on white, so that it shows on dark
    // frames as on light ones.
    QRegion band(QRect(QPoint(x0 - hs, y0 - hs), QPoint(x1 + hs - 1, y1 + hs - 1)));
    band -= QRegion(QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)));
    p.setClipRegion(band);
    const QRect outer(QPoint(x0 - hs, y0 - hs), QPoint(x1 + hs - 1, y1 + hs - 1));
    p.fillRect(outer, Qt::white);
    p.fillRect(outer, QBrush(Qt::black, Qt::BDiagPattern));
    p.setClipping(false);
    // Resize handles outside the corners and the middle of each side.
    const int xm = x0 + (x1 - x0) / 2 - hs / 2, ym = y0 + (y1 - y0) / 2 - hs / 2;
    const QPoint handles[] = {{x0 - hs, y0 - hs}, {xm, y0 - hs}, {x1, y0 - hs}, {x1, ym},
                              {x1, y1},           {xm, y1},      {x0 - hs, y1}, {x0 - hs, ym}};
    // Black squares in a white frame.
    for (const QPoint& h : handles) {
        p.fillRect(QRect(h, QSize(hs, hs)), Qt::white);
        p.fillRect(QRect(h + QPoint(1, 1), QSize(hs - 2, hs - 2)), Qt::black);
    }
    p.restore();
}

void CGlowcastView::paintAll(QPainter& p)
{
    const int aw = AreaWidth(), ah = AreaHeight();
    if (m_area.width() != aw || m_area.height() != ah)
        m_area = aw > 0 && ah > 0 ? QImage(aw, ah, QImage::Format_RGB32) : QImage();
    if (!m_area.isNull()) {
        renderFrame(m_area);
        p.drawImage(0, 0, m_area);
    }
    const int s = fv::kScrollBarSize;
    p.fillRect(QRect(width() - s, height() - s, s, s), QColor(192, 192, 192));
    if (m_blockMode) {
        const fv::CellLayout l = Layout();
        const int hs = fv::TrackerHandleSize(l);
        if (m_tracker.Active())
            drawTracker(p, m_tracker.Rect(), hs);
        else if (const CellRect sel = Selection(); !sel.IsEmpty())
            drawTracker(p, fv::EdgesOf(fv::TrackerRect(sel, l)), hs);
    }
}

void CGlowcastView::Render(QImage& target)
{
    QPainter p(&target);
    paintAll(p);
}

void CGlowcastView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintAll(p);
}

// ---- paint tools, selection and mouse ----

CellRect CGlowcastView::Selection() const { return fv::ClampSelection(m_selection, theApp.m_cols, theApp.m_rows); }

std::optional<CellRect> CGlowcastView::WorkArea() const
{
    if (!m_blockMode)
        return CellRect{0, 0, fv::MatrixSide(theApp.m_cols), fv::MatrixSide(theApp.m_rows)};
    const CellRect sel = Selection();
    if (sel.IsEmpty())
        return std::nullopt;
    return sel;
}

void CGlowcastView::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton)
        OnLButtonDown(p.x(), p.y());
    else if (e->button() == Qt::RightButton)
        OnRButtonDown(p.x(), p.y());
    else
        QWidget::mousePressEvent(e);
}

void CGlowcastView::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    OnMouseMove(p.x(), p.y(), e->buttons() & Qt::LeftButton);
}

void CGlowcastView::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton)
        OnLButtonUp(p.x(), p.y());
    else
        QWidget::mouseReleaseEvent(e);
}

CFrameData* CGlowcastView::paintableFrame()
{
    if (!g_pFrames)
        return nullptr;
    CFrameData* f = g_pFrames->get(g_curFrame);
    if (f && !f->HasBody()) // mini mode: the tools paint into the full picture
        ExpandFrame(*f);
    return f && f->HasBody() ? f : nullptr;
}

void CGlowcastView::recordPaintUndo()
{
    if (m_paintRecorded)
        return;
    m_paintRecorded = true;
    SaveUndo(FrameUndoStep::Rewrite, g_curFrame, 1);
}

bool CGlowcastView::paintPress(const FrameDrawingState& d, fv::CellPos cell)
{
    const int tool = toolOf(d);
    CFrameData* f = paintableFrame();
    if (!f)
        return false;
    m_paintTarget = f;
    const paint::Bgr colour = paint::FromColorRef(d.colour);
    const paint::Cell c = cellOf(cell);
    if ((tool == 1 || tool == 2) && paint::InFrame(*f, c)) {
        recordPaintUndo();
        paint::SetCell(*f, c, colour);
        update();
    } else if (tool == 5 && paint::FillChanges(*f, c, colour)) {
        recordPaintUndo();
        paint::FloodFill(*f, c, colour);
        update();
    }
    // The line, rectangle and ellipse are drawn afresh from this copy at every move.
    if (tool >= 2 && tool <= 4)
        m_pSnapshot = std::make_unique<CFrameData>(f->Width(), f->Height(), f);
    m_anchorX = cell.c;
    m_anchorY = cell.r;
    return true;
}

void CGlowcastView::paintMove(const FrameDrawingState& d, fv::CellPos cell)
{
    const int tool = toolOf(d);
    CFrameData* f = g_pFrames ? g_pFrames->get(g_curFrame) : nullptr;
    // Only into the frame the press was made on (playback may have moved on).
    if (!f || f != m_paintTarget || !f->HasBody())
        return;
    const paint::Bgr colour = paint::FromColorRef(d.colour);
    const paint::Cell anchor{m_anchorX, m_anchorY};
    const paint::Cell to = cellOf(cell);
    switch (tool) {
    case 1:
        recordPaintUndo();
        paint::DrawLine(*f, anchor, to, colour, d.penWidth);
        m_anchorX = cell.c;
        m_anchorY = cell.r;
        break;
    case 2:
    case 3:
    case 4:
        if (!m_pSnapshot)
            return;
        recordPaintUndo();
        paint::CopyPicture(*f, *m_pSnapshot);
        if (tool == 2)
            paint::DrawLine(*f, anchor, to, colour, d.penWidth);
        else if (tool == 3)
            paint::DrawRectangle(*f, anchor, to, colour, d.penWidth, d.filled);
        else
            paint::DrawEllipse(*f, anchor, to, colour, d.penWidth, d.filled);
        break;
    default: return;
    }
    update();
}

void CGlowcastView::OnLButtonDown(int x, int y)
{
    const FrameDrawingState d = Host().DrawingState();
    const int tool = toolOf(d);
    const fv::CellLayout l = Layout();
    const fv::CellPos cell = fv::CellAt(l, x, y);
    if (tool != 0) {
        m_paintTool = tool;
        m_paintRecorded = false;
        m_paintTarget = nullptr;
        m_pSnapshot.reset();
        paintPress(d, cell);
        updateCursor(x, y);
        return;
    }
    if (m_blockMode) {
        // The tracker: a rubber band while there is no selection, else a move or resize of it
        // when the press hits it.
        const long long minW = l.cellW, minH = l.cellH;
        const CellRect sel = Selection();
        bool tracking = true;
        if (sel.IsEmpty())
            m_tracker.BeginRubberBand(x, y, minW, minH);
        else
            tracking = m_tracker.Begin(fv::EdgesOf(fv::TrackerRect(sel, l)), fv::TrackerHandleSize(l), x, y, minW, minH);
        if (tracking) {
            updateCursor(x, y);
            update();
            return;
        }
    }
    // The selection tool drags the matrix.
    m_dragging = 1;
    m_anchorX = x;
    m_anchorY = y;
    updateCursor(x, y);
}

void CGlowcastView::showCellStatus(fv::CellPos cell)
{
    Host().SetStatusText(1, QString::asprintf("X: %d, Y: %d", cell.c + 1, cell.r + 1));
}

void CGlowcastView::showSelectionStatus()
{
    const CellRect s = Selection();
    Host().SetStatusText(2, gcFormat(g_langTexts.m_fmtBlock, s.left, s.top, s.right - s.left, s.bottom - s.top));
}

void CGlowcastView::OnMouseMove(int x, int y, bool leftHeld)
{
    const FrameDrawingState d = Host().DrawingState();
    const int tool = toolOf(d);
    const fv::CellLayout l = Layout();
    const fv::CellPos cell = fv::CellAt(l, x, y);
    if (m_tracker.Active()) {
        m_tracker.Move(x, y);
        update();
    }
    if (fv::InMatrix(l, cell)) {
        showCellStatus(cell);
        if (tool >= 1 && tool <= 4 && leftHeld && m_paintTool > 0)
            paintMove(d, cell);
        if (const CFrameData* f = g_pFrames ? g_pFrames->get(g_curFrame) : nullptr) {
            paint::Bgr c;
            if (paint::CellColour(*f, cellOf(cell), c))
                Host().SetStatusText(3, QString::asprintf("R:%3d, G:%3d, B:%3d", c.r, c.g, c.b));
        }
    }
    if (m_dragging) {
        m_centerX = fv::ClampToInt32(static_cast<long long>(m_centerX) + x - m_anchorX);
        m_centerY = fv::ClampToInt32(static_cast<long long>(m_centerY) + y - m_anchorY);
        m_anchorX = x;
        m_anchorY = y;
        update();
    }
    updateCursor(x, y);
}

void CGlowcastView::OnLButtonUp(int x, int y)
{
    m_dragging = 0;
    m_pSnapshot.reset();
    m_paintTool = -1;
    m_paintTarget = nullptr;
    if (m_tracker.Active()) {
        if (m_tracker.End()) {
            const fv::PixelEdges r = m_tracker.Rect();
            m_selection = fv::SnapSelection(r.left, r.top, r.right, r.bottom, Layout());
            showSelectionStatus();
        }
        update();
    }
    updateCursor(x, y);
}

void CGlowcastView::OnRButtonDown(int x, int y)
{
    if (QMenu* m = PopupMenu())
        m->popup(mapToGlobal(QPoint(x, y)));
}

QMenu* CGlowcastView::PopupMenu()
{
    if (!m_popup)
        m_popup = mainmenus::BuildFrameViewPopup(this);
    return m_popup;
}

void CGlowcastView::OnBlockTool()
{
    m_blockMode = m_blockMode ? 0 : 1;
    m_tracker.Cancel();
    if (m_blockMode) {
        if (m_pDlgBlock)
            m_pDlgBlock->show();
        m_selection.left = m_selection.right;
    } else if (m_pDlgBlock) {
        m_pDlgBlock->hide();
    }
    update();
}

int CGlowcastView::CursorIdAt(int x, int y) const
{
    const FrameDrawingState d = Host().DrawingState();
    switch (toolOf(d)) {
    case 5: return kFillCursor;
    case 1: return kPencilCursor;
    case 2:
    case 3:
    case 4: return kShapeCursor;
    default: break;
    }
    if (!m_blockMode)
        return m_dragging ? kDragCursor : kArrowCursor;
    if (m_tracker.Active())
        return m_tracker.RubberBand() ? kBandCursor : kTrackerCursor + static_cast<int>(m_tracker.Hit());
    const CellRect sel = Selection();
    if (!sel.IsEmpty()) {
        const fv::CellLayout l = Layout();
        const fv::TrackerHit hit =
            fv::HitTestTracker(fv::EdgesOf(fv::TrackerRect(sel, l)), fv::TrackerHandleSize(l), x, y);
        if (hit != fv::TrackerHit::None)
            return kTrackerCursor + static_cast<int>(hit);
    }
    return sel.IsEmpty() || m_dragging ? kBandCursor : kArrowCursor;
}

void CGlowcastView::updateCursor(int x, int y)
{
    const int id = CursorIdAt(x, y);
    if (id == m_cursorId)
        return;
    m_cursorId = id;
    setCursor(cursorOf(id));
}

// ---- commands and clipboard ----

bool CGlowcastView::ClipboardHasFrames() { return frameclip::HasFrames(); }

void CGlowcastView::showEditRefusal(int result)
{
    switch (static_cast<fops::EditResult>(result)) {
    case fops::EditResult::MemoryShort: gc::messageBox(g_langTexts.m_msgMemoryFull); break;
    case fops::EditResult::TooManyFrames: gc::messageBox(QString::fromLatin1(kMsgTooManyFrames)); break;
    case fops::EditResult::TooLarge: gc::messageBox(QString::fromLatin1(kMsgLockFailed)); break;
    default: break;
    }
}

void CGlowcastView::afterFrameListChange()
{
    const int n = g_pFrames ? g_pFrames->size() : 0;
    if (g_curFrame >= n)
        g_curFrame = std::max(n - 1, 0);
    Host().SetFrameNumber(g_curFrame + 1);
    Host().UpdateFrameCount();
    update();
}

void CGlowcastView::OnInsertFrame()
{
    std::int32_t cur = g_curFrame;
    const fops::EditResult r = fops::InsertBlankFrame(target(), cur, &m_history);
    if (r != fops::EditResult::Done) {
        showEditRefusal(static_cast<int>(r));
        return;
    }
    g_curFrame = cur;
    afterFrameListChange();
}

bool CGlowcastView::askRange(int& first, int& count)
{
    CDlgSelectFrame dlg;
    if (dlg.DoModal() != gc::IDOK)
        return false;
    first = dlg.m_from - 1;
    count = dlg.m_to - dlg.m_from + 1;
    return first >= 0 && count >= 1 && g_pFrames && first < g_pFrames->size() && count <= g_pFrames->size() - first;
}

void CGlowcastView::putOnClipboard(const QByteArray& block, std::vector<std::uint8_t>&& companionWY)
{
    const QByteArray origin = frameclip::NewOrigin();
    frameclip::Put(block, origin);
    if (IsWYMode() && !companionWY.empty()) {
        m_clipWY = std::move(companionWY);
        m_clipWYOrigin = origin;
    } else {
        m_clipWY.clear();
        m_clipWYOrigin.clear();
    }
}

void CGlowcastView::OnEditCut()
{
    if (!haveFrames())
        return;
    const std::optional<CellRect> area = WorkArea();
    if (!area)
        return;
    int first = 0, count = 0;
    if (!askRange(first, count))
        return;
    const FrameTarget t = target();
    QByteArray block;
    std::vector<std::uint8_t> companion;
    std::int32_t cur = g_curFrame;
    const fops::EditResult r = fops::CutFrames(t, first, count, m_blockMode ? &*area : nullptr, m_history, cur, block,
                                               t.framesWY ? &companion : nullptr);
    if (r != fops::EditResult::Done) {
        showEditRefusal(static_cast<int>(r));
        return;
    }
    putOnClipboard(block, std::move(companion));
    g_curFrame = cur;
    afterFrameListChange();
}

void CGlowcastView::OnEditCopy()
{
    if (!haveFrames())
        return;
    const std::optional<CellRect> area = WorkArea();
    if (!area)
        return;
    int first = 0, count = 0;
    if (!askRange(first, count))
        return;
    const FrameTarget t = target();
    QByteArray block;
    const fops::EditResult r = fops::EncodeFrames(*t.frames, first, count, *area, block);
    if (r != fops::EditResult::Done) {
        showEditRefusal(static_cast<int>(r));
        return;
    }
    std::vector<std::uint8_t> companion;
    if (t.framesWY) {
        AlignFramesWY(t);
        companion = fops::EncodeCompanionWY(*t.framesWY, first, count, *area);
    }
    putOnClipboard(block, std::move(companion));
}

void CGlowcastView::OnEditPaste()
{
    if (!g_pFrames)
        return;
    QByteArray origin;
    const std::optional<QByteArray> bytes = frameclip::Read(&origin);
    if (!bytes)
        return;
    FrameClipboardBlock block;
    if (!FrameClipboardBlock::Decode(*bytes, block) || block.m_frames.empty())
        return;
    const std::optional<CellRect> area = WorkArea();
    if (!area)
        return;
    if (fops::PasteSizeDiffers(block, *area)
        && gc::messageBox(fops::PasteSizeQuestion(block, *area), tr("Paste"), gc::MsgButtons::YesNo,
                          gc::MsgIcon::Question)
               != gc::IDYES)
        return;
    const FrameTarget t = target();
    const bool ownCopy = !origin.isEmpty() && origin == m_clipWYOrigin;
    const std::span<const std::uint8_t> companion =
        ownCopy ? std::span<const std::uint8_t>(m_clipWY) : std::span<const std::uint8_t>();
    const int start = std::min(g_curFrame + 1, t.frames ? t.frames->size() : 0);
    const fops::EditResult r = fops::PasteInsert(block, *area, start, t, companion, &m_history);
    if (r != fops::EditResult::Done) {
        showEditRefusal(static_cast<int>(r));
        return;
    }
    afterFrameListChange();
}
