/*
 * Paces playback against a monotonic clock: Start fixes the origin, then Next runs once per
 * finished frame and either steps on by one with a wait or jumps to where the clock stands.
 */
#include "canvas/FrameClock.h"

#include <algorithm>

namespace canvas {

int FramePeriod(int fps)
{
    return 1000 / std::clamp(fps, 10, 80);
}

void FrameClock::Start(std::int64_t now, int frameCount, int startFrame, int period)
{
    m_start = now;
    m_count = std::max(frameCount, 1);
    m_startFrame = startFrame;
    m_period = std::max(period, 1);
    m_frame = startFrame % m_count;
    m_wait = 0;
}

int FrameClock::Next(std::int64_t frameStart, std::int64_t now)
{
    const std::int64_t elapsed = now - frameStart;
    if (elapsed >= 0 && elapsed < m_period) {
        m_wait = int(m_period - elapsed);
        m_frame = m_frame + 1 >= m_count ? 0 : m_frame + 1;
    } else {
        m_wait = 0;
        const std::int64_t since = std::max<std::int64_t>(now - m_start, 0);
        // With period 40, start frame 0 and 100 ms since the start, 100 / 40 + 1 gives frame 3,
        // due at 120.
        m_frame = int((since / m_period + 1 + m_startFrame) % m_count);
    }
    return m_frame;
}

std::vector<std::int32_t> SetCursors(int frame, std::span<const int> setLengths)
{
    std::vector<std::int32_t> out;
    out.reserve(setLengths.size());
    for (const int n : setLengths)
        out.push_back(n > 0 ? frame % n : -1);
    return out;
}

} // namespace canvas
