/*
 * Does the arithmetic for a repeat count and for placements held in tenths of a cell.
 */
#include "layout/transform/SmallDialogValues.h"

#include <cmath>
#include <limits>

namespace layouttransform {

int RepeatPeriod(int stored)
{
    return stored >= 1 ? stored : kDefaultRepeatPeriod;
}

int RepeatCount(int position, int period)
{
    if (position == 0)
        return 1;
    period = RepeatPeriod(period);
    // Period 8 at position 5 gives 8 - 6 = 2; position 7 gives 8, a full further period. long long
    // keeps position + 1 from overflowing.
    const long long r = (static_cast<long long>(position) + 1) % period;
    return period - int(r < 0 ? r + period : r);
}

namespace {
int Tenths(double cells)
{
    const double t = std::round(cells * 10.0);
    // NaN fails the comparison and gives the smallest int.
    if (!(t > double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (!(t < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return int(t);
}
} // namespace

std::array<int, 4> PlacementRect(const Placement& p)
{
    // Right is rounded from the sum, so left and width of 0.24 give 2 and 5.
    return {Tenths(p.left), Tenths(p.top), Tenths(double(p.width) + double(p.left)),
            Tenths(double(p.height) + double(p.top))};
}

Placement PlacementOf(const std::array<int, 4>& rect)
{
    return {float(rect[0]) / 10.0f, float(rect[1]) / 10.0f, float(rect[2] - rect[0]) / 10.0f,
            float(rect[3] - rect[1]) / 10.0f};
}

float StepPlacement(float value, int steps)
{
    return value + float(steps) * 0.1f;
}

} // namespace layouttransform
