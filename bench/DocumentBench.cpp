// Document open and save of a large show: 16 frame sets of 256 x 256 with 10,000 frames in all
// (about 1.9 GB), through the document as the File menu runs it, against the platform's plain
// whole-file reading and writing of the same number of bytes on the same disk (the
// reference). Each sets the bytes it processes; the times are wall-clock.
#include "core/model/DocumentFile.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "editor/document/GlowcastDoc.h"
#include "platform/Allocator.h"
#include "platform/ByteStream.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kSets = 16;
constexpr int kSide = 256;
constexpr int kFrames = 10000;

struct Show {
    QTemporaryDir dir;
    QString document;
    QString plain;
    std::int64_t bytes = 0;
};

// Builds the show once: the sets in g_frameManager and the document saved to disk.
Show& show()
{
    static Show* s = [] {
        // As the editor sets its allocator at start.
        gc::tuneAllocatorForFrames();
        auto* sh = new Show;
        theApp.m_compress = 0;
        g_frameManager.Delete(-1);
        for (int i = 0; i < kSets; ++i) {
            g_frameManager.Add(kSide, kSide);
            const int frames = kFrames / kSets + (i < kFrames % kSets ? 1 : 0);
            while (g_pFrames->size() < frames)
                g_pFrames->push_back(CFrameData::CreateForRead(kSide, kSide));
            for (int f = 0; f < frames; ++f)
                std::memset(g_pFrames->at(f)->Body(), (i * 31 + f) & 0xFF, g_pFrames->at(f)->BodyBytes());
        }
        g_frameManager.Select(0);
        sh->document = sh->dir.filePath(QStringLiteral("show.vid"));
        sh->plain = sh->dir.filePath(QStringLiteral("plain.bin"));
        if (!vid::SaveDocumentFile(sh->document, g_frameManager, {}))
            std::abort();
        sh->bytes = QFile(sh->document).size();
        return sh;
    }();
    return *s;
}

void BM_DocumentSave(benchmark::State& state)
{
    Show& s = show();
    CGlowcastDoc doc;
    for (auto _ : state)
        if (!doc.OnSaveDocument(s.document))
            state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * s.bytes);
    state.SetLabel("document save");
}

void BM_DocumentOpen(benchmark::State& state)
{
    Show& s = show();
    CGlowcastDoc doc;
    for (auto _ : state)
        if (!doc.OnOpenDocument(s.document))
            state.SkipWithError("open failed");
    if (g_frameManager.GetCount() != kSets)
        state.SkipWithError("wrong set count");
    state.SetBytesProcessed(state.iterations() * s.bytes);
    state.SetLabel("document open");
}

// The reference: the platform's plain whole-file writing of the same number of bytes, already
// laid out in memory (temporary file, data synced, then renamed, as every save must).
void BM_FileWrite(benchmark::State& state)
{
    Show& s = show();
    const QByteArray bytes(qsizetype(s.bytes), '\x5a');
    for (auto _ : state)
        if (!gc::writeFileAtomic(s.plain, bytes))
            state.SkipWithError("write failed");
    state.SetBytesProcessed(state.iterations() * s.bytes);
    state.SetLabel("file write");
}

// The reference: the platform's plain whole-file reading of the document's bytes into memory
// that holds them afterwards, as an open holds its frames.
void BM_FileRead(benchmark::State& state)
{
    Show& s = show();
    for (auto _ : state) {
        QByteArray bytes;
        if (!gc::readWholeFile(s.document, bytes) || bytes.size() != s.bytes)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * s.bytes);
    state.SetLabel("file read");
}

} // namespace

// Disk and page-cache work: wall-clock time is what the user waits for.
BENCHMARK(BM_FileWrite)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_DocumentSave)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_FileRead)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_DocumentOpen)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
