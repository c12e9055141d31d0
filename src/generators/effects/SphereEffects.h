#pragma once
// The Sphere panel's effects: colours moved over the LEDs of the sphere model rather than
// over the frame's pixel grid. LEDs are read and written with GetSpherePixel /
// SetSpherePixel (SphereModel.h), which bound every LED to its frame's row and columns.
//
// Ring flows (N frames, each from the frame before): along every ring the colours move one
// LED towards the middle of its index range, the entry at the read position entering at
// both ends (inward), or away from the middle, the entry entering there (outward).
//
// Turns about the model's y or x axis: the LEDs are grouped into K = W - W / 2 bands by their
// coordinate, thresholds taken between neighbouring sorted coordinates of a reference ring;
// one half-turn of C = (L + 1) / 2 frames (L the longest band) moves every band's colours by
// d x n x j / C places in frame j, read from the base frame (the current one), and the
// half-turn then repeats. The turns always insert new frames, so their undo step is an
// insertion step (kind 0) in overwrite mode too.
//
// Every effect runs through the generator protocol on the whole frame: one undo step, and in
// W/Y mode a 5-channel frame beside each new 24-bit frame (its colours copied in), so the
// lists stay index for index. In mini mode no frame is compacted: the new frames keep their
// bodies.
#include "core/model/GeneratorProtocol.h"

#include <cstdint>
#include <vector>

class CSphereRings;

namespace design {

// A band of LEDs, each as (ring << 16) | index.
using SphereBand = std::vector<std::uint32_t>;

enum class SphereAxis { Y, X };

// The rings the effects look at for a frame of `height` rows: min(ring count, height).
int SphereRingRows(const CSphereRings& rings, int height);
// The bands of a turn about the axis for a frame of width x height.
std::vector<SphereBand> BuildSphereBands(const CSphereRings& rings, SphereAxis axis, int width, int height);

// The flows: N frames; returns the frames made.
int SphereRingsFlow(IGeneratorHost& host, IColorCursor& colors, GeneratorFlags flags, const CSphereRings& rings,
                    bool inward, int frames);
// A turn with direction +1 or -1: N frames; returns the frames made (none when no band holds
// an LED).
int SphereTurn(IGeneratorHost& host, GeneratorFlags flags, const CSphereRings& rings, SphereAxis axis, int direction,
               int frames);

} // namespace design
