#include "canvas/EffectView.h"

#include "core/model/GlowcastApp.h"
#include "core/mainframe/CommandIds.h"

#include <QPainter>

namespace {
// Room the window keeps for its scroll bars.
constexpr int kScrollBarRoom = 18;
} // namespace

CEffectView::CEffectView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    theApp.m_pEffectView = this;
}

CEffectView::~CEffectView()
{
    if (theApp.m_pEffectView == this)
        theApp.m_pEffectView = nullptr;
}

bool CEffectView::OnCommand(int id)
{
    if (id == cmd::EffectCenterCanvas) {
        OnCenterCanvas();
        return true;
    }
    if (id == cmd::EffectStop) {
        OnStop();
        return true;
    }
    return false;
}

bool CEffectView::OnUpdateCommand(gc::CmdUI& ui)
{
    if (ui.id() == cmd::EffectCenterCanvas) {
        ui.Enable(true);
        return true;
    }
    if (ui.id() == cmd::EffectStop) {
        ui.Enable(m_playing != 0);
        return true;
    }
    return false;
}

void CEffectView::OnCenterCanvas()
{
    m_canvasX = static_cast<float>((width() - m_canvasWidth - kScrollBarRoom) / 2);
    m_canvasY = static_cast<float>((height() - m_canvasHeight - kScrollBarRoom) / 2);
    update();
}

void CEffectView::OnStop()
{
    m_playing = 0;
}

void CEffectView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    if (m_canvasWidth > 0 && m_canvasHeight > 0) {
        const QRectF canvas(m_canvasX, m_canvasY, m_canvasWidth, m_canvasHeight);
        p.fillRect(canvas, Qt::black);
        p.setPen(QColor(218, 218, 218));
        p.drawRect(canvas);
    }
}
