// Document open and save of a large show: 16 frame sets of 256 x 256 with 10,000 frames in all
// (about 1.9 GB), through the document as the File menu runs it, against plain file reading
// and writing of the same number of bytes on the same disk (the reference). Each sets the
// bytes it processes.
#include "core/model/DocumentFile.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/ui/GlowcastDoc.h"
#include "platform/Allocator.h"
#include "platform/ByteStream.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kSets = 16;
constexpr int kSide = 256;
constexpr int kFrames = 10000;
// Reads of the plain reference: large, as a whole-file read makes them.
constexpr qint64 kReadChunk = 1 << 20;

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

// The same number of bytes, already laid out, replacing a file the way every save must
// (temporary file, then rename).
void BM_FileWrite(benchmark::State& state)
{
    Show& s = show();
    QByteArray bytes(qsizetype(s.bytes), '\x5a');
    for (auto _ : state) {
        QSaveFile f(s.plain);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * s.bytes);
    state.SetLabel("file write");
}

// The document's bytes read into memory that is already there (allocated and touched once),
// the fastest a plain read gets: the document's open reads into frames instead.
void BM_FileRead(benchmark::State& state)
{
    Show& s = show();
    std::vector<char> buf(std::size_t(s.bytes), '\0');
    for (auto _ : state) {
        QFile f(s.document);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            state.SkipWithError("open failed");
            break;
        }
        qint64 got = 0;
        while (got < s.bytes) {
            const qint64 r = f.read(buf.data() + got, std::min<qint64>(s.bytes - got, kReadChunk));
            if (r <= 0)
                break;
            got += r;
        }
        if (got != s.bytes)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buf.data());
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
