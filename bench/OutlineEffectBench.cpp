// The area-zoom and line-type effects end to end: 100 frames of 1024 x 1024 in insert mode,
// with the rings (the band sweep) built once per run inside the timing; items processed are
// frames made (items_per_second = frames per second), bytes processed the bytes of the frame
// bodies written. Beside them the ring and band builders alone, and the reference: memcpy of
// the same frame bytes.
#include "BenchFrames.h"
#include "core/model/ColorSequence.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/ModelState.h"
#include "core/model/GeneratorProtocol.h"
#include "generators/effects/AreaZoom.h"
#include "generators/effects/LineType.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Each effect benchmark fills its parameters and hands a lambda to one shared runner, which
// prepares the global frame set and a colour cursor off the clock and leaves the generator call on
// it. The generators add to that global set, so it has to be replaced between passes. The two
// builder benchmarks go without the runner and prepare their geometry before the loop.
constexpr int kSide = 1024;
constexpr int kFrames = 100;

// The factors keep all three components within a byte over the 64 entries: the last one, i = 63,
// gives 252, 192 and 189, so nothing wraps.
ColorCursor makeColors()
{
    ColorCursor c;
    for (int i = 0; i < 64; ++i)
        c.m_entries.push_back(ColorSeqEntry::FromBgr(std::uint8_t(4 * i), std::uint8_t(255 - i), std::uint8_t(3 * i)));
    return c;
}

// Replaces the set a pass has filled. Without this the inserted frames would pile up by 100 a
// pass, and later passes would run with more memory in use than earlier ones.
void freshSet()
{
    g_frameManager.Delete(-1);
    g_frameManager.Add(kSide, kSide);
}

outline::Outline star() { return outline::MakeStar({160, 160}, 5, 45); }

template <class Run>
void runEffect(benchmark::State& state, Run run)
{
    ResetModelState();
    IGeneratorHost host;
    ColorCursor colors = makeColors();
    const GeneratorFlags flags;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshSet();
        // The cursor is shared by all passes; rewinding it makes each pass start from the first
        // colour.
        colors.m_readPos = 0;
        state.ResumeTiming();
        const int made = run(host, colors, flags);
        // A short run would be credited with less work than the others, so it ends the benchmark
        // with an error instead of entering the rate.
        if (made != kFrames) {
            state.SkipWithError("the run made fewer frames");
            break;
        }
        frames += made;
        // Index 100 after 100 made frames: the list must hold one frame more than the run made.
        benchmark::DoNotOptimize(g_pFrames->at(made)->Body());
    }
    ResetModelState();
    state.SetItemsProcessed(frames);
    state.SetBytesProcessed(frames * std::int64_t(CFrameData::Stride(kSide)) * kSide);
}

void AreaZoom(benchmark::State& state)
{
    areazoom::Params p;
    p.outline = star();
    p.centre = {160, 160};
    p.count = kFrames;
    runEffect(state, [&](IGeneratorHost& h, ColorCursor& c, const GeneratorFlags& f) {
        return areazoom::GenAreaZoom(h, c, p, f);
    });
}

void SkyFlower(benchmark::State& state)
{
    areazoom::Params p;
    p.outline = star();
    p.centre = {160, 160};
    p.mode = areazoom::SkyFlower;
    // One more than kFrames, because the runner accepts exactly 100 made frames and this mode is
    // expected to return 100 for a count of 101.
    p.count = kFrames + 1;
    runEffect(state, [&](IGeneratorHost& h, ColorCursor& c, const GeneratorFlags& f) {
        return areazoom::GenAreaZoom(h, c, p, f);
    });
}

void LineType(benchmark::State& state)
{
    linetype::Params p;
    p.curve = {{{20, 20}, {120, 10}, {60, 160}, {200, 200}}, {0, 3, 3, 3}};
    // Taken from the Arg of the registration: 2 for LineType/1024, 0 for LineType/turn1024.
    p.sweepMode = int(state.range(0));
    p.count = kFrames;
    runEffect(state, [&](IGeneratorHost& h, ColorCursor& c, const GeneratorFlags& f) {
        return linetype::GenAlongCurve(h, c, p, f);
    });
}

// The ring list alone (one per iteration).
void AreaZoomRings(benchmark::State& state)
{
    const outline::Outline o = star();
    const QPainterPath path = outline::BuildPath(o.points, o.kinds);
    for (auto _ : state) {
        const paint::PathList rings = areazoom::BuildRings(path, QPointF(160, 160), {0, 0, kSide, kSide}, 4, 6);
        benchmark::DoNotOptimize(rings.data());
    }
}

void LineTypeBands(benchmark::State& state)
{
    const outline::Outline c{{{20, 20}, {120, 10}, {60, 160}, {200, 200}}, {0, 3, 3, 3}};
    // The placement depends only on the curve, the mode and the frame size, so it is made once and
    // the loop times BuildSweep alone.
    const auto pl = linetype::Place(c, int(state.range(0)), kSide, kSide);
    for (auto _ : state) {
        const paint::PathList bands = linetype::BuildSweep(*pl, {0, 0, kSide, kSide});
        benchmark::DoNotOptimize(bands.data());
    }
}

// The reference: the same frame bytes written with memcpy.
void MemcpyFrames(benchmark::State& state)
{
    bench::MemcpyFrames(state, kSide, kSide, kFrames);
}

} // namespace

// UseRealTime bases the rates on elapsed time, so work done on other threads is not left out.
BENCHMARK(MemcpyFrames)->Name("Reference/memcpy1024")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AreaZoom)->Name("AreaZoom/1024")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SkyFlower)->Name("AreaZoom/skyflower1024")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AreaZoomRings)->Name("AreaZoom/rings1024")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LineType)->Name("LineType/1024")->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LineType)->Name("LineType/turn1024")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LineTypeBands)->Name("LineType/bands1024")->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
