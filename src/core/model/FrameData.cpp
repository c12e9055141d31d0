#include "core/model/FrameData.h"

#include "core/model/ColorSequence.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "platform/Cpu.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <optional>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// A rectangle after clipping to a frame of w x h: empty when nothing of it is inside.
struct Clip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Clip clipRect(int x0, int y0, int x1, int y1, int w, int h)
{
    Clip c;
    c.x0 = std::max(x0, 0);
    c.y0 = std::max(y0, 0);
    c.x1 = std::min(x1, w);
    c.y1 = std::min(y1, h);
    return c;
}

std::size_t strideFor(int width, int pixelBytes)
{
    if (width <= 0)
        return 0;
    return (static_cast<std::size_t>(width) * pixelBytes + 3) & ~std::size_t(3);
}

gc::FrameBodyPtr allocBody(std::size_t bytes)
{
    return gc::makeFrameBody(bytes);
}

// Fills every pixel of a body with one colour and zeroes the row padding.
template <int P>
void fillBody(std::uint8_t* body, int w, int h, std::size_t stride, const std::uint8_t* color)
{
    if (!body || w <= 0 || h <= 0)
        return;
    const std::size_t pix = std::size_t(w) * P;
    // First row built pixel by pixel, the others copied from it.
    std::uint8_t* first = body;
    for (int x = 0; x < w; ++x)
        std::memcpy(first + std::size_t(x) * P, color, P);
    std::memset(first + pix, 0, stride - pix);
    for (int y = 1; y < h; ++y)
        std::memcpy(body + std::size_t(y) * stride, first, stride);
}

// Copies the overlapping part of src (sw x sh, sstride) into dst (dw x dh, dstride).
template <int P>
void copyOverlap(const std::uint8_t* src, int sw, int sh, std::size_t sstride, std::uint8_t* dst, int dw, int dh,
                 std::size_t dstride)
{
    if (sw == dw && sh == dh && sstride == dstride) {
        std::memcpy(dst, src, dstride * std::size_t(dh));
        return;
    }
    const int w = std::min(sw, dw);
    const int h = std::min(sh, dh);
    if (w <= 0 || h <= 0)
        return;
    for (int y = 0; y < h; ++y)
        std::memcpy(dst + std::size_t(y) * dstride, src + std::size_t(y) * sstride, std::size_t(w) * P);
}

long long euclidMod(long long v, long long n)
{
    const long long r = v % n;
    return r < 0 ? r + n : r;
}

constexpr std::array<int, 12> kWave{0, 0, 1, 1, 2, 2, 2, 2, 1, 1, 0, 0};

// Byte buffers that the fills and mirrors reuse from call to call (and so from frame to frame
// of a run), one set per thread; a buffer only grows.
enum Scratch { PaletteScratch, RowScratch, ScratchCount };
std::uint8_t* scratch(Scratch which, std::size_t bytes)
{
    thread_local std::array<std::vector<std::uint8_t>, ScratchCount> buffers;
    std::vector<std::uint8_t>& b = buffers[std::size_t(which)];
    if (b.size() < bytes)
        b.resize(bytes);
    return b.data();
}

// One pixel of P bytes as an integer (little-endian), for branch-free compares and selects.
template <int P>
inline std::uint64_t loadPx(const std::uint8_t* p)
{
    if constexpr (P == 3) {
        std::uint16_t lo;
        std::memcpy(&lo, p, 2);
        return std::uint64_t(lo) | (std::uint64_t(p[2]) << 16);
    } else {
        std::uint32_t lo;
        std::memcpy(&lo, p, 4);
        return std::uint64_t(lo) | (std::uint64_t(p[4]) << 32);
    }
}

template <int P>
inline void storePx(std::uint8_t* p, std::uint64_t v)
{
    if constexpr (P == 3) {
        const auto lo = static_cast<std::uint16_t>(v);
        std::memcpy(p, &lo, 2);
        p[2] = static_cast<std::uint8_t>(v >> 16);
    } else {
        const auto lo = static_cast<std::uint32_t>(v);
        std::memcpy(p, &lo, 4);
        p[4] = static_cast<std::uint8_t>(v >> 32);
    }
}

// Whole groups of 8 pixels are P 64-bit words; a group is tested at once: when it equals the
// key repeated it is kept, when no byte of it equals the key's byte at the same place no pixel
// can equal the key and the group is taken whole; only the other groups go pixel by pixel.
constexpr std::uint64_t kLowBytes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

inline bool hasZeroByte(std::uint64_t v) { return ((v - kLowBytes) & ~v & kHighBits) != 0; }

inline std::uint64_t loadWord(const std::uint8_t* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Pixels in a repeated colour: 64 of them (a keyed copy takes them in blocks of 64 pixels).
constexpr int kRepeatPixels = 64;

// The key colour of a keyed copy, made once for all the rows it goes over: the pixel, eight
// copies of it as P words and 64 copies of it as bytes.
template <int P>
struct KeyColour {
    explicit KeyColour(const std::uint8_t* key) : px(loadPx<P>(key))
    {
        std::memcpy(block.data(), key, P);
        for (std::size_t have = P; have < block.size(); have *= 2)
            std::memcpy(block.data() + have, block.data(), std::min(have, block.size() - have));
        for (int i = 0; i < P; ++i)
            words[std::size_t(i)] = loadWord(block.data() + 8 * i);
    }
    std::uint64_t px;
    std::array<std::uint64_t, P> words;
    alignas(64) std::array<std::uint8_t, kRepeatPixels * P> block;
};

// The bits of the first bytes of the pixels in 64 P-byte pixels, 64 bytes to a word.
template <int P>
constexpr std::array<std::uint64_t, P> pixelStarts()
{
    std::array<std::uint64_t, P> w{};
    for (int b = 0; b < 64 * P; b += P)
        w[std::size_t(b / 64)] |= std::uint64_t(1) << (b % 64);
    return w;
}

#if defined(__x86_64__)
// The keyed copy in blocks of 64 pixels, P vectors of 64 bytes each: the bytes equal to the
// key's byte at their place are found by compares into bit masks, a pixel whose P bytes all
// are is kept, every other byte comes from src. Returns the pixels done (whole blocks).
template <int P>
__attribute__((target("avx512f,avx512bw"))) int keyedCopyBlocks(std::uint8_t* dst, const std::uint8_t* src,
                                                                bool srcMoves, int count, const KeyColour<P>& key)
{
    static constexpr std::array<std::uint64_t, P> starts = pixelStarts<P>();
    __m512i keyBytes[P];
    for (int q = 0; q < P; ++q)
        keyBytes[q] = _mm512_load_si512(key.block.data() + 64 * q);
    const int blocks = count / 64;
    const std::ptrdiff_t srcAdvance = srcMoves ? 64 * P : 0;
    for (int n = 0; n < blocks; ++n, dst += 64 * P, src += srcAdvance) {
        __m512i d[P];
        std::uint64_t equal[P];
        for (int q = 0; q < P; ++q) {
            d[q] = _mm512_loadu_si512(dst + 64 * q);
            equal[q] = _mm512_cmpeq_epi8_mask(d[q], keyBytes[q]);
        }
        // The masks of the block as one number of 64 P bits: a pixel is the key when the bits
        // of its P bytes are all set, found at its first byte and spread over its bytes again.
        std::uint64_t first[P];
        for (int q = 0; q < P; ++q) {
            std::uint64_t v = equal[q];
            for (int t = 1; t < P; ++t)
                v &= (equal[q] >> t) | (q + 1 < P ? equal[q + 1] << (64 - t) : 0);
            first[q] = v & starts[std::size_t(q)];
        }
        std::uint64_t keep[P];
        std::uint64_t all = ~std::uint64_t(0);
        for (int q = 0; q < P; ++q) {
            std::uint64_t v = first[q];
            for (int t = 1; t < P; ++t)
                v |= (first[q] << t) | (q > 0 ? first[q - 1] >> (64 - t) : 0);
            keep[q] = v;
            all &= v;
        }
        if (all == ~std::uint64_t(0))
            continue; // all 64 are the key
        for (int q = 0; q < P; ++q)
            _mm512_storeu_si512(dst + 64 * q,
                                _mm512_mask_blend_epi8(keep[q], _mm512_loadu_si512(src + 64 * q), d[q]));
    }
    return blocks * 64;
}
#endif

// Copies count pixels of src over dst, except the dst pixels equal to the key (none without).
// srcStep 0 takes the same kRepeatPixels pixels of src every time (a repeated colour).
template <int P>
void keyedCopyImpl(std::uint8_t* dst, const std::uint8_t* src, std::size_t srcStep, int count,
                   const KeyColour<P>* key)
{
    constexpr int G = 8 * P; // bytes per group
    int i = 0;
    if (!key) {
        if (srcStep) {
            std::memcpy(dst, src, std::size_t(count) * P);
            return;
        }
        for (; i + 8 <= count; i += 8, dst += G)
            std::memcpy(dst, src, G);
        std::memcpy(dst, src, std::size_t(count - i) * P);
        return;
    }
#if defined(__x86_64__)
    if (count >= 64 && gc::cpu::avx512bw()) {
        i = keyedCopyBlocks<P>(dst, src, srcStep != 0, count, *key);
        dst += std::size_t(i) * P;
        src += srcStep * std::size_t(i) * P;
    }
#endif
    const std::array<std::uint64_t, P>& k = key->words;
    const std::uint64_t kp = key->px;
    for (; i + 8 <= count; i += 8, dst += G, src += srcStep * G) {
        std::array<std::uint64_t, P> x;
        std::uint64_t any = 0;
        bool someByteEqual = false;
        for (int j = 0; j < P; ++j) {
            x[std::size_t(j)] = loadWord(dst + 8 * j) ^ k[std::size_t(j)];
            any |= x[std::size_t(j)];
            someByteEqual |= hasZeroByte(x[std::size_t(j)]);
        }
        if (!any)
            continue; // all eight are the key
        if (!someByteEqual) {
            std::memcpy(dst, src, G);
            continue;
        }
        for (int j = 0; j < 8; ++j) {
            const std::uint64_t v = loadPx<P>(dst + j * P);
            const std::uint64_t keep = std::uint64_t(0) - std::uint64_t(v == kp);
            storePx<P>(dst + j * P, (v & keep) | (loadPx<P>(src + j * P) & ~keep));
        }
    }
    for (int j = 0; i < count; ++i, ++j) {
        std::uint8_t* d = dst + j * P;
        const std::uint64_t v = loadPx<P>(d);
        storePx<P>(d, v == kp ? v : loadPx<P>(src + j * P));
    }
}

template <int P>
void keyedCopy(std::uint8_t* dst, const std::uint8_t* src, int count, const KeyColour<P>* key)
{
    keyedCopyImpl<P>(dst, src, 1, count, key);
}

// Sets count pixels of dst to one colour, except those equal to the key.
template <int P>
void keyedFill(std::uint8_t* dst, const std::uint8_t* colour, int count, const KeyColour<P>* key)
{
    std::uint8_t group[kRepeatPixels * P];
    for (int i = 0; i < kRepeatPixels; ++i)
        std::memcpy(group + i * P, colour, P);
    keyedCopyImpl<P>(dst, group, 0, count, key);
}

// Fills a row of count pixels with a pattern of period pixels already written at its start.
template <int P>
void repeatPattern(std::uint8_t* row, int period, int count)
{
    std::size_t have = std::size_t(std::min(period, count)) * P;
    const std::size_t total = std::size_t(count) * P;
    while (have < total) {
        const std::size_t n = std::min(have, total - have);
        std::memcpy(row + have, row, n);
        have += n;
    }
}

// The colour-sequence fill over a body of P-byte pixels; palette holds n colours of P bytes.
//
// Pixel (x, y) takes entry (p + A(x) + B(y)) mod n, with A and B given by the direction. The
// terms come from the rectangle as given and only its part inside the frame is visited, so
// that part is painted as the whole rectangle would be. Each row is painted from a row of
// colours: one built once (directions 0, 1), one colour (2, 3), a window into the sequence
// repeated forwards or backwards (4 to 7) or built per row from three colours (8, 9).
template <int P>
void fillWithSequence(std::uint8_t* body, int w, int h, std::size_t stride, int x0, int y0, int x1, int y1,
                      const std::uint8_t* keyPx, int start, int direction, const std::uint8_t* palette, int n)
{
    if (!body || direction < 0 || direction > 9 || n <= 0)
        return;
    const Clip c = clipRect(x0, y0, x1, y1, w, h);
    if (c.empty())
        return;
    const long long p = euclidMod(static_cast<std::int16_t>(start), n);
    const int cols = c.x1 - c.x0;
    std::optional<KeyColour<P>> keyColour;
    if (keyPx)
        keyColour.emplace(keyPx);
    const KeyColour<P>* key = keyColour ? &*keyColour : nullptr;
    // Offsets of the first visited column from the rectangle's edges.
    const long long fromLeft = static_cast<long long>(c.x0) - x0;
    const long long fromRight = static_cast<long long>(x1) - 1 - c.x0;
    auto rowTerm = [&](int y) -> long long {
        switch (direction) {
        case 2: case 4: case 6: case 8: return static_cast<long long>(y1) - 1 - y;
        case 3: case 5: case 7: case 9: return static_cast<long long>(y) - y0;
        default: return 0;
        }
    };
    auto rowOf = [&](int y) { return body + std::size_t(y) * stride + std::size_t(c.x0) * P; };
    auto entry = [&](long long k) { return palette + std::size_t(k) * P; };

    switch (direction) {
    case 0:
    case 1: {
        std::uint8_t* row = scratch(RowScratch, std::size_t(cols) * P);
        long long k = euclidMod(p + (direction == 0 ? fromLeft : fromRight), n);
        for (int i = 0; i < cols; ++i) {
            std::memcpy(row + std::size_t(i) * P, entry(k), P);
            k = direction == 0 ? (k + 1 == n ? 0 : k + 1) : (k == 0 ? n - 1 : k - 1);
        }
        for (int y = c.y0; y < c.y1; ++y)
            keyedCopy<P>(rowOf(y), row, cols, key);
        return;
    }
    case 2:
    case 3:
        for (int y = c.y0; y < c.y1; ++y)
            keyedFill<P>(rowOf(y), entry(euclidMod(p + rowTerm(y), n)), cols, key);
        return;
    case 4:
    case 5:
    case 6:
    case 7: {
        // ext[j] = entry j mod n (forwards) or entry -j mod n (backwards), for j < n + cols.
        const bool forwards = direction <= 5;
        std::uint8_t* ext = scratch(RowScratch, (std::size_t(n) + std::size_t(cols)) * P);
        for (std::size_t j = 0, e = 0; j < std::size_t(n) + std::size_t(cols); ++j) {
            std::memcpy(ext + j * P, entry(static_cast<long long>(e)), P);
            e = forwards ? (e + 1 == std::size_t(n) ? 0 : e + 1) : (e == 0 ? std::size_t(n) - 1 : e - 1);
        }
        for (int y = c.y0; y < c.y1; ++y) {
            const long long k = euclidMod(p + rowTerm(y) + (forwards ? fromLeft : fromRight), n);
            const long long s = forwards ? k : euclidMod(-k, n);
            keyedCopy<P>(rowOf(y), ext + std::size_t(s) * P, cols, key);
        }
        return;
    }
    default: {
        // The wave repeats every 12 columns: only its first 12 steps are needed.
        const int period = std::min(cols, 12);
        std::array<std::uint8_t, 12> wave{};
        for (int i = 0; i < period; ++i)
            wave[std::size_t(i)] = static_cast<std::uint8_t>(kWave[std::size_t((fromLeft + i) % 12)]);
        std::uint8_t* row = scratch(RowScratch, std::size_t(cols) * P);
        for (int y = c.y0; y < c.y1; ++y) {
            const long long base = p + rowTerm(y);
            const std::uint8_t* three[3] = {entry(euclidMod(base, n)), entry(euclidMod(base + 1, n)),
                                            entry(euclidMod(base + 2, n))};
            for (int i = 0; i < period; ++i)
                std::memcpy(row + std::size_t(i) * P, three[wave[std::size_t(i)]], P);
            repeatPattern<P>(row, 12, cols);
            keyedCopy<P>(rowOf(y), row, cols, key);
        }
        return;
    }
    }
}

template <int P>
void overlayNonBlack(std::uint8_t* dst, int w, int h, std::size_t stride, const std::uint8_t* src, int sw, int sh,
                     std::size_t sstride, int x0, int y0, int x1, int y1)
{
    if (!dst || !src)
        return;
    const Clip c = clipRect(x0, y0, x1, y1, std::min(w, sw), std::min(h, sh));
    if (c.empty())
        return;
    for (int y = c.y0; y < c.y1; ++y) {
        std::uint8_t* d = dst + std::size_t(y) * stride + std::size_t(c.x0) * P;
        const std::uint8_t* s = src + std::size_t(y) * sstride + std::size_t(c.x0) * P;
        int x = c.x0;
        // Groups of 8 pixels: all black is skipped, no zero byte at all is copied whole.
        for (; x + 8 <= c.x1; x += 8, d += 8 * P, s += 8 * P) {
            std::uint64_t any = 0;
            bool someZero = false;
            for (int j = 0; j < P; ++j) {
                const std::uint64_t v = loadWord(s + 8 * j);
                any |= v;
                someZero |= hasZeroByte(v);
            }
            if (!any)
                continue;
            if (!someZero) {
                std::memcpy(d, s, 8 * P);
                continue;
            }
            for (int j = 0; j < 8; ++j) {
                const std::uint64_t v = loadPx<P>(s + j * P);
                storePx<P>(d + j * P, v ? v : loadPx<P>(d + j * P));
            }
        }
        for (; x < c.x1; ++x, d += P, s += P) {
            const std::uint64_t v = loadPx<P>(s);
            storePx<P>(d, v ? v : loadPx<P>(d));
        }
    }
}

template <int P>
void mirrorLeftRight(std::uint8_t* body, int w, int h, std::size_t stride, int x0, int y0, int x1, int y1)
{
    if (!body)
        return;
    const int ya = std::max(y0, 0), yb = std::min(y1, h);
    if (ya >= yb || x0 >= x1)
        return;
    // Pairs (x0 + i -> x1 - 1 - i) for i < floor((x1 - x0) / 2); only pairs whose two pixels
    // lie inside the frame are copied.
    const long long half = (static_cast<long long>(x1) - x0) / 2;
    long long iFirst = std::max<long long>({0, -static_cast<long long>(x0), static_cast<long long>(x1) - w});
    long long iEnd = std::min<long long>(half, std::min(static_cast<long long>(w) - x0, static_cast<long long>(x1)));
    if (iFirst >= iEnd)
        return;
    // Destination pixels x1 - iEnd .. x1 - 1 - iFirst, left to right, take the source pixels
    // x0 + iEnd - 1 down to x0 + iFirst. The row is built reversed in a scratch row and copied;
    // every source pixel lies left of every destination pixel, so whole-word loads that reach
    // into the next pixel stay inside the row.
    const std::size_t cnt = std::size_t(iEnd - iFirst);
    std::uint8_t* const tmp = scratch(RowScratch, cnt * P + 8);
    for (int y = ya; y < yb; ++y) {
        std::uint8_t* row = body + std::size_t(y) * stride;
        const std::uint8_t* s = row + std::size_t(x0 + iEnd - 1) * P;
        std::uint8_t* t = tmp;
        for (std::size_t m = 0; m < cnt; ++m, s -= P, t += P) {
            if constexpr (P == 3) {
                std::uint32_t v;
                std::memcpy(&v, s, 4);
                std::memcpy(t, &v, 4);
            } else {
                std::memcpy(t, s, 8);
            }
        }
        std::memcpy(row + std::size_t(x1 - iEnd) * P, tmp, cnt * P);
    }
}

template <int P>
void mirrorTopBottom(std::uint8_t* body, int w, int h, std::size_t stride, int x0, int y0, int x1, int y1)
{
    if (!body)
        return;
    const int xa = std::max(x0, 0), xb = std::min(x1, w);
    if (xa >= xb || y0 >= y1)
        return;
    // Stored row y0 + i receives row y1 - 1 - i for i < floor((y0 + y1) / 2) - y0, which is
    // floor((y1 - y0) / 2).
    const long long count = (static_cast<long long>(y1) - y0) / 2;
    const std::size_t bytes = std::size_t(xb - xa) * P;
    for (long long i = 0; i < count; ++i) {
        const long long dy = static_cast<long long>(y0) + i;
        const long long sy = static_cast<long long>(y1) - 1 - i;
        if (dy < 0 || dy >= h || sy < 0 || sy >= h)
            continue;
        std::memcpy(body + std::size_t(dy) * stride + std::size_t(xa) * P,
                    body + std::size_t(sy) * stride + std::size_t(xa) * P, bytes);
    }
}

template <int P>
void setRectBytes(std::uint8_t* body, int w, int h, std::size_t stride, int x0, int y0, int x1, int y1,
                  std::uint8_t value)
{
    if (!body)
        return;
    const Clip c = clipRect(x0, y0, x1, y1, w, h);
    if (c.empty())
        return;
    for (int y = c.y0; y < c.y1; ++y)
        std::memset(body + std::size_t(y) * stride + std::size_t(c.x0) * P, value, std::size_t(c.x1 - c.x0) * P);
}

template <int P>
std::uint8_t* rowOf(std::uint8_t* body, int h, std::size_t stride, int y)
{
    if (!body || y < 0 || y >= h)
        return nullptr;
    return body + std::size_t(y) * stride;
}

// grey = int(0.114 B + 0.587 G + 0.299 R) in double precision. The exact value is
// S / 1000 with S = 114 B + 587 G + 299 R, and the double sum is within 1e-12 of it, so the
// truncated double equals S / 1000 rounded down whenever S is not a multiple of 1000. When it
// is, the double may land just below the integer (23, 23, 23 gives 22), so the formula itself
// decides.
inline std::uint8_t grayFormula(std::uint8_t b, std::uint8_t g, std::uint8_t r)
{
    return static_cast<std::uint8_t>(static_cast<int>(0.114 * b + 0.587 * g + 0.299 * r));
}

// The formula for the grey pixels (B = G = R), whose sums are all multiples of 1000.
const std::array<std::uint8_t, 256>& grayLevels()
{
    static const std::array<std::uint8_t, 256> levels = [] {
        std::array<std::uint8_t, 256> t{};
        for (int v = 0; v < 256; ++v)
            t[std::size_t(v)] = grayFormula(std::uint8_t(v), std::uint8_t(v), std::uint8_t(v));
        return t;
    }();
    return levels;
}

inline std::uint8_t grayValue(std::uint8_t b, std::uint8_t g, std::uint8_t r, const std::array<std::uint8_t, 256>& levels)
{
    const std::uint32_t sum = 114u * b + 587u * g + 299u * r;
    const std::uint32_t q = sum / 1000u;
    if (sum != q * 1000u)
        return static_cast<std::uint8_t>(q);
    if (b == g && g == r)
        return levels[b];
    return grayFormula(b, g, r);
}

template <bool ToW>
void grayBody(std::uint8_t* body, int w, int h, std::size_t stride, int pixelBytes)
{
    if (!body || w <= 0 || h <= 0)
        return;
    const std::array<std::uint8_t, 256>& levels = grayLevels();
    for (int y = 0; y < h; ++y) {
        std::uint8_t* px = body + std::size_t(y) * stride;
        for (int x = 0; x < w; ++x, px += pixelBytes) {
            const std::uint8_t gray = grayValue(px[0], px[1], px[2], levels);
            if constexpr (ToW) {
                px[0] = px[1] = px[2] = 0;
                px[3] = gray;
            } else {
                px[0] = px[1] = px[2] = gray;
            }
        }
    }
}

// The colours of the current sequence as a palette of P-byte pixels (in the reused palette
// buffer).
template <int P>
const std::uint8_t* sequencePalette(std::span<const ColorSeqEntry> seq)
{
    std::uint8_t* pal = scratch(PaletteScratch, seq.size() * P);
    for (std::size_t i = 0; i < seq.size(); ++i) {
        std::uint8_t* d = pal + i * P;
        const ColorSeqEntry& e = seq[i];
        if constexpr (P == 3) {
            d[0] = e.B();
            d[1] = e.G();
            d[2] = e.R();
        } else {
            d[0] = e.BWY();
            d[1] = e.GWY();
            d[2] = e.RWY();
            d[3] = e.W();
            d[4] = e.Y();
        }
    }
    return pal;
}

int clampSide(int v) { return v < 0 ? 0 : v; }

// The lamp buffer of a new frame in mini mode: 3 x TotalLampCount() bytes of one colour.
std::vector<std::uint8_t> newLampBuffer(const std::uint8_t* color)
{
    if (!theApp.m_mini)
        return {};
    std::vector<std::uint8_t> lamps(3 * TotalLampCount());
    if (color) {
        for (std::size_t i = 0; i < lamps.size(); i += 3)
            std::memcpy(lamps.data() + i, color, 3);
    }
    return lamps;
}

} // namespace

// ---------------------------------------------------------------- CFrameData

std::size_t CFrameData::Stride(int width) { return strideFor(width, kPixelBytes); }

CFrameData::CFrameData(int width, int height, ForRead)
    : m_width(clampSide(width)), m_height(clampSide(height)), m_stride(Stride(m_width)), m_body(allocBody(BodyBytes()))
{
}

CFrameData::CFrameData(int width, int height, const CFrameData* source) : CFrameData(width, height, ForRead{})
{
    std::memset(m_body.get(), 0, BodyBytes());
    if (!source) {
        m_lamps = newLampBuffer(nullptr);
        return;
    }
    if (source->HasBody()) {
        copyOverlap<kPixelBytes>(source->Body(), source->m_width, source->m_height, source->m_stride, m_body.get(),
                                 m_width, m_height, m_stride);
    } else {
        // A compacted source: its colours, not black.
        std::vector<std::uint8_t> picture(source->BodyBytes());
        ExpandFrameInto(*source, picture);
        copyOverlap<kPixelBytes>(picture.data(), source->m_width, source->m_height, source->m_stride, m_body.get(),
                                 m_width, m_height, m_stride);
    }
    if (theApp.m_mini) {
        if (source->m_lamps.empty()) {
            m_lamps = newLampBuffer(nullptr);
        } else {
            m_lamps = source->m_lamps;
            m_lampsMask = source->m_lampsMask;
        }
    }
}

CFrameData::CFrameData(int width, int height, const std::uint8_t* color) : CFrameData(width, height, ForRead{})
{
    static const std::uint8_t black[3] = {0, 0, 0};
    if (!color)
        color = black;
    fillBody<kPixelBytes>(m_body.get(), m_width, m_height, m_stride, color);
    m_lamps = newLampBuffer(color);
}

CFrameData::CFrameData(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    : m_width(clampSide(width)), m_height(clampSide(height)), m_stride(Stride(m_width)), m_body(allocBody(BodyBytes()))
{
    const std::uint8_t color[3] = {b, g, r};
    fillBody<kPixelBytes>(m_body.get(), m_width, m_height, m_stride, color);
}

std::unique_ptr<CFrameData> CFrameData::CreateForRead(int width, int height)
{
    return std::unique_ptr<CFrameData>(new CFrameData(width, height, ForRead{}));
}

CFrameData::~CFrameData() = default;

std::uint8_t* CFrameData::Row(int y) { return rowOf<kPixelBytes>(m_body.get(), m_height, m_stride, y); }

const std::uint8_t* CFrameData::Row(int y) const
{
    return rowOf<kPixelBytes>(const_cast<std::uint8_t*>(m_body.get()), m_height, m_stride, y);
}

void CFrameData::AllocateBody()
{
    if (m_body)
        return;
    m_body = allocBody(BodyBytes());
    std::memset(m_body.get(), 0, BodyBytes());
}

void CFrameData::ReleaseBody()
{
    m_body.reset();
    m_revision = NextRevision();
}

std::uint64_t CFrameData::NextRevision()
{
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void CFrameData::FillRectWithSequence(int x0, int y0, int x1, int y1, const std::uint8_t* key, int start, int direction)
{
    if (!m_body || direction < 0 || direction > 9)
        return;
    const std::span<const ColorSeqEntry> seq = CurrentColorSequence();
    if (seq.empty())
        return;
    const std::uint8_t* pal = sequencePalette<kPixelBytes>(seq);
    fillWithSequence<kPixelBytes>(m_body.get(), m_width, m_height, m_stride, x0, y0, x1, y1, key, start, direction,
                                  pal, static_cast<int>(seq.size()));
}

void CFrameData::OverlayNonBlack(const CFrameData& source, int x0, int y0, int x1, int y1)
{
    if (!m_body)
        return;
    if (source.HasBody()) {
        overlayNonBlack<kPixelBytes>(m_body.get(), m_width, m_height, m_stride, source.Body(), source.m_width,
                                     source.m_height, source.m_stride, x0, y0, x1, y1);
        return;
    }
    std::vector<std::uint8_t> picture(source.BodyBytes());
    ExpandFrameInto(source, picture);
    overlayNonBlack<kPixelBytes>(m_body.get(), m_width, m_height, m_stride, picture.data(), source.m_width,
                                 source.m_height, source.m_stride, x0, y0, x1, y1);
}

void CFrameData::MirrorLeftRight(int x0, int y0, int x1, int y1)
{
    mirrorLeftRight<kPixelBytes>(m_body.get(), m_width, m_height, m_stride, x0, y0, x1, y1);
}

void CFrameData::MirrorTopBottom(int x0, int y0, int x1, int y1)
{
    mirrorTopBottom<kPixelBytes>(m_body.get(), m_width, m_height, m_stride, x0, y0, x1, y1);
}

void CFrameData::SetRectBytes(int x0, int y0, int x1, int y1, std::uint8_t value)
{
    setRectBytes<kPixelBytes>(m_body.get(), m_width, m_height, m_stride, x0, y0, x1, y1, value);
}

// ---------------------------------------------------------------- CFrameDataWY

std::size_t CFrameDataWY::Stride(int width) { return strideFor(width, kPixelBytes); }

CFrameDataWY::CFrameDataWY(int width, int height, const CFrameDataWY* source)
    : m_width(clampSide(width)), m_height(clampSide(height)), m_stride(Stride(m_width)), m_body(allocBody(BodyBytes()))
{
    std::memset(m_body.get(), 0, BodyBytes());
    if (source)
        copyOverlap<kPixelBytes>(source->Body(), source->m_width, source->m_height, source->m_stride, m_body.get(),
                                 m_width, m_height, m_stride);
}

CFrameDataWY::CFrameDataWY(int width, int height, const std::uint8_t* value)
    : m_width(clampSide(width)), m_height(clampSide(height)), m_stride(Stride(m_width)), m_body(allocBody(BodyBytes()))
{
    static const std::uint8_t black[5] = {0, 0, 0, 0, 0};
    fillBody<kPixelBytes>(m_body.get(), m_width, m_height, m_stride, value ? value : black);
}

CFrameDataWY::CFrameDataWY(int width, int height, std::uint8_t y, std::uint8_t w, std::uint8_t r, std::uint8_t g,
                           std::uint8_t b)
    : m_width(clampSide(width)), m_height(clampSide(height)), m_stride(Stride(m_width)), m_body(allocBody(BodyBytes()))
{
    const std::uint8_t value[5] = {b, g, r, w, y};
    fillBody<kPixelBytes>(m_body.get(), m_width, m_height, m_stride, value);
}

CFrameDataWY::~CFrameDataWY() = default;

std::uint8_t* CFrameDataWY::Row(int y) { return rowOf<kPixelBytes>(m_body.get(), m_height, m_stride, y); }

const std::uint8_t* CFrameDataWY::Row(int y) const
{
    return rowOf<kPixelBytes>(const_cast<std::uint8_t*>(m_body.get()), m_height, m_stride, y);
}

void CFrameDataWY::FillRectWithSequenceWY(int x0, int y0, int x1, int y1, const std::uint8_t* key, int start,
                                          int direction)
{
    if (direction < 0 || direction > 9)
        return;
    const std::span<const ColorSeqEntry> seq = CurrentColorSequence();
    if (seq.empty())
        return;
    const std::uint8_t* pal = sequencePalette<kPixelBytes>(seq);
    fillWithSequence<kPixelBytes>(m_body.get(), m_width, m_height, m_stride, x0, y0, x1, y1, key, start, direction,
                                  pal, static_cast<int>(seq.size()));
}

void CFrameDataWY::OverlayNonBlack(const CFrameDataWY& source, int x0, int y0, int x1, int y1)
{
    overlayNonBlack<kPixelBytes>(m_body.get(), m_width, m_height, m_stride, source.Body(), source.m_width,
                                 source.m_height, source.m_stride, x0, y0, x1, y1);
}

void CFrameDataWY::MirrorLeftRight(int x0, int y0, int x1, int y1)
{
    mirrorLeftRight<kPixelBytes>(m_body.get(), m_width, m_height, m_stride, x0, y0, x1, y1);
}

void CFrameDataWY::MirrorTopBottom(int x0, int y0, int x1, int y1)
{
    mirrorTopBottom<kPixelBytes>(m_body.get(), m_width, m_height, m_stride, x0, y0, x1, y1);
}

void CFrameDataWY::SetRectBytes(int x0, int y0, int x1, int y1, std::uint8_t value)
{
    setRectBytes<kPixelBytes>(m_body.get(), m_width, m_height, m_stride, x0, y0, x1, y1, value);
}

// ---------------------------------------------------------------- free functions

void CopyFrameToWY(const CFrameData& source, CFrameDataWY& dest)
{
    std::vector<std::uint8_t> picture;
    const std::uint8_t* src = source.Body();
    if (!src) {
        picture.resize(source.BodyBytes());
        ExpandFrameInto(source, picture);
        src = picture.data();
    }
    std::uint8_t* dst = dest.Body();
    if (!src || !dst)
        return;
    const int w = std::min(source.Width(), dest.Width());
    const int h = std::min(source.Height(), dest.Height());
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* s = src + std::size_t(y) * source.StrideBytes();
        std::uint8_t* d = dst + std::size_t(y) * dest.StrideBytes();
        for (int x = 0; x < w; ++x, s += 3, d += 5) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
    dest.MarkInStepWith(source);
}

std::uint8_t GrayOf(std::uint8_t b, std::uint8_t g, std::uint8_t r) { return grayValue(b, g, r, grayLevels()); }

void ToGray(CFrameData& frame)
{
    if (theApp.m_blackWhite)
        grayBody<false>(frame.Body(), frame.Width(), frame.Height(), frame.StrideBytes(), 3);
}

void ToGrayWY(CFrameDataWY& frame)
{
    if (theApp.m_blackWhite)
        grayBody<true>(frame.Body(), frame.Width(), frame.Height(), frame.StrideBytes(), 5);
}

void ToGray(std::span<std::uint8_t> body, int width, int height)
{
    if (!theApp.m_blackWhite || width <= 0 || height <= 0)
        return;
    const std::size_t stride = CFrameData::Stride(width);
    if (body.size() < stride * std::size_t(height))
        return;
    grayBody<false>(body.data(), width, height, stride, 3);
}

void ToGrayWY(std::span<std::uint8_t> body, int width, int height)
{
    if (!theApp.m_blackWhite || width <= 0 || height <= 0)
        return;
    const std::size_t stride = CFrameDataWY::Stride(width);
    if (body.size() < stride * std::size_t(height))
        return;
    grayBody<true>(body.data(), width, height, stride, 5);
}
