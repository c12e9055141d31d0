/*
 * Divides a region into bands by drawing an open curve many times, one copy per step, and then
 * lets the frame painter move colours along those bands. Place scales and positions the curve and
 * works out the step count, SweepLabels draws the copies with the step number as colour, and
 * BuildSweep collects pixels of equal number into a band. GenAlongCurve checks the input, builds
 * the bands once and hands the painting callbacks to the run.
 */
#include "generators/effects/LineType.h"

#include <QObject>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

using namespace paint;

namespace linetype {

namespace {

// Sweeps longer than this are cut (a region is at most 65535 wide).
constexpr int kMaxSteps = 1 << 20;

// A step number travels as the pen colour: step 258 is 0x000102, drawn as red 0, green 1, blue 2.
// The alpha byte is set to opaque so that the number reaches the pixel unblended.
QColor label(int i) { return QColor::fromRgb(QRgb(0xFF000000u | (std::uint32_t(i) & 0xFFFFFFu))); }

} // namespace

std::optional<Placement> Place(const outline::Outline& curve, int sweepMode, int w, int h)
{
    // Kinds and points must pair up one to one, since build passes both lists to BuildPath
    // whatever the placement does to the coordinates.
    if (curve.points.size() < 2 || curve.kinds.size() != curve.points.size() || !outline::ValidKinds(curve.kinds) ||
        w < 1 || h < 1)
        return std::nullopt;
    std::vector<QPointF> pts;
    pts.reserve(curve.points.size());
    for (const PointI& p : curve.points)
        pts.emplace_back(p.x, p.y);
    QPointF F = pts.front();
    QPointF Z = pts.back();
    Placement pl;
    auto build = [&](const std::vector<QPointF>& q) { return outline::BuildPath(std::span<const QPointF>(q), curve.kinds); };
    const int mode = std::clamp(sweepMode, 0, 5);
    if (mode <= 1) {
        const double L = std::hypot(double(w), double(h));
        const double D = std::hypot(F.x() - Z.x(), F.y() - Z.y());
        if (!(D > 0))
            return std::nullopt;
        // The chord becomes half the region's diagonal and its first point lands on the centre, so
        // the last point can just reach the corners as it turns.
        const double k = L / (2 * D);
        const double dx = w / 2 - F.x() * k, dy = h / 2 - F.y() * k;
        for (QPointF& q : pts)
            q = QPointF(q.x() * k + dx, q.y() * k + dy);
        pl.turning = true;
        pl.length = L;
        // This is half the angle between two drawn steps. For 300 x 400, L is 500, the angle 360 /
        // 2048 = 0.176 degrees and the steps 1024; SweepLabels turns by twice the angle, and 1024
        // x 0.352 makes one full turn.
        pl.stepAngle = 360.0 / ((L + 12) * 4);
        // 360 / (2a) = (L + 12) x 2, truncated (written so, the quotient is exact).
        pl.steps = int(std::min<double>(std::floor(2 * (L + 12)), kMaxSteps));
        const QPainterPath placed = build(pts);
        const QPointF pivot = pts.front();
        QTransform turn;
        turn.translate(pivot.x(), pivot.y());
        turn.rotate(pl.stepAngle);
        turn.translate(-pivot.x(), -pivot.y());
        pl.path = placed;
        // The second copy, half a step further on, fills the gap between neighbouring steps. At
        // the corner distance L / 2 the two lie less than a pixel apart.
        pl.path.addPath(turn.map(placed));
        return pl;
    }
    if (mode <= 3) {
        // A level chord has no height to scale by; moving the end by one keeps the division below
        // finite.
        if (F.y() == Z.y())
            Z.ry() += 1;
        const double k = h / std::fabs(F.y() - Z.y());
        // The chord spans the full height and its rightmost end starts 50 pixels left of the
        // region. With w 200, h 100 and ends (10,20) and (40,70), k is 2 and the ends land on
        // (-110,0) and (-50,100).
        const double dx = std::max(F.x(), Z.x()) * k + 50, dy = std::min(F.y(), Z.y()) * k;
        pts.back() = Z;
        for (QPointF& q : pts)
            q = QPointF(q.x() * k - dx, q.y() * k - dy);
        pl.length = std::fabs(pts.front().x() - pts.back().x());
        // The 60 covers the 50 pixel start offset and a margin. In the example above 60 + 60 + 200
        // = 320 steps shift the curve by up to 319, which brings its left end to 209, past the
        // right edge.
        pl.steps = int(std::min<double>(std::trunc(pl.length) + 60 + w, kMaxSteps));
    } else {
        if (F.x() == Z.x())
            Z.rx() += 1;
        const double k = w / std::fabs(F.x() - Z.x());
        const double dx = std::min(F.x(), Z.x()) * k, dy = std::min(F.y(), Z.y()) * k + 50;
        pts.back() = Z;
        for (QPointF& q : pts)
            q = QPointF(q.x() * k - dx, q.y() * k - dy);
        pl.length = std::fabs(pts.front().y() - pts.back().y());
        pl.steps = int(std::min<double>(std::trunc(pl.length) + 60 + h, kMaxSteps));
    }
    pl.path = build(pts);
    // Which way the moves go: mode 2, 3 right, 4, 5 down.
    pl.stepAngle = mode <= 3 ? 0 : 90;
    return pl;
}

// Later copies overwrite earlier ones, so a pixel keeps the number of the last step that touched
// it.
std::vector<std::int32_t> SweepLabels(const Placement& pl, int w, int h)
{
    std::vector<std::int32_t> labels;
    if (w < 1 || h < 1)
        return labels;
    QImage pic(w, h, QImage::Format_RGB32);
    pic.fill(QColor(0, 0, 0));
    {
        QPainter p(&pic);
        // Smoothed edges would blend two step numbers into a colour that stands for neither.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
        QPen pen;
        // A cosmetic pen stays one pixel wide under the transform.
        pen.setCosmetic(true);
        pen.setWidth(1);
        // The integer halves match those in Place, so the turn is about the curve's first point.
        const QPointF c(w / 2, h / 2);
        const int S = std::min(pl.steps, 0xFFFFFF);
        for (int i = 1; i <= S; ++i) {
            QTransform t;
            if (pl.turning) {
                t.translate(c.x(), c.y());
                t.rotate(2 * pl.stepAngle * (i - 1));
                t.translate(-c.x(), -c.y());
            } else if (pl.stepAngle == 0) {
                t.translate(i - 1, 0);
            } else {
                t.translate(0, i - 1);
            }
            pen.setColor(label(i));
            p.setPen(pen);
            p.setTransform(t);
            p.drawPath(pl.path);
        }
    }
    labels.resize(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pic.constScanLine(y));
        for (int x = 0; x < w; ++x)
            labels[std::size_t(y) * std::size_t(w) + std::size_t(x)] = int(row[x] & 0xFFFFFFu);
    }
    return labels;
}

PathList BuildSweep(const Placement& pl, const Rect& r)
{
    PathList out;
    const int w = r.Width(), h = r.Height();
    const std::vector<std::int32_t> labels = SweepLabels(pl, w, h);
    if (labels.empty())
        return out;
    // Slot 0 takes the pixels that no copy touched, and they become the first band when there are
    // any.
    PathList byLabel(std::size_t(std::max(pl.steps, 0)) + 1);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            const std::size_t v = std::size_t(labels[std::size_t(row) * std::size_t(w) + std::size_t(x)]);
            if (v < byLabel.size())
                byLabel[v].push_back({r.l + x, r.b - 1 - row});
        }
    // Steps that lie outside the region or were fully overdrawn leave no pixels. Dropping them
    // keeps a frame from being spent on an empty band, and the rest stay in step order.
    for (PaintPath& band : byLabel)
        if (!band.empty())
            out.push_back(std::move(band));
    return out;
}

int GenAlongCurve(IGeneratorHost& host, IColorCursor& colors, const Params& p, const GeneratorFlags& flags)
{
    if (p.curve.points.size() < 2) {
        host.NothingMade(QObject::tr("No frame was made: the curve needs at least two points."));
        return 0;
    }
    GeneratorRun run(host, colors, flags);
    if (!run.Ready())
        return run.Refuse();
    if (p.count < 1)
        return run.Refuse(GeneratorRun::CountText(p.count));
    const Rect R = run.Region();
    const std::optional<Placement> pl = Place(p.curve, p.sweepMode, R.Width(), R.Height());
    if (!pl) {
        // Turning needs a line from the first point to the last to turn about.
        if (std::clamp(p.sweepMode, 0, 5) <= 1 && p.curve.points.front().x == p.curve.points.back().x &&
            p.curve.points.front().y == p.curve.points.back().y)
            return run.Refuse(QObject::tr("No frame was made: a closed curve (ending where it begins) cannot turn; "
                                          "choose another mode or move its last point."));
        return run.Refuse(QObject::tr("No frame was made: the curve cannot be placed in the area."));
    }
    // Both callbacks hold this list by reference, so it has to live until Run returns.
    PathList bands;
    if (p.count > 0)
        bands = BuildSweep(*pl, R);
    // Odd modes flow backwards: modes 2 and 3 share one set of bands and differ in this flag
    // alone.
    const std::uint8_t reverse = std::uint8_t(std::clamp(p.sweepMode, 0, 5) % 2);
    const GeneratorRun::Paint24 p24 = [&](CFrameData& t, const CFrameData& prev, const PassInfo& info) {
        PaintPaths(bands, t, prev, 0, reverse, info.entry);
    };
    const GeneratorRun::PaintWY pWY = [&](CFrameDataWY& t, const CFrameDataWY& prev, const PassInfo& info) {
        PaintPathsWY(bands, t, prev, 0, reverse, info.entry);
    };
    return run.Run(std::max(p.count, 0), 0, p24, flags.wy ? &pWY : nullptr);
}

} // namespace linetype
