// The Design generators end to end (frame hand-out, painter, read position, undo bookkeeping
// left out): Moving, Symmetry and Interleaving each make 100 frames of 1024 x 1024 in insert
// mode, over the whole frame and inside a 64 x 64 selection; and 10,000 frames of 32 x 32,
// where what each frame costs besides its pixels (the hand-out, the memory check, the
// painter's set-up) shows. Items processed are frames made
// (items_per_second = frames per second); bytes processed are the bytes of the frame bodies
// written.
#include "core/model/ColorSequence.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/ModelState.h"
#include "generators/GeneratorProtocol.h"
#include "generators/Generators.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

constexpr int kSide = 1024;
constexpr int kFrames = 100;
constexpr int kSel = 64;
constexpr int kSmallSide = 32;
constexpr int kSmallFrames = 10000;

class BenchHost final : public IGeneratorHost {
public:
    std::optional<CellRect> Selection() const override { return selection; }
    std::optional<CellRect> selection;
};

ColorCursor makeColors()
{
    ColorCursor c;
    for (int i = 0; i < 192; ++i)
        c.m_entries.push_back(ColorSeqEntry::FromBgr(std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(3 * i)));
    return c;
}

// A fresh set of one patterned frame.
void freshSet(int side)
{
    g_frameManager.Delete(-1);
    g_frameManager.Add(side, side);
    CFrameData& f = *g_pFrames->at(0);
    std::uint8_t* b = f.Body();
    for (std::size_t i = 0; i < f.BodyBytes(); ++i)
        b[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
}

void runGenerator(benchmark::State& state, int category, int item, bool selection, int side = kSide,
                  int count = kFrames)
{
    ResetModelState();
    BenchHost host;
    if (selection)
        host.selection = CellRect{480, 480, 480 + kSel, 480 + kSel};
    ColorCursor colors = makeColors();
    DesignControls controls;
    controls.count = count;
    GeneratorFlags flags; // insert, no mini mode, 24-bit
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshSet(side);
        state.ResumeTiming();
        const int made = design::RunItem(host, colors, category, item, controls, flags);
        if (made != count) {
            state.SkipWithError("the run made fewer frames (memory short?)");
            break;
        }
        frames += made;
        benchmark::DoNotOptimize(g_pFrames->at(count)->Body());
    }
    ResetModelState();
    state.SetItemsProcessed(frames);
    state.SetBytesProcessed(frames * std::int64_t(CFrameData::Stride(side)) * side);
}

void Moving(benchmark::State& s) { runGenerator(s, design::Moving, 0, false); }
void MovingSel(benchmark::State& s) { runGenerator(s, design::Moving, 0, true); }
void Symmetry(benchmark::State& s) { runGenerator(s, design::Symmetry, 0, false); }
void SymmetrySel(benchmark::State& s) { runGenerator(s, design::Symmetry, 0, true); }
void Interleaving(benchmark::State& s) { runGenerator(s, design::Interleaving, 1, false); }
void InterleavingSel(benchmark::State& s) { runGenerator(s, design::Interleaving, 1, true); }
void MovingSmall(benchmark::State& s) { runGenerator(s, design::Moving, 0, false, kSmallSide, kSmallFrames); }
void InterleavingSmall(benchmark::State& s)
{
    runGenerator(s, design::Interleaving, 1, false, kSmallSide, kSmallFrames);
}

} // namespace

BENCHMARK(Moving)->Name("Moving/1024")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MovingSel)->Name("Moving/64sel")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Symmetry)->Name("Symmetry/1024")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SymmetrySel)->Name("Symmetry/64sel")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Interleaving)->Name("Interleaving/1024")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(InterleavingSel)->Name("Interleaving/64sel")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MovingSmall)->Name("Moving/32x10000")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(InterleavingSmall)->Name("Interleaving/32x10000")->Unit(benchmark::kMillisecond)->UseRealTime();
