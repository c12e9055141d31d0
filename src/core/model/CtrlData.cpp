/*
 * Reads and writes the binary records of controllers and display modules, and keeps a controller's
 * port count in step with its wiring. Loading parses into a scratch object or locals and replaces
 * the live data only after the last check. All record versions share one port-list reader, which
 * can also pass the raw codes to a visitor. Save writes a single form, the one Load reads as
 * version '7', so the two must keep the same field order. A record carries only the first
 * m_portCount ports, which is why the count has to cover the wiring before a save.
 */
#include "core/model/CtrlData.h"

#include "core/model/GlowcastApp.h"
#include "platform/ByteStream.h"
#include "platform/CrtRandom.h"
#include "platform/LFile.h"

#include <QIODevice>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

std::vector<std::unique_ptr<CCtrlData>> g_ctrlData;

namespace {

std::uint8_t ModelFromSettings()
{
    // A setting outside one byte falls back to model 0 and is not cut down to its low bits: 300
    // gives 0, not 44.
    const int v = LFile(theApp.SettingsPath(), QStringLiteral("Main")).GetInt(QStringLiteral("ControlerType"), 0);
    return (v >= 0 && v <= 255) ? static_cast<std::uint8_t>(v) : 0;
}

// Reads n bytes into the first n entries of a per-port table.
void ReadTable(gc::ByteReader& r, std::array<std::uint8_t, CCtrlData::kMaxPorts>& table, std::size_t n)
{
    r.bytes(table.data(), n);
}

// Little-endian u32 fields of a byte run as values, so that a list is filled from the bytes
// in one pass (no zero-filling first).
class LeU32s {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::uint32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::uint32_t*;
    using reference = std::uint32_t;

    explicit LeU32s(const std::uint8_t* p) : m_p(p) {}
    std::uint32_t operator*() const
    {
        // The fields can start at any byte offset in the record, so the value is copied out and
        // not read through a possibly misaligned pointer.
        std::uint32_t v;
        std::memcpy(&v, m_p, 4);
        if constexpr (std::endian::native == std::endian::big)
            v = __builtin_bswap32(v);
        return v;
    }
    std::uint32_t operator[](difference_type i) const { return *(*this + i); }
    LeU32s& operator++()
    {
        m_p += 4;
        return *this;
    }
    LeU32s operator++(int)
    {
        LeU32s t = *this;
        m_p += 4;
        return t;
    }
    LeU32s& operator--()
    {
        m_p -= 4;
        return *this;
    }
    LeU32s& operator+=(difference_type n)
    {
        m_p += 4 * n;
        return *this;
    }
    LeU32s operator+(difference_type n) const { return LeU32s(m_p + 4 * n); }
    LeU32s operator-(difference_type n) const { return LeU32s(m_p - 4 * n); }
    // Distance in fields, not bytes. With the random-access category it lets the vector work out
    // its final size before it copies.
    difference_type operator-(const LeU32s& o) const { return (m_p - o.m_p) / 4; }
    bool operator==(const LeU32s& o) const { return m_p == o.m_p; }
    bool operator<(const LeU32s& o) const { return m_p < o.m_p; }

private:
    const std::uint8_t* m_p;
};

// How far past a new port list its successors' memory is asked for.
constexpr std::size_t kListsAhead = 1024;

// Appends c little-endian u32 cell codes to a port list, and hands them to visit (if any);
// the count is checked against the bytes left before anything is allocated.
bool ReadPortList(gc::ByteReader& r, std::vector<std::uint32_t>& port, const CCtrlData::PortVisitor& visit)
{
    const std::uint32_t c = r.u32();
    if (!r.needArray(c, 4))
        return false;
    const std::uint8_t* bytes = c == 0 ? nullptr : r.view(std::uint64_t(c) * 4);
    if (c > 0 && !bytes)
        return false;
    if (c > 0) {
        const LeU32s from(bytes), to(bytes + std::size_t(c) * 4);
        if (port.empty())
            port.assign(from, to); // nothing to keep: one allocation and the copy
        else
            port.insert(port.end(), from, to);
        // The lists of a large record come one after the other from fresh memory: the lines
        // just past this list, those of the next lists, are asked for now, so that filling
        // them does not wait on each new line in turn.
        const char* next = reinterpret_cast<const char*>(port.data() + port.size());
        // One request per 64-byte line, covering as many bytes as this list took: 512 codes give
        // 32 requests, starting 1024 bytes past the list's end.
        for (std::size_t b = 0; b < std::size_t(c) * 4; b += 64)
            __builtin_prefetch(next + kListsAhead + b, 1);
    }
    // An empty list is visited too, with a null pointer and count 0, so the visitor can count
    // calls to know the port.
    return !visit || visit(bytes, c);
}

bool PixelsPerPortValid(std::uint16_t ppp)
{
    return ppp >= 1 && ppp <= CCtrlData::kMaxPixelsPerPort;
}

// Ports per output group for a lamps-per-port value; held to the u8 range (only lamps per
// port below 9 would exceed it).
std::uint8_t GroupFor(std::uint16_t ppp)
{
    // 512 lamps give 4 ports, the default of m_portsPerGroup; 8 lamps would give 256 and are held
    // to 255. The value must not be 0, so callers check it with PixelsPerPortValid first.
    return static_cast<std::uint8_t>(std::min<unsigned>(2048u / ppp, 255u));
}

} // namespace

CCtrlData::CCtrlData() : CCtrlData(ModelFromSettings()) {}

CCtrlData::CCtrlData(std::uint8_t model) : m_model(model)
{
    InitTables();
    ShufflePortOrder();
}

CCtrlData::~CCtrlData() = default;

void CCtrlData::InitTables()
{
    // Sets all 1024 entries, because loading a record overwrites only the ports it carries and the
    // others keep these defaults.
    m_portPinSet.fill(0);
    m_portIcId.fill(0);
    m_portIcType.fill(0);
    m_portExtra1.fill(2);
    m_portExtra2.fill(100);
    // 112 is 7 << 4: grey level 7, not reversed.
    m_portFlags.fill(112);
    m_portExtra3.fill(100);
    m_portExtra4.fill(100);
    m_portExtra5.fill(100);
    m_portExtra6.fill(1);
    m_portOrder.fill(0);
    m_work.fill(0);
}

void CCtrlData::ShufflePortOrder()
{
    // Starts again from 0..1023 because a loaded record may have put any values here. The swaps
    // below only move entries, so each port number stays in the table exactly once.
    for (int i = 0; i < kMaxPorts; ++i)
        m_portOrder[i] = static_cast<std::uint16_t>(i);
    for (int i = 0; i < kMaxPorts; ++i) {
        const int r = gc::crtRand() % kMaxPorts;
        std::swap(m_portOrder[i], m_portOrder[r]);
    }
}

void CCtrlData::Reset()
{
    for (auto& port : m_ports) {
        // clear() alone would keep the capacity; shrink_to_fit asks for the memory back. The
        // model, the lamps per port and the other port tables stay as they are.
        port.clear();
        port.shrink_to_fit();
    }
    m_portCount = 0;
    ShufflePortOrder();
    m_portPinSet.fill(0);
}

int CCtrlData::Load(const std::uint8_t*& cursor, const std::uint8_t* end, char version)
{
    if (!cursor || end < cursor)
        return 0;
    gc::ByteReader r(cursor, static_cast<std::size_t>(end - cursor));
    if (!Load(r, version))
        return 0;
    // r counts from the old cursor, so its position is the length of the record just read.
    cursor += r.pos();
    return 1;
}

int CCtrlData::Load(gc::ByteReader& cursor, char version)
{
    return Load(cursor, version, PortVisitor());
}

int CCtrlData::Load(gc::ByteReader& cursor, char version, const PortVisitor& visit)
{
    if (cursor.failed())
        return 0;
    // Work on a sub-reader over the rest of the image so that a bad record leaves the
    // caller's cursor (and its failure state) as it was.
    const std::uint64_t start = cursor.pos();
    const std::uint64_t left = cursor.remaining();
    const std::uint8_t* base = cursor.view(left);
    // Back to the record's first byte, since the final skip is counted from there.
    cursor.seek(start);
    gc::ByteReader r(base, static_cast<std::size_t>(left));

    // Through unsigned char, so that a version byte above 127 does not compare as negative where
    // char is signed.
    const unsigned v = static_cast<unsigned char>(version);
    if (v < '3')
        return 0;

    // The scratch copy is on the heap because 1024 vectors and the tables make the object tens of
    // kilobytes large. Being a copy, it also keeps the current settings of ports the record does
    // not carry.
    auto next = std::make_unique<CCtrlData>(*this);
    CCtrlData& d = *next;

    if (v == '3') {
        d.m_model = r.u8();
        r.bytes(d.m_portIcId.data(), 32);
        // Version '3' stores the counts as signed bytes, so n is at most 127 and needs no check
        // against kMaxPorts; a stored 200 reads as -56 and is refused.
        const int n = r.i8();
        const int second = r.i8();
        if (!r.ok() || n < 0 || second < 0)
            return 0;
        d.m_portCount = static_cast<std::uint16_t>(n);
        d.m_secondPortCount = static_cast<std::uint16_t>(second);
        for (int p = 0; p < n; ++p)
            if (!ReadPortList(r, d.m_ports[p], visit))
                return 0;
        // These tables have fixed lengths in version '3', whatever the port count is.
        r.bytes(d.m_portPinSet.data(), 128);
        r.bytes(d.m_portFlags.data(), 32);
        // Any nonzero byte means reversed here and becomes 8, the reversed bit of the current flag
        // format, with grey level 0.
        for (int p = 0; p < 32; ++p)
            if (d.m_portFlags[p] != 0)
                d.m_portFlags[p] = 8;
        d.m_pixelsPerPort = r.u16();
        if (!r.ok() || !PixelsPerPortValid(d.m_pixelsPerPort))
            return 0;
    } else {
        d.m_model = r.u8();
        const std::uint16_t n = r.u16();
        d.m_secondPortCount = r.u16();
        if (!r.ok() || n > kMaxPorts)
            return 0;
        d.m_portCount = n;
        // Version '8' has the pin sets before the port lists; the other versions have them after.
        if (v == '8')
            ReadTable(r, d.m_portPinSet, n);
        for (int p = 0; p < n; ++p)
            if (!ReadPortList(r, d.m_ports[p], visit))
                return 0;
        if (v == '4') {
            ReadTable(r, d.m_portPinSet, n);
            ReadTable(r, d.m_portIcId, n);
            d.m_pixelsPerPort = r.u16();
            ReadTable(r, d.m_portExtra1, n);
            ReadTable(r, d.m_portExtra2, n);
            ReadTable(r, d.m_portFlags, n);
            ReadTable(r, d.m_portExtra3, n);
            ReadTable(r, d.m_portExtra4, n);
            ReadTable(r, d.m_portExtra5, n);
            if (!r.ok() || !PixelsPerPortValid(d.m_pixelsPerPort))
                return 0;
            // Version '4' has no such table, so every port gets the default 1.
            d.m_portExtra6.fill(1);
        } else {
            d.m_pixelsPerPort = r.u16();
            if (!r.ok() || !PixelsPerPortValid(d.m_pixelsPerPort))
                return 0;
            d.m_portsPerGroup = GroupFor(d.m_pixelsPerPort);
            // Three bytes per lamp: 512 lamps give 1536, and the largest allowed count, 2048,
            // gives 6144, which fits 16 bits.
            d.m_bytesPerPort = static_cast<std::uint16_t>(3 * d.m_pixelsPerPort);
            if (v != '8')
                ReadTable(r, d.m_portPinSet, n);
            ReadTable(r, d.m_portIcId, n);
            ReadTable(r, d.m_portExtra1, n);
            ReadTable(r, d.m_portExtra2, n);
            ReadTable(r, d.m_portFlags, n);
            ReadTable(r, d.m_portExtra3, n);
            ReadTable(r, d.m_portExtra4, n);
            ReadTable(r, d.m_portExtra5, n);
            ReadTable(r, d.m_portExtra6, n);
            // The IC types stand twice in the record. Both runs are read into m_work, so the
            // second one counts; it is copied to m_portIcType below.
            ReadTable(r, d.m_work, n);
            ReadTable(r, d.m_work, n);
            const std::uint32_t len = r.u32();
            if (!r.ok() || len > kMaxOrderLength || !r.need(len))
                return 0;
            if (len > 0) {
                // Whole u16 entries of the stored table; anything past 1024 entries is skipped.
                const std::uint32_t entries = std::min(len, kOrderBytes) / 2;
                if (const std::uint8_t* table = r.view(2 * entries))
                    for (std::uint32_t i = 0; i < entries; ++i)
                        d.m_portOrder[i] = std::uint16_t(table[2 * i] | (table[2 * i + 1] << 8));
                // Moves past whatever was not used: a length of 3000 fills 1024 entries and skips
                // 952 bytes, and a length of 5 fills 2 entries and skips 1.
                r.skip(len - 2 * entries);
            }
            if (!r.ok())
                return 0;
            std::copy_n(d.m_work.begin(), n, d.m_portIcType.begin());
            // Versions '5' and '6' do carry this table and it had to be read to stay in step, but
            // its values are replaced by 1.
            if (v < '7')
                d.m_portExtra6.fill(1);
        }
    }
    if (!r.ok())
        return 0;

    *this = std::move(d);
    cursor.skip(r.pos());
    return 1;
}

bool CCtrlData::Save(gc::ByteWriter& out) const
{
    const std::size_t n = m_portCount;
    if (n > kMaxPorts)
        return false;
    std::uint64_t cells = 0;
    for (std::size_t p = 0; p < n; ++p) {
        if (m_ports[p].size() > 0xFFFFFFFFu)
            return false;
        cells += m_ports[p].size();
    }
    // The whole record at once.
    gc::FieldWriter w(out.extend(std::size_t(1 + 2 + 2 + 4 * n + 4 * cells + 2 + 11 * n + 4 + kOrderBytes)));
    // The writes from here on must add up to exactly the size reserved above. Two ports with 3 and
    // 5 cells take 5 + 8 + 32 + 2 + 22 + 4 + 2048 = 2121 bytes; a new field has to be added to
    // that sum too.
    w.u8(m_model);
    w.u16(m_portCount);
    w.u16(m_secondPortCount);
    for (std::size_t p = 0; p < n; ++p) {
        const auto& port = m_ports[p];
        w.u32(static_cast<std::uint32_t>(port.size()));
        if constexpr (std::endian::native == std::endian::little) {
            w.bytes(port.data(), port.size() * sizeof(std::uint32_t));
        } else {
            for (std::uint32_t cell : port)
                w.u32(cell);
        }
    }
    w.u16(m_pixelsPerPort);
    w.bytes(m_portPinSet.data(), n);
    w.bytes(m_portIcId.data(), n);
    w.bytes(m_portExtra1.data(), n);
    w.bytes(m_portExtra2.data(), n);
    w.bytes(m_portFlags.data(), n);
    w.bytes(m_portExtra3.data(), n);
    w.bytes(m_portExtra4.data(), n);
    w.bytes(m_portExtra5.data(), n);
    w.bytes(m_portExtra6.data(), n);
    w.bytes(m_portIcType.data(), n);
    w.bytes(m_portIcType.data(), n);
    // The order table is written whole, for all 1024 ports, whatever the port count is.
    w.u32(kOrderBytes);
    if constexpr (std::endian::native == std::endian::little) {
        w.bytes(m_portOrder.data(), kOrderBytes);
    } else {
        for (std::uint16_t v : m_portOrder)
            w.u16(v);
    }
    return true;
}

int CCtrlData::UsedPortCount() const
{
    // Searches from the top, so empty ports below a wired one are counted: with only port 5 wired
    // the result is 6.
    for (int p = kMaxPorts - 1; p >= 0; --p)
        if (!m_ports[std::size_t(p)].empty())
            return p + 1;
    return 0;
}

void CCtrlData::UpdatePortCount()
{
    m_portCount = static_cast<std::uint16_t>(UsedPortCount());
}

void CCtrlData::CoverWiredPorts()
{
    // Only ever raises the count: 8 stays 8 when the highest wired port is 4, and becomes 10 when
    // it is 9.
    m_portCount = std::max<std::uint16_t>(m_portCount, static_cast<std::uint16_t>(UsedPortCount()));
}

void CoverWiredPorts(const std::vector<std::unique_ptr<CCtrlData>>& ctrls)
{
    for (const auto& c : ctrls)
        if (c)
            c->CoverWiredPorts();
}

// ---- display module ----

CDisplayModule::CDisplayModule() = default;
CDisplayModule::~CDisplayModule() = default;

void CDisplayModule::Save(gc::ByteWriter& out) const
{
    // The name up to its terminator, zero-filled, with the last character always 0.
    bool ended = false;
    // Characters after the first terminator are not written: A, B, 0, C goes out as A, B and 14
    // zeros.
    for (int i = 0; i < kNameChars; ++i) {
        const char16_t c = (i == kNameChars - 1 || ended) ? u'\0' : m_name[i];
        if (c == u'\0')
            ended = true;
        out.u16(static_cast<std::uint16_t>(c));
    }
    // The smaller of the two counts, so that the loop stays inside m_cells and the head agrees
    // with the cells that follow.
    const std::uint16_t count =
        static_cast<std::uint16_t>(std::min<std::size_t>(m_count, m_cells.size()));
    out.u16(m_width);
    out.u16(m_height);
    out.u16(count);
    for (std::uint16_t i = 0; i < count; ++i)
        out.u32(m_cells[i]);
}

bool CDisplayModule::Save(QIODevice& file) const
{
    // Built in memory first, so the file gets a single write and a short or failed one shows in
    // the returned length.
    gc::ByteWriter w;
    Save(w);
    return file.write(w.data()) == static_cast<qint64>(w.size());
}

bool CDisplayModule::Load(gc::ByteReader& in)
{
    std::array<char16_t, kNameChars> name{};
    for (auto& c : name)
        c = static_cast<char16_t>(in.u16());
    name[kNameChars - 1] = u'\0';
    const std::uint16_t width = in.u16();
    const std::uint16_t height = in.u16();
    const std::uint16_t count = in.u16();
    if (!in.needArray(count, 4))
        return false;
    std::vector<std::uint32_t> cells(count);
    for (auto& c : cells)
        c = in.u32();
    if (!in.ok())
        return false;
    m_name = name;
    m_width = width;
    m_height = height;
    m_count = count;
    m_cells = std::move(cells);
    return true;
}

bool CDisplayModule::Load(QIODevice& file)
{
    const QByteArray head = file.read(kHeadBytes);
    if (head.size() != kHeadBytes)
        return false;
    gc::ByteReader counted(head);
    // The head is 16 name characters and three 16-bit fields, 38 bytes; the cell count is the last
    // field, at byte 36. It is read ahead to learn how many bytes of cells to take from the
    // device.
    counted.skip(kHeadBytes - 2);
    const std::uint16_t count = counted.u16();
    const QByteArray body = file.read(qint64(count) * 4);
    if (body.size() != qsizetype(count) * 4)
        return false;
    // Head and cells are joined again so that the reader form of Load does the parsing for both.
    QByteArray all = head + body;
    gc::ByteReader r(all);
    return Load(r);
}
