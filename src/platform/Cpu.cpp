/*
 * Wraps the compiler's processor queries, each answer held in a function-local static from the
 * first call on.
 */
#include "platform/Cpu.h"

namespace gc::cpu {

#if defined(__x86_64__)
bool ssse3()
{
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}

bool avx512bw()
{
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return have;
}

bool avx512vbmi()
{
    // Builds on avx512bw(), so true here implies F and BW.
    static const bool have = avx512bw() && __builtin_cpu_supports("avx512vbmi");
    return have;
}
#else
bool ssse3() { return false; }
bool avx512bw() { return false; }
bool avx512vbmi() { return false; }
#endif

} // namespace gc::cpu
