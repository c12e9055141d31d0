/*
 * Runs one frame counter shared by sets of different lengths, and keeps the zoom and offset of a
 * canvas view. The longest set decides where the counter wraps, and Cursor() reduces it for each
 * set. Tick() and Seek() do nothing while the longest length is below one.
 */
#include "player/FrameClock.h"

#include <algorithm>

namespace player {

void FrameClock::SetLengths(std::vector<int> lengths)
{
    m_lengths = std::move(lengths);
    m_total = 0;
    for (int n : m_lengths)
        m_total = std::max(m_total, n);
    m_counter = 0;
}

void FrameClock::Tick()
{
    if (m_total < 1)
        return;
    ++m_counter;
    if (m_counter >= m_total)
        m_counter = 0;
}

void FrameClock::Seek(int sliderPos)
{
    if (m_total < 1)
        return;
    // Positions count from one, so 1 gives counter 0. The wider type keeps the subtraction from
    // overflowing at INT_MIN.
    m_counter = SafeMod((long long)sliderPos - 1, m_total);
}

int FrameClock::Cursor(std::size_t set) const
{
    return set < m_lengths.size() ? SafeMod(m_counter, m_lengths[set]) : 0;
}

void CanvasZoom::Centre(int clientW, int clientH, int canvasW, int canvasH)
{
    zoom = 1.0f;
    offsetX = float((clientW - canvasW) / 2);
    offsetY = float((clientH - canvasH) / 2);
}

bool CanvasZoom::Wheel(bool up, int clientW, int clientH)
{
    const int cx = clientW / 2, cy = clientH / 2;
    // The canvas point under the client centre is taken before zoom changes, so the new offsets
    // below can put it back there.
    const float mx = (float(cx) - offsetX) / zoom;
    const float my = (float(cy) - offsetY) / zoom;
    if (up) {
        if (!(zoom < kMax))
            return false;
        zoom *= kUp;
    } else {
        if (!(zoom > kMin))
            return false;
        zoom *= kDown;
    }
    offsetX = float(clientW / 2) - zoom * mx;
    offsetY = float(clientH / 2) - zoom * my;
    return true;
}

} // namespace player
