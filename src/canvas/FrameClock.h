#pragma once
// The canvas playback's frame clock: which frame comes next, from the time a frame took, and
// where each frame set's playback cursor stands. Times are milliseconds of a monotonic clock.
#include <cstdint>
#include <span>
#include <vector>

namespace canvas {

// The frame period for the frame bar's speed: fps held to 10..80, period = 1000 div fps.
int FramePeriod(int fps);

class FrameClock {
public:
    // Starts at frame startFrame at time now; frameCount: the longest set's frame count.
    void Start(std::int64_t now, int frameCount, int startFrame, int period);
    // The frame shown after the one begun at frameStart finished at now: the next one when it
    // came in time (wait() then says how long to wait first), else the frame the time since
    // the start has reached, dropping those whose time has passed.
    int Next(std::int64_t frameStart, std::int64_t now);
    // The wait before the next frame, as Next found it (0 for a late frame).
    int Wait() const { return m_wait; }
    int Frame() const { return m_frame; }
    int Period() const { return m_period; }

private:
    std::int64_t m_start = 0;
    int m_count = 1;
    int m_startFrame = 0;
    int m_period = 40;
    int m_frame = 0;
    int m_wait = 0;
};

// Each set's cursor for the frame: frame mod its length, -1 for a set without frames.
std::vector<std::int32_t> SetCursors(int frame, std::span<const int> setLengths);

} // namespace canvas
