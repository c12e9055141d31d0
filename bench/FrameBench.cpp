// Frame model throughput: the colour-sequence fill, mirror and overlay of a 1024 x 1024 frame,
// compacting and expanding a frame with 100,000 wired lamps, and writing and reading a
// frame-set section of 100 frames of 512 x 512 in memory and through a file. Each sets the
// bytes it processes; the memcpy benchmarks of the same sizes are the reference.
#include "core/model/ColorSequence.h"
#include "core/model/CtrlData.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "platform/ByteStream.h"

#include "BenchWiring.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/Allocator.h"

#include <cstring>
#include <memory>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <vector>

namespace {

constexpr int kSide = 1024;
constexpr int kSectionSide = 512;
constexpr int kSectionFrames = 100;
constexpr int kLamps = 100000;

std::int64_t frameBytes() { return std::int64_t(CFrameData::Stride(kSide)) * kSide; }
std::int64_t sectionBytes()
{
    return 4 + 8 + 264 + std::int64_t(kSectionFrames) * std::int64_t(CFrameData::Stride(kSectionSide)) * kSectionSide;
}

void paint(CFrameData& f, unsigned seed)
{
    std::uint8_t* b = f.Body();
    for (std::size_t i = 0; i < f.BodyBytes(); ++i)
        b[i] = static_cast<std::uint8_t>((i * 2654435761u + seed) >> 13);
}

ColorSequence& sequence()
{
    static ColorSequence seq = [] {
        ColorSequence s;
        for (int i = 0; i < 7; ++i)
            s.m_entries.push_back(ColorSeqEntry::FromBgr(std::uint8_t(30 * i), std::uint8_t(255 - 20 * i),
                                                         std::uint8_t(11 * i)));
        return s;
    }();
    return seq;
}

// 100,000 lamps spread over a 1024 x 1024 matrix on 100 ports of one controller.
void wire()
{
    theApp.m_cols = kSide;
    theApp.m_rows = kSide;
    bench::WireLamps(kSide, kLamps);
    GetLampMask();
}

// ---------------------------------------------------------------- reference

void BM_memcpy_frame(benchmark::State& state)
{
    std::vector<std::uint8_t> a(std::size_t(frameBytes()), 1), b(std::size_t(frameBytes()), 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frameBytes());
}
BENCHMARK(BM_memcpy_frame);

void BM_memcpy_section(benchmark::State& state)
{
    std::vector<std::uint8_t> a(std::size_t(sectionBytes()), 1), b(std::size_t(sectionBytes()), 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * sectionBytes());
}
BENCHMARK(BM_memcpy_section)->Unit(benchmark::kMillisecond);

// The same bytes copied into newly allocated frame-sized blocks that are freed again, as a
// reader that makes new frames must: the copy plus what fresh memory costs.
void BM_memcpy_section_fresh(benchmark::State& state)
{
    const std::size_t body = CFrameData::Stride(kSectionSide) * std::size_t(kSectionSide);
    std::vector<std::uint8_t> a(body * kSectionFrames, 1);
    for (auto _ : state) {
        std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
        for (int j = 0; j < kSectionFrames; ++j) {
            blocks.emplace_back(new std::uint8_t[body]);
            std::memcpy(blocks.back().get(), a.data() + std::size_t(j) * body, body);
        }
        benchmark::DoNotOptimize(blocks.data());
        benchmark::ClobberMemory();
        state.PauseTiming();
        blocks.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * sectionBytes());
}
BENCHMARK(BM_memcpy_section_fresh)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- pixel operations

// Arguments: direction, and the key: 0 none; 1 the background colour, with a quarter of the
// frame background in squares of 16 x 16 pixels and the rest drawn (as generators leave it);
// 2 the same colour scattered over every other pixel of every other row (the worst case).
void BM_fill(benchmark::State& state)
{
    SetColorSequenceSource(&sequence());
    CFrameData f(kSide, kSide, nullptr);
    paint(f, 1);
    const std::uint8_t key[3] = {1, 2, 3};
    const int dir = int(state.range(0));
    const int keyMode = int(state.range(1));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool bg = keyMode == 1 ? ((x >> 4) % 2 == 0 && (y >> 4) % 2 == 0) : (x % 2 == 0 && y % 2 == 0);
            if (keyMode && bg)
                std::memcpy(f.Row(y) + 3 * x, key, 3);
        }
    const std::uint8_t* k = keyMode ? key : nullptr;
    int start = 0;
    for (auto _ : state) {
        f.FillRectWithSequence(0, 0, kSide, kSide, k, start++, dir);
        benchmark::DoNotOptimize(f.Body());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frameBytes());
    SetColorSequenceSource(nullptr);
}
BENCHMARK(BM_fill)->ArgsProduct({{0, 2, 5, 8}, {0, 1, 2}})->ArgNames({"dir", "key"});

// The fill of a 16 x 16 area, as a generator paints a small selection frame after frame:
// items = fills. What a fill sets up (palette, row of colours) costs as much as the pixels.
void BM_fill_16x16(benchmark::State& state)
{
    SetColorSequenceSource(&sequence());
    CFrameData f(kSide, kSide, nullptr);
    const int dir = int(state.range(0));
    int start = 0;
    for (auto _ : state) {
        f.FillRectWithSequence(100, 100, 116, 116, nullptr, start++, dir);
        benchmark::DoNotOptimize(f.Body());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    SetColorSequenceSource(nullptr);
}
BENCHMARK(BM_fill_16x16)->Arg(0)->Arg(5)->Arg(8)->ArgName("dir");

// Reference for the small fill: 16 rows of 48 bytes copied.
void BM_memcpy_16x16(benchmark::State& state)
{
    std::vector<std::uint8_t> a(48 * 16, 1), b(std::size_t(frameBytes()), 2);
    for (auto _ : state) {
        for (int y = 0; y < 16; ++y)
            std::memcpy(b.data() + std::size_t(y + 100) * CFrameData::Stride(kSide) + 300, a.data() + 48 * y, 48);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_memcpy_16x16);

void BM_mirror_left_right(benchmark::State& state)
{
    CFrameData f(kSide, kSide, nullptr);
    paint(f, 2);
    for (auto _ : state) {
        f.MirrorLeftRight(0, 0, kSide, kSide);
        benchmark::DoNotOptimize(f.Body());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frameBytes());
}
BENCHMARK(BM_mirror_left_right);

void BM_mirror_top_bottom(benchmark::State& state)
{
    CFrameData f(kSide, kSide, nullptr);
    paint(f, 3);
    for (auto _ : state) {
        f.MirrorTopBottom(0, 0, kSide, kSide);
        benchmark::DoNotOptimize(f.Body());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frameBytes());
}
BENCHMARK(BM_mirror_top_bottom);

void BM_overlay(benchmark::State& state)
{
    CFrameData f(kSide, kSide, nullptr), src(kSide, kSide, nullptr);
    paint(f, 4);
    paint(src, 5);
    // Half of the source is black, in squares of 16 x 16 pixels as drawn shapes leave it.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (((x >> 4) + (y >> 4)) % 2 == 0)
                std::memset(src.Row(y) + 3 * x, 0, 3);
    for (auto _ : state) {
        f.OverlayNonBlack(src, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(f.Body());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frameBytes());
}
BENCHMARK(BM_overlay);

void BM_grey(benchmark::State& state)
{
    theApp.m_blackWhite = true;
    CFrameData colour(kSide, kSide, nullptr);
    paint(colour, 6);
    CFrameData f(kSide, kSide, &colour);
    for (auto _ : state) {
        // Each time a coloured frame, as imports and loaded frames come.
        state.PauseTiming();
        std::memcpy(f.Body(), colour.Body(), f.BodyBytes());
        state.ResumeTiming();
        ToGray(f);
        benchmark::DoNotOptimize(f.Body());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frameBytes());
    theApp.m_blackWhite = false;
}
BENCHMARK(BM_grey);

// ---------------------------------------------------------------- mini mode

void BM_compact(benchmark::State& state)
{
    wire();
    CFrameData f(kSide, kSide, nullptr);
    paint(f, 7);
    for (auto _ : state) {
        CompactFrame(&f, nullptr);
        benchmark::DoNotOptimize(f.Lamps().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frameBytes());
    state.counters["lamps"] = double(f.Lamps().size() / 3);
}
BENCHMARK(BM_compact);

void BM_expand(benchmark::State& state)
{
    wire();
    CFrameData f(kSide, kSide, nullptr);
    paint(f, 8);
    CompactFrame(&f, &f);
    for (auto _ : state) {
        ExpandFrame(f);
        benchmark::DoNotOptimize(f.Body());
        benchmark::ClobberMemory();
        state.PauseTiming();
        f.ReleaseBody();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * frameBytes());
}
BENCHMARK(BM_expand);

// ---------------------------------------------------------------- the frame-set section

std::unique_ptr<CFrameManager> sectionManager()
{
    auto m = std::make_unique<CFrameManager>();
    m->Add(kSectionSide, kSectionSide);
    CFrameList& frames = *m->Frames(0);
    paint(*frames.at(0), 0);
    for (int j = 1; j < kSectionFrames; ++j) {
        auto f = std::make_unique<CFrameData>(kSectionSide, kSectionSide, nullptr);
        paint(*f, unsigned(j));
        frames.push_back(std::move(f));
    }
    return m;
}

// Into a memory buffer that is reused, as the memcpy reference does.
void BM_section_write_memory(benchmark::State& state)
{
    const auto m = sectionManager();
    QByteArray buf(qsizetype(sectionBytes()), '\0');
    QBuffer dev(&buf);
    dev.open(QIODevice::ReadWrite);
    for (auto _ : state) {
        dev.seek(0);
        if (!m->Save(dev)) {
            state.SkipWithError("write failed");
            break;
        }
        benchmark::DoNotOptimize(buf.constData());
    }
    state.SetBytesProcessed(state.iterations() * sectionBytes());
}
BENCHMARK(BM_section_write_memory)->Unit(benchmark::kMillisecond);

// Into a new byte stream each time (the player export's path): includes fresh memory.
void BM_section_write_stream(benchmark::State& state)
{
    const auto m = sectionManager();
    for (auto _ : state) {
        gc::ByteWriter w;
        m->SaveToStream(w);
        benchmark::DoNotOptimize(w.data().constData());
    }
    state.SetBytesProcessed(state.iterations() * sectionBytes());
}
BENCHMARK(BM_section_write_stream)->Unit(benchmark::kMillisecond);

void BM_section_write_file(benchmark::State& state)
{
    const auto m = sectionManager();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("section.bin"));
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !m->Save(f)) {
            state.SkipWithError("write failed");
            break;
        }
        f.close();
    }
    state.SetBytesProcessed(state.iterations() * sectionBytes());
}
BENCHMARK(BM_section_write_file)->Unit(benchmark::kMillisecond);

void BM_section_read_memory(benchmark::State& state)
{
    QByteArray bytes;
    {
        const auto m = sectionManager();
        gc::ByteWriter w;
        m->SaveToStream(w);
        bytes = w.take();
    }
    CFrameManager m;
    for (auto _ : state) {
        gc::ByteReader r(bytes);
        if (!m.Load(r)) {
            state.SkipWithError("read failed");
            break;
        }
        state.PauseTiming();
        m.Delete(-1);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * sectionBytes());
}
BENCHMARK(BM_section_read_memory)->Unit(benchmark::kMillisecond);

void BM_section_read_file(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("section.bin"));
    {
        const auto m = sectionManager();
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || !m->Save(f)) {
            state.SkipWithError("write failed");
            return;
        }
    }
    CFrameManager m;
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || !m.Load(f)) {
            state.SkipWithError("read failed");
            break;
        }
        state.PauseTiming();
        m.Delete(-1);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * sectionBytes());
}
BENCHMARK(BM_section_read_file)->Unit(benchmark::kMillisecond);

// The reads again with the allocator keeping freed memory for reuse (as a long-running
// editor does after its first document when the allocator is told to), so that fresh pages
// do not count: what the reader itself costs beside the copy. Registered last, since the
// allocator setting stays for the rest of the run.
void BM_section_read_memory_reused(benchmark::State& state)
{
    gc::tuneAllocatorForFrames(); // as the editor and the player set it at start
    BM_section_read_memory(state);
}
BENCHMARK(BM_section_read_memory_reused)->Unit(benchmark::kMillisecond);

void BM_section_read_file_reused(benchmark::State& state) { BM_section_read_file(state); }
BENCHMARK(BM_section_read_file_reused)->Unit(benchmark::kMillisecond);

} // namespace
