// The conversion of a drawing into a wired layout: the grid from the extents, the lines
// chained end to end into runs, the lamps along each run onto one port of the first controller.
//
// The runs are built as repeated passes over the work list (a segment joins the chain when an
// end of it meets the chain's head or tail); an endpoint index finds the next segment of a pass
// (the lowest work-list index at or after the pass position that meets an end), so a pass costs
// what it places. The lamps are bucketed on a grid for the collection along each segment.
#include "layout/dxf/DxfFile.h"

#include "core/model/CtrlData.h"
#include "layout/file/LayoutFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace {

constexpr int kPorts = CCtrlData::kMaxPorts;

// ---- the endpoint index of the chaining ----
// The segment ends bucketed on a grid of cells at least d wide (an open-addressing table from
// cell to the first end in it, the ends of one cell linked); placed segments are passed over.
class EndpointIndex {
public:
    EndpointIndex(const std::vector<DXFLine>& lines, double d) : m_lines(lines), m_d(d)
    {
        double maxAbs = 0;
        for (const DXFLine& l : lines)
            maxAbs = std::max({maxAbs, std::fabs(l.x1), std::fabs(l.y1), std::fabs(l.x2), std::fabs(l.y2)});
        m_cell = std::max(2 * d, maxAbs * 1e-15);
        m_usable = d > 0 && std::isfinite(d) && m_cell > 0 && !lines.empty();
        if (!m_usable)
            return;
        std::size_t cap = 16;
        while (cap < lines.size() * 4)
            cap *= 2;
        m_mask = cap - 1;
        m_keys.assign(cap, 0);
        m_heads.assign(cap, -1);
        m_next.assign(lines.size() * 2, -1);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            Insert(Key(Cell(lines[i].x1), Cell(lines[i].y1)), std::int32_t(2 * i));
            Insert(Key(Cell(lines[i].x2), Cell(lines[i].y2)), std::int32_t(2 * i + 1));
        }
    }
    // The lowest index >= from of a segment not yet placed with an end within d of (hx, hy) or
    // of (tx, ty); -1 when there is none.
    long long Next(std::size_t from, const std::vector<char>& placed, double hx, double hy, double tx, double ty) const
    {
        if (!m_usable)
            return -1;
        long long best = -1;
        Look(from, placed, hx, hy, best);
        Look(from, placed, tx, ty, best);
        return best;
    }
    bool Meets(double ax, double ay, double bx, double by) const
    {
        return std::fabs(ax - bx) < m_d && std::fabs(ay - by) < m_d;
    }

private:
    static std::uint64_t Key(long long bx, long long by)
    {
        // Never 0, which marks a free slot.
        return ((std::uint64_t(bx) * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t(by) + 0x632BE59BD9B4E019ull)) | 1ull << 63;
    }
    std::size_t Slot(std::uint64_t key) const
    {
        std::size_t i = std::size_t((key * 0xD6E8FEB86659FD93ull) >> 20) & m_mask;
        while (m_keys[i] != 0 && m_keys[i] != key)
            i = (i + 1) & m_mask;
        return i;
    }
    void Insert(std::uint64_t key, std::int32_t end)
    {
        const std::size_t i = Slot(key);
        m_keys[i] = key;
        m_next[std::size_t(end)] = m_heads[i];
        m_heads[i] = end;
    }
    long long Cell(double v) const { return (long long)std::floor(v / m_cell); }

    void Look(std::size_t from, const std::vector<char>& placed, double x, double y, long long& best) const
    {
        const long long x0 = Cell(x - m_d), x1 = Cell(x + m_d), y0 = Cell(y - m_d), y1 = Cell(y + m_d);
        for (long long cy = y0; cy <= y1; ++cy)
            for (long long cx = x0; cx <= x1; ++cx) {
                const std::uint64_t key = Key(cx, cy);
                const std::size_t slot = Slot(key);
                if (m_keys[slot] != key)
                    continue;
                for (std::int32_t end = m_heads[slot]; end >= 0; end = m_next[std::size_t(end)]) {
                    const std::size_t i = std::size_t(end) / 2;
                    if (placed[i] || i < from || (best >= 0 && (long long)i >= best))
                        continue;
                    const DXFLine& l = m_lines[i];
                    if ((end & 1) ? Meets(l.x2, l.y2, x, y) : Meets(l.x1, l.y1, x, y))
                        best = (long long)i;
                }
            }
    }

    const std::vector<DXFLine>& m_lines;
    double m_d;
    double m_cell = 0;
    bool m_usable = false;
    std::size_t m_mask = 0;
    std::vector<std::uint64_t> m_keys;
    std::vector<std::int32_t> m_heads;
    std::vector<std::int32_t> m_next;
};

void Reverse(DXFLine& l)
{
    std::swap(l.x1, l.x2);
    std::swap(l.y1, l.y2);
    std::swap(l.z1, l.z2);
}

// ---- the lamps on a grid of buckets ----
class PointGrid {
public:
    explicit PointGrid(const std::vector<CPoint3D>& points) : m_points(points), m_taken(points.size(), 0)
    {
        m_left = points.size();
        if (points.empty())
            return;
        double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
        for (const CPoint3D& p : points) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
            m_maxSize = std::max(m_maxSize, p.size);
        }
        m_x0 = x0;
        m_y0 = y0;
        const double w = x1 - x0, h = y1 - y0;
        // About one lamp per bucket, and no more buckets than four per lamp.
        const double area = std::max(w, 1e-300) * std::max(h, 1e-300);
        double cell = std::sqrt(area / double(points.size()));
        cell = std::max({cell, m_maxSize, std::max(w, h) / 4096.0, 1e-9});
        m_cell = cell;
        m_gw = std::min<long long>((long long)(w / cell) + 1, 1 << 16);
        m_gh = std::min<long long>((long long)(h / cell) + 1, 1 << 16);
        while (m_gw * m_gh > (long long)points.size() * 4 + 16) {
            m_cell *= 2;
            m_gw = (long long)(w / m_cell) + 1;
            m_gh = (long long)(h / m_cell) + 1;
        }
        m_start.assign(std::size_t(m_gw * m_gh + 1), 0);
        for (const CPoint3D& p : points)
            ++m_start[std::size_t(Bucket(p.x, p.y) + 1)];
        for (std::size_t i = 1; i < m_start.size(); ++i)
            m_start[i] += m_start[i - 1];
        m_items.resize(points.size());
        std::vector<std::uint32_t> fill(m_start.begin(), m_start.end() - 1);
        for (std::size_t i = 0; i < points.size(); ++i)
            m_items[fill[std::size_t(Bucket(points[i].x, points[i].y))]++] = std::uint32_t(i);
    }

    // Every lamp not taken whose position lies in the box widened by up to the largest lamp
    // size (a superset), in list order.
    template <typename Fn>
    void Visit(double bx0, double by0, double bx1, double by1, double widen, Fn&& fn) const
    {
        if (m_points.empty() || m_left == 0)
            return;
        const long long c0 = Clamp((bx0 - widen - m_x0) / m_cell, m_gw), c1 = Clamp((bx1 + widen - m_x0) / m_cell, m_gw);
        const long long r0 = Clamp((by0 - widen - m_y0) / m_cell, m_gh), r1 = Clamp((by1 + widen - m_y0) / m_cell, m_gh);
        m_found.clear();
        if ((c1 - c0 + 1) * (r1 - r0 + 1) > (long long)m_left) {
            for (std::size_t i = 0; i < m_points.size(); ++i)
                if (!m_taken[i])
                    fn(std::uint32_t(i));
            return;
        }
        for (long long r = r0; r <= r1; ++r)
            for (long long c = c0; c <= c1; ++c) {
                const std::size_t b = std::size_t(r * m_gw + c);
                for (std::uint32_t k = m_start[b]; k < m_start[b + 1]; ++k)
                    if (!m_taken[m_items[k]])
                        m_found.push_back(m_items[k]);
            }
        std::sort(m_found.begin(), m_found.end());
        for (std::uint32_t i : m_found)
            fn(i);
    }
    double MaxSize() const { return m_maxSize; }
    bool Taken(std::size_t i) const { return m_taken[i] != 0; }
    void Take(std::size_t i)
    {
        if (!m_taken[i]) {
            m_taken[i] = 1;
            --m_left;
            while (m_first < m_points.size() && m_taken[m_first])
                ++m_first;
        }
    }
    void Give(std::size_t i)
    {
        if (m_taken[i]) {
            m_taken[i] = 0;
            ++m_left;
            m_first = std::min(m_first, i);
        }
    }
    // The first lamp of the list not taken, or null.
    const CPoint3D* First() const { return m_first < m_points.size() ? &m_points[m_first] : nullptr; }
    std::size_t Left() const { return m_left; }

private:
    static long long Clamp(double v, long long n)
    {
        if (!(v > 0))
            return 0;
        if (!(v < double(n - 1)))
            return n - 1;
        return (long long)v;
    }
    long long Bucket(double x, double y) const
    {
        return Clamp((y - m_y0) / m_cell, m_gh) * m_gw + Clamp((x - m_x0) / m_cell, m_gw);
    }

    const std::vector<CPoint3D>& m_points;
    std::vector<char> m_taken;
    std::size_t m_left = 0;
    std::size_t m_first = 0;
    double m_x0 = 0, m_y0 = 0, m_cell = 1, m_maxSize = 0;
    long long m_gw = 1, m_gh = 1;
    std::vector<std::uint32_t> m_start;
    std::vector<std::uint32_t> m_items;
    mutable std::vector<std::uint32_t> m_found;
};

// The markers sorted by x for the look-up near a chain's ends.
class MarkerIndex {
public:
    explicit MarkerIndex(const std::vector<DxfMarker>& markers) : m_markers(markers)
    {
        m_byX.resize(markers.size());
        for (std::size_t i = 0; i < markers.size(); ++i)
            m_byX[i] = std::uint32_t(i);
        std::sort(m_byX.begin(), m_byX.end(), [&](std::uint32_t a, std::uint32_t b) { return markers[a].x < markers[b].x; });
    }
    // The first marker of the list strictly within t of (x, y), or -1.
    long long Near(double x, double y, double t) const
    {
        if (!(t > 0))
            return -1;
        auto lo = std::lower_bound(m_byX.begin(), m_byX.end(), x - t,
                                   [&](std::uint32_t i, double v) { return m_markers[i].x < v; });
        long long best = -1;
        for (auto it = lo; it != m_byX.end() && m_markers[*it].x < x + t; ++it) {
            const DxfMarker& m = m_markers[*it];
            if (std::fabs(m.x - x) < t && std::fabs(m.y - y) < t && (best < 0 || *it < best))
                best = *it;
        }
        return best;
    }

private:
    const std::vector<DxfMarker>& m_markers;
    std::vector<std::uint32_t> m_byX;
};

// Cell of a coordinate: trunc(v + 0.5) held to 0 .. n - 1.
std::uint32_t CellOf(double v, int n)
{
    const double t = std::trunc(v + 0.5);
    if (!(t > 0))
        return 0;
    if (t >= n - 1)
        return std::uint32_t(n - 1);
    return std::uint32_t(t);
}

struct Chain {
    std::vector<std::uint32_t> cells; // in wiring order
    std::vector<int> lamps;           // the lamps (indices into m_points) in the same order
    int markerPort = -1;              // the port a marker named, or -1
};

} // namespace

DxfGrid DxfGridFor(double minX, double minY, double maxX, double maxY, float sx, float sy)
{
    DxfGrid g;
    if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) {
        g.message = DxfMsg::BadSpacing;
        return g;
    }
    g.hundredths = maxX - minX < 1.0;
    const double f = g.hundredths ? 100.0 : 1.0;
    const double cols = std::trunc((maxX - minX) * sx * f + 1.5);
    const double rows = std::trunc((maxY - minY) * sy * f + 1.5);
    if (!layout::GridSizeFits(cols, rows)) {
        g.message = DxfMsg::GridTooLarge;
        g.wantCols = cols;
        g.wantRows = rows;
        return g;
    }
    g.cols = int(cols);
    g.rows = int(rows);
    return g;
}

DxfConversion CDxfFile::PlanConversion(float sx, float sy) const
{
    DxfConversion out;
    const DxfGrid grid = DxfGridFor(m_minX, m_minY, m_maxX, m_maxY, sx, sy);
    out.message = grid.message;
    out.wantCols = grid.wantCols;
    out.wantRows = grid.wantRows;
    if (!out.ok())
        return out;
    out.cols = grid.cols;
    out.rows = grid.rows;
    out.hundredths = grid.hundredths;
    if (m_points.empty())
        return out;

    const double f = grid.hundredths ? 100.0 : 1.0;
    const double d = m_points.front().size * 0.5;
    std::vector<char> placed(m_lines.size(), 0);
    const EndpointIndex ends(m_lines, d);
    PointGrid lamps(m_points);
    const MarkerIndex markers(m_markers);
    std::vector<Chain> chains;
    std::size_t firstLeft = 0;
    std::vector<DXFLine> chain;

    while (true) {
        while (firstLeft < m_lines.size() && placed[firstLeft])
            ++firstLeft;
        if (firstLeft >= m_lines.size())
            break;
        // A new chain from the first segment left.
        chain.clear();
        std::vector<DXFLine> front; // segments put first, last put first at the back
        placed[firstLeft] = 1;
        DXFLine seed = m_lines[firstLeft];
        double hx = seed.x1, hy = seed.y1, tx = seed.x2, ty = seed.y2;
        chain.push_back(seed);
        bool any = true;
        while (any) {
            any = false;
            std::size_t pos = 0;
            for (;;) {
                // The segment at the pass position is the lowest candidate: when it meets an
                // end (runs written in order) the index need not be asked.
                long long i = -1;
                if (pos < m_lines.size() && !placed[pos]) {
                    const DXFLine& n = m_lines[pos];
                    if (ends.Meets(n.x1, n.y1, hx, hy) || ends.Meets(n.x2, n.y2, hx, hy) || ends.Meets(n.x1, n.y1, tx, ty)
                        || ends.Meets(n.x2, n.y2, tx, ty))
                        i = (long long)pos;
                }
                if (i < 0)
                    i = ends.Next(pos, placed, hx, hy, tx, ty);
                if (i < 0)
                    break;
                DXFLine s = m_lines[std::size_t(i)];
                if (ends.Meets(s.x1, s.y1, hx, hy)) {
                    Reverse(s);
                    front.push_back(s);
                    hx = s.x1;
                    hy = s.y1;
                } else if (ends.Meets(s.x2, s.y2, hx, hy)) {
                    front.push_back(s);
                    hx = s.x1;
                    hy = s.y1;
                } else if (ends.Meets(s.x1, s.y1, tx, ty)) {
                    chain.push_back(s);
                    tx = s.x2;
                    ty = s.y2;
                } else {
                    Reverse(s);
                    chain.push_back(s);
                    tx = s.x2;
                    ty = s.y2;
                }
                placed[std::size_t(i)] = 1;
                pos = std::size_t(i) + 1;
                any = true;
            }
        }
        std::reverse(front.begin(), front.end());
        front.insert(front.end(), chain.begin(), chain.end());
        chain.swap(front);
        ++out.chains;

        // The lamps along the chain.
        Chain c;
        bool prepend = true;
        lamps.Visit(tx, ty, tx, ty, 1.0, [&](std::uint32_t k) {
            const CPoint3D& p = m_points[k];
            if (std::fabs(p.x - tx) < 1.0 && std::fabs(p.y - ty) < 1.0)
                prepend = false;
        });
        if (!m_markers.empty() && lamps.First()) {
            const double t = lamps.First()->size;
            long long m = markers.Near(hx, hy, t);
            if (m >= 0) {
                prepend = false;
            } else {
                m = markers.Near(tx, ty, t);
                if (m >= 0)
                    prepend = true;
            }
            if (m >= 0) {
                const int index = m_markers[std::size_t(m)].index;
                if (index >= 0 && index < kPorts)
                    c.markerPort = index;
            }
        }
        std::vector<std::pair<double, int>> found;
        const double widen = lamps.MaxSize();
        for (const DXFLine& s : chain) {
            found.clear();
            const double a = s.y1 - s.y2, b = s.x2 - s.x1;
            const double norm = std::sqrt(a * a + b * b);
            lamps.Visit(std::min(s.x1, s.x2), std::min(s.y1, s.y2), std::max(s.x1, s.x2), std::max(s.y1, s.y2), widen,
                        [&](std::uint32_t k) {
                            const CPoint3D& p = m_points[k];
                            if (!(std::min(s.x1, s.x2) - p.size <= p.x && p.x <= std::max(s.x1, s.x2) + p.size
                                  && std::min(s.y1, s.y2) - p.size <= p.y && p.y <= std::max(s.y1, s.y2) + p.size))
                                return;
                            // Distance from the line, relative to the segment's start.
                            if (!(norm > 0))
                                return;
                            const double dist = std::fabs(a * (p.x - s.x1) + b * (p.y - s.y1)) / norm;
                            if (dist < p.size)
                                found.emplace_back(std::fabs(p.x - s.x1) + std::fabs(p.y - s.y1), int(k));
                        });
            std::stable_sort(found.begin(), found.end(),
                             [](const auto& l, const auto& r) { return l.first < r.first; });
            for (const auto& [dist, k] : found) {
                lamps.Take(std::size_t(k));
                const CPoint3D& p = m_points[std::size_t(k)];
                const std::uint32_t col = CellOf((p.x - m_minX) * f * sx, out.cols);
                const std::uint32_t row = CellOf((m_maxY - p.y) * f * sy, out.rows);
                c.cells.push_back((row << 16) | col);
                c.lamps.push_back(k);
            }
        }
        if (prepend) {
            std::reverse(c.cells.begin(), c.cells.end());
            std::reverse(c.lamps.begin(), c.lamps.end());
        }
        chains.push_back(std::move(c));
    }
    out.lastChain = chain;

    // Ports: the marked runs first, then each other run its own number (its place in the order
    // of runs) or, when that is claimed, the next free port.
    std::vector<int> portOf(chains.size(), -1);
    std::vector<char> claimed(kPorts, 0);
    for (std::size_t k = 0; k < chains.size(); ++k) {
        const int m = chains[k].markerPort;
        if (m < 0 || chains[k].cells.empty())
            continue;
        if (claimed[std::size_t(m)]) {
            ++out.markerConflicts;
            continue;
        }
        claimed[std::size_t(m)] = 1;
        portOf[k] = m;
    }
    for (std::size_t k = 0; k < chains.size(); ++k) {
        if (portOf[k] >= 0 || chains[k].cells.empty())
            continue;
        int port = -1;
        for (std::size_t p = std::min<std::size_t>(k, kPorts); p < kPorts && port < 0; ++p)
            if (!claimed[p])
                port = int(p);
        for (std::size_t p = 0; p < std::min<std::size_t>(k, kPorts) && port < 0; ++p)
            if (!claimed[p])
                port = int(p);
        if (port < 0) {
            out.unwiredLamps += int(chains[k].cells.size());
            for (int lamp : chains[k].lamps)
                lamps.Give(std::size_t(lamp));
            continue;
        }
        claimed[std::size_t(port)] = 1;
        portOf[k] = port;
    }
    std::vector<std::pair<int, std::size_t>> order;
    for (std::size_t k = 0; k < chains.size(); ++k)
        if (portOf[k] >= 0)
            order.emplace_back(portOf[k], k);
    std::sort(order.begin(), order.end());
    for (const auto& [port, k] : order) {
        out.ports.emplace_back(port, std::move(chains[k].cells));
        out.wiredLamps += int(chains[k].lamps.size());
        out.taken.insert(out.taken.end(), chains[k].lamps.begin(), chains[k].lamps.end());
    }
    std::sort(out.taken.begin(), out.taken.end());
    out.offRunLamps = int(lamps.Left()) - out.unwiredLamps;
    return out;
}

bool CDxfFile::ConvertToLayout(float sx, float sy, IDxfLayoutTarget& target, DxfConversion* report)
{
    DxfConversion plan = PlanConversion(sx, sy);
    if (!plan.ok()) {
        if (report)
            *report = std::move(plan);
        return false;
    }
    target.NewLayout(plan.cols, plan.rows);
    CCtrlData* ctrl = target.FirstController();
    if (ctrl) {
        for (auto& [port, cells] : plan.ports)
            ctrl->m_ports[std::size_t(port)] = cells;
    }
    const bool wired = ctrl && plan.wiredLamps > 0;
    if (wired) {
        std::vector<CPoint3D> left;
        left.reserve(m_points.size() - plan.taken.size());
        std::size_t t = 0;
        for (std::size_t i = 0; i < m_points.size(); ++i) {
            if (t < plan.taken.size() && std::size_t(plan.taken[t]) == i) {
                ++t;
                continue;
            }
            left.push_back(m_points[i]);
        }
        m_points.swap(left);
    }
    if (!m_lines.empty())
        m_lines = plan.lastChain;
    target.PortsChanged();
    if (report)
        *report = std::move(plan);
    return wired;
}
