#pragma once
// What a shape reads of the frames while the canvas plays: the frame at each set's playback
// cursor, as a read-only picture (a compacted frame is expanded into a picture of the
// sampler's own, the frame itself stays as it is).
//
// Pixel (row, column) counts rows from the bottom of the frame, as the body stores them; its
// colour is opaque ARGB 0xFF000000 | R << 16 | G << 8 | B.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class CFrameData;
class CFrameManager;
class CGraphic;

namespace shapes {

// One frame's picture: bottom-up rows of B, G, R, each row `stride` bytes.
struct FramePixels {
    const std::uint8_t* body = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;

    std::uint32_t Pixel(int row, int col) const
    {
        const std::uint8_t* p = body + std::size_t(row) * stride + 3 * std::size_t(col);
        return 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
};

class FrameSampler {
public:
    explicit FrameSampler(const CFrameManager& sets) : m_sets(sets) {}

    // The frame set s shows at its playback cursor; null when there is no such set, the
    // cursor lies outside its frames, or its picture cannot be had.
    const FramePixels* Frame(int set);
    // The frame a shape samples now: null (the shape draws its own colour) unless playing,
    // its set exists and its first pixel and lamps lie within the set's frames.
    const FramePixels* SampledBy(const CGraphic& g, bool playing);
    // The colour of lamp i of the shape on a frame it samples: up a column when the lamp rows
    // are 2 or more, else along a row.
    static std::uint32_t LampColour(const CGraphic& g, const FramePixels& f, int lamp);
    // Drops the expanded pictures (they are made again when needed).
    void Clear() { m_cache.clear(); }

private:
    struct Cached {
        const CFrameData* frame = nullptr;
        std::uint64_t revision = 0;
        std::vector<std::uint8_t> body;
        FramePixels pixels;
    };
    const CFrameManager& m_sets;
    std::vector<Cached> m_cache;
    FramePixels m_direct;
};

// The sampler of the editor's (and the player's) frame sets, g_frameManager.
FrameSampler& CanvasSampler();

} // namespace shapes
