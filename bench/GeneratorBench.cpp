// The Design generators end to end (frame hand-out, painter, read position, undo bookkeeping
// left out): Moving, Symmetry and Interleaving each make 100 frames of 1024 x 1024 in insert
// mode, over the whole frame and inside a 64 x 64 selection; and 10,000 frames of 32 x 32,
// where what each frame costs besides its pixels (the hand-out, the memory check, the
// painter's set-up) shows. Items processed are frames made
// (items_per_second = frames per second); bytes processed are the bytes of the frame bodies
// written.
#include "BenchFrames.h"
#include "core/model/ColorSequence.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/ModelState.h"
#include "core/model/GeneratorProtocol.h"
#include "generators/Generators.h"
#include "generators/effects/Effects.h"
#include "platform/MemoryProbe.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <optional>
#include <vector>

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

// The sequence, which (with a limit) lets the memory probe refuse the frame after `limit`
// frames: runs whose length the generator computes stop there like the others.
class StopAfterColors final : public ColorCursor {
public:
    StopAfterColors(ColorCursor c, int limit) : ColorCursor(std::move(c.m_entries)), m_limit(limit) {}
    void Restart()
    {
        m_steps = 0;
        m_readPos = 0;
    }
    void SetReadPos(int pos) override
    {
        ColorCursor::SetReadPos(pos);
        if (m_limit > 0 && ++m_steps == m_limit)
            gc::MemoryProbe::setOverride(99);
    }

private:
    int m_limit = 0;
    int m_steps = 0;
};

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
                  int count = kFrames, const DesignControls* base = nullptr)
{
    ResetModelState();
    BenchHost host;
    if (selection)
        host.selection = CellRect{480, 480, 480 + kSel, 480 + kSel};
    StopAfterColors colors(makeColors(), base ? count : 0);
    DesignControls controls = base ? *base : DesignControls{};
    controls.count = base ? base->count : count;
    GeneratorFlags flags; // insert, no mini mode, 24-bit
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshSet(side);
        colors.Restart();
        state.ResumeTiming();
        const int made = design::RunItem(host, colors, category, item, controls, flags);
        gc::MemoryProbe::clearOverride();
        if (made != count && !base) {
            state.SkipWithError("the run made fewer frames (memory short?)");
            break;
        }
        if (made < 1) {
            state.SkipWithError("the run made no frames");
            break;
        }
        frames += made;
        benchmark::DoNotOptimize(g_pFrames->at(made)->Body());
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

// The generators of the other categories, 100 frames each; runs of a computed length (Toy
// bricks, Jalousie with one block, the V shape) are stopped after 100 frames by the memory
// probe (see StopAfterColors), as a long run is stopped when memory runs short.
DesignControls effectControls()
{
    DesignControls c;
    c.seed = 12345;
    c.toyBricks = design::ToyBrickParams{};
    c.vshape = design::VShapeParams{1, 0, 1};
    return c;
}
template <int Category, int Item>
void Effect(benchmark::State& s)
{
    DesignControls c = effectControls();
    c.count = Category == design::Jalousie ? 1 : kFrames;
    runGenerator(s, Category, Item, false, kSide, kFrames, &c);
}
// Inside the 64 x 64 selection Jalousie makes at most 64 frames (one-row blocks).
template <int Category, int Item>
void EffectSel(benchmark::State& s)
{
    DesignControls c = effectControls();
    c.count = Category == design::Jalousie ? 1 : kFrames;
    runGenerator(s, Category, Item, true, kSide, kFrames, &c);
}

// The reference: writing the same bytes with memcpy (100 frame bodies of 1024 x 1024).
void MemcpyFrames(benchmark::State& state)
{
    bench::MemcpyFrames(state, kSide, kSide, kFrames);
}

// The run length of Dropping Style1 over a whole 1024 x 1024 frame (the dry run before the
// frames are made: the pool fills row by row); items are the frames the run would make.
void DroppingLength(benchmark::State& state)
{
    std::int64_t frames = 0;
    for (auto _ : state) {
        const long long n = design::DroppingFrameCount(0, {0, 0, kSide, kSide}, 100, 12345, 4'000'000);
        benchmark::DoNotOptimize(n);
        frames += n;
    }
    state.SetItemsProcessed(frames);
}

} // namespace

BENCHMARK(DroppingLength)->Name("Dropping/style1length1024")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MemcpyFrames)->Name("Reference/memcpy1024")->Unit(benchmark::kMillisecond)->UseRealTime();
#define GC_EFFECT_BENCH(Label, Cat, Item)                                                                       \
    BENCHMARK(Effect<Cat, Item>)->Name(#Label "/1024")->Unit(benchmark::kMillisecond)->UseRealTime();            \
    BENCHMARK(EffectSel<Cat, Item>)->Name(#Label "/64sel")->Unit(benchmark::kMillisecond)->UseRealTime();
GC_EFFECT_BENCH(Dropping, design::Dropping, 2)
GC_EFFECT_BENCH(ToyBricks, design::ToyBricks, 0)
GC_EFFECT_BENCH(SoundWave, design::SoundWave, 2)
GC_EFFECT_BENCH(Jalousie, design::Jalousie, 2)
GC_EFFECT_BENCH(Gradual, design::Gradual, 3)
GC_EFFECT_BENCH(Diffusing, design::Diffusing, 0)
GC_EFFECT_BENCH(Rotation, design::Rotation, 0)
GC_EFFECT_BENCH(VShape, design::VShape, 0)
#undef GC_EFFECT_BENCH

BENCHMARK(Moving)->Name("Moving/1024")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MovingSel)->Name("Moving/64sel")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Symmetry)->Name("Symmetry/1024")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SymmetrySel)->Name("Symmetry/64sel")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Interleaving)->Name("Interleaving/1024")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(InterleavingSel)->Name("Interleaving/64sel")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MovingSmall)->Name("Moving/32x10000")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(InterleavingSmall)->Name("Interleaving/32x10000")->Unit(benchmark::kMillisecond)->UseRealTime();
