/*
 * Publishes the view through theApp.m_pSphereView while it exists, handles the stop command and
 * its enabled state from m_playing, and paints a centred caption on black.
 */
#include "layout/LedSphereView.h"

#include "core/model/GlowcastApp.h"
#include "core/mainframe/CommandIds.h"

#include <QPainter>

CLedSphereView::CLedSphereView(QWidget* parent) : QWidget(parent)
{
    theApp.m_pSphereView = this;
}

CLedSphereView::~CLedSphereView()
{
    // If another view has since taken over the pointer, it must stay set.
    if (theApp.m_pSphereView == this)
        theApp.m_pSphereView = nullptr;
}

bool CLedSphereView::OnCommand(int id)
{
    if (id == cmd::SphereStop) {
        OnStop();
        return true;
    }
    return false;
}

bool CLedSphereView::OnUpdateCommand(gc::CmdUI& ui)
{
    if (ui.id() == cmd::SphereStop) {
        ui.Enable(m_playing != 0);
        return true;
    }
    return false;
}

void CLedSphereView::OnStop()
{
    m_playing = 0;
}

void CLedSphereView::RestartPlayTimer(int intervalMs)
{
    // While playback is stopped the new interval is dropped, not kept for later.
    if (m_playing)
        m_playInterval = intervalMs;
}

void CLedSphereView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setPen(QColor(160, 160, 160));
    p.drawText(rect(), Qt::AlignCenter, tr("Sphere view"));
}
