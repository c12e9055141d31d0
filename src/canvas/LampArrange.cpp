/*
 * Generates lamp shapes in four layouts: a tiled grid, two crossing sets of lines, a fan of rays
 * and a series of nested chords. Each builder checks its sizes first, refuses a count above
 * kMaxArrangeShapes, then fills a flat list whose shapes each carry a frame set, row and column.
 * Finished packs that list into groups small enough for a shape list, and no layer changes until
 * AppendArrangement moves the groups in. Areas count rows from the top but shapes count them from
 * the bottom, so the builders convert with the frame height.
 */
#include "canvas/LampArrange.h"

#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/Layer.h"
#include "core/model/CtrlData.h"
#include "core/model/Geometry.h"

#include <algorithm>
#include <cmath>

namespace canvas {

// These are defined where the shape headers are included, because destroying the owned groups
// needs the complete CGroup type.
Arrangement::Arrangement() = default;
Arrangement::Arrangement(Arrangement&&) noexcept = default;
Arrangement& Arrangement::operator=(Arrangement&&) noexcept = default;
Arrangement::~Arrangement() = default;

namespace {

constexpr double kPi = 3.14159265358979;

// A shape with the fields every arrangement gives it.
void MarkLamp(CGraphic& s, const ArrangeContext& ctx, std::int64_t row, std::int64_t col)
{
    s.m_color = kArrangeColor;
    s.m_frameSet = std::int16_t(ctx.frameSet);
    s.m_row = std::int16_t(row);
    s.m_col = std::int16_t(col);
}

// Clamped before narrowing: a width of 300 becomes 255, where a bare cast would wrap to 44.
std::uint8_t PenWidth(int w) { return std::uint8_t(std::clamp(w, 0, 255)); }

// Carries the count that was asked for but no groups, so AppendArrangement adds nothing from it.
Arrangement Refused(std::int64_t count)
{
    Arrangement a;
    a.status = ArrangeStatus::TooMany;
    a.shapeCount = count;
    return a;
}

Arrangement Finished(std::vector<std::unique_ptr<CGraphic>> shapes)
{
    Arrangement a;
    // Counted before the split, which empties the list into the groups.
    a.shapeCount = std::int64_t(shapes.size());
    a.groups = SplitIntoGroups(std::move(shapes));
    a.status = a.groups.empty() ? ArrangeStatus::Nothing : ArrangeStatus::Built;
    return a;
}

// The area's top-left cell, (0, 0) without a selection.
int AreaTop(const ArrangeContext& ctx) { return ctx.area ? ctx.area->top : 0; }
int AreaLeft(const ArrangeContext& ctx) { return ctx.area ? ctx.area->left : 0; }

} // namespace

// One byte per cell of the window whose top-left grid cell is (top0, left0), row by row: 1 where
// some controller port has a lamp.
std::vector<std::uint8_t> TileMask(int rows, int cols, int top0, int left0)
{
    if (rows < 1 || cols < 1)
        return {};
    const std::size_t ucols = std::size_t(cols);
    std::vector<std::uint8_t> mask(std::size_t(rows) * ucols, 0);
    bool any = false;
    for (const std::unique_ptr<CCtrlData>& ctrl : g_ctrlData) {
        if (!ctrl)
            continue;
        // Every port, also those past the port count: the wiring may hold lamps there before
        // the count is brought up to cover them.
        for (const std::vector<std::uint32_t>& port : ctrl->m_ports)
            for (const std::uint32_t code : port) {
                // The upper 16 bits hold the row and the lower 16 the column: 0x00030005 is row 3,
                // column 5, which lands in mask cell (1, 4) when top0 is 2 and left0 is 1. The
                // signed 64-bit casts let lamps above or left of the window come out negative and
                // fail the range test.
                const std::int64_t r = std::int64_t(code >> 16) - top0, c = std::int64_t(code & 0xFFFF) - left0;
                if (r >= 0 && r < rows && c >= 0 && c < cols) {
                    mask[std::size_t(r) * ucols + std::size_t(c)] = 1;
                    any = true;
                }
            }
    }
    // With no lamp wired inside the window every cell counts, so an unwired grid still gets a full
    // tiling.
    if (!any)
        std::fill(mask.begin(), mask.end(), std::uint8_t(1));
    return mask;
}

Arrangement BuildTiles(const ArrangeContext& ctx, const TileParams& p)
{
    const std::int64_t H = p.rows, W = p.cols, n = p.repeat;
    if (H < 1 || W < 1 || n < 1)
        return {};
    // The mask alone takes a byte per cell: refuse a size past the limit before making it.
    if (H * W > kMaxArrangeShapes)
        return Refused(H * W * n);
    const int top0 = AreaTop(ctx), left0 = AreaLeft(ctx);
    const std::vector<std::uint8_t> mask = TileMask(int(H), int(W), top0, left0);
    // The second limit check counts wired cells only, so its refusal reports the shapes that would
    // really be made.
    const std::int64_t lamps = std::count(mask.begin(), mask.end(), std::uint8_t(1)) * n;
    if (lamps > kMaxArrangeShapes)
        return Refused(lamps);

    std::vector<std::unique_ptr<CGraphic>> shapes;
    shapes.reserve(std::size_t(lamps));
    const std::int64_t G = ctx.gridRows, CW = ctx.canvasWidth, CH = ctx.canvasHeight;
    // Distance from one lamp to the next. The last lamp has no gap after it, which is why the
    // origins below add one gap back: 4 lamps of 10 with gap 5 span 4 * 15 - 5 = 55, and on a
    // canvas of 100 they start at 22 in whole pixels.
    const std::int64_t Sx = std::int64_t(p.gapX) + p.lampWidth, Sy = std::int64_t(p.gapY) + p.lampHeight;
    auto lamp = [&](double x, double y, std::int64_t r, std::int64_t c) {
        if (!mask[std::size_t(r * W + c)])
            return;
        std::unique_ptr<CGraphic> s;
        if (p.shape == 1)
            s = std::make_unique<CEllipse>();
        else
            s = std::make_unique<CRectangle>();
        s->m_x = float(x);
        s->m_y = float(y);
        s->m_w = float(p.lampWidth);
        s->m_h = float(p.lampHeight);
        // In a frame 32 high with the area's top at 4, mask row 0 becomes frame row 27.
        MarkLamp(*s, ctx, G - r - top0 - 1, c + left0);
        shapes.push_back(std::move(s));
    };

    if (p.kind == 0 && p.repeatMode == 0) {
        // Every grid row n times, one below the other.
        const std::int64_t ox = (CW - W * Sx + p.gapX) / 2, oy = (CH - H * Sy * n + p.gapY) / 2;
        // Dividing j by n repeats a row in place: with n = 3, j 0 to 2 all show row 0 and j 3 to 5
        // show row 1.
        for (std::int64_t j = 0; j < H * n; ++j)
            for (std::int64_t c = 0; c < W; ++c)
                lamp(double(ox + c * Sx), double(oy + j * Sy), j / n, c);
    } else if (p.kind == 0) {
        // Every grid column n times, side by side.
        const double ox = double(CW - W * Sx * n + p.gapX) * 0.5, oy = double(CH - H * Sy + p.gapY) * 0.5;
        for (std::int64_t r = 0; r < H; ++r)
            for (std::int64_t j = 0; j < W * n; ++j)
                lamp(ox + double(j * Sx), oy + double(r * Sy), r, j / n);
    } else if (p.repeatMode == 0) {
        // Grid rows become canvas columns; every grid column n times, one below the other.
        const std::int64_t ox = (CW - H * Sx + p.gapX) / 2, oy = (CH - W * Sy * n + p.gapY) / 2;
        for (std::int64_t r = 0; r < H; ++r)
            for (std::int64_t j = 0; j < W * n; ++j)
                lamp(double(ox + r * Sx), double(oy + j * Sy), r, j / n);
    } else {
        // Grid rows become canvas columns, each n times; the grid's last column at the top.
        const double ox = double(CW - H * Sx * n + p.gapX) * 0.5, oy = double(CH - W * Sy + p.gapY) * 0.5;
        for (std::int64_t j = 0; j < H * n; ++j)
            for (std::int64_t c = W - 1; c >= 0; --c)
                lamp(ox + double(j * Sx), oy + double(c * Sy), j / n, c);
    }
    return Finished(std::move(shapes));
}

Arrangement BuildCross(const ArrangeContext& ctx, const CrossParams& p)
{
    if (p.rows < 1 || p.cols < 1 || p.repeat < 1)
        return {};
    const std::int64_t K = std::int64_t(p.cols) * p.repeat;
    // Further rows beyond the second add nothing: there is one set of lines per direction.
    const std::int64_t count = K * (p.rows >= 2 ? 2 : 1);
    if (count > kMaxArrangeShapes)
        return Refused(count);
    const std::int64_t G = ctx.gridRows;
    const std::int64_t row0 = ctx.area ? G - ctx.area->top - 1 : G - 1;
    const std::int64_t col0 = AreaLeft(ctx);
    const int A = p.width, B = p.height;
    const int x0 = (ctx.canvasWidth - A) / 2, x1 = x0 + A;
    const int y0 = (ctx.canvasHeight - B) / 2, y1 = y0 + B;
    const float d = float(A + B) / float(K + 1);
    const float fx0 = float(x0), fx1 = float(x1), fy0 = float(y0), fy1 = float(y1), fA = float(A), fB = float(B);

    std::vector<std::unique_ptr<CGraphic>> shapes;
    shapes.reserve(std::size_t(count));
    auto line = [&](PointF a, PointF b, std::int64_t row, std::int64_t k) {
        auto s = std::make_unique<CLine>(std::trunc(a.x), std::trunc(a.y), std::trunc(b.x), std::trunc(b.y));
        s->m_penWidth = PenWidth(p.penWidth);
        MarkLamp(*s, ctx, row, (k - 1) / p.repeat + col0);
        shapes.push_back(std::move(s));
    };
    // From the top-left corner towards the bottom-right one.
    for (std::int64_t k = 1; k <= K; ++k) {
        const float e = float(k) * d;
        const PointF a = e > fA ? PointF{fx1, fy0 + e - fA} : PointF{fx0 + e, fy0};
        const PointF b = e > fB ? PointF{fx0 + e - fB, fy1} : PointF{fx0, fy0 + e};
        line(a, b, row0, k);
    }
    // The crossing direction, on the next grid row down.
    if (p.rows >= 2)
        for (std::int64_t k = 1; k <= K; ++k) {
            const float e = float(k) * d;
            // The same walk from the top-right corner: one end goes down the right side and then
            // left along the bottom, the other left along the top and then down.
            const PointF a = e > fB ? PointF{fx1 - (e - fB), fy1} : PointF{fx1, fy0 + e};
            const PointF b = e > fA ? PointF{fx0, fy0 + e - fA} : PointF{fx1 - e, fy0};
            line(a, b, row0 - 1, k);
        }
    return Finished(std::move(shapes));
}

Arrangement BuildSector(const ArrangeContext& ctx, const SectorParams& p)
{
    const std::int64_t G = ctx.gridRows;
    std::int64_t H = G, W = ctx.gridCols, row0 = 0, col0 = 0;
    if (ctx.area) {
        H = std::int64_t(ctx.area->bottom) - ctx.area->top;
        W = std::int64_t(ctx.area->right) - ctx.area->left;
        // An area's bottom is exclusive, so this is its lowest row counted from below: bottom 10
        // in a frame 32 high gives row 22.
        row0 = G - ctx.area->bottom;
        col0 = ctx.area->left;
    }
    if (H <= 0 || W <= 0 || (H == 1 && W == 1))
        return {};
    // One ray per column or per row; each ray then samples the full length of the other axis.
    const std::int64_t N = p.perColumn ? W : H;
    if (N > kMaxArrangeShapes)
        return Refused(N);
    // Float steps: 7 rays over a full circle are 51.43 degrees apart, not 51.
    float step = float(p.span);
    // Over a full circle the last ray would fall on the first, so the step divides by N. A partial
    // span includes both ends: 90 degrees with 4 rays gives 0, 30, 60 and 90. A single ray lies at
    // the start angle.
    if (p.span == 360)
        step = 360.0f / float(N);
    else if (N > 1)
        step = float(p.span) / float(N - 1);
    const PointF centre{float(ctx.canvasWidth / 2), float(ctx.canvasHeight / 2)};

    std::vector<std::unique_ptr<CGraphic>> shapes;
    shapes.reserve(std::size_t(N));
    for (std::int64_t i = 0; i < N; ++i) {
        const float angle = float(double(float(i) * step + float(p.start)) * kPi / 180.0);
        // Angle 0 points left; growing angles turn clockwise on the screen.
        PointF inner{centre.x - float(p.inner), centre.y};
        PointF outer{centre.x - float(p.inner) - float(p.length), centre.y};
        RotateAbout(inner, centre, angle);
        RotateAbout(outer, centre, angle);
        // Rounded only after turning, so rounding errors do not grow with the radius.
        const PointI a = RoundPoint(inner), b = RoundPoint(outer);
        auto s = std::make_unique<CLine>(float(a.x), float(a.y), float(b.x), float(b.y));
        s->m_penWidth = PenWidth(p.penWidth);
        if (p.perColumn) {
            MarkLamp(*s, ctx, row0, col0 + i);
            s->m_lampRows = std::uint16_t(H);
            s->m_lampCols = 1;
        } else {
            MarkLamp(*s, ctx, row0 + i, col0);
            s->m_lampRows = 1;
            s->m_lampCols = std::uint16_t(W);
        }
        s->BuildPoints(0);
        shapes.push_back(std::move(s));
    }
    return Finished(std::move(shapes));
}

Arrangement BuildTriangle(const ArrangeContext& ctx, const TriangleParams& p)
{
    if (p.count < 1)
        return {};
    if (p.count > kMaxArrangeShapes)
        return Refused(p.count);
    const std::int64_t G = ctx.gridRows;
    std::int64_t rowFirst = 0, colFirst = 0, rowLimit = G, colLimit = ctx.gridCols;
    if (ctx.area) {
        rowFirst = G - ctx.area->bottom;
        colFirst = ctx.area->left;
        rowLimit = G - ctx.area->top;
        colLimit = ctx.area->right;
    }
    const float a1 = float(double(p.start) * kPi / 180.0);
    // Added in 64 bits so that a large start and span cannot overflow an int.
    const float a2 = float(double(std::int64_t(p.start) + p.span) * kPi / 180.0);
    const PointF centre{float(ctx.canvasWidth / 2), float(ctx.canvasHeight / 2)};

    std::vector<std::unique_ptr<CGraphic>> shapes;
    shapes.reserve(std::size_t(p.count));
    std::int64_t row = rowFirst, col = colFirst;
    for (std::int64_t k = 1; k <= p.count; ++k) {
        PointF a{centre.x + float(k * p.step), centre.y};
        PointF b = a;
        RotateAbout(a, centre, a1);
        RotateAbout(b, centre, a2);
        auto s = std::make_unique<CLine>(a.x, a.y, b.x, b.y);
        s->m_penWidth = 1;
        MarkLamp(*s, ctx, row, col);
        shapes.push_back(std::move(s));
        // The walk through the area's pixels: along a row, then the next row up, then again.
        if (++col >= colLimit) {
            col = colFirst;
            if (++row >= rowLimit)
                row = rowFirst;
        }
    }
    return Finished(std::move(shapes));
}

// Keeps the order and spreads the shapes evenly. Rounding both divisions up means no group exceeds
// the limit: were it 1000, 2500 shapes would need 3 groups of 834, 834 and 832, not 1000, 1000 and
// 500.
std::vector<std::unique_ptr<CGroup>> SplitIntoGroups(std::vector<std::unique_ptr<CGraphic>> shapes)
{
    std::vector<std::unique_ptr<CGroup>> groups;
    const std::size_t total = shapes.size();
    if (total == 0)
        return groups;
    const std::size_t limit = std::size_t(kMaxListCount);
    const std::size_t count = (total + limit - 1) / limit;
    const std::size_t per = (total + count - 1) / count;
    groups.reserve(count);
    for (std::size_t first = 0; first < total; first += per) {
        auto g = std::make_unique<CGroup>();
        const std::size_t last = std::min(total, first + per);
        g->m_children.reserve(last - first);
        for (std::size_t i = first; i < last; ++i)
            g->m_children.push_back(std::move(shapes[i]));
        g->SetCornerFrameFromBounds();
        groups.push_back(std::move(g));
    }
    return groups;
}

// All or nothing: the room is checked for the groups, not for the shapes inside them, before the
// first is moved. On LayerFull the arrangement keeps its groups and can be offered to another
// layer.
AppendResult AppendArrangement(CLayer& layer, Arrangement& arrangement)
{
    if (arrangement.groups.empty())
        return AppendResult::Nothing;
    if (layer.m_shapes.size() + arrangement.groups.size() > std::size_t(kMaxListCount))
        return AppendResult::LayerFull;
    for (auto& g : arrangement.groups)
        layer.m_shapes.push_back(std::move(g));
    // Drops the emptied pointers, so a second call returns Nothing and does not append nulls.
    arrangement.groups.clear();
    return AppendResult::Added;
}

} // namespace canvas
