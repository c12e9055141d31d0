// Lamp arrangements: a tile arrangement over a 192 x 192 grid (36,864 lamps, split into two
// groups), with no wiring (every cell a lamp). Items = shapes built, so items_per_second is
// the shapes the builder makes per second.
//   arrange_tiles_192x192               the whole arrangement: mask, shapes, groups, bounds;
//   arrange_reference_rectangles_36864  making the same number of plain rectangles into a list.
#include "canvas/LampArrange.h"
#include "canvas/shapes/Graphic.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSide = 192;
constexpr int kShapes = kSide * kSide;

void arrange_tiles_192x192(benchmark::State& state)
{
    canvas::ArrangeContext ctx{kSide, kSide, 0, 2000, 2000, std::nullopt};
    canvas::TileParams p;
    p.rows = p.cols = kSide;
    for (auto _ : state) {
        canvas::Arrangement a = canvas::BuildTiles(ctx, p);
        benchmark::DoNotOptimize(a.groups.data());
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(arrange_tiles_192x192)->Unit(benchmark::kMillisecond);

void arrange_reference_rectangles_36864(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::unique_ptr<CGraphic>> shapes;
        shapes.reserve(kShapes);
        for (int i = 0; i < kShapes; ++i) {
            auto r = std::make_unique<CRectangle>();
            r->m_x = float(i % kSide) * 10;
            r->m_y = float(i / kSide) * 10;
            r->m_w = r->m_h = 8;
            shapes.push_back(std::move(r));
        }
        benchmark::DoNotOptimize(shapes.data());
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(arrange_reference_rectangles_36864)->Unit(benchmark::kMillisecond);

} // namespace
