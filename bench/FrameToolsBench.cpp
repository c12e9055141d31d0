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
#include <string>
#include <tuple>
#include <utility>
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
void pasteInsert(benchmark::State& state, int mode)
{
    Scene& s = scene();
    frametools::PasteOptions o;
    o.reverse = mode == 1;
    o.mirror = mode == 2 ? frametools::MirrorLeftRight : frametools::MirrorNone;
    for (auto _ : state) {
        frametools::PasteBlock(s.block, CellRect{0, 0, kSide, kSide}, kFrames, o, s.target(), {}, nullptr);
        state.PauseTiming();
        s.list.erase(kFrames, kFrames);
        state.ResumeTiming();
    }
    finish(state);
}

void pasteOverwrite(benchmark::State& state, int blend)
{
    Scene& s = scene();
    frametools::PasteOptions o;
    o.insert = false;
    o.blend = static_cast<frametools::Blend>(blend);
    for (auto _ : state)
        frametools::PasteBlock(s.block, CellRect{0, 0, kSide, kSide}, 1, o, s.target(), {}, nullptr);
    finish(state);
}

void colorProcess(benchmark::State& state, int way, bool exact)
{
    Scene& s = scene();
    frametools::ColorOptions o;
    o.way = static_cast<frametools::ColorWay>(way);
    if (exact) { // exact colours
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

// Registered by name, so that each reads Paste/<mode>/1024 and ColorProcess/<kind>/1024.
const bool kRegistered = [] {
    const std::pair<const char*, int> inserts[] = {
        {"Paste/insert/1024", 0}, {"Paste/insert_reversed/1024", 1}, {"Paste/insert_mirrored/1024", 2}};
    for (auto [name, mode] : inserts)
        benchmark::RegisterBenchmark(name, [mode = mode](benchmark::State& s) { pasteInsert(s, mode); })
            ->Unit(benchmark::kMillisecond);
    const char* const blends[] = {"copy", "or", "xor", "mix", "transparent", "lighten"};
    for (int b = 0; b < 6; ++b)
        benchmark::RegisterBenchmark((std::string("Paste/") + blends[b] + "/1024").c_str(),
                                     [b](benchmark::State& s) { pasteOverwrite(s, b); })
            ->Unit(benchmark::kMillisecond);
    const std::tuple<const char*, int, bool> ways[] = {{"ColorProcess/replace_hue/1024", 0, false},
                                                       {"ColorProcess/replace_exact/1024", 0, true},
                                                       {"ColorProcess/swap/1024", 1, false},
                                                       {"ColorProcess/add/1024", 2, false},
                                                       {"ColorProcess/lamps/1024", 3, false},
                                                       {"ColorProcess/dark/1024", 4, false}};
    for (auto [name, way, exact] : ways)
        benchmark::RegisterBenchmark(name, [way = way, exact = exact](benchmark::State& s) { colorProcess(s, way, exact); })
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

namespace {

// The other tools over the same 100 frames: repeat each once (the copies are removed outside
// the timing), clear the whole area of every frame, and stagger a 1024 x 1 strip of 100 frames
// into 100 new frames.
void BM_repeat(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        frametools::RepeatFrames(s.target(), 0, kFrames, 1, nullptr);
        state.PauseTiming();
        for (int i = 0; i < kFrames; ++i)
            s.list.erase(i + 1, 1);
        state.ResumeTiming();
    }
    finish(state);
}
BENCHMARK(BM_repeat)->Name("Repeat/1024")->Unit(benchmark::kMillisecond);

void BM_clear(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        frametools::ClearArea(s.target(), 0, kFrames, CellRect{0, 0, kSide, kSide}, 1, nullptr);
        benchmark::ClobberMemory();
    }
    finish(state);
}
BENCHMARK(BM_clear)->Name("Clear/1024")->Unit(benchmark::kMillisecond);

void BM_stagger(benchmark::State& state)
{
    Scene& s = scene();
    FrameClipboardBlock strip;
    strip.m_width = kSide;
    strip.m_height = 1;
    for (int j = 0; j < kFrames; ++j)
        strip.m_frames.push_back(std::make_unique<CFrameData>(kSide, 1, std::uint8_t(j), std::uint8_t(2), std::uint8_t(3)));
    for (auto _ : state) {
        frametools::Stagger(strip, CellRect{0, 0, kSide, kSide}, kFrames, 1, 0, s.target(), nullptr);
        state.PauseTiming();
        s.list.erase(kFrames, kFrames);
        state.ResumeTiming();
    }
    finish(state);
}
BENCHMARK(BM_stagger)->Name("Stagger/1024")->Unit(benchmark::kMillisecond);

} // namespace
