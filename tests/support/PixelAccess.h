#pragma once
// Pixel access for tests: B, G, R (and W, Y) of the pixel at column x of stored row y.
#include "core/model/FrameData.h"

#include <array>
#include <cstdint>

namespace gctest {

using Px3 = std::array<std::uint8_t, 3>;
using Px5 = std::array<std::uint8_t, 5>;

inline Px3 px(const CFrameData& f, int x, int y)
{
    const std::uint8_t* p = f.Row(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

inline void setPx(CFrameData& f, int x, int y, Px3 v)
{
    std::uint8_t* p = f.Row(y) + 3 * x;
    p[0] = v[0];
    p[1] = v[1];
    p[2] = v[2];
}

inline Px5 px5(const CFrameDataWY& f, int x, int y)
{
    const std::uint8_t* p = f.Row(y) + 5 * x;
    return {p[0], p[1], p[2], p[3], p[4]};
}

inline void setPx5(CFrameDataWY& f, int x, int y, Px5 v)
{
    std::uint8_t* p = f.Row(y) + 5 * x;
    for (int i = 0; i < 5; ++i)
        p[i] = v[std::size_t(i)];
}

} // namespace gctest
