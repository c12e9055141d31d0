// The effect window's commands over a full layer (32,767 boxes, the most a layer holds).
// Items = shapes handled.
//   canvas_invert_32k             Invert with every other shape selected (a hash set, linear);
//   canvas_distribute_32k         horizontal distribution of all of them (one stable sort);
//   canvas_reference_sort_32k     the peer: a stable sort of the same 32,767 x values alone.
#include "canvas/CanvasEdit.h"
#include "canvas/shapes/Layer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kShapes = kMaxListCount;

// Boxes at scattered x (a fixed permutation), 10 wide.
float XOf(int i)
{
    return float((i * 7919) % kShapes) * 12.0f;
}

CLayer& Layer()
{
    static CLayer layer;
    if (layer.m_shapes.empty())
        for (int i = 0; i < kShapes; ++i) {
            auto r = std::make_unique<CRectangle>();
            r->m_x = XOf(i);
            r->m_w = 10;
            r->m_h = 10;
            layer.m_shapes.push_back(std::move(r));
        }
    return layer;
}

void canvas_invert_32k(benchmark::State& state)
{
    CLayer& layer = Layer();
    std::vector<CGraphic*> every2nd;
    for (int i = 0; i < kShapes; i += 2)
        every2nd.push_back(layer.m_shapes[std::size_t(i)].get());
    for (auto _ : state) {
        std::vector<CGraphic*> sel = every2nd;
        canvas::InvertSelection(layer, sel);
        benchmark::DoNotOptimize(sel.data());
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(canvas_invert_32k);

void canvas_distribute_32k(benchmark::State& state)
{
    CLayer& layer = Layer();
    std::vector<CGraphic*> all;
    canvas::SelectAll(layer, all);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kShapes; ++i)
            layer.m_shapes[std::size_t(i)]->m_x = XOf(i);
        state.ResumeTiming();
        canvas::DistributeSelection(all, false);
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(canvas_distribute_32k);

void canvas_reference_sort_32k(benchmark::State& state)
{
    std::vector<float> xs(kShapes);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kShapes; ++i)
            xs[std::size_t(i)] = XOf(i);
        state.ResumeTiming();
        std::stable_sort(xs.begin(), xs.end());
        benchmark::DoNotOptimize(xs.data());
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(canvas_reference_sort_32k);

} // namespace
