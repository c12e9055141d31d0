#pragma once
// The editing geometry of the shapes: tracker outlines in client pixels, and the saturating
// conversion every float that lands in a 16-bit field goes through.
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

// What a tracker shows, in client pixels: open polylines, cubic Bezier runs (3k + 1 points)
// and small squares (grips).
struct TrackerGeometry {
    std::vector<std::vector<QPoint>> polylines;
    std::vector<std::vector<QPoint>> beziers;
    std::vector<QRect> squares;
    void Clear()
    {
        polylines.clear();
        beziers.clear();
        squares.clear();
    }
};

namespace shapes {

// trunc(v) into a signed 16-bit field: a value that is not a number gives 0, values beyond
// the field's range its nearest end.
std::int16_t Trunc16(double v);
// The same as the bits of an unsigned 16-bit field (the corner offsets live in the lamp fields).
inline std::uint16_t Trunc16Bits(double v)
{
    return std::uint16_t(Trunc16(v));
}
// A new rotation m_rotation + degrees (truncated), reduced by 360 above 360 and wrapped
// modulo 360 when the sum would leave the 16-bit range.
std::int16_t AddRotation(std::int16_t rotation, double degrees);

} // namespace shapes
