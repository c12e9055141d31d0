// Layout block reading and writing of a large installation: 64 controllers x 1024 ports x 100
// lamps (6,553,600 cell codes, about 26 MB) on a 2560 x 2560 grid, against memcpy of the same
// number of bytes (the reference). The reader parses into a fresh state with every check the
// editor makes (counts, cell codes against the grid, the occupancy, the pin-set merge); the
// writer makes the block in memory as the save does before the files are written.
#include "core/model/CtrlData.h"
#include "layout/file/LayoutFile.h"
#include "layout/file/PinSets.h"
#include "platform/Allocator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kControllers = 64;
constexpr int kPorts = 1024;
constexpr int kLamps = 100;
constexpr int kSide = 2560; // kSide x kSide cells hold every lamp once

struct Big {
    layout::LayoutState state;
    QByteArray block;
};

Big& big()
{
    static Big* b = [] {
        // As the editor sets its allocator at start.
        gc::tuneAllocatorForFrames();
        auto* s = new Big;
        s->state.grid = layout::NewLayoutGrid(kSide, kSide, false);
        s->state.pinSets = BuiltInPinSets();
        std::uint32_t cell = 0;
        for (int c = 0; c < kControllers; ++c) {
            auto ctrl = std::make_unique<CCtrlData>(std::uint8_t{5});
            ctrl->m_portCount = kPorts;
            ctrl->m_pixelsPerPort = 1024;
            for (int p = 0; p < kPorts; ++p) {
                auto& port = ctrl->m_ports[p];
                port.resize(kLamps);
                for (int i = 0; i < kLamps; ++i, ++cell)
                    port[i] = ((cell / kSide) << 16) | (cell % kSide);
                ctrl->m_portPinSet[p] = static_cast<std::uint8_t>(p % 6);
            }
            s->state.ctrls.push_back(std::move(ctrl));
        }
        bool ok = false;
        s->block = layout::LayoutBlockBytes(layout::LayoutSource::Of(s->state), &ok);
        if (!ok)
            std::abort();
        return s;
    }();
    return *b;
}

void BM_LayoutLoad(benchmark::State& state)
{
    Big& b = big();
    const PinSetTable table = BuiltInPinSets();
    std::size_t ctrls = 0;
    for (auto _ : state) {
        auto st = std::make_unique<layout::LayoutState>();
        if (!layout::ParseLayout(b.block, table, *st).ok())
            state.SkipWithError("load failed");
        ctrls = st->ctrls.size();
        benchmark::DoNotOptimize(st->grid.cells.data());
        // Dropping the state is not part of reading (the editor drops the old layout when
        // the new one replaces it).
        state.PauseTiming();
        st.reset();
        state.ResumeTiming();
    }
    if (ctrls != kControllers)
        state.SkipWithError("wrong controller count");
    state.SetBytesProcessed(state.iterations() * b.block.size());
    state.SetLabel("layout block parse");
}

void BM_LayoutSave(benchmark::State& state)
{
    Big& b = big();
    const layout::LayoutSource src = layout::LayoutSource::Of(b.state);
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray block = layout::LayoutBlockBytes(src);
        size = block.size();
        benchmark::DoNotOptimize(block.constData());
    }
    if (size != b.block.size())
        state.SkipWithError("wrong block size");
    state.SetBytesProcessed(state.iterations() * b.block.size());
    state.SetLabel("layout block write");
}

// The least a reader of these lists has to do, without any check: one allocation and copy
// per port list from codes laid out one list after the other as in the block, and the
// occupancy count on a zeroed grid (each list here is a stretch of consecutive cells). It
// bounds what layout_load can reach on the machine at hand.
void BM_LayoutListsFloor(benchmark::State& state)
{
    Big& b = big();
    static const std::vector<std::uint32_t> codes = [&b] {
        std::vector<std::uint32_t> all;
        for (const auto& c : b.state.ctrls)
            for (int p = 0; p < kPorts; ++p)
                all.insert(all.end(), c->m_ports[std::size_t(p)].begin(), c->m_ports[std::size_t(p)].end());
        return all;
    }();
    using Lists = std::array<std::vector<std::uint32_t>, kPorts>;
    for (auto _ : state) {
        std::vector<std::uint8_t> cells(std::size_t(kSide) * kSide, 0);
        std::vector<std::unique_ptr<Lists>> ctrls;
        const std::uint32_t* at = codes.data();
        for (int c = 0; c < kControllers; ++c) {
            ctrls.push_back(std::make_unique<Lists>());
            for (auto& list : *ctrls.back()) {
                list.assign(at, at + kLamps);
                at += kLamps;
                std::uint8_t* cell = cells.data() + std::size_t(list[0] >> 16) * kSide + (list[0] & 0xFFFFu);
                for (int i = 0; i < kLamps; ++i)
                    ++cell[i];
            }
        }
        benchmark::DoNotOptimize(cells.data());
        benchmark::DoNotOptimize(ctrls.data());
        state.PauseTiming();
        ctrls.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * b.block.size());
    state.SetLabel("floor: copy and count only");
}

void BM_MemcpyLayout(benchmark::State& state)
{
    Big& b = big();
    const std::size_t n = static_cast<std::size_t>(b.block.size());
    std::vector<char> dst(n);
    for (auto _ : state) {
        std::memcpy(dst.data(), b.block.constData(), n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(n));
    state.SetLabel("reference");
}

} // namespace

BENCHMARK(BM_LayoutLoad)->Name("layout_load")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayoutSave)->Name("layout_save")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayoutListsFloor)->Name("layout_lists_floor")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyLayout)->Name("memcpy_layout")->Unit(benchmark::kMillisecond)->UseRealTime();
