/*
 * Draws a red frame window that marks a screen area, with two enlarged views beside it, and a
 * picker that is dragged over other windows. A press on the frame is offered to the window system
 * first and falls back to dragging done here; either way the new geometry arrives in moveEvent()
 * or resizeEvent(), where report() refreshes the boxes and emits rectChanged(). setFrameRect()
 * holds that signal back. The picker only emits found() with a rectangle; moving the frame is left
 * to the receiver.
 */
#include "frametools/capture/GatherWnd.h"

#include "core/model/LangTexts.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace capture {

// One magnifying box: a small input-transparent window showing a 20 x 20 screen area at 4x
// with its grid.
class MagnifierBox : public QWidget {
public:
    MagnifierBox()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                               | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        resize(80, 80);
    }
    // Window 0 makes grabWindow() read the screen itself, so area is in screen coordinates. The
    // picture is a snapshot: it stays as it is until the next call.
    void showArea(const QRect& box, const QRect& area)
    {
        if (QScreen* s = QGuiApplication::primaryScreen())
            m_view = s->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
        setGeometry(box);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (!m_view.isNull())
            p.drawImage(QRect(0, 0, 80, 80), m_view);
        p.setPen(QColor(255, 0, 0));
        p.drawRect(0, 0, 79, 79);
        // The cross parts the box after 10 of the 20 source pixels, since 10 x 4 = 40.
        p.drawLine(40, 0, 40, 79);
        p.drawLine(0, 40, 79, 40);
    }

private:
    QImage m_view;
};

CGatherWnd::CGatherWnd(QWidget* owner)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    Q_UNUSED(owner);
    setWindowTitle(g_langTexts.m_titleCapture);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // as the pointer passes over the bands.
    setMouseTracking(true);
    setMinimumSize(1, 1);
    MakeTranslucent();
}

CGatherWnd::~CGatherWnd()
{
    // The boxes are windows without a parent, so Qt does not delete them along with the frame.
    for (MagnifierBox*& b : m_boxes) {
        delete b;
        b = nullptr;
    }
}

void CGatherWnd::MakeTranslucent()
{
    m_translucent = true;
    setWindowOpacity(98 / 255.0);
    updateMask();
    update();
}

void CGatherWnd::MakeOpaque()
{
    m_translucent = false;
    setWindowOpacity(1.0);
    clearMask();
    update();
}

void CGatherWnd::updateMask()
{
    // Without a compositor the opacity has no effect: show only the red band and the caption,
    // so that what lies inside stays visible.
    if (!m_translucent || HasCompositor() || width() <= 12 || height() <= 12) {
        clearMask();
        return;
    }
    QRegion r(rect());
    r -= QRegion(rect().adjusted(6, 6, -6, -6));
    // The tab is taller than the band, so it is added back after the inside is cut out. A 200 x
    // 100 frame gets a hole of 188 x 88 at (6, 6), less what the tab covers.
    r += QRegion(caption().rect);
    setMask(r);
}

CGatherWnd::Caption CGatherWnd::caption() const
{
    // Bold in the window's size; on a frame too narrow for it, smaller down to 7 pixels, and cut
    // short with an ellipsis only below that.
    Caption c;
    c.font = font();
    c.font.setBold(true);
    const int room = std::max(0, width() - 16);
    // A font sized in points reports a pixelSize() of -1, so the first pass starts from the font's
    // height; later passes take off one pixel each. Reaching 7 ends the loop even when the title
    // is still too wide.
    while (QFontMetrics(c.font).horizontalAdvance(windowTitle()) > room && c.font.pixelSize() != 7) {
        const int px = c.font.pixelSize() > 0 ? c.font.pixelSize() : QFontMetrics(c.font).height();
        c.font.setPixelSize(std::max(7, px - 1));
    }
    const QFontMetrics fm(c.font);
    c.text = fm.elidedText(windowTitle(), Qt::ElideRight, room);
    // A red tab hanging from the top band, as wide as the caption needs: it is drawn and kept
    // in the window mask from this one rectangle, so no part of the text is ever cut away.
    const int w = fm.horizontalAdvance(c.text) + 16;
    const int h = fm.height() + 8;
    c.rect = QRect((width() - w) / 2, 0, w, h).intersected(rect());
    return c;
}

// Move and resize events delivered during setGeometry() find m_quiet set, so a caller that answers
// rectChanged() by setting the frame does not start a loop.
void CGatherWnd::setFrameRect(const QRect& r)
{
    m_quiet = true;
    setGeometry(r);
    m_quiet = false;
    updateMagnifiers();
}

// Null for an index other than 0 or 1 and until updateMagnifiers() has made the box; a box that is
// merely hidden is still returned.
QWidget* CGatherWnd::magnifier(int i) const { return i >= 0 && i < 2 ? m_boxes[i] : nullptr; }

void CGatherWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(QColor(255, 0, 0), 6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(rect().adjusted(3, 3, -3, -3));
    // The caption in white on a red tab of the border: readable on any background, with or
    // without a compositor.
    const Caption c = caption();
    p.fillRect(c.rect, QColor(255, 0, 0));
    p.setFont(c.font);
    p.setPen(Qt::white);
    p.drawText(c.rect, Qt::AlignCenter | Qt::TextSingleLine, c.text);
}

void CGatherWnd::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint at = e->position().toPoint();
    const Band band = HitBand(at.x(), at.y(), width(), height());
    QWindow* w = windowHandle();
    // When the window system accepts the move or resize, it runs the drag itself and m_dragging
    // stays false. Only a refusal, or a missing window handle, leads to the fallback below.
    const bool system = w && (band == Band::Move ? w->startSystemMove()
                                                 : w->startSystemResize(Qt::Edges(BandEdges(band))));
    if (system)
        return;
    m_dragging = true;
    m_dragBand = band;
    m_dragStart = e->globalPosition().toPoint();
    m_dragRect = geometry();
}

void CGatherWnd::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    if (!m_dragging) {
        setCursor(Qt::CursorShape(BandCursor(HitBand(at.x(), at.y(), width(), height()))));
        return;
    }
    // Each step is worked out from the geometry at the press and the whole distance since then, in
    // global coordinates, because the window moves under the pointer and local positions would
    // shift with it.
    const QPoint d = e->globalPosition().toPoint() - m_dragStart;
    QRect r = m_dragRect;
    const int edges = BandEdges(m_dragBand);
    if (edges == 0) {
        r.translate(d);
    } else {
        // An edge stops at the opposite one, so the frame keeps at least one pixel and never turns
        // inside out. With left 100 and right 299, a drag of 250 to the right gives left 299, a
        // width of 1.
        if (edges & Qt::LeftEdge)
            r.setLeft(std::min(r.left() + d.x(), r.right()));
        if (edges & Qt::RightEdge)
            r.setRight(std::max(r.right() + d.x(), r.left()));
        if (edges & Qt::TopEdge)
            r.setTop(std::min(r.top() + d.y(), r.bottom()));
        if (edges & Qt::BottomEdge)
            r.setBottom(std::max(r.bottom() + d.y(), r.top()));
    }
    setGeometry(r);
}

void CGatherWnd::mouseReleaseEvent(QMouseEvent*) { m_dragging = false; }

void CGatherWnd::moveEvent(QMoveEvent*) { report(); }

void CGatherWnd::resizeEvent(QResizeEvent*)
{
    updateMask();
    report();
}

void CGatherWnd::changeEvent(QEvent* e)
{
    // A new caption (another language) needs a tab of its own width.
    if (e->type() == QEvent::WindowTitleChange || e->type() == QEvent::FontChange)
        updateMask();
    QWidget::changeEvent(e);
}

void CGatherWnd::showEvent(QShowEvent*) { updateMagnifiers(); }

void CGatherWnd::hideEvent(QHideEvent*)
{
    // The boxes are separate windows and would stay on the screen after the frame is gone.
    for (MagnifierBox* b : m_boxes)
        if (b)
            b->hide();
}

void CGatherWnd::report()
{
    updateMagnifiers();
    if (!m_quiet)
        emit rectChanged(geometry());
}

// Boxes are made at the first visible update and then reused. Nothing is grabbed while the frame
// is hidden; showEvent() catches up.
void CGatherWnd::updateMagnifiers()
{
    if (!isVisible() || !ScreenCaptureAvailable())
        return;
    const Magnifier m = MagnifierGeometry(geometry());
    for (int i = 0; i < 2; ++i) {
        if (!m_boxes[i])
            m_boxes[i] = new MagnifierBox;
        // The box must not show itself: hide, grab, show.
        m_boxes[i]->hide();
        m_boxes[i]->showArea(i == 0 ? m.boxTopLeft : m.boxBottomRight, i == 0 ? m.areaTopLeft : m.areaBottomRight);
        m_boxes[i]->show();
    }
}

// ---------------------------------------------------------------- finder

namespace {
QPixmap finderIcon(bool dragging)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    p.drawRect(1, 1, 29, 29);
    // During a drag the icon is left empty, as the cross is then the mouse cursor.
    if (!dragging) {
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawEllipse(QPoint(16, 16), 8, 8);
        p.drawLine(16, 4, 16, 28);
        p.drawLine(4, 16, 28, 16);
    }
    return pm;
}
} // namespace

CFinderTool::CFinderTool(QWidget* parent) : QLabel(parent)
{
    setFixedSize(32, 32);
    setToolTip(tr("Drag onto a window to capture its area"));
    showIcon(false);
    m_locator = [this](QPoint global) -> std::optional<FoundWindow> {
        // Collected anew at each call, so windows opened since the tool was made are left out too.
        QSet<quintptr> own;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                own.insert(quintptr(w->winId()));
        Q_UNUSED(this);
        return WindowAt(global, own);
    };
}

void CFinderTool::showIcon(bool dragging) { setPixmap(finderIcon(dragging)); }

void CFinderTool::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // Forgetting the last rectangle lets a new drag report the same window again.
    m_last.reset();
    showIcon(true);
    grabMouse(Qt::CrossCursor);
}

void CFinderTool::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragging)
        track(e->globalPosition().toPoint());
}

void CFinderTool::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_dragging)
        return;
    // The release point counts as well, so a window reached without a move event in between is
    // still found.
    track(e->globalPosition().toPoint());
    m_dragging = false;
    releaseMouse();
    showIcon(false);
}

void CFinderTool::track(QPoint global)
{
    if (!m_locator)
        return;
    const std::optional<FoundWindow> w = m_locator(global);
    if (!w)
        return;
    // The client rectangle is known exactly: the frame goes onto it.
    if (m_last && *m_last == w->client)
        return;
    m_last = w->client;
    emit found(w->client);
}

} // namespace capture
