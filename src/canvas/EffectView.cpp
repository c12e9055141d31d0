/*
 * Runs the effect window: it shows the layers as one composed picture, turns mouse gestures into
 * edits and plays the effect. Canvas coordinates become window pixels by multiplying with m_zoom
 * and adding the offsets, and drawing, hit testing and map-grid mode all rely on that. A gesture
 * starts with a press, is shown by the feedback drawing while the pointer moves, and changes the
 * current layer on release or, for shapes built from clicks, on the right button. Edits are made
 * first and then recorded by SaveUndoStep, while CanvasChanged marks the picture stale for the
 * next paint. During playback the tick composes the picture instead, and painting only shows it.
 */
#include "canvas/EffectView.h"

#include "canvas/CanvasEdit.h"
#include "canvas/CanvasKeys.h"

#include "canvas/DlgDrawTool.h"
#include "canvas/DlgLampArrange.h"
#include "canvas/DlgMapGrid.h"
#include "canvas/DlgMetaList.h"
#include "canvas/dialogs/ShapeDialogCommands.h"
#include "canvas/shapes/FrameSampler.h"
#include "canvas/shapes/LayerRender.h"
#include "canvas/shapes/ShapeEdit.h"
#include "canvas/shapes/ShapePaths.h"
#include "core/model/LangTexts.h"
#include "core/controls/FontDialogEx.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/CommandIds.h"
#include "core/model/ShellServices.h"
#include "core/model/FrameManager.h"
#include "core/model/FrameModelUi.h"
#include "core/model/GlowcastApp.h"
#include "platform/ui/FileDialogs.h"
#include "platform/PictureFile.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using canvas::kScrollRoom;

namespace {

// Cuts toward zero, so 2.7 gives 2 and -2.7 gives -2, and limits the result to a billion either
// way, since converting a double outside the range of int is undefined. The negated comparison
// also catches NaN, which ends up at the lower limit.
int TruncPx(double v)
{
    if (!(v > -1e9))
        return -1000000000;
    return v > 1e9 ? 1000000000 : int(std::trunc(v));
}

// Without a Tool panel the default properties apply. The frame set comes from the frame manager in
// both cases and replaces whatever the panel gave.
canvas::DrawProps PanelProps()
{
    canvas::DrawProps props;
    if (g_pDlgDrawTool)
        props = g_pDlgDrawTool->Props();
    props.frameSet = g_frameManager.GetSelected();
    return props;
}

// Milliseconds since the first call, which starts the clock. It does not follow changes of the
// system time, so playback keeps its pace.
std::int64_t MonotonicNow()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

CEffectView::CEffectView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    theApp.m_pEffectView = this;
    m_now = MonotonicNow;
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_hScroll->setRange(1, 100);
    m_vScroll->setRange(1, 100);
    // They only show where the canvas is.
    m_hScroll->setEnabled(false);
    m_vScroll->setEnabled(false);
    m_undo.SetFolder(theApp.m_tempDir);
    // Single shot, because each playback tick works out its own wait and starts the timer again.
    m_playTimer.setSingleShot(true);
    m_playTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_playTimer, &QTimer::timeout, this, &CEffectView::PlaybackTick);
    m_choosePicture = [](QWidget* parent) {
        return gc::askOpenFileName(
            parent, QString(), QString(),
            QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.gif *.ico *.tif *.tiff *.wmf *.emf *.pcx *.tga *.png);;"
                           "All files (*)"));
    };
}

CEffectView::~CEffectView()
{
    // No user interface work here: the view is going away, so the shell and the picture are left
    // alone. The global pointer is cleared only if it still names this view.
    StopPlayback(false);
    if (theApp.m_pEffectView == this)
        theApp.m_pEffectView = nullptr;
}

void CEffectView::closeEvent(QCloseEvent* e)
{
    OnStop();
    QWidget::closeEvent(e);
}

// True means the id belongs to this window, even if nothing could be done with it. Ids not listed
// here go on to the edit commands.
bool CEffectView::OnCommand(int id)
{
    switch (id) {
    case cmd::EffectCenterCanvas: OnCenterCanvas(); return true;
    case cmd::EffectStop: OnStop(); return true;
    case cmd::EffectPlay: OnPlay(); return true;
    case cmd::EffectUndo: OnUndo(); return true;
    case cmd::EffectRedo: OnRedo(); return true;
    case cmd::EffectMapGrid: OnMapGrid(); return true;
    case cmd::EffectPlacement: OnPlacement(*this); return true;
    case cmd::EffectMetaList: CDlgMetaList::Run(this); return true;
    case cmd::EffectGroup:
    case cmd::EffectUngroup: {
        // Without a current layer, or with too few shapes selected, nothing happens.
        const bool group = id == cmd::EffectGroup;
        if (m_pCurLayer && (group ? canvas::GroupSelection(*m_pCurLayer, m_selection)
                                  : canvas::UngroupSelection(*m_pCurLayer, m_selection))) {
            SaveUndoStep();
            CanvasChanged();
        }
        return true;
    }
    case cmd::EffectEddyAndZoom: canvas::RunEddyAndZoom(*this); return true;
    case cmd::EffectIntervalCancel: canvas::RunIntervalCancel(*this); return true;
    case cmd::EffectShapeProperties: canvas::RunShapeProperties(*this); return true;
    default: return OnEditCommand(id);
    }
}

bool CEffectView::OnUpdateCommand(gc::CmdUI& ui)
{
    switch (ui.id()) {
    case cmd::EffectCenterCanvas: ui.Enable(true); return true;
    case cmd::EffectPlacement: ui.Enable(m_pCurLayer != nullptr); return true;
    case cmd::EffectStop: ui.Enable(m_playing != 0); return true;
    case cmd::EffectPlay: ui.Enable(m_playing == 0); return true;
    case cmd::EffectUndo: ui.Enable(m_undo.CanUndo()); return true;
    case cmd::EffectRedo: ui.Enable(m_undo.CanRedo()); return true;
    case cmd::EffectGroup: ui.Enable(m_pCurLayer && m_selection.size() >= 2); return true;
    case cmd::EffectUngroup: ui.Enable(m_pCurLayer && !m_selection.empty()); return true;
    case cmd::EffectMetaList: ui.Enable(true); return true;
    case cmd::EffectMapGrid:
        // The command stays enabled while the mode is on, even with an empty selection, since it
        // is also the way out. OnMapGrid applies the same test.
        ui.Enable(!m_selection.empty() || m_mapGrid);
        ui.SetCheck(m_mapGrid ? 1 : 0);
        return true;
    case cmd::EffectEddyAndZoom: ui.Enable(true); return true;
    case cmd::EffectIntervalCancel: ui.Enable(!m_selection.empty()); return true;
    case cmd::EffectShapeProperties: ui.Enable(true); return true;
    default: return OnUpdateEditCommand(ui);
    }
}

void CEffectView::StatusText(int pane, const QString& text)
{
    Shell().SetStatusText(pane, text);
}

// ---- layout, coordinates, zoom ----

QRect CEffectView::DrawingArea() const
{
    // The view without the strips on the right and at the bottom that hold the scroll bars. It is
    // at least 1 x 1, so a canvas image of this size is never empty.
    return QRect(0, 0, std::max(width() - kScrollRoom, 1), std::max(height() - kScrollRoom, 1));
}

PointF CEffectView::ToCanvas(QPointF c) const
{
    // Undoes the offset first, then the zoom: with offset 100 and zoom 2, window x 300 is canvas x
    // 100.
    return {float((c.x() - m_offsetX) / m_zoom), float((c.y() - m_offsetY) / m_zoom)};
}

void CEffectView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_hScroll->setGeometry(0, height() - kScrollRoom, std::max(width() - kScrollRoom, 0), kScrollRoom);
    m_vScroll->setGeometry(width() - kScrollRoom, 0, kScrollRoom, std::max(height() - kScrollRoom, 0));
    CanvasChanged();
}

void CEffectView::UpdateScrollBars()
{
    m_hScroll->setRange(0, TruncPx(double(m_canvasWidth) * m_zoom));
    m_vScroll->setRange(0, TruncPx(double(m_canvasHeight) * m_zoom));
    // The bars stand at 0 when the offset is 100 and at 60 when it is 40. QScrollBar holds values
    // outside its range at the nearer end.
    m_hScroll->setValue(TruncPx(100.0 - m_offsetX));
    m_vScroll->setValue(TruncPx(100.0 - m_offsetY));
}

void CEffectView::ZoomAbout(QPointF client, float zoom)
{
    // The canvas point under the pointer has to be read before m_zoom changes, because ToCanvas
    // uses the current zoom and offsets.
    const PointF q = ToCanvas(client);
    m_zoom = zoom;
    const PointF o = canvas::OffsetsCentring(q, width(), height(), m_zoom);
    m_offsetX = o.x;
    m_offsetY = o.y;
    QCursor::setPos(mapToGlobal(QPoint(width() / 2, height() / 2)));
    UpdateScrollBars();
    CanvasChanged();
}

void CEffectView::wheelEvent(QWheelEvent* e)
{
    // No value means the zoom does not change; the event is accepted all the same, so it does not
    // go on to the parent. A vertical delta of 0 counts as forward.
    const auto zoom = canvas::WheelZoom(m_zoom, e->angleDelta().y() >= 0);
    if (zoom)
        ZoomAbout(e->position(), *zoom);
    e->accept();
}

void CEffectView::keyPressEvent(QKeyEvent* e)
{
    if (!OnKeyDown(e->key(), e->modifiers() & Qt::ControlModifier, e->modifiers() & Qt::ShiftModifier))
        QWidget::keyPressEvent(e);
}

void CEffectView::ScrollMapGrid(int arrow, bool ctrl, bool shift)
{
    // Arrows 0 and 1 move the grid sideways, the others vertically. The grid's size in pixels is
    // passed along: 64 columns at zoom 20 are 1280 pixels. A plain repaint is enough, since the
    // map grid is drawn afresh on each paint and does not use the composed canvas.
    if (arrow < 2) {
        m_offsetX = canvas::ScrollOffset(arrow, ctrl, shift, m_offsetX, width(),
                                         TruncPx(double(m_zoom) * theApp.m_cols));
        m_hScroll->setValue(TruncPx(100.0 - m_offsetX));
    } else {
        m_offsetY = canvas::ScrollOffset(arrow, ctrl, shift, m_offsetY, height(),
                                         TruncPx(double(m_zoom) * theApp.m_rows));
        m_vScroll->setValue(TruncPx(100.0 - m_offsetY));
    }
    update();
}

void CEffectView::OnCenterCanvas()
{
    PointF o;
    // The map grid keeps its zoom and is only centred; the canvas also goes back to zoom 1.
    if (m_mapGrid) {
        o = canvas::CentreMapGrid(width(), height(), theApp.m_cols, theApp.m_rows, m_zoom);
    } else {
        m_zoom = 1.0f;
        o = canvas::CentreCanvas(width(), height(), m_canvasWidth, m_canvasHeight);
    }
    m_offsetX = o.x;
    m_offsetY = o.y;
    CanvasChanged();
}

void CEffectView::OnMapGrid()
{
    if (m_selection.empty() && !m_mapGrid)
        return;
    // The mode, the zoom and the empty block are set before the dialog is built, and centring
    // comes last because it depends on the mode and zoom. Leaving the mode destroys the dialog, so
    // this must not run from inside one of its methods.
    m_mapGrid = !m_mapGrid;
    m_zoom = m_mapGrid ? 20.0f : 1.0f;
    m_block = {};
    if (m_mapGrid)
        m_pMapGrid = std::make_unique<CDlgMapGrid>(this);
    else
        m_pMapGrid.reset();
    OnCenterCanvas();
}

// ---- painting ----

void CEffectView::CanvasChanged()
{
    // Only marks the picture stale. Composing waits for the next paint, so several changes in a
    // row cost one composition.
    m_canvasDirty = true;
    ShowSelectionFields();
    update();
}

void CEffectView::ShowSelectionFields()
{
    if (g_pDlgDrawTool)
        g_pDlgDrawTool->ShowSelectionBox(m_selection);
    if (m_pMapGrid)
        m_pMapGrid->SelectionChanged();
}

void CEffectView::ComposeIfNeeded()
{
    const QRect area = DrawingArea();
    // A new QImage holds undefined pixels, so it is filled with black. That matters while playing,
    // when the composition below is skipped and the next tick has yet to draw.
    if (m_canvas.size() != area.size()) {
        m_canvas = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        m_canvas.fill(0xFF000000u);
        m_canvasDirty = true;
    }
    // While playing the picture is the playback's last frame: shapes are drawn playing only
    // by its tick.
    if (m_canvasDirty && !m_playing) {
        shapes::ComposeCanvas(m_canvas, g_layerList, m_offsetX, m_offsetY, m_zoom, false, m_canvasWidth,
                              m_canvasHeight);
        m_canvasDirty = false;
    }
}

void CEffectView::DrawMapGrid(QPainter& g)
{
    const QRect area = DrawingArea();
    g.fillRect(area, Qt::black);
    const int c = canvas::CellSize(m_zoom);
    const int ox = TruncPx(m_offsetX), oy = TruncPx(m_offsetY);
    const int cols = theApp.m_cols, rows = theApp.m_rows;
    if (const CFrameData* f = g_pFrames ? g_pFrames->get(g_curFrame) : nullptr;
        f && f->HasBody() && f->Width() > 0 && f->Height() > 0) {
        // Wraps the frame's own memory without copying it. The mirrored copy turns the rows over,
        // because the last frame row is the top row of the grid.
        const QImage body(f->Body(), f->Width(), f->Height(), qsizetype(f->StrideBytes()), QImage::Format_BGR888);
        const QImage picture = body.mirrored(false, true);
        const canvas::CellRange r =
            canvas::VisibleCells(f->Width(), f->Height(), c, ox, oy, area.width(), area.height());
        // One frame pixel fills one cell, so the source rectangle is in cells and the target in
        // pixels. With cells of 20 pixels and an offset of 100, column 3 starts at pixel 160.
        if (r.n > 0 && r.m > 0)
            g.drawImage(QRect(r.c0 * c + ox, r.r0 * c + oy, r.n * c, r.m * c), picture, QRect(r.c0, r.r0, r.n, r.m));
    }
    const int gw = cols * c, gh = rows * c;
    if (theApp.m_pMainView) {
        // The main view is given the middle of the grid and a 16-bit cell size, hence the limit of
        // 32767.
        theApp.m_pMainView->DrawGrid(g, area, gw / 2 + ox, gh / 2 + oy, std::int16_t(std::min(c, 32767)));
    } else {
        g.setPen(QColor(64, 64, 64));
        // Below 3 pixels per cell the lines are left out, as they would cover most of the picture.
        for (int i = 0; i <= cols && c >= 3; ++i)
            g.drawLine(ox + i * c, oy, ox + i * c, oy + gh);
        for (int j = 0; j <= rows && c >= 3; ++j)
            g.drawLine(ox, oy + j * c, ox + gw, oy + j * c);
    }
    // The block tracker: hatched border, handles outside.
    QRect block;
    // During a drag the raw pixel rectangle is shown; afterwards the block is rebuilt from its
    // cells. QRect includes both corner points, hence the -1: columns 2 up to but not including 5
    // at 20 pixels per cell and offset 0 cover pixels 40 to 99. A block without width leaves the
    // rectangle null, and nothing is drawn.
    if (m_blockDragging)
        block = QRect(m_blockDragStart, m_blockDragNow).normalized();
    else if (m_block.right > m_block.left)
        block = QRect(QPoint(m_block.left * c + ox, m_block.top * c + oy),
                      QPoint(m_block.right * c + ox - 1, m_block.bottom * c + oy - 1));
    if (!block.isNull())
        DrawBlockTracker(g, block, std::max(c / 5, 3));
}

void CEffectView::DrawBlockTracker(QPainter& g, const QRect& block, int handle)
{
    // The border: a hatched band of the handle's width around the block, yellow on black, so
    // that it shows on the cells' colours and on the grid lines alike.
    const QRect outer = block.adjusted(-handle, -handle, handle, handle);
    QPainterPath band;
    // With the odd-even rule the area inside both rectangles stays empty, so only the ring between
    // them is painted and the cells of the block remain visible.
    band.setFillRule(Qt::OddEvenFill);
    band.addRect(QRectF(outer).adjusted(0, 0, 1, 1));
    band.addRect(QRectF(block).adjusted(0, 0, 1, 1));
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.fillPath(band, Qt::black);
    g.fillPath(band, QBrush(QColor(255, 255, 0), Qt::BDiagPattern));
    // The eight resize handles, outside the block: the corners and the middles of the sides.
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(QColor(255, 255, 0));
    const int xs[] = {outer.left(), block.center().x() - handle / 2, block.right() + 1};
    const int ys[] = {outer.top(), block.center().y() - handle / 2, block.bottom() + 1};
    // Three columns by three rows without the middle one give eight handles. A one pixel pen makes
    // drawRect cover one pixel more than its size, so handle - 1 paints squares of exactly the
    // handle's width.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != 1 || j != 1)
                g.drawRect(QRect(xs[i], ys[j], handle - 1, handle - 1));
    g.restore();
}

void CEffectView::DrawFeedback(QPainter& g)
{
    const QRect area = DrawingArea();
    g.setRenderHint(QPainter::Antialiasing, false);
    // The selection outlines.
    g.setPen(QPen(Qt::white, 1, Qt::DashLine));
    g.setBrush(Qt::NoBrush);
    // With tool 0, m_dragMode tells what the gesture does: 1 moves the selection, 2 draws the
    // selection rectangle, 11 to 19 resize by a handle, and 20 and above are grips that change the
    // shape while the pointer moves.
    const bool moving = m_gestureActive && m_tool == 0 && m_dragMode == 1;
    const bool resizing = m_gestureActive && m_tool == 0 && m_dragMode >= 11 && m_dragMode < 20;
    for (std::size_t i = 0; i < m_selection.size(); ++i) {
        // These shapes get their outline further down, at the place the gesture has brought them
        // to; drawing the resting outline too would show them twice.
        if ((moving) || (resizing && i == 0))
            continue;
        m_selection[i]->DrawMoveTracker(g, area, m_offsetX, m_offsetY, m_zoom, 0, 0);
    }
    if (!m_gestureActive)
        return;
    const PointF d{m_lastPoint.x - m_anchorPoint.x, m_lastPoint.y - m_anchorPoint.y};
    const auto px = [&](PointF p) { return QPoint(TruncPx(double(p.x) * m_zoom + m_offsetX),
                                                  TruncPx(double(p.y) * m_zoom + m_offsetY)); };
    if (m_tool == 0) {
        g.setPen(QPen(Qt::white, 1));
        if (moving) {
            for (CGraphic* s : m_selection)
                s->DrawMoveTracker(g, area, m_offsetX, m_offsetY, m_zoom, d.x, d.y);
        } else if (m_dragMode == 2) {
            const QPoint a = px(m_anchorPoint), b = px(m_lastPoint);
            g.drawPolyline(QPolygon({a, QPoint(b.x(), a.y()), b, QPoint(a.x(), b.y()), a}));
        } else if (resizing && !m_selection.empty()) {
            m_selection[0]->DrawResizeTracker(g, area, m_offsetX, m_offsetY, m_zoom, std::int8_t(m_dragMode), d.x,
                                              d.y);
        } else if (m_dragMode >= 20 && !m_selection.empty()) {
            m_selection[0]->DrawMoveTracker(g, area, m_offsetX, m_offsetY, m_zoom, 0, 0);
        }
        return;
    }
    const canvas::DrawProps props = PanelProps();
    g.setPen(QPen(QColor::fromRgba(canvas::OpaqueArgb(props.colour)), props.penWidth));
    g.setBrush(Qt::NoBrush);
    const QPoint a = px(m_anchorPoint), n = px(m_lastPoint);
    const QRect box = QRect(a, n).normalized();
    switch (m_tool) {
    case 1: g.drawLine(a, n); break;
    case 2:
    case 6: {
        std::vector<QPoint> pts;
        for (const PointF& p : m_newPoints)
            pts.push_back(px(p));
        if (m_tool == 2) {
            if (m_lastPoint == m_anchorPoint || pts.empty())
                break;
            // A chain of cubic curves needs 3m + 1 points, so the clicked points are filled up
            // with the pointer's position. One to three points become 4, four to six become 7, and
            // there is always room for at least one pointer position.
            const std::size_t k = 3 * ((pts.size() - 1) / 3) + 4;
            pts.resize(k, n);
            QPainterPath path(pts[0]);
            for (std::size_t i = 1; i + 2 < pts.size(); i += 3)
                path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
            g.drawPath(path);
        } else {
            pts.push_back(n);
            g.drawPolyline(pts.data(), int(pts.size()));
        }
        break;
    }
    case 3: g.drawEllipse(box); break;
    case 4:
    case 10: g.drawRect(box); break;
    case 5: g.drawRoundedRect(box, 10, 10); break;
    case 7:
    case 8: {
        const std::vector<QPoint> o = canvas::ShapeOutline(box.left(), box.top(), box.right(), box.bottom(), m_tool);
        g.drawPolyline(o.data(), int(o.size()));
        break;
    }
    default: break;
    }
}

void CEffectView::PaintView(QPainter& g)
{
    if (m_mapGrid) {
        DrawMapGrid(g);
        return;
    }
    ComposeIfNeeded();
    g.drawImage(0, 0, m_canvas);
    // Keeps outlines and half-drawn shapes out of the strips of the scroll bars.
    g.setClipRect(DrawingArea());
    DrawFeedback(g);
}

QImage CEffectView::RenderWindow()
{
    // Takes the same path as painting on screen, but into an image. The scroll bars are child
    // widgets and do not appear; their strips stay grey.
    QImage out(size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(QColor(192, 192, 192));
    QPainter g(&out);
    PaintView(g);
    return out;
}

void CEffectView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The view is declared opaque, so Qt does not clear it. This corner lies outside both the
    // scroll bars and the drawing area and has to be painted here.
    p.fillRect(QRect(width() - kScrollRoom, height() - kScrollRoom, kScrollRoom, kScrollRoom),
               QColor(192, 192, 192));
    PaintView(p);
}

// ---- mouse ----

void CEffectView::mousePressEvent(QMouseEvent* e)
{
    // Takes the keyboard focus on any button, so that the keys of this window work after a click.
    setFocus(Qt::MouseFocusReason);
    if (e->button() == Qt::LeftButton) {
        if (m_mapGrid)
            MapGridPress(e->position().toPoint());
        else
            OnLButtonDown(e->position(), e->modifiers());
    } else if (e->button() == Qt::RightButton) {
        OnRButtonDown(e->position());
    }
}

void CEffectView::mouseMoveEvent(QMouseEvent* e)
{
    if (m_mapGrid) {
        const int c = canvas::CellSize(m_zoom);
        StatusText(1, canvas::CellStatus(ToCanvas(e->position()), e->position().toPoint(), c, TruncPx(m_offsetX),
                                         TruncPx(m_offsetY), theApp.m_cols, theApp.m_rows));
        if (m_blockDragging) {
            m_blockDragNow = e->position().toPoint();
            update();
        }
        return;
    }
    OnMouseMove(e->position());
}

void CEffectView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    if (m_mapGrid) {
        if (!m_blockDragging)
            return;
        // Dragging ends before the repaint, so the next paint shows the block snapped to cells
        // instead of the raw rectangle. The block's right and bottom lie one past its last cell,
        // which is why the status text gets its size by plain subtraction: left 2 and right 5 make
        // 3 columns.
        m_blockDragging = false;
        m_blockDragNow = e->position().toPoint();
        const QRect r = QRect(m_blockDragStart, m_blockDragNow).normalized();
        const int c = canvas::CellSize(m_zoom);
        m_block = canvas::BlockFromTracker(r.left(), r.top(), r.left() + r.width() - 1, r.top() + r.height() - 1, c,
                                           TruncPx(m_offsetX), TruncPx(m_offsetY), theApp.m_cols, theApp.m_rows);
        StatusText(2, gcFormat(g_langTexts.m_fmtBlock, m_block.left, m_block.top, m_block.right - m_block.left,
                               m_block.bottom - m_block.top));
        if (m_pMapGrid)
            m_pMapGrid->SetBlock(m_block.left, m_block.top, m_block.right, m_block.bottom);
        update();
        return;
    }
    OnLButtonUp(e->position());
}

void CEffectView::MapGridPress(QPoint client)
{
    m_blockDragging = true;
    m_blockDragStart = client;
    m_blockDragNow = client;
}

void CEffectView::OnLButtonDown(QPointF client, Qt::KeyboardModifiers mods)
{
    // Nothing is drawn or selected without a current layer, since its shapes are the ones searched
    // and new shapes go into it.
    if (!m_pCurLayer)
        return;
    const PointF p = ToCanvas(client);
    m_lastPoint = p;
    m_anchorPoint = p;
    m_gestureActive = true;
    switch (m_tool) {
    case 0: {
        // The order of the tests decides what a press means: a handle of the single selected
        // shape, then the body of a selected shape, then another shape of the layer, then empty
        // canvas. Handles come first because they may lie on the shape itself. Codes above 10 are
        // kept directly as the drag mode.
        if (m_selection.size() == 1) {
            const std::int8_t grip = m_selection[0]->HitTestHandle(p.x, p.y, m_zoom);
            if (grip > 10) {
                m_dragMode = std::uint8_t(grip);
                return;
            }
        }
        // Tested before the selection is cleared, so that pressing on one of several selected
        // shapes moves them all.
        for (CGraphic* s : m_selection)
            if (s->HitTest(p.x, p.y)) {
                m_dragMode = 1;
                return;
            }
        if (!(mods & Qt::ControlModifier))
            m_selection.clear();
        for (const auto& s : m_pCurLayer->m_shapes) {
            // The first shape hit in the layer's order is taken, and added only if it is not
            // selected yet.
            if (s->HitTest(p.x, p.y)) {
                if (std::find(m_selection.begin(), m_selection.end(), s.get()) == m_selection.end())
                    m_selection.push_back(s.get());
                // The panel shows the box; showing it changes nothing.
                ShowSelectionFields();
                // Selecting ends the gesture at once: this press does not move the shape, the next
                // one on it does. The release then finds no active gesture and changes nothing.
                EndGesture();
                update();
                return;
            }
        }
        // A press on empty canvas clears the selection even with Ctrl held.
        m_selection.clear();
        ShowSelectionFields();
        m_dragMode = 2;
        update();
        return;
    }
    case 2:
    // Each press adds one point. The shape is built when the right button ends the series.
    case 6: m_newPoints.push_back(p); return;
    case 9: InsertPicture(p); return;
    case 11: InsertText(p); return;
    default: return;
    }
}

void CEffectView::OnMouseMove(QPointF client)
{
    const PointF p = ToCanvas(client);
    StatusText(1, canvas::PointStatus(p));
    if (!m_gestureActive)
        return;
    // These grips change the shape on each move, so they are given the step since the last
    // position; m_lastPoint may only be updated afterwards. The other drags show an outline and
    // are applied on release.
    if (m_tool == 0 && m_dragMode >= 20 && !m_selection.empty()) {
        TrackerGeometry t;
        m_selection[0]->ResizeTracker(t, m_offsetX, m_offsetY, m_zoom, std::int8_t(m_dragMode), p.x - m_lastPoint.x,
                                      p.y - m_lastPoint.y);
        CanvasChanged();
    }
    m_lastPoint = p;
    update();
}

void CEffectView::OnLButtonUp(QPointF client)
{
    if (!m_pCurLayer)
        return;
    const PointF p = ToCanvas(client);
    if (m_tool == 0) {
        if (!m_gestureActive) {
            EndGesture();
            return;
        }
        if (m_dragMode == 1) {
            // The shapes have not moved during the drag, so they take the whole distance from the
            // press at once, and that makes one undo step.
            for (CGraphic* s : m_selection)
                s->Offset(p.x - m_anchorPoint.x, p.y - m_anchorPoint.y);
            SaveUndoStep();
        } else if (m_dragMode == 2) {
            const float l = std::min(m_anchorPoint.x, p.x), r = std::max(m_anchorPoint.x, p.x);
            const float t = std::min(m_anchorPoint.y, p.y), b = std::max(m_anchorPoint.y, p.y);
            // Adds to the selection without duplicates. No undo step is recorded, because
            // selecting does not change the canvas.
            for (const auto& s : m_pCurLayer->m_shapes)
                if (canvas::InRubberBand(*s, l, t, r, b) &&
                    std::find(m_selection.begin(), m_selection.end(), s.get()) == m_selection.end())
                    m_selection.push_back(s.get());
        } else if (m_dragMode >= 11 && !m_selection.empty()) {
            m_selection[0]->ResizeByHandle(std::int8_t(m_dragMode), p.x - m_anchorPoint.x, p.y - m_anchorPoint.y);
            SaveUndoStep();
        }
        EndGesture();
        CanvasChanged();
        return;
    }
    // With tools 2 and 6 the gesture goes on after the release, so that the preview follows the
    // pointer to the next click.
    if (!m_gestureActive || m_tool == 2 || m_tool == 6)
        return;
    if (auto shape = canvas::ShapeFromDrag(m_tool, m_anchorPoint, p, PanelProps()))
        AddShape(std::move(shape));
    EndGesture();
    CanvasChanged();
}

void CEffectView::OnRButtonDown(QPointF client)
{
    const canvas::DrawProps props = PanelProps();
    // Ends a shape built from clicks. Without a current layer the points are dropped. The
    // remaining branches abandon a line being drawn, open the menu for tool 0, or otherwise go
    // back to tool 0.
    if ((m_tool == 2 || m_tool == 6) && !m_newPoints.empty()) {
        if (m_pCurLayer)
            AddShape(canvas::ShapeFromClicks(m_tool, m_newPoints, props));
        m_newPoints.clear();
        CanvasChanged();
    } else if (m_tool == 1 && m_gestureActive) {
        CanvasChanged();
    } else if (m_tool == 0) {
        ShowContextMenu(mapToGlobal(client.toPoint()));
    } else {
        m_tool = 0;
        if (g_pDlgDrawTool)
            g_pDlgDrawTool->SelectTool(0);
    }
    EndGesture();
    update();
}

void CEffectView::EndGesture()
{
    // Ends the drag but leaves m_newPoints alone; the points of an unfinished shape are dropped by
    // the right button.
    m_gestureActive = false;
    m_lastPoint.x = -100.0f;
    m_dragMode = 0;
}

void CEffectView::AddShape(std::unique_ptr<CGraphic> shape)
{
    if (!shape || !m_pCurLayer)
        return;
    // The layer takes ownership. The undo step is recorded after that, because it stores the
    // canvas as it stands. With no shape or no current layer nothing is recorded.
    m_pCurLayer->m_shapes.push_back(std::move(shape));
    SaveUndoStep();
    CanvasChanged();
}

void CEffectView::InsertPicture(PointF p)
{
    const QString path = m_choosePicture ? m_choosePicture(this) : QString();
    // The gesture ends whether or not a file was chosen; an empty path leaves the canvas and the
    // undo steps as they were.
    EndGesture();
    if (path.isEmpty())
        return;
    auto picture = std::make_unique<CPicture>();
    picture->m_x = p.x;
    picture->m_y = p.y;
    QImage image = gc::PictureFile(path).read();
    if (!image.isNull()) {
        // Pixel for pixel, whatever the file's resolution.
        picture->m_bitmap = image.convertToFormat(QImage::Format_ARGB32);
        picture->m_w = float(image.width());
        picture->m_h = float(image.height());
    }
    AddShape(std::move(picture));
}

void CEffectView::InsertText(PointF p)
{
    EndGesture();
    LogFont lf;
    lf.height = -40;
    lf.SetFaceName(g_langTexts.m_fontName.isEmpty() ? QStringLiteral("Arial") : g_langTexts.m_fontName);
    CFontDialogText dlg(&lf, logfont::CF_SCREENFONTS, nullptr, this);
    if (dlg.DoModal() != gc::IDOK)
        return;
    const LogFont chosen = dlg.GetLogFont();
    const canvas::DrawProps props = PanelProps();
    auto text = std::make_unique<CText>();
    text->SetFaceName(chosen.FaceName());
    // Any weight above 400 counts as bold, so 700 sets the flag and 400 does not.
    text->m_fontStyle = (chosen.weight > 400 ? CText::kBold : 0) | (chosen.italic ? CText::kItalic : 0) |
                        (chosen.underline ? CText::kUnderline : 0) | (chosen.strikeOut ? CText::kStrikeOut : 0);
    text->m_color = canvas::OpaqueArgb(props.colour);
    text->m_penWidth = props.penWidth;
    // Cut to the limit before measuring, so that the box below fits the text the shape really
    // holds.
    text->m_text = dlg.m_text.left(CText::kMaxTextUnits);
    text->m_x = p.x;
    text->m_y = p.y;
    const QFontMetricsF metrics(logfont::ToQFont(chosen));
    // The text is wrapped at the canvas width, and the space it then takes becomes the size of the
    // shape.
    const QRectF r = metrics.boundingRect(QRectF(0, 0, m_canvasWidth, m_canvasHeight), Qt::TextWordWrap,
                                          text->m_text);
    text->m_w = float(r.width());
    text->m_h = float(r.height());
    AddShape(std::move(text));
}

void CEffectView::ShowContextMenu(QPoint global)
{
    QMenu menu(this);
    const struct {
        int id;
        const char* text;
    } items[] = {{cmd::EffectUndo, "&Undo"}, {cmd::EffectRedo, "&Redo"}, {cmd::EffectCenterCanvas, "&Centre Canvas"},
                 {cmd::EffectMapGrid, "&Map Grid"}, {cmd::EffectPlay, "&Play"}, {cmd::EffectStop, "&Stop"},
                 {cmd::EffectCut, "Cu&t"}, {cmd::EffectCopy, "C&opy"}, {cmd::EffectPaste, "P&aste"},
                 {cmd::EffectDelete, "&Delete"}, {cmd::EffectSelectAll, "Select A&ll"},
                 {cmd::EffectSetMask, "Set Mas&k"}, {cmd::EffectClearMask, "Clear Mask"}};
    for (const auto& it : items) {
        QAction* a = menu.addAction(tr(it.text));
        // The key of the window's table beside the item, as the menu bar shows it.
        if (const QString key = gc::MenuKeyText(canvas::EffectOfKey, it.id); !key.isEmpty())
            a->setText(a->text() + u'\t' + key);
        gc::CmdUI ui(it.id);
        // The same rules that enable the window's commands elsewhere decide here which items can
        // be chosen.
        OnUpdateCommand(ui);
        a->setEnabled(ui.enabled());
        const int id = it.id;
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    menu.exec(global);
}

// ---- undo ----

void CEffectView::SaveUndoStep()
{
    // Call this after the edit, as it records the canvas as it is now. The folder is set again
    // each time, so the steps follow the application's temporary folder.
    m_undo.SetFolder(theApp.m_tempDir);
    m_undo.Record(g_layerList, m_pCurLayer);
    CanvasEdited();
}

void CEffectView::CanvasEdited()
{
    NoteDocumentChanged();
}

void CEffectView::ResetUndo()
{
    // The canvas as it is now is the first step; that is no edit.
    m_undo.Reset();
    m_undo.SetFolder(theApp.m_tempDir);
    m_undo.Record(g_layerList, m_pCurLayer);
}

bool CEffectView::StepUndo(bool back)
{
    m_undo.SetFolder(theApp.m_tempDir);
    // The layers are lent to the undo list and moved back whatever the outcome, so g_layerList is
    // filled again before a failed step returns.
    CLayerList layers = std::move(g_layerList);
    CLayer* cur = m_pCurLayer;
    const bool ok = back ? m_undo.Undo(layers, cur) : m_undo.Redo(layers, cur);
    g_layerList = std::move(layers);
    if (!ok)
        return false;
    // The current layer is taken over only after a successful step. The selection holds bare
    // pointers to shapes the step may have replaced, so it is emptied before anything draws or
    // reads it.
    m_pCurLayer = cur;
    m_selection.clear();
    EndGesture();
    if (g_pDlgDrawTool)
        g_pDlgDrawTool->RefreshLayerList();
    CanvasChanged();
    // The canvas is another one now: what a saved file holds is not what the window shows.
    CanvasEdited();
    return true;
}

void CEffectView::OnUndo()
{
    StepUndo(true);
}

void CEffectView::OnRedo()
{
    StepUndo(false);
}

// ---- playback ----

void CEffectView::SetCursors(int frame)
{
    // Each set passes its own length, or 0 when it has no frame list, so sets of different lengths
    // can each get their own cursor. The copy stops at the shorter of the two arrays.
    std::vector<int> lengths;
    for (int i = 0; i < g_frameManager.GetCount(); ++i) {
        const CFrameList* list = g_frameManager.Frames(i);
        lengths.push_back(list ? list->size() : 0);
    }
    const std::vector<std::int32_t> cursors = canvas::SetCursors(frame, lengths);
    for (std::size_t i = 0; i < cursors.size() && i < g_frameManager.m_playCursor.size(); ++i)
        g_frameManager.m_playCursor[i] = cursors[i];
}

void CEffectView::OnPlay()
{
    // Needs a current set with at least two frames, and does nothing while already playing.
    if (m_playing || !g_pFrames || g_pFrames->size() < 2)
        return;
    m_playing = 1;
    g_curFrame = 0;
    // The effect runs as long as its longest set: sets of 30 and 12 frames give 30.
    m_playFrameCount = 0;
    for (int i = 0; i < g_frameManager.GetCount(); ++i)
        if (const CFrameList* list = g_frameManager.Frames(i))
            m_playFrameCount = std::max(m_playFrameCount, list->size());
    if (!m_musicPath.isEmpty()) {
        m_pMusic = std::make_unique<canvas::CPlayerWM>();
        if (!m_pMusic->Create(m_musicPath)) {
            // The path stays (the document keeps its music); the effect plays silently.
            m_pMusic.reset();
            // The message appears once; m_musicSilent holds it back on later plays.
            if (!m_musicSilent)
                StatusText(0, tr("The music cannot be played here: the effect plays without sound."));
            m_musicSilent = true;
        }
    }
    const int fps = Shell().FrameRate();
    m_clock.Start(m_now(), m_playFrameCount, 0, canvas::FramePeriod(fps));
    SetCursors(0);
    // The first tick comes from the event loop rather than from this call. Without m_clockDriven
    // no timer runs, and the ticks have to be called from elsewhere.
    if (m_clockDriven)
        m_playTimer.start(0);
}

void CEffectView::PlaybackTick()
{
    if (!m_playing)
        return;
    // Taken before the frame is composed, so that the clock gets both the start and the end of the
    // work when it sets the next wait.
    const std::int64_t t0 = m_now();
    const int frame = m_clock.Frame();
    SetCursors(frame);
    const QRect area = DrawingArea();
    if (m_canvas.size() != area.size())
        m_canvas = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    // The cursors have just moved to another frame, so what the sampler held for the last one is
    // discarded before drawing.
    shapes::CanvasSampler().Clear();
    shapes::ComposeCanvas(m_canvas, g_layerList, m_offsetX, m_offsetY, m_zoom, true, m_canvasWidth, m_canvasHeight);
    // Painting ignores the mark while playing. It makes the first paint after the stop compose the
    // canvas again in its resting state.
    m_canvasDirty = true;
    update();
    // The frame number shown; the current frame of the set stays within the set.
    if (g_pFrames && g_pFrames->size() > 0)
        g_curFrame = frame % g_pFrames->size();
    Shell().SetFrameNumber(frame + 1);
    m_clock.Next(t0, m_now());
    if (m_clockDriven)
        m_playTimer.start(m_clock.Wait());
}

void CEffectView::OnStop()
{
    StopPlayback(true);
}

void CEffectView::StopPlayback(bool ui)
{
    m_playTimer.stop();
    // Remembered before m_playing is cleared, so that the sampler is emptied only if something was
    // playing. The rest may run at any time, including when nothing plays.
    const bool was = m_playing != 0;
    m_playing = 0;
    g_frameManager.m_playCursor.fill(-1);
    if (m_pMusic) {
        m_pMusic->Stop();
        m_pMusic.reset();
    }
    if (was)
        shapes::CanvasSampler().Clear();
    if (!ui)
        return;
    // With ui set the display goes back to the first frame. m_playing is already 0 here, so the
    // repaint composes the canvas normally.
    g_curFrame = 0;
    Shell().SetFrameNumber(1);
    CanvasChanged();
}
