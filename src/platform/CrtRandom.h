#pragma once
// The C runtime's random sequence of the original platform: x = x * 214013 + 2531011,
// result (x >> 16) & 0x7FFF (0..32767). The state is per thread, seeded 1, as that runtime
// keeps it, so formulas written against 15-bit results and their tests agree.
#include <cstdint>

namespace gc {

constexpr int kCrtRandMax = 0x7FFF;

void crtSrand(std::uint32_t seed);
int crtRand();
// Seeds with the low 32 bits of the current time in seconds, as the programs do at start.
void crtSrandTime();

} // namespace gc
