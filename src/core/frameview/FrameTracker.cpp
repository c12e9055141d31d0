/*
 * Turns mouse positions into a moved, resized or newly drawn rectangle. The hit found by
 * HitTestTracker at the press decides which edges Move lets follow the pointer. Move computes from
 * the rectangle and point stored at the press, not from its own last result, so an edge held back
 * at the minimum size follows again without drift when the pointer returns. End and Cancel both
 * stop tracking, and the rectangle stays readable afterwards.
 */
#include "core/frameview/FrameTracker.h"

#include <algorithm>

namespace fv {

namespace {
// Half-open in both directions, so two boxes that share an edge do not both claim a point on it.
bool inBox(long long x, long long y, long long x0, long long y0, long long size)
{
    return x >= x0 && x < x0 + size && y >= y0 && y < y0 + size;
}
} // namespace

TrackerHit HitTestTracker(const PixelEdges& r, int handleSize, long long x, long long y)
{
    const long long hs = std::max(handleSize, 1);
    // Centres the handle on the side: with left 10, right 50 and size 5, xm is 10 + 20 - 2 = 28.
    const long long xm = r.left + (r.right - r.left) / 2 - hs / 2;
    const long long ym = r.top + (r.bottom - r.top) / 2 - hs / 2;
    struct Handle {
        long long x, y;
        TrackerHit hit;
    };
    const Handle handles[] = {
        {r.left - hs, r.top - hs, TrackerHit::TopLeft},   {r.right, r.top - hs, TrackerHit::TopRight},
        {r.right, r.bottom, TrackerHit::BottomRight},     {r.left - hs, r.bottom, TrackerHit::BottomLeft},
        {xm, r.top - hs, TrackerHit::Top},                {r.right, ym, TrackerHit::Right},
        {xm, r.bottom, TrackerHit::Bottom},               {r.left - hs, ym, TrackerHit::Left},
    };
    // Handles go before the body test below, which would take their squares as Middle. Corners
    // come first in the table, so they win where squares overlap on a small rectangle.
    for (const Handle& h : handles)
        if (inBox(x, y, h.x, h.y, hs))
            return h.hit;
    if (x >= r.left - hs && x < r.right + hs && y >= r.top - hs && y < r.bottom + hs)
        return TrackerHit::Middle;
    return TrackerHit::None;
}

bool SelectionTracker::Begin(const PixelEdges& rect, int handleSize, long long x, long long y, long long minW,
                             long long minH)
{
    const TrackerHit hit = HitTestTracker(rect, handleSize, x, y);
    if (hit == TrackerHit::None)
        return false;
    m_active = true;
    m_band = false;
    m_moved = false;
    m_hit = hit;
    m_start = m_rect = rect;
    m_pressX = x;
    m_pressY = y;
    m_minW = std::max<long long>(minW, 1);
    m_minH = std::max<long long>(minH, 1);
    return true;
}

void SelectionTracker::BeginRubberBand(long long x, long long y, long long minW, long long minH)
{
    m_active = true;
    m_band = true;
    m_moved = false;
    m_hit = TrackerHit::BottomRight;
    // The band starts empty, so a click without movement leaves it empty and End returns false.
    m_start = m_rect = {x, y, x, y};
    m_pressX = x;
    m_pressY = y;
    m_minW = std::max<long long>(minW, 1);
    m_minH = std::max<long long>(minH, 1);
}

void SelectionTracker::Move(long long x, long long y)
{
    if (!m_active)
        return;
    // Once set, the flag stays set, so a pointer that comes back to the press point still updates
    // the rectangle.
    if (x != m_pressX || y != m_pressY)
        m_moved = true;
    if (!m_moved)
        return;
    if (m_band) {
        // From the press point to the pointer, whichever way it went, at least the minimum size.
        PixelEdges r{std::min(m_pressX, x), std::min(m_pressY, y), std::max(m_pressX, x), std::max(m_pressY, y)};
        // Grows from the press point in the pointer's direction: pressed at 100 with minimum 10, a
        // pointer at 97 gives 90..100 and one at 103 gives 100..110.
        if (r.right - r.left < m_minW) {
            if (x < m_pressX)
                r.left = r.right - m_minW;
            else
                r.right = r.left + m_minW;
        }
        if (r.bottom - r.top < m_minH) {
            if (y < m_pressY)
                r.top = r.bottom - m_minH;
            else
                r.bottom = r.top + m_minH;
        }
        m_rect = r;
        return;
    }
    const long long dx = x - m_pressX, dy = y - m_pressY;
    PixelEdges r = m_start;
    if (m_hit == TrackerHit::Middle) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
        m_rect = r;
        return;
    }
    const bool left = m_hit == TrackerHit::TopLeft || m_hit == TrackerHit::BottomLeft || m_hit == TrackerHit::Left;
    const bool right = m_hit == TrackerHit::TopRight || m_hit == TrackerHit::BottomRight || m_hit == TrackerHit::Right;
    const bool top = m_hit == TrackerHit::TopLeft || m_hit == TrackerHit::TopRight || m_hit == TrackerHit::Top;
    const bool bottom = m_hit == TrackerHit::BottomLeft || m_hit == TrackerHit::BottomRight || m_hit == TrackerHit::Bottom;
    // A hit never names two opposite sides, so the other edge is still at its start and serves as
    // the anchor: with right 50 and minimum 10, left stops at 40.
    if (left)
        r.left = std::min(m_start.left + dx, r.right - m_minW);
    if (right)
        r.right = std::max(m_start.right + dx, r.left + m_minW);
    if (top)
        r.top = std::min(m_start.top + dy, r.bottom - m_minH);
    if (bottom)
        r.bottom = std::max(m_start.bottom + dy, r.top + m_minH);
    m_rect = r;
}

bool SelectionTracker::End()
{
    const bool was = m_active;
    m_active = false;
    return was && m_moved && !(m_rect == m_start);
}

void SelectionTracker::Cancel()
{
    m_active = false;
    m_rect = m_start;
}

} // namespace fv
