/*
 * Draws a 3 x 3 grid of arrow buttons with an empty middle and turns a click into one step of the
 * frame view's selection. The buttons are not widgets: the mouse handlers hit-test the cells, keep
 * the hover or press mark in the state array and ask for a repaint, and paintEvent draws from that
 * array. A button's index ties together its cell, its arrow and its step, so the tables must keep
 * the same order.
 */
#include "frametools/DlgBlock.h"

#include "core/model/FrameUndo.h"
#include "core/model/LangTexts.h"
#include "core/frameview/GlowcastView.h"
#include "frametools/FrameRangeOps.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRadioButton>

namespace {
// Cell (column, row) of each button in the 3 x 3 grid.
constexpr int kCellOf[8][2] = {{0, 1}, {2, 1}, {1, 0}, {1, 2}, {0, 0}, {2, 0}, {0, 2}, {2, 2}};
constexpr int kRowTop[3] = {80, 112, 144};
// The arrow's direction per button (x, y).
constexpr int kDir[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
} // namespace

CDlgBlock::CDlgBlock(CGlowcastView* view) : gc::Dialog(IDD, view), m_view(view)
{
    setWindowTitle(tr("Block"));
    setWindowFlag(Qt::Tool);
    setModal(false);
    // Without tracking, moves would arrive only while a mouse button is held, and no arrow would
    // light up under the pointer.
    setMouseTracking(true);
    setFixedSize(m_gridLeft * 2 + 14 + 3 * kCell, 190);
    auto* lx = new QLabel(tr("X step:"), this);
    auto* ly = new QLabel(tr("Y step:"), this);
    auto* ex = new QLineEdit(this);
    auto* ey = new QLineEdit(this);
    auto* move = new QRadioButton(tr("Move"), this);
    auto* grow = new QRadioButton(tr("Enlarge"), this);
    lx->setGeometry(8, 8, 50, 22);
    ex->setGeometry(60, 8, 40, 22);
    ly->setGeometry(8, 34, 50, 22);
    ey->setGeometry(60, 34, 40, 22);
    move->setGeometry(110, 8, 90, 22);
    grow->setGeometry(110, 34, 90, 22);
    setItem(IDC_STEP_X, ex);
    setItem(IDC_STEP_Y, ey);
    setItem(IDC_MOVE, move);
    setItem(IDC_ENLARGE, grow);
    SetDlgItemInt(IDC_STEP_X, 1);
    SetDlgItemInt(IDC_STEP_Y, 1);
    CheckDlgButton(IDC_MOVE, true);
}

QRect CDlgBlock::ButtonRect(int b) const
{
    // Button 1 sits in cell (2, 1): with m_gridLeft at 45, x = 45 + 14 + 2 * 32 = 123 and y = 112.
    return QRect(m_gridLeft + 14 + kCell * kCellOf[b][0], kRowTop[kCellOf[b][1]], kCell, kCell);
}

int CDlgBlock::ButtonAt(QPoint p) const
{
    for (int b = 0; b < 8; ++b)
        if (ButtonRect(b).contains(p))
            return b;
    return -1;
}

// Carries the mark from the old button to the one now under the pointer. A pressed mark (2) moves
// along when dragging from one arrow to the next; once the pointer has left the grid the mark is
// gone, and the next button starts at 1.
void CDlgBlock::OnMouseMove(QPoint p)
{
    std::uint8_t v = 1;
    int before = -1;
    for (int b = 0; b < 8; ++b)
        if (m_buttonState[std::size_t(b)] != 0) {
            v = m_buttonState[std::size_t(b)];
            before = b;
            break;
        }
    m_buttonState.fill(0);
    const int now = ButtonAt(p);
    if (now >= 0)
        m_buttonState[std::size_t(now)] = v;
    if (now != before)
        update();
}

void CDlgBlock::OnLButtonDown(QPoint p)
{
    m_buttonState.fill(0);
    if (const int b = ButtonAt(p); b >= 0)
        m_buttonState[std::size_t(b)] = 2;
    update();
}

// Acts on the button under the release point, whichever one was pressed. The selection stays as it
// was when there is no button or view, when either step can't be read, or when BlockStep returns
// false.
void CDlgBlock::OnLButtonUp(QPoint p)
{
    m_buttonState.fill(0);
    const int b = ButtonAt(p);
    if (b < 0)
        return;
    m_buttonState[std::size_t(b)] = 1;
    update();
    if (!m_view)
        return;
    const FrameTarget t = CurrentFrameTarget();
    bool okX = false, okY = false;
    const int dx = GetDlgItemInt(IDC_STEP_X, &okX);
    const int dy = GetDlgItemInt(IDC_STEP_Y, &okY);
    if (!okX || !okY)
        return;
    // The step is worked out on a copy, so the view's selection is replaced only after it has
    // succeeded.
    CellRect r = m_view->m_selection;
    if (!frametools::BlockStep(r, b, IsDlgButtonChecked(IDC_MOVE), dx, dy, t.width, t.height))
        return;
    m_view->m_selection = r;
    m_view->update();
    m_view->Host().SetStatusText(2, gcFormat(g_langTexts.m_fmtBlock, r.left, r.top, r.right - r.left, r.bottom - r.top));
}

void CDlgBlock::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        OnLButtonDown(e->position().toPoint());
}
void CDlgBlock::mouseMoveEvent(QMouseEvent* e) { OnMouseMove(e->position().toPoint()); }
void CDlgBlock::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        OnLButtonUp(e->position().toPoint());
}

void CDlgBlock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPalette& pal = palette();
    for (int b = 0; b < 8; ++b) {
        const QRect r = ButtonRect(b);
        const std::uint8_t s = m_buttonState[std::size_t(b)];
        // A 3-D frame: sunken when pressed, raised otherwise.
        const QColor lightEdge = s == 2 ? pal.color(QPalette::Shadow) : pal.color(QPalette::Light);
        const QColor darkEdge = s == 2 ? pal.color(QPalette::Light) : pal.color(QPalette::Shadow);
        // Smoothing is off for the frame, so its one-pixel edges stay sharp, and on again below
        // for the slanted sides of the arrow.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(r, pal.color(QPalette::Button));
        p.setPen(lightEdge);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(darkEdge);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        // The arrow, moved up by 2 pixels.
        const QColor ink = s == 1 ? QColor(255, 0, 0) : s == 2 ? QColor(255, 0, 255) : pal.color(QPalette::ButtonText);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        const QPointF c(r.center().x() + 0.5, r.center().y() - 1.5);
        QPointF d(kDir[b][0], kDir[b][1]);
        const double len = std::hypot(d.x(), d.y());
        // Scaling the direction to length 1 makes diagonal arrows as long as straight ones: (1, 1)
        // becomes about (0.71, 0.71).
        d /= len;
        const QPointF n(-d.y(), d.x());
        const QPointF tip = c + d * 10, back = c - d * 9;
        const QPointF headBase = c + d * 1;
        QPolygonF arrow;
        // The outline runs from the tip round the head and shaft and back. For button 1, which
        // points right, the tip lies 10 right of c, the head is 16 high, and the shaft is 6 high
        // and ends 9 left of c.
        arrow << tip << headBase + n * 8 << headBase + n * 3 << back + n * 3 << back - n * 3 << headBase - n * 3
              << headBase - n * 8;
        p.drawPolygon(arrow);
    }
}
