#pragma once
// The reference of the generator benchmarks: the same frame bodies written with memcpy.
#include "core/model/FrameData.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

// `frames` bodies of w x h per iteration; items are frames, bytes the bodies' bytes.
inline void MemcpyFrames(benchmark::State& state, int w, int h, int frames)
{
    const std::size_t bytes = CFrameData::Stride(w) * std::size_t(h);
    std::vector<std::uint8_t> src(bytes, 7), dst(bytes);
    for (auto _ : state)
        for (int i = 0; i < frames; ++i) {
            std::memcpy(dst.data(), src.data(), bytes);
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(state.iterations() * frames);
    state.SetBytesProcessed(state.iterations() * frames * std::int64_t(bytes));
}

} // namespace bench
