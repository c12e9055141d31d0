#pragma once
// The player's frame clock and canvas zoom, apart from the window.
#include <array>
#include <cstdint>
#include <vector>

namespace player {

// A non-negative remainder; 0 for a length below 1.
inline int SafeMod(long long value, int length)
{
    if (length < 1)
        return 0;
    const long long r = value % length;
    return int(r < 0 ? r + length : r);
}

// One global counter over the longest set; each set's cursor is the counter modulo its length,
// so shorter sets repeat while the longer ones run on. The slider counts from 1.
class FrameClock {
public:
    // The frame counts of the sets (each at least 1); resets the counter to 0.
    void SetLengths(std::vector<int> lengths);
    // counter + 1, or 0 once that reaches the longest length.
    void Tick();
    // Slider position p (1-based): counter = (p - 1) mod total, non-negative. Nothing while no
    // set is loaded.
    void Seek(int sliderPos);
    int Counter() const { return m_counter; }
    int Total() const { return m_total; }
    int Slider() const { return m_counter + 1; }
    int Cursor(std::size_t set) const;
    const std::vector<int>& Lengths() const { return m_lengths; }
    // Writes every set's cursor into cursors (slots past the sets are left alone).
    template <std::size_t N> void Apply(std::array<std::int32_t, N>& cursors) const
    {
        for (std::size_t i = 0; i < m_lengths.size() && i < N; ++i)
            cursors[i] = Cursor(i);
    }

private:
    std::vector<int> m_lengths;
    int m_total = 0;
    int m_counter = 0;
};

// Canvas point (x, y) shows at client (x * zoom + offsetX, y * zoom + offsetY).
struct CanvasZoom {
    static constexpr float kUp = 1.6f, kDown = 0.625f, kMax = 100.0f, kMin = 0.1f;

    float zoom = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    // Zoom 1 with the canvas in the middle of the client: offsets (client - canvas) / 2, the
    // halves truncated.
    void Centre(int clientW, int clientH, int canvasW, int canvasH);
    // One wheel step (up: away from the user) about the client centre; the bound is tested
    // before the multiplication. False when the bound stopped the step (nothing changed).
    bool Wheel(bool up, int clientW, int clientH);
};

} // namespace player
