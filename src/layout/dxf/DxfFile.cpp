/*
 * Reads the text of a drawing into lists of points, lines, insert points, markers and layers,
 * guesses the grid spacing from the points and paints a preview. CDxfFile::Read fills a new object
 * through Reader and moves it over the old one only on success, so a refused drawing leaves the
 * previous contents alone. PairReader cuts the buffer into code and value pairs, NextEntity
 * gathers them into entities, and ReadEntity hands each to the method for its type. Reader goes
 * over the buffer several times: for the layers, for choosing the mode while reading as mode 0,
 * and again from the start if mode 1 wins. Pairs and entities are views into the byte array, which
 * must outlive the Reader.
 */
#include "layout/dxf/DxfFile.h"

#include "layout/file/LayoutMessages.h"
#include "platform/ByteStream.h"

#include <QFileInfo>
#include <QObject>
#include <QPainter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string_view>
#include <unordered_map>

namespace {

// ---------------------------------------------------------------- line pairs

struct Pair {
    int code = 0;
    // Points into the buffer being read; it is copied to a std::string wherever it has to outlast
    // the read.
    std::string_view value;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

inline std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The pairs of a buffer: a group-code line, then a value line.
class PairReader {
public:
    enum class State { Ok, End, BadCode };
    PairReader(const char* begin, const char* end) : m_begin(begin), m_p(begin), m_end(end) {}

    State Next(Pair& out)
    {
        // End and BadCode stick: further calls return the same state until Seek clears it.
        if (m_state != State::Ok)
            return m_state;
        std::string_view codeLine, valueLine;
        if (!Line(codeLine)) {
            return m_state = State::End;
        }
        codeLine = Trim(codeLine);
        // A blank last line counts as the normal end. A blank line with more data after it reaches
        // the digit test below and gives BadCode.
        if (codeLine.empty() && m_p >= m_end)
            return m_state = State::End;
        // An integer (0 .. 9999, leading zeros allowed), with an optional sign.
        const char* c = codeLine.data();
        const char* last = c + codeLine.size();
        bool negative = false;
        if (c != last && (*c == '+' || *c == '-'))
            negative = *c++ == '-';
        // At most six digits are taken, so the int sum below cannot overflow before the 9999 limit
        // is tested: "000010" gives 10, while seven digits are refused.
        if (c == last || last - c > 6)
            return m_state = State::BadCode;
        int code = 0;
        for (; c != last; ++c) {
            if (*c < '0' || *c > '9')
                return m_state = State::BadCode;
            code = code * 10 + (*c - '0');
        }
        if (code > 9999)
            return m_state = State::BadCode;
        if (negative)
            code = -code;
        if (!Line(valueLine))
            return m_state = State::End; // a code without its value: the file is cut there
        out.code = code;
        out.value = Trim(valueLine);
        return State::Ok;
    }
    // Where the next pair starts, and back to a position read before.
    const char* Position() const { return m_p; }
    // Clears the state as well, because a pass usually stops at End and the next pass could read
    // nothing otherwise.
    void Seek(const char* p)
    {
        m_p = p;
        m_state = State::Ok;
    }
    void Rewind() { Seek(m_begin); }

private:
    bool Line(std::string_view& out)
    {
        if (m_p >= m_end)
            return false;
        // Splits at the line feed only; a carriage return stays in the line and is removed by the
        // caller's Trim. A last line without a line feed is still delivered.
        const void* nl = std::memchr(m_p, '\n', std::size_t(m_end - m_p));
        const char* e = nl ? static_cast<const char*>(nl) : m_end;
        out = std::string_view(m_p, std::size_t(e - m_p));
        m_p = nl ? e + 1 : m_end;
        return true;
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    State m_state = State::Ok;
};

// A number of a value line; false when it is none.
bool Number(std::string_view s, double& out)
{
    const char* first = s.data();
    const char* last = first + s.size();
    // std::from_chars does not accept a leading plus sign, so it is stepped over here for both
    // ways of converting.
    if (first != last && *first == '+')
        ++first;
    // Plain decimals of up to 15 digits: the digits and the power of ten are exact doubles, so
    // one division gives the correctly rounded value, as the full conversion would.
    {
        static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const char* c = first;
        bool negative = false;
        if (c != last && *c == '-') {
            negative = true;
            ++c;
        }
        std::uint64_t m = 0;
        // fraction is -1 until a point is seen and then counts the digits after it: "12.50" gives
        // m = 1250 and fraction = 2, so 1250 / 100 = 12.5.
        int digits = 0, fraction = -1;
        for (; c != last; ++c) {
            if (*c >= '0' && *c <= '9') {
                m = m * 10 + std::uint64_t(*c - '0');
                ++digits;
                if (fraction >= 0)
                    ++fraction;
            } else if (*c == '.' && fraction < 0) {
                fraction = 0;
            } else {
                break;
            }
        }
        // Exponents, trailing text and longer numbers go on to from_chars. A long run of digits
        // may have wrapped m by then, but m is used only with 15 digits or fewer.
        if (c == last && digits > 0 && digits <= 15) {
            const double v = double(m) / kPow10[fraction > 0 ? fraction : 0];
            out = negative ? -v : v;
            return true;
        }
    }
    double v = 0;
    const auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        out = std::numeric_limits<double>::infinity(); // refused by the range check
        return true;
    }
    // Only a value that does not start with a number is refused; text after the number is ignored,
    // so "12abc" reads as 12.
    if (r.ec != std::errc() || r.ptr == first)
        return false;
    out = v;
    return true;
}

// Gives 0 for text that is no number and for infinite values, and otherwise drops the fraction.
// The clamp comes before the cast because converting a double outside the int range is undefined.
int Integer(std::string_view s)
{
    double v = 0;
    if (!Number(s, v) || !std::isfinite(v))
        return 0;
    return int(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Stops at the first character that is no hex digit, so "1A" gives 26 and empty text gives 0. Of
// more than eight digits the last eight remain, as the earlier ones are shifted out.
std::uint32_t Hex(std::string_view s)
{
    std::uint32_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        v = (v << 4) | std::uint32_t(d);
    }
    return v;
}

// The groups of one entity, up to the next code 0.
struct Entity {
    std::string_view type;
    std::vector<Pair> groups;

    // Returns the first group with this code. The pointer holds until groups changes, which the
    // next NextEntity call on the same Entity does.
    const Pair* Find(int code) const
    {
        for (const Pair& g : groups)
            if (g.code == code)
                return &g;
        return nullptr;
    }
    std::string_view Text(int code) const
    {
        const Pair* g = Find(code);
        return g ? g->value : std::string_view();
    }
};

// ---------------------------------------------------------------- the reader

class Reader {
public:
    // Keeps a reference to the target and raw pointers into bytes, so both must stay alive and
    // bytes unchanged while the Reader is used.
    Reader(CDxfFile& d, const QByteArray& bytes)
        : m_d(d), m_pairs(bytes.constData(), bytes.constData() + bytes.size())
    {
    }

    DxfMsg Run();

private:
    // The next entity: the type at code 0, then its groups up to the next code 0. False at the
    // end, and for an entity that the end of the data (or a line that is no group code) cuts.
    bool NextEntity(Entity& e);
    // Numbers of an entity: false (the file is refused) for one out of range.
    bool Coord(const Entity& e, int code, double fallback, double& out);
    bool Check(double v);

    void ReadLayers();
    DxfMsg ProbeAndReadEntities();
    DxfMsg ReadCurveEntities();
    DxfMsg ReadEntity(const Entity& e, bool curveMode);
    DxfMsg ReadLine(const Entity& e, bool curveMode);
    DxfMsg ReadPolyline(const Entity& head, bool curveMode);
    DxfMsg ReadLwPolyline(const Entity& e, bool curveMode);
    DxfMsg ReadSpline(const Entity& e);
    // The (10, 20) points of an entity in order; false (refused) for one out of range.
    bool Vertices(const Entity& e, std::vector<std::pair<double, double>>& out);
    DxfMsg ReadRound(const Entity& e, bool ellipse, bool curveMode);
    DxfMsg ReadInsert(const Entity& e);
    DxfMsg ReadText(const Entity& e, bool mtext);
    DxfMsg AddPolylinePoint(double sumX, double sumY, int n, double lastX, double lastY);
    bool LayerOff(std::string_view name) const;
    bool LayerOn(std::string_view name) const;
    bool NearListedPoint(double x, double y);
    void IndexPoint(const CPoint3D& p);
    DxfMsg AddPoint(const CPoint3D& p);

    CDxfFile& m_d;
    PairReader m_pairs;
    // The code 0 pair that ended the last entity and starts the next one. It is valid only while
    // m_havePending is set, and has to be dropped whenever the pair reader is rewound.
    Pair m_pending;
    bool m_havePending = false;
    // Set by Check and kept until mode 1 starts afresh, so a range failure also surfaces through
    // ReadEntity and Run.
    bool m_bad = false;
    std::unordered_map<std::string, int> m_layerColour;
    // Work space of Vertices, kept between entities to reuse its memory; each call overwrites it.
    std::vector<std::pair<double, double>> m_vertices;
    // The 0.001 duplicate test of polylines: points bucketed by thousandths.
    bool m_indexed = false;
    // Maps a bucket key to positions in m_points. The positions stay right only while points are
    // appended, so clearing the points must clear this map and m_indexed too.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_buckets;
};

// Refuses NaN, infinity and anything beyond kMaxCoordinate in either direction; the limit itself
// passes. The failure is also noted in m_bad.
bool Reader::Check(double v)
{
    if (!std::isfinite(v) || std::fabs(v) > CDxfFile::kMaxCoordinate) {
        m_bad = true;
        return false;
    }
    return true;
}

// out holds the fallback whenever no usable value was read, also after a failure. Only a number
// that is out of range makes the result false.
bool Reader::Coord(const Entity& e, int code, double fallback, double& out)
{
    out = fallback;
    const Pair* g = e.Find(code);
    if (!g)
        return true;
    double v = 0;
    if (!Number(g->value, v))
        return true; // not a number: as if the group were missing
    if (!Check(v))
        return false;
    out = v;
    return true;
}

bool Reader::NextEntity(Entity& e)
{
    e.groups.clear();
    Pair p;
    if (m_havePending) {
        p = m_pending;
        m_havePending = false;
    } else {
        for (;;) {
            if (m_pairs.Next(p) != PairReader::State::Ok)
                return false;
            if (p.code == 0)
                break;
        }
    }
    e.type = p.value;
    // Ends at the next code 0, which is kept as the pending pair so that no type is lost between
    // calls. An EOF entry with nothing after it therefore returns false here; callers see the type
    // "EOF" only when another code 0 follows.
    while (m_pairs.Next(p) == PairReader::State::Ok) {
        if (p.code == 0) {
            m_pending = p;
            m_havePending = true;
            return true;
        }
        e.groups.push_back(p);
    }
    // The data ended inside this entity: its groups may be cut short, so it is not read.
    return false;
}

// Runs from the start to the first ENDTAB that follows a LAYER; an ENDTAB of an earlier table is
// passed because no layer is listed yet. Without layers the search goes on to the EOF entry or the
// end of the data.
void Reader::ReadLayers()
{
    Entity e;
    while (NextEntity(e)) {
        if (e.type == "LAYER") {
            DxfLayer layer;
            layer.name = std::string(e.Text(2));
            layer.colour = Integer(e.Text(62));
            // emplace keeps the first colour when a name occurs twice, although m_layers lists
            // both entries.
            m_layerColour.emplace(layer.name, layer.colour);
            m_d.m_layers.push_back(std::move(layer));
        } else if (e.type == "ENDTAB" && !m_d.m_layers.empty()) {
            break;
        } else if (e.type == "EOF") {
            break;
        }
    }
    m_d.m_hasLayerTable = !m_d.m_layers.empty();
}

// A negative colour marks a layer as off. LayerOff and LayerOn are not opposites: a name missing
// from an existing table is neither, so in mode 0 a circle or insert on it is kept while a line on
// it is left out.
bool Reader::LayerOff(std::string_view name) const
{
    if (!m_d.m_hasLayerTable)
        return false;
    const auto it = m_layerColour.find(std::string(name));
    return it != m_layerColour.end() && it->second < 0;
}

bool Reader::LayerOn(std::string_view name) const
{
    if (!m_d.m_hasLayerTable)
        return true;
    const auto it = m_layerColour.find(std::string(name));
    return it != m_layerColour.end() && it->second >= 0;
}

// Different cells may share a key; that only costs extra comparisons, because NearListedPoint
// tests the real coordinates. The casts to unsigned make negative cells and the wrapping product
// well defined.
std::uint64_t BucketKey(long long bx, long long by)
{
    return (std::uint64_t(bx) * 0x9E3779B97F4A7C15ull) ^ std::uint64_t(by);
}

// Both the width of a bucket and the tolerance of the duplicate test. The search over neighbouring
// cells relies on the two being equal.
constexpr double kDuplicate = 0.001;

// Indexes the last point of the list, so it must be called right after p was appended.
void Reader::IndexPoint(const CPoint3D& p)
{
    const long long bx = (long long)std::floor(p.x / kDuplicate);
    const long long by = (long long)std::floor(p.y / kDuplicate);
    m_buckets[BucketKey(bx, by)].push_back(std::uint32_t(m_d.m_points.size() - 1));
}

bool Reader::NearListedPoint(double x, double y)
{
    // The index is built at the first polyline, from the points listed so far; from then on
    // AddPoint and AddPolylinePoint keep it up to date.
    if (!m_indexed) {
        m_indexed = true;
        const std::size_t n = m_d.m_points.size();
        for (std::size_t i = 0; i < n; ++i) {
            const CPoint3D& p = m_d.m_points[i];
            const long long bx = (long long)std::floor(p.x / kDuplicate);
            const long long by = (long long)std::floor(p.y / kDuplicate);
            m_buckets[BucketKey(bx, by)].push_back(std::uint32_t(i));
        }
    }
    const long long bx = (long long)std::floor(x / kDuplicate);
    const long long by = (long long)std::floor(y / kDuplicate);
    // Two points closer than the cell width can lie on either side of a cell border, so the eight
    // cells around are searched as well.
    for (long long dy = -1; dy <= 1; ++dy)
        for (long long dx = -1; dx <= 1; ++dx) {
            const auto it = m_buckets.find(BucketKey(bx + dx, by + dy));
            if (it == m_buckets.end())
                continue;
            for (std::uint32_t i : it->second) {
                const CPoint3D& q = m_d.m_points[i];
                // Each axis is tested on its own and strictly: with equal y, x = 1.0004 matches a
                // point at 1.0, while x = 1.002 does not.
                if (std::fabs(q.x - x) < kDuplicate && std::fabs(q.y - y) < kDuplicate)
                    return true;
            }
        }
    return false;
}

// Lists circles, ellipses and splines without a duplicate test, so two equal circles both stay.
// Only polyline points are compared with what is already listed.
DxfMsg Reader::AddPoint(const CPoint3D& p)
{
    if (m_d.m_points.size() >= CDxfFile::kMaxEntities)
        return DxfMsg::TooMany;
    m_d.m_points.push_back(p);
    if (m_indexed)
        IndexPoint(p);
    m_d.UpdateExtents(p.x, p.y);
    return DxfMsg::None;
}

DxfMsg Reader::ReadLine(const Entity& e, bool curveMode)
{
    DXFLine l;
    l.handle = Hex(e.Text(5));
    l.layer = std::string(e.Text(8));
    if (!Coord(e, 10, 0, l.x1) || !Coord(e, 20, 0, l.y1) || !Coord(e, 30, 0, l.z1) || !Coord(e, 11, 0, l.x2)
        || !Coord(e, 21, 0, l.y2) || !Coord(e, 31, 0, l.z2))
        return DxfMsg::OutOfRange;
    // The extents grow before the layer test, so a line that is then left out for its layer still
    // widens the drawing area.
    m_d.UpdateExtents(l.x1, l.y1);
    m_d.UpdateExtents(l.x2, l.y2);
    if (!curveMode && !LayerOn(l.layer))
        return DxfMsg::None;
    if (m_d.m_lines.size() >= CDxfFile::kMaxEntities)
        return DxfMsg::TooMany;
    m_d.m_lines.push_back(std::move(l));
    return DxfMsg::None;
}

// Turns an outline into one point: the mean of its vertices, with the distance from there to the
// last vertex as size. The square (0,0), (2,0), (2,2), (0,2) gives the centre (1,1) and a size of
// about 1.414. Without vertices nothing is added.
DxfMsg Reader::AddPolylinePoint(double sumX, double sumY, int n, double lastX, double lastY)
{
    if (n <= 0)
        return DxfMsg::None;
    CPoint3D p;
    p.x = sumX / n;
    p.y = sumY / n;
    p.size = std::hypot(lastX - p.x, lastY - p.y);
    // The size needs its own check, since a distance between two coordinates that are in range can
    // still exceed the limit.
    if (!Check(p.x) || !Check(p.y) || !Check(p.size))
        return DxfMsg::OutOfRange;
    m_d.UpdateExtents(p.x, p.y);
    if (NearListedPoint(p.x, p.y))
        return DxfMsg::None;
    if (m_d.m_points.size() >= CDxfFile::kMaxEntities)
        return DxfMsg::TooMany;
    m_d.m_points.push_back(p);
    // NearListedPoint has already built the index at this stage, so the new point must be added to
    // it without asking m_indexed.
    IndexPoint(p);
    return DxfMsg::None;
}

DxfMsg Reader::ReadPolyline(const Entity& head, bool curveMode)
{
    const bool paperSpace = head.Text(67) == "1";
    double sumX = 0, sumY = 0, lastX = 0, lastY = 0;
    int n = 0;
    Entity v;
    // Looks at the pending pair before reading, so the first entity that is no VERTEX stays
    // pending for the caller. A separate Entity is used because head belongs to the caller's loop.
    while (m_havePending && m_pending.value == "VERTEX" && NextEntity(v)) {
        double x = 0, y = 0;
        if (!Coord(v, 10, 0, x) || !Coord(v, 20, 0, y))
            return DxfMsg::OutOfRange;
        // Paper space vertices are still consumed and range checked but not counted; n stays 0 and
        // no point results. In curve mode only the first vertex counts, which makes the size 0.
        if (!paperSpace && (!curveMode || n == 0)) {
            sumX += x;
            sumY += y;
            lastX = x;
            lastY = y;
            ++n;
        }
    }
    // SEQEND (or whatever ends the sequence) is read by the caller's loop.
    return AddPolylinePoint(sumX, sumY, n, lastX, lastY);
}

bool Reader::Vertices(const Entity& e, std::vector<std::pair<double, double>>& out)
{
    // Each 10 group starts a point, its 20 group completes it.
    out.clear();
    bool haveX = false;
    double x = 0;
    for (const Pair& g : e.groups) {
        // A 20 without an open 10 is skipped, and a second 10 replaces the first: the groups 10=1,
        // 20=2, 10=5, 10=6, 20=7 give (1,2) and (6,7). Unlike in Coord, text that is no number
        // counts as 0.
        if (g.code != 10 && !(g.code == 20 && haveX))
            continue;
        double v = 0;
        if (!Number(g.value, v))
            v = 0;
        if (!Check(v))
            return false;
        if (g.code == 10) {
            x = v;
            haveX = true;
        } else {
            out.emplace_back(x, v);
            haveX = false;
        }
    }
    return true;
}

DxfMsg Reader::ReadLwPolyline(const Entity& e, bool curveMode)
{
    if (!Vertices(e, m_vertices))
        return DxfMsg::OutOfRange;
    double sumX = 0, sumY = 0, lastX = 0, lastY = 0;
    int n = 0;
    for (const auto& [x, y] : m_vertices) {
        sumX += x;
        sumY += y;
        lastX = x;
        lastY = y;
        // In curve mode the first vertex alone is the position, as in ReadPolyline; the mean then
        // equals the last vertex and the size is 0.
        if (++n == 1 && curveMode)
            break;
    }
    return AddPolylinePoint(sumX, sumY, n, lastX, lastY);
}

DxfMsg Reader::ReadSpline(const Entity& e)
{
    // Every control point; fit points (11/21) are not the lamp's outline.
    if (!Vertices(e, m_vertices))
        return DxfMsg::OutOfRange;
    if (m_vertices.empty())
        return DxfMsg::None;
    double sumX = 0, sumY = 0, lo = m_vertices[0].first, hi = lo;
    for (const auto& [x, y] : m_vertices) {
        sumX += x;
        sumY += y;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    const double n = double(m_vertices.size());
    CPoint3D p;
    p.x = sumX / n;
    p.y = sumY / n;
    // Half the width in x alone: control points from x = 3 to x = 7 give a size of 2.
    p.size = (hi - lo) / 2;
    return AddPoint(p);
}

DxfMsg Reader::ReadRound(const Entity& e, bool ellipse, bool curveMode)
{
    // Layers filter in mode 0 only.
    if (!curveMode && LayerOff(e.Text(8)))
        return DxfMsg::None;
    CPoint3D p;
    if (!Coord(e, 10, 0, p.x) || !Coord(e, 20, 0, p.y))
        return DxfMsg::OutOfRange;
    if (ellipse) {
        // The major axis' end point relative to the centre: its first component that is not 0,
        // as a length.
        for (int code : {11, 21, 31, 40}) {
            double v = 0;
            if (!Coord(e, code, 0, v))
                return DxfMsg::OutOfRange;
            if (v != 0) {
                p.size = std::fabs(v);
                break;
            }
        }
    } else if (!Coord(e, 40, 0, p.size)) {
        return DxfMsg::OutOfRange;
    }
    p.size = std::fabs(p.size);
    return AddPoint(p);
}

DxfMsg Reader::ReadInsert(const Entity& e)
{
    if (LayerOff(e.Text(8)))
        return DxfMsg::None;
    CPoint3D p;
    // Group 41 serves as the size and counts as 1 when missing. The extents are left alone here;
    // Run sets them if the insert points take the place of the points.
    if (!Coord(e, 10, 0, p.x) || !Coord(e, 20, 0, p.y) || !Coord(e, 41, 1.0, p.size))
        return DxfMsg::OutOfRange;
    p.size = std::fabs(p.size);
    if (m_d.m_insertPoints.size() >= CDxfFile::kMaxEntities)
        return DxfMsg::TooMany;
    m_d.m_insertPoints.push_back(p);
    return DxfMsg::None;
}

DxfMsg Reader::ReadText(const Entity& e, bool mtext)
{
    DxfMarker m;
    // Checked before the text is looked at, so a coordinate out of range refuses the drawing even
    // when the text is no marker.
    if (!Coord(e, 10, 0, m.x) || !Coord(e, 20, 0, m.y) || !Coord(e, 40, 0, m.h))
        return DxfMsg::OutOfRange;
    std::string text;
    // Long text comes in pieces: the code 3 groups in their order, then code 1. With "P1" in code
    // 3 and "2" in code 1 the text is "P12" and the index 11.
    if (mtext)
        for (const Pair& g : e.groups)
            if (g.code == 3)
                text += std::string(g.value);
    text += std::string(e.Text(1));
    if (!DxfMarkerIndex(text, mtext, &m.index))
        return DxfMsg::None;
    if (m_d.m_markers.size() >= CDxfFile::kMaxEntities)
        return DxfMsg::TooMany;
    m_d.m_markers.push_back(m);
    return DxfMsg::None;
}

DxfMsg Reader::ReadEntity(const Entity& e, bool curveMode)
{
    if (e.Text(67) == "1" && e.type != "POLYLINE")
        return DxfMsg::None; // paper space (title blocks, viewports); a polyline takes its vertices along
    DxfMsg r = DxfMsg::None;
    // INSERT is read in mode 0 only, SPLINE and ELLIPSE in mode 1 only; the other types are read
    // in both, with curveMode changing how layers and vertices count.
    if (e.type == "LINE")
        r = ReadLine(e, curveMode);
    else if (e.type == "CIRCLE")
        r = ReadRound(e, false, curveMode);
    else if (e.type == "POLYLINE")
        r = ReadPolyline(e, curveMode);
    else if (e.type == "LWPOLYLINE")
        r = ReadLwPolyline(e, curveMode);
    else if (e.type == "TEXT" || e.type == "MTEXT")
        r = ReadText(e, e.type == "MTEXT");
    else if (!curveMode && e.type == "INSERT")
        r = ReadInsert(e);
    else if (curveMode && e.type == "SPLINE")
        r = ReadSpline(e);
    else if (curveMode && e.type == "ELLIPSE")
        r = ReadRound(e, true, curveMode);
    // Anything else (arcs, points, hatches, dimensions, block headers) is passed over.
    if (r == DxfMsg::None && m_bad)
        r = DxfMsg::OutOfRange;
    return r;
}

// Reads the entities of every section, not just ENTITIES. The pending pair is dropped because it
// belongs to the position before the rewind.
DxfMsg Reader::ReadCurveEntities()
{
    m_pairs.Rewind();
    m_havePending = false;
    Entity e;
    while (NextEntity(e)) {
        if (e.type == "EOF")
            break;
        if (const DxfMsg r = ReadEntity(e, true); r != DxfMsg::None)
            return r;
    }
    return DxfMsg::None;
}

DxfMsg Reader::ProbeAndReadEntities()
{
    // One pass from the start: the mode probe's facts (a spline or an ellipse after the layer
    // table, or anywhere without one; a circle anywhere) and, as mode 0 reads them, the
    // entities of the first ENTITIES section.
    m_pairs.Rewind();
    m_havePending = false;
    bool curves = false, circles = false;
    bool layerTableDone = !m_d.m_hasLayerTable;
    int layersSeen = 0;
    bool inEntities = false, entitiesRead = false;
    DxfMsg mode0 = DxfMsg::None;
    Entity e;
    while (NextEntity(e)) {
        const std::string_view t = e.type;
        if (t == "EOF")
            break;
        if (!layerTableDone) {
            if (t == "LAYER")
                ++layersSeen;
            else if (t == "ENDTAB" && layersSeen > 0)
                layerTableDone = true;
        }
        if (t == "CIRCLE")
            circles = true;
        else if (layerTableDone && (t == "SPLINE" || t == "ELLIPSE"))
            curves = true;
        if (t == "SECTION") {
            // Only the first ENTITIES section that is closed by ENDSEC is read; entitiesRead keeps
            // later ones out. The probe for circles and curves goes on in all sections.
            inEntities = !entitiesRead && e.Text(2) == "ENTITIES";
            continue;
        }
        if (t == "ENDSEC") {
            if (inEntities)
                entitiesRead = true;
            inEntities = false;
            continue;
        }
        // After a failure mode 0 reads no more, but the pass continues: a curve found later can
        // still select mode 1, and then the failure is discarded.
        if (inEntities && mode0 == DxfMsg::None)
            mode0 = ReadEntity(e, false);
    }
    // A single circle anywhere keeps mode 0, however many splines or ellipses there are.
    m_d.m_curveMode = curves && !circles ? 1 : 0;
    if (m_d.m_curveMode == 0)
        return mode0;
    // Mode 1 reads every entity from the start with the layers ignored: what mode 0 took goes.
    m_d.m_points.clear();
    m_d.m_lines.clear();
    m_d.m_insertPoints.clear();
    m_d.m_markers.clear();
    m_d.ResetExtents();
    // The index holds positions in the list just cleared and must go with it. m_bad must go too,
    // or ReadEntity would refuse the first entity of mode 1 for a value met in mode 0.
    m_indexed = false;
    m_buckets.clear();
    m_bad = false;
    return ReadCurveEntities();
}

DxfMsg Reader::Run()
{
    // The first pair decides whether this is a text drawing at all: a file without one (empty,
    // blank, or a code whose value is missing) is none.
    Pair first;
    const PairReader::State s = m_pairs.Next(first);
    if (s != PairReader::State::Ok)
        return DxfMsg::NotDxf;
    m_pairs.Rewind();

    ReadLayers();
    const DxfMsg r = ProbeAndReadEntities();
    if (r != DxfMsg::None)
        return r;
    if (m_bad)
        return DxfMsg::OutOfRange;
    // With more inserts than points, the inserts become the points: 40 inserts and 3 circles leave
    // 40 points and drop the circles. Equal numbers keep the points. The extents are rebuilt from
    // the inserts alone, so lines no longer count in them.
    if (m_d.m_curveMode == 0 && m_d.m_insertPoints.size() > m_d.m_points.size()) {
        m_d.ResetExtents();
        m_d.m_points = std::move(m_d.m_insertPoints);
        m_d.m_insertPoints.clear();
        for (const CPoint3D& p : m_d.m_points)
            m_d.UpdateExtents(p.x, p.y);
    }
    // Must come last, as it works on the final list of points.
    m_d.EstimateSpacing();
    return DxfMsg::None;
}

// MTEXT without its formatting: braces, "\X...;" codes and the two-character switches.
std::string StripMText(const std::string& s)
{
    // For example "{\H2.5;P12}" becomes "P12": the brace is dropped, the H code is skipped up to
    // its semicolon, and the closing brace is dropped.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '{' || c == '}')
            continue;
        if (c == '\\' && i + 1 < s.size()) {
            const char k = s[i + 1];
            if (std::strchr("ACFfHQTWpa", k)) {
                const std::size_t end = s.find(';', i + 2);
                // A code without a semicolon takes the rest of the text with it.
                i = end == std::string::npos ? s.size() : end;
                continue;
            }
            if (k == '\\' || k == '{' || k == '}') {
                out += k;
                ++i;
                continue;
            }
            ++i; // \P, \L, \l, \O, \o, \K, \k, \~ ...
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- CDxfFile

CDxfFile::~CDxfFile() = default;

QString DxfMsgText(DxfMsg m)
{
    switch (m) {
    case DxfMsg::None: return {};
    case DxfMsg::OpenFail: return QObject::tr("The drawing could not be read.");
    case DxfMsg::TooLarge:
        // The shift by 20 turns bytes into units of 1048576 bytes.
        return QObject::tr("The drawing is larger than %1 MB and is not imported.").arg(CDxfFile::kMaxFileBytes >> 20);
    case DxfMsg::Binary:
        return QObject::tr("This is a binary DXF drawing. Please save the drawing as an ASCII DXF file and import it again.");
    case DxfMsg::NotDxf: return QObject::tr("The file is not a DXF drawing.");
    case DxfMsg::OutOfRange:
        return QObject::tr("The drawing holds coordinates that are not numbers or are out of range; it is not imported.");
    case DxfMsg::TooMany:
        return QObject::tr("The drawing holds more than %1 entities of one kind and is not imported.").arg(qulonglong(CDxfFile::kMaxEntities));
    case DxfMsg::BadSpacing: return QObject::tr("The spacing must be greater than 0.");
    case DxfMsg::GridTooLarge:
        return LayoutMsgText(LayoutMsg::GridTooLarge) + u' ' + QObject::tr("Please choose a larger spacing.");
    case DxfMsg::NoLamps: return QObject::tr("The drawing holds no lamps; the layout is not changed.");
    }
    return {};
}

QString DxfMsgText(DxfMsg m, double cols, double rows)
{
    // The comparisons are written so that NaN fails them too; without usable counts the general
    // text is given.
    if (m != DxfMsg::GridTooLarge || !(cols > 0) || !(rows > 0))
        return DxfMsgText(m);
    return GridTooLargeText(cols, rows) + u' ' + QObject::tr("Please choose a larger spacing.");
}

bool DxfMarkerIndex(const std::string& raw, bool mtext, int* index)
{
    const std::string text = mtext ? StripMText(raw) : raw;
    std::size_t i = 0;
    // PairReader has trimmed the value already, but removing the formatting can uncover blanks
    // again, as in "{ P3}".
    while (mtext && i < text.size() && IsBlank(text[i]))
        ++i;
    // Only the first letter decides: "P12" gives 11 and "p 3" gives 2, while a word such as
    // "Panel" is accepted as well, with index -1. When the result is false, index is not written.
    if (i >= text.size() || (text[i] != 'P' && text[i] != 'p'))
        return false;
    ++i;
    // The decimal number after the letter, as atoi reads it (0 when there is none).
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // The cap at every digit keeps any number of digits from overflowing; the clamp below then
        // brings the result into the int range.
        v = std::min<long long>(v * 10 + (text[i] - '0'), 1ll << 40);
        ++i;
    }
    if (negative)
        v = -v;
    *index = int(std::clamp<long long>(v - 1, -2147483647ll, 2147483647ll));
    return true;
}

DxfMsg CDxfFile::Read(const QByteArray& bytes)
{
    if (bytes.size() > kMaxFileBytes)
        return DxfMsg::TooLarge;
    static const char kBinary[] = "AutoCAD Binary DXF";
    if (bytes.startsWith(kBinary))
        return DxfMsg::Binary;
    // Everything is read into a separate object, so each error return leaves this one unchanged.
    CDxfFile fresh;
    Reader reader(fresh, bytes);
    const DxfMsg r = reader.Run();
    if (r != DxfMsg::None)
        return r;
    *this = std::move(fresh);
    return DxfMsg::None;
}

DxfMsg CDxfFile::ReadFile(const QString& path)
{
    const QFileInfo info(path);
    // The size is tested before reading, so a file that is too large gets its own message and is
    // not loaded.
    if (info.exists() && info.size() > kMaxFileBytes)
        return DxfMsg::TooLarge;
    QByteArray bytes;
    if (!gc::readWholeFile(path, bytes, std::uint64_t(kMaxFileBytes)))
        return DxfMsg::OpenFail;
    return Read(bytes);
}

void CDxfFile::ResetExtents()
{
    m_extentsSet = false;
    // The -1 values only fill the fields; m_extentsSet tells whether there are extents.
    m_minX = m_minY = m_maxX = m_maxY = -1.0;
}

void CDxfFile::UpdateExtents(double x, double y)
{
    // The first point sets both ends of each axis, otherwise the -1 values would count as part of
    // the drawing.
    if (!m_extentsSet) {
        m_extentsSet = true;
        m_minX = m_maxX = x;
        m_minY = m_maxY = y;
        return;
    }
    m_minX = std::min(m_minX, x);
    m_minY = std::min(m_minY, y);
    m_maxX = std::max(m_maxX, x);
    m_maxY = std::max(m_maxY, y);
}

namespace {

// The values that are at least tol apart, in the order the points bring them (a value joins
// unless one already taken lies strictly within tol), sorted.
std::vector<double> DistinctValues(const std::vector<CPoint3D>& points, double tol, bool useX)
{
    // Kept values are pairwise at least tol apart, so the nearest neighbours decide.
    std::set<double> kept;
    for (const CPoint3D& p : points) {
        const double v = useX ? p.x : p.y;
        // it is the first kept value not below v, and the one before it the largest below. With
        // tol 0.5 the values 0, 0.3, 1, 0.6 leave 0 and 1: 0.3 is too close to 0, and 0.6 too
        // close to 1.
        const auto it = kept.lower_bound(v);
        if (it != kept.end() && std::fabs(*it - v) < tol)
            continue;
        if (it != kept.begin() && std::fabs(*std::prev(it) - v) < tol)
            continue;
        kept.insert(it, v);
    }
    return std::vector<double>(kept.begin(), kept.end());
}

// The most frequent difference of neighbours (the first seen on ties); false below two values.
bool MostFrequentGap(const std::vector<double>& values, double& out)
{
    if (values.size() < 2)
        return false;
    std::unordered_map<double, std::pair<std::size_t, std::size_t>> counts; // gap -> (count, first)
    std::vector<double> order;
    for (std::size_t i = 1; i < values.size(); ++i) {
        // Gaps count as equal only when the doubles are identical. The sorted values 0, 10, 20, 35
        // give the gaps 10, 10, 15, and so 10.
        const double d = values[i] - values[i - 1];
        auto [it, fresh] = counts.try_emplace(d, 0, order.size());
        if (fresh)
            order.push_back(d);
        ++it->second.first;
    }
    std::size_t best = 0;
    double gap = order.front();
    for (double d : order) {
        const std::size_t c = counts[d].first;
        // The strict comparison, taken in the order of first appearance, lets the earlier gap win
        // a tie.
        if (c > best) {
            best = c;
            gap = d;
        }
    }
    out = gap;
    return true;
}

} // namespace

void CDxfFile::EstimateSpacing()
{
    if (m_points.empty())
        return;
    // Twice the size of the first point serves as the tolerance for all: with size 2, the x values
    // 0, 1, 10, 20 shrink to 0, 10, 20 and the spacing is 10. A size of 0 would merge nothing,
    // hence the 0.5.
    double tol = 2 * m_points.front().size;
    if (tol == 0)
        tol = 0.5;
    double gap = 0;
    // With a single column there is no gap and m_spacingX keeps its value; the same holds for rows
    // and m_spacingY.
    if (MostFrequentGap(DistinctValues(m_points, tol, true), gap))
        m_spacingX = float(gap);
    if (MostFrequentGap(DistinctValues(m_points, tol, false), gap))
        m_spacingY = float(gap);
}

namespace {
// Limits the value before the cast, which is undefined outside the int range. The negated
// comparison also sends NaN to the lower limit.
int SaturatedInt(double v)
{
    if (!(v > -1e9))
        return -1000000000;
    if (!(v < 1e9))
        return 1000000000;
    return int(v);
}
} // namespace

void CDxfFile::DrawPreview(QPainter& p, int left, int top, int right, int bottom) const
{
    // Extents without width or height would make the scale below divide by zero, so nothing is
    // drawn.
    if (!m_extentsSet || m_minX == m_maxX || m_minY == m_maxY)
        return;
    const double w = right - left, h = bottom - top;
    p.save();
    p.translate((left + right) / 2, (top + bottom) / 2);
    // The smaller ratio keeps the proportions and fits both directions: a 50 by 50 drawing in a
    // 200 by 100 area gets min(4, 2) = 2.
    const double scale = std::min(w / (m_maxX - m_minX), h / (m_maxY - m_minY));
    const double cx = (m_minX + m_maxX) / 2, cy = (m_minY + m_maxY) / 2;
    // The middle of the extents maps to (0, 0), which the translation above has put in the middle
    // of the area. y is negated because it grows downwards on the painter.
    auto map = [&](double x, double y) {
        return QPoint(SaturatedInt((x - cx) * scale), SaturatedInt(-(y - cy) * scale));
    };
    for (const DXFLine& l : m_lines)
        p.drawLine(map(l.x1, l.y1), map(l.x2, l.y2));
    for (const CPoint3D& pt : m_points) {
        const QPoint c = map(pt.x, pt.y);
        // Points are drawn 8 units wide whatever their size or the scale.
        p.drawEllipse(QRect(c.x() - 4, c.y() - 4, 8, 8));
    }
    p.restore();
}
