// The controller test data of a 64-channel pin set (6144 x 7140 bytes, about 43.9 MB) made into
// memory as the editor writes it to its file, frame by frame, against memcpy of the same number
// of bytes (the reference). And the display-module library of 200 modules of 256 lamps read
// and written, against memcpy of its bytes.
#include "layout/file/PinSetEditor.h"
#include "layout/modules/ModuleLibrary.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Both subjects are measured in memory, so no disk time enters the figures. The test data goes
// through a QBuffer into one reused byte array, and its reference copies the same number of bytes.
// The three library benchmarks share one serialised library, built on first use before a timed
// loop starts, and all count its length as their bytes.
constexpr int kChannels = 64;

void BM_TestData64(benchmark::State& state)
{
    const auto bytes = qsizetype(pinedit::TestDatBytes(kChannels));
    QByteArray target;
    target.reserve(bytes);
    for (auto _ : state) {
        // Empties the array but keeps the room reserved above, so a pass appends from the start
        // without growing the storage.
        target.resize(0);
        QBuffer out(&target);
        out.open(QIODevice::WriteOnly);
        if (!pinedit::WriteTestDat(out, kChannels))
            state.SkipWithError("write failed");
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_TestData64)->Unit(benchmark::kMillisecond);

void BM_TestData64Memcpy(benchmark::State& state)
{
    const auto bytes = std::size_t(pinedit::TestDatBytes(kChannels));
    // Both vectors are filled here, so their pages are already touched when the timed copies
    // begin.
    std::vector<char> from(bytes, char(0x80)), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes));
}
BENCHMARK(BM_TestData64Memcpy)->Unit(benchmark::kMillisecond);

// Serialises the 200 modules once and keeps the bytes for the whole process. Every caller gets the
// same array, so none may change it.
QByteArray& Library()
{
    static QByteArray bytes = [] {
        std::vector<CDisplayModule> ms;
        for (int i = 0; i < 200; ++i) {
            std::vector<std::uint32_t> cells;
            // The quotient goes into the high 16 bits and the remainder into the low 16: c = 37
            // gives 2 and 5, so the code is 0x00020005.
            for (int c = 0; c < 256; ++c)
                cells.push_back((std::uint32_t(c / 16) << 16) | std::uint32_t(c % 16));
            ms.push_back(modules::MakeModule(QStringLiteral("M%1").arg(i), 16, 16, std::move(cells)));
        }
        return modules::ModuleLibraryBytes(modules::ModuleListOf(std::move(ms)));
    }();
    return bytes;
}

void BM_ModuleLibraryRead(benchmark::State& state)
{
    const QByteArray& bytes = Library();
    for (auto _ : state) {
        // The result lives inside the loop, so releasing the parsed modules is part of the
        // measured time.
        modules::LibraryRead r = modules::ParseModuleLibrary(bytes);
        if (r.damaged || r.modules.size() != 200)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(r.modules.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ModuleLibraryRead);

void BM_ModuleLibraryWrite(benchmark::State& state)
{
    // The list comes from parsing the shared bytes, outside the loop; only turning it back into
    // bytes is timed.
    const modules::ModuleList list = modules::ModuleListOf(modules::ParseModuleLibrary(Library()).modules);
    for (auto _ : state) {
        QByteArray b = modules::ModuleLibraryBytes(list);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(state.iterations() * Library().size());
}
BENCHMARK(BM_ModuleLibraryWrite);

void BM_ModuleLibraryMemcpy(benchmark::State& state)
{
    const QByteArray& bytes = Library();
    std::vector<char> to(std::size_t(bytes.size()));
    for (auto _ : state) {
        std::memcpy(to.data(), bytes.constData(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ModuleLibraryMemcpy);

} // namespace
