#include "layout/card/CardData.h"

#include "layout/sphere/SphereModel.h"

#include "core/model/CtrlData.h"
#include "core/model/CtrlModels.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "platform/ByteStream.h"
#include "platform/Cpu.h"

#include <QIODevice>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace card {

MapKind MapKindFor(bool useW, bool useWY)
{
    return useW || useWY ? MapKind::Channels5 : MapKind::Rgb24;
}

Writer WriterFor(bool useW, bool useWY)
{
    return useWY ? Writer::WY : useW ? Writer::W : Writer::Rgb24;
}

namespace {

std::size_t groupCount(const CCtrlData& c)
{
    return (std::size_t(c.m_portCount) + c.m_portsPerGroup - 1) / c.m_portsPerGroup;
}

// Pixel of a channel code and its byte within the pixel; false when the code feeds nothing
// in this kind of map (255, or a W/Y code in a 24-bit map).
bool decodePin(std::uint8_t v, MapKind kind, int& pixel, int& byte)
{
    if (v == kPinUnused)
        return false;
    if (v < kFirstWyPinCode) {
        pixel = v / 3;
        byte = v % 3;
        return true;
    }
    if (kind == MapKind::Rgb24)
        return false;
    pixel = (v - kFirstWyPinCode) / 2;
    byte = 3 + (v - kFirstWyPinCode) % 2;
    return true;
}

struct Frame {
    int cols;
    int rows;
    std::size_t stride;
    int pixelBytes;
    double sx;
    double sy;
};

Frame frameOf(const CardGeometry& g, MapKind kind)
{
    Frame f{};
    f.cols = g.frameCols;
    f.rows = g.frameRows;
    f.pixelBytes = kind == MapKind::Rgb24 ? 3 : 5;
    f.stride = kind == MapKind::Rgb24 ? CFrameData::Stride(g.frameCols) : CFrameDataWY::Stride(g.frameCols);
    f.sy = g.gridRows > 0 ? double(g.frameRows) / double(g.gridRows) : 0.0;
    f.sx = g.gridCols > 0 ? double(g.frameCols) / double(g.gridCols) : 0.0;
    return f;
}

int scaled(int v, double s)
{
    return static_cast<int>(std::trunc(double(v) * s + 0.4));
}

// The frame row and the grid column of a cell; false for a code outside the grid or a row
// past the frame's last one (a grid larger than the frame: such a lamp has no source).
bool cellRow(std::uint32_t code, const CardGeometry& g, const Frame& f, int& r, int& x)
{
    const int y = int(code >> 16);
    x = int(code & 0xFFFF);
    if (y >= g.gridRows || x >= g.gridCols || f.rows < 1 || f.cols < 1)
        return false;
    r = scaled(y, f.sy);
    return r >= 0 && r < f.rows;
}

std::int64_t pixelOffset(const Frame& f, int r, int c)
{
    return std::int64_t(f.rows - 1 - r) * std::int64_t(f.stride) + std::int64_t(c) * f.pixelBytes;
}

// The pixel offset of a flat layout's cell, or -1 for a code outside the grid or a pixel
// outside the frame.
std::int64_t flatOffset(std::uint32_t code, const CardGeometry& g, const Frame& f)
{
    int r = 0, x = 0;
    if (!cellRow(code, g, f, r, x))
        return -1;
    const int c = scaled(x, f.sx);
    if (c < 0 || c >= f.cols)
        return -1;
    return pixelOffset(f, r, c);
}

// The pixel offset of a sphere layout's cell, or -1 when a lookup misses.
std::int64_t sphereOffset(std::uint32_t code, const CardGeometry& g, const Frame& f)
{
    int r = 0, x = 0;
    if (!cellRow(code, g, f, r, x))
        return -1;
    const std::size_t ring = std::size_t(f.rows - 1 - r); // the mirrored ring, as the controllers expect
    if (ring >= g.rings.size())
        return -1;
    const auto& tex = g.rings[ring].texCols;
    const int q = scaled(x, f.sx);
    if (q < 0 || std::size_t(q) >= tex.size())
        return -1;
    // The float column is widened to double before the rounding offset is added.
    const double col = std::trunc(double(tex[std::size_t(q)]) + 0.4);
    if (!(col >= 0.0) || col >= double(f.cols))
        return -1;
    return pixelOffset(f, r, int(col));
}

} // namespace

SphereColumns SphereColumnsOf(std::span<const std::int16_t> rowLamps, int gridCols)
{
    // The sphere model's own rings, in its order, those with lamps.
    SphereColumns s;
    const std::unique_ptr<CSphereRings> model = MakeSphereRings(int(rowLamps.size()), gridCols, rowLamps);
    if (model)
        for (const CRing& ring : *model)
            if (ring.m_count >= 1)
                s.texCols.push_back(ring.m_texCols);
    for (const auto& t : s.texCols)
        s.rings.push_back({t});
    return s;
}

CtrlCheck CheckController(const CCtrlData& ctrl, const CardGeometry& geo)
{
    if (ctrl.m_portCount == 0)
        return {CtrlFault::NoPorts};
    if (ctrl.m_portCount > CCtrlData::kMaxPorts)
        return {CtrlFault::TooManyPorts};
    if (ctrl.m_pixelsPerPort == 0 || ctrl.m_pixelsPerPort > CCtrlData::kMaxPixelsPerPort)
        return {CtrlFault::BadPixelsPerPort};
    if (ctrl.m_portsPerGroup == 0)
        return {CtrlFault::BadPortsPerGroup};
    if (!geo.sphere) {
        for (int p = 0; p < ctrl.m_portCount; ++p) {
            const std::size_t s = ctrl.m_portPinSet[std::size_t(p)];
            if (s == 0 || ctrl.m_ports[std::size_t(p)].empty())
                continue;
            const CPinSetData* set = geo.pinSets ? PinSetAt(*geo.pinSets, s) : nullptr;
            if (!set || set->m_count < 1 || set->m_count > CPinSetData::kMaxChannels)
                return {CtrlFault::BadPinSet, p};
        }
    }
    return {};
}

std::size_t BlockEntries(const CCtrlData& ctrl)
{
    if (ctrl.m_portCount == 0 || ctrl.m_portCount > CCtrlData::kMaxPorts || ctrl.m_portsPerGroup == 0
        || ctrl.m_pixelsPerPort == 0 || ctrl.m_pixelsPerPort > CCtrlData::kMaxPixelsPerPort)
        return 0;
    return groupCount(ctrl) * ctrl.m_portsPerGroup * std::size_t(ctrl.m_pixelsPerPort) * 3;
}

std::vector<std::int32_t> BuildMap(const CCtrlData& ctrl, MapKind kind, const CardGeometry& geo)
{
    if (!CheckController(ctrl, geo).ok())
        return {};
    std::vector<std::int32_t> map(BlockEntries(ctrl), -1);
    const Frame f = frameOf(geo, kind);
    const std::size_t ppp = ctrl.m_pixelsPerPort;
    for (std::size_t p = 0; p < ctrl.m_portCount; ++p) {
        const auto& lamps = ctrl.m_ports[p];
        std::size_t m = lamps.size();
        if (m == 0)
            continue;
        const std::size_t s = ctrl.m_portPinSet[p];
        std::int32_t* e0 = map.data() + p * ppp * 3;
        if (s == 0 || geo.sphere)
            m = std::min(m, ppp);
        if (geo.sphere) {
            for (std::size_t i = 0; i < m; ++i) {
                const std::int64_t o = sphereOffset(lamps[i], geo, f);
                if (o < 0)
                    continue;
                e0[3 * i] = std::int32_t(o);
                e0[3 * i + 1] = std::int32_t(o + 1);
                e0[3 * i + 2] = std::int32_t(o + 2);
            }
            continue;
        }
        if (s == 0) {
            for (std::size_t i = 0; i < m; ++i) {
                const std::int64_t o = flatOffset(lamps[i], geo, f);
                if (o < 0)
                    continue;
                e0[3 * i] = std::int32_t(o + 2);
                e0[3 * i + 1] = std::int32_t(o + 1);
                e0[3 * i + 2] = std::int32_t(o);
            }
            continue;
        }
        const CPinSetData& set = *PinSetAt(*geo.pinSets, s);
        const std::size_t n = set.m_count;
        int u = 0;
        for (std::size_t j = 0; j < n; ++j) {
            int pixel = 0, byte = 0;
            if (decodePin(set.m_map[j], kind, pixel, byte))
                u = std::max(u, pixel + 1);
        }
        if (u == 0)
            continue; // no channel feeds a lamp
        m = std::min(m, (ppp * 3 / n) * std::size_t(u));
        for (std::size_t g = 0; g * std::size_t(u) < m; ++g) {
            for (std::size_t j = 0; j < n; ++j) {
                int pixel = 0, byte = 0;
                if (!decodePin(set.m_map[j], kind, pixel, byte))
                    continue;
                const std::size_t lamp = g * std::size_t(u) + std::size_t(pixel);
                if (lamp >= m)
                    continue;
                const std::int64_t o = flatOffset(lamps[lamp], geo, f);
                if (o >= 0)
                    e0[g * n + j] = std::int32_t(o + byte);
            }
        }
    }
    return map;
}

CardLosses LossesOf(const CCtrlData& ctrl, MapKind kind, Writer writer, const CardGeometry& geo)
{
    CardLosses l;
    if (!CheckController(ctrl, geo).ok())
        return l;
    const std::size_t ppp = ctrl.m_pixelsPerPort;
    const std::size_t span = ppp * 3;
    const std::size_t block = ShapeFor(ctrl, writer, BlockEntries(ctrl)).bytes;
    for (std::size_t p = 0; p < ctrl.m_portCount; ++p) {
        const std::size_t m = ctrl.m_ports[p].size();
        if (m == 0)
            continue;
        std::size_t limit = ppp;
        if (const std::size_t s = ctrl.m_portPinSet[p]; s != 0 && !geo.sphere) {
            const CPinSetData& set = *PinSetAt(*geo.pinSets, s);
            int u = 0;
            for (std::size_t j = 0; j < set.m_count; ++j) {
                int pixel = 0, byte = 0;
                if (decodePin(set.m_map[j], kind, pixel, byte))
                    u = std::max(u, pixel + 1);
            }
            limit = (span / set.m_count) * std::size_t(u);
        }
        l.lampsBeyondPorts += m > limit ? m - limit : 0;
        if (p * span >= block)
            ++l.portsBeyondBlock;
    }
    return l;
}

BlockShape ShapeFor(const CCtrlData& ctrl, Writer writer, std::size_t mapEntries)
{
    BlockShape shape;
    const std::size_t span = std::size_t(ctrl.m_pixelsPerPort) * 3;
    std::size_t ports = ctrl.m_portCount;
    shape.bytes = mapEntries;
    if (writer == Writer::WY && ctrl.m_model != 0) {
        const std::size_t n = std::size_t(WyPortsPerBlock(ctrl.m_model));
        shape.bytes = n * std::size_t(WyBytesPerPort(ctrl.m_model));
        ports = std::min(ports, n);
    }
    for (std::size_t p = 0; p < ports && p < std::size_t(CCtrlData::kMaxPorts); ++p) {
        if (!(ctrl.m_portFlags[p] & 8))
            continue;
        const std::size_t b = p * span;
        const std::size_t e = std::min(b + span, shape.bytes);
        if (b < e)
            shape.reversed.emplace_back(b, e);
    }
    return shape;
}

// ---- the compiled map ----

namespace {

#if defined(__x86_64__)
// steps times: 16 bytes read at s, shuffled, written at d.
__attribute__((target("ssse3"))) void shuffleRun16(std::uint8_t* d, const std::uint8_t* s, std::uint32_t steps,
                                                   std::ptrdiff_t srcAdvance, std::ptrdiff_t dstAdvance,
                                                   const std::int8_t* index)
{
    const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(index));
    for (; steps > 1; steps -= 2, d += 2 * dstAdvance, s += 2 * srcAdvance) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + srcAdvance));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(a, mask));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + dstAdvance), _mm_shuffle_epi8(b, mask));
    }
    if (steps)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                         _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), mask));
}

// steps times: 64 bytes read at s, permuted (the bytes outside keep 0), written at d.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void
shuffleRun64(std::uint8_t* d, const std::uint8_t* s, std::uint32_t steps, std::ptrdiff_t srcAdvance,
             std::ptrdiff_t dstAdvance, const std::uint8_t* index, std::uint64_t keep)
{
    const __m512i perm = _mm512_loadu_si512(index);
    const __mmask64 k = keep;
    for (; steps > 1; steps -= 2, d += 2 * dstAdvance, s += 2 * srcAdvance) {
        const __m512i a = _mm512_loadu_si512(s);
        const __m512i b = _mm512_loadu_si512(s + srcAdvance);
        _mm512_storeu_si512(d, _mm512_maskz_permutexvar_epi8(k, perm, a));
        _mm512_storeu_si512(d + dstAdvance, _mm512_maskz_permutexvar_epi8(k, perm, b));
    }
    if (steps)
        _mm512_storeu_si512(d, _mm512_maskz_permutexvar_epi8(k, perm, _mm512_loadu_si512(s)));
}
#endif

} // namespace

int BlockPlan::widestShuffle()
{
#if defined(__x86_64__)
    return gc::cpu::avx512vbmi() ? 64 : gc::cpu::ssse3() ? 16 : 0;
#else
    return 0;
#endif
}

BlockPlan::BlockPlan(std::span<const std::int32_t> map, const BlockShape& shape, std::size_t bodyBytes,
                     int shuffleBytes)
    : m_shape(shape), m_bodyBytes(bodyBytes)
{
    const std::size_t end = std::min(map.size(), shape.bytes);
    auto valid = [&](std::int64_t o) { return o >= 0 && std::uint64_t(o) < bodyBytes; };
    // The kind of the whole pixel at entry e, with its first source byte.
    auto pixelAt = [&](std::size_t e, Kind& kind, std::int64_t& src) {
        if (e + 2 >= end)
            return false;
        const std::int64_t a = map[e], b = map[e + 1], c = map[e + 2];
        if (valid(c) && valid(a) && b == c + 1 && a == c + 2) {
            kind = Kind::Swap3;
            src = c;
            return true;
        }
        if (valid(a) && valid(c) && b == a + 1 && c == a + 2) {
            kind = Kind::Copy3;
            src = a;
            return true;
        }
        return false;
    };
    // A group of n entries at e whose sources lie within 16 bytes: its lowest source and its
    // pattern.
    auto groupAt = [&](std::size_t e, std::size_t n, std::int64_t& base, Pattern& pat) {
        if (e + n > end)
            return false;
        std::int64_t lo = INT64_MAX, hi = -1;
        int sources = 0;
        for (std::size_t j = 0; j < n; ++j) {
            if (!valid(map[e + j]))
                continue;
            lo = std::min<std::int64_t>(lo, map[e + j]);
            hi = std::max<std::int64_t>(hi, map[e + j]);
            ++sources;
        }
        if (sources < 2 || hi - lo > 15)
            return false;
        pat.fill(-128);
        for (std::size_t j = 0; j < n; ++j)
            if (valid(map[e + j]))
                pat[j] = std::int8_t(map[e + j] - lo);
        base = lo;
        return true;
    };
    // A run of at least two groups of the same pattern at e, of the smallest width that makes one.
    auto groupRun = [&](std::size_t e, Op& op, Pattern& pat) {
        for (std::size_t n = 3; n <= 16; ++n) {
            std::int64_t b0 = 0, b1 = 0;
            Pattern p0{}, p1{};
            if (!groupAt(e, n, b0, p0) || !groupAt(e + n, n, b1, p1) || p0 != p1)
                continue;
            op = {std::uint32_t(e), std::uint32_t(b0), std::int32_t(b1 - b0), 2, Kind::Group, false, std::uint8_t(n)};
            std::int64_t last = b1;
            std::size_t next = e + 2 * n;
            while (groupAt(next, n, b1, p1) && p1 == p0 && b1 - last == op.step) {
                ++op.count;
                last = b1;
                next += n;
            }
            pat = p0;
            return true;
        }
        return false;
    };
    std::size_t e = 0;
    while (e < end) {
        Kind kind{};
        std::int64_t src = 0;
        Op group{};
        Pattern pat{};
        if (!pixelAt(e, kind, src) && groupRun(e, group, pat)) {
            group.pattern = std::uint32_t(m_patterns.size());
            m_patterns.push_back(pat);
            for (std::size_t j = 0; j < group.width; ++j)
                m_mapped += pat[j] >= 0 ? group.count : 0;
            m_ops.push_back(group);
            e += std::size_t(group.width) * group.count;
            continue;
        }
        if (!pixelAt(e, kind, src)) {
            if (valid(map[e])) {
                m_ops.push_back({std::uint32_t(e), std::uint32_t(map[e]), 0, 1, Kind::Byte, false, 1});
                ++m_mapped;
            }
            ++e;
            continue;
        }
        Op op{std::uint32_t(e), std::uint32_t(src), 0, 1, kind, false, 3};
        std::int64_t last = src;
        std::int64_t highest = src;
        std::size_t next = e + 3;
        Kind k2{};
        std::int64_t s2 = 0;
        if (pixelAt(next, k2, s2) && k2 == kind) {
            op.step = std::int32_t(s2 - src);
            do {
                last = s2;
                highest = std::max(highest, s2);
                ++op.count;
                next += 3;
            } while (pixelAt(next, k2, s2) && k2 == kind && s2 - last == op.step);
        }
        // Reading 4 bytes of each pixel but the last stays inside the body when no pixel of
        // the run lies in its last 3 bytes.
        op.wide = op.count > 1 && std::uint64_t(highest) + 4 <= bodyBytes;
        m_mapped += 3 * std::size_t(op.count);
        m_ops.push_back(op);
        e = next;
    }

    // The runs read in the order of their sources: the frame body goes through the caches once,
    // front to back, whatever order the ports take its rows in.
    auto lowest = [](const Op& op) {
        return std::int64_t(op.src) + (op.step < 0 ? std::int64_t(op.step) * (std::int64_t(op.count) - 1) : 0);
    };
    std::stable_sort(m_ops.begin(), m_ops.end(), [&](const Op& a, const Op& b) { return lowest(a) < lowest(b); });

    const int widest = std::min(shuffleBytes, widestShuffle());
    if (widest >= 16)
        compileShuffles(widest >= 64 ? 64 : 16);

    // Each long run asks for the source of the next long one (short runs between them are
    // quick and their bytes near).
    std::size_t last = m_ops.size();
    for (std::size_t k = m_ops.size(); k-- > 0;) {
        if (m_ops[k].count <= kLongRun)
            continue;
        m_ops[k].nextLong = std::uint32_t(last);
        last = k;
    }
    m_firstLong = std::uint32_t(last);
}

// Runs go through byte shuffles of V bytes: k units per step read from one window of V bytes
// that starts with the lowest source of the step, their k x width bytes written with one store
// of V bytes. Every run is read upwards: a rising run from its first unit, its store starting
// with the step's first unit (the bytes past them are the next step's); a falling run from
// its last unit down to its first, its store ending with the step's last unit (the bytes
// before them are the next step's). A step is taken only while its window lies inside the
// body and its store inside the run; the rest of the run goes through the narrower shuffle
// and then unit by unit.
void BlockPlan::compileShuffles(int widest)
{
    using Key = std::tuple<std::int32_t, std::uint8_t, Pattern>;
    std::map<Key, std::uint32_t> known;
    for (Op& op : m_ops) {
        if (op.kind == Kind::Byte || op.count < 2)
            continue;
        Pattern pat;
        pat.fill(-128);
        if (op.kind == Kind::Group)
            pat = m_patterns[op.pattern];
        else if (op.kind == Kind::Swap3)
            pat[0] = 2, pat[1] = 1, pat[2] = 0;
        else
            pat[0] = 0, pat[1] = 1, pat[2] = 2;
        int reach = 0; // source bytes of one unit, from its lowest
        for (std::size_t j = 0; j < op.width; ++j)
            reach = std::max(reach, pat[j] + 1);
        const std::int64_t w = op.width;
        const bool falling = op.step < 0;
        const std::int64_t a = falling ? -std::int64_t(op.step) : op.step;
        auto unitsPerStep = [&](std::int64_t v) {
            std::int64_t k = v / w;
            if (a > 0)
                k = std::min(k, (v - reach) / a + 1);
            return reach <= v ? std::max<std::int64_t>(k, 0) : 0;
        };
        const std::int64_t k64 = widest >= 64 ? unitsPerStep(64) : 0;
        const std::int64_t k16 = unitsPerStep(16);
        // Single units per step only for groups (a pixel is quicker byte by byte).
        const bool use64 = k64 >= 2;
        const bool use16 = k16 >= 2 || (op.kind == Kind::Group && k16 >= 1);
        if (!use64 && !use16)
            continue;

        const Key key{op.step, op.width, pat};
        auto found = known.find(key);
        if (found == known.end()) {
            Shuffle sh{};
            sh.units64 = std::uint8_t(use64 ? k64 : 0);
            sh.units16 = std::uint8_t(use16 ? k16 : 0);
            sh.index16.fill(-128);
            // Byte j of the step's t-th unit from the window's start: rising runs count t from
            // the step's first unit, falling runs from its last (the one with the lowest source).
            auto place = [&](std::int64_t v, std::int64_t t, std::int64_t j) {
                return falling ? v - (t + 1) * w + j : t * w + j;
            };
            for (std::int64_t t = 0; t < sh.units64; ++t)
                for (std::int64_t j = 0; j < w; ++j)
                    if (pat[std::size_t(j)] >= 0) {
                        const std::size_t at = std::size_t(place(64, t, j));
                        sh.index64[at] = std::uint8_t(t * a + pat[std::size_t(j)]);
                        sh.keep64 |= std::uint64_t(1) << at;
                    }
            for (std::int64_t t = 0; t < sh.units16; ++t)
                for (std::int64_t j = 0; j < w; ++j)
                    if (pat[std::size_t(j)] >= 0)
                        sh.index16[std::size_t(place(16, t, j))] = std::int8_t(t * a + pat[std::size_t(j)]);
            found = known.emplace(key, std::uint32_t(m_shuffles.size())).first;
            m_shuffles.push_back(sh);
        }
        op.shuffle = found->second;
        const Shuffle& sh = m_shuffles[op.shuffle];
        const std::int64_t n = op.count;
        // Steps of v bytes of k units, the first one done units into the run (counted from its
        // first unit, or from its last for a falling run), while the window and the store stay
        // inside.
        auto steps = [&](std::int64_t done, std::int64_t v, std::int64_t k) {
            std::int64_t taken = 0;
            for (;; done += k, ++taken) {
                // The unit with the lowest source of the step, and where the store starts.
                const std::int64_t low = falling ? n - 1 - done : done;
                const std::int64_t store = falling ? (n - done) * w - v : done * w;
                const std::int64_t from = std::int64_t(op.src) + low * op.step;
                if (done + k > n || store < 0 || store + v > n * w || from < 0
                    || std::uint64_t(from + v) > m_bodyBytes)
                    return taken;
            }
        };
        std::int64_t done = 0;
        if (sh.units64)
            done = steps(0, 64, sh.units64) * sh.units64;
        op.units64 = std::uint32_t(done);
        if (sh.units16)
            done += steps(done, 16, sh.units16) * sh.units16;
        op.units16 = std::uint32_t(done);
    }
}

// Cache lines of the next long run asked for ahead of it: its whole source, up to this many.
constexpr std::int64_t kPrefetchLines = 128;

void BlockPlan::prefetchSource(const std::uint8_t* body, const Op& op) const
{
    // The lines of the run's source in the order they are read: every line of a run of near
    // units, the line of each unit of a run of distant ones (a column of pixels).
    const std::int64_t distance = op.step < 0 ? -std::int64_t(op.step) : std::int64_t(op.step);
    const bool down = op.step < 0 && op.units16 == 0;
    const std::int64_t first =
        op.step < 0 && !down ? std::int64_t(op.src) + std::int64_t(op.step) * (op.count - 1) : std::int64_t(op.src);
    const std::int64_t stride = std::max<std::int64_t>(distance, 64);
    const std::int64_t lines = std::min((distance * (std::int64_t(op.count) - 1) + op.width) / stride + 1, kPrefetchLines);
    const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(body) + std::uintptr_t(first);
    const std::intptr_t move = down ? -stride : stride;
    for (std::int64_t i = 0; i < lines; ++i)
        __builtin_prefetch(reinterpret_cast<const void*>(p + std::uintptr_t(i * move)));
}

void BlockPlan::fill(const std::uint8_t* body, std::uint8_t* block) const
{
    if (!m_shape.reversed.empty())
        std::memset(block, 0, m_shape.bytes);
    if (m_firstLong < m_ops.size())
        prefetchSource(body, m_ops[m_firstLong]);
    constexpr bool little = std::endian::native == std::endian::little;
    for (std::size_t k = 0; k < m_ops.size(); ++k) {
        const Op& op = m_ops[k];
        // The start of the next long run is not where the processor's prefetcher looks next.
        if (op.count > kLongRun && op.nextLong < m_ops.size())
            prefetchSource(body, m_ops[op.nextLong]);
        std::uint8_t* d = block + op.dst;
        const std::uint8_t* s = body + op.src;
        if (op.kind == Kind::Byte) {
            *d = *s;
            continue;
        }
        // Units left for the loops below, from d and s on.
        std::uint32_t n = op.count;
#if defined(__x86_64__)
        if (op.units16 > 0) {
            const Shuffle& sh = m_shuffles[op.shuffle];
            const std::ptrdiff_t w = op.width;
            if (op.step >= 0) {
                if (op.units64 > 0)
                    shuffleRun64(d, s, op.units64 / sh.units64, std::ptrdiff_t(sh.units64) * op.step,
                                 std::ptrdiff_t(sh.units64) * w, sh.index64.data(), sh.keep64);
                if (op.units16 > op.units64)
                    shuffleRun16(d + op.units64 * w, s + std::ptrdiff_t(op.units64) * op.step,
                                 (op.units16 - op.units64) / sh.units16, std::ptrdiff_t(sh.units16) * op.step,
                                 std::ptrdiff_t(sh.units16) * w, sh.index16.data());
                n -= op.units16;
                d += std::size_t(op.units16) * op.width;
                s += std::ptrdiff_t(op.units16) * op.step;
            } else {
                // From the last unit down: the window starts with the lowest unit of the step,
                // the store ends with its highest.
                const std::ptrdiff_t last = std::ptrdiff_t(op.count) - 1;
                if (op.units64 > 0)
                    shuffleRun64(d + std::ptrdiff_t(op.count) * w - 64, s + last * op.step,
                                 op.units64 / sh.units64, -std::ptrdiff_t(sh.units64) * op.step,
                                 -std::ptrdiff_t(sh.units64) * w, sh.index64.data(), sh.keep64);
                if (op.units16 > op.units64)
                    shuffleRun16(d + std::ptrdiff_t(op.count - op.units64) * w - 16,
                                 s + (last - std::ptrdiff_t(op.units64)) * op.step,
                                 (op.units16 - op.units64) / sh.units16, -std::ptrdiff_t(sh.units16) * op.step,
                                 -std::ptrdiff_t(sh.units16) * w, sh.index16.data());
                n -= op.units16;
            }
        }
#endif
        switch (op.kind) {
        case Kind::Byte:
            break;
        case Kind::Group: {
            const std::int8_t* pat = m_patterns[op.pattern].data();
            for (; n > 0; --n, d += op.width, s += op.step)
                for (std::uint32_t j = 0; j < op.width; ++j)
                    d[j] = pat[j] < 0 ? 0 : s[pat[j]];
            break;
        }
        case Kind::Swap3: {
            // 4 bytes a pixel but for the last one (the fourth byte is the next pixel's).
            if (little && op.wide) {
                for (; n > 1; --n, d += 3, s += op.step) {
                    std::uint32_t v;
                    std::memcpy(&v, s, 4);
                    v = __builtin_bswap32(v) >> 8; // bytes s2, s1, s0, 0
                    std::memcpy(d, &v, 4);
                }
            }
            for (; n > 0; --n, d += 3, s += op.step) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
            }
            break;
        }
        case Kind::Copy3: {
            if (op.wide) {
                for (; n > 1; --n, d += 3, s += op.step)
                    std::memcpy(d, s, 4);
            }
            for (; n > 0; --n, d += 3, s += op.step) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
            break;
        }
        }
    }
    for (const auto& [b, e] : m_shape.reversed) {
        for (std::size_t i = b; i < e; ++i)
            block[i] = std::uint8_t(~block[i]);
    }
}

// ---- frame sources ----

const std::uint8_t* Frames24::body(int index, std::size_t& bytes)
{
    const CFrameData* f = m_frames ? m_frames->get(index) : nullptr;
    if (!f)
        return nullptr;
    bytes = f->BodyBytes();
    if (f->HasBody())
        return f->Body();
    if (m_temp.size() < bytes)
        m_temp.resize(bytes);
    if (!ExpandFrameInto(*f, m_temp))
        return nullptr;
    return m_temp.data();
}

Frames5::Frames5(const TFrameList<CFrameDataWY>* framesWY, const TFrameList<CFrameData>* frames,
                 std::array<std::uint8_t, 5> bgWY)
    : m_framesWY(framesWY), m_frames(frames), m_bg(bgWY)
{
}

Frames5::~Frames5() = default;

const std::uint8_t* Frames5::body(int index, std::size_t& bytes)
{
    const CFrameData* f = m_frames ? m_frames->get(index) : nullptr;
    if (!f)
        return nullptr;
    // Only a twin in step with the 24-bit frame carries its picture; one made before the frame
    // was last written (a paint tool, a 24-bit-only operation) or belonging to another frame
    // of a list out of step is left alone.
    const CFrameDataWY* w = m_framesWY ? m_framesWY->get(index) : nullptr;
    if (w && w->InStepWith(*f)) {
        bytes = w->BodyBytes();
        return w->Body();
    }
    if (!m_temp || m_temp->Width() != f->Width() || m_temp->Height() != f->Height()) {
        m_temp = std::make_unique<CFrameDataWY>(f->Width(), f->Height(), m_bg.data());
        m_blank.assign(m_temp->Body(), m_temp->Body() + m_temp->BodyBytes());
    } else {
        std::memcpy(m_temp->Body(), m_blank.data(), m_blank.size());
    }
    CopyFrameToWY(*f, *m_temp);
    ToGrayWY(*m_temp);
    bytes = m_temp->BodyBytes();
    return m_temp->Body();
}

// ---- writing ----

WriteOutcome WriteBlocks(const BlockPlan& plan, FrameSource& frames, int first, int last, ByteSink& sink,
                         const ProgressFn& progress)
{
    auto send = [&](int p) {
        if (progress)
            progress(p);
    };
    WriteOutcome out;
    std::vector<std::uint8_t> block(plan.blockBytes(), 0);
    const long long n = (long long)last - first;
    for (long long j = 0; j < n; ++j) {
        send(ProgressBefore(j, n));
        const int index = int(first + j);
        std::size_t bytes = 0;
        const std::uint8_t* body = frames.body(index, bytes);
        if (!body) {
            out = {WriteFault::FrameMissing, index};
            break;
        }
        if (bytes != plan.bodyBytes()) {
            out = {WriteFault::FrameSize, index};
            break;
        }
        plan.fill(body, block.data());
        if (!sink.write(block.data(), block.size())) {
            out = {WriteFault::WriteFailed, index};
            break;
        }
    }
    send(0);
    return out;
}

namespace {

class DeviceSink final : public ByteSink {
public:
    explicit DeviceSink(QIODevice& d) : m_dev(d) {}
    bool write(const std::uint8_t* data, std::size_t size) override
    {
        return m_dev.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
    }

private:
    QIODevice& m_dev;
};

} // namespace

std::size_t COutData::BodyBytes(MapKind kind) const
{
    const std::size_t stride =
        kind == MapKind::Rgb24 ? CFrameData::Stride(m_geo.frameCols) : CFrameDataWY::Stride(m_geo.frameCols);
    return stride * std::size_t(std::max(m_geo.frameRows, 0));
}

std::vector<std::int32_t> COutData::BuildByteMap(const CCtrlData& ctrl) const
{
    return BuildMap(ctrl, MapKind::Rgb24, m_geo);
}

std::vector<std::int32_t> COutData::BuildByteMap5(const CCtrlData& ctrl) const
{
    return BuildMap(ctrl, MapKind::Channels5, m_geo);
}

WriteOutcome COutData::WriteFile(Writer writer, std::span<const std::int32_t> map, const QString& path,
                                 const CCtrlData& ctrl, FrameSource& frames, int first, int last,
                                 const ProgressFn& progress) const
{
    const MapKind kind = writer == Writer::Rgb24 ? MapKind::Rgb24 : MapKind::Channels5;
    const BlockPlan plan(map, ShapeFor(ctrl, writer, map.size()), BodyBytes(kind));
    WriteOutcome out;
    QString errorText;
    const bool written = gc::writeFileAtomic(path, [&](QIODevice& file) {
        DeviceSink sink(file);
        out = WriteBlocks(plan, frames, first, last, sink, progress);
        return out.ok();
    }, &errorText);
    if (!written && out.ok())
        out = {WriteFault::WriteFailed, -1};
    if (out.fault == WriteFault::WriteFailed)
        out.errorText = errorText;
    return out;
}

WriteOutcome COutData::WriteFrameData(std::span<const std::int32_t> map, const QString& path, const CCtrlData& ctrl,
                                      int first, int last, const ProgressFn& progress) const
{
    Frames24 frames(g_pFrames);
    return WriteFile(Writer::Rgb24, map, path, ctrl, frames, first, last, progress);
}

WriteOutcome COutData::WriteFrameDataW(std::span<const std::int32_t> map, const QString& path, const CCtrlData& ctrl,
                                       int first, int last, const ProgressFn& progress) const
{
    Frames5 frames(g_pFramesWY, g_pFrames, theApp.m_bgColorWY);
    return WriteFile(Writer::W, map, path, ctrl, frames, first, last, progress);
}

WriteOutcome COutData::WriteFrameDataWY(std::span<const std::int32_t> map, const QString& path,
                                        const CCtrlData& ctrl, int first, int last,
                                        const ProgressFn& progress) const
{
    Frames5 frames(g_pFramesWY, g_pFrames, theApp.m_bgColorWY);
    return WriteFile(Writer::WY, map, path, ctrl, frames, first, last, progress);
}

} // namespace card
