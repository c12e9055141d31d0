// The frame-range tools over 100 frames of 1024 x 1024: the paste in each of its modes (insert,
// insert reversed, insert mirrored, and the overwrite with each combination) and colour
// processing in each of its ways. Frames are the items; the bytes are the 24-bit bodies
// written. The reference in the same binary is a memcpy of the same bytes (100 bodies).
#include "core/model/FrameClipboard.h"
#include "core/model/FrameManager.h"
#include "core/model/FrameUndo.h"
#include "core/model/GlowcastApp.h"
#include "frametools/FrameRangeOps.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 1024;
constexpr int kFrames = 100;

std::int64_t bodyBytes() { return std::int64_t(CFrameData::Stride(kSide)) * kSide; }

void paint(CFrameData& f, unsigned seed)
{
    std::uint8_t* b = f.Body();
    for (std::size_t i = 0; i < f.BodyBytes(); ++i)
        b[i] = static_cast<std::uint8_t>(((i * 2654435761u + seed) >> 13) & 0xF0);
}

// A set of 100 painted frames and a block of 100 frames of the same size.
struct Scene {
    CFrameList list;
    FrameClipboardBlock block;
    Scene()
    {
        theApp.m_useW = 0;
        theApp.m_useWY = 0;
        theApp.m_mini = false;
        block.m_width = block.m_height = kSide;
        for (int i = 0; i < kFrames; ++i) {
            auto f = std::make_unique<CFrameData>(kSide, kSide, nullptr);
            paint(*f, unsigned(i));
            list.push_back(std::move(f));
            auto b = std::make_unique<CFrameData>(kSide, kSide, nullptr);
            paint(*b, unsigned(i * 7 + 3));
            block.m_frames.push_back(std::move(b));
        }
    }
    FrameTarget target() { return FrameTarget{&list, nullptr, kSide, kSide}; }
};

Scene& scene()
{
    static Scene s;
    return s;
}

void finish(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.SetBytesProcessed(state.iterations() * kFrames * bodyBytes());
    state.counters["fps"] = benchmark::Counter(double(state.iterations() * kFrames), benchmark::Counter::kIsRate);
}

void BM_memcpy_frames(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        for (int i = 0; i < kFrames; ++i) {
            std::memcpy(s.list.at(i)->Body(), s.block.m_frames[std::size_t(i)]->Body(), std::size_t(bodyBytes()));
            benchmark::ClobberMemory();
        }
    finish(state);
}
BENCHMARK(BM_memcpy_frames)->Name("Memcpy/frames/1024")->Unit(benchmark::kMillisecond);

// Insert modes: 0 in order, 1 reversed, 2 mirrored left-right (drawn pixel by pixel).
void BM_paste_insert(benchmark::State& state)
{
    Scene& s = scene();
    frametools::PasteOptions o;
    o.reverse = state.range(0) == 1;
    o.mirror = state.range(0) == 2 ? frametools::MirrorLeftRight : frametools::MirrorNone;
    for (auto _ : state) {
        frametools::PasteBlock(s.block, CellRect{0, 0, kSide, kSide}, kFrames, o, s.target(), {}, nullptr);
        state.PauseTiming();
        s.list.erase(kFrames, kFrames);
        state.ResumeTiming();
    }
    finish(state);
}
BENCHMARK(BM_paste_insert)->Name("Paste/insert/1024")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_paste_insert)->Name("Paste/insert_reversed/1024")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_paste_insert)->Name("Paste/insert_mirrored/1024")->Arg(2)->Unit(benchmark::kMillisecond);

void BM_paste_overwrite(benchmark::State& state)
{
    Scene& s = scene();
    frametools::PasteOptions o;
    o.insert = false;
    o.blend = static_cast<frametools::Blend>(state.range(0));
    for (auto _ : state)
        frametools::PasteBlock(s.block, CellRect{0, 0, kSide, kSide}, 1, o, s.target(), {}, nullptr);
    finish(state);
}
BENCHMARK(BM_paste_overwrite)->Name("Paste/copy/1024")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_paste_overwrite)->Name("Paste/or/1024")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_paste_overwrite)->Name("Paste/xor/1024")->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_paste_overwrite)->Name("Paste/mix/1024")->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_paste_overwrite)->Name("Paste/transparent/1024")->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_paste_overwrite)->Name("Paste/lighten/1024")->Arg(5)->Unit(benchmark::kMillisecond);

void BM_color_process(benchmark::State& state)
{
    Scene& s = scene();
    frametools::ColorOptions o;
    o.way = static_cast<frametools::ColorWay>(state.range(0));
    if (state.range(1) == 1) { // exact colours
        o.from = {0x10, 0x20, 0x30};
        o.to = {1, 2, 3};
    }
    o.blue = o.green = o.red = true;
    o.amount = 1;
    std::vector<std::uint8_t> mask(std::size_t(kSide) * kSide, 0);
    for (std::size_t i = 0; i < mask.size(); i += 3)
        mask[i] = 1;
    for (auto _ : state) {
        frametools::ColorProcess(s.target(), 0, kFrames, CellRect{0, 0, kSide, kSide}, o, mask, nullptr);
        benchmark::ClobberMemory();
    }
    finish(state);
}
BENCHMARK(BM_color_process)->Name("ColorProcess/replace_hue/1024")->Args({0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_color_process)->Name("ColorProcess/replace_exact/1024")->Args({0, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_color_process)->Name("ColorProcess/swap/1024")->Args({1, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_color_process)->Name("ColorProcess/add/1024")->Args({2, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_color_process)->Name("ColorProcess/lamps/1024")->Args({3, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_color_process)->Name("ColorProcess/dark/1024")->Args({4, 0})->Unit(benchmark::kMillisecond);

} // namespace
