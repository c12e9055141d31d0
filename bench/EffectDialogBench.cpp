// The effects of the particle and random-block dialogs and of the Sphere panel end to end
// (frame hand-out, drawing, the copy into the frames; undo bookkeeping left out): 100 frames
// of 1024 x 1024 in insert mode for the particles (emission 100, all values random, a
// 16 x 16 sprite) and the random blocks (8 spherical blocks of 7 x 7 per frame), and 100
// frames of a 360 x 180 sphere (one ring of 360 LEDs per row) for the ring flow and the turn.
// Items processed are frames made (items_per_second = frames per second). The reference
// writes the same frame bodies with memcpy.
#include "BenchFrames.h"
#include "core/model/ColorSequence.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/ModelState.h"
#include "core/model/GeneratorProtocol.h"
#include "generators/effects/Particles.h"
#include "generators/effects/RandomBlocks.h"
#include "generators/effects/SphereEffects.h"
#include "layout/sphere/SphereModel.h"
#include "platform/CrtRandom.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kFrames = 100;
constexpr int kSide = 1024;

ColorCursor makeColors()
{
    ColorCursor c;
    for (int i = 0; i < 16; ++i)
        c.m_entries.push_back(ColorSeqEntry::FromBgr(std::uint8_t(16 * i), std::uint8_t(255 - 9 * i), 200));
    return c;
}

void freshSet(int w, int h)
{
    g_frameManager.Delete(-1);
    g_frameManager.Add(w, h);
    CFrameData& f = *g_pFrames->at(0);
    for (std::size_t i = 0; i < f.BodyBytes(); ++i)
        f.Body()[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
}

void runFrames(benchmark::State& state, int w, int h, const std::function<int(IGeneratorHost&, ColorCursor&)>& run)
{
    ResetModelState();
    IGeneratorHost host;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshSet(w, h);
        ColorCursor colors = makeColors();
        state.ResumeTiming();
        const int made = run(host, colors);
        if (made != kFrames) {
            state.SkipWithError("the run made fewer frames");
            break;
        }
        frames += made;
        benchmark::DoNotOptimize(g_pFrames->at(made)->Body());
    }
    ResetModelState();
    state.SetItemsProcessed(frames);
    state.SetBytesProcessed(frames * std::int64_t(CFrameData::Stride(w)) * h);
}

void Particles(benchmark::State& state)
{
    const int side = kSide;
    QImage sprite(16, 16, QImage::Format_RGB32);
    sprite.fill(Qt::white);
    design::ParticleRunOptions o;
    o.params.comboSel = {0, 2, 0, 0, 1, 0, 2, 0, 0};
    o.params.edits = {10, 50, 0, 60, 150, 10, 5, 40, 1};
    o.params.speed = 100;
    o.sprite = design::MakeAlphaFromBrightness(sprite);
    o.frames = kFrames;
    o.seed = 1;
    runFrames(state, side, side, [&](IGeneratorHost& host, ColorCursor& colors) {
        return design::GenParticles(host, colors, GeneratorFlags{}, o);
    });
}

void RandomBlocks(benchmark::State& state)
{
    const int side = kSide;
    design::RandomBlockParams p;
    p.style = design::BlockStyle::Spherical;
    p.frames = kFrames;
    gc::crtSrand(1);
    runFrames(state, side, side, [&](IGeneratorHost& host, ColorCursor& colors) {
        return design::GenRandomBlocks(host, colors, GeneratorFlags{}, p);
    });
}

std::unique_ptr<CSphereRings> sphere(int cols, int rows)
{
    const std::vector<std::int16_t> leds(static_cast<std::size_t>(rows), static_cast<std::int16_t>(cols));
    return MakeSphereRings(rows, cols, leds);
}

void SphereRings(benchmark::State& state)
{
    const auto rings = sphere(360, 180);
    runFrames(state, 360, 180, [&](IGeneratorHost& host, ColorCursor& colors) {
        return design::SphereRingsFlow(host, colors, GeneratorFlags{}, *rings, true, kFrames);
    });
}

void SphereTurn(benchmark::State& state)
{
    const auto rings = sphere(360, 180);
    runFrames(state, 360, 180, [&](IGeneratorHost& host, ColorCursor&) {
        return design::SphereTurn(host, GeneratorFlags{}, *rings, design::SphereAxis::Y, +1, kFrames);
    });
}

// The reference: writing 100 frame bodies of the same size with memcpy.
void MemcpyFrames(benchmark::State& state, int w, int h)
{
    bench::MemcpyFrames(state, w, h, kFrames);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::RegisterBenchmark("Particles/1024", Particles)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RandomBlocks/1024", RandomBlocks)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SphereRings/360x180", SphereRings)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SphereTurn/360x180", SphereTurn)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MemcpyFrames/1024", [](benchmark::State& s) { MemcpyFrames(s, 1024, 1024); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MemcpyFrames/360x180", [](benchmark::State& s) { MemcpyFrames(s, 360, 180); })
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
