// The controller record in every reading form, its current written form byte for byte,
// bad records, the shuffled port order and the display-module record.
#include "core/model/CtrlData.h"

#include "platform/ByteStream.h"
#include "platform/CrtRandom.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>

namespace {

using Table = std::vector<std::uint8_t>;

// The logical content of one record, for ports 0..N-1.
struct Record {
    std::uint8_t model = 0;
    // Written as 16 bits in the newer forms but as a single byte in version '3'.
    std::uint16_t second = 0;
    // One list of cells per port, each packed as row << 16 | column. The number of lists is the
    // port count, so every table below needs as many entries.
    std::vector<std::vector<std::uint32_t>> ports;
    std::uint16_t ppp = 512;
    Table pinSet, icId, extra1, extra2, flags, extra3, extra4, extra5, extra6, icType;
    // Unlike the tables, its length does not follow the port count. In an expected record an empty
    // order means that the constructor's order stays.
    std::vector<std::uint16_t> order; // 1024 entries
    std::size_t n() const { return ports.size(); }
};

// Hand-built little-endian bytes.
struct Bytes {
    QByteArray b;
    // Keeps the low 8 bits, which lets u16 pass its value unmasked. Each call returns the object
    // so that fields can be chained in file order.
    Bytes& u8(unsigned v) { b.append(char(v & 0xFF)); return *this; }
    Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
    // Low half first: (3 << 16) + 5 becomes 05 00 03 00.
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& table(const Table& t) { for (auto v : t) u8(v); return *this; }
    Bytes& lists(const Record& r)
    {
        // Each port is a 32-bit cell count followed by its cells; an empty port still takes its
        // four count bytes.
        for (const auto& p : r.ports) {
            u32(static_cast<std::uint32_t>(p.size()));
            for (auto c : p)
                u32(c);
        }
        return *this;
    }
    Bytes& order(const std::vector<std::uint16_t>& o)
    {
        // The length is in bytes, 1024 entries of two each. It is written whatever the size of o,
        // so callers have to pass a full table.
        u32(2048);
        for (auto v : o)
            u16(v);
        return *this;
    }
};

// The current form (version '7'), laid out field by field.
QByteArray EncodeV7(const Record& r, const Table& icTypeFirst)
{
    // The IC types are stored twice. The first block is a parameter so that a test can fill it
    // with other values and see which one the reader takes.
    Bytes w;
    w.u8(r.model).u16(unsigned(r.n())).u16(r.second).lists(r).u16(r.ppp);
    w.table(r.pinSet).table(r.icId).table(r.extra1).table(r.extra2).table(r.flags);
    w.table(r.extra3).table(r.extra4).table(r.extra5).table(r.extra6);
    w.table(icTypeFirst).table(r.icType).order(r.order);
    return w.b;
}
// Save writes the same types into both blocks, so this is the form to compare its output with.
QByteArray EncodeV7(const Record& r) { return EncodeV7(r, r.icType); }

QByteArray EncodeV8(const Record& r, const Table& icTypeFirst)
{
    // Differs from version '7' in one place: the pin sets come before the port lists instead of
    // after the lamps per port.
    Bytes w;
    w.u8(r.model).u16(unsigned(r.n())).u16(r.second).table(r.pinSet).lists(r).u16(r.ppp);
    w.table(r.icId).table(r.extra1).table(r.extra2).table(r.flags);
    w.table(r.extra3).table(r.extra4).table(r.extra5).table(r.extra6);
    w.table(icTypeFirst).table(r.icType).order(r.order);
    return w.b;
}

QByteArray EncodeV4(const Record& r)
{
    // Here the lamps per port follow the IC ids, and the record ends after extra5: no extra6, no
    // IC types and no port order.
    Bytes w;
    w.u8(r.model).u16(unsigned(r.n())).u16(r.second).lists(r);
    w.table(r.pinSet).table(r.icId).u16(r.ppp);
    w.table(r.extra1).table(r.extra2).table(r.flags).table(r.extra3).table(r.extra4).table(r.extra5);
    return w.b;
}

// Version '3': fixed 32-byte IC id, 128-byte pin-set and 32-byte flags blocks.
QByteArray EncodeV3(const Record& r, const Table& icId32, const Table& pinSet128, const Table& flags32)
{
    // The blocks have their full size whatever the port count, both counts are single bytes, and
    // the lamps per port come last.
    Bytes w;
    w.u8(r.model).table(icId32).u8(unsigned(r.n())).u8(r.second).lists(r);
    w.table(pinSet128).table(flags32).u16(r.ppp);
    return w.b;
}

std::vector<std::uint16_t> ReversedOrder()
{
    std::vector<std::uint16_t> o(1024);
    // Easy to predict, since entry i is 1023 - i, and still a valid permutation of the ports.
    for (int i = 0; i < 1024; ++i)
        o[i] = static_cast<std::uint16_t>(1023 - i);
    return o;
}

// Two ports: (3,5), (3,6) on port 0 and (7,1) on port 1, distinct values in every table.
Record Sample()
{
    Record r;
    r.model = 3;
    r.second = 1;
    r.ports = {{(3u << 16) + 5, (3u << 16) + 6}, {(7u << 16) + 1}};
    // Differs from the constructor's 512, so a reader that skipped the field would show.
    r.ppp = 1024;
    r.pinSet = {1, 2};
    r.icId = {3, 4};
    r.extra1 = {5, 6};
    r.extra2 = {7, 8};
    r.flags = {0x78, 0x30};
    r.extra3 = {9, 10};
    r.extra4 = {11, 12};
    r.extra5 = {13, 14};
    r.extra6 = {15, 16};
    // The pair 17, 18 is left out of the sequence: a later test uses it for the first IC-type
    // block.
    r.icType = {19, 20};
    r.order = ReversedOrder();
    return r;
}

// The record as the controller holds it, for ports 0..N-1.
Record Observe(const CCtrlData& d)
{
    Record r;
    r.model = d.m_model;
    r.second = d.m_secondPortCount;
    r.ppp = d.m_pixelsPerPort;
    // The tables are cut to the port count, so what lies beyond it has to be checked separately.
    // The count has to be within the 1024 entries of the arrays.
    const std::size_t n = d.m_portCount;
    r.ports.assign(d.m_ports.begin(), d.m_ports.begin() + n);
    auto t = [n](const auto& a) { return Table(a.begin(), a.begin() + n); };
    r.pinSet = t(d.m_portPinSet);
    r.icId = t(d.m_portIcId);
    r.extra1 = t(d.m_portExtra1);
    r.extra2 = t(d.m_portExtra2);
    r.flags = t(d.m_portFlags);
    r.extra3 = t(d.m_portExtra3);
    r.extra4 = t(d.m_portExtra4);
    r.extra5 = t(d.m_portExtra5);
    r.extra6 = t(d.m_portExtra6);
    r.icType = t(d.m_portIcType);
    r.order.assign(d.m_portOrder.begin(), d.m_portOrder.end());
    return r;
}

void ExpectSameRecord(const Record& a, const Record& b)
{
    // Compared field by field so that a failure names the table that differs.
    EXPECT_EQ(a.model, b.model);
    EXPECT_EQ(a.second, b.second);
    EXPECT_EQ(a.ports, b.ports);
    EXPECT_EQ(a.ppp, b.ppp);
    EXPECT_EQ(a.pinSet, b.pinSet);
    EXPECT_EQ(a.icId, b.icId);
    EXPECT_EQ(a.extra1, b.extra1);
    EXPECT_EQ(a.extra2, b.extra2);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.extra3, b.extra3);
    EXPECT_EQ(a.extra4, b.extra4);
    EXPECT_EQ(a.extra5, b.extra5);
    EXPECT_EQ(a.extra6, b.extra6);
    EXPECT_EQ(a.icType, b.icType);
    EXPECT_EQ(a.order, b.order);
}

// Every member, all 1024 entries of every table.
bool SameState(const CCtrlData& a, const CCtrlData& b)
{
    // Goes further than Observe: entries beyond the port count, the derived values and m_work
    // count too. A member added to the controller has to be added here by hand, or a change to it
    // goes unnoticed.
    return a.m_model == b.m_model && a.m_portCount == b.m_portCount &&
           a.m_secondPortCount == b.m_secondPortCount && a.m_pixelsPerPort == b.m_pixelsPerPort &&
           a.m_portsPerGroup == b.m_portsPerGroup && a.m_bytesPerPort == b.m_bytesPerPort &&
           a.m_ports == b.m_ports && a.m_portPinSet == b.m_portPinSet && a.m_portIcId == b.m_portIcId &&
           a.m_portIcType == b.m_portIcType && a.m_portExtra1 == b.m_portExtra1 &&
           a.m_portExtra2 == b.m_portExtra2 && a.m_portFlags == b.m_portFlags &&
           a.m_portExtra3 == b.m_portExtra3 && a.m_portExtra4 == b.m_portExtra4 &&
           a.m_portExtra5 == b.m_portExtra5 && a.m_portExtra6 == b.m_portExtra6 &&
           a.m_portOrder == b.m_portOrder && a.m_work == b.m_work;
}

QByteArray SaveBytes(const CCtrlData& d)
{
    gc::ByteWriter w;
    EXPECT_TRUE(d.Save(w));
    return w.data();
}

// Put behind a record to show that the reader stops at the record's end rather than at the end of
// the data.
const QByteArray kTail = QByteArray::fromHex("eeddcc");

} // namespace

TEST(CtrlData, ConstructorValues)
{
    CCtrlData d(0);
    EXPECT_EQ(d.m_model, 0);
    EXPECT_EQ(d.m_portCount, 0);
    EXPECT_EQ(d.m_secondPortCount, 0);
    // The next two values fit this one: 2048 / 512 = 4 ports per group and 3 * 512 = 1536 bytes
    // per port.
    EXPECT_EQ(d.m_pixelsPerPort, 512);
    EXPECT_EQ(d.m_portsPerGroup, 4);
    EXPECT_EQ(d.m_bytesPerPort, 1536);
    // The value in each row is expected in all 1024 entries, not just in those of ports in use.
    struct { const char* name; const std::array<std::uint8_t, 1024>& t; int v; } tables[] = {
        {"pinSet", d.m_portPinSet, 0}, {"icId", d.m_portIcId, 0},     {"icType", d.m_portIcType, 0},
        {"extra1", d.m_portExtra1, 2}, {"extra2", d.m_portExtra2, 100}, {"flags", d.m_portFlags, 112},
        {"extra3", d.m_portExtra3, 100}, {"extra4", d.m_portExtra4, 100}, {"extra5", d.m_portExtra5, 100},
        {"extra6", d.m_portExtra6, 1}, {"work", d.m_work, 0},
    };
    for (const auto& t : tables)
        EXPECT_TRUE(std::all_of(t.t.begin(), t.t.end(), [&](std::uint8_t v) { return v == t.v; })) << t.name;
    EXPECT_TRUE(std::all_of(d.m_ports.begin(), d.m_ports.end(), [](const auto& p) { return p.empty(); }));
}

TEST(CtrlData, DefaultModelComesFromSettings)
{
    gctest::ScopedAppFolders folders;
    folders.program().write(QStringLiteral("Glowcast.ini"), "[Main]\r\nControlerType=5\r\n");
    EXPECT_EQ(CCtrlData().m_model, 5);
    // The same file without the key: the model falls back to 0, and the 5 read a moment ago is not
    // kept.
    folders.program().write(QStringLiteral("Glowcast.ini"), "[Main]\r\nRows=10\r\n");
    EXPECT_EQ(CCtrlData().m_model, 0);
}

TEST(CtrlData, EmptyRecordIs2059Bytes)
{
    gc::crtSrand(3);
    CCtrlData d(7);
    const QByteArray bytes = SaveBytes(d);
    // 1 for the model, 2 + 2 for the counts, 2 for the lamps per port, 4 for the order length and
    // 2048 for the order. With no ports, the lists and tables take no bytes.
    ASSERT_EQ(bytes.size(), 2059);
    // Model 7, two zero counts, 512 as 00 02, then the length 2048 as 00 08 00 00.
    EXPECT_EQ(bytes.left(11).toHex(), "0700000000000200080000");
}

TEST(CtrlData, SaveWritesTheCurrentFormByteForByte)
{
    const Record r = Sample();
    CCtrlData d(r.model);
    d.m_portCount = 2;
    d.m_secondPortCount = r.second;
    d.m_ports[0] = r.ports[0];
    d.m_ports[1] = r.ports[1];
    d.m_pixelsPerPort = r.ppp;
    // Copies the two values of the sample; the other 1022 entries keep what the constructor gave
    // them.
    auto put = [](auto& dst, const Table& src) { std::copy(src.begin(), src.end(), dst.begin()); };
    put(d.m_portPinSet, r.pinSet);
    put(d.m_portIcId, r.icId);
    put(d.m_portExtra1, r.extra1);
    put(d.m_portExtra2, r.extra2);
    put(d.m_portFlags, r.flags);
    put(d.m_portExtra3, r.extra3);
    put(d.m_portExtra4, r.extra4);
    put(d.m_portExtra5, r.extra5);
    put(d.m_portExtra6, r.extra6);
    put(d.m_portIcType, r.icType);
    std::copy(r.order.begin(), r.order.end(), d.m_portOrder.begin());
    // Values beyond the port count are not part of the record.
    d.m_ports[2] = {99};
    d.m_portIcId[2] = 77;

    const QByteArray bytes = SaveBytes(d);
    // Head, the lists of two cells and one cell, lamps per port, eleven two-byte tables (the IC
    // types count twice) and the order with its length: 2101 bytes.
    EXPECT_EQ(bytes.size(), 1 + 2 + 2 + (4 + 8) + (4 + 4) + 2 + 11 * 2 + 4 + 2048);
    // The first list starts after the five head bytes: its count 2, then cells (3,5) and (3,6),
    // each with the column half first.
    EXPECT_EQ(bytes.mid(5, 12).toHex(' '), "02 00 00 00 05 00 03 00 06 00 03 00");
    EXPECT_EQ(gctest::hex(bytes), gctest::hex(EncodeV7(r)));
}

TEST(CtrlData, SaveRefusesMoreThan1024Ports)
{
    CCtrlData d(0);
    d.m_portCount = 1025;
    gc::ByteWriter w;
    EXPECT_FALSE(d.Save(w));
    // The port count has to be checked before the first byte goes out, or a refused record would
    // leave a partial one in the writer.
    EXPECT_EQ(w.size(), 0u);
}

// One logical record in every reading form: what the reader makes of it, and the bytes of
// the current form that the controller then writes.
TEST(CtrlData, EveryVersionFormReadsAndWritesBackInTheCurrentForm)
{
    const Record s = Sample();
    const Table firstIcType = {17, 18}; // the first of the two IC-type blocks; the second wins

    Table icId32(32), pinSet128(128), flags32(32);
    // Entries run from 40 to 71 here and from 1 to 128 in the pin sets, so the last entry of each
    // block can be checked as well as the first.
    std::iota(icId32.begin(), icId32.end(), std::uint8_t(40));
    std::iota(pinSet128.begin(), pinSet128.end(), std::uint8_t(1));
    flags32[0] = 1;    // reversed
    flags32[1] = 0;    // not reversed
    flags32[2] = 0x73; // any non-zero value means reversed
    flags32[31] = 0xFF;

    struct Case {
        char version;
        QByteArray bytes;
        Record expect;
        // With 1024 lamps per port the forms from '5' on give 2048 / 1024 = 2 ports per group and
        // 3072 bytes per port.
        std::uint8_t k;
        std::uint16_t bytesPerPort;
        // Entries beyond the port count the form sets.
        std::function<void(const CCtrlData&)> more;
    };
    std::vector<Case> cases;

    // '\xF0' is negative where char is signed, so it counts as above '5' just when the reader
    // compares it as unsigned.
    for (char v : {'7', '9', 'z', '\xF0'}) // '7' and every other value of '5' or above but '8'
        cases.push_back({v, EncodeV7(s, firstIcType), s, 2, 3072, {}});
    for (char v : {'5', '6'}) {
        Record e = s;
        // The bytes are those of version '7' with 15 and 16 in the extra6 block, but these
        // versions read past it and end with 1.
        e.extra6 = {1, 1};
        cases.push_back({v, EncodeV7(s, firstIcType), e, 2, 3072, {}});
    }
    cases.push_back({'8', EncodeV8(s, firstIcType), s, 2, 3072, {}});
    {
        // Fields that version '4' lacks keep the constructor's values. The case also expects 4
        // ports per group and 1536 bytes, the constructor's figures, although 1024 lamps per port
        // are read.
        Record e = s;
        e.extra6 = {1, 1};
        e.icType = {0, 0};
        e.order.clear(); // the constructor's order stays
        cases.push_back({'4', EncodeV4(s), e, 4, 1536, {}});
    }
    {
        Record e = s;
        e.icId = {40, 41};
        e.pinSet = {1, 2};
        // A non-zero flag byte becomes 8 and a zero byte 0, so 1 and 0 turn into 8 and 0.
        e.flags = {8, 0};
        e.extra1 = {2, 2};
        e.extra2 = {100, 100};
        e.extra3 = e.extra4 = e.extra5 = {100, 100};
        e.extra6 = {1, 1};
        e.icType = {0, 0};
        e.order.clear();
        cases.push_back({'3', EncodeV3(s, icId32, pinSet128, flags32), e, 4, 1536, [&](const CCtrlData& d) {
                             // All 32 ids are taken over although the record has two ports: 40 +
                             // 31 = 71.
                             EXPECT_EQ(d.m_portIcId[31], 71);
                             EXPECT_EQ(d.m_portPinSet[127], 128);
                             EXPECT_EQ(d.m_portFlags[2], 8);
                             EXPECT_EQ(d.m_portFlags[31], 8);
                             // The first entry beyond the 32-byte flags block keeps the
                             // constructor's 112.
                             EXPECT_EQ(d.m_portFlags[32], 112);
                         }});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("version ") + std::to_string(int(static_cast<unsigned char>(c.version))));
        gc::crtSrand(11);
        CCtrlData d(0);
        Record expect = c.expect;
        // Has to be taken before Load, while d still holds the order it was constructed with.
        if (expect.order.empty())
            expect.order.assign(d.m_portOrder.begin(), d.m_portOrder.end());

        const QByteArray image = c.bytes + kTail;
        gc::ByteReader r(image);
        ASSERT_EQ(d.Load(r, c.version), 1);
        EXPECT_TRUE(r.ok());
        // Exactly the record was consumed; the three tail bytes are still unread.
        EXPECT_EQ(r.pos(), std::uint64_t(c.bytes.size()));
        EXPECT_EQ(d.m_portCount, 2);
        ExpectSameRecord(Observe(d), expect);
        EXPECT_EQ(d.m_portsPerGroup, c.k);
        EXPECT_EQ(d.m_bytesPerPort, c.bytesPerPort);
        if (c.more)
            c.more(d);
        // Whatever form was read, version '7' is written, with the IC types that won in both
        // blocks; 17 and 18 are gone.
        EXPECT_EQ(gctest::hex(SaveBytes(d)), gctest::hex(EncodeV7(expect)));
    }
}

TEST(CtrlData, CurrentFormRoundTripsExactly)
{
    // Both IC-type blocks hold the same values here. With two different blocks the saved bytes
    // could not match the ones read.
    const QByteArray bytes = EncodeV7(Sample());
    CCtrlData d(0);
    gc::ByteReader r(bytes);
    ASSERT_EQ(d.Load(r, '7'), 1);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(d.m_portsPerGroup, 2048 / 1024);
    EXPECT_EQ(d.m_bytesPerPort, 3 * 1024);
    EXPECT_EQ(SaveBytes(d), bytes);
}

TEST(CtrlData, LampsPerPortDeriveGroupAndBytes)
{
    // Ports per group are 2048 / lamps with the remainder dropped: 1000 gives 2 and 9 gives 227.
    // Bytes per port are 3 * lamps, so 9 gives 27.
    struct { std::uint16_t ppp; int k; int bytes; } cases[] = {
        {256, 8, 768}, {512, 4, 1536}, {1024, 2, 3072}, {2048, 1, 6144}, {1000, 2, 3000}, {9, 227, 27},
        {1, 255, 3}, // 2048 ports per group does not fit the byte: held to 255
    };
    for (const auto& c : cases) {
        Record rec;
        rec.ppp = c.ppp;
        // The record has no ports, but the encoder still writes the order length and needs the
        // full table behind it.
        rec.order = ReversedOrder();
        CCtrlData d(0);
        const QByteArray bytes = EncodeV7(rec);
        gc::ByteReader r(bytes);
        ASSERT_EQ(d.Load(r, '7'), 1) << c.ppp;
        EXPECT_EQ(d.m_portsPerGroup, c.k) << c.ppp;
        EXPECT_EQ(d.m_bytesPerPort, c.bytes) << c.ppp;
    }
}

TEST(CtrlData, PortListsAreAppendedTo)
{
    CCtrlData d(0);
    // Load does not empty the lists, so a caller who reuses a controller and wants just the
    // record's cells has to clear them first.
    d.m_ports[0] = {42};
    const QByteArray bytes = EncodeV7(Sample());
    gc::ByteReader r(bytes);
    ASSERT_EQ(d.Load(r, '7'), 1);
    EXPECT_EQ(d.m_ports[0], (std::vector<std::uint32_t>{42, (3u << 16) + 5, (3u << 16) + 6}));
}

TEST(CtrlData, OrderTableLengths)
{
    // Length, bytes stored after it, what the order becomes (null: the former order stays).
    const Record s = Sample();
    auto head = [&] {
        QByteArray b = EncodeV7(s);
        // Cuts off the order with its length field, so that each case can append its own.
        b.chop(4 + 2048);
        return b;
    };
    // The length field, the bytes that really follow it, and how many entries of the order should
    // change.
    struct Case { std::uint32_t len; int stored; int copied; };
    const Case cases[] = {
        {0, 0, 0},         // no table: the order stays
        {2048, 2048, 1024},
        {4, 4, 2},         // a short table replaces its entries only
        {5, 5, 2},         // a half entry is skipped
        {4000, 4000, 1024}, // a long one: 1024 entries, the rest skipped
        {30000, 30000, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.len);
        Bytes b;
        b.b = head();
        b.u32(c.len);
        // Entry i / 2 is 1023 - i / 2, low byte at even i: the first two bytes are FF 03, which is
        // 1023. Bytes past the 1024 entries are 0xAB and must not show up in the order.
        for (int i = 0; i < c.stored; ++i)
            b.u8(i < 2048 ? ((i % 2) ? (1023 - i / 2) >> 8 : (1023 - i / 2) & 0xFF) : 0xAB);
        const QByteArray image = b.b + kTail;
        CCtrlData d(0);
        const auto before = d.m_portOrder;
        gc::ByteReader r(image);
        ASSERT_EQ(d.Load(r, '7'), 1);
        // The whole stated length is passed over, including a half entry or the surplus of a long
        // table, so what follows is still read from the right place.
        EXPECT_EQ(r.pos(), std::uint64_t(b.b.size()));
        // With length 5, entries 0 and 1 become 1023 and 1022; the fifth byte is skipped and entry
        // 2 onwards stays as it was.
        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ(d.m_portOrder[i], i < c.copied ? 1023 - i : before[i]) << i;
    }
}

TEST(CtrlData, BadRecordsAreRefusedAndChangeNothing)
{
    const Record s = Sample();
    const QByteArray good = EncodeV7(s);
    // Overwrites as many bytes as it is given, so the record keeps its length and just the patched
    // field is wrong.
    auto patched = [&](int at, QByteArray with) {
        QByteArray b = good;
        b.replace(at, with.size(), with);
        return b;
    };
    // 5 head bytes, 12 for the first list and 8 for the second put the lamps per port at 25; with
    // the eleven tables, the order length is at 49.
    const int pppAt = 5 + 12 + 8;
    const int orderLenAt = pppAt + 2 + 11 * 2;

    struct Case { const char* what; char version; QByteArray bytes; };
    // The zeros behind the 1025-port record are enough for all its lists and tables, so it has to
    // be refused for its count and not for lack of data. The count 0xFFFFFFFF times four bytes
    // does not fit 32 bits, which the length check has to withstand.
    std::vector<Case> cases = {
        {"2000 ports", '7', Bytes().u8(0).u16(2000).u16(0).b + QByteArray(20000, '\0')},
        {"1025 ports", '8', Bytes().u8(0).u16(1025).u16(0).b + QByteArray(1025 * 16 + 4096, '\0')},
        {"version 3 with -1 ports", '3', Bytes().u8(0).table(Table(32)).u8(0xFF).u8(0).b + QByteArray(4096, '\0')},
        {"version 3 with a negative second count", '3',
         Bytes().u8(0).table(Table(32)).u8(0).u8(0x80).b + QByteArray(4096, '\0')},
        {"cell count past the data", '7', Bytes().u8(0).u16(1).u16(0).u32(0xFFFFFFFF).b + QByteArray(10, '\0')},
        {"cell count one past the data", '7', good.left(5) + Bytes().u32(3).u32(1).u32(2).b},
        {"order length 40000", '7', patched(orderLenAt, Bytes().u32(40000).b)},
        {"order length 100 with 50 bytes left", '7', good.left(orderLenAt) + Bytes().u32(100).b + QByteArray(50, '\1')},
        {"0 lamps per port", '7', patched(pppAt, Bytes().u16(0).b)},
        {"2049 lamps per port", '7', patched(pppAt, Bytes().u16(2049).b)},
        {"0 lamps per port, version 4", '4', [&] {
             // In version '4' the pin sets and IC ids, two bytes each, come before the lamps per
             // port, hence the 4.
             QByteArray b = EncodeV4(s);
             b.replace(pppAt + 4, 2, Bytes().u16(0).b);
             return b;
         }()},
        {"0 lamps per port, version 3", '3', [&] {
             QByteArray b = EncodeV3(s, Table(32), Table(128), Table(32));
             b.replace(b.size() - 2, 2, Bytes().u16(0).b);
             return b;
         }()},
        {"version below 3", '2', good},
        {"empty", '7', QByteArray()},
    };
    // Truncations of every form: every cut in the head and the tail (where the fields are),
    // a stride through the port-order table.
    const QByteArray forms[] = {good, EncodeV8(s, s.icType), EncodeV4(s),
                                EncodeV3(s, Table(32), Table(128), Table(32))};
    // Goes with forms by index; a form added there needs its version here and a higher loop limit.
    const char versions[] = {'7', '8', '4', '3'};
    for (int f = 0; f < 4; ++f) {
        const int size = int(forms[f].size());
        // Forms under 400 bytes are cut at every length. The longer two step by 1 up to 80 and
        // near the end, and by 61 between. The full length is left out, as that record is good.
        for (int len = 0; len < size; len += (size < 400 || len < 80 || len > size - 40) ? 1 : 61)
            cases.push_back({"truncated", versions[f], forms[f].left(len)});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.version + " " + std::to_string(c.bytes.size()));
        gc::crtSrand(5);
        CCtrlData d(4);
        // Load appends to the lists, so a cell that is already there shows whether a refused
        // record added anything.
        d.m_ports[0] = {7};
        const CCtrlData before = d;

        // The extra byte puts the record at position 1, so that going back to the record's start
        // differs from going back to the start of the data.
        const QByteArray image = Bytes().u8(0x55).b + c.bytes;
        gc::ByteReader r(image);
        r.u8();
        ASSERT_EQ(d.Load(r, c.version), 0);
        // A refused record is not a reader error: the reader stays usable and stands where the
        // record began, even if the data ran out on the way.
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.pos(), 1u);
        EXPECT_TRUE(SameState(d, before));

        const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(c.bytes.constData());
        const std::uint8_t* start = p;
        // The pointer form gets the same bytes and the same controller, which the first refusal
        // has left unchanged.
        ASSERT_EQ(d.Load(p, p + c.bytes.size(), c.version), 0);
        EXPECT_EQ(p, start);
        EXPECT_TRUE(SameState(d, before));
    }
}

TEST(CtrlData, PointerCursorMovesPastTheRecord)
{
    const QByteArray record = EncodeV7(Sample());
    const QByteArray image = record + record;
    const auto* p = reinterpret_cast<const std::uint8_t*>(image.constData());
    const auto* end = p + image.size();
    CCtrlData a(0), b(0);
    // Load moves p itself, so the second call goes on where the first record ended.
    ASSERT_EQ(a.Load(p, end, '7'), 1);
    EXPECT_EQ(p - reinterpret_cast<const std::uint8_t*>(image.constData()), record.size());
    ASSERT_EQ(b.Load(p, end, '7'), 1);
    EXPECT_EQ(p, end);
    // The two controllers started with different shuffled orders; they match because the record
    // replaces the whole table.
    EXPECT_TRUE(SameState(a, b));
}

TEST(CtrlData, LargePortListReadsWhole)
{
    Record rec;
    rec.ports.assign(3, {});
    // The long list stands between two empty ports, so a wrong count or a lost cell would also
    // upset what is read after it.
    rec.ports[1].resize(100000);
    for (std::uint32_t i = 0; i < rec.ports[1].size(); ++i)
        rec.ports[1][i] = ((i / 1000) << 16) | (i % 1000);
    // Each table needs one entry per port, three here, or the fields behind it would shift.
    for (Table* t : {&rec.pinSet, &rec.icId, &rec.extra1, &rec.extra2, &rec.flags, &rec.extra3,
                     &rec.extra4, &rec.extra5, &rec.extra6, &rec.icType})
        *t = Table(3, 9);
    rec.order = ReversedOrder();
    const QByteArray bytes = EncodeV7(rec);
    CCtrlData d(0);
    gc::ByteReader r(bytes);
    ASSERT_EQ(d.Load(r, '7'), 1);
    EXPECT_EQ(d.m_ports[1], rec.ports[1]);
    EXPECT_EQ(SaveBytes(d), bytes);
}

// ---- shuffled port order ----

namespace {
bool IsPermutation(const std::array<std::uint16_t, 1024>& o)
{
    std::array<bool, 1024> seen{};
    for (auto v : o) {
        // The range is tested first, as v is then used as an index. 1024 values below 1024 without
        // a repeat have to include each number once.
        if (v >= 1024 || seen[v])
            return false;
        seen[v] = true;
    }
    return true;
}
} // namespace

TEST(CtrlData, PortOrderIsAShuffledPermutation)
{
    for (std::uint32_t seed : {1u, 2u, 12345u}) {
        // One seed serves both controllers; seeding again before the second would give it the same
        // order as the first.
        gc::crtSrand(seed);
        CCtrlData a(0);
        CCtrlData b(0);
        EXPECT_TRUE(IsPermutation(a.m_portOrder)) << seed;
        EXPECT_TRUE(IsPermutation(b.m_portOrder)) << seed;
        EXPECT_NE(a.m_portOrder, b.m_portOrder) << seed; // the random sequence runs on
    }
}

TEST(CtrlData, ShuffleDrawsOneNumberPerPort)
{
    gc::crtSrand(9);
    for (int i = 0; i < 1024; ++i)
        gc::crtRand();
    // The 1025th number after the seed. The constructor has to draw exactly 1024 for the next draw
    // to match it, so a shuffle with more or fewer draws fails here.
    const int next = gc::crtRand();

    gc::crtSrand(9);
    CCtrlData d(0);
    EXPECT_EQ(gc::crtRand(), next);
}

TEST(CtrlData, ResetEmptiesPortsReshufflesAndClearsPinSets)
{
    gc::crtSrand(4);
    CCtrlData d(6);
    const QByteArray bytes = EncodeV7(Sample());
    gc::ByteReader r(bytes);
    ASSERT_EQ(d.Load(r, '7'), 1);
    // Port 900 lies far beyond the two ports of the record, which shows that Reset clears the
    // whole arrays and not just the ports in use.
    d.m_ports[900] = {1, 2, 3};
    d.m_portPinSet[900] = 4;
    const CCtrlData before = d;

    d.Reset();
    EXPECT_EQ(d.m_portCount, 0);
    EXPECT_TRUE(std::all_of(d.m_ports.begin(), d.m_ports.end(), [](const auto& p) { return p.empty(); }));
    EXPECT_TRUE(std::all_of(d.m_portPinSet.begin(), d.m_portPinSet.end(), [](auto v) { return v == 0; }));
    EXPECT_TRUE(IsPermutation(d.m_portOrder));
    EXPECT_NE(d.m_portOrder, before.m_portOrder);
    // Everything else stays.
    EXPECT_EQ(d.m_model, before.m_model);
    // The loaded sample gave these fields values other than the constructor's, such as 1 here and
    // 1024 lamps per port, so a Reset that restored defaults would be caught.
    EXPECT_EQ(d.m_secondPortCount, before.m_secondPortCount);
    EXPECT_EQ(d.m_pixelsPerPort, before.m_pixelsPerPort);
    EXPECT_EQ(d.m_portsPerGroup, before.m_portsPerGroup);
    EXPECT_EQ(d.m_bytesPerPort, before.m_bytesPerPort);
    EXPECT_EQ(d.m_portIcId, before.m_portIcId);
    EXPECT_EQ(d.m_portFlags, before.m_portFlags);
    EXPECT_EQ(d.m_portIcType, before.m_portIcType);
    EXPECT_EQ(d.m_portExtra6, before.m_portExtra6);
}

// ---- display module ----

namespace {
QByteArray ModuleBytes(const std::u16string& name16, unsigned w, unsigned h, const std::vector<std::uint32_t>& cells)
{
    // 16 name units of two bytes, then width, height and cell count of two bytes each, then four
    // bytes per cell. The name has to come in with 16 units, which Name16 sees to.
    Bytes b;
    for (char16_t c : name16)
        b.u16(c);
    b.u16(w).u16(h).u16(unsigned(cells.size()));
    for (auto c : cells)
        b.u32(c);
    return b.b;
}
std::u16string Name16(const std::u16string& s)
{
    std::u16string n = s;
    // Fills a short name up with zeros and cuts a longer one to 16 units.
    n.resize(16, u'\0');
    return n;
}
} // namespace

TEST(DisplayModule, ThreeCellsAre50BytesAndRoundTrip)
{
    CDisplayModule m;
    EXPECT_EQ(m.m_width, 0);
    EXPECT_EQ(m.m_count, 0);
    EXPECT_TRUE(m.m_cells.empty());
    // The last two characters lie outside ASCII and take one 16-bit unit each, so a name stored in
    // a narrower form would not survive.
    const std::u16string name = u"Star\u00e9\u4e2d";
    std::copy(name.begin(), name.end(), m.m_name.begin());
    m.m_width = 4;
    m.m_height = 2;
    m.m_count = 3;
    m.m_cells = {0, (1u << 16) | 3, (1u << 16) | 0xFFFF};

    gc::ByteWriter w;
    m.Save(w);
    const QByteArray expect = ModuleBytes(Name16(name), 4, 2, m.m_cells);
    // 32 for the name, 6 for the three numbers and 3 * 4 for the cells.
    ASSERT_EQ(w.size(), 50u);
    EXPECT_EQ(gctest::hex(w.data()), gctest::hex(expect));
    EXPECT_EQ(w.data().left(4).toHex(), "53007400"); // UTF-16LE, two bytes per character

    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    // The device form has to produce the same bytes as the writer form.
    ASSERT_TRUE(m.Save(buf));
    EXPECT_EQ(buf.data(), expect);
    buf.seek(0);
    CDisplayModule back;
    ASSERT_TRUE(back.Load(buf));
    EXPECT_EQ(back.m_name, m.m_name);
    EXPECT_EQ(back.m_width, 4);
    EXPECT_EQ(back.m_height, 2);
    EXPECT_EQ(back.m_count, 3);
    EXPECT_EQ(back.m_cells, m.m_cells);
}

TEST(DisplayModule, NameIsAlwaysTerminated)
{
    const std::u16string full = u"ABCDEFGHIJKLMNOP"; // all 16 characters used in the file
    const QByteArray bytes = ModuleBytes(full, 1, 1, {0});
    CDisplayModule m;
    gc::ByteReader r(bytes);
    ASSERT_TRUE(m.Load(r));
    EXPECT_EQ(m.m_name[14], u'O');
    // The 16th character of the file, P, gives way to the terminator.
    EXPECT_EQ(m.m_name[15], u'\0');

    // Writing a full name keeps 15 characters; characters after a terminator are zeroed.
    CDisplayModule n;
    std::copy(full.begin(), full.end(), n.m_name.begin());
    // A terminator in the middle: E and what follows are still in the array but have to come out
    // as zeros.
    n.m_name[3] = u'\0';
    gc::ByteWriter w;
    n.Save(w);
    EXPECT_EQ(w.data().left(32), ModuleBytes(Name16(u"ABC"), 0, 0, {}).left(32));
}

TEST(DisplayModule, ShortReadsAreRefusedAndChangeNothing)
{
    const QByteArray good = ModuleBytes(Name16(u"M"), 2, 2, {1, 2, 3});
    // Tries each length from 0 to 49, so the data ends once inside every field, the last cell
    // included.
    for (int len = 0; len < good.size(); ++len) {
        CDisplayModule m;
        m.m_width = 9;
        m.m_count = 1;
        // The values set here differ from both the record and a new module, so any field touched
        // by a refused read would show.
        m.m_cells = {5};
        const QByteArray cut = good.left(len);
        gc::ByteReader r(cut);
        EXPECT_FALSE(m.Load(r)) << len;
        QBuffer buf;
        buf.setData(cut);
        buf.open(QIODevice::ReadOnly);
        EXPECT_FALSE(m.Load(buf)) << len;
        EXPECT_EQ(m.m_width, 9);
        EXPECT_EQ(m.m_count, 1);
        EXPECT_EQ(m.m_cells, std::vector<std::uint32_t>{5});
        // From two bytes on the cut data holds the letter M, yet the name has to stay empty:
        // nothing is taken over before the whole module has been read.
        EXPECT_EQ(m.m_name[0], u'\0');
    }
}
