/*
 * Moves, turns, grows and mirrors shapes, either in place or as copies, and edits picture pixels.
 * RunTransform is the entry for a dialog button: it goes through ApplyToSelection or MakeCopies,
 * both of which hand each shape to Apply with a copy number k, and then calls redraw and
 * saveUndoStep. The shape's dynamic type selects the geometry in the single-shape functions, which
 * end by rebuilding the lamps of shapes other than groups. The pixel functions stand apart and
 * share only the conversion to ARGB.
 */
#include "canvas/ShapeTransform.h"

#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/Layer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace canvas {

namespace {

constexpr double kPi = 3.14159265358979;

// (px, py) turned about (cx, cy) by a radians, in 32-bit floats.
PointF TurnPoint(PointF p, PointF c, float a)
{
    const float cs = std::cos(a), sn = std::sin(a);
    const float dx = p.x - c.x, dy = p.y - c.y;
    return {c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs};
}

float Radians(int degrees)
{
    return float(double(degrees) * kPi / 180.0);
}

std::int16_t Negated(std::int16_t v)
{
    // Negating -32768 gives 32768, which 16 bits can't hold, so the largest value 32767 stands in
    // for it.
    return v == std::numeric_limits<std::int16_t>::min() ? std::numeric_limits<std::int16_t>::max()
                                                         : std::int16_t(-v);
}

bool IsGroup(const CGraphic& g)
{
    return dynamic_cast<const CGroup*>(&g) != nullptr;
}

void Rebuild(CGraphic& g)
{
    if (!IsGroup(g))
        g.BuildPoints(-1);
}

// Grows a shape as `times` growths of (sx, sy) would.
void GrowTimes(CGraphic& g, float sx, float sy, int times)
{
    if (IsGroup(g))
        return;
    if (auto* b = dynamic_cast<CBezier*>(&g)) {
        float bounds[4];
        b->GetBounds(bounds);
        const PointF o{bounds[0], bounds[1]};
        // Repeated scaling multiplies: sx = 3 and times = 2 give a factor of 9, so a node 10 right
        // of the left bound ends 90 right of it. The corner o is read before the loop, since
        // moving nodes changes the bounds.
        const float fx = times == 1 ? sx : float(std::pow(double(sx), times));
        const float fy = times == 1 ? sy : float(std::pow(double(sy), times));
        for (PointF& n : b->m_nodes)
            n = {(n.x - o.x) * fx + o.x, (n.y - o.y) * fy + o.y};
    } else {
        // Growth here adds up instead: sx = 3 and times = 2 give gx = 6, so m_x drops by 6 and m_w
        // rises by 12.
        const float gx = sx * float(times), gy = sy * float(times);
        g.m_x -= gx;
        g.m_y -= gy;
        g.m_w += 2 * gx;
        g.m_h += 2 * gy;
    }
    Rebuild(g);
}

// k is the copy number, 1 for a change in place. Each k is applied to an untransformed shape, so
// the whole turn, shift or growth is worked out at once; a mirror ignores k.
void Apply(TransformOp op, const TransformParams& p, CGraphic& g, int k)
{
    switch (op) {
    case TransformOp::Move: MoveShape(g, float(k) * float(p.dx), float(k) * float(p.dy)); return;
    case TransformOp::Rotate: RotateShape(g, CopyAngle(p.angle, k)); return;
    case TransformOp::Grow: GrowTimes(g, p.sx, p.sy, k); return;
    case TransformOp::Mirror: MirrorShape(g, p.axis); return;
    }
}

} // namespace

std::int16_t RotationAfter(int rotation, long long degrees)
{
    long long r = (long long)rotation + degrees;
    // Taking 1 off before the remainder and adding it back maps full turns to 360 rather than 0:
    // 720 gives 359 + 1 = 360.
    if (r > kMaxAngle)
        r = (r - 1) % kMaxAngle + 1;
    // Negative values are reduced only when they would not fit 16 bits: -33000 becomes -240, while
    // -400 stays. The cast below therefore never cuts anything off.
    if (r < std::numeric_limits<std::int16_t>::min())
        r %= kMaxAngle;
    return std::int16_t(r);
}

int CopyAngle(int angle, int k)
{
    // The product is formed in 64 bits, since angle times k can exceed an int. For example 200 x 2
    // = 400 becomes 40.
    long long a = (long long)angle * k;
    if (a > kMaxAngle)
        a = (a - 1) % kMaxAngle + 1;
    // The remainder keeps its sign, so -400 becomes -40 and -720 becomes 0, unlike +720, which
    // becomes 360.
    if (a < -kMaxAngle)
        a %= kMaxAngle;
    return int(a);
}

void MoveShape(CGraphic& g, float dx, float dy)
{
    g.Offset(dx, dy);
}

void RotateShape(CGraphic& g, int degrees)
{
    const float a = Radians(degrees);
    if (dynamic_cast<CLine*>(&g)) {
        // For a line, m_w and m_h hold the second end point, not a size. Both ends are turned into
        // p1 and p2 before any field is overwritten.
        const PointF mid{(g.m_x + g.m_w) / 2, (g.m_y + g.m_h) / 2};
        const PointF p1 = TurnPoint({g.m_x, g.m_y}, mid, a), p2 = TurnPoint({g.m_w, g.m_h}, mid, a);
        g.m_x = p1.x;
        g.m_y = p1.y;
        g.m_w = p2.x;
        g.m_h = p2.y;
    } else if (auto* n = dynamic_cast<CNodeShape*>(&g)) {
        float b[4];
        n->GetBounds(b);
        // The bounds are left, top, width and height. The centre is fixed before the loop because
        // each turned node would shift it.
        const PointF c{b[0] + b[2] / 2, b[1] + b[3] / 2};
        for (PointF& p : n->m_nodes)
            p = TurnPoint(p, c, a);
    } else if (IsGroup(g)) {
        // The group does its own turning, so this returns without reaching Rebuild.
        g.Rotate(float(degrees));
        return;
    } else {
        g.m_rotation = RotationAfter(g.m_rotation, degrees);
    }
    Rebuild(g);
}

void GrowShape(CGraphic& g, float sx, float sy)
{
    GrowTimes(g, sx, sy, 1);
}

void MirrorShape(CGraphic& g, int axis)
{
    const bool leftRight = axis == 0;
    if (dynamic_cast<CLine*>(&g)) {
        // Swapping one coordinate between the end points flips the line within its own bounding
        // box.
        if (leftRight)
            std::swap(g.m_x, g.m_w);
        else
            std::swap(g.m_y, g.m_h);
    } else if (auto* n = dynamic_cast<CNodeShape*>(&g)) {
        float b[4];
        n->GetBounds(b);
        for (PointF& p : n->m_nodes) {
            // Each node is reflected about the centre of the bounds: with left 10 and width 20, x
            // = 10 becomes 30 and x = 30 becomes 10.
            if (leftRight)
                p.x = 2 * b[0] + b[2] - p.x;
            else
                p.y = 2 * b[1] + b[3] - p.y;
        }
    } else if (auto* grp = dynamic_cast<CGroup*>(&g)) {
        grp->Mirror(leftRight);
        return;
    } else {
        // The axis plays no part here: either mirror turns a rotation of 30 into -30.
        g.m_rotation = Negated(g.m_rotation);
    }
    Rebuild(g);
}

void ApplyToSelection(TransformOp op, const TransformParams& p, const std::vector<CGraphic*>& selection)
{
    for (CGraphic* g : selection)
        Apply(op, p, *g, 1);
}

long long CopyCount(TransformOp op, const TransformParams& p, const std::vector<CGraphic*>& selection)
{
    long long shapes = 0;
    for (const CGraphic* g : selection)
        if (!(op == TransformOp::Grow && IsGroup(*g)))
            ++shapes;
    // Growing 3 shapes of which one is a group, with count 4, gives 2 x 4 = 8. A negative count
    // gives 0, matching the loop in MakeCopies, which then doesn't run.
    return op == TransformOp::Mirror ? shapes : shapes * std::max(p.count, 0);
}

bool MakeCopies(TransformOp op, const TransformParams& p, CLayer& layer, std::vector<CGraphic*>& selection)
{
    // The limit is tested for the whole batch before the first clone, so a refusal leaves neither
    // a partly filled layer nor a changed selection.
    if ((long long)layer.m_shapes.size() + CopyCount(op, p, selection) > kMaxListCount)
        return false;
    const int count = op == TransformOp::Mirror ? 1 : p.count;
    std::vector<CGraphic*> made;
    for (CGraphic* g : selection) {
        if (op == TransformOp::Grow && IsGroup(*g))
            continue;
        for (int k = 1; k <= count; ++k) {
            // Every copy is cloned from the original, not from the copy before it, so rounding
            // errors don't build up along the series.
            std::unique_ptr<CGraphic> copy = g->Clone();
            Apply(op, p, *copy, op == TransformOp::Mirror ? 1 : k);
            // The raw pointer is taken before the move empties copy. The layer owns the shape, and
            // the selection only refers to it.
            made.push_back(copy.get());
            layer.m_shapes.push_back(std::move(copy));
        }
    }
    // The selection is replaced after the loop because the loop iterates over it. If no copies
    // were made, it ends up empty.
    selection = std::move(made);
    return true;
}

bool RunTransform(TransformOp op, bool copies, const TransformParams& p, const ShapeEditContext& ctx)
{
    if (!ctx.selection)
        return false;
    if (copies) {
        if (!ctx.layer || !MakeCopies(op, p, *ctx.layer, *ctx.selection))
            return false;
    } else {
        ApplyToSelection(op, p, *ctx.selection);
    }
    // Both callbacks are optional, and they run after the change, so the undo step records the new
    // state.
    if (ctx.redraw)
        ctx.redraw();
    if (ctx.saveUndoStep)
        ctx.saveUndoStep();
    return true;
}

bool ThinSelection(std::vector<CGraphic*>& selection, int keep, int drop)
{
    if (keep < 1 || drop < 0)
        return false;
    // The sum is formed in 64 bits so that two large ints can't overflow. With keep 2 and drop 1
    // the period is 3, and positions 0, 1, 3 and 4 stay.
    const long long period = (long long)keep + drop;
    std::vector<CGraphic*> kept;
    kept.reserve(selection.size());
    for (std::size_t i = 0; i < selection.size(); ++i)
        if ((long long)(i % std::size_t(period)) < keep)
            kept.push_back(selection[i]);
    selection = std::move(kept);
    return true;
}

namespace {

// The bitmap as 32-bit ARGB, not premultiplied, for the pixel loops.
void ToArgb(QImage& bitmap)
{
    // The pixel loops read each scan line as QRgb, which needs 32 bits per pixel, and they change
    // alpha and colour separately, which premultiplied data would not allow.
    if (bitmap.format() != QImage::Format_ARGB32)
        bitmap.convertTo(QImage::Format_ARGB32);
}

} // namespace

long long ApplyColourKey(QImage& bitmap, COLORREF key, int tolerance, float factor)
{
    if (bitmap.isNull())
        return 0;
    ToArgb(bitmap);
    const int kr = RedOf(key), kg = GreenOf(key), kb = BlueOf(key);
    long long changed = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) {
            const QRgb c = row[x];
            const int r = qRed(c), g = qGreen(c), b = qBlue(c);
            const int dr = std::abs(r - kr), dg = std::abs(g - kg), db = std::abs(b - kb);
            if (dr > tolerance || dg > tolerance || db > tolerance)
                continue;
            // In single precision, as the factor is held: 0.9 x 10 gives 9, not 8.
            const float a = std::trunc(factor * float(std::max({dr, dg, db})));
            // With factor 25.5, a largest distance of 10 gives alpha 255, while 12 gives 306 and
            // the pixel is skipped. Writing the test as a negation also skips a NaN, which would
            // otherwise reach the int conversion.
            if (!(a < 256.0f))
                continue;
            // The new alpha replaces the old one instead of being combined with it, and a pixel
            // counts as changed even if its alpha was the same before.
            row[x] = qRgba(r, g, b, a > 0 ? int(a) : 0);
            ++changed;
        }
    }
    return changed;
}

void PaintInKeyColour(QImage& bitmap, COLORREF key)
{
    if (bitmap.isNull())
        return;
    ToArgb(bitmap);
    const int kr = RedOf(key), kg = GreenOf(key), kb = BlueOf(key);
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x)
            row[x] = qRgba(kr, kg, kb, qAlpha(row[x]));
    }
}

} // namespace canvas
