#include "core/frameview/FramePaint.h"

#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace paint {

namespace {

// One row of a shape: the cells lo .. hi (inclusive); empty when lo > hi.
struct Span {
    long long lo = 0;
    long long hi = -1;
    bool empty() const { return lo > hi; }
};

// Fills cells lo .. hi of display row r, clipped to the frame.
void fillRow(CFrameData& f, long long r, long long lo, long long hi, Bgr colour)
{
    if (r < 0 || r >= f.Height())
        return;
    lo = std::max<long long>(lo, 0);
    hi = std::min<long long>(hi, f.Width() - 1LL);
    if (lo > hi)
        return;
    std::uint8_t* row = f.Row(f.Height() - 1 - static_cast<int>(r));
    if (!row)
        return;
    std::uint8_t* p = row + 3 * lo;
    for (long long c = lo; c <= hi; ++c, p += 3) {
        p[0] = colour.b;
        p[1] = colour.g;
        p[2] = colour.r;
    }
}

// The shape given by one span per row from row top on: filled, or its outline of the pen width
// (the shape less the shape eroded pen-width times by the four-neighbour cross).
void drawSpans(CFrameData& f, long long top, const std::vector<Span>& shape, Bgr colour, int penWidth, bool filled)
{
    if (filled) {
        for (std::size_t i = 0; i < shape.size(); ++i)
            if (!shape[i].empty())
                fillRow(f, top + static_cast<long long>(i), shape[i].lo, shape[i].hi, colour);
        return;
    }
    const std::size_t n = shape.size();
    std::vector<Span> inner = shape;
    std::vector<Span> next(n);
    for (int k = 0; k < penWidth; ++k) {
        bool any = false;
        for (std::size_t i = 0; i < n; ++i) {
            const Span& s = inner[i];
            if (s.empty() || i == 0 || i + 1 == n || inner[i - 1].empty() || inner[i + 1].empty()) {
                next[i] = Span{};
                continue;
            }
            next[i].lo = std::max({s.lo + 1, inner[i - 1].lo, inner[i + 1].lo});
            next[i].hi = std::min({s.hi - 1, inner[i - 1].hi, inner[i + 1].hi});
            any = any || !next[i].empty();
        }
        inner.swap(next);
        if (!any)
            break;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Span& s = shape[i];
        if (s.empty())
            continue;
        const long long r = top + static_cast<long long>(i);
        const Span& in = inner[i];
        if (in.empty() || in.lo > s.hi || in.hi < s.lo) {
            fillRow(f, r, s.lo, s.hi, colour);
            continue;
        }
        if (in.lo > s.lo)
            fillRow(f, r, s.lo, in.lo - 1, colour);
        if (in.hi < s.hi)
            fillRow(f, r, in.hi + 1, s.hi, colour);
    }
}

// The round pen of a diameter: one span per row, relative to the cell it is stamped on.
struct Pen {
    int first = 0; // row offset of the first span
    std::vector<Span> spans;
};
Pen makePen(int width)
{
    Pen pen;
    const int start = -((width - 1) / 2);
    pen.first = start;
    const double radius = width / 2.0;
    for (int j = 0; j < width; ++j) {
        const double dy = j + 0.5 - radius;
        const double half = std::sqrt(std::max(0.0, radius * radius - dy * dy));
        // Cells i whose centre (i + 0.5) lies within half of the pen's middle.
        const long long lo = static_cast<long long>(std::ceil(radius - half - 0.5));
        const long long hi = static_cast<long long>(std::floor(radius + half - 0.5));
        Span s{start + std::max<long long>(lo, 0), start + std::min<long long>(hi, width - 1LL)};
        if (s.empty()) // the middle cells at least
            s = {start + (width - 1) / 2, start + width / 2};
        pen.spans.push_back(s);
    }
    return pen;
}

// The cells of a rectangle or ellipse dragged between two corners: the corners in either order,
// the right and bottom edge left out (as the shape tools of every paint program draw them), so a
// drag from (20, 5) to (30, 12) covers 10 x 7 cells and a click without a move covers none.
struct Box {
    long long x0 = 0, y0 = 0, x1 = -1, y1 = -1; // inclusive
    bool empty() const { return x1 < x0 || y1 < y0; }
};
Box BoxOf(Cell a, Cell b)
{
    return {std::min<long long>(a.c, b.c), std::min<long long>(a.r, b.r), std::max<long long>(a.c, b.c) - 1,
            std::max<long long>(a.r, b.r) - 1};
}

long long clampCoord(long long v) { return std::clamp<long long>(v, -(1LL << 40), 1LL << 40); }

} // namespace

int HoldPenWidth(int width) { return std::clamp(width, 1, kMaxPenWidth); }

bool InFrame(const CFrameData& f, Cell p) { return p.c >= 0 && p.c < f.Width() && p.r >= 0 && p.r < f.Height(); }

std::uint8_t* CellBytes(CFrameData& f, Cell p)
{
    if (!InFrame(f, p))
        return nullptr;
    std::uint8_t* row = f.Row(f.Height() - 1 - p.r);
    return row ? row + 3 * std::size_t(p.c) : nullptr;
}

const std::uint8_t* CellBytes(const CFrameData& f, Cell p)
{
    if (!InFrame(f, p))
        return nullptr;
    const std::uint8_t* row = f.Row(f.Height() - 1 - p.r);
    return row ? row + 3 * std::size_t(p.c) : nullptr;
}

bool SetCell(CFrameData& f, Cell p, Bgr colour)
{
    std::uint8_t* px = CellBytes(f, p);
    if (!px)
        return false;
    px[0] = colour.b;
    px[1] = colour.g;
    px[2] = colour.r;
    return true;
}

bool CellColour(const CFrameData& f, Cell p, Bgr& out)
{
    if (!InFrame(f, p))
        return false;
    if (const std::uint8_t* px = CellBytes(f, p)) {
        out = {px[0], px[1], px[2]};
        return true;
    }
    // A compacted frame: the lamp buffer holds the wired cells in stored-body order.
    const Bgr bg{theApp.m_bgColor[0], theApp.m_bgColor[1], theApp.m_bgColor[2]};
    const int w = f.Width(), h = f.Height();
    // The cells the lamp buffer was taken from (its own mask), else the wiring's of its size.
    const LampMaskPtr shared = LampMaskOf(f);
    const std::vector<std::uint8_t>* mask = shared.get();
    const std::size_t cells = std::size_t(w) * std::size_t(h);
    const std::size_t at = std::size_t(p.r) * std::size_t(w) + std::size_t(p.c);
    if (mask->size() < cells || (*mask)[at] == 0) {
        out = bg;
        return true;
    }
    // Marked cells before this one: the stored rows below it (mask rows under row r), then the
    // cells left of it in its row.
    std::size_t index = 0;
    const std::uint8_t* m = mask->data();
    for (int mr = p.r + 1; mr < h; ++mr)
        index += std::size_t(std::count_if(m + std::size_t(mr) * w, m + std::size_t(mr + 1) * w,
                                           [](std::uint8_t v) { return v != 0; }));
    index += std::size_t(std::count_if(m + std::size_t(p.r) * w, m + at, [](std::uint8_t v) { return v != 0; }));
    const std::vector<std::uint8_t>& lamps = f.Lamps();
    if (3 * index + 3 > lamps.size()) {
        out = bg;
        return true;
    }
    out = {lamps[3 * index], lamps[3 * index + 1], lamps[3 * index + 2]};
    return true;
}

void CopyPicture(CFrameData& dest, const CFrameData& source)
{
    if (!dest.HasBody() || !source.HasBody())
        return;
    if (dest.Width() == source.Width() && dest.Height() == source.Height()) {
        std::memcpy(dest.Body(), source.Body(), dest.BodyBytes());
        return;
    }
    const int w = std::min(dest.Width(), source.Width());
    const int h = std::min(dest.Height(), source.Height());
    for (int r = 0; r < h; ++r)
        std::memcpy(dest.Row(dest.Height() - 1 - r), source.Row(source.Height() - 1 - r), std::size_t(w) * 3);
}

void DrawLine(CFrameData& f, Cell from, Cell to, Bgr colour, int penWidth)
{
    if (!f.HasBody())
        return;
    const int width = HoldPenWidth(penWidth);
    long long x0 = clampCoord(from.c), y0 = clampCoord(from.r);
    const long long x1 = clampCoord(to.c), y1 = clampCoord(to.r);
    const long long dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    long long err = dx + dy;
    const Pen pen = width > 1 ? makePen(width) : Pen{};
    // Cells more than the pen's reach away from the frame cannot touch it.
    const long long reach = width;
    auto stamp = [&](long long x, long long y) {
        if (x < -reach || y < -reach || x >= f.Width() + reach || y >= f.Height() + reach)
            return;
        if (width == 1) {
            fillRow(f, y, x, x, colour);
            return;
        }
        for (std::size_t j = 0; j < pen.spans.size(); ++j)
            fillRow(f, y + pen.first + static_cast<long long>(j), x + pen.spans[j].lo, x + pen.spans[j].hi, colour);
    };
    for (;;) {
        stamp(x0, y0);
        if (x0 == x1 && y0 == y1)
            break;
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void DrawRectangle(CFrameData& f, Cell corner1, Cell corner2, Bgr colour, int penWidth, bool filled)
{
    if (!f.HasBody())
        return;
    // Only the rows and columns near the frame matter: the box is held to a pen width beyond it.
    const long long width = HoldPenWidth(penWidth);
    const Box box = BoxOf(corner1, corner2);
    if (box.empty())
        return;
    const long long x0 = box.x0, x1 = box.x1, y0 = box.y0, y1 = box.y1;
    const long long top = std::max<long long>(y0, -width - 1), bottom = std::min<long long>(y1, f.Height() + width);
    const long long lo = std::max<long long>(x0, -width - 1), hi = std::min<long long>(x1, f.Width() + width);
    if (top > bottom || lo > hi)
        return;
    if (filled) {
        for (long long r = top; r <= bottom; ++r)
            fillRow(f, r, lo, hi, colour);
        return;
    }
    // Outline: the cells within the pen width of the box's true edges.
    for (long long r = top; r <= bottom; ++r) {
        const bool band = r - y0 < width || y1 - r < width;
        if (band) {
            fillRow(f, r, lo, hi, colour);
            continue;
        }
        fillRow(f, r, x0, std::min(x1, x0 + width - 1), colour);
        fillRow(f, r, std::max(x0, x1 - width + 1), x1, colour);
    }
}

void DrawEllipse(CFrameData& f, Cell corner1, Cell corner2, Bgr colour, int penWidth, bool filled)
{
    if (!f.HasBody())
        return;
    const Box box = BoxOf(corner1, corner2);
    if (box.empty())
        return;
    const long long x0 = box.x0, x1 = box.x1, y0 = box.y0, y1 = box.y1;
    // The box of the ellipse in continuous coordinates: x0 .. x1 + 1, y0 .. y1 + 1.
    const double cx = (static_cast<double>(x0) + static_cast<double>(x1) + 1.0) / 2.0;
    const double cy = (static_cast<double>(y0) + static_cast<double>(y1) + 1.0) / 2.0;
    const double a = (static_cast<double>(x1) - static_cast<double>(x0) + 1.0) / 2.0;
    const double b = (static_cast<double>(y1) - static_cast<double>(y0) + 1.0) / 2.0;
    // Rows far outside the frame cannot be seen. Rows cut off count as outside the shape, so
    // the outline erodes from the cut too, but a cut more than the pen width beyond the frame
    // leaves no mark inside it.
    const long long width = HoldPenWidth(penWidth);
    const long long top = std::max<long long>(y0, -width - 1);
    const long long bottom = std::min<long long>(y1, f.Height() + width);
    if (top > bottom)
        return;
    std::vector<Span> shape;
    shape.reserve(std::size_t(bottom - top + 1));
    for (long long r = top; r <= bottom; ++r) {
        const double dy = (static_cast<double>(r) + 0.5 - cy) / b;
        const double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        long long lo = static_cast<long long>(std::ceil(cx - half - 0.5));
        long long hi = static_cast<long long>(std::floor(cx + half - 0.5));
        lo = std::max(lo, x0);
        hi = std::min(hi, x1);
        if (lo > hi) { // a narrow row: the middle cell or cells at least
            lo = static_cast<long long>(std::floor(cx - 0.5));
            hi = static_cast<long long>(std::ceil(cx - 0.5));
        }
        shape.push_back({lo, hi});
    }
    drawSpans(f, top, shape, colour, static_cast<int>(width), filled);
}

bool FillChanges(const CFrameData& f, Cell seed, Bgr colour)
{
    const std::uint8_t* px = CellBytes(f, seed);
    return px && !(px[0] == colour.b && px[1] == colour.g && px[2] == colour.r);
}

long long FloodFill(CFrameData& f, Cell seed, Bgr colour)
{
    if (!FillChanges(f, seed, colour))
        return 0;
    const std::uint8_t* sp = CellBytes(f, seed);
    const Bgr target{sp[0], sp[1], sp[2]};
    const int w = f.Width(), h = f.Height();
    const auto matches = [&](const std::uint8_t* row, int x) {
        const std::uint8_t* p = row + 3 * std::size_t(x);
        return p[0] == target.b && p[1] == target.g && p[2] == target.r;
    };
    // Scanline fill in stored rows: each seed fills its run, then seeds the runs of the target
    // colour above and below it. Filled cells no longer match, so nothing is visited twice.
    struct Seed {
        int x, y;
    };
    std::vector<Seed> stack;
    stack.push_back({seed.c, h - 1 - seed.r});
    long long changed = 0;
    while (!stack.empty()) {
        const Seed s = stack.back();
        stack.pop_back();
        std::uint8_t* row = f.Row(s.y);
        if (!matches(row, s.x))
            continue;
        int lo = s.x, hi = s.x;
        while (lo > 0 && matches(row, lo - 1))
            --lo;
        while (hi + 1 < w && matches(row, hi + 1))
            ++hi;
        for (int x = lo; x <= hi; ++x) {
            std::uint8_t* p = row + 3 * std::size_t(x);
            p[0] = colour.b;
            p[1] = colour.g;
            p[2] = colour.r;
        }
        changed += hi - lo + 1;
        for (int ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            const std::uint8_t* nrow = f.Row(ny);
            bool inRun = false;
            for (int x = lo; x <= hi; ++x) {
                const bool m = matches(nrow, x);
                if (m && !inRun)
                    stack.push_back({x, ny});
                inRun = m;
            }
        }
    }
    return changed;
}

} // namespace paint
