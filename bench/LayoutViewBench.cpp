// The layout view's drawing: a grid of 1024 x 1024 cells with 100,000 wired lamps (1000 ports
// of 100 lamps, spread over the whole grid) on a drawing area of 1920 x 1080, cell marks and
// wiring lines on. Items = frames drawn, so items_per_second is the frame rate the view
// sustains (it must stay at 30 or more).
//   layoutview_draw_1024         the whole grid in view (1 pixel per cell): every lamp, line and
//                                cell mark is drawn;
//   layoutview_draw_1024_zoom3   3 pixels per cell, centred: a fifth of the grid in view;
//   layoutview_draw_1024_zoom10  the view's default zoom, centred;
//   layoutview_reference_fill_1920x1080  clearing and copying an area of that size, per frame.
//
// Run with QT_QPA_PLATFORM=offscreen.
#include "editor/app/SharedState.h"
#include "core/model/CtrlData.h"
#include "core/model/GlowcastApp.h"
#include "layout/view/SculptView.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kGrid = 1024;
constexpr int kPorts = 1000;
constexpr int kLampsPerPort = 100;

QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_LayoutViewBench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication a(argc, argv);
    return a;
}

// Port p runs along row p (and p + 12 for the odd lamps), one lamp every 10 columns, so the
// wiring zigzags across the whole grid.
void wireLayout()
{
    g_ctrlData.clear();
    auto ctrl = std::make_unique<CCtrlData>(std::uint8_t(0));
    ctrl->m_pixelsPerPort = 2048;
    for (int p = 0; p < kPorts; ++p) {
        auto& lamps = ctrl->m_ports[std::size_t(p)];
        for (int i = 0; i < kLampsPerPort; ++i) {
            const int col = (i * 10 + p) % kGrid;
            const int row = (p + (i % 2) * 12) % kGrid;
            lamps.push_back((std::uint32_t(row) << 16) | std::uint32_t(col));
        }
    }
    ctrl->m_portCount = kPorts;
    g_ctrlData.push_back(std::move(ctrl));
}

void drawLayout(benchmark::State& state, int cellSize)
{
    app();
    ResetSharedState();
    theApp.m_rows = kGrid;
    theApp.m_cols = kGrid;
    theApp.m_sculptFile.clear();
    CSculptView view;
    view.resize(1920 + layoutview::kScrollBarSize, 1080 + layoutview::kScrollBarSize);
    wireLayout();
    view.m_cellSize = cellSize;
    view.OnCenter();
    QImage target;
    view.Render(target);
    for (auto _ : state) {
        view.Render(target);
        benchmark::DoNotOptimize(target.constBits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["lamps"] = double(kPorts * kLampsPerPort);
    state.counters["cell"] = cellSize;
    g_ctrlData.clear();
}

void layoutview_draw_1024(benchmark::State& state) { drawLayout(state, 1); }
void layoutview_draw_1024_zoom3(benchmark::State& state) { drawLayout(state, 3); }
void layoutview_draw_1024_zoom10(benchmark::State& state) { drawLayout(state, 10); }

// Reference on the same machine: clearing and copying a drawing area of the same size once per
// frame, the least any redraw of the whole view costs.
void layoutview_reference_fill_1920x1080(benchmark::State& state)
{
    QImage target(1920, 1080, QImage::Format_RGB32);
    QImage shown(target.size(), target.format());
    for (auto _ : state) {
        target.fill(Qt::black);
        std::memcpy(shown.bits(), target.constBits(), std::size_t(target.sizeInBytes()));
        benchmark::DoNotOptimize(shown.constBits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(layoutview_draw_1024)->Unit(benchmark::kMillisecond);
BENCHMARK(layoutview_draw_1024_zoom3)->Unit(benchmark::kMillisecond);
BENCHMARK(layoutview_draw_1024_zoom10)->Unit(benchmark::kMillisecond);
BENCHMARK(layoutview_reference_fill_1920x1080)->Unit(benchmark::kMillisecond);
} // namespace
