#pragma once
// The Design categories whose frames are drawn from a state kept for the run (Dropping, Toy
// bricks, Sound wave, Jalousie), from the previous frame step by step (Gradual changing),
// along rings and paths built once per run (Diffusing, Rotation), and the chevron sweep of the
// V-shape panel. Each runs through the generator protocol (GeneratorProtocol.h): the region
// from the selection, one undo step before anything is written (brought down to the frames
// made), insert or overwrite, the frame bar and the repaint; in W/Y mode the 5-channel frame
// of each pass is painted in the same loop from the same state (and the same random draws),
// so the two lists stay index for index and show the same picture.
//
// Each returns the 24-bit frames made; an item above the category's last does nothing, as
// does a run without a current frame, with an empty region or an empty colour sequence.
//
// Run lengths: Dropping styles 1 and 2 run until the pool is full and Toy bricks until the
// stack reaches the far side; Jalousie and the V shape compute theirs. Those counts are
// worked out before the run (the simulation is deterministic given its seed), so the undo
// step is recorded for them up front; a refusal of NextFrame (memory short) ends any run with
// the frames made so far, and the step covers only those.
#include "generators/Generators.h"

#include <cstdint>

namespace design {

// The seed of a run of Dropping or Sound wave: controls.seed, else the time in seconds.
std::uint32_t SeedOf(const DesignControls& controls);

int GenDropping(GeneratorRun& run, int item, const DesignControls& controls);
int GenToyBricks(GeneratorRun& run, int item, const ToyBrickParams& params);
int GenSoundWave(GeneratorRun& run, int item, const DesignControls& controls);
int GenJalousie(GeneratorRun& run, int item, const DesignControls& controls);
int GenGradual(GeneratorRun& run, int item, const DesignControls& controls);
int GenDiffusing(GeneratorRun& run, int item, const DesignControls& controls);
int GenRotation(GeneratorRun& run, int item, const DesignControls& controls);
// The V-shape panel's Generate: its shape's sweep (0 sweep, 1 cross sweep, other fold sweep).
// The colour sequence is read from entry 0 on its own counter; the read position is left as
// it was.
int GenVShape(GeneratorRun& run, int item, const VShapeParams& params);

// ---- run lengths (exposed for the tests) ----
// Frames a Dropping style 1 or 2 run makes over region r with filter number n and seed.
long long DroppingFrameCount(int item, const paint::Rect& r, int n, std::uint32_t seed, long long cap);
// Frames a Toy bricks run makes over region r of a frame width x height.
long long ToyBrickFrameCount(int item, const paint::Rect& r, int width, int height, const ToyBrickParams& p,
                             long long cap);
// The V shape's frame count N over region r with c colours (0 when the region is narrower or
// lower than 2 pixels), and its lag.
struct VShapeCount {
    long long frames = 0;
    long long lag = 0;
    int length = 0;
    int slope = 1;
};
VShapeCount VShapeFrameCount(int item, const paint::Rect& r, int colors, const VShapeParams& p);

} // namespace design
