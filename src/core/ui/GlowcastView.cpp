/*
 * Shows the current frame of the global frame set as a grid of scaled cells, with zoom, scrolling,
 * playback and undo. Keys, wheel, scroll bars, commands and the play timer change the zoom, the
 * centre or g_curFrame and ask for a repaint; the paint then works out the layout afresh from that
 * state and renders into a reused image. Scroll bars and centre describe one position and have to
 * be kept in step in both directions. Requests to the surroundings go through Host(), which falls
 * back to the main window.
 */
#include "core/ui/GlowcastView.h"

#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "core/ui/CommandIds.h"
#include "core/ui/DlgMF.h"
#include "core/ui/MainFrame.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLine>
#include <QPainter>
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
        // The main window is looked up at each call, as it may not exist yet or may already have
        // cleared m_pMainFrame. Without a frame bar the rate is the interface's own default.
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

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kBlack = kOpaque;
constexpr std::uint32_t kGrid = kOpaque | fv::kGridRgb;

// Frame pixels are stored blue, green, red, while Format_RGB32 wants 0xFFRRGGBB: the bytes 10 20
// 30 (hex) become 0xFF302010.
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

CGlowcastView::CGlowcastView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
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
    // actionTriggered reports actions on the bar and not setValue(), so positions set by the view
    // do not come back as scroll commands. m_settingScroll guards the same path a second time.
    connect(m_hScrollBar, &QAbstractSlider::actionTriggered, this,
            [this](int action) { onScrollAction(m_hScrollBar, action); });
    connect(m_vScrollBar, &QAbstractSlider::actionTriggered, this,
            [this](int action) { onScrollAction(m_vScrollBar, action); });

    // A coarse timer may be off by about 5 percent, which would make playback uneven.
    m_playTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_playTimer, &QTimer::timeout, this, &CGlowcastView::OnTimer);

    // Host() is looked up when the callback runs, so a host set later with SetHost is the one
    // told.
    m_history.SetModifiedCallback([this] { Host().SetDocumentModified(); });
}

// Takes the view out of the router and theApp, so that neither is left pointing at a destroyed
// object. m_pMainView stays as it is when another view has taken its place since.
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

bool CGlowcastView::OnCommand(int id)
{
    switch (id) {
    case cmd::FrameViewFit: OnFitWindow(); return true;
    case cmd::FrameViewPlay: OnPlay(); return true;
    case cmd::FrameViewStop: OnStop(); return true;
    case cmd::FrameViewToggleGrid: OnToggleGrid(); return true;
    case cmd::EditUndo: OnEditUndo(); return true;
    case cmd::EditRedo: OnEditRedo(); return true;
    default: return false;
    }
}

bool CGlowcastView::OnUpdateCommand(gc::CmdUI& ui)
{
    // Fit, Play and Stop are enabled whatever the state; OnPlay itself returns when there are
    // fewer than two frames. Undo and redo follow the history.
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
    default: return false;
    }
}

// Queued, so the command runs from the event loop after the key handler has returned. With the
// view as context, Qt drops a call still waiting when the view is destroyed.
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

// The maxima arrive as long long, since zoom times multiplier times side can exceed an int, and
// are then held to 32 bits. A maximum below the minimum is raised to it, which leaves a range of
// one value.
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
    // This sets the application's own column count, so later layouts use 64 columns too.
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
    // A zoom below 1 counts as 1. When no further step is possible nz equals z; then nothing is
    // changed or redrawn and the result is false.
    const int z = std::max<int>(m_zoom, 1);
    const int nz = zoomIn ? fv::ZoomIn(z) : fv::ZoomOut(z);
    if (nz == z)
        return false;
    m_zoom = static_cast<std::int16_t>(nz);
    const long long hRange = fv::HoldCellMul(m_cellMulX) * static_cast<long long>(nz) * fv::MatrixSide(theApp.m_cols);
    const long long vRange = fv::HoldCellMul(m_cellMulY) * static_cast<long long>(nz) * fv::MatrixSide(theApp.m_rows);
    // Ranges before values: QScrollBar clips setValue() to its current range, so the old range
    // could cut off the new position.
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
    // A delta of 0 would count as zooming in, but wheelEvent filters it out. Zoom and centre are
    // both stored before the scroll bars are worked out from them.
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

// The reverse of OnHScroll and OnVScroll: here the bars follow the centre, there the centre
// follows the bars.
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

// Returns false with nothing changed when ScrollTarget gives no position. Otherwise the bar gets
// the new position and the centre is worked out from it at the present zoom.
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
    // Takes back the move Qt has made, or the action would end by adopting it as the value. After
    // a scroll that was taken, setValue() has already set value and slider alike.
    if (!taken)
        bar->setSliderPosition(old);
}

// ---- keys ----

void CGlowcastView::keyPressEvent(QKeyEvent* e)
{
    // Keys with a command go through the queue, zoom keys act at once. Ctrl+P is left to the base
    // class, while Z and Y without Ctrl are used up here without a command.
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Space: postToSelf(cmd::FrameViewStop); break;
    case Qt::Key_Home:
        postToSelf(cmd::FrameViewFit);
        update();
        break;
    case Qt::Key_P:
        if (ctrl) {
            QWidget::keyPressEvent(e);
            return;
        }
        postToSelf(cmd::FrameViewPlay);
        break;
    case Qt::Key_Z:
        if (ctrl)
            postToSelf(cmd::EditUndo);
        break;
    case Qt::Key_Y:
        if (ctrl)
            postToSelf(cmd::EditRedo);
        update();
        break;
    case Qt::Key_Plus:
        ZoomStep(true);
        break;
    case Qt::Key_Minus:
        ZoomStep(false);
        break;
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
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

// g_curFrame counts from 0 and the host's number from 1, so index 4 is reported as 5. A missing
// set counts as 0 frames.
void CGlowcastView::OnTimer()
{
    g_curFrame = fv::NextPlayFrame(g_curFrame, g_pFrames ? g_pFrames->size() : 0);
    Host().SetFrameNumber(g_curFrame + 1);
    update();
}

// Starting a running QTimer again replaces its interval, so a new rate applies without a stop.
// When not playing nothing is needed, as OnPlay asks the host for the rate.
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
void CGlowcastView::OnFrameSetChanged() { m_history.Clear(); }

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
    // Undo or redo may leave fewer frames than before. With g_curFrame at 7 and 5 frames left,
    // index 4 becomes current and the host gets 5, the one-based number of that last frame. An
    // empty set gives 0 for both.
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
    // A side of n cells has n + 1 lines: 64 by 32 cells take 65 + 33 = 98. The 8192 bounds the
    // reservation and not the number of lines, as the vector can still grow.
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
        // The buffer is kept between paints to save allocations. The lamp mask is used for a frame
        // of exactly the matrix's size; another size gets an empty mask. If the expansion fails
        // the picture is black.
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
    // Pixel rows before yFirst and from yEnd on hold no cells and are blackened. With top -30,
    // cell height 20, first row 1 and 5 rows, the cells span -10 to 90; in an image 80 high this
    // is clamped to 0 and 80, so nothing is left to blacken.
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
            // Vertical lines need just their x. The others are kept as pixel rows with their ends
            // clipped to the image: at a width of 100, a line from 120 to 300 becomes 120 to 99,
            // and the loop at the end passes over it because x1 exceeds x2.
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
    // The line is blackened once and not per cell row: each row rewrites the same visible columns,
    // and the grid lines fall on the same x.
    std::uint32_t* line = m_line.data();
    for (int r = v.firstRow; r < v.firstRow + v.nRows; ++r) {
        const long long py0 = std::max<long long>(l.top + r * l.cellH, 0);
        const long long py1 = std::min<long long>(l.top + (r + 1) * l.cellH, ah);
        if (py0 >= py1)
            continue;
        // Frames are stored bottom row first. With 32 matrix rows, screen row 0 reads stored row
        // 31 and screen row 31 reads stored row 0. A frame 16 high therefore fills the lower half,
        // and screen rows 0 to 15, stored rows 31 to 16, have no source and stay black.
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
        // Scaling across is done once per cell row: at a cell height of 20 the finished line, grid
        // pixels included, is copied up to 20 times.
        for (long long y = py0; y < py1; ++y)
            std::memcpy(bits + std::size_t(y) * lineWords, line, std::size_t(aw) * 4);
    }
    for (const GridRow& h : m_gridY)
        if (h.x1 <= h.x2)
            std::fill(bits + std::size_t(h.y) * lineWords + h.x1, bits + std::size_t(h.y) * lineWords + h.x2 + 1, kGrid);
}

void CGlowcastView::drawTracker(QPainter& p, const fv::CellLayout& l) const
{
    const fv::PixelRect r = fv::TrackerRect(m_selection, l);
    const int hs = fv::TrackerHandleSize(l);
    // Held to a little beyond the client area, so that far-away rectangles stay drawable.
    const long long lim = 1 << 20;
    const auto hold = [&](long long v) { return static_cast<int>(std::clamp(v, -lim, lim)); };
    const int x0 = hold(r.x), y0 = hold(r.y), x1 = hold(r.x + r.w), y1 = hold(r.y + r.h);
    if (x1 < x0 || y1 < y0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Hatched border just outside the rectangle.
    QRegion band(QRect(QPoint(x0 - hs, y0 - hs), QPoint(x1 + hs - 1, y1 + hs - 1)));
    // Cutting out the inside leaves a ring hs pixels wide, so the hatching does not cover the
    // selected cells. The -1 is needed because a QRect made from two points includes both.
    band -= QRegion(QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)));
    p.setClipRegion(band);
    p.fillRect(QRect(QPoint(x0 - hs, y0 - hs), QPoint(x1 + hs - 1, y1 + hs - 1)), QBrush(Qt::black, Qt::BDiagPattern));
    p.setClipping(false);
    // Resize handles outside the corners and the middle of each side.
    const int xm = x0 + (x1 - x0) / 2 - hs / 2, ym = y0 + (y1 - y0) / 2 - hs / 2;
    // Clockwise from the top left. With x0 = 100, x1 = 200 and hs = 6 the left handles cover 94 to
    // 99, the middle ones start at 100 + 50 - 3 = 147 and the right ones at 200, just outside the
    // rectangle.
    const QPoint handles[] = {{x0 - hs, y0 - hs}, {xm, y0 - hs}, {x1, y0 - hs}, {x1, ym},
                              {x1, y1},           {xm, y1},      {x0 - hs, y1}, {x0 - hs, ym}};
    for (const QPoint& h : handles)
        p.fillRect(QRect(h, QSize(hs, hs)), Qt::black);
    p.restore();
}

void CGlowcastView::paintAll(QPainter& p)
{
    const int aw = AreaWidth(), ah = AreaHeight();
    // The image is replaced when the size changes and otherwise reused, as renderFrame writes it
    // anew at each paint. Without any area it is null and the picture is skipped.
    if (m_area.width() != aw || m_area.height() != ah)
        m_area = aw > 0 && ah > 0 ? QImage(aw, ah, QImage::Format_RGB32) : QImage();
    if (!m_area.isNull()) {
        renderFrame(m_area);
        p.drawImage(0, 0, m_area);
    }
    const int s = fv::kScrollBarSize;
    // The square where the bars meet belongs to neither of them. WA_OpaquePaintEvent stops Qt from
    // erasing the background, so it has to be painted here.
    p.fillRect(QRect(width() - s, height() - s, s, s), QColor(192, 192, 192));
    if (m_blockMode)
        drawTracker(p, Layout());
}

// Gives the same picture as a paint event, laid out for the widget's size and not the target's.
// The scroll bars are child widgets and do not appear in it.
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
