// The frame view's keys and mouse: the key table's actions, the paint tools, dragging the
// matrix, the selection tracker in block mode and the popup menu.
#include "core/frameview/GlowcastView.h"

#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "core/model/LangTexts.h"
#include "core/frameview/FrameCommands.h"
#include "core/frameview/FramePaint.h"
#include "core/frameview/FrameViewTools.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

paint::Cell cellOf(fv::CellPos p) { return {p.c, p.r}; }

} // namespace

// ---- keys ----

void CGlowcastView::keyPressEvent(QKeyEvent* e)
{
    // The key goes on to QWidget, and from there to the parent, only when OnKeyDown reports it as
    // not handled.
    if (OnKeyDown(e->key(), e->modifiers(), e->modifiers() & Qt::KeypadModifier)) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Returns false only for a key without an action that asks for no redraw either. A handled key
// counts as taken even when it changes nothing, such as a zoom step at the limit.
bool CGlowcastView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers, bool keypad)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const fops::KeyCommand k = fops::MapKey(key, ctrl, shift, keypad);
    // The key table decides on the redraw for most actions; the zoom keys replace its answer with
    // whether the zoom really changed.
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
        // While this flag is set onScrollAction returns at once, so bringing a bar into line with
        // the new centre is not taken for a scroll by the user.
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

// ---- paint tools, selection and mouse ----

CellRect CGlowcastView::Selection() const { return fv::ClampSelection(m_selection, theApp.m_cols, theApp.m_rows); }

// Outside block mode the area is the whole matrix, whatever selection is still stored. In block
// mode an empty selection gives no area at all, which callers must tell apart from the whole
// matrix.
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
    // A move event carries no button of its own, so the held state comes from buttons().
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
    // Asked again because the expansion above may have left the frame without a body.
    return f && f->HasBody() ? f : nullptr;
}

// Must run before the first change to the pixels, since it saves the frame as it stands.
// OnLButtonDown clears the flag at each press, so a drag of many moves makes a single undo step.
void CGlowcastView::recordPaintUndo()
{
    if (m_paintRecorded)
        return;
    m_paintRecorded = true;
    SaveUndo(FrameUndoStep::Rewrite, g_curFrame, 1);
}

bool CGlowcastView::paintPress(const FrameDrawingState& d, fv::CellPos cell)
{
    const int tool = d.ActiveTool();
    CFrameData* f = paintableFrame();
    if (!f)
        return false;
    // Remembered so that paintMove can tell whether the current frame is still the one pressed on.
    m_paintTarget = f;
    const paint::Bgr colour = paint::FromColorRef(d.colour);
    const paint::Cell c = cellOf(cell);
    // Tools 1 and 2 mark the pressed cell at once, so a click without a move leaves a dot. For
    // tool 2 this comes before the copy below is taken, so the dot is part of that copy.
    if ((tool == 1 || tool == 2) && paint::InFrame(*f, c)) {
        recordPaintUndo();
        paint::SetCell(*f, c, colour);
        update();
    } else if (tool == 5 && paint::FillChanges(*f, c, colour)) {
        // Reached only when the fill would change something, so a fill without effect leaves no
        // undo step.
        recordPaintUndo();
        paint::FloodFill(*f, c, colour);
        update();
    }
    // The line, rectangle and ellipse are drawn afresh from this copy at every move.
    if (tool >= 2 && tool <= 4)
        m_pSnapshot = std::make_unique<CFrameData>(f->Width(), f->Height(), f);
    // For the paint tools the anchor is a cell; for dragging the matrix the same two fields hold
    // pixels. It is stored for a press outside the matrix too, so a stroke that enters later
    // starts from there.
    m_anchorX = cell.c;
    m_anchorY = cell.r;
    return true;
}

void CGlowcastView::paintMove(const FrameDrawingState& d, fv::CellPos cell)
{
    // The tool is read afresh at each move, so it can differ from the one the press was made with.
    const int tool = d.ActiveTool();
    CFrameData* f = g_pFrames ? g_pFrames->get(g_curFrame) : nullptr;
    // Only into the frame the press was made on (playback may have moved on).
    if (!f || f != m_paintTarget || !f->HasBody())
        return;
    const paint::Bgr colour = paint::FromColorRef(d.colour);
    const paint::Cell anchor{m_anchorX, m_anchorY};
    const paint::Cell to = cellOf(cell);
    switch (tool) {
    // The anchor follows the pointer, which joins the strokes even when moves skip cells: a press
    // at column 3 with moves to 7 and 12 draws 3 to 7, then 7 to 12.
    case 1:
        recordPaintUndo();
        paint::DrawLine(*f, anchor, to, colour, d.penWidth);
        m_anchorX = cell.c;
        m_anchorY = cell.r;
        break;
    case 2:
    case 3:
    case 4:
        // There is no copy when the press was made with a tool outside 2 to 4.
        if (!m_pSnapshot)
            return;
        // Saved before the copy is put back and the shape drawn. Tools 3 and 4 first record here,
        // so a click without a move adds no undo step for them.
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

// A paint tool takes the press first, even in block mode. Without one, block mode offers it to the
// tracker, and a press the tracker does not take drags the matrix.
void CGlowcastView::OnLButtonDown(int x, int y)
{
    const FrameDrawingState d = Host().DrawingState();
    const int tool = d.ActiveTool();
    const fv::CellLayout l = Layout();
    const fv::CellPos cell = fv::CellAt(l, x, y);
    if (tool != 0) {
        m_paintTool = tool;
        // Cleared before paintPress, which records the undo step and sets the target. If it finds
        // no frame the target stays null, and paintMove then draws nothing.
        m_paintRecorded = false;
        m_paintTarget = nullptr;
        m_pSnapshot.reset();
        paintPress(d, cell);
        if (fv::InMatrix(l, cell))
            m_statusCell = cell;
        // After painting, so that the colour shown is the new one.
        showPointerStatus();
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
    // Pixels here, not cells: OnMouseMove adds the distance from this point to the centre.
    m_anchorX = x;
    m_anchorY = y;
    updateCursor(x, y);
}

void CGlowcastView::showCellStatus(fv::CellPos cell)
{
    // Cells count from 0 inside and from 1 on the status line: column 0, row 4 shows as X: 1, Y:
    // 5.
    Host().SetStatusText(1, QString::asprintf("X: %d, Y: %d", cell.c + 1, cell.r + 1));
}

// Works from the last cell pointed at, not from the mouse, so RefreshStatus can show the colour
// anew without a mouse move.
void CGlowcastView::showPointerStatus()
{
    if (!m_statusCell)
        return;
    const fv::CellPos cell = *m_statusCell;
    if (!fv::InMatrix(Layout(), cell)) {
        // The matrix changed under it (another set, a new document).
        m_statusCell.reset();
        Host().SetStatusText(1, QString());
        Host().SetStatusText(3, QString());
        return;
    }
    showCellStatus(cell);
    const CFrameData* f = g_pFrames ? g_pFrames->get(g_curFrame) : nullptr;
    paint::Bgr c;
    if (f && paint::CellColour(*f, cellOf(cell), c))
        Host().SetStatusText(3, QString::asprintf("R:%3d, G:%3d, B:%3d", c.r, c.g, c.b));
    else
        Host().SetStatusText(3, QString());
}

void CGlowcastView::showSelectionStatus()
{
    const CellRect s = Selection();
    if (!m_blockMode || s.IsEmpty())
        Host().SetStatusText(2, QString());
    else
        Host().SetStatusText(2, gcFormat(g_langTexts.m_fmtBlock, s.left, s.top, s.right - s.left, s.bottom - s.top));
}

void CGlowcastView::RefreshStatus()
{
    // A hidden view leaves the host's status line alone.
    if (!isVisible())
        return;
    showSelectionStatus();
    showPointerStatus();
}

void CGlowcastView::OnMouseMove(int x, int y, bool leftHeld)
{
    const FrameDrawingState d = Host().DrawingState();
    const int tool = d.ActiveTool();
    const fv::CellLayout l = Layout();
    const fv::CellPos cell = fv::CellAt(l, x, y);
    // Before the matrix test, so a selection can be dragged beyond the edge of the matrix.
    if (m_tracker.Active()) {
        m_tracker.Move(x, y);
        update();
    }
    if (fv::InMatrix(l, cell)) {
        m_statusCell = cell;
        // Requires a press that began with a paint tool; the release sets m_paintTool back to -1.
        // Tool 5 is left out because it acts on the press alone.
        if (tool >= 1 && tool <= 4 && leftHeld && m_paintTool > 0)
            paintMove(d, cell);
        showPointerStatus();
    }
    if (m_dragging) {
        // Added in 64 bits and then clamped, so a far drag cannot overflow. The anchor moves
        // along, so each event adds only its own step: centre 400, anchor 100 and pointer 130 give
        // centre 430 and anchor 130.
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
    // Nothing is left to commit: the last move already drew the shape into the frame.
    m_pSnapshot.reset();
    m_paintTool = -1;
    m_paintTarget = nullptr;
    if (m_tracker.Active()) {
        // Until here m_selection keeps its old value while paintAll draws the tracker's own
        // rectangle. Only a drag that End() accepts replaces it, snapped to cells through the
        // current layout.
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
    // Built at first use and then kept; a null result is not remembered as final, so the next
    // right click asks again.
    if (!m_popup)
        m_popup = FrameViewTools().BuildPopup(*this);
    return m_popup;
}

void CGlowcastView::OnBlockTool()
{
    m_blockMode = m_blockMode ? 0 : 1;
    // Drops a drag still in progress, whether the mode is being entered or left.
    m_tracker.Cancel();
    if (m_blockMode) {
        // The panel is made once and afterwards only shown and hidden. Block mode works without it
        // when the tools supply none.
        if (!m_pDlgBlock)
            m_pDlgBlock = FrameViewTools().CreateBlockPanel(*this);
        if (m_pDlgBlock)
            m_pDlgBlock->show();
        // Gives the selection zero width, so block mode starts empty and the next press draws a
        // rubber band.
        m_selection.left = m_selection.right;
    } else if (m_pDlgBlock) {
        m_pDlgBlock->hide();
    }
    showSelectionStatus();
    update();
}
