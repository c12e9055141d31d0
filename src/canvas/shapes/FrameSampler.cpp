/*
 * Gives playing shapes the pixels of the frame at their set's cursor. SampledBy checks the shape's
 * lamps against the set, gets the picture from Frame and checks again against the picture's own
 * size; LampColour then reads single lamps without further checks. A returned picture should be
 * used before the next Frame call, which may overwrite m_direct or move the cache entries.
 */
#include "canvas/shapes/FrameSampler.h"

#include "canvas/shapes/Graphic.h"
#include "core/model/FrameManager.h"
#include "core/model/LampMask.h"

#include <algorithm>

namespace shapes {

const FramePixels* FrameSampler::Frame(int set)
{
    if (set < 0 || set >= m_sets.GetCount())
        return nullptr;
    const CFrameList* frames = m_sets.Frames(set);
    const std::int32_t cursor = m_sets.m_playCursor[std::size_t(set)];
    const CFrameData* frame = frames && cursor >= 0 ? frames->get(cursor) : nullptr;
    if (!frame)
        return nullptr;
    const CFrameData& f = *frame;
    // Frame and set sizes may differ, so only the area common to both is offered.
    const int w = std::min(f.Width(), m_sets.Width(set)), h = std::min(f.Height(), m_sets.Height(set));
    if (w <= 0 || h <= 0)
        return nullptr;
    if (f.HasBody()) {
        m_direct = {f.Body(), w, h, f.StrideBytes()};
        return &m_direct;
    }
    // A compacted frame: its picture through its own mask, kept while the frame is unchanged.
    if (m_cache.size() < std::size_t(set) + 1)
        m_cache.resize(std::size_t(set) + 1);
    Cached& c = m_cache[std::size_t(set)];
    if (c.frame != &f || c.revision != f.Revision() || c.body.size() != f.BodyBytes()) {
        // Cleared before expanding, so a failed expansion is not taken for a valid entry next
        // time.
        c.frame = nullptr;
        c.body.assign(f.BodyBytes(), 0);
        if (!ExpandFrameInto(f, c.body))
            return nullptr;
        c.frame = &f;
        c.revision = f.Revision();
    }
    c.pixels = {c.body.data(), w, h, f.StrideBytes()};
    return &c.pixels;
}

const FramePixels* FrameSampler::SampledBy(const CGraphic& g, bool playing)
{
    if (!playing)
        return nullptr;
    const int set = g.m_frameSet;
    if (set < 0 || set >= m_sets.GetCount())
        return nullptr;
    // A lamp count of 0 is checked as 1, so the shape's first pixel must still lie inside.
    const int rows = std::max<int>(g.m_lampRows, 1), cols = std::max<int>(g.m_lampCols, 1);
    if (g.m_row < 0 || g.m_col < 0 || g.m_row + rows > m_sets.Height(set) || g.m_col + cols > m_sets.Width(set))
        return nullptr;
    const FramePixels* f = Frame(set);
    // The frame's own size bounds the reads too.
    if (!f || g.m_row + rows > f->height || g.m_col + cols > f->width)
        return nullptr;
    return f;
}

std::uint32_t FrameSampler::LampColour(const CGraphic& g, const FramePixels& f, int lamp)
{
    // Read as signed, so a stored 0x8000 or more goes along the row.
    if (std::int16_t(g.m_lampRows) >= 2)
        return f.Pixel(g.m_row + lamp, g.m_col);
    return f.Pixel(g.m_row, g.m_col + lamp);
}

FrameSampler& CanvasSampler()
{
    static FrameSampler sampler(g_frameManager);
    return sampler;
}

} // namespace shapes
