// The effect window's canvas: composing every layer onto a drawing area of 1920 x 1080, and
// recording canvas undo steps. Items = frames composed (items_per_second is the frame rate
// the window and its playback sustain; it must stay at 30 or more) or undo steps recorded.
//   effectview_paint_1920x1080        1,000 line strips of 100 lamps (100,000 lamps) sampling a
//                                     frame set while playing, the whole canvas in view;
//   effectview_reference_copy_1920x1080  copying an ARGB picture of that size, per frame;
//   canvas_undo_record_1000           one undo step of a canvas of 1,000 shapes (snapshot and
//                                     atomic file write);
//   canvas_undo_reference_copy_1000   copying the same snapshot bytes in memory.
//
// Run with QT_QPA_PLATFORM=offscreen.
#include "canvas/CanvasUndo.h"
#include "canvas/shapes/FrameSampler.h"
#include "canvas/shapes/Layer.h"
#include "canvas/shapes/LayerRender.h"
#include "editor/app/SharedState.h"
#include "core/model/FrameManager.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kShapes = 1000;
constexpr int kLamps = 100;
constexpr int kSetCols = 1000;

QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_EffectViewBench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication a(argc, argv);
    return a;
}

// 1,000 vertical strips of 100 round lamps over a 1900 x 1060 canvas, each reading a column
// of a 1000 x 100 frame set.
CLayerList MakeCanvas()
{
    CLayerList layers;
    auto layer = std::make_unique<CLayer>();
    for (int i = 0; i < kShapes; ++i) {
        const float x = 10 + float(i % 500) * 3.8f, y = i < 500 ? 10.0f : 540.0f;
        auto line = std::make_unique<CLine>(x, y, x + 1.5f, y + 500);
        line->m_penWidth = 3;
        line->m_lampRows = kLamps;
        line->m_lampCols = 1;
        line->m_frameSet = 0;
        line->m_row = 0;
        line->m_col = std::int16_t(i % kSetCols);
        line->BuildPoints(1);
        layer->m_shapes.push_back(std::move(line));
    }
    layers.push_back(std::move(layer));
    return layers;
}

void MakeFrameSet()
{
    ResetSharedState();
    g_frameManager.Add(kSetCols, kLamps);
    std::uint8_t* body = (*g_pFrames)[0]->Body();
    for (std::size_t i = 0; i < (*g_pFrames)[0]->BodyBytes(); ++i)
        body[i] = std::uint8_t(i * 7);
    g_frameManager.m_playCursor.fill(-1);
    g_frameManager.m_playCursor[0] = 0;
}

void effectview_paint_1920x1080(benchmark::State& state)
{
    app();
    MakeFrameSet();
    const CLayerList layers = MakeCanvas();
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        shapes::CanvasSampler().Clear();
        shapes::ComposeCanvas(image, layers, 0, 0, 1, true, 1900, 1060);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["lamps"] = double(kShapes * kLamps);
    ResetSharedState();
}
BENCHMARK(effectview_paint_1920x1080)->Unit(benchmark::kMillisecond);

void effectview_reference_copy_1920x1080(benchmark::State& state)
{
    std::vector<std::uint8_t> a(1920u * 1080u * 4u, 7), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(effectview_reference_copy_1920x1080)->Unit(benchmark::kMillisecond);

void canvas_undo_record_1000(benchmark::State& state)
{
    app();
    ResetSharedState();
    const CLayerList layers = MakeCanvas();
    QTemporaryDir dir;
    CanvasUndo undo;
    undo.SetFolder(dir.path() + u'/');
    for (auto _ : state) {
        // The same few files over and over, as undo and a new edit do.
        if (undo.m_step >= 8)
            undo.Reset();
        if (!undo.Record(layers, layers[0].get()))
            state.SkipWithError("an undo step could not be written");
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * CanvasUndo::Snapshot(layers, layers[0].get()).size());
}
BENCHMARK(canvas_undo_record_1000)->Unit(benchmark::kMicrosecond);

void canvas_undo_reference_copy_1000(benchmark::State& state)
{
    app();
    ResetSharedState();
    const CLayerList layers = MakeCanvas();
    const QByteArray bytes = CanvasUndo::Snapshot(layers, layers[0].get());
    std::vector<char> out(std::size_t(bytes.size()));
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.constData(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(canvas_undo_reference_copy_1000)->Unit(benchmark::kMicrosecond);

} // namespace
