// The picture transitions over 1024 x 1024: a run of 64 steps of each transition on a target
// that keeps its content (as the picture and text sequences draw), items = steps (so
// items_per_second is steps per second; the editor needs at least 30). Reference: memcpy of
// the 4 MiB target per item, the least a step can cost. PictureText/1024 makes 64 frames of
// 1024 x 1024 from two pages (in and out, 16 steps each) through the generator protocol,
// items = frames; its reference copies one 24-bit frame body per item.
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/ModelState.h"
#include "frametools/FrameImageBridge.h"
#include "frametools/PictureSequence.h"
#include "frametools/Stunt.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 1024;
constexpr int kSteps = 64;

void ensureApp()
{
    static int argc = 1;
    static char name[] = "bench_TransitionBench";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

QImage pattern(int salt)
{
    QImage img(kSide, kSide, frameimg::kFormat);
    for (int y = 0; y < kSide; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        for (int x = 0; x < kSide; ++x)
            line[x] = 0xFF000000u | std::uint32_t((x * 7 + salt) & 0xFF) << 16 | std::uint32_t((y * 3) & 0xFF) << 8 |
                      std::uint32_t((x ^ y) & 0xFF);
    }
    return img;
}

void Transition(benchmark::State& state, int t)
{
    ensureApp();
    const QImage a = pattern(1), b = pattern(90);
    QImage target = b.copy();
    std::int64_t steps = 0;
    for (auto _ : state) {
        CStunt st(kSide, kSide);
        st.m_transition = t;
        st.m_steps = kSteps;
        st.SetImages(&a, &b);
        for (int s = 1; s <= kSteps; ++s)
            st.RenderStep(target, static_cast<std::uint16_t>(s));
        steps += kSteps;
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetItemsProcessed(steps);
    state.SetBytesProcessed(steps * std::int64_t(kSide) * kSide * 4);
}

// memcpy of `bytes` per item.
void ReferenceCopy(benchmark::State& state, std::size_t bytes)
{
    std::vector<std::uint8_t> src(bytes, 7), dst(bytes);
    std::int64_t n = 0;
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        ++n;
    }
    state.SetItemsProcessed(n);
    state.SetBytesProcessed(n * std::int64_t(bytes));
}

void PictureText(benchmark::State& state)
{
    ensureApp();
    ResetModelState();
    IGeneratorHost host;
    ColorCursor colors({ColorSeqEntry::FromBgr(200, 100, 50)});
    GeneratorFlags flags;
    const std::vector<QImage> pages = {pattern(3), pattern(60)};
    pictext::SequenceParams p;
    p.item = 1;
    p.steps = 16;
    p.transition = 2;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_frameManager.Delete(-1);
        g_frameManager.Add(kSide, kSide);
        state.ResumeTiming();
        const int made = pictext::GeneratePageFrames(host, colors, pages, p, flags);
        if (made != 64) {
            state.SkipWithError("the run made fewer frames (memory short?)");
            break;
        }
        frames += made;
    }
    ResetModelState();
    state.SetItemsProcessed(frames);
    state.SetBytesProcessed(frames * std::int64_t(CFrameData::Stride(kSide)) * kSide);
}

const int kRegistered = [] {
    for (int t = 0; t < CStunt::kTransitionCount; ++t)
        benchmark::RegisterBenchmark(("Transition/" + std::to_string(t) + "/1024").c_str(),
                                     [t](benchmark::State& s) { Transition(s, t); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::RegisterBenchmark("Transition/memcpy/1024", [](benchmark::State& s) {
        ReferenceCopy(s, std::size_t(kSide) * kSide * 4);
    })->UseRealTime();
    benchmark::RegisterBenchmark("PictureText/1024", PictureText)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("PictureText/memcpy/1024", [](benchmark::State& s) {
        ReferenceCopy(s, CFrameData::Stride(kSide) * kSide);
    })->UseRealTime();
    return 0;
}();

} // namespace
