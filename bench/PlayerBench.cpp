// The player: reading an exported effect of about 100 MB (one set of 256 x 128 frames) from
// its mapped file into fresh frame sets, against memcpy of the same bytes (the reference; once
// into warm memory, once into memory allocated for the copy);
// and drawing one 1920 x 1080 frame of 1,000 shapes that sample the frames, as each tick does.
#include "canvas/export/PlayerExport.h"
#include "canvas/shapes/FrameSampler.h"
#include "canvas/shapes/Graphic.h"
#include "core/model/FrameManager.h"
#include "player/LayerCompositor.h"
#include "player/PlayerTrailer.h"
#include "platform/Allocator.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kW = 256, kH = 128, kFrames = 1066; // 1066 x 98,304 bytes: about 100 MB

struct Exported {
    QTemporaryDir dir;
    QString path;
    std::vector<char> bytes;
    Exported()
    {
        CFrameManager sets(CFrameManager::Use::Staging);
        CFrameList frames;
        for (int i = 0; i < kFrames; ++i)
            frames.push_back(std::make_unique<CFrameData>(kW, kH, std::uint8_t(i), std::uint8_t(i * 3), std::uint8_t(i * 7)));
        sets.AddSet(kW, kH, QString(), std::move(frames), nullptr);
        path = dir.filePath(QStringLiteral("show.exe"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(4096, 'T'));
        playerfile::ExportContent c;
        c.sets = &sets;
        playerfile::WriteTrailer(f, 4096, c);
        f.close();
        bytes.resize(std::size_t(QFile(path).size()));
    }
};

Exported& exported()
{
    gc::tuneAllocatorForFrames(); // as the player sets it at start
    static Exported e;
    return e;
}

void player_load_100mb(benchmark::State& state)
{
    Exported& e = exported();
    for (auto _ : state) {
        playerfile::PlayerFile file;
        if (!file.open(e.path))
            state.SkipWithError("no file");
        playerfile::PlayerEffect effect;
        if (playerfile::ReadTrailer(file.bytes(), effect) != playerfile::ReadResult::Ok)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(effect.sets.GetCount());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(e.bytes.size()));
}
BENCHMARK(player_load_100mb)->Unit(benchmark::kMillisecond)->UseRealTime();

void memcpy_player(benchmark::State& state)
{
    Exported& e = exported();
    playerfile::PlayerFile file;
    file.open(e.path);
    for (auto _ : state) {
        std::memcpy(e.bytes.data(), file.bytes().data(), e.bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(e.bytes.size()));
}
BENCHMARK(memcpy_player)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same copy into memory allocated for it, as a load's frames are: the first touch of every
// page is paid here too.
void memcpy_player_fresh(benchmark::State& state)
{
    Exported& e = exported();
    playerfile::PlayerFile file;
    file.open(e.path);
    for (auto _ : state) {
        std::unique_ptr<char[]> to(new char[e.bytes.size()]);
        std::memcpy(to.get(), file.bytes().data(), e.bytes.size());
        benchmark::DoNotOptimize(to.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(e.bytes.size()));
}
BENCHMARK(memcpy_player_fresh)->Unit(benchmark::kMillisecond)->UseRealTime();

void player_frame_1920x1080(benchmark::State& state)
{
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    static QGuiApplication* app = [&] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    g_frameManager.Delete(-1);
    g_frameManager.Add(64, 64);
    CLayerList layers;
    auto layer = std::make_unique<CLayer>();
    for (int i = 0; i < 1000; ++i) {
        std::unique_ptr<CGraphic> s;
        if (i % 2)
            s = std::make_unique<CRectangle>();
        else
            s = std::make_unique<CEllipse>();
        s->m_x = float((i * 37) % 1800);
        s->m_y = float((i * 53) % 1000);
        s->m_w = 40;
        s->m_h = 30;
        s->m_filled = 1;
        s->m_frameSet = 0;
        s->m_row = std::int16_t(i % 64);
        s->m_col = 0;
        s->m_lampRows = 1;
        s->m_lampCols = 8;
        s->BuildPoints(-1);
        layer->m_shapes.push_back(std::move(s));
    }
    layers.push_back(std::move(layer));
    QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter g(&img);
        player::DrawLayers(g, layers, img.rect(), 0, 0, 1);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
    g_frameManager.Delete(-1);
}
BENCHMARK(player_frame_1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
