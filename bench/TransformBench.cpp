// The layout's transforms, bytes or lamps counted:
//   rowcol_delete_1000x500            rows and columns of one 1000 x 500 24-bit body deleted
//                                     (keep 1, drop 1 both ways: the most moves a frame has);
//   rowcol_delete_1000x500_reference  memcpy of the same body bytes;
//   layout_scale_1m                   a million lamps of one controller scaled by 1.5;
//   layout_scale_1m_reference         the same codes copied.
#include "core/model/CtrlData.h"
#include "layout/transform/LayoutScale.h"
#include "layout/transform/RowColDelete.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Each transform runs on data restored while the clock is paused, since it is handed writable
// storage and a second pass must not start from the first one's result. Each reference copies
// input of the same size between buffers allocated before its loop, so the rates of a pair can be
// set side by side.
constexpr int kW = 1000, kH = 500;
// Rows are padded to a multiple of 4 bytes. At 1000 pixels, 3003 / 4 * 4 gives 3000, so there is
// no padding here and the body is 1,500,000 bytes.
const std::size_t kStride = (std::size_t(kW) * 3 + 3) / 4 * 4;

void rowcol_delete_1000x500(benchmark::State& state)
{
    std::vector<std::uint8_t> source(kStride * kH);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = std::uint8_t(i * 7);
    std::vector<std::uint8_t> body(source.size());
    const layouttransform::RowColParams p{1, 1, 1, 1};
    for (auto _ : state) {
        state.PauseTiming();
        // Both vectors have the same size, so this refills the existing storage and the body stays
        // at the same address.
        body = source;
        state.ResumeTiming();
        layouttransform::DeleteRowsCols(body.data(), kStride, kW, kH, 3, CellRect{0, 0, kW, kH}, p);
        benchmark::DoNotOptimize(body.data());
    }
    // Counts the full body, not what is left after the deletion, to match the reference.
    state.SetBytesProcessed(state.iterations() * std::int64_t(body.size()));
}
BENCHMARK(rowcol_delete_1000x500);

void rowcol_delete_1000x500_reference(benchmark::State& state)
{
    std::vector<std::uint8_t> source(kStride * kH, 3), body(source.size());
    for (auto _ : state) {
        std::memcpy(body.data(), source.data(), body.size());
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(body.size()));
}
BENCHMARK(rowcol_delete_1000x500_reference);

// 1,048,576 lamps, which is exactly 1024 x 1024, the size passed to ScaleLayout.
constexpr int kLamps = 1 << 20;

std::vector<std::uint32_t> Codes()
{
    std::vector<std::uint32_t> codes(kLamps);
    // Gives every lamp its own cell, row by row: i = 5000 becomes 4 in the high half and 904 in
    // the low half.
    for (int i = 0; i < kLamps; ++i)
        codes[std::size_t(i)] = (std::uint32_t(i / 1024) << 16) | std::uint32_t(i % 1024);
    return codes;
}

void layout_scale_1m(benchmark::State& state)
{
    const std::vector<std::uint32_t> codes = Codes();
    std::vector<std::unique_ptr<CCtrlData>> ctrls;
    ctrls.push_back(std::make_unique<CCtrlData>(std::uint8_t(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the unscaled codes back, whatever the last call left in the port.
        ctrls[0]->m_ports[0] = codes;
        state.ResumeTiming();
        benchmark::DoNotOptimize(layouttransform::ScaleLayout(ctrls, 1024, 1024, {1.5f, 1.5f, 0, 0, 0, 0}));
    }
    state.SetItemsProcessed(state.iterations() * kLamps);
}
BENCHMARK(layout_scale_1m)->Unit(benchmark::kMillisecond);

void layout_scale_1m_reference(benchmark::State& state)
{
    const std::vector<std::uint32_t> codes = Codes();
    std::vector<std::uint32_t> out(codes.size());
    for (auto _ : state) {
        std::copy(codes.begin(), codes.end(), out.begin());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kLamps);
}
BENCHMARK(layout_scale_1m_reference)->Unit(benchmark::kMillisecond);

} // namespace
