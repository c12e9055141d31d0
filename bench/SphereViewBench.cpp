// The sphere view's draw: one frame of a sphere layout of 360 columns x 180 rows (about 51,000
// LEDs, one polygon each in immediate mode) into an 800 x 800 framebuffer, as the view draws it
// on every timer tick and mouse move (items = frames, so items_per_second is the frame rate it
// sustains; playback asks for up to 80). Beside it in the same binary: the clear and finish of
// the same framebuffer alone (what every frame pays before a single LED), and the colour lookup
// of all LEDs without GL (what the draw spends outside GL).
//
// Times are wall-clock (Mesa draws on threads of its own). Needs a GL context: run under a
// virtual X server (xvfb-run) with Mesa; QT_QPA_PLATFORM=xcb.
#include "layout/file/LayoutFile.h"
#include "layout/sphere/SphereModel.h"
#include "layout/sphere/SphereOffscreen.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kCols = 360;
constexpr int kRows = 180;
constexpr int kTarget = 800;

// The application object and the scene below live until the process ends: taken down by the
// exit handlers, after the GL driver's thread storage, the application object crashed the run.
QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_SphereViewBench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* a = new QGuiApplication(argc, argv);
    return *a;
}

// The context, the framebuffer, the model and a colourful frame, made once.
struct Scene {
    // The application object comes before the surface.
    struct AppFirst {
        AppFirst() { app(); }
    } appFirst;
    SphereOffscreenTarget target;
    std::unique_ptr<CSphereRings> rings;
    std::unique_ptr<CFrameData> frame;
    SpherePicture picture;
    std::array<float, 16> transform = InitialSphereTransform();
    bool ok = false;

    Scene()
    {
        if (!target.Make(kTarget, kTarget))
            return;
        rings = MakeSphereRings(kRows, kCols, layout::SphereRowCounts(kRows, kCols));
        frame = std::make_unique<CFrameData>(kCols, kRows, nullptr);
        for (int y = 0; y < kRows; ++y) {
            std::uint8_t* row = frame->Row(y);
            for (int x = 0; x < kCols; ++x) {
                row[x * 3] = std::uint8_t(x * 7);
                row[x * 3 + 1] = std::uint8_t(y * 5);
                row[x * 3 + 2] = std::uint8_t(x + y);
            }
        }
        picture = {frame->Body(), frame->Width(), frame->Height(), frame->StrideBytes()};
        ok = true;
    }
};

// The scene, or null (the benchmark then reports why) when there is no GL context.
Scene* scene(benchmark::State& state)
{
    static Scene* s = new Scene;
    if (s->ok)
        return s;
    state.SkipWithError("no OpenGL context (run under xvfb-run)");
    return nullptr;
}

void sphereview_draw_360x180(benchmark::State& state)
{
    Scene* s = scene(state);
    if (!s)
        return;
    for (auto _ : state)
        s->target.Draw(s->picture, s->rings.get(), s->transform.data());
    state.SetItemsProcessed(state.iterations());
    state.counters["leds"] = double(s->rings->LedCount());
}
BENCHMARK(sphereview_draw_360x180)->Unit(benchmark::kMillisecond)->UseRealTime();

void sphereview_clear_800x800(benchmark::State& state)
{
    Scene* s = scene(state);
    if (!s)
        return;
    const SpherePicture none;
    for (auto _ : state)
        s->target.Draw(none, nullptr, s->transform.data());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(sphereview_clear_800x800)->Unit(benchmark::kMillisecond)->UseRealTime();

void sphereview_sample_360x180(benchmark::State& state)
{
    Scene* s = scene(state);
    if (!s)
        return;
    for (auto _ : state) {
        unsigned sum = 0;
        for (int r = 0; r < s->rings->size() && r < kRows; ++r) {
            const CRing& ring = (*s->rings)[r];
            const std::uint8_t* row = s->frame->Row(kRows - 1 - r);
            for (int i = 0; i < ring.m_count; ++i)
                sum += SampleLed(ring.m_texCols[std::size_t(i)], row, kCols)[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(sphereview_sample_360x180)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
