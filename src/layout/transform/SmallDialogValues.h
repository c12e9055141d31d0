#pragma once
// The numbers behind two small dialogs of the layout view: the lamp repeat's proposed count
// and the picture placement in tenths of a cell.
#include <array>

namespace layouttransform {

// ---- lamp repeat ----
constexpr int kDefaultRepeatPeriod = 8;
// The repeat period a stored "SnapNumber" gives: the value itself when it is at least 1, else 8.
int RepeatPeriod(int stored);
// The proposed number of copies of the lamp at position p of its port (0-based) so that the
// lamp with its copies ends a whole period: period - ((p + 1) mod period); 1 at position 0.
// A period below 1 counts as 8.
int RepeatCount(int position, int period);

// ---- picture placement ----
// The placement in grid cells.
struct Placement {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};
// The rectangle (left, top, right, bottom) in tenths of a cell, each rounded to the nearest
// tenth (so steps of 0.1 that add up to 2.3999999 give 24).
std::array<int, 4> PlacementRect(const Placement& p);
// The placement of a rectangle in tenths.
Placement PlacementOf(const std::array<int, 4>& rect);
// One arrow step: up (+1) adds 0.1 cell, down (-1) takes it away.
float StepPlacement(float value, int steps);

} // namespace layouttransform
