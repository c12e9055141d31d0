#pragma once
// The selection tracker of the frame view, apart from any widget: the rectangle with a hatched
// border and eight resize handles outside it that the user moves or resizes with the mouse, and
// the rubber band that draws a new one. It works in client pixels; the view snaps the result
// to cells when the button is released.
//
// A press starts tracking (Begin, BeginRubberBand), every move updates the rectangle (Move),
// the release ends it (End), which tells whether the rectangle changed. The rectangle never
// turns inside out: an edge dragged past the opposite one stops at the minimum size (one cell),
// and a rubber band is at least that large once the pointer has moved.
#include "core/frameview/FrameViewGeometry.h"

namespace fv {

// What a point hits on a tracker, in the order the classic tracker numbers its hit codes.
enum class TrackerHit {
    None = -1,
    TopLeft = 0,
    TopRight = 1,
    BottomRight = 2,
    BottomLeft = 3,
    Top = 4,
    Right = 5,
    Bottom = 6,
    Left = 7,
    Middle = 8,
};

// Edges in client pixels: left and top inclusive, right and bottom exclusive.
struct PixelEdges {
    long long left = 0;
    long long top = 0;
    long long right = 0;
    long long bottom = 0;
    bool operator==(const PixelEdges&) const = default;
};
inline PixelEdges EdgesOf(const PixelRect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }

// The handles of a tracker of handle size hs lie outside its corners and the middles of its
// sides; the hatched border of the same width around it and the inside count as Middle.
TrackerHit HitTestTracker(const PixelEdges& r, int handleSize, long long x, long long y);

class SelectionTracker {
public:
    // Starts on an existing rectangle from the point pressed; false (nothing starts) when the
    // point does not hit it.
    bool Begin(const PixelEdges& rect, int handleSize, long long x, long long y, long long minW, long long minH);
    // Starts a rubber band at the point pressed.
    void BeginRubberBand(long long x, long long y, long long minW, long long minH);
    // The pointer moved to (x, y) with the button held.
    void Move(long long x, long long y);
    // The button was released: tracking ends; true when the rectangle differs from the one it
    // started with (for a rubber band: when the pointer moved at all).
    bool End();
    // Tracking stops without a result.
    void Cancel();

    bool Active() const { return m_active; }
    bool RubberBand() const { return m_band; }
    TrackerHit Hit() const { return m_hit; }
    const PixelEdges& Rect() const { return m_rect; }

private:
    bool m_active = false;
    bool m_band = false;
    bool m_moved = false;
    TrackerHit m_hit = TrackerHit::None;
    PixelEdges m_start;
    PixelEdges m_rect;
    long long m_pressX = 0;
    long long m_pressY = 0;
    long long m_minW = 1;
    long long m_minH = 1;
};

} // namespace fv
