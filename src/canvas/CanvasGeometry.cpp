/*
 * Turns zoom factors, scroll offsets and pointer positions into view geometry, status texts and
 * new shapes, keeping no state between calls. Offsets are client pixels added after scaling, so a
 * canvas point q appears at offset + zoom * q. The map-grid functions work in whole cells of c
 * pixels and raise c to at least 1 before dividing. Shapes from drags and clicks get their style
 * from ApplyProps, and InRubberBand relies on how those makers store the far point.
 */
#include "canvas/CanvasGeometry.h"

#include "canvas/shapes/ShapeEdit.h"
#include "core/model/Geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace canvas {

std::optional<float> WheelZoom(float zoom, bool forward)
{
    // The limit is tested before the step, so one step may pass it: 99 becomes 158.4. The two
    // factors multiply to 1, so a step back undoes a step forward.
    if (forward)
        return zoom < 100 ? std::optional<float>(zoom * 1.6f) : std::nullopt;
    return zoom > 0.1f ? std::optional<float>(zoom * 0.625f) : std::nullopt;
}

float KeyZoom(float zoom, bool up)
{
    return std::clamp(zoom * (up ? 1.6f : 0.625f), kZoomMin, kZoomMax);
}

PointF OffsetsCentring(PointF q, int w, int h, float zoom)
{
    // With w 800, zoom 2 and q.x 100 the offset is 400 - 200 = 200, and 200 + 2 * 100 is the
    // middle again.
    return {float(w / 2) - zoom * q.x, float(h / 2) - zoom * q.y};
}

PointF CentreCanvas(int w, int h, int cw, int ch)
{
    // A width of 800 and a canvas of 400 give (800 - 400 - 18) / 2 = 191; a canvas larger than the
    // area gives a negative offset.
    return {float((w - cw - kScrollRoom) / 2), float((h - ch - kScrollRoom) / 2)};
}

PointF CentreMapGrid(int w, int h, int cols, int rows, float zoom)
{
    const int gw = int(std::trunc(double(cols) * zoom)), gh = int(std::trunc(double(rows) * zoom));
    return {float((w - gw - kScrollRoom) / 2), float((h - gh - kScrollRoom) / 2)};
}

int CellSize(float zoom)
{
    // Written as a negation so that NaN also gives 1. The cap below keeps the conversion to int in
    // range.
    if (!(zoom >= 1))
        return 1;
    return zoom > 1e4f ? 10000 : int(std::trunc(zoom));
}

CellRange VisibleCells(int cols, int rows, int c, int ox, int oy, int w, int h)
{
    CellRange r;
    c = std::max(c, 1);
    // 64-bit products, as columns times cell size could overflow an int.
    const long long gw = (long long)cols * c, gh = (long long)rows * c;
    r.c0 = ox < 0 ? (-ox) / c : 0;
    r.r0 = oy < 0 ? (-oy) / c : 0;
    // Ten columns of 10 pixels at ox -25 in a width of 50: c0 is 2, e is 75 / 10 = 7, so n is 5.
    // The step below adds column 7, which is cut by the edge.
    const int e = gw + ox > w ? (w - ox) / c : cols;
    const int f = gh + oy > h ? (h - oy) / c : rows;
    r.n = e - r.c0;
    if (r.c0 + r.n < cols)
        ++r.n;
    r.m = f - r.r0;
    if (r.r0 + r.m < rows)
        ++r.m;
    // A grid scrolled wholly off to the left makes n negative, which becomes 0. The inner max
    // keeps the clamp's upper bound from dropping below its lower one.
    r.n = std::clamp(r.n, 0, std::max(cols - r.c0, 0));
    r.m = std::clamp(r.m, 0, std::max(rows - r.r0, 0));
    return r;
}

CellBlock BlockFromTracker(int left, int top, int right, int bottom, int c, int ox, int oy, int cols, int rows)
{
    c = std::max(c, 1);
    CellBlock b{(left - ox) / c, (top - oy) / c, (right - ox) / c, (bottom - oy) / c};
    // The inner max keeps the clamp's range valid for a grid without columns or rows.
    b.right = std::clamp(b.right, 1, std::max(cols, 1));
    b.bottom = std::clamp(b.bottom, 1, std::max(rows, 1));
    b.left = std::max(b.left, 0);
    b.top = std::max(b.top, 0);
    return b;
}

float ScrollOffset(int key, bool ctrl, bool shift, float offset, int size, int extent)
{
    // Left and down: a third, with Shift three widths; right and up: a quarter, with Shift four.
    int step;
    if (ctrl)
        step = size;
    else if (key == 0 || key == 3)
        step = shift ? 3 * size : size / 3;
    else
        step = shift ? 4 * size : size / 4;
    // Left and up raise the offset, which stops at 20: from 15 with a step of 100 it becomes 20,
    // not 115.
    if (key == 0 || key == 2)
        return std::min(offset + float(step), 20.0f);
    float o = offset - float(step);
    if (o < -float(size / 2))
        o = float(size / 2 - extent);
    return o;
}

QString FixedText(double v, int decimals)
{
    // The largest double has 309 digits before the point, so with sign and point about 89 decimals
    // still fit. Beyond that to_chars reports an error and the text is empty.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? QString::fromLatin1(buf, int(r.ptr - buf)) : QString();
}

QString PointStatus(PointF p)
{
    return QStringLiteral("X:") + FixedText(p.x, 2) + QStringLiteral(", Y:") + FixedText(p.y, 2);
}

QString CellStatus(PointF p, QPoint client, int c, int ox, int oy, int cols, int rows)
{
    // p is measured in cells and decides whether there is a text; the numbers come from the client
    // pixel. With c 10 and ox 20, pixel 45 is column 25 / 10 + 1 = 3.
    if (!(p.x >= 0 && p.x < float(cols) && p.y >= 0 && p.y < float(rows)))
        return {};
    c = std::max(c, 1);
    return QString::asprintf("X: %d, Y: %d", (client.x() - ox) / c + 1, (client.y() - oy) / c + 1);
}

std::vector<QPoint> ShapeOutline(int left, int top, int right, int bottom, int tool)
{
    std::vector<QPoint> out;
    const auto turned = [](QPoint p, QPoint c, double a) {
        PointF f{float(p.x()), float(p.y())};
        RotateAbout(f, {float(c.x()), float(c.y())}, float(a));
        const PointI r = RoundPoint(f);
        return QPoint(r.x, r.y);
    };
    if (tool == 8) {
        const int w = right - left, h = bottom - top;
        const int r = w > h ? h / 2 : w / 2;
        // The inner point lies 62% of the radius below the tip: for r 50 it is 31 down, 19 from
        // the centre.
        const QPoint c(left + w / 2, top + r), o(c.x(), top), in(c.x(), top + (r * 62) / 100);
        out.push_back(o);
        // Odd steps of 36 degrees give inner points, even ones tips. Each is turned from the
        // unrotated point, so rounding does not build up; the first tip is repeated to close the
        // outline.
        for (int i = 1; i <= 9; ++i)
            out.push_back(turned(i % 2 ? in : o, c, i * std::numbers::pi / 5));
        out.push_back(o);
    } else if (tool == 7) {
        const QPoint c((left + right) / 2, (top + bottom) / 2), o(c.x(), top);
        out.push_back(o);
        for (int i = 1; i <= 4; ++i)
            out.push_back(turned(o, c, i * 2 * std::numbers::pi / 5));
        out.push_back(o);
    }
    return out;
}

std::uint32_t OpaqueArgb(std::uint32_t c)
{
    // Swaps the red and blue bytes and replaces the top one: 0x00FF8040 becomes 0xFF4080FF.
    return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}

namespace {
void ApplyProps(CGraphic& g, const DrawProps& props)
{
    g.m_filled = props.filled ? 1 : 0;
    g.m_color = OpaqueArgb(props.colour);
    g.m_penWidth = props.penWidth;
}
} // namespace

std::unique_ptr<CGraphic> ShapeFromDrag(int tool, PointF a, PointF p, const DrawProps& props)
{
    std::unique_ptr<CGraphic> s;
    switch (tool) {
    case 1: s = std::make_unique<CLine>(); break;
    case 3: s = std::make_unique<CEllipse>(); break;
    case 4: s = std::make_unique<CRectangle>(); break;
    case 5: {
        auto r = std::make_unique<CRoundRect>();
        r->m_corner = std::uint16_t(props.corner);
        s = std::move(r);
        break;
    }
    case 7: s = std::make_unique<CPolygon>(); break;
    case 8: s = std::make_unique<CPolyStar>(); break;
    case 10: s = std::make_unique<CVideo>(); break;
    default: return nullptr;
    }
    ApplyProps(*s, props);
    // A line keeps its end point in m_w and m_h, not a size, so it must return before the corners
    // are sorted below.
    if (tool == 1) {
        s->m_x = a.x;
        s->m_y = a.y;
        s->m_w = p.x;
        s->m_h = p.y;
        return s;
    }
    // A drag may run in any direction: from (30, 40) to (10, 60) gives origin (10, 40) and size 20
    // x 20.
    s->m_x = std::min(a.x, p.x);
    s->m_y = std::min(a.y, p.y);
    s->m_w = std::fabs(p.x - a.x);
    s->m_h = std::fabs(p.y - a.y);
    if (tool == 10) {
        s->m_frameSet = std::int16_t(props.frameSet);
        s->m_row = 0;
        s->m_col = shapes::Trunc16(s->m_w);
        s->m_lampRows = shapes::Trunc16Bits(s->m_h);
        s->m_lampCols = 0;
    }
    return s;
}

std::unique_ptr<CGraphic> ShapeFromClicks(int tool, const std::vector<PointF>& points, const DrawProps& props)
{
    if (points.empty() || (tool != 2 && tool != 6))
        return nullptr;
    std::unique_ptr<CNodeShape> s;
    if (tool == 2)
        s = std::make_unique<CBezier>();
    else
        s = std::make_unique<CLines>();
    ApplyProps(*s, props);
    s->m_nodes = points;
    s->m_x = points.front().x;
    s->m_y = points.front().y;
    // Signed, unlike a dragged box: from x 50 to x 20 gives -30, so origin plus size is the last
    // clicked point.
    s->m_w = points.back().x - points.front().x;
    s->m_h = points.back().y - points.front().y;
    return s;
}

bool InRubberBand(const CGraphic& g, float l, float t, float r, float b)
{
    // Only the origin and far point are tested, edges included; nodes between them may lie
    // outside. The band must come with l <= r and t <= b, or nothing fits.
    const float fx = g.m_type == kShapeLine ? g.m_w : g.m_x + g.m_w;
    const float fy = g.m_type == kShapeLine ? g.m_h : g.m_y + g.m_h;
    const auto in = [&](float x, float y) { return l <= x && x <= r && t <= y && y <= b; };
    return in(g.m_x, g.m_y) && in(fx, fy);
}

} // namespace canvas
