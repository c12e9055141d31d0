#pragma once
// Random blocks: every frame of a run gets a number of blocks of one size at random places,
// each in a random entry's colour, drawn as boxes, filled ellipses, "spherical" ellipses
// (block colour in the middle fading to the background) or "highlights" (a lightened centre
// fading to the block colour). The run works on the whole frame; block rows count from the
// frame's bottom row (stored row order). The random generator runs on from its state: per
// block x = rand() mod W, y = rand() mod H, entry = rand() mod the entry count, in that order.
//
// In W/Y mode each 5-channel frame gets the blocks of its 24-bit frame (the same draws): the
// pixels the blocks cover take their colour, a grey one as W; the rest of the 5-channel frame
// stays as it was (a new frame: the 5-channel background).
#include "core/model/GeneratorProtocol.h"

#include <array>
#include <cstdint>
#include <optional>

namespace design {

enum class BlockStyle : int { Box = 0, Round = 1, Spherical = 2, Highlights = 3 };

struct RandomBlockParams {
    int blockWidth = 7;   // edit 1250
    int blockHeight = 7;  // edit 1251
    int perFrame = 8;     // edit 1016
    int frames = 100;     // edit 1048
    BlockStyle style = BlockStyle::Box;
};

// The colour (B, G, R) the pixel (px, py) of a block of w x h at (x, y) takes for the style,
// block colour `color` over the background `bg`; none for a pixel outside the block's shape.
// The ellipse of a block runs through the centres of its outermost pixels (radius (w - 1) / 2);
// the gradient styles shade by e, the pixel's elliptical radius: the centre colour up to
// e = 0.3, then linearly to the surround colour at e = 1.
std::optional<std::array<std::uint8_t, 3>> BlockPixel(BlockStyle style, int w, int h, int px, int py,
                                                      const std::array<std::uint8_t, 3>& color,
                                                      const std::array<std::uint8_t, 3>& bg);

// The run: RandomBlockParams::frames frames through the protocol (one undo step, insert or
// overwrite, the 5-channel frames in the same loop in W/Y mode). Returns the frames made.
int GenRandomBlocks(IGeneratorHost& host, IColorCursor& colors, const RandomBlockParams& p);
int GenRandomBlocks(IGeneratorHost& host, IColorCursor& colors, GeneratorFlags flags, const RandomBlockParams& p);

} // namespace design
