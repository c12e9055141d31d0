/*
 * Changes pixels for the effect generators, either inside a rectangle or along lists of points.
 * The path builders give every cell of a region a class number on a grid, pathsOfClasses turns
 * that grid into one point list per class, and PaintPathColorsT gives each list a single sequence
 * colour. The painters are templates over the pixel size, do nothing on a null destination body
 * and clip to the plane. Named wrappers at the end apply the V-shape steps to whole frames.
 */
#include "generators/effects/EffectPainters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace paint {

namespace {

// A rectangle wholly outside comes back inverted, not zeroed: l = 12, r = 15 with w = 10 gives 12
// .. 10. Callers therefore test for emptiness or use loops that do not run on such bounds.
Rect clip(Rect r, int w, int h)
{
    r.l = std::max(r.l, 0);
    r.t = std::max(r.t, 0);
    r.r = std::min(r.r, w);
    r.b = std::min(r.b, h);
    return r;
}

// The paths of a class grid (w x h, row-major from row 0), the highest class first when
// highestFirst, else class 0 first; empty classes left out.
void pathsOfClasses(PathList& paths, const std::vector<std::int32_t>& grid, int w, int h, int l, int t, int classes,
                    bool highestFirst)
{
    // Counting first lets each list reserve its exact size. Grid values index counts directly, so
    // each must lie in 0 .. classes - 1.
    std::vector<std::size_t> counts(std::size_t(std::max(classes, 1)), 0);
    for (std::int32_t c : grid)
        ++counts[std::size_t(c)];
    PathList byClass(counts.size());
    for (std::size_t c = 0; c < counts.size(); ++c)
        byClass[c].reserve(counts[c]);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            byClass[std::size_t(grid[std::size_t(y) * std::size_t(w) + std::size_t(x)])].push_back({l + x, t + y});
    // The order set here decides which path gets which colour later. Dropping empty classes below
    // means they do not use up a step in the colour sequence.
    if (highestFirst)
        std::reverse(byClass.begin(), byClass.end());
    for (PaintPath& p : byClass)
        if (!p.empty())
            paths.push_back(std::move(p));
}

} // namespace

template <int P>
void FillRectT(Plane<P> dst, Rect r, const Pixel<P>& c)
{
    if (!dst.body)
        return;
    r = clip(r, dst.width, dst.height);
    if (r.Empty())
        return;
    for (int y = r.t; y < r.b; ++y) {
        std::uint8_t* p = dst.At(r.l, y);
        for (int x = r.l; x < r.r; ++x, p += P)
            std::memcpy(p, c.data(), P);
    }
}

template <int P>
void FlipLeftRightT(Plane<P> dst, Rect r)
{
    if (!dst.body)
        return;
    r = clip(r, dst.width, dst.height);
    if (r.Empty())
        return;
    // The two columns walk towards each other and stop when they meet, so the middle column of an
    // odd width stays where it is.
    for (int y = r.t; y < r.b; ++y)
        for (int a = r.l, z = r.r - 1; a < z; ++a, --z) {
            std::uint8_t* pa = dst.At(a, y);
            std::uint8_t* pz = dst.At(z, y);
            for (int i = 0; i < P; ++i)
                std::swap(pa[i], pz[i]);
        }
}

template <int P>
void FlipTopBottomT(Plane<P> dst, Rect r)
{
    if (!dst.body)
        return;
    r = clip(r, dst.width, dst.height);
    if (r.Empty())
        return;
    const std::size_t bytes = std::size_t(r.Width()) * P;
    std::vector<std::uint8_t> tmp(bytes);
    for (int a = r.t, z = r.b - 1; a < z; ++a, --z) {
        std::memcpy(tmp.data(), dst.At(r.l, a), bytes);
        std::memcpy(dst.At(r.l, a), dst.At(r.l, z), bytes);
        std::memcpy(dst.At(r.l, z), tmp.data(), bytes);
    }
}

// ---------------------------------------------------------------- Gradual changing

template <int P>
void AddBytesT(Plane<P> dst, ConstPlane<P> src, Rect r, int delta)
{
    if (!dst.body || !src.body)
        return;
    // Clipping against both planes keeps the reads inside src and the writes inside dst even when
    // their sizes differ.
    r = clip(clip(r, dst.width, dst.height), src.width, src.height);
    if (r.Empty())
        return;
    const std::size_t n = std::size_t(r.Width()) * P;
    for (int y = r.t; y < r.b; ++y) {
        const std::uint8_t* s = src.At(r.l, y);
        std::uint8_t* d = dst.At(r.l, y);
        // The sum is formed as int and held before narrowing, so 250 + 10 gives 255 instead of
        // wrapping to 4. Each byte depends only on its own position, so dst and src may be the
        // same plane.
        for (std::size_t i = 0; i < n; ++i)
            d[i] = static_cast<std::uint8_t>(std::clamp(int(s[i]) + delta, 0, 255));
    }
}

template <int P>
void FadeT(Plane<P> dst, ConstPlane<P> start, Rect r, const Pixel<P>& bg, int k, int n)
{
    if (!dst.body || !start.body || n < 1)
        return;
    r = clip(clip(r, dst.width, dst.height), start.width, start.height);
    if (r.Empty())
        return;
    // k counts from 0, so step k + 1 makes the last frame, k = n - 1, land exactly on the
    // background. From 200 to 0 with n = 4 the bytes go 150, 100, 50, 0. Every step starts again
    // from the start picture, so rounding does not build up, and the 64-bit product cannot
    // overflow.
    const long long step = static_cast<long long>(k) + 1;
    for (int y = r.t; y < r.b; ++y) {
        const std::uint8_t* s = start.At(r.l, y);
        std::uint8_t* d = dst.At(r.l, y);
        for (int x = r.l; x < r.r; ++x, s += P, d += P)
            for (int i = 0; i < P; ++i) {
                const long long v = s[i] + ((static_cast<long long>(bg[std::size_t(i)]) - s[i]) * step) / n;
                d[i] = static_cast<std::uint8_t>(std::clamp<long long>(v, 0, 255));
            }
    }
}

// Works in two stages: taps precomputes the source positions and weights for each column and row,
// then the pixel loop blends four source pixels with them. src needs a buffer of its own, because
// rows already written would otherwise be read back as source.
template <int P>
void ResampleT(Plane<P> dst, ConstPlane<P> src, double dx, double dy, double dw, double dh)
{
    if (!dst.body || !src.body || src.width < 1 || src.height < 1 || dw <= 0 || dh <= 0)
        return;
    const int W = dst.width, H = dst.height;
    // Per destination column (row): the two source columns (rows) and the weight of the
    // second in 1/256, or -1 when the pixel centre lies outside the target rectangle.
    struct Tap {
        int a = -1, b = -1, f = 0;
    };
    auto taps = [](int n, double d0, double dn, int srcN) {
        std::vector<Tap> v(std::size_t(std::max(n, 0)));
        for (int i = 0; i < n; ++i) {
            const double c = i + 0.5;
            if (c < d0 || c >= d0 + dn)
                continue;
            // Maps the centre of destination pixel i back into source pixel units. Inflating 4
            // pixels (d0 = -1, dn = 6) gives i = 0 the value 1.5 * 4 / 6 - 0.5 = 0.5, so columns 0
            // and 1 are mixed with f = 128. The clamp below repeats the edge pixel where the
            // position would fall before the first or after the last centre.
            double u = (c - d0) * srcN / dn - 0.5;
            u = std::clamp(u, 0.0, double(srcN - 1));
            const int a = static_cast<int>(u);
            const int b = std::min(a + 1, srcN - 1);
            v[std::size_t(i)] = {a, b, static_cast<int>(std::lround((u - a) * 256.0))};
        }
        return v;
    };
    const std::vector<Tap> tx = taps(W, dx, dw, src.width);
    const std::vector<Tap> ty = taps(H, dy, dh, src.height);
    for (int y = 0; y < H; ++y) {
        std::uint8_t* d = dst.Row(y);
        const Tap& vy = ty[std::size_t(y)];
        if (vy.a < 0) {
            std::memset(d, 0, std::size_t(W) * P);
            continue;
        }
        const std::uint8_t* r0 = src.Row(vy.a);
        const std::uint8_t* r1 = src.Row(vy.b);
        const int fy = vy.f;
        for (int x = 0; x < W; ++x, d += P) {
            const Tap& vx = tx[std::size_t(x)];
            if (vx.a < 0) {
                std::memset(d, 0, P);
                continue;
            }
            const std::uint8_t* p00 = r0 + std::size_t(vx.a) * P;
            const std::uint8_t* p01 = r0 + std::size_t(vx.b) * P;
            const std::uint8_t* p10 = r1 + std::size_t(vx.a) * P;
            const std::uint8_t* p11 = r1 + std::size_t(vx.b) * P;
            const int fx = vx.f;
            for (int i = 0; i < P; ++i) {
                // The weights add up to 256 in each direction, so the blended value is scaled by
                // 65536; adding 32768 rounds it before the shift. The largest sum, 255 * 65536 +
                // 32768, fits an int and shifts back to 255, so no clamp is needed.
                const int top = p00[i] * (256 - fx) + p01[i] * fx;
                const int bot = p10[i] * (256 - fx) + p11[i] * fx;
                d[i] = static_cast<std::uint8_t>((top * (256 - fy) + bot * fy + 32768) >> 16);
            }
        }
    }
}

// ---------------------------------------------------------------- path builders

std::vector<std::int32_t> EllipseRingClasses(int w, int h)
{
    std::vector<std::int32_t> canvas;
    if (w < 1 || h < 1)
        return canvas;
    canvas.assign(std::size_t(w) * std::size_t(h), 0);
    // An ellipse through the corners of a rectangle, with the same proportions, has axes sqrt(2),
    // about 1.4142, times the sides. The factor 1.424 lies slightly above that, so the first
    // ellipse starts out near the corners.
    long long ew = static_cast<long long>(w * 1.424);
    long long eh = static_cast<long long>(h * 1.424);
    // The difference from the side is kept even so that halving it centres the box exactly. For w
    // = 8 the product truncates to 11, is raised to 12, and x0 becomes -2.
    if ((ew - w) % 2 != 0)
        ++ew;
    if ((eh - h) % 2 != 0)
        ++eh;
    long long x0 = (w - ew) / 2;
    long long y0 = (h - eh) / 2;
    const long long s = w < h ? ew : eh;
    // The shorter axis loses 2 per pass, so about s / 2 passes use it up. The breaks below
    // normally end the loop first and the limit is only an upper bound.
    const long long limit = s / 2 + 9;
    for (long long i = 0; i < limit && ew >= 1 && eh >= 1; ++i) {
        const std::int32_t value = static_cast<std::int32_t>(std::min<long long>(i + 1, INT32_MAX / 10));
        // A filled ellipse in its box (x0, y0, x0 + ew, y0 + eh), right and bottom edges
        // excluded: the pixels whose centre lies inside it, row by row.
        const double cx = x0 + ew / 2.0, cy = y0 + eh / 2.0;
        const double ax = ew / 2.0, ay = eh / 2.0;
        // Boxes may start at negative coordinates and reach past the canvas, so only the rows they
        // share with it are scanned.
        const long long ya = std::max<long long>(y0, 0), yb = std::min<long long>(y0 + eh, h);
        for (long long y = ya; y < yb; ++y) {
            const double v = (y + 0.5 - cy) / ay;
            const double q = 1.0 - v * v;
            if (q < 0)
                continue;
            const double half = ax * std::sqrt(q);
            // Columns x with |x + 0.5 - cx| <= half.
            long long xa = static_cast<long long>(std::ceil(cx - half - 0.5));
            long long xb = static_cast<long long>(std::floor(cx + half - 0.5)) + 1;
            // The span is cut to both the ellipse's box and the canvas. Without the canvas limits,
            // the early ellipses, which are larger than the region, would write into neighbouring
            // rows or outside the vector.
            xa = std::max({xa, x0, 0LL});
            xb = std::min({xb, x0 + ew, static_cast<long long>(w)});
            if (xa < xb)
                std::fill(canvas.begin() + (y * w + xa), canvas.begin() + (y * w + xb), value);
        }
        // The shorter side shrinks by one pixel at each end; the longer one follows from the
        // proportions and is made to match parity again. For 10 x 20 the box goes from 14 x 28 at
        // (-2, -4) to 12 x 24 at (-1, -2).
        if (w <= h) {
            ew -= 2;
            if (ew < 1)
                break;
            eh = (static_cast<long long>(h) * ew) / w;
            if ((eh - h) % 2 != 0)
                ++eh;
            y0 = (h - eh) / 2;
            ++x0;
        } else {
            eh -= 2;
            if (eh < 1)
                break;
            ew = (static_cast<long long>(w) * eh) / h;
            if ((ew - w) % 2 != 0)
                ++ew;
            x0 = (w - ew) / 2;
            ++y0;
        }
    }
    return canvas;
}

void BuildEllipseRings(PathList& paths, int l, int t, int r, int b)
{
    const int w = r - l, h = b - t;
    if (w < 1 || h < 1)
        return;
    const std::vector<std::int32_t> canvas = EllipseRingClasses(w, h);
    const std::int32_t top = canvas.empty() ? 0 : *std::max_element(canvas.begin(), canvas.end());
    // There are top + 1 classes because 0 stands for cells no ellipse reached. Going from low to
    // high puts the outer bands first.
    pathsOfClasses(paths, canvas, w, h, l, t, top + 1, false);
}

// Draws circles of growing radius, each split into K equal arcs, and turns every circle a little
// further than the last, which bends the sectors into spiral arms. Cells that no sample hits keep
// class 0.
void BuildSpiralPaths(PathList& paths, int l, int t, int r, int b, std::uint8_t swap, int classes)
{
    const int w = r - l, h = b - t;
    if (w < 1 || h < 1)
        return;
    const int K = std::max(classes, 1);
    std::vector<std::int32_t> grid(std::size_t(w) * std::size_t(h), 0);
    const int cx = w / 2, cy = h / 2;
    const float twoPi = 2.0f * std::numbers::pi_v<float>;
    // The radius is 8 * a, so this bound stops it at half the diagonal: a diagonal of 100 gives
    // lim = 6.25 and radii below 50. Each step of da adds about 0.5 pixel of radius.
    const float lim = std::hypot(float(w), float(h)) * 0.5f * 0.125f;
    const float da = twoPi / 100.0f;
    for (float a = da; a < lim; a += da) {
        const float R = 8.0f * a;
        // One step covers an arc of R * dt = pi / 4, about 0.79 pixel, at every radius, so
        // neighbouring samples on a circle lie less than a pixel apart.
        const float dt = std::numbers::pi_v<float> / (4.0f * R);
        for (int i = 0; i < K; ++i) {
            const float end = float(i + 1) * twoPi / float(K);
            for (float th = float(i) * twoPi / float(K); th < end; th += dt) {
                // Adding a to the angle is what twists the arms: they make one full turn while the
                // radius grows by 16 * pi, about 50 pixels.
                const float phi = th + a;
                const float c = std::cos(phi) * R, s = std::sin(phi) * R;
                const int gx = static_cast<int>(swap ? s + float(cx) : c + float(cx));
                const int gy = static_cast<int>(swap ? c + float(cy) : s + float(cy));
                if (gx >= 0 && gy >= 0 && gx < w && gy < h)
                    grid[std::size_t(gy) * std::size_t(w) + std::size_t(gx)] = i;
            }
        }
    }
    pathsOfClasses(paths, grid, w, h, l, t, K, true);
}

// Measures each cell's angle around the centre and divides the full circle into K equal parts. The
// angle starts at the side of higher columns and grows through the rows below cy, the lower
// columns and then the rows above cy.
void BuildSectorPaths(PathList& paths, int l, int t, int r, int b, int classes)
{
    const int w = r - l, h = b - t;
    if (w < 1 || h < 1)
        return;
    const int K = std::max(classes, 1);
    std::vector<std::int32_t> grid(std::size_t(w) * std::size_t(h), 0);
    const double cx = w / 2.0, cy = h / 2.0;
    const double pi = std::numbers::pi;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x - cx, dy = y - cy;
            double angle;
            // Offsets are multiples of 0.5, so this catches only dx = 0, which occurs with an even
            // width. It avoids a division by zero and gives the centre cell itself angle 0.
            if (dx * dx < 0.1) {
                if (dy * dy < 0.1)
                    angle = 0;
                else
                    angle = y < cy ? pi / 2 : 3 * pi / 2;
            } else {
                // atan covers only half the circle, so the branches below move the result into the
                // right quadrant. In a 4 x 4 region with K = 4, cell (3, 1) gives pi / 4 and class
                // 0, (1, 1) gives 3 * pi / 4 and class 1, (1, 3) class 2 and (3, 3) class 3.
                angle = std::atan(dy / -dx);
                if (angle < 0)
                    angle += cx >= x ? pi : 2 * pi;
                else if (y >= cy && x < cx)
                    angle += pi;
            }
            long long c = static_cast<long long>(angle * K / (2 * pi));
            // An angle rounded up to a full turn would give class K, which is past the end of the
            // class table, so it is folded back to 0.
            if (c >= K || c < 0)
                c = 0;
            grid[std::size_t(y) * std::size_t(w) + std::size_t(x)] = static_cast<std::int32_t>(c);
        }
    pathsOfClasses(paths, grid, w, h, l, t, K, true);
}

template <int P>
void PaintPathColorsT(Plane<P> dst, const PathList& paths, std::span<const ColorSeqEntry> seq, int first, int stride)
{
    if (!dst.body)
        return;
    const int n = static_cast<int>(seq.size());
    // The double remainder keeps the index in 0 .. n - 1 for negative values too: first = -1 with
    // 5 entries starts at 4. The same form below allows a negative stride. With an empty sequence
    // j stays 0 and no remainder is taken.
    int j = n > 0 ? ((first % n) + n) % n : 0;
    for (const PaintPath& path : paths) {
        const Pixel<P> c = EntryPixel<P>(EntryOrBlack(seq, j));
        for (const PathPoint& pt : path)
            if (dst.Contains(pt.x, pt.y))
                std::memcpy(dst.At(pt.x, pt.y), c.data(), P);
        if (n > 0)
            j = ((j + stride) % n + n) % n;
    }
}

// ---------------------------------------------------------------- V shape

namespace {

// Clips r in the caller's variable, so the painters measure the slope against the visible part. A
// rectangle one pixel wide or high still passes.
bool vshapeRect(Rect& r, int w, int h)
{
    r = clip(r, w, h);
    return r.Width() >= 1 && r.Height() >= 1;
}

} // namespace

template <int P>
void VShapeShiftLeftT(Plane<P> dst, Rect r, const Pixel<P>& c, int slope)
{
    // The slope is an offset read within the row before, so it must be smaller than the width.
    // With a single row nothing is read that way and the slope does not matter.
    if (!dst.body || !vshapeRect(r, dst.width, dst.height) || slope < 0 || (r.Height() > 1 && slope >= r.Width()))
        return;
    const std::size_t move = std::size_t(r.Width() - 1) * P;
    // Rows must be handled from t upward, because each takes its entering pixel from the row
    // before it after that row has shifted. With slope 1 a colour entering row t reaches the edge
    // of row t + 1 one step later, and with slope s it takes s steps, which slants the stripe.
    // Slope 0 gives the whole edge column the new colour at once.
    for (int y = r.t; y < r.b; ++y) {
        std::uint8_t* row = dst.At(r.l, y);
        std::memmove(row, row + P, move);
        std::uint8_t* last = dst.At(r.r - 1, y);
        if (y == r.t)
            std::memcpy(last, c.data(), P);
        else
            std::memcpy(last, dst.At(r.r - 1 - slope, y - 1), P);
    }
}

template <int P>
void VShapeShiftRightT(Plane<P> dst, Rect r, const Pixel<P>& c, int slope)
{
    if (!dst.body || !vshapeRect(r, dst.width, dst.height) || slope < 0 || (r.Height() > 1 && slope >= r.Width()))
        return;
    const std::size_t move = std::size_t(r.Width() - 1) * P;
    for (int y = r.t; y < r.b; ++y) {
        std::uint8_t* row = dst.At(r.l, y);
        // Source and destination overlap by all but one pixel, so this needs memmove. The entering
        // pixel then goes to the left edge, fed from slope columns further right in the previous
        // row.
        std::memmove(row + P, row, move);
        if (y == r.t)
            std::memcpy(row, c.data(), P);
        else
            std::memcpy(row, dst.At(r.l + slope, y - 1), P);
    }
}

template <int P>
void VShapeShiftUpT(Plane<P> dst, Rect r, const Pixel<P>& c, int slope)
{
    if (!dst.body || !vshapeRect(r, dst.width, dst.height) || slope < 0 || slope >= r.Height())
        return;
    const std::size_t bytes = std::size_t(r.Width()) * P;
    // Copying starts at the far end so that each row is read before it is overwritten; the other
    // direction would spread row t over the whole rectangle.
    for (int y = r.b - 1; y > r.t; --y)
        std::memcpy(dst.At(r.l, y), dst.At(r.l, y - 1), bytes);
    if (r.Width() > 1)
        std::memmove(dst.At(r.l, r.t), dst.At(r.l + 1, r.t + slope), bytes - P);
    std::memcpy(dst.At(r.r - 1, r.t), c.data(), P);
}

template <int P>
void VShapeShiftDownT(Plane<P> dst, Rect r, const Pixel<P>& c, int slope)
{
    if (!dst.body || !vshapeRect(r, dst.width, dst.height) || slope < 0 || slope >= r.Height())
        return;
    const std::size_t bytes = std::size_t(r.Width()) * P;
    // Mirror of the upward step: rows move towards t, so copying runs from t, and row b - 1 is
    // rebuilt from row b - 1 - slope.
    for (int y = r.t; y < r.b - 1; ++y)
        std::memcpy(dst.At(r.l, y), dst.At(r.l, y + 1), bytes);
    if (r.Width() > 1)
        std::memmove(dst.At(r.l, r.b - 1), dst.At(r.l + 1, r.b - 1 - slope), bytes - P);
    std::memcpy(dst.At(r.r - 1, r.b - 1), c.data(), P);
}

// Black acts as transparent: where src has a black pixel, dst keeps what it had. An inverted
// rectangle after clipping simply gives loops that do not run.
template <int P>
void OverlayNonBlackT(Plane<P> dst, ConstPlane<P> src, Rect r)
{
    if (!dst.body || !src.body)
        return;
    r = clip(clip(r, dst.width, dst.height), src.width, src.height);
    for (int y = r.t; y < r.b; ++y) {
        const std::uint8_t* s = src.At(r.l, y);
        std::uint8_t* d = dst.At(r.l, y);
        for (int x = r.l; x < r.r; ++x, s += P, d += P)
            if (!IsBlack<P>(s))
                std::memcpy(d, s, P);
    }
}

template <int P>
void FoldColumnsT(Plane<P> dst, Rect r)
{
    if (!dst.body)
        return;
    r = clip(r, dst.width, dst.height);
    // With an odd width the middle column is left alone: for columns 0 .. 4 mid is 2, so 0 takes
    // from 4 and 1 from 3. Only the lower columns are written and only the higher ones read, so
    // the order does not matter.
    const int mid = (r.l + r.r) / 2;
    for (int y = r.t; y < r.b; ++y)
        for (int k = 0; r.l + k < mid; ++k) {
            const std::uint8_t* s = dst.At(r.r - 1 - k, y);
            if (!IsBlack<P>(s))
                std::memcpy(dst.At(r.l + k, y), s, P);
        }
}

template <int P>
void FoldRowsT(Plane<P> dst, Rect r)
{
    if (!dst.body)
        return;
    r = clip(r, dst.width, dst.height);
    const int mid = (r.t + r.b) / 2;
    for (int y = r.t; y < mid; ++y) {
        // Copies away from the low rows, whereas FoldColumnsT copies into the low columns. For
        // rows 0 .. 4, row 0 goes into 4 and row 1 into 3, while row 2 stays unchanged.
        const int into = r.t + r.b - 1 - y;
        for (int x = r.l; x < r.r; ++x) {
            const std::uint8_t* s = dst.At(x, y);
            if (!IsBlack<P>(s))
                std::memcpy(dst.At(x, into), s, P);
        }
    }
}

// The template bodies exist only in this source, so other sources can link only to the pixel sizes
// instantiated here. A new painter template needs its own line in this list.
#define GC_EFFECT_PAINTERS(P)                                                                                  \
    template void FillRectT<P>(Plane<P>, Rect, const Pixel<P>&);                                                \
    template void FlipLeftRightT<P>(Plane<P>, Rect);                                                            \
    template void FlipTopBottomT<P>(Plane<P>, Rect);                                                            \
    template void AddBytesT<P>(Plane<P>, ConstPlane<P>, Rect, int);                                             \
    template void FadeT<P>(Plane<P>, ConstPlane<P>, Rect, const Pixel<P>&, int, int);                           \
    template void ResampleT<P>(Plane<P>, ConstPlane<P>, double, double, double, double);                        \
    template void PaintPathColorsT<P>(Plane<P>, const PathList&, std::span<const ColorSeqEntry>, int, int);     \
    template void VShapeShiftLeftT<P>(Plane<P>, Rect, const Pixel<P>&, int);                                    \
    template void VShapeShiftRightT<P>(Plane<P>, Rect, const Pixel<P>&, int);                                   \
    template void VShapeShiftUpT<P>(Plane<P>, Rect, const Pixel<P>&, int);                                      \
    template void VShapeShiftDownT<P>(Plane<P>, Rect, const Pixel<P>&, int);                                    \
    template void OverlayNonBlackT<P>(Plane<P>, ConstPlane<P>, Rect);                                           \
    template void FoldColumnsT<P>(Plane<P>, Rect);                                                              \
    template void FoldRowsT<P>(Plane<P>, Rect);

GC_EFFECT_PAINTERS(3)
GC_EFFECT_PAINTERS(5)
#undef GC_EFFECT_PAINTERS

} // namespace paint

// ---------------------------------------------------------------- named V-shape painters

#define GC_VSHAPE_NAMED(Name, Frame, P)                                                                        \
    void Name(Frame& f, int x0, int y0, int x1, int y1, int index, int slope, std::span<const ColorSeqEntry> seq) \
    {                                                                                                         \
        paint::Name##T<P>(paint::PlaneOf(f), {x0, y0, x1, y1},                                                \
                          paint::EntryPixel<P>(paint::EntryOrBlack(seq, index)), slope);                      \
    }
// The macro appends T to the name to find the template, so each wrapper must be named after its
// painter. The colour is looked up once per call, and the painter does the clipping of x0 .. y1.
GC_VSHAPE_NAMED(VShapeShiftLeft, CFrameData, 3)
GC_VSHAPE_NAMED(VShapeShiftRight, CFrameData, 3)
GC_VSHAPE_NAMED(VShapeShiftUp, CFrameData, 3)
GC_VSHAPE_NAMED(VShapeShiftDown, CFrameData, 3)
#undef GC_VSHAPE_NAMED

#define GC_VSHAPE_NAMED_WY(Name, Base)                                                                         \
    void Name(CFrameDataWY& f, int x0, int y0, int x1, int y1, int index, int slope,                          \
              std::span<const ColorSeqEntry> seq)                                                             \
    {                                                                                                         \
        paint::Base##T<5>(paint::PlaneOf(f), {x0, y0, x1, y1}, paint::EntryPixel<5>(paint::EntryOrBlack(seq, index)), \
                          slope);                                                                             \
    }
GC_VSHAPE_NAMED_WY(VShapeShiftLeftWY, VShapeShiftLeft)
GC_VSHAPE_NAMED_WY(VShapeShiftRightWY, VShapeShiftRight)
GC_VSHAPE_NAMED_WY(VShapeShiftUpWY, VShapeShiftUp)
GC_VSHAPE_NAMED_WY(VShapeShiftDownWY, VShapeShiftDown)
#undef GC_VSHAPE_NAMED_WY
