// The frame view's cursors: which one the tool and the state call for at a point, and the
// cursors drawn for the pencil and the flood fill.
#include "core/frameview/GlowcastView.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Cursors of the view (the ids of their resources), and the tracker's hit codes offset by
// kTrackerCursor.
constexpr int kArrowCursor = 0;
constexpr int kPencilCursor = 243;
constexpr int kShapeCursor = 138;
constexpr int kFillCursor = 147;
constexpr int kBandCursor = 150;
constexpr int kDragCursor = 200;
// Lies above the other ids, so one comparison in cursorOf tells tracker ids apart; Middle, hit
// code 8, becomes 1008.
constexpr int kTrackerCursor = 1000;

// A small pencil, its tip (the hot spot) at the bottom left.
QCursor pencilCursor()
{
    QPixmap pm(32, 32);
    // A new pixmap has undefined contents, so it must be cleared before anything is drawn on it.
    pm.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is handed to QCursor.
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
    // The hot spot repeats the point where both paths start; move the tip and this must move with
    // it.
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
        // The bucket is drawn around its own origin, so the rotation tips it in place about (16,
        // 14).
        p.translate(16, 14);
        p.rotate(-35);
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(-6, -7, 13, 14));
        // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half circle,
        // the bucket's handle.
        p.drawArc(QRectF(-5, -12, 11, 10), 0, 180 * 16);
        // Back to plain pixmap coordinates, so that the drop is not tilted and its lowest point
        // matches the hot spot (5, 29).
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
    // Built once, on the first call rather than at program load, because a QPixmap needs the GUI
    // application to exist.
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
    // Opposite handles share a cursor because they resize along the same line.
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

} // namespace

// The order of the tests is the priority: an active drawing tool decides alone, then the block
// mode, then a running drag, and only then what lies under the point.
int CGlowcastView::CursorIdAt(int x, int y) const
{
    const FrameDrawingState d = Host().DrawingState();
    switch (d.ActiveTool()) {
    case 5: return kFillCursor;
    case 1: return kPencilCursor;
    case 2:
    case 3:
    case 4: return kShapeCursor;
    default: break;
    }
    if (!m_blockMode)
        return m_dragging ? kDragCursor : kArrowCursor;
    // While tracking, the hit stored at the press counts, not the point, so the cursor stays the
    // same when the pointer runs ahead of an edge that stopped at its minimum size.
    if (m_tracker.Active())
        return m_tracker.RubberBand() ? kBandCursor : kTrackerCursor + static_cast<int>(m_tracker.Hit());
    const CellRect sel = Selection();
    if (!sel.IsEmpty()) {
        const fv::CellLayout l = Layout();
        const fv::TrackerHit hit =
            fv::HitTestTracker(fv::EdgesOf(fv::TrackerRect(sel, l)), fv::TrackerHandleSize(l), x, y);
        // None is -1 and would give id 999, which is no tracker id, so it has to be sorted out
        // before the offset is added.
        if (hit != fv::TrackerHit::None)
            return kTrackerCursor + static_cast<int>(hit);
    }
    // Off the tracker, the cross shows that a new band can be drawn or that a drag is under way;
    // an existing selection otherwise leaves the arrow.
    return sel.IsEmpty() || m_dragging ? kBandCursor : kArrowCursor;
}

void CGlowcastView::updateCursor(int x, int y)
{
    const int id = CursorIdAt(x, y);
    // Mouse moves mostly repeat the same id, so the widget's cursor is set only on a change. Code
    // that sets the cursor elsewhere must keep m_cursorId in step, or this test skips a needed
    // update.
    if (id == m_cursorId)
        return;
    m_cursorId = id;
    setCursor(cursorOf(id));
}
