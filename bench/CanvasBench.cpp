// The effect canvas's drawing: 1,000 lamp strips with 100,000 lamps in all sampling the frame
// at the playback cursor of a 1024 x 1024 set, drawn onto a 1920 x 1080 picture as the
// effect window and the player draw each frame. Items = frames drawn, so items_per_second is
// the frame rate the canvas sustains (it must stay at 30 or more).
//   canvas_render_1920x1080              the strips, playing (every lamp reads its pixel);
//   canvas_render_1920x1080_still        the same canvas not playing (own colours);
//   canvas_reference_fill_1920x1080      clearing a picture of that size and copying it, per frame.
//
// Run with QT_QPA_PLATFORM=offscreen.
#include "canvas/shapes/FrameSampler.h"
#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/Layer.h"
#include "core/model/FrameManager.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSet = 1024;
constexpr int kShapes = 1000;
constexpr int kLampsPerShape = 100;

QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_CanvasBench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication a(argc, argv);
    return a;
}

void makeSet()
{
    ResetFrameModelState();
    CFrameList frames;
    auto f = std::make_unique<CFrameData>(kSet, kSet, nullptr);
    for (std::size_t i = 0; i < f->BodyBytes(); ++i)
        f->Body()[i] = std::uint8_t(i * 7);
    frames.push_back(std::move(f));
    g_frameManager.AddSet(kSet, kSet, QString(), std::move(frames), nullptr);
    g_frameManager.m_playCursor[0] = 0;
}

// Rows of lines, rectangles, ellipses and polylines across the canvas, each a strip of 100
// lamps along a frame row (dots and pieces alternating).
CLayer& canvas()
{
    static CLayer layer;
    if (!layer.m_shapes.empty())
        return layer;
    for (int i = 0; i < kShapes; ++i) {
        const float x = float((i % 25) * 76), y = float((i / 25) * 27);
        std::unique_ptr<CGraphic> s;
        switch (i % 4) {
        case 0: s = std::make_unique<CLine>(x, y, x + 70, y + 20); break;
        case 1: s = std::make_unique<CRectangle>(); break;
        case 2: s = std::make_unique<CEllipse>(); break;
        default: {
            auto p = std::make_unique<CLines>();
            p->m_nodes = {{x, y}, {x + 35, y + 20}, {x + 70, y}};
            s = std::move(p);
        }
        }
        if (i % 4 != 0) {
            s->m_x = x;
            s->m_y = y;
            s->m_w = 70;
            s->m_h = 20;
        }
        s->m_penWidth = 3;
        s->m_frameSet = 0;
        s->m_row = std::int16_t(i % kSet);
        s->m_col = std::int16_t((i * 13) % (kSet - kLampsPerShape));
        s->m_lampCols = kLampsPerShape;
        s->BuildPoints(i % 2 == 0 ? 1 : 0);
        layer.m_shapes.push_back(std::move(s));
    }
    return layer;
}

void draw(benchmark::State& state, bool playing)
{
    app();
    makeSet();
    CLayer& layer = canvas();
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(0xFF000000u);
        QPainter p(&target);
        for (const auto& s : layer.m_shapes)
            s->Draw(p, target.rect(), 0, 0, 1, playing);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["lamps"] = double(kShapes) * kLampsPerShape;
}

void canvas_render_1920x1080(benchmark::State& state)
{
    draw(state, true);
}
BENCHMARK(canvas_render_1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

void canvas_render_1920x1080_still(benchmark::State& state)
{
    draw(state, false);
}
BENCHMARK(canvas_render_1920x1080_still)->Unit(benchmark::kMillisecond)->UseRealTime();

void canvas_reference_fill_1920x1080(benchmark::State& state)
{
    app();
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QImage copy(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(0xFF000000u);
        QPainter p(&copy);
        p.drawImage(0, 0, target);
        p.end();
        benchmark::DoNotOptimize(copy.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(canvas_reference_fill_1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
