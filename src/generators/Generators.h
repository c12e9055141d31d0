#pragma once
// The Design tab's generators and its item dispatch, apart from any window. The panel
// (DlgDesign.h) reads its controls into DesignControls and calls these; tests call them with
// a host and a colour cursor of their own.
//
// Categories in combo order, with the shared controls each enables (wrap 1195, direction
// 1061, count 1048, step 1196):
//    0 Moving (10 items)           wrap, count, step      both kinds of frames in one loop
//    1 Symmetry (6)                wrap, count, step      both kinds in one loop
//    2 Interleaving (2)            wrap, count            24-bit run, then the 5-channel twin
//    3 Diffusing (6)               wrap, count            both kinds in one loop (effects/)
//    4 Rotation (4)                count                  both kinds in one loop
//    5 Gradual changing (6)        direction, count       both kinds in one loop
//    6 Dropping (3)                direction, count ("Filter Number:")   both kinds, one loop
//    7 PictureAndText (2)          -
//    8 Toy bricks (4)              - (its own panel)      both kinds in one loop
//    9 Sound wave (4)              direction, count       both kinds in one loop
//   10 Jalousie (4)                direction, count ("Block Number:", 3 on selection)
//   11 V shape (4)                 - (its own panel)      both kinds in one loop
//   12 Other (4)                   direction, count
#include "core/model/GeneratorProtocol.h"
#include "generators/effects/EffectParams.h"

#include <array>
#include <cstdint>
#include <optional>

// The shared controls of the Design panel.
struct DesignControls {
    // 1048: frames to make (signed).
    int count = 100;
    // 1196: step in pixels (signed).
    int step = 1;
    // 1195: wrap.
    bool wrap = false;
    // 1061: direction index 0..10 ("Not" .. "Curve down").
    int direction = 0;
    // The seed of the random items (Dropping, Sound wave); none: the time in seconds.
    std::optional<std::uint32_t> seed;
    // The child panels' values while the panel exists (Toy bricks, V shape).
    std::optional<design::ToyBrickParams> toyBricks;
    std::optional<design::VShapeParams> vshape;
};

namespace design {

constexpr int kCategoryCount = 13;
enum Category : int {
    Moving = 0,
    Symmetry,
    Interleaving,
    Diffusing,
    Rotation,
    Gradual,
    Dropping,
    PictureAndText,
    ToyBricks,
    SoundWave,
    Jalousie,
    VShape,
    Other
};

struct CategoryInfo {
    // Items the category lists.
    int items = 0;
    // The shared controls enabled while it is shown.
    bool wrap = false;
    bool direction = false;
    bool count = false;
    bool step = false;
    // Its generator is part of this build (the others list their items and do nothing).
    bool built = false;
};

// The category's row of the table above; a do-nothing row outside 0..12.
const CategoryInfo& InfoOf(int category);

// ---- the generators (item index: above the category's last item nothing happens) ----
// Each returns the 24-bit frames made. Moving and Symmetry set controls.step back to 1 when
// it is not below the frame's width or height (as their items need).
int GenMoving(GeneratorRun& run, int item, DesignControls& controls);
int GenSymmetry(GeneratorRun& run, int item, DesignControls& controls);
int GenInterleaving(GeneratorRun& run, int item, const DesignControls& controls);
// The 5-channel twin of Interleaving over `count` frames after the current one.
int GenInterleavingWY(GeneratorRun& run, int item, const DesignControls& controls, int count);

// Runs an item as a click on it does: the category's generator and, for the categories with
// a separate twin, in W/Y mode the twin from the same start frame and read position (the
// read position then stays where the 24-bit run left it). Returns the 24-bit frames made.
int RunItem(IGeneratorHost& host, IColorCursor& colors, int category, int item, DesignControls& controls,
            const GeneratorFlags& flags);
int RunItem(IGeneratorHost& host, IColorCursor& colors, int category, int item, DesignControls& controls);

} // namespace design
