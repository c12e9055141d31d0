// The wiring operations of the layout view, lamps counted as items:
//   autowire_1024            a 1024 x 1024 grid auto-wired whole with the single-lamp module,
//                            one run per order (corner, direction, snake), 2048 lamps to a
//                            port; must reach 10 million lamps per second;
//   autowire_1024_reference  the same number of cell codes written into one list: what a
//                            bare loop over the cells costs;
//   layout_undo_100k         undo and redo of one 100,000-lamp auto-wiring (both counted).
#include "core/model/CtrlData.h"
#include "layout/wiring/Wiring.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace layoutview;

namespace {

struct Layout {
    int cols, rows;
    CCtrlData ctrl{std::uint8_t(0)};
    std::vector<std::uint32_t> cells;
    UndoStack undo, redo;
    WiringHistory history{&undo, &redo};
    WiringContext ctx;

    Layout(int c, int r) : cols(c), rows(r), cells(std::size_t(c) * std::size_t(r), 0)
    {
        ctx.ctrl = &ctrl;
        ctx.grid = WiringGrid{&cells, cols, rows, nullptr, false, false};
        ctx.limit = 2048;
    }
    void Reset()
    {
        std::fill(cells.begin(), cells.end(), 0u);
        for (auto& p : ctrl.m_ports)
            p.clear();
        history.Clear();
    }
};

void autowire_1024(benchmark::State& state)
{
    Layout l(1024, 1024);
    AutoWireOptions o;
    o.corner = int(state.range(0));
    o.direction = int(state.range(1));
    o.path = int(state.range(2));
    for (auto _ : state) {
        state.PauseTiming();
        l.Reset();
        state.ResumeTiming();
        AutoWireRegion(l.ctx, l.history, 0, 0, 1024, 1024, ModuleTile{}, o);
        benchmark::DoNotOptimize(l.ctrl.m_ports[0].data());
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(autowire_1024)->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

void autowire_1024_reference(benchmark::State& state)
{
    std::vector<std::uint32_t> codes;
    for (auto _ : state) {
        codes.clear();
        codes.shrink_to_fit();
        for (std::uint32_t r = 0; r < 1024; ++r)
            for (std::uint32_t c = 0; c < 1024; ++c)
                codes.push_back((r << 16) | c);
        benchmark::DoNotOptimize(codes.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(autowire_1024_reference)->Unit(benchmark::kMillisecond);

void layout_undo_100k(benchmark::State& state)
{
    Layout l(400, 250);
    AutoWireOptions o;
    o.path = 1;
    AutoWireRegion(l.ctx, l.history, 0, 0, 400, 250, ModuleTile{}, o);
    for (auto _ : state) {
        UndoLast(l.history, l.ctrl, l.ctx.grid);
        RedoLast(l.history, l.ctrl, l.ctx.grid);
    }
    state.SetItemsProcessed(state.iterations() * 2 * 100000);
}
BENCHMARK(layout_undo_100k)->Unit(benchmark::kMillisecond);

} // namespace
