// Grid mapping: 100 lines laid onto a block of 100 grid rows x 1,000 columns of a 1024 x 128
// frame set, each line's lamps rebuilt (square dots) and every lamp's colour read from the
// frame at the set's playback cursor, as Apply and the first drawing after it do.
// Items = lamps, so items_per_second is lamps mapped and sampled per second.
//   mapgrid_block_100k                   mapping, lamp rebuild and sampling of the 100,000 lamps;
//   mapgrid_reference_sample_100k        reading the same 100,000 cells straight from the frame.
#include "canvas/GridMapping.h"
#include "canvas/shapes/FrameSampler.h"
#include "core/model/FrameManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSetW = 1024, kSetH = 128;
constexpr int kRows = 100, kCols = 1000;
const canvas::CellBlock kBlock{12, 20, 12 + kCols, 20 + kRows};

void MakeSet()
{
    ResetFrameModelState();
    shapes::CanvasSampler().Clear();
    CFrameList frames;
    auto f = std::make_unique<CFrameData>(kSetW, kSetH, nullptr);
    for (std::size_t i = 0; i < f->BodyBytes(); ++i)
        f->Body()[i] = std::uint8_t(i * 11);
    frames.push_back(std::move(f));
    g_frameManager.AddSet(kSetW, kSetH, QString(), std::move(frames), nullptr);
    g_frameManager.m_playCursor[0] = 0;
}

void BM_MapGridBlock(benchmark::State& state)
{
    MakeSet();
    std::vector<std::unique_ptr<CGraphic>> lines;
    std::vector<CGraphic*> selection;
    for (int i = 0; i < kRows; ++i) {
        lines.push_back(std::make_unique<CLine>(0.0f, float(i * 4), 3000.0f, float(i * 4)));
        selection.push_back(lines.back().get());
    }
    std::uint64_t sum = 0;
    for (auto _ : state) {
        canvas::MapShapesOntoBlock(selection, kBlock, canvas::MapMode::Rows, 2, kSetH, 0);
        for (const CGraphic* g : selection) {
            const shapes::FramePixels* f = shapes::CanvasSampler().SampledBy(*g, true);
            if (!f) {
                state.SkipWithError("a mapped line samples nothing");
                return;
            }
            const int n = g->DrawnLampCount();
            for (int i = 0; i < n; ++i)
                sum += shapes::FrameSampler::LampColour(*g, *f, i);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_MapGridBlock)->Name("mapgrid_block_100k")->Unit(benchmark::kMillisecond);

void BM_MapGridReference(benchmark::State& state)
{
    MakeSet();
    const shapes::FramePixels* f = shapes::CanvasSampler().Frame(0);
    if (!f) {
        state.SkipWithError("no frame");
        return;
    }
    std::uint64_t sum = 0;
    for (auto _ : state) {
        for (int r = kBlock.top; r < kBlock.bottom; ++r)
            for (int c = kBlock.left; c < kBlock.right; ++c)
                sum += f->Pixel(kSetH - 1 - r, c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_MapGridReference)->Name("mapgrid_reference_sample_100k")->Unit(benchmark::kMillisecond);

} // namespace
