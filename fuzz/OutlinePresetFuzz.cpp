// Feeds bytes to the two outline library readers: the first byte chooses "AreaZoom.par" (even)
// or "Curve.par" (odd), the rest is the file. Every record read lies within the file, back to
// back after the leading byte, with a valid outline; written again it gives its own bytes, the
// file without any one record reads back to the others, and the outline builds a path and a
// thumbnail.
#include "generators/effects/OutlinePresets.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

template <class T, class Record>
void checkFile(const QByteArray& file, const std::vector<T>& got, const std::vector<presets::Span>& spans,
               Record record)
{
    if (got.size() != spans.size())
        std::abort();
    std::size_t end = 1;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (spans[i].begin != end || spans[i].end <= spans[i].begin || spans[i].end > std::size_t(file.size()))
            std::abort();
        const QByteArray bytes = record(got[i]);
        if (bytes != file.mid(qsizetype(spans[i].begin), qsizetype(spans[i].end - spans[i].begin)))
            std::abort();
        end = spans[i].end;
    }
}

const outline::Outline& outlineOf(const presets::AreaZoomPreset& p) { return p.outline; }
const outline::Outline& outlineOf(const outline::Outline& o) { return o; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool curves = data[0] & 1;
    const QByteArray file(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    std::vector<presets::Span> spans;
    auto check = [&](const auto& got, auto record, auto reparse) {
        checkFile(file, got, spans, record);
        for (const auto& g : got) {
            const outline::Outline& o = outlineOf(g);
            if (!outline::ValidKinds(o.kinds) || o.kinds.size() != o.points.size())
                std::abort();
            (void)outline::BuildPath(o.points, o.kinds);
        }
        if (!got.empty()) {
            (void)presets::Thumbnail(outlineOf(got.front()));
            const QByteArray less = presets::WithoutRecords(file, spans, {0});
            const auto back = reparse(less);
            if (back.size() + 1 != got.size())
                std::abort();
            for (std::size_t i = 0; i < back.size(); ++i)
                if (!(back[i] == got[i + 1]))
                    std::abort();
        }
    };
    if (curves) {
        const auto got = presets::ParseCurves(file, &spans);
        check(got, [](const outline::Outline& o) { return presets::CurveRecord(o); },
              [](const QByteArray& f) { return presets::ParseCurves(f); });
    } else {
        const auto got = presets::ParseAreaZoom(file, &spans);
        check(got,
              [](const presets::AreaZoomPreset& p) {
                  presets::AreaZoomPreset q = p;
                  return presets::AreaZoomRecord(q);
              },
              [](const QByteArray& f) { return presets::ParseAreaZoom(f); });
    }
    return 0;
}
