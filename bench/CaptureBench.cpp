// The screen capture's tick: one grab of a 1280 x 720 area of the root window and its
// conversion into a picture (bottom-up B, G, R rows), as the capture timer does up to 30 times
// a second (items = pictures, so items_per_second is the rate it sustains). Beside it in the
// same binary: a memcpy of the same number of bytes (the floor of any grab), and the
// conversion alone from an image already in memory (what the grab costs beyond the X server).
//
// Needs an X server: run under xvfb-run with QT_QPA_PLATFORM=xcb.
#include "frametools/capture/GatherLogic.h"
#include "frametools/capture/X11Screen.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;

QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_CaptureBench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication a(argc, argv);
    return a;
}

void capture_1280x720(benchmark::State& state)
{
    app();
    if (!capture::ScreenCaptureAvailable()) {
        state.SkipWithError("no X11 display (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
        return;
    }
    capture::X11Grabber grabber;
    for (auto _ : state) {
        capture::Picture p = grabber.Grab(QRect(0, 0, kW, kH));
        benchmark::DoNotOptimize(p.get());
        if (!p) {
            state.SkipWithError("the grab failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * std::int64_t(kW) * kH * 4);
}
// Wall-clock: the X server works in a process of its own.
BENCHMARK(capture_1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

void capture_1280x720_memcpy(benchmark::State& state)
{
    std::vector<unsigned char> a(std::size_t(kW) * kH * 4, 7), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * std::int64_t(a.size()));
}
BENCHMARK(capture_1280x720_memcpy)->Unit(benchmark::kMillisecond);

void capture_1280x720_convert(benchmark::State& state)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    img.fill(0xFF336699u);
    for (auto _ : state) {
        capture::Picture p = capture::PictureFromImage(img);
        benchmark::DoNotOptimize(p.get());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * std::int64_t(kW) * kH * 4);
}
BENCHMARK(capture_1280x720_convert)->Unit(benchmark::kMillisecond);

} // namespace
