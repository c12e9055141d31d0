// Reading a site drawing: an R2000 file of 300 runs of 300 lamps (90,000 circles, 89,700 lines,
// about 20 MB), made once in a temporary folder. items = entities, bytes = the file.
//   dxf_read_90k     CDxfFile: the file read, the spacing estimated and the conversion into a
//                    wired layout worked out (grid, 300 chains, 90,000 lamps onto ports);
//   dxflib_read_90k  the reference: the same file read with dxflib, every circle and line
//                    collected into a list.
#include "layout/dxf/DxfFile.h"
#include "layout/dxf/DxfWriter.h"
#include "platform/ByteStream.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kRuns = 300;
constexpr int kLamps = 300;
constexpr int kEntities = kRuns * kLamps + kRuns * (kLamps - 1);

struct Drawing {
    QTemporaryDir dir;
    QString path;
    qint64 bytes = 0;
};

const Drawing& SiteDrawing()
{
    static Drawing* d = [] {
        auto* out = new Drawing;
        dxfwrite::DxfWriter w(dxfwrite::Dialect::R2000, true);
        w.Layers({{"Lamps", 3}, {"Cable runs", 5}});
        // Millimetres, far from the origin, 50 mm between lamps, runs 80 mm apart.
        for (int r = 0; r < kRuns; ++r)
            for (int i = 0; i < kLamps; ++i)
                w.Circle(480000.0 + i * 50, 3210000.0 + r * 80, 6, "Lamps");
        for (int r = 0; r < kRuns; ++r)
            for (int i = 1; i < kLamps; ++i)
                w.Line(480000.0 + (i - 1) * 50, 3210000.0 + r * 80, 480000.0 + i * 50, 3210000.0 + r * 80, "Cable runs");
        const QByteArray bytes = w.Finish();
        out->path = out->dir.filePath(QStringLiteral("site.dxf"));
        if (!gc::writeFileAtomic(out->path, bytes))
            std::abort();
        out->bytes = bytes.size();
        return out;
    }();
    return *d;
}

void Report(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kEntities);
    state.SetBytesProcessed(state.iterations() * SiteDrawing().bytes);
}

void dxf_read_90k(benchmark::State& state)
{
    const Drawing& d = SiteDrawing();
    for (auto _ : state) {
        CDxfFile dxf;
        if (dxf.ReadFile(d.path) != DxfMsg::None || dxf.m_points.size() != std::size_t(kRuns * kLamps))
            std::abort();
        const DxfConversion plan = dxf.PlanConversion(1.0f / dxf.m_spacingX, 1.0f / dxf.m_spacingY);
        if (plan.wiredLamps != kRuns * kLamps)
            std::abort();
        benchmark::DoNotOptimize(plan.ports.data());
    }
    Report(state);
}
BENCHMARK(dxf_read_90k)->Unit(benchmark::kMillisecond);

class Collect : public DL_CreationAdapter {
public:
    void addCircle(const DL_CircleData& c) override { circles.push_back(c); }
    void addLine(const DL_LineData& l) override { lines.push_back(l); }
    std::vector<DL_CircleData> circles;
    std::vector<DL_LineData> lines;
};

void dxflib_read_90k(benchmark::State& state)
{
    const Drawing& d = SiteDrawing();
    const std::string path = QFile::encodeName(d.path).toStdString();
    for (auto _ : state) {
        Collect c;
        DL_Dxf reader;
        if (!reader.in(path, &c) || c.circles.size() != std::size_t(kRuns * kLamps))
            std::abort();
        benchmark::DoNotOptimize(c.lines.data());
    }
    Report(state);
}
BENCHMARK(dxflib_read_90k)->Unit(benchmark::kMillisecond);

} // namespace
