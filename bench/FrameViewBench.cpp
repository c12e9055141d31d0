// The frame view's hot paths: drawing one frame of 256 x 256 cells on a 1920 x 1080 view
// (items = frames drawn, so items_per_second is the frame rate the view sustains; playback
// needs 80), drawing a compacted frame in mini mode (1024 x 1024 with 100,000 wired lamps, the
// frame of the matrix size or of another size), and frame undo / redo of an insertion of 100
// frames of 512 x 512.
//
// Run with QT_QPA_PLATFORM=offscreen.
#include "core/model/FrameManager.h"
#include "core/model/LampMask.h"
#include "core/model/FrameUndo.h"
#include "core/model/GlowcastApp.h"
#include "core/frameview/GlowcastView.h"
#include "editor/app/SharedState.h"

#include "BenchWiring.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>
#include <memory>

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_FrameViewBench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication a(argc, argv);
    return a;
}

// A set of size x size with one frame of a colourful pattern.
void makeSet(int size)
{
    ResetSharedState();
    g_frameManager.Add(size, size);
    CFrameData& f = *g_pFrames->at(0);
    for (int y = 0; y < size; ++y) {
        std::uint8_t* row = f.Row(y);
        for (int x = 0; x < size; ++x) {
            row[3 * x] = std::uint8_t(x);
            row[3 * x + 1] = std::uint8_t(y);
            row[3 * x + 2] = std::uint8_t(x ^ y);
        }
    }
}

// zoom 0: fit to the view (the whole matrix visible, zoom 4); otherwise that zoom, centred,
// so that the matrix covers the whole view.
void drawFrame(benchmark::State& state, int zoom, bool grid,
               QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    app();
    makeSet(256);
    CGlowcastView view;
    view.resize(1920, 1080);
    view.OnFitWindow();
    if (zoom > 0)
        view.m_zoom = std::int16_t(zoom);
    view.m_showGrid = grid ? 1 : 0;
    // A window's backing store: ARGB32 premultiplied, or RGB32 on a 24-bit X display.
    QImage target(1920, 1080, format);
    for (auto _ : state) {
        view.Render(target);
        benchmark::DoNotOptimize(target.constBits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["zoom"] = view.m_zoom;
    ResetSharedState();
}

void BM_frameview_draw_256_fill_1920x1080(benchmark::State& state) { drawFrame(state, 8, true); }
void BM_frameview_draw_256_fit_1920x1080(benchmark::State& state) { drawFrame(state, 0, true); }
void BM_frameview_draw_256_fill_nogrid_1920x1080(benchmark::State& state) { drawFrame(state, 8, false); }
void BM_frameview_draw_256_fill_rgb32_1920x1080(benchmark::State& state)
{
    drawFrame(state, 8, true, QImage::Format_RGB32);
}
BENCHMARK(BM_frameview_draw_256_fill_1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_frameview_draw_256_fit_1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_frameview_draw_256_fill_nogrid_1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_frameview_draw_256_fill_rgb32_1920x1080)->Unit(benchmark::kMillisecond);

// Mini mode: a matrix of 1024 x 1024 with 100,000 lamps on 100 ports, the current frame
// compacted (only its lamp buffer left), of side x side; the whole matrix fits the view. The
// same frame with its body is the reference: a compacted frame should cost no more to draw.
void drawCompacted(benchmark::State& state, int side, bool compacted = true)
{
    app();
    ResetSharedState();
    constexpr int kMatrix = 1024, kLamps = 100000;
    theApp.m_mini = true;
    g_frameManager.Add(kMatrix, kMatrix);
    bench::WireLamps(kMatrix, kLamps);
    auto f = std::make_unique<CFrameData>(side, side, nullptr);
    for (std::size_t i = 0; i < f->BodyBytes(); ++i)
        f->Body()[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    CompactFrame(f.get(), compacted ? f.get() : nullptr);
    g_pFrames->erase(0);
    g_pFrames->push_back(std::move(f));
    CGlowcastView view;
    view.resize(1920, 1080);
    view.OnFitWindow();
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.Render(target);
        benchmark::DoNotOptimize(target.constBits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    ResetSharedState();
}
void BM_frameview_draw_1024_body_1920x1080(benchmark::State& state) { drawCompacted(state, 1024, false); }
void BM_frameview_draw_1024_compacted_1920x1080(benchmark::State& state) { drawCompacted(state, 1024); }
void BM_frameview_draw_1000in1024_compacted_1920x1080(benchmark::State& state) { drawCompacted(state, 1000); }
BENCHMARK(BM_frameview_draw_1024_body_1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_frameview_draw_1024_compacted_1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_frameview_draw_1000in1024_compacted_1920x1080)->Unit(benchmark::kMillisecond);

// Reference: the machine's memcpy of one 1920 x 1080 32-bit picture (a frame costs about two:
// building the scaled picture and handing it to the window).
void BM_frameview_reference_memcpy_1920x1080x4(benchmark::State& state)
{
    std::vector<std::uint32_t> a(1920 * 1080, 1), b(1920 * 1080);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * std::int64_t(a.size() * 4));
}
BENCHMARK(BM_frameview_reference_memcpy_1920x1080x4)->Unit(benchmark::kMillisecond);

// Undo then redo of one insertion of 100 frames of 512 x 512 behind 1000 frames (the frames
// move between the list and the step; nothing is copied). Items = undo + redo pairs.
void BM_frameundo_insert100_512_undo_redo(benchmark::State& state)
{
    ResetSharedState();
    g_frameManager.Add(512, 512);
    for (int i = 0; i < 999; ++i)
        g_pFrames->push_back(std::make_unique<CFrameData>(1, 1, nullptr)); // small: only pointers move
    FrameHistory h;
    h.SaveUndo(FrameUndoStep::Insert, 500, 100, CurrentFrameTarget());
    for (int i = 0; i < 100; ++i)
        g_pFrames->insert(500 + i, std::make_unique<CFrameData>(512, 512, nullptr));
    for (auto _ : state) {
        if (!h.Undo(CurrentFrameTarget()) || !h.Redo(CurrentFrameTarget())) {
            state.SkipWithError("undo or redo refused");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    ResetSharedState();
}
BENCHMARK(BM_frameundo_insert100_512_undo_redo)->Unit(benchmark::kMicrosecond);

// The same in W/Y mode: both lists move.
void BM_frameundo_insert100_512_undo_redo_wy(benchmark::State& state)
{
    ResetSharedState();
    theApp.m_useW = 1;
    g_frameManager.Add(512, 512);
    CFrameListWY* wy = g_frameManager.EnsureFramesWY(0);
    for (int i = 0; i < 999; ++i) {
        g_pFrames->push_back(std::make_unique<CFrameData>(1, 1, nullptr));
        wy->push_back(std::make_unique<CFrameDataWY>(1, 1, nullptr));
    }
    FrameHistory h;
    h.SaveUndo(FrameUndoStep::Insert, 500, 100, CurrentFrameTarget());
    for (int i = 0; i < 100; ++i) {
        g_pFrames->insert(500 + i, std::make_unique<CFrameData>(512, 512, nullptr));
        wy->insert(500 + i, std::make_unique<CFrameDataWY>(512, 512, nullptr));
    }
    for (auto _ : state) {
        if (!h.Undo(CurrentFrameTarget()) || !h.Redo(CurrentFrameTarget())) {
            state.SkipWithError("undo or redo refused");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    ResetSharedState();
}
BENCHMARK(BM_frameundo_insert100_512_undo_redo_wy)->Unit(benchmark::kMicrosecond);

// Recording a rewrite of 100 frames of 512 x 512 (the step copies them: 78 MB).
void BM_frameundo_record_rewrite100_512(benchmark::State& state)
{
    ResetSharedState();
    g_frameManager.Add(512, 512);
    for (int i = 0; i < 99; ++i)
        g_pFrames->push_back(std::make_unique<CFrameData>(512, 512, nullptr));
    FrameHistory h;
    for (auto _ : state) {
        h.SaveUndo(FrameUndoStep::Rewrite, 0, 100, CurrentFrameTarget());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 100);
    state.SetBytesProcessed(state.iterations() * 100 * std::int64_t(g_pFrames->at(0)->BodyBytes()));
    ResetSharedState();
}
BENCHMARK(BM_frameundo_record_rewrite100_512)->Unit(benchmark::kMillisecond);

} // namespace
