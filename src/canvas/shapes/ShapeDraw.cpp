// How the shapes draw on a QPainter (the effect window, its playback and the player alike): a
// canvas point (x, y) lands at (x x zoom + offsetX, y x zoom + offsetY). Lamp strips draw their
// lamps, in the colours of their frame set's pixels while playing; the other shapes draw their
// figure in their own colour, or in the colour of the one pixel they name while playing.
#include "canvas/shapes/DotRaster.h"
#include "canvas/shapes/FrameSampler.h"
#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/LampRaster.h"
#include "canvas/shapes/ShapePaths.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>

using shapes::CanvasSampler;
using shapes::FramePixels;

namespace {

// Text is laid out at this pixel size and scaled to its em, so that any em (a float) is met.
constexpr int kTextReferencePx = 100;

QColor Argb(std::uint32_t c)
{
    return QColor::fromRgba(c);
}

// Truncation toward zero held to +-1e9 (0 for not a number): boxes read from files may be
// anywhere, and the differences of two such values stay within int.
int Trunc(double v)
{
    const double t = std::trunc(v);
    if (std::isnan(t))
        return 0;
    return int(std::clamp(t, -1e9, 1e9));
}

// The colour a plain figure or a text takes: its one pixel while it samples, else its own.
std::uint32_t FigureColour(const CGraphic& g, bool playing)
{
    if (const FramePixels* f = CanvasSampler().SampledBy(g, playing))
        return f->Pixel(g.m_row, g.m_col);
    return g.m_color;
}

// Opens a shape's drawing: translated, smoothed, turned by its rotation. The painter's state
// is restored by the guard, so no transform outlives a shape.
class ShapeTransform {
public:
    ShapeTransform(QPainter& g, double dx, double dy, double degrees) : m_g(g)
    {
        m_g.save();
        m_g.translate(dx, dy);
        m_g.setRenderHint(QPainter::Antialiasing, true);
        if (degrees != 0)
            m_g.rotate(degrees);
    }
    ~ShapeTransform() { m_g.restore(); }
    ShapeTransform(const ShapeTransform&) = delete;
    ShapeTransform& operator=(const ShapeTransform&) = delete;

private:
    QPainter& m_g;
};

// Fills or outlines a figure path in colour c.
void PaintFigure(QPainter& g, const QPainterPath& path, bool filled, std::uint32_t c, double penWidth)
{
    if (filled) {
        g.fillPath(path, Argb(c));
    } else {
        QPen pen(Argb(c));
        pen.setWidthF(penWidth);
        g.strokePath(path, pen);
    }
}

QPainterPath PolylinePath(const std::vector<PointF>& pts, bool closed)
{
    QPainterPath path;
    if (pts.empty())
        return path;
    path.moveTo(pts[0].x, pts[0].y);
    for (std::size_t i = 1; i < pts.size(); ++i)
        path.lineTo(pts[i].x, pts[i].y);
    if (closed)
        path.closeSubpath();
    return path;
}

// K padded points as connected cubic curves.
QPainterPath CubicChain(const std::vector<PointF>& k)
{
    QPainterPath path;
    if (k.empty())
        return path;
    path.moveTo(k[0].x, k[0].y);
    for (std::size_t i = 0; i + 3 < k.size(); i += 3)
        path.cubicTo(k[i + 1].x, k[i + 1].y, k[i + 2].x, k[i + 2].y, k[i + 3].x, k[i + 3].y);
    return path;
}

// The zoomed box of a star or polygon figure in whole pixels: its centre and radius.
struct FigureBox {
    int cx = 0, cy = 0, r = 0, top = 0;
};
FigureBox ZoomedFigureBox(const CGraphic& g, float zoom)
{
    const int x1 = Trunc(zoom * g.m_x), y1 = Trunc(zoom * g.m_y);
    const int x2 = Trunc(zoom * (g.m_x + g.m_w)), y2 = Trunc(zoom * (g.m_y + g.m_h));
    const int d = (x2 - x1) / 2;
    const int r = x2 - x1 > y2 - y1 ? (y2 - y1) / 2 : d;
    return {x1 + d, y1 + r, r, y1};
}

// The star's vertices on the zoomed box, rounded to whole pixels, relative to its centre.
QPolygonF StarFigure(const CPolyStar& s, float zoom)
{
    const FigureBox b = ZoomedFigureBox(s, zoom);
    QPolygonF poly;
    for (const PointF& v : shapes::StarVertices(s.m_starPoints, s.m_innerPercent, b.r, s.m_rotation)) {
        const PointI p = shapes::RoundStarVertex({float(b.cx + double(v.x)), float(b.cy + double(v.y))});
        poly << QPointF(p.x - b.cx, p.y - b.cy);
    }
    return poly;
}

// The text's layout at the reference size: its width and ascent, kept per face and text.
struct TextLayout {
    double width = 0;
    double ascent = 0;
};
QFont ReferenceFont(const QString& face)
{
    QFont f(face);
    f.setPixelSize(kTextReferencePx);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}
TextLayout LayoutOf(const QString& face, const QString& text)
{
    static QHash<QString, TextLayout> cache;
    const QString key = face + QChar(0) + text;
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const QFontMetricsF m(ReferenceFont(face));
    const TextLayout l{m.horizontalAdvance(text), m.ascent()};
    if (cache.size() > 4096)
        cache.clear();
    cache.insert(key, l);
    return l;
}

} // namespace

// ---- helpers of the figures ----

PointF PivotPoint(int pivot, float x, float y, float w, float h)
{
    const auto a = std::int8_t(pivot);
    const int col = ((a % 3) + 3) % 3;
    PointF p{x, y};
    if (col == 1)
        p.x += w / 2;
    else if (col == 2)
        p.x += w;
    if (a >= 6)
        p.y += h;
    else if (a >= 3)
        p.y += h / 2;
    return p;
}

TextFit FitText(float zw, float zh, float mw)
{
    if (!(zh > 0) || !(mw > 0) || !std::isfinite(zw))
        return {};
    return {zh, zw / mw, true};
}

float CPicture::NextSwingAngle()
{
    const float shown = m_swingAngle;
    if (m_swingUp) {
        if (m_swingLimit > m_swingAngle)
            m_swingAngle += m_swingStep;
        else
            m_swingUp = 0;
    } else {
        if (m_rotation < m_swingAngle)
            m_swingAngle -= m_swingStep;
        else
            m_swingUp = 1;
    }
    return shown;
}

// ---- lamps ----

void CGraphic::DrawLamps(QPainter& g, float offsetX, float offsetY, float zoom, bool playing) const
{
    if (m_lampPoints.empty())
        return;
    const FramePixels* f = CanvasSampler().SampledBy(*this, playing);
    const ShapeTransform t(g, offsetX + double(zoom) * (m_x + m_w / 2), offsetY + double(zoom) * (m_y + m_h / 2),
                           m_rotation);
    const int count = f ? std::max(0, DrawnLampCount()) : 0;
    shapes::LampRaster raster(g);
    if (m_pointMode == 0) {
        // Pieces of the outline: the working points up to the last piece's end, zoomed.
        const std::size_t ends = m_pieceEnds.size();
        if (ends == 0)
            return;
        const std::size_t used = std::min<std::size_t>(m_pieceEnds.back(), m_lampPoints.size());
        QPolygonF zoomed;
        zoomed.reserve(qsizetype(used));
        for (std::size_t i = 0; i < used; ++i)
            zoomed << QPointF(double(m_lampPoints[i].x) * zoom, double(m_lampPoints[i].y) * zoom);
        QPen pen;
        pen.setWidthF(double(m_penWidth) * zoom);
        if (!f) {
            if (raster.Piece(zoomed.constData(), int(zoomed.size()), pen.widthF(), m_color))
                return;
            pen.setColor(Argb(m_color));
            g.setPen(pen);
            g.drawPolyline(zoomed);
            return;
        }
        const int drawn = std::min<int>(count, int(ends));
        for (int i = 0; i < drawn; ++i) {
            // From the end of the piece before (point 0 for the first) to this piece's end, and
            // one point into the next piece for every lamp but the last.
            const qsizetype from = i == 0 ? 0 : qsizetype(m_pieceEnds[std::size_t(i - 1)]) - 1;
            qsizetype to = qsizetype(m_pieceEnds[std::size_t(i)]) - 1 + (i < drawn - 1 ? 1 : 0);
            to = std::min<qsizetype>(to, zoomed.size() - 1);
            if (from < 0 || to < from)
                continue;
            const std::uint32_t c = shapes::FrameSampler::LampColour(*this, *f, i);
            // Written directly, a piece has round ends, so the stretch it would lay under the
            // next piece (which that piece covers at once) is left out.
            const qsizetype own = std::min<qsizetype>(qsizetype(m_pieceEnds[std::size_t(i)]) - 1, to);
            if (raster.Piece(zoomed.constData() + from, int(own - from + 1), pen.widthF(), c))
                continue;
            pen.setColor(Argb(c));
            g.setPen(pen);
            g.drawPolyline(zoomed.constData() + from, int(to - from + 1));
        }
        return;
    }
    // Dots: round in mode 1, square otherwise, pen width across.
    const int k = m_penWidth / 2;
    const double side = double(m_penWidth) * zoom;
    g.setPen(Qt::NoPen);
    shapes::DotRaster dots(g, side, m_pointMode == 1);
    auto dot = [&](const PointF& p, std::uint32_t c) { dots.Dot((double(p.x) - k) * zoom, (double(p.y) - k) * zoom, c); };
    if (!f) {
        for (const PointF& p : m_lampPoints)
            dot(p, m_color);
        return;
    }
    const int drawn = std::min<int>(count, int(m_lampPoints.size()));
    for (int i = 0; i < drawn; ++i)
        dot(m_lampPoints[std::size_t(i)], shapes::FrameSampler::LampColour(*this, *f, i));
}

// ---- the line ----

void CLine::Draw(QPainter& g, const QRect&, float offsetX, float offsetY, float zoom, bool playing)
{
    const FramePixels* f = CanvasSampler().SampledBy(*this, playing);
    auto at = [&](const PointF& p) { return QPointF(double(p.x) * zoom + offsetX, double(p.y) * zoom + offsetY); };
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    QPen pen;
    pen.setWidthF(double(m_penWidth) * zoom);
    const int k = m_penWidth / 2;
    const double side = double(m_penWidth) * zoom;
    shapes::LampRaster raster(g);
    shapes::DotRaster dots(g, side, m_pointMode == 1);
    auto dot = [&](const PointF& p, std::uint32_t c) {
        dots.Dot((double(p.x) - k) * zoom + offsetX, (double(p.y) - k) * zoom + offsetY, c);
    };
    const PointF a{m_x, m_y}, b{m_w, m_h};
    const bool strip = std::int16_t(m_lampRows) >= 2 || std::int16_t(m_lampCols) >= 2;
    if (f && !strip) {
        pen.setColor(Argb(f->Pixel(m_row, m_col)));
        g.setPen(pen);
        g.drawLine(at(a), at(b));
    } else if (f) {
        const int n = int(m_lampPoints.size());
        const int count = DrawnLampCount();
        for (int i = 0; i < count && i < n; ++i) {
            const std::uint32_t c = shapes::FrameSampler::LampColour(*this, *f, i);
            if (m_pointMode == 0) {
                // The piece to the next point, and on to the one after for all but the last.
                const int to = std::min(n - 1, i + (i < count - 1 ? 2 : 1));
                if (to <= i)
                    continue;
                QPolygonF piece;
                for (int p = i; p <= to; ++p)
                    piece << at(m_lampPoints[std::size_t(p)]);
                // Written directly with round ends: the stretch under the next piece is left out.
                if (raster.Piece(piece.constData(), 2, pen.widthF(), c))
                    continue;
                pen.setColor(Argb(c));
                g.setPen(pen);
                g.drawPolyline(piece);
            } else {
                dot(m_lampPoints[std::size_t(i)], c);
            }
        }
    } else if (LampCount() >= 2 && m_pointMode != 0 && !m_lampPoints.empty()) {
        for (const PointF& p : m_lampPoints)
            dot(p, m_color);
    } else {
        pen.setColor(Argb(m_color));
        g.setPen(pen);
        g.drawLine(at(a), at(b));
    }
    g.restore();
}

// ---- plain figures ----

namespace {

// A box figure: drawn with its lamps when it has them, else the figure the path builder gives
// (relative to the box centre truncated to whole pixels, in zoomed units) filled or outlined.
// minSize: nothing is drawn when the zoomed box is smaller across.
template <class Build>
void DrawBoxFigure(CGraphic& s, QPainter& g, float offsetX, float offsetY, float zoom, bool playing, double minSize,
                   Build build)
{
    if (!s.m_lampPoints.empty())
        return s.DrawLamps(g, offsetX, offsetY, zoom, playing);
    const double zw = double(s.m_w) * zoom, zh = double(s.m_h) * zoom;
    if (zw < minSize || zh < minSize)
        return;
    const ShapeTransform t(g, Trunc(zoom * (s.m_x + s.m_w / 2) + offsetX), Trunc(zoom * (s.m_y + s.m_h / 2) + offsetY),
                           s.m_rotation);
    PaintFigure(g, build(zw, zh), s.m_filled != 0, FigureColour(s, playing), s.m_penWidth);
}

} // namespace

void CEllipse::Draw(QPainter& g, const QRect&, float offsetX, float offsetY, float zoom, bool playing)
{
    DrawBoxFigure(*this, g, offsetX, offsetY, zoom, playing, 1, [](double zw, double zh) {
        QPainterPath path;
        path.addEllipse(QRectF(-zw / 2, -zh / 2, zw, zh));
        return path;
    });
}

void CRectangle::Draw(QPainter& g, const QRect&, float offsetX, float offsetY, float zoom, bool playing)
{
    DrawBoxFigure(*this, g, offsetX, offsetY, zoom, playing, 1, [](double zw, double zh) {
        QPainterPath path;
        path.addRect(QRectF(-zw / 2, -zh / 2, zw, zh));
        return path;
    });
}

void CRoundRect::Draw(QPainter& g, const QRect&, float offsetX, float offsetY, float zoom, bool playing)
{
    const double corner = double(m_corner) * zoom;
    DrawBoxFigure(*this, g, offsetX, offsetY, zoom, playing, -1, [corner](double zw, double zh) {
        return PolylinePath(shapes::RoundRectOutline(-zw / 2, -zh / 2, zw / 2, zh / 2, corner, 0.25), false);
    });
}

void CPolyStar::Draw(QPainter& g, const QRect&, float offsetX, float offsetY, float zoom, bool playing)
{
    DrawBoxFigure(*this, g, offsetX, offsetY, zoom, playing, -1, [&](double, double) {
        QPainterPath path;
        path.addPolygon(StarFigure(*this, zoom));
        path.closeSubpath();
        return path;
    });
}

void CPolygon::Draw(QPainter& g, const QRect&, float offsetX, float offsetY, float zoom, bool playing)
{
    DrawBoxFigure(*this, g, offsetX, offsetY, zoom, playing, -1, [&](double, double) {
        return PolylinePath(shapes::PolygonVertices(m_sides, ZoomedFigureBox(*this, zoom).r), true);
    });
}

void CBezier::Draw(QPainter& g, const QRect&, float offsetX, float offsetY, float zoom, bool playing)
{
    if (!m_lampPoints.empty())
        return DrawLamps(g, offsetX, offsetY, zoom, playing);
    if (m_nodes.empty())
        return;
    const PointF c{m_x + m_w / 2, m_y + m_h / 2};
    const ShapeTransform t(g, double(zoom) * c.x + offsetX, double(zoom) * c.y + offsetY, m_rotation);
    const std::vector<PointF> rel = NodesFromCentre(zoom);
    QPainterPath path = CubicChain(shapes::PaddedBezierNodes(rel));
    if (m_filled)
        path.closeSubpath();
    PaintFigure(g, path, m_filled != 0, FigureColour(*this, playing), double(m_penWidth) * zoom);
}

void CLines::Draw(QPainter& g, const QRect&, float offsetX, float offsetY, float zoom, bool playing)
{
    if (!m_lampPoints.empty())
        return DrawLamps(g, offsetX, offsetY, zoom, playing);
    if (m_nodes.empty())
        return;
    const PointF c{m_x + m_w / 2, m_y + m_h / 2};
    const ShapeTransform t(g, double(zoom) * c.x + offsetX, double(zoom) * c.y + offsetY, m_rotation);
    const std::vector<PointF> rel = NodesFromCentre(zoom);
    PaintFigure(g, PolylinePath(rel, m_filled != 0), m_filled != 0, FigureColour(*this, playing),
                double(m_penWidth) * zoom);
}

// ---- text, picture, video ----

void CText::Draw(QPainter& g, const QRect&, float offsetX, float offsetY, float zoom, bool playing)
{
    const float zw = m_w * zoom, zh = m_h * zoom;
    const TextLayout l = LayoutOf(FaceName(), m_text);
    const double em = double(zh) / kTextReferencePx;
    const TextFit fit = FitText(zw, zh, float(l.width * em));
    if (!fit.drawn || m_text.isEmpty())
        return;
    g.save();
    g.translate(double(m_x) * zoom + offsetX, double(m_y) * zoom + offsetY);
    g.setRenderHint(QPainter::TextAntialiasing, true);
    g.scale(fit.sx, 1.0);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.rotate(m_rotation);
    g.scale(em, em);
    g.setFont(ReferenceFont(FaceName()));
    g.setPen(Argb(FigureColour(*this, playing)));
    g.drawText(QPointF(0, l.ascent), m_text);
    g.restore();
}

void CText::AddToPath(QPainterPath& path, float offsetX, float offsetY, float zoom) const
{
    const float zw = m_w * zoom, zh = m_h * zoom;
    const TextLayout l = LayoutOf(FaceName(), m_text);
    const double em = double(zh) / kTextReferencePx;
    const TextFit fit = FitText(zw, zh, float(l.width * em));
    if (!fit.drawn || m_text.isEmpty())
        return;
    QPainterPath glyphs;
    glyphs.addText(QPointF(0, l.ascent), ReferenceFont(FaceName()), m_text);
    const double x0 = double(m_x) * zoom + offsetX, y0 = double(m_y) * zoom + offsetY;
    for (const QPolygonF& poly : glyphs.toSubpathPolygons()) {
        if (poly.isEmpty())
            continue;
        auto moved = [&](const QPointF& p) { return QPointF(p.x() * em * fit.sx + x0, p.y() * em + y0); };
        path.moveTo(moved(poly[0]));
        for (qsizetype i = 1; i < poly.size(); ++i)
            path.lineTo(moved(poly[i]));
        path.closeSubpath();
    }
}

void CPicture::Draw(QPainter& g, const QRect&, float offsetX, float offsetY, float zoom, bool playing)
{
    const PointF a = PivotPoint(m_pivot, m_x, m_y, m_w, m_h);
    const double angle = playing ? -double(NextSwingAngle()) : double(m_rotation);
    if (m_bitmap.isNull())
        return;
    const ShapeTransform t(g, double(zoom) * a.x + offsetX, double(zoom) * a.y + offsetY, angle);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawImage(QRectF(double(m_x - a.x) * zoom, double(m_y - a.y) * zoom, double(m_w) * zoom, double(m_h) * zoom),
                m_bitmap);
}

void CVideo::Draw(QPainter& g, const QRect&, float offsetX, float offsetY, float zoom, bool playing)
{
    const QPointF ur(double(m_col) * zoom, double(m_row) * zoom);
    const QPointF ll(double(m_lampCols) * zoom, double(m_lampRows) * zoom);
    g.save();
    g.translate(double(m_x) * zoom + offsetX, double(m_y) * zoom + offsetY);
    g.setRenderHint(QPainter::Antialiasing, true);
    const FramePixels* f = playing ? CanvasSampler().Frame(m_frameSet) : nullptr;
    if (f) {
        // The frame's rows are stored bottom-up: its first row goes to the lower edge.
        const QImage frame(f->body, f->width, f->height, qsizetype(f->stride), QImage::Format_BGR888);
        const double w = f->width, h = f->height;
        g.setTransform(QTransform(ur.x() / w, ur.y() / w, -ll.x() / h, -ll.y() / h, ll.x(), ll.y()), true);
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        g.drawImage(QPointF(0, 0), frame);
    } else if (Trunc(m_w) >= 1 && Trunc(m_h) >= 1) {
        // Not playing: the parallelogram in the video's colour.
        QPainterPath path;
        path.addPolygon(QPolygonF({QPointF(0, 0), ur, ur + ll, ll}));
        path.closeSubpath();
        g.fillPath(path, Argb(m_color));
    }
    g.restore();
}

// ---- mask outlines ----

void CPolyStar::AddToPath(QPainterPath& path, float offsetX, float offsetY, float zoom) const
{
    const double x1 = double(m_x) * zoom, y1 = double(m_y) * zoom;
    const double x2 = double(m_x + m_w) * zoom, y2 = double(m_y + m_h) * zoom;
    const double d = (x2 - x1) / 2;
    const double cx = x1 + d;
    const int r = Trunc(y2 - y1 < x2 - x1 ? (y2 - y1) / 2 : d);
    const double cy = y1 + r;
    QPolygonF poly;
    const std::vector<PointF> v = shapes::StarVertices(m_starPoints, m_innerPercent, r, m_rotation);
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i == 0) {
            poly << QPointF(cx + offsetX, y1 + offsetY);
            continue;
        }
        const PointI p = shapes::RoundStarVertex({float(cx + double(v[i].x)), float(cy + double(v[i].y))});
        poly << QPointF(p.x + double(offsetX), p.y + double(offsetY));
    }
    path.addPolygon(poly);
    path.closeSubpath();
}

void shapes::AddClipOutline(const CGraphic& child, QPainterPath& path, float offsetX, float offsetY, float zoom)
{
    const QRectF box(double(child.m_x) * zoom + offsetX, double(child.m_y) * zoom + offsetY,
                     double(child.m_w) * zoom, double(child.m_h) * zoom);
    switch (child.m_type) {
    case kShapeRectangle:
    case kShapeRoundRect: path.addRect(box); break;
    case kShapeEllipse: path.addEllipse(box); break;
    case kShapeBezier: {
        std::vector<PointF> k;
        for (const PointF& p : static_cast<const CBezier&>(child).m_nodes)
            k.push_back({float(double(p.x) * zoom + offsetX), float(double(p.y) * zoom + offsetY)});
        if (!k.empty())
            path.addPath(CubicChain(shapes::PaddedBezierNodes(k)));
        break;
    }
    default: {
        QPainterPath own;
        child.AddToPath(own, offsetX, offsetY, zoom);
        path.addPath(own);
        break;
    }
    }
}

void CGroup::AddToPath(QPainterPath& path, float offsetX, float offsetY, float zoom) const
{
    for (const auto& child : m_children)
        shapes::AddClipOutline(*child, path, offsetX, offsetY, zoom);
}
