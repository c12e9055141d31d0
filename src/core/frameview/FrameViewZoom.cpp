// The frame view's geometry, zoom and scrolling: the layout of the matrix, fit, the zoom steps
// of the keys and the wheel, and the two scroll bars tied to the centre of the matrix.
#include "core/frameview/GlowcastView.h"

#include "core/model/GlowcastApp.h"

#include <QCursor>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Actions without a case, such as a jump to either end of the bar, become Other.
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

// Computed afresh from the zoom, centre and matrix size at each call, so there is no stored layout
// to bring up to date after changing them.
fv::CellLayout CGlowcastView::Layout() const
{
    return fv::MakeLayout(m_zoom, m_cellMulX, m_cellMulY, theApp.m_cols, theApp.m_rows, m_centerX, m_centerY);
}

int CGlowcastView::AreaWidth() const { return std::max(width() - fv::kScrollBarSize, 0); }
int CGlowcastView::AreaHeight() const { return std::max(height() - fv::kScrollBarSize, 0); }

// The flag is set because a new range can move a bar's value by itself. Each upper end is cut to
// 32 bits and held at or above its lower end, so a range never runs backwards.
void CGlowcastView::setScrollRanges(long long hMax, long long vMax, int hMin, int vMin)
{
    m_settingScroll = true;
    m_hScrollBar->setRange(hMin, std::max(hMin, toInt(hMax)));
    m_vScrollBar->setRange(vMin, std::max(vMin, toInt(vMax)));
    m_settingScroll = false;
}

// Each bar stops one bar width short of the corner, which leaves free the square that paintAll
// fills grey. A page is half the view: 400 for a width of 800, and at least 1.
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
    // Written into the application's own setting, before the column count is read below.
    if (theApp.m_cols == 0)
        theApp.m_cols = 64;
    const int cols = fv::MatrixSide(theApp.m_cols);
    const int rows = fv::MatrixSide(theApp.m_rows);
    m_centerX = width() / 2;
    m_centerY = height() / 2;
    m_zoom = static_cast<std::int16_t>(fv::FitZoom(width(), height(), m_cellMulX, m_cellMulY, cols, rows));
    update();
    // Widened so that the products below are formed in 64 bits; setScrollRanges cuts them to int.
    const long long z = m_zoom;
    setScrollRanges(fv::HoldCellMul(m_cellMulX) * z * cols, fv::HoldCellMul(m_cellMulY) * z * rows);
}

// Returns false when the zoom is already at its limit, which OnKeyDown uses to skip the redraw.
// The centre of the matrix stays where it is.
bool CGlowcastView::ZoomStep(bool zoomIn)
{
    const int z = std::max<int>(m_zoom, 1);
    const int nz = zoomIn ? fv::ZoomIn(z) : fv::ZoomOut(z);
    if (nz == z)
        return false;
    m_zoom = static_cast<std::int16_t>(nz);
    const long long hRange = fv::HoldCellMul(m_cellMulX) * static_cast<long long>(nz) * fv::MatrixSide(theApp.m_cols);
    const long long vRange = fv::HoldCellMul(m_cellMulY) * static_cast<long long>(nz) * fv::MatrixSide(theApp.m_rows);
    // The ranges come before the values, because a bar holds any value it is given to its current
    // range.
    setScrollRanges(hRange, vRange);
    m_settingScroll = true;
    // With a range of 640 and the centre at 400 this gives 320 - 400 + 100 = 20.
    m_hScrollBar->setValue(toInt(hRange / 2 - m_centerX + 100));
    m_vScrollBar->setValue(toInt(vRange / 2 - m_centerY + 100));
    m_settingScroll = false;
    update();
    return true;
}

void CGlowcastView::OnMouseWheel(int delta, int x, int y)
{
    const fv::WheelResult r = fv::WheelZoom(delta >= 0, m_zoom, m_centerX, m_centerY, x, y, width(), height());
    // Returns before the pointer is moved, so a wheel turn that cannot zoom leaves it in place.
    if (!r.changed)
        return;
    m_zoom = static_cast<std::int16_t>(r.zoom);
    m_centerX = r.centerX;
    m_centerY = r.centerY;
    // The pointer is put in the middle of the view, converted to the screen coordinates QCursor
    // expects.
    QCursor::setPos(mapToGlobal(QPoint(width() / 2, height() / 2)));
    const int cols = fv::MatrixSide(theApp.m_cols);
    const int rows = fv::MatrixSide(theApp.m_rows);
    setScrollRanges(static_cast<long long>(r.zoom) * cols, static_cast<long long>(r.zoom) * rows);
    // Must follow the new ranges; against the old ones the bars could cut the positions short.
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
    // A purely sideways wheel turn has no vertical part and is left to QWidget.
    if (delta == 0) {
        QWidget::wheelEvent(e);
        return;
    }
    const QPoint p = e->position().toPoint();
    OnMouseWheel(delta, p.x(), p.y());
    e->accept();
}

// Serves both axes: centre refers to m_centerX or m_centerY, so writing it moves the matrix
// itself. Returns false, with nothing changed, when the scroll code yields no target position.
bool CGlowcastView::scrollBar(QScrollBar* bar, int extent, int n, std::int32_t& centre, fv::ScrollCode code,
                              int thumbPos)
{
    const std::optional<int> pos = fv::ScrollTarget(code, thumbPos, bar->value(), extent);
    if (!pos)
        return false;
    m_settingScroll = true;
    bar->setValue(*pos);
    m_settingScroll = false;
    centre = fv::CenterFromScrollPos(m_zoom, n, *pos);
    update();
    return true;
}

bool CGlowcastView::OnVScroll(fv::ScrollCode code, int thumbPos)
{
    return scrollBar(m_vScrollBar, height(), theApp.m_rows, m_centerY, code, thumbPos);
}

bool CGlowcastView::OnHScroll(fv::ScrollCode code, int thumbPos)
{
    return scrollBar(m_hScrollBar, width(), theApp.m_cols, m_centerX, code, thumbPos);
}

void CGlowcastView::onScrollAction(QScrollBar* bar, int action)
{
    // The view is moving the bar itself and has set the centre already or is about to.
    if (m_settingScroll)
        return;
    const fv::ScrollCode code = scrollCodeOf(action);
    // The bar has already moved its slider for the action; value() is still the old position,
    // and the action ends by taking the slider position as the value.
    const int thumb = code == fv::ScrollCode::Thumb ? bar->sliderPosition() : 0;
    // Read before the scroll call, which gives the bar a new value when it takes the action. If it
    // does not, the slider is put back here, so the action ends without changing the value.
    const int old = bar->value();
    const bool taken = bar == m_vScrollBar ? OnVScroll(code, thumb) : OnHScroll(code, thumb);
    if (!taken)
        bar->setSliderPosition(old);
}
