// The picture mask of the layout view, made again on every placement change and every save
// from the paint program. A picture of 1000 x 1000 pixels placed over a grid of 1000 x 1000
// cells (5 pixels a cell); items = cells.
//   layout_mask_from_bitmap_1000          each cell mapped back into the picture;
//   layout_mask_reference_workimage_1000  the same mask through a work image of 5000 x 5000
//                                         pixels that the picture is stretched onto, then read
//                                         at each cell's sample point.
//
// Run with QT_QPA_PLATFORM=offscreen.
#include "layout/view/LayoutPicture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kGrid = 1000;

QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_LayoutPictureBench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication a(argc, argv);
    return a;
}

QImage Picture()
{
    QImage img(kGrid, kGrid, QImage::Format_RGB32);
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            img.setPixel(x, y, ((x / 7 + y / 5) % 3) ? 0xFFFFFFFFu : 0xFF000000u);
    return img;
}

void layout_mask_from_bitmap_1000(benchmark::State& state)
{
    app();
    const QImage pic = Picture();
    const layoutview::PictureRect rect = layoutview::DefaultPictureRect(kGrid, kGrid);
    for (auto _ : state) {
        auto mask = layoutview::BuildPictureMask(pic, rect, kGrid, kGrid);
        benchmark::DoNotOptimize(mask.data());
    }
    state.SetItemsProcessed(state.iterations() * kGrid * kGrid);
}
BENCHMARK(layout_mask_from_bitmap_1000)->Unit(benchmark::kMillisecond);

void layout_mask_reference_workimage_1000(benchmark::State& state)
{
    app();
    const QImage pic = Picture();
    const int s = layoutview::MaskScale(kGrid, kGrid);
    for (auto _ : state) {
        QImage work(kGrid * s, kGrid * s, QImage::Format_RGB32);
        work.fill(0xFF000000u);
        {
            QPainter p(&work);
            p.drawImage(QRect(0, 0, kGrid * s, kGrid * s), pic);
        }
        std::vector<std::uint8_t> mask(std::size_t(kGrid) * kGrid);
        for (int r = 0; r < kGrid; ++r) {
            const auto* line = reinterpret_cast<const QRgb*>(work.constScanLine(r * s + s / 2));
            for (int c = 0; c < kGrid; ++c)
                mask[std::size_t(r) * kGrid + std::size_t(c)] = (line[c * s + s / 2] & 0xFFFFFFu) != 0;
        }
        benchmark::DoNotOptimize(mask.data());
    }
    state.SetItemsProcessed(state.iterations() * kGrid * kGrid);
}
BENCHMARK(layout_mask_reference_workimage_1000)->Unit(benchmark::kMillisecond);

} // namespace
