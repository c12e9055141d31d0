/*
 * A linear congruential generator whose functions share one state word per thread.
 */
#include "platform/CrtRandom.h"

#include <ctime>

namespace gc {

namespace {
thread_local std::uint32_t t_holdrand = 1;
}

void crtSrand(std::uint32_t seed) { t_holdrand = seed; }

int crtRand()
{
    // From state 1 this gives 2745024, and 2745024 >> 16 is 41.
    t_holdrand = t_holdrand * 214013u + 2531011u;
    return static_cast<int>((t_holdrand >> 16) & 0x7FFF);
}

void crtSrandTime() { crtSrand(static_cast<std::uint32_t>(std::time(nullptr))); }

} // namespace gc
