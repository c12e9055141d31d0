/*
 * Fills frames from a closed outline in one of two ways, after GenAreaZoom has checked that the
 * outline encloses something. The ring modes paint shrinking copies of it into an off-screen
 * picture whose colours are ring numbers, read that picture back into pixel lists, and let the
 * path painters colour the lists pass by pass. The flower mode skips the lists and strokes scaled
 * outlines straight into each cleared frame. Its flowers live across passes, and its 5-channel
 * painter copies from the 24-bit frame the same pass drew, so the 24-bit painter has to run first.
 */
#include "generators/effects/AreaZoom.h"

#include "core/model/FrameData.h"
#include "core/frameview/FramePaint.h"
#include "core/model/FrameUndo.h"
#include "generators/effects/EffectPainters.h"
#include "generators/effects/WholeFrameHost.h"
#include "platform/CrtRandom.h"

#include <QObject>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace paint;

namespace areazoom {

namespace {

// Grow and shrink steps are bounded, whatever the outline.
constexpr int kMaxSteps = 1 << 20;

// The outline scaled by s about the zoom centre, the centre on the middle of the anchor pixel.
QTransform placed(QPointF centre, QPointF anchor, double s)
{
    // Qt applies the last call to a point first: the centre goes to the origin, the scale follows,
    // then the move to the anchor. With centre (10,10), anchor (50.5,50.5) and s 2, the point
    // (12,10) lands on (54.5,50.5).
    QTransform t;
    t.translate(anchor.x(), anchor.y());
    t.scale(s, s);
    t.translate(-centre.x(), -centre.y());
    return t;
}

// The ring number sits in the 24 colour bits, so ring 258 is green 1, blue 2, and black stays free
// to mean no ring.
QColor label(int i) { return QColor::fromRgb(QRgb(0xFF000000u | (std::uint32_t(i) & 0xFFFFFFu))); }

} // namespace

bool UsableOutline(const outline::Outline& o)
{
    if (o.points.size() < 3 || o.kinds.size() != o.points.size() || !outline::ValidKinds(o.kinds))
        return false;
    const outline::Box b = outline::BoxOf(o.points);
    if (b.Width() < 1 || b.Height() < 1)
        return false;
    // Collinear points enclose nothing.
    double area = 0;
    // Shoelace sum over the flattened path: it comes out negative for one winding direction, hence
    // the abs below. The triangle (0,0), (4,0), (0,4) sums to 16 and so has area 8; less than half
    // a pixel is refused.
    for (const QPolygonF& poly : outline::BuildPath(o.points, o.kinds).toFillPolygons())
        for (qsizetype i = 0; i < poly.size(); ++i) {
            const QPointF& a = poly[i];
            const QPointF& c = poly[(i + 1) % poly.size()];
            area += a.x() * c.y() - c.x() * a.y();
        }
    return std::abs(area) / 2 >= 0.5;
}

PointI AnchorPixel(int anchor, int w, int h)
{
    anchor = std::clamp(anchor, 0, 8);
    PointI a;
    // The remainder by 3 is the column, the range the row: anchor 5 in a 100 x 60 region gives x
    // 99 and y 30.
    a.x = anchor % 3 == 0 ? 0 : anchor % 3 == 2 ? w - 1 : w / 2;
    a.y = anchor < 3 ? 0 : anchor > 5 ? h - 1 : h / 2;
    return a;
}

std::vector<std::int32_t> RingLabels(const QPainterPath& path, QPointF centre, int w, int h, int anchor,
                                     int threshold, int* rings)
{
    std::vector<std::int32_t> labels;
    if (rings)
        *rings = 0;
    if (w < 1 || h < 1)
        return labels;
    const QRectF box = path.boundingRect();
    const double bw0 = box.width(), bh0 = box.height();
    // Written as negated comparisons so that a NaN size is refused too; the sizes are divisors
    // below.
    if (!(bw0 >= 1.0) || !(bh0 >= 1.0))
        return labels;
    const PointI a = AnchorPixel(anchor, w, h);
    const QPointF anchorF(a.x + 0.5, a.y + 0.5);
    // The larger ratio makes the box at least as big as the region both ways: a 20 x 20 box for
    // 100 x 60 starts at scale 5, not 3.
    double s = std::max(w / bw0, h / bh0);

    // Grow until more than T of the edge probes lie inside, or the box is more than five
    // times the region both ways.
    const QPointF probes[] = {{1, 1}, {w / 2.0, 1}, {w - 2.0, 1}, {w - 2.0, h / 2.0},
                              {1, h / 2.0}, {1, h - 2.0}, {w / 2.0, h - 2.0}, {w - 2.0, h - 2.0}};
    auto inside = [&](double scale) {
        int n = 0;
        for (const QPointF& pr : probes) {
            // The probe is mapped back into outline coordinates, the inverse of placed(), so the
            // path itself need not be rebuilt for each scale.
            const QPointF q = centre + (pr + QPointF(0.5, 0.5) - anchorF) / scale;
            n += path.contains(q) ? 1 : 0;
        }
        return n;
    };
    for (int step = 0; step < kMaxSteps; ++step) {
        // Strictly more than the threshold: 6 needs seven of the eight probes, and 8 cannot be
        // exceeded, so growth then ends by the size test below.
        if (inside(s) > threshold)
            break;
        if (s * bw0 > 5.0 * w && s * bh0 > 5.0 * h)
            break;
        // Adds 2 pixels to the shorter side, one at each end: a side of 100 is multiplied by 1.02
        // and becomes 102.
        s *= 1.0 + 2.0 / std::min(s * bw0, s * bh0);
    }

    QImage pic(w, h, QImage::Format_RGB32);
    pic.fill(QColor(0, 0, 0));
    int last = 0;
    {
        QPainter p(&pic);
        // Smoothed edges would blend two label colours into the number of some unrelated ring.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        // Largest copy first, each smaller one painted over it, so a pixel keeps the highest
        // number that covered it. The bound keeps numbers within 24 bits.
        for (int i = 1; i <= kMaxSteps && i <= 0xFFFFFF; ++i) {
            p.setTransform(placed(centre, anchorF, s));
            p.setBrush(label(i));
            p.drawPath(path);
            last = i;
            const double m = std::min(s * bw0, s * bh0);
            // A box of 2 pixels or less would turn over (or vanish) with the next step.
            if (m <= 2.0)
                break;
            // The reverse of the growth step: a 10 x 20 box is multiplied by 0.8 and becomes 8 x
            // 16.
            s *= 1.0 - 2.0 / m;
        }
    }
    labels.resize(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pic.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const int v = int(row[x] & 0xFFFFFFu);
            labels[std::size_t(y) * std::size_t(w) + std::size_t(x)] = v <= last ? v : 0;
        }
    }
    if (rings)
        *rings = last;
    return labels;
}

PathList BuildRings(const QPainterPath& path, QPointF centre, const Rect& r, int anchor, int threshold)
{
    PathList out;
    const int w = r.Width(), h = r.Height();
    int last = 0;
    const std::vector<std::int32_t> labels = RingLabels(path, centre, w, h, anchor, threshold, &last);
    if (labels.empty())
        return out;
    PathList byLabel(std::size_t(last) + 1);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            // The picture counts rows from the top, the frame from the bottom: with r.b 60,
            // picture row 0 becomes stored row 59.
            const int v = labels[std::size_t(row) * std::size_t(w) + std::size_t(x)];
            if (v >= 1)
                byLabel[std::size_t(v)].push_back({r.l + x, r.b - 1 - row});
        }
    // Copies with no visible pixel are dropped while the order is kept, so a position in the
    // result is not the ring's label.
    for (std::size_t v = 1; v < byLabel.size(); ++v)
        if (!byLabel[v].empty())
            out.push_back(std::move(byLabel[v]));
    return out;
}

namespace {

QString UnusableOutlineText()
{
    return QObject::tr("No frame was made: the outline encloses no area (it needs at least three points that are "
                       "not on one line).");
}

int genRings(IGeneratorHost& host, IColorCursor& colors, const Params& p, const GeneratorFlags& flags)
{
    GeneratorRun run(host, colors, flags);
    if (!run.Ready())
        return run.Refuse();
    if (p.count < 1)
        return run.Refuse(GeneratorRun::CountText(p.count));
    PathList rings;
    if (p.count > 0)
        rings = BuildRings(outline::BuildPath(p.outline.points, p.outline.kinds), QPointF(p.centre.x, p.centre.y),
                           run.Region(), p.anchor, p.threshold);
    // An outline that encloses nothing (collinear points) makes no rings and no frames.
    if (p.count > 0 && rings.empty())
        return run.Refuse(UnusableOutlineText());
    const std::uint8_t reverse = p.mode == Shrink ? 1 : 0;
    const GeneratorRun::Paint24 p24 = [&](CFrameData& t, const CFrameData& prev, const PassInfo& info) {
        PaintPaths(rings, t, prev, 0, reverse, info.entry);
    };
    const GeneratorRun::PaintWY pWY = [&](CFrameDataWY& t, const CFrameDataWY& prev, const PassInfo& info) {
        PaintPathsWY(rings, t, prev, 0, reverse, info.entry);
    };
    // Both painters share the same rings, reverse flag and pass entry, which keeps the two frame
    // kinds in the same pattern. They capture locals by reference and must not outlive this call.
    return run.Run(std::max(p.count, 0), 0, p24, flags.wy ? &pWY : nullptr);
}

} // namespace

void StrokePolyline(CFrameData& f, const QPolygonF& poly, const Pixel<3>& c)
{
    // Whole pixels: the pixel whose square holds the point; the frame view's line tool draws
    // (rows from the top, so a stored row y is the cell row height - 1 - y).
    auto cell = [&](const QPointF& p) {
        // Clamped before the cast, since converting a double beyond the int range is undefined;
        // floor sends -0.5 to -1, where a plain cast would give 0.
        auto whole = [](double v) { return static_cast<int>(std::floor(std::clamp(v, -1e9, 1e9))); };
        return paint::Cell{whole(p.x()), f.Height() - 1 - whole(p.y())};
    };
    const paint::Bgr colour{c[0], c[1], c[2]};
    if (poly.size() == 1)
        DrawLine(f, cell(poly[0]), cell(poly[0]), colour, 1);
    // Only neighbouring points are joined, so a figure is closed only when its last point repeats
    // the first.
    for (qsizetype i = 0; i + 1 < poly.size(); ++i)
        DrawLine(f, cell(poly[i]), cell(poly[i + 1]), colour, 1);
}

namespace {

struct Flower {
    int x = 0, y = 0, colour = 0, size = 2, max = 0;
};

// Starts a flower anew at a random place. The order of the draws decides which value each field
// gets from the random sequence, and the colour is drawn only when there are entries, which also
// avoids a modulo by zero.
void seedFlower(Flower& f, int W, int H, int colours)
{
    f.x = gc::crtRand() % W;
    f.y = gc::crtRand() % H;
    f.colour = colours > 0 ? gc::crtRand() % colours : 0;
    f.size = 2;
    f.max = gc::crtRand() % std::max(std::min(W, H), 1);
}

int genSkyFlower(IGeneratorHost& inner, IColorCursor& colors, const Params& p, const GeneratorFlags& flags)
{
    WholeFrameHost host(inner);
    GeneratorRun run(host, colors, flags);
    if (!run.Ready())
        return run.Refuse();
    if (p.count < 2)
        return run.Refuse(QObject::tr("No frame was made: this mode makes at least 2 frames, and %1 were asked for.")
                              .arg(p.count));
    const int W = run.Width(), H = run.Height();
    // Mirrored about the centre's row, so that the picture copied row by row into the
    // bottom-up frame shows the outline upright.
    outline::Outline mirrored = p.outline;
    // The centre's own row is unchanged by this, so it can be used as it is below: with centre row
    // 20, a point at 5 moves to 35.
    for (PointI& q : mirrored.points)
        q.y = 2 * p.centre.y - q.y;
    const QPainterPath path = outline::BuildPath(mirrored.points, mirrored.kinds);
    const double bw = path.boundingRect().width();
    if (!(bw >= 1.0))
        return run.Refuse(UnusableOutlineText());
    const QPointF centre(p.centre.x, p.centre.y);
    const int colourCount = static_cast<int>(colors.Entries().size());

    // One flower per 300 pixels, at least 5: 640 x 480 gives 1024. The product is taken in long
    // long so that a big frame cannot overflow int.
    const int flowers = std::max(int(std::min<long long>(static_cast<long long>(W) * H / 300, 1 << 20)), 5);
    std::vector<Flower> bloom(static_cast<std::size_t>(flowers));
    for (Flower& f : bloom)
        seedFlower(f, W, H, colourCount);

    const QList<QPolygonF> figures = path.toSubpathPolygons();
    QPolygonF scratch;
    const CFrameData* last24 = nullptr;
    const GeneratorRun::Paint24 p24 = [&](CFrameData& t, const CFrameData&, const PassInfo& info) {
        // The picture is the frame's body itself: cleared to black, its rows in stored order.
        if (!t.HasBody())
            return;
        const Plane<3> pic = PlaneOf(t);
        // The frame before is ignored; what carries over between passes is the state in bloom.
        FillRectT<3>(pic, {0, 0, pic.width, pic.height}, Pixel<3>{0, 0, 0});
        for (Flower& f : bloom) {
            const Pixel<3> c = EntryPixel<3>(EntryOrBlack(info.seq, f.colour));
            // The outline flattened once; each flower scales and moves its points.
            const double k = f.size / bw;
            for (const QPolygonF& poly : figures) {
                scratch.resize(poly.size());
                for (qsizetype i = 0; i < poly.size(); ++i)
                    scratch[i] = QPointF(f.x + (poly[i].x() - centre.x()) * k, f.y + (poly[i].y() - centre.y()) * k);
                StrokePolyline(t, scratch, c);
            }
            // Grown after drawing, so even a flower with max 0 is drawn once. With max 10 it shows
            // at 2, 4, 6, 8 and 10, then is reseeded.
            f.size += 2;
            if (f.size > f.max)
                seedFlower(f, W, H, colourCount);
        }
        last24 = &t;
    };
    // The 5-channel frame of the pass: the 24-bit frame just drawn over the 5-channel
    // background.
    const GeneratorRun::PaintWY pWY = [&](CFrameDataWY& t, const CFrameDataWY&, const PassInfo&) {
        if (!last24)
            return;
        const std::unique_ptr<CFrameDataWY> twin = MakeTwinWY(*last24);
        // The sizes must match exactly before the raw copy, or it would run past one of the
        // bodies.
        if (twin && twin->Body() && t.Body() && twin->BodyBytes() == t.BodyBytes())
            std::memcpy(t.Body(), twin->Body(), t.BodyBytes());
    };
    // The read position is neither used nor moved.
    const int readPos = colors.ReadPos();
    const int made = run.Run(p.count - 1, 0, p24, flags.wy ? &pWY : nullptr);
    colors.SetReadPos(readPos);
    return made;
}

} // namespace

int GenAreaZoom(IGeneratorHost& host, IColorCursor& colors, const Params& p, const GeneratorFlags& flags)
{
    // Checked before a GeneratorRun exists, so the message goes straight to the host.
    if (!UsableOutline(p.outline)) {
        host.NothingMade(UnusableOutlineText());
        return 0;
    }
    if (p.mode == SkyFlower)
        return genSkyFlower(host, colors, p, flags);
    return genRings(host, colors, p, flags);
}

} // namespace areazoom
