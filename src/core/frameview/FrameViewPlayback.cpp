// The frame view's playback: timer 1 steps through the frames of the set at the frame bar's
// rate, wrapping after the last.
#include "core/frameview/GlowcastView.h"

#include "core/model/FrameManager.h"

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
