// Mask-following wiring of 100,000 lamps, lamps counted as items. Two masks on a region of
// 400 x 400 cells: a picture-like shape (a filled ring with a few bars cut out of it) and
// lamps scattered at random (each cell available with probability 5/8), which leaves the
// nearest-lamp walk many stragglers to come back for. Every iteration starts from a fresh copy
// of the availability grid (the orders consume it); the copy is part of the time. The
// reference copies the grid and counts its available cells.
#include "layout/wiring/MaskWire.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int kSide = 400;
constexpr int kLamps = 100000;

struct Mask {
    maskwire::MaskRegion region{100, 50, kSide, kSide};
    std::vector<std::uint8_t> grid;
};

// Exactly kLamps cells, in the order given by `want` (cells it declines are skipped, the
// remaining lamps are then taken from the rest in row order).
template <typename Want>
Mask MakeMask(Want want)
{
    Mask m;
    m.grid.assign(std::size_t(kSide) * kSide, 0);
    int n = 0;
    for (int i = 0; i < kSide && n < kLamps; ++i)
        for (int j = 0; j < kSide && n < kLamps; ++j)
            if (want(i, j)) {
                m.grid[std::size_t(i) * kSide + std::size_t(j)] = 1;
                ++n;
            }
    for (std::size_t c = 0; c < m.grid.size() && n < kLamps; ++c)
        if (!m.grid[c]) {
            m.grid[c] = 1;
            ++n;
        }
    return m;
}

const Mask& Scattered()
{
    static const Mask m = [] {
        std::uint32_t x = 1;
        return MakeMask([&](int, int) {
            x = x * 214013u + 2531011u;
            return ((x >> 16) & 7u) < 5u;
        });
    }();
    return m;
}

const Mask& Shape()
{
    static const Mask m = MakeMask([](int i, int j) {
        const int di = i - kSide / 2, dj = j - kSide / 2;
        const int r2 = di * di + dj * dj;
        const bool ring = r2 >= 30 * 30 && r2 < 199 * 199;
        const bool cut = (j % 50) < 4 || (i % 70) < 3;
        return ring && !cut;
    });
    return m;
}

void RunNearest(benchmark::State& state, const Mask& mask)
{
    std::vector<std::uint8_t> grid(mask.grid.size());
    std::size_t lamps = 0;
    for (auto _ : state) {
        std::memcpy(grid.data(), mask.grid.data(), grid.size());
        const auto codes = maskwire::WireNearest(mask.region, grid, std::nullopt);
        lamps = codes.size();
        benchmark::DoNotOptimize(codes.data());
    }
    state.counters["lamps"] = double(lamps);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(lamps));
}

void RunBlocks(benchmark::State& state, const Mask& mask)
{
    std::vector<std::uint8_t> grid(mask.grid.size());
    std::size_t lamps = 0;
    for (auto _ : state) {
        std::memcpy(grid.data(), mask.grid.data(), grid.size());
        const auto codes = maskwire::WireMaskBlocks(mask.region, 0, grid);
        lamps = codes.size();
        benchmark::DoNotOptimize(codes.data());
    }
    state.counters["lamps"] = double(lamps);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(lamps));
}

void BM_NearestScattered(benchmark::State& state) { RunNearest(state, Scattered()); }
void BM_NearestShape(benchmark::State& state) { RunNearest(state, Shape()); }
void BM_BlocksScattered(benchmark::State& state) { RunBlocks(state, Scattered()); }
void BM_BlocksShape(benchmark::State& state) { RunBlocks(state, Shape()); }

// The reference: copy the grid and count its lamps.
void BM_CopyScanMask(benchmark::State& state)
{
    const Mask& mask = Scattered();
    std::vector<std::uint8_t> grid(mask.grid.size());
    std::size_t lamps = 0;
    for (auto _ : state) {
        std::memcpy(grid.data(), mask.grid.data(), grid.size());
        benchmark::ClobberMemory();
        lamps = 0;
        for (const std::uint8_t b : grid)
            lamps += b != 0;
        benchmark::DoNotOptimize(lamps);
    }
    state.counters["lamps"] = double(lamps);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(lamps));
}

} // namespace

BENCHMARK(BM_NearestScattered)->Name("maskwire_nearest_100k")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestShape)->Name("maskwire_nearest_100k_shape")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlocksScattered)->Name("maskwire_blocks_100k")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlocksShape)->Name("maskwire_blocks_100k_shape")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyScanMask)->Name("memcpy_scan_mask")->Unit(benchmark::kMillisecond);
