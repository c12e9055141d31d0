#pragma once
// Line type: an open curve sweeps over the region (turning about its first point, moving to
// the right or moving down) and divides it into bands, one per position of the curve; the
// frames move the colours of the sequence from band to band, one band per frame. Runs go
// through the generator protocol (GeneratorProtocol.h) with the 5-channel frames painted in
// the same pass from the same bands.
#include "core/model/GeneratorProtocol.h"
#include "generators/effects/OutlineEditor.h"

#include <QPainterPath>

#include <optional>

namespace linetype {

// 0, 1 turn about the first point; 2, 3 move right; 4, 5 move down; odd: reverse flow.
struct Params {
    outline::Outline curve;
    int sweepMode = 0;
    int count = 200;
};

// The curve placed in picture coordinates (w x h, y downwards) and how it sweeps.
struct Placement {
    QPainterPath path;   // what is drawn per step (two copies in the turning modes)
    bool turning = false;
    double stepAngle = 0; // a, degrees (turning)
    int steps = 0;        // S
    double length = 0;    // L (turning) or E (moves)
};

// None for fewer than 2 points, kinds a path cannot be made of, or (turning) a curve whose
// first and last point coincide. The +1 nudge of a level (plumb) chord works on a copy.
std::optional<Placement> Place(const outline::Outline& curve, int sweepMode, int w, int h);

// The band label of each pixel (w x h, rows from the top; 0 = no copy touched it).
std::vector<std::int32_t> SweepLabels(const Placement& pl, int w, int h);
// The band list over region r (stored rows from the bottom): bands 0, 1, 2, ... that are not
// empty; the picture's top row is the region's top row as the frame view shows it.
paint::PathList BuildSweep(const Placement& pl, const paint::Rect& r);

int GenAlongCurve(IGeneratorHost& host, IColorCursor& colors, const Params& p, const GeneratorFlags& flags);

} // namespace linetype
