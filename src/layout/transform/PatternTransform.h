#pragma once
// The pattern settings' transforms of the pattern buffer: every cell code of every line is
// rewritten in place within the pattern's box (left, top, right, bottom; right and bottom
// exclusive), each new column and row taken in 16 bits, and the box the codes then lie in
// comes back.
//
// With x = column - left, y = row - top, w and h the box's width and height:
//   0 mirror left-right   column' = left + right - 1 - column              box unchanged
//   1 mirror top-bottom   row' = top + bottom - 1 - row                    box unchanged
//   2 turn by 45 degrees  column' = left + h - 1 + x - y, row' = top + x + y
//                                                       box (left, top, right + h - 1, bottom + w - 1)
//   3 slant               column' = left + h - 1 + x - y, row' = top + x
//                                                       box (left, top, right + h - 1, top + w)
//   4 (and any other)     turn by 90 degrees: column' = left + h - 1 - y, row' = top + x
//                                                       box (left, top, left + h, top + w)
// The slant's box is the one that holds every rewritten code (its rows span w, not h).
#include <array>
#include <cstdint>
#include <vector>

namespace layouttransform {

enum PatternMode : int { kMirrorLeftRight = 0, kMirrorTopBottom = 1, kTurn45 = 2, kSlant = 3, kTurn90 = 4 };

using PatternBox = std::array<int, 4>;

PatternBox TransformPattern(std::vector<std::vector<std::uint32_t>>& lines, const PatternBox& box, int mode);

} // namespace layouttransform
