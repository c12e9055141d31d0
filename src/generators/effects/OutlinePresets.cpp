/*
 * Reads and writes preset libraries: one leading byte, then records back to back, each carrying
 * its own point count. Both parsers share walk, which reports the byte span of every record it
 * returns, and WithoutRecords uses such spans to cut records out of the same bytes. The record
 * functions hold outlines to the point counts the parsers accept, and AppendRecord puts their
 * bytes at the end of the file. Thumbnail draws an outline scaled to fit.
 */
#include "generators/effects/OutlinePresets.h"

#include "platform/ByteStream.h"

#include <QFileInfo>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <limits>

namespace presets {

QString AreaZoomFileName() { return QStringLiteral("AreaZoom.par"); }
QString CurveFileName() { return QStringLiteral("Curve.par"); }

namespace {

// n points then n kinds; false when the bytes are short or the kinds are not an outline.
bool readOutline(gc::ByteReader& r, int n, outline::Outline& o)
{
    // Each point takes 9 bytes, two 4-byte coordinates and a kind, and these are asked for before
    // the lists grow to a count taken from the file.
    if (!r.needArray(std::uint64_t(n), 9))
        return false;
    o.points.resize(std::size_t(n));
    for (PointI& p : o.points) {
        p.x = r.i32();
        p.y = r.i32();
    }
    o.kinds.resize(std::size_t(n));
    if (!r.bytes(o.kinds.data(), std::uint64_t(n)))
        return false;
    return r.ok() && outline::ValidKinds(o.kinds);
}

void writeOutline(gc::ByteWriter& w, const outline::Outline& o)
{
    for (const PointI& p : o.points) {
        w.i32(p.x);
        w.i32(p.y);
    }
    w.bytes(o.kinds.data(), o.kinds.size());
}

bool storable(const outline::Outline& o, std::size_t minPoints)
{
    // The count is stored in 16 bits, so 65535 points is the limit and the casts in the record
    // functions lose nothing.
    return o.points.size() >= minPoints && o.points.size() <= 0xFFFF && o.kinds.size() == o.points.size();
}

} // namespace

namespace {

// Walks the records after the leading byte while at least `header` bytes remain; `one` reads
// a record and says whether it is whole and valid; the walk stops at the first that is not.
template <class T, class One>
std::vector<T> walk(const QByteArray& file, std::vector<Span>* spans, std::uint64_t header, One one)
{
    std::vector<T> out;
    if (spans)
        spans->clear();
    if (file.isEmpty() || std::uint64_t(file.size()) > kMaxPresetFileBytes)
        return out;
    gc::ByteReader r(file);
    r.u8();
    while (r.ok() && r.remaining() >= header) {
        const std::size_t begin = std::size_t(r.pos());
        T t;
        // A record's length follows from its own count, so after a bad one there is no telling
        // where the next begins. Records read before it are kept.
        if (!one(r, t))
            break;
        out.push_back(std::move(t));
        if (spans)
            spans->push_back({begin, std::size_t(r.pos())});
    }
    return out;
}

} // namespace

std::vector<AreaZoomPreset> ParseAreaZoom(const QByteArray& file, std::vector<Span>* spans)
{
    // The 12 bytes are two single bytes, two 4-byte coordinates and the 2-byte count; a one-point
    // record is 21 bytes long.
    return walk<AreaZoomPreset>(file, spans, 12, [](gc::ByteReader& r, AreaZoomPreset& p) {
        p.threshold = r.u8();
        p.anchor = r.u8();
        p.centre.x = r.i32();
        p.centre.y = r.i32();
        const int n = r.u16();
        return n >= 1 && readOutline(r, n, p.outline);
    });
}

std::vector<outline::Outline> ParseCurves(const QByteArray& file, std::vector<Span>* spans)
{
    return walk<outline::Outline>(file, spans, 2, [](gc::ByteReader& r, outline::Outline& o) {
        const int n = r.u16();
        return n >= 2 && readOutline(r, n, o);
    });
}

QByteArray AreaZoomRecord(const AreaZoomPreset& p)
{
    if (!storable(p.outline, 1))
        return {};
    gc::ByteWriter w;
    w.u8(p.threshold);
    w.u8(p.anchor);
    w.i32(p.centre.x);
    w.i32(p.centre.y);
    w.u16(std::uint16_t(p.outline.points.size()));
    writeOutline(w, p.outline);
    return w.take();
}

QByteArray CurveRecord(const outline::Outline& o)
{
    if (!storable(o, 2))
        return {};
    gc::ByteWriter w;
    w.u16(std::uint16_t(o.points.size()));
    writeOutline(w, o);
    return w.take();
}

FileState ReadPresetFile(const QString& path, QByteArray& out)
{
    out.clear();
    const QFileInfo info(path);
    if (!info.exists())
        return FileState::Missing;
    if (std::uint64_t(info.size()) > kMaxPresetFileBytes || !gc::readWholeFile(path, out, kMaxPresetFileBytes)) {
        out.clear();
        return FileState::Refused;
    }
    return FileState::Read;
}

bool AppendRecord(const QString& path, const QByteArray& record, QString* error)
{
    if (record.isEmpty())
        return false;
    QByteArray file;
    switch (ReadPresetFile(path, file)) {
    // Stops here, since going on with an empty buffer would replace the existing library with the
    // new record alone.
    case FileState::Refused:
        if (error)
            *error = QStringLiteral("the file could not be read");
        return false;
    case FileState::Missing: file = QByteArray(1, '\0'); break;
    case FileState::Read:
        if (file.isEmpty())
            file = QByteArray(1, '\0');
        break;
    }
    if (std::uint64_t(file.size()) + std::uint64_t(record.size()) > kMaxPresetFileBytes) {
        if (error)
            *error = QStringLiteral("the library is full");
        return false;
    }
    file += record;
    return gc::writeFileAtomic(path, file, error);
}

QByteArray WithoutRecords(const QByteArray& file, const std::vector<Span>& spans, std::vector<int> indices)
{
    // Cuts from the back, so earlier spans keep their offsets. Repeats must go, or the second cut
    // would take bytes of whatever moved into the gap.
    std::sort(indices.begin(), indices.end(), std::greater<>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    QByteArray out = file;
    for (const int i : indices) {
        if (i < 0 || std::size_t(i) >= spans.size())
            continue;
        const Span& s = spans[std::size_t(i)];
        if (s.end > std::size_t(out.size()) || s.begin > s.end)
            continue;
        out.remove(qsizetype(s.begin), qsizetype(s.end - s.begin));
    }
    return out;
}

QImage Thumbnail(const outline::Outline& o)
{
    QImage img(kThumbSize, kThumbSize, QImage::Format_RGB32);
    img.fill(Qt::white);
    if (o.points.empty())
        return img;
    const outline::Box b = outline::BoxOf(o.points);
    const double bw = double(b.Width()), bh = double(b.Height());
    // The tighter side decides: a 96 x 24 box gives min(0.5, 2) = 0.5, then 47/48 of that, so it
    // is drawn 47 pixels wide. A side of zero extent is left out to avoid dividing by it.
    double s = 1.0;
    if (bw > 0 && bh > 0)
        s = std::min(kThumbSize / bw, kThumbSize / bh);
    else if (bw > 0)
        s = kThumbSize / bw;
    else if (bh > 0)
        s = kThumbSize / bh;
    // Keep a stroke on the edge inside the picture.
    s *= double(kThumbSize - 1) / kThumbSize;
    QTransform t;
    // The calls apply to a point in reverse order: the box's middle moves to the origin, the
    // outline is scaled, then it is shifted to the middle of the picture.
    t.translate(kThumbSize / 2.0, kThumbSize / 2.0);
    t.scale(s, s);
    t.translate(-(b.minX + bw / 2.0), -(b.minY + bh / 2.0));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(0, 0, 255));
    pen.setCosmetic(true);
    pen.setWidth(1);
    p.setPen(pen);
    const QPainterPath path = t.map(outline::BuildPath(o.points, o.kinds));
    // A box without extent gives a path with no visible length, so the point itself is drawn.
    if (bw <= 0 && bh <= 0)
        p.drawPoint(t.map(QPointF(b.minX, b.minY)));
    else
        p.drawPath(path);
    return img;
}

} // namespace presets
