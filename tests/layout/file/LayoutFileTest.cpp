// The layout files: hand-built blocks of every version the reader takes, the exact bytes the
// writer makes (".scu", ".cfg" with the block at 8000), the pin-set merge, the side file,
// sphere layouts, new layouts, and files that are refused with nothing changed.
#include "layout/file/LayoutFile.h"

#include "editor/app/SharedState.h"
#include "core/model/CtrlData.h"
#include "core/model/GlowcastApp.h"
#include "layout/file/PinSets.h"
#include "platform/ByteStream.h"
#include "platform/LFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>

using namespace layout;

namespace {

using Table = std::vector<std::uint8_t>;
using Map = std::vector<int>;

// A test key for the version '3' word transform: n = 65521 x 65519, e x d = 1 mod lcm.
constexpr std::uint32_t kModulus = 4292870399u;
// Both keys share the modulus: a word below it raised to the one exponent and then to the other
// comes back unchanged.
constexpr Version3Key kScrambleKey{kModulus, 65537u};
constexpr Version3Key kReadKey{kModulus, 1475213633u};

// Hand-built little-endian bytes.
struct Bytes {
    // Each call appends and returns the object, so a record reads as one chain. u8 keeps only the
    // low byte, and the wider calls are built on it, low byte first: u16(0x0401) appends 01 04.
    QByteArray b;
    Bytes& u8(unsigned v) { b.append(char(v & 0xFF)); return *this; }
    Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& raw(const QByteArray& r) { b.append(r); return *this; }
    Bytes& table(const Table& t) { for (auto v : t) u8(v); return *this; }
    Bytes& fill(std::size_t n, unsigned v) { for (std::size_t i = 0; i < n; ++i) u8(v); return *this; }
};

// The logical content of one controller.
struct Ctrl {
    std::uint8_t model = 0;
    std::uint16_t second = 0;
    std::uint16_t ppp = 512;
    std::vector<std::vector<std::uint32_t>> ports;
    // One entry a port in each table. From version '4' on Record writes them at their own length,
    // so a table shorter than the port list would shift every field after it.
    Table pinSet, icId, flags, icType;
    std::size_t n() const { return ports.size(); }
};

// Row in the high half, column in the low half: Cell(1, 2) is 0x00010002. Adding 1 therefore steps
// one column to the right, and past column 65535 it carries into the next row.
std::uint32_t Cell(unsigned row, unsigned col) { return (row << 16) | col; }

// Fills up with zeros to n entries; a table longer than n would be cut.
Table Pad(const Table& t, std::size_t n)
{
    Table out = t;
    out.resize(n, 0);
    return out;
}

// 7 and 1024 have no common factor, so each port from 0 to 1023 appears once: entry 1 is 7, entry
// 146 is 1022, entry 147 is 1029 - 1024 = 5. It is an order that differs from the plain one, so a
// reader that dropped it would show in the saved bytes.
std::vector<std::uint16_t> Order()
{
    std::vector<std::uint16_t> o(1024);
    for (int i = 0; i < 1024; ++i)
        o[i] = static_cast<std::uint16_t>((i * 7) % 1024);
    return o;
}

// One controller record in the form of a version; the stored values the tests do not look at
// carry the constructor's defaults.
QByteArray Record(const Ctrl& c, char version)
{
    Bytes w;
    const std::size_t n = c.n();
    // The lists have the same form in each version, a count and then the cells; only their place
    // in the record changes.
    auto lists = [&] {
        for (const auto& p : c.ports) {
            w.u32(static_cast<std::uint32_t>(p.size()));
            for (auto cell : p)
                w.u32(cell);
        }
    };
    // Version '3' has one byte each for the two port counts and tables of fixed length, whatever
    // the port count is. It carries no IC list positions and no port order.
    if (version == '3') {
        w.u8(c.model).table(Pad(c.icId, 32)).u8(unsigned(n)).u8(c.second);
        lists();
        w.table(Pad(c.pinSet, 128)).table(Pad(c.flags, 32)).u16(c.ppp);
        return w.b;
    }
    w.u8(c.model).u16(unsigned(n)).u16(c.second);
    // Version '8' differs from '7' in this one place: the pin-set table comes before the port
    // lists instead of after the pixels per port.
    if (version == '8')
        w.table(c.pinSet);
    lists();
    // Version '4' has the pin sets and IC ids before the pixels per port, and ends after the
    // per-port tables. IC list positions and the port order begin with version '5'.
    if (version == '4') {
        w.table(c.pinSet).table(c.icId).u16(c.ppp);
        w.fill(n, 2).fill(n, 100).table(c.flags).fill(n, 100).fill(n, 100).fill(n, 100);
        return w.b;
    }
    w.u16(c.ppp);
    if (version != '8')
        w.table(c.pinSet);
    w.table(c.icId).fill(n, 2).fill(n, 100).table(c.flags).fill(n, 100).fill(n, 100).fill(n, 100).fill(n, 1);
    // The positions are written twice, with the same values in both tables.
    w.table(c.icType).table(c.icType);
    // 2048 equals the length in bytes of the 1024 two-byte entries that follow.
    w.u32(2048);
    for (auto v : Order())
        w.u16(v);
    return w.b;
}

struct PinRec {
    std::string name;
    Map map;
};

// Maps stored by versions below '6': S[M[j]] = j.
Map Inverse(const Map& m)
{
    // Slots no entry points to stay 255. For {3, 0, 1, 2} the result is {1, 2, 3, 0}. Each entry
    // must be below the size of the map, since it is used as an index; a map with an entry such as
    // 100 can only go into blocks from version '6' on.
    Map s(m.size(), 255);
    for (std::size_t j = 0; j < m.size(); ++j)
        s[static_cast<std::size_t>(m[j])] = static_cast<int>(j);
    return s;
}

QByteArray PinRecord(const PinRec& p, bool inverse)
{
    // A record is 1 count byte, 50 name bytes and 64 map bytes, 115 in all, which the offsets in
    // the refused-file test rely on. The name must fit in 50 bytes, because it is copied at its
    // own length. Map places past the count hold 255.
    Bytes w;
    const Map map = inverse ? Inverse(p.map) : p.map;
    w.u8(unsigned(p.map.size()));
    QByteArray name(50, '\0');
    std::memcpy(name.data(), p.name.data(), p.name.size());
    w.raw(name);
    for (int j = 0; j < 64; ++j)
        w.u8(j < int(map.size()) ? unsigned(map[j]) : 255u);
    return w.b;
}

// The order matters: ports name a set by its index, so these six must stand as they do in
// BuiltInPinSets(). The first set a test adds then has index 6.
const std::vector<PinRec> kBuiltIns = {
    {"RGB", {2, 1, 0}}, {"RBG", {2, 0, 1}}, {"GRB", {1, 2, 0}},
    {"BRG", {1, 0, 2}}, {"GBR", {0, 2, 1}}, {"BGR", {0, 1, 2}},
};

// The defaults make a flat grid of 4 rows and 5 columns with the built-in sets and no controller.
// When sphereRows is filled it needs one count for each row, as the row count is what tells a
// reader how many follow.
struct Layout {
    std::uint16_t rows = 4, cols = 5;
    std::vector<std::int16_t> sphereRows; // empty: flat
    std::vector<Ctrl> ctrls;
    std::vector<PinRec> pins = kBuiltIns;
};

// A whole block by hand, in the form of a version (scrambled for '3').
QByteArray Block(const Layout& l, char version)
{
    // The head is 3 letters, the version, 6 zero bytes, rows at 10, columns at 12 and the sphere
    // byte at 14. In a flat layout the controller count follows at 15; in a sphere layout two
    // bytes for each row come between.
    Bytes w;
    w.raw("SCU").u8(unsigned(version)).fill(6, 0).u16(l.rows).u16(l.cols).u8(l.sphereRows.empty() ? 0 : 1);
    for (auto n : l.sphereRows)
        w.u16(static_cast<std::uint16_t>(n));
    w.u32(static_cast<std::uint32_t>(l.ctrls.size()));
    for (const auto& c : l.ctrls)
        w.raw(Record(c, version));
    w.u32(static_cast<std::uint32_t>(l.pins.size()));
    for (const auto& p : l.pins)
        w.raw(PinRecord(p, version < '6'));
    // This has to be the last step, because it works on the finished block. The first ten bytes
    // stay readable, so the version can be seen before the rest is undone.
    if (version == '3')
        ScrambleVersion3(reinterpret_cast<std::uint8_t*>(w.b.data()), static_cast<std::size_t>(w.b.size()), kScrambleKey);
    return w.b;
}

// Two controllers on a 4 x 5 grid; port 0 of the first uses a user pin set (index 6).
Layout TwoControllers()
{
    // Both controllers wire cell (1, 2), so that one cell must be counted twice. The two also
    // differ in model, port count and pixels per port, which shows up values taken from the wrong
    // record.
    Layout l;
    Ctrl a;
    a.model = 5;
    a.ppp = 1024;
    a.ports = {{Cell(1, 2), Cell(1, 3)}, {Cell(2, 0)}};
    a.pinSet = {6, 1};
    a.icId = {12, 13};
    a.flags = {8, 0};
    a.icType = {3, 4};
    Ctrl b;
    b.model = 0;
    b.ppp = 512;
    b.ports = {{Cell(3, 4), Cell(1, 2)}};
    b.pinSet = {2};
    b.icId = {20};
    b.flags = {8};
    b.icType = {1};
    l.ctrls = {a, b};
    l.pins.push_back({"RGBx", {3, 0, 1, 2}});
    return l;
}

void ExpectController(const CCtrlData& got, const Ctrl& want, bool icType, const char* what)
{
    // Compares the ports the layout describes and nothing past them. icType is false for versions
    // '3' and '4', whose records hold no IC list positions to compare.
    SCOPED_TRACE(what);
    EXPECT_EQ(got.m_model, want.model);
    EXPECT_EQ(got.m_portCount, want.n());
    EXPECT_EQ(got.m_secondPortCount, want.second);
    EXPECT_EQ(got.m_pixelsPerPort, want.ppp);
    for (std::size_t p = 0; p < want.n(); ++p) {
        EXPECT_EQ(got.m_ports[p], want.ports[p]) << p;
        EXPECT_EQ(got.m_portPinSet[p], want.pinSet[p]) << p;
        EXPECT_EQ(got.m_portIcId[p], want.icId[p]) << p;
        EXPECT_EQ(got.m_portFlags[p], want.flags[p]) << p;
        if (icType) {
            EXPECT_EQ(got.m_portIcType[p], want.icType[p]) << p;
        }
    }
}

// The occupancy the two-controller layout gives.
std::vector<std::uint8_t> TwoControllersCells()
{
    // A cell's index is row x 5 + column and its value is the number of codes that name it. Cell
    // (1, 2), index 7, is named by both controllers and holds 2.
    std::vector<std::uint8_t> cells(20, 0);
    cells[1 * 5 + 2] = 2;
    cells[1 * 5 + 3] = 1;
    cells[2 * 5 + 0] = 1;
    cells[3 * 5 + 4] = 1;
    return cells;
}

// What the layout view does with the API: load, and commit only on success.
LoadResult Open(const QString& path, LayoutState& st, const LoadOptions& o = {})
{
    // The program's pin-set table goes in as the one to merge with, while the result lands in st.
    // Shared state is left to the commit, so a test that calls ParseLayout or LoadLayoutFile
    // directly must look at st and not at the globals.
    LoadResult r = LoadLayoutFile(path, g_pinSets, st, o);
    if (r.ok())
        CommitLoadedLayout(st, path);
    return r;
}

// A fingerprint of the program's layout state, to show that refused files change nothing.
QByteArray Fingerprint()
{
    // The block covers the controllers and pin sets in one go; the path and the mode flags, which
    // are not in the block, are added behind it. Two equal fingerprints therefore mean that none
    // of these has changed.
    LayoutSource src = LayoutSource::Current(static_cast<std::uint16_t>(theApp.m_rows),
                                             static_cast<std::uint16_t>(theApp.m_cols), {});
    QByteArray f = LayoutBlockBytes(src);
    f += theApp.m_sculptFile.toUtf8();
    f += char(theApp.m_sphere);
    f += char(theApp.m_useW);
    f += char(theApp.m_useY);
    return f;
}

// The controllers, the pin sets and theApp are global, so each test starts from a reset state and
// leaves one behind.
class LayoutFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        // Has to follow the reset. Tests that reset half-way to act as a fresh program repeat both
        // steps, in this order.
        g_pinSets = BuiltInPinSets();
    }
    void TearDown() override { ResetSharedState(); }

    gctest::ScopedAppFolders folders;
    gctest::ScratchDir dir;
};

} // namespace

TEST(PowMod64Test, Values)
{
    EXPECT_EQ(PowMod64(4, 13, 497), 445u);
    EXPECT_EQ(PowMod64(2, 10, 1000), 24u);
    EXPECT_EQ(PowMod64(12345, 0, 97), 1u);
    EXPECT_EQ(PowMod64(0, 5, 97), 0u);
    // A modulus of 1 leaves only the remainder 0, and a modulus of 0 also answers 0 instead of
    // dividing by zero.
    EXPECT_EQ(PowMod64(5, 3, 1), 0u);
    EXPECT_EQ(PowMod64(5, 3, 0), 0u);
    // Against a plain loop with 128-bit products, near the top of the range.
    std::uint32_t x = 0x9E3779B9u;
    for (int i = 0; i < 200; ++i) {
        x = x * 1664525u + 1013904223u;
        // Setting the top bit keeps the modulus at 0x80000000 or more, and taking off the low byte
        // clears it. With x = 0x12345678 it is 0x92345600. Operands this large give products that
        // need close to 64 bits, where a narrower product would overflow.
        const std::uint32_t base = x, exp = x >> 7, mod = (x | 0x80000000u) - (x & 0xFF);
        unsigned __int128 r = 1, b = base % mod;
        // Squares b at each step and multiplies it into r where the exponent has a 1 bit.
        for (std::uint32_t e = exp; e; e >>= 1) {
            if (e & 1)
                r = r * b % mod;
            b = b * b % mod;
        }
        EXPECT_EQ(PowMod64(base, exp, mod), static_cast<std::uint32_t>(r)) << i;
    }
}

TEST(Version3Scramble, HalvesAndWordsAreUndone)
{
    // After the ten clear bytes 87 remain: eight groups of ten and a tail of seven, so the odd end
    // is covered as well.
    QByteArray block(97, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 13 + 1);
    QByteArray s = block;
    auto* p = reinterpret_cast<std::uint8_t*>(s.data());
    ScrambleVersion3(p, static_cast<std::size_t>(s.size()), kScrambleKey);
    EXPECT_EQ(s.left(10), block.left(10));
    // Without this check a pair of functions that did nothing would pass the round trip.
    EXPECT_NE(s, block);
    UnscrambleVersion3(p, static_cast<std::size_t>(s.size()), kReadKey);
    EXPECT_EQ(gctest::hex(s), gctest::hex(block));

    // The half exchange alone (a modulus that no word is below): groups ending before the
    // last byte only.
    QByteArray h(31, '\0');
    // Each byte holds its own index, so the expected text shows where it came from: 10 to 14
    // change places with 15 to 19, 20 to 24 with 25 to 29, and byte 30, in no whole group, stays.
    for (int i = 0; i < h.size(); ++i)
        h[i] = static_cast<char>(i);
    UnscrambleVersion3(reinterpret_cast<std::uint8_t*>(h.data()), 31, Version3Key{2, 1});
    const QByteArray expected = QByteArray::fromHex("00010203040506070809"
                                                    "0f10111213 0a0b0c0d0e"
                                                    "191a1b1c1d 1415161718"
                                                    "1e");
    EXPECT_EQ(gctest::hex(h), gctest::hex(expected));
}

TEST(SphereRows, CountsPerRow)
{
    // The counts are the same from the top and from the bottom, and widest in the middle. A single
    // row gets the full width, and no rows give an empty list.
    EXPECT_EQ(SphereRowCounts(4, 10), (std::vector<std::int16_t>{7, 10, 10, 7}));
    EXPECT_EQ(SphereRowCounts(5, 10), (std::vector<std::int16_t>{6, 9, 10, 9, 6}));
    EXPECT_EQ(SphereRowCounts(1, 8), (std::vector<std::int16_t>{8}));
    EXPECT_TRUE(SphereRowCounts(0, 8).empty());
    const auto big = SphereRowCounts(64, 128);
    // With an even number of rows the two middle ones, 31 and 32 of 0 to 63, are both full.
    EXPECT_EQ(big[31], 128);
    EXPECT_EQ(big[32], 128);
    for (auto n : big) {
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 128);
    }
}

TEST(NewLayout, FlatAndSphereGrids)
{
    // The arguments are columns first, then rows, while cells and the file have the row first;
    // swapping them would still compile. The picture area is 10 units a cell, so 10 x 4 gives 100
    // x 40.
    const LayoutGrid flat = NewLayoutGrid(10, 4, false);
    EXPECT_EQ(flat.rows, 4);
    EXPECT_EQ(flat.cols, 10);
    EXPECT_EQ(flat.cells, std::vector<std::uint8_t>(40, 0));
    EXPECT_EQ(flat.pictureRect, (std::array<int, 4>{0, 0, 100, 40}));
    EXPECT_TRUE(flat.sphereRowLeds.empty());

    const LayoutGrid sphere = NewLayoutGrid(10, 4, true);
    EXPECT_EQ(sphere.sphereRowLeds, (std::vector<std::int16_t>{7, 10, 10, 7}));
    // Places past the end of a sphere's row start at 1 and not at 0. Row 0 has 7 lamps, so columns
    // 7, 8 and 9 are blocked.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ(sphere.cells[r * 10 + c], c >= sphere.sphereRowLeds[r] ? 1 : 0) << r << "," << c;

    // Sizes below 1 are raised to 1, so a grid has at least one cell.
    const LayoutGrid clamped = NewLayoutGrid(0, -3, false);
    EXPECT_EQ(clamped.rows, 1);
    EXPECT_EQ(clamped.cols, 1);
}

TEST_F(LayoutFiles, NewLayoutKeepsOnlyTheFirstControllerEmptied)
{
    for (int i = 0; i < 3; ++i) {
        auto c = std::make_unique<CCtrlData>(std::uint8_t(i));
        c->m_portCount = 2;
        c->m_ports[0] = {Cell(0, 0)};
        c->m_portPinSet[0] = 3;
        g_ctrlData.push_back(std::move(c));
    }
    // Kept to show that the reset empties the first controller in place: the same object must
    // still be at the front, not a new one with the same values.
    CCtrlData* first = g_ctrlData.front().get();
    ResetControllersForNewLayout();
    ASSERT_EQ(g_ctrlData.size(), 1u);
    EXPECT_EQ(g_ctrlData.front().get(), first);
    EXPECT_EQ(first->m_portCount, 0);
    EXPECT_TRUE(first->m_ports[0].empty());
    EXPECT_EQ(first->m_portPinSet[0], 0);

    // With no controller to keep, one is made, so a new layout has exactly one either way.
    g_ctrlData.clear();
    ResetControllersForNewLayout();
    EXPECT_EQ(g_ctrlData.size(), 1u);
}

TEST_F(LayoutFiles, FreshFlatLayoutIs2772Bytes)
{
    LayoutState st;
    st.grid = NewLayoutGrid(5, 4, false);
    st.ctrls.push_back(std::make_unique<CCtrlData>(std::uint8_t{0}));
    st.pinSets = BuiltInPinSets();
    bool ok = false;
    const QByteArray block = LayoutBlockBytes(LayoutSource::Of(st), &ok);
    ASSERT_TRUE(ok);
    // The sum: head 15, controller count 4, a record without ports 1 + 2 + 2 + 2 + 4 + 2048 =
    // 2059, pin-set count 4, six pin sets of 115 = 690.
    EXPECT_EQ(block.size(), 2772);

    Layout l;
    l.ctrls = {Ctrl{}};
    QByteArray expected = Block(l, '7');
    // The shuffled port order is the controller's own: take it from the record.
    const qsizetype order = 15 + 4 + 1 + 2 + 2 + 2 + 4;
    // The offset is head 15, controller count 4, model 1, two port counts of 2, pixels per port 2
    // and the length field 4, so 30. It holds only because this controller has no ports; lists and
    // tables would lie in between.
    expected.replace(order, 2048, block.mid(order, 2048));
    EXPECT_EQ(gctest::hex(block), gctest::hex(expected));
}

TEST_F(LayoutFiles, EveryVersionOpensToTheSameControllers)
{
    const Layout l = TwoControllers();
    for (char v : {'3', '4', '5', '6', '7', '8'}) {
        SCOPED_TRACE(std::string("version ") + v);
        LayoutState st;
        // The key matters to version '3' alone; the other versions are read the same with or
        // without it.
        const LoadResult r = ParseLayout(Block(l, v), BuiltInPinSets(), st, LoadOptions{false, kReadKey});
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.version, v);
        EXPECT_EQ(st.grid.rows, 4);
        EXPECT_EQ(st.grid.cols, 5);
        EXPECT_FALSE(st.grid.sphere);
        EXPECT_EQ(st.grid.pictureRect, (std::array<int, 4>{0, 0, 50, 40}));
        EXPECT_EQ(st.grid.cells, TwoControllersCells());
        ASSERT_EQ(st.ctrls.size(), 2u);
        const bool icType = v >= '5';
        ExpectController(*st.ctrls[0], l.ctrls[0], icType, "first");
        ExpectController(*st.ctrls[1], l.ctrls[1], icType, "second");
        // Model 5 gives the first controller 4 ports per group; the second keeps 2048 / 512.
        EXPECT_EQ(st.ctrls[0]->m_portsPerGroup, 4);
        EXPECT_EQ(st.ctrls[1]->m_portsPerGroup, 4);
        ASSERT_EQ(st.pinSets.size(), 7u);
        EXPECT_EQ(st.pinSets[6]->Name(), QStringLiteral("RGBx"));
        EXPECT_EQ(st.pinSets[6]->m_count, 4);
        // The map is {3, 0, 1, 2}, its inverse {1, 2, 3, 0}. Versions below '6' store the inverse,
        // so a reader that did not turn it back would give 1 here.
        EXPECT_EQ(st.pinSets[6]->m_map[0], 3);
        EXPECT_EQ(st.pinSets[6]->m_map[3], 2);
        EXPECT_EQ(st.pinSets[6]->m_map[4], 255);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(*st.pinSets[i], *BuiltInPinSets()[i]) << i;
    }
}

TEST_F(LayoutFiles, VersionThreeNeedsItsKey)
{
    LayoutState st;
    // The default options carry no key, and the answer is the same as for a file of an unknown
    // kind.
    const LoadResult r = ParseLayout(Block(TwoControllers(), '3'), BuiltInPinSets(), st);
    EXPECT_EQ(r.status, LoadStatus::Unsupported);
    EXPECT_EQ(r.message, LayoutMsg::UnsupportedFile);
}

TEST_F(LayoutFiles, SavingWritesTheCurrentVersionByteForByte)
{
    const Layout l = TwoControllers();
    const QByteArray v7 = Block(l, '7');
    dir.write(QStringLiteral("in.scu"), v7);
    // Version '3' is left out because Open passes the default options here, which have no key.
    for (char v : {'4', '5', '6', '8'}) {
        // Any version read and saved gives the version '7' bytes (version 4 keeps no IC list
        // positions or port order: compare from a version '7' file for those).
        SCOPED_TRACE(std::string("version ") + v);
        // Without the reset the sets and controllers of the round before would still be there, and
        // the saved block could owe its content to them.
        ResetSharedState();
        g_pinSets = BuiltInPinSets();
        dir.write(QStringLiteral("old.scu"), Block(l, v));
        LayoutState st;
        ASSERT_TRUE(Open(dir.file(QStringLiteral("old.scu")), st).ok());
        // Saves from the shared state and not from st, so the commit is tested along with the
        // reader and the writer.
        const QByteArray saved = LayoutBlockBytes(LayoutSource::Current(st.grid.rows, st.grid.cols, {}));
        if (v >= '5')
            EXPECT_EQ(gctest::hex(saved), gctest::hex(v7));
        else
            EXPECT_EQ(saved.size(), v7.size());
    }

    ResetSharedState();
    g_pinSets = BuiltInPinSets();
    LayoutState st;
    ASSERT_TRUE(Open(dir.file(QStringLiteral("in.scu")), st).ok());
    const SaveResult r = SaveLayoutFiles(dir.file(QStringLiteral("out.scu")),
                                         LayoutSource::Current(st.grid.rows, st.grid.cols, {}), 0);
    ASSERT_TRUE(r.ok()) << r.failedPath.toStdString();
    EXPECT_EQ(r.scuPath, dir.file(QStringLiteral("out.scu")));
    EXPECT_EQ(gctest::hex(dir.read(QStringLiteral("out.scu"))), gctest::hex(v7));
}

TEST_F(LayoutFiles, ControllerFilesOfATwoControllerLayout)
{
    const Layout l = TwoControllers();
    dir.write(QStringLiteral("in.scu"), Block(l, '7'));
    LayoutState st;
    ASSERT_TRUE(Open(dir.file(QStringLiteral("in.scu")), st).ok());
    // Output mode 0: the first controller has 10 ports of 1536 bytes (4 a group: N = 3), the
    // second 3 ports of 3072 bytes (2 a group: N = 2).
    CCtrlData& a = *g_ctrlData[0];
    // 10 ports at 4 a group make 2 full groups and one of 2 ports, hence 3; 3 ports at 2 a group
    // make 2. The port count is raised without adding port lists, so the new ports are empty.
    a.m_portCount = 10;
    a.m_bytesPerPort = 1536;
    a.m_portsPerGroup = 4;
    // A different id for each port shows in the header which port a group's byte was taken from.
    for (int p = 0; p < 10; ++p)
        a.m_portIcId[p] = static_cast<std::uint8_t>(0x40 + p);
    CCtrlData& b = *g_ctrlData[1];
    b.m_portCount = 3;
    b.m_bytesPerPort = 3072;
    b.m_portsPerGroup = 2;
    b.m_portIcId[0] = 0x21;
    b.m_portIcId[2] = 0x23;

    const LayoutSource src = LayoutSource::Current(4, 5, {});
    // Taken after the changes above: the layout file and both controller files must hold this same
    // block.
    const QByteArray block = LayoutBlockBytes(src);
    const SaveResult r = SaveLayoutFiles(dir.file(QStringLiteral("show.cfg")), src, 0);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.cfgPaths, (QStringList{dir.file(QStringLiteral("show_1.cfg")), dir.file(QStringLiteral("show_2.cfg"))}));
    EXPECT_EQ(r.scuPath, dir.file(QStringLiteral("show.scu")));

    // The header is a 1, the group count in two bytes, then the IC id of each group's first port:
    // ports 0, 4 and 8 here, ports 0 and 2 for the second controller. The rest up to 8000 is zero.
    QByteArray head1(8000, '\0');
    head1[0] = 1;
    head1[1] = 3;
    head1[3] = 0x40;
    head1[4] = 0x44;
    head1[5] = 0x48;
    QByteArray head2(8000, '\0');
    head2[0] = 1;
    head2[1] = 2;
    head2[3] = 0x21;
    head2[4] = 0x23;
    EXPECT_EQ(gctest::hex(dir.read(QStringLiteral("show_1.cfg"))), gctest::hex(head1 + block));
    EXPECT_EQ(gctest::hex(dir.read(QStringLiteral("show_2.cfg"))), gctest::hex(head2 + block));
    EXPECT_EQ(gctest::hex(dir.read(QStringLiteral("show.scu"))), gctest::hex(block));

    // A controller file opens as the layout: the block at 8000.
    ResetSharedState();
    g_pinSets = BuiltInPinSets();
    LayoutState back;
    // Each controller file carries the whole layout, so opening the second one brings back both
    // controllers.
    ASSERT_TRUE(Open(dir.file(QStringLiteral("show_2.cfg")), back).ok());
    EXPECT_EQ(g_ctrlData.size(), 2u);
    EXPECT_EQ(g_ctrlData[0]->m_portCount, 10);
    // The ports added above have no cells, so the occupancy is still that of the starting layout.
    EXPECT_EQ(back.grid.cells, TwoControllersCells());
}

TEST_F(LayoutFiles, WriteCfgTakesTheGridSize)
{
    // The frame view shows a 64 x 64 set while the layout grid is 4 x 5.
    theApp.m_rows = 64;
    // These sizes differ from the grid on purpose: if the block took its size from the program
    // instead of from the source, bytes 8010 to 8013 would read 40 00 40 00.
    theApp.m_cols = 64;
    g_ctrlData.push_back(std::make_unique<CCtrlData>(std::uint8_t{0}));
    const SaveResult r = WriteCfg(*g_ctrlData[0], dir.file(QStringLiteral("QX.cfg")), LayoutSource::Current(4, 5, {}), 7);
    ASSERT_TRUE(r.ok());
    const QByteArray file = dir.read(QStringLiteral("QX.cfg"));
    // 8000 header bytes and the 15-byte head of the block must be there before the checks below
    // can look into them.
    ASSERT_GT(file.size(), 8015);
    // Output mode 7 gives 8 groups whatever the ports are, written low byte first.
    EXPECT_EQ(gctest::hex(file.left(3)), QStringLiteral("01 08 00"));
    EXPECT_EQ(file.mid(8000, 4), QByteArray("SCU7"));
    EXPECT_EQ(gctest::hex(file.mid(8010, 4)), QStringLiteral("04 00 05 00"));
    EXPECT_EQ(WriteCfg(*g_ctrlData[0], dir.file(QStringLiteral("none/QX.cfg")), LayoutSource::Current(4, 5, {}), 7).message,
              LayoutMsg::CfgWriteFail);
}

TEST(CfgGroups, GroupCountByOutputMode)
{
    // In mode 0 the expected counts follow from 6144 / bytes per port: 1536 gives 4 ports a group,
    // so 10 ports need 3 groups and 8 need 2. In mode 1 they follow from 2048 / pixels per port:
    // 256 gives 8, so 9 ports need 2. Modes 5 to 8 have fixed counts and other modes give 1.
    const struct {
        int mode, ports, ppp, bpp;
        int n;
    } cases[] = {
        {0, 10, 512, 1536, 3}, {0, 8, 512, 1536, 2}, {0, 0, 512, 1536, 0}, {1, 300, 2048, 6144, 300},
        {1, 9, 256, 768, 2},   {5, 3, 512, 1536, 2}, {6, 3, 512, 1536, 4}, {7, 3, 512, 1536, 8},
        {8, 3, 512, 1536, 12}, {2, 3, 512, 1536, 1}, {-1, 3, 512, 1536, 1},
        // Counts out of their ranges: one group a port, never a division by zero.
        {0, 5, 512, 2, 5},     {0, 5, 512, 60000, 5}, {1, 5, 0, 1536, 5}, {1, 5, 4096, 1536, 5},
    };
    for (const auto& c : cases) {
        CCtrlData d(std::uint8_t{0});
        d.m_portCount = static_cast<std::uint16_t>(c.ports);
        d.m_pixelsPerPort = static_cast<std::uint16_t>(c.ppp);
        d.m_bytesPerPort = static_cast<std::uint16_t>(c.bpp);
        EXPECT_EQ(CfgGroupCount(d, c.mode), c.n) << c.mode << " " << c.ports << " " << c.ppp << " " << c.bpp;
    }
}

TEST(CfgGroups, HeaderOf300Groups)
{
    CCtrlData d(std::uint8_t{0});
    // Mode 1 with 2048 pixels a port puts one port in a group, so there are 300 groups, 0x012C,
    // stored as 2c 01.
    d.m_portCount = 300;
    d.m_pixelsPerPort = 2048;
    d.m_portsPerGroup = 4;
    for (int p = 0; p < 1024; ++p)
        d.m_portIcId[p] = static_cast<std::uint8_t>(p % 251 + 1);
    const QByteArray h = CfgHeader(d, 1);
    ASSERT_EQ(h.size(), 8000);
    EXPECT_EQ(gctest::hex(h.left(3)), QStringLiteral("01 2c 01"));
    for (int g = 0; g < 300; ++g) {
        // The step is the ports per group, 4, so group 255 reads port 1020 and group 256 would
        // read port 1024, past the last id. From there on the header must hold 0.
        const int port = g * 4;
        EXPECT_EQ(std::uint8_t(h[3 + g]), port < 1024 ? std::uint8_t(port % 251 + 1) : 0) << g;
    }
    // 303 is 3 bytes of head and 300 groups.
    EXPECT_EQ(h.mid(303), QByteArray(8000 - 303, '\0'));
}

TEST(LayoutNames, BaseFromTheFileName)
{
    // Only a dot inside the file name, and not at its start, begins an ending: "/d.x/show" and
    // "/d/.hidden" stay whole, and "a.b.scu" loses only ".scu". One controller, or none, gives a
    // plain ".cfg" name; several are numbered from 1.
    const struct {
        const char* path;
        std::size_t ctrls;
        const char* base;
        QStringList cfgs;
    } cases[] = {
        {"/d/show.scu", 1, "/d/show", {"/d/show.cfg"}},
        {"/d/show.cfg", 0, "/d/show", {"/d/show.cfg"}},
        {"/d/show", 1, "/d/show", {"/d/show.cfg"}},
        {"/d/show.layout", 1, "/d/show", {"/d/show.cfg"}},
        {"/d.x/show", 1, "/d.x/show", {"/d.x/show.cfg"}},
        {"/d/.hidden", 1, "/d/.hidden", {"/d/.hidden.cfg"}},
        {"/d/a.b.scu", 2, "/d/a.b", {"/d/a.b_1.cfg", "/d/a.b_2.cfg"}},
    };
    for (const auto& c : cases) {
        const LayoutFileNames n = LayoutFileNamesFor(QString::fromLatin1(c.path), c.ctrls);
        EXPECT_EQ(n.base, QString::fromLatin1(c.base)) << c.path;
        EXPECT_EQ(n.scu, QString::fromLatin1(c.base) + QStringLiteral(".scu")) << c.path;
        EXPECT_EQ(n.cfgs, c.cfgs) << c.path;
    }
}

TEST_F(LayoutFiles, SphereLayoutRoundTrips)
{
    LayoutState st;
    st.grid = NewLayoutGrid(10, 5, true);
    auto c = std::make_unique<CCtrlData>(std::uint8_t{0});
    c->m_portCount = 1;
    c->m_ports[0] = {Cell(0, 0), Cell(2, 9), Cell(4, 7)};
    st.ctrls.push_back(std::move(c));
    st.pinSets = BuiltInPinSets();
    const QByteArray block = LayoutBlockBytes(LayoutSource::Of(st));
    // 15 bytes from the row count on: rows 5, columns 10, the sphere byte 1 and five two-byte row
    // counts.
    EXPECT_EQ(gctest::hex(block.mid(10, 15)), QStringLiteral("05 00 0a 00 01 06 00 09 00 0a 00 09 00 06 00"));
    dir.write(QStringLiteral("ball.scu"), block);

    // Sizes that are not the file's, so the checks below show that opening the layout set them.
    theApp.m_rows = 64;
    theApp.m_cols = 64;
    LayoutState back;
    ASSERT_TRUE(Open(dir.file(QStringLiteral("ball.scu")), back).ok());
    EXPECT_TRUE(back.grid.sphere);
    EXPECT_EQ(back.grid.sphereRowLeds, (std::vector<std::int16_t>{6, 9, 10, 9, 6}));
    EXPECT_EQ(theApp.m_sphere, 1);
    EXPECT_EQ(theApp.m_rows, 5);
    EXPECT_EQ(theApp.m_cols, 10);
    // Starts from the blocked places of an empty sphere. A wired code adds to what is there, so a
    // real lamp goes from 0 to 1 and a blocked place from 1 to 2.
    std::vector<std::uint8_t> cells = NewLayoutGrid(10, 5, true).cells;
    cells[0] = 1;
    cells[2 * 10 + 9] = 1;
    cells[4 * 10 + 7] = 2; // past row 4's six lamps: blocked, and wired
    EXPECT_EQ(back.grid.cells, cells);
    EXPECT_EQ(gctest::hex(LayoutBlockBytes(LayoutSource::Current(back.grid.rows, back.grid.cols, back.grid.sphereRowLeds))),
              gctest::hex(block));

    // Row counts past the columns are held to them.
    QByteArray wide = block;
    // Byte 15 is the low byte of row 0's count, so the row claims 50 lamps in 10 columns. The file
    // is still accepted, and the count becomes 10.
    wide[15] = 50;
    dir.write(QStringLiteral("wide.scu"), wide);
    LayoutState w;
    ASSERT_TRUE(Open(dir.file(QStringLiteral("wide.scu")), w).ok());
    EXPECT_EQ(w.grid.sphereRowLeds[0], 10);
}

TEST_F(LayoutFiles, PinSetMerge)
{
    // The table holds a user set "T7" at 6 before the load.
    CPinSetData t7;
    t7.m_count = 2;
    std::memcpy(t7.m_name.data(), "T7", 2);
    // Places past the count hold 255, the same filler that sets read from a file have.
    t7.m_map.fill(255);
    t7.m_map[0] = 0;
    t7.m_map[1] = 1;
    AppendPinSet(g_pinSets, t7);

    Layout l;
    Ctrl c;
    c.ports = {{Cell(0, 0)}, {Cell(0, 1)}, {Cell(0, 2)}, {Cell(0, 3)}, {Cell(0, 4)}};
    // File 6: new, file 7: new, file 8: the map of built-in 3, file 9: not used, file 10:
    // unusable (no name), port 4 on file index 40 (no such record). The last two name no set
    // of the merged table: they take set 0.
    c.pinSet = {6, 7, 8, 10, 40};
    c.icId = {0, 0, 0, 0, 0};
    c.flags = {0, 0, 0, 0, 0};
    c.icType = {0, 0, 0, 0, 0};
    l.ctrls = {c};
    l.pins.push_back({"A", {0, 1, 2, 100}});
    l.pins.push_back({"B", {0, 1, 2, 101}});
    l.pins.push_back({"alias", {1, 0, 2}});
    l.pins.push_back({"unused", {2, 2, 2}});
    l.pins.push_back({"", {0}});
    dir.write(QStringLiteral("m.scu"), Block(l, '7'));
    LayoutState st;
    ASSERT_TRUE(Open(dir.file(QStringLiteral("m.scu")), st).ok());
    // Six built-in sets, "T7", "A" and "B". "alias" has the map {1, 0, 2} of built-in 3 and is not
    // added, nor is the set no port uses.
    ASSERT_EQ(g_pinSets.size(), 9u);
    EXPECT_EQ(g_pinSets[6]->Name(), QStringLiteral("T7"));
    EXPECT_EQ(g_pinSets[7]->Name(), QStringLiteral("A"));
    EXPECT_EQ(g_pinSets[8]->Name(), QStringLiteral("B"));
    const CCtrlData& d = *g_ctrlData[0];
    EXPECT_EQ(d.m_portPinSet[0], 7);
    EXPECT_EQ(d.m_portPinSet[1], 8);
    EXPECT_EQ(d.m_portPinSet[2], 3);
    EXPECT_EQ(d.m_portPinSet[3], 0);
    EXPECT_EQ(d.m_portPinSet[4], 0);
    // A and B carry W and Y: the flags rise.
    EXPECT_EQ(theApp.m_useW, 1);
    EXPECT_EQ(theApp.m_useY, 1);
    EXPECT_EQ(theApp.m_useWY, 1);

    // Loaded again, the sets are already in place and the table does not grow.
    ResetSharedState();
    g_pinSets = BuiltInPinSets();
    AppendPinSet(g_pinSets, t7);
    ASSERT_TRUE(Open(dir.file(QStringLiteral("m.scu")), st).ok());
    const PinSetTable first = CopyPinSets(g_pinSets);
    // This block names the sets by their merged indices. Opening it must find them where they are:
    // port 0 stays on 7 and the table keeps its size.
    const QByteArray resaved = LayoutBlockBytes(LayoutSource::Current(4, 5, {}));
    dir.write(QStringLiteral("m2.scu"), resaved);
    ASSERT_TRUE(Open(dir.file(QStringLiteral("m2.scu")), st).ok());
    EXPECT_EQ(g_pinSets.size(), first.size());
    EXPECT_EQ(g_ctrlData[0]->m_portPinSet[0], 7);
}

TEST_F(LayoutFiles, VersionFiveInverseMapOfAUserSet)
{
    Layout l;
    Ctrl c;
    c.ports = {{Cell(0, 0)}};
    c.pinSet = {6};
    c.icId = {0};
    c.flags = {0};
    c.icType = {0};
    l.ctrls = {c};
    // Stored [2, 0, 1] in the inverse form reads as [1, 2, 0]: the built-in GRB.
    l.pins.push_back({"old", Inverse({2, 0, 1})});
    dir.write(QStringLiteral("v5.scu"), Block(l, '5'));
    LayoutState st;
    ASSERT_TRUE(Open(dir.file(QStringLiteral("v5.scu")), st).ok());
    // Looks the set up through the port, so the test does not depend on whether the map was added
    // as a new set or matched to the built-in one.
    const CPinSetData* set = PinSetAt(g_ctrlData[0]->m_portPinSet[0]);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_map[0], 1);
    EXPECT_EQ(set->m_map[1], 2);
    EXPECT_EQ(set->m_map[2], 0);
}

TEST_F(LayoutFiles, LoadingAPlainLayoutAfterAWLayoutEndsWMode)
{
    // Flags left over from a layout with W and Y. No set of the next layout has those colours, so
    // the load must lower the flags as well as raise them.
    theApp.m_useW = 1;
    theApp.m_useY = 1;
    theApp.m_useWY = 1;
    dir.write(QStringLiteral("plain.scu"), Block(TwoControllers(), '7'));
    LayoutState st;
    ASSERT_TRUE(Open(dir.file(QStringLiteral("plain.scu")), st).ok());
    EXPECT_EQ(theApp.m_useW, 0);
    EXPECT_EQ(theApp.m_useY, 0);
    EXPECT_EQ(theApp.m_useWY, 0);
}

TEST_F(LayoutFiles, FirstControllerNormalisation)
{
    // The first controller now has model 0 with 2048 pixels a port, the second model 6 with 512.
    Layout l = TwoControllers();
    l.ctrls[0].model = 0;
    l.ctrls[0].ppp = 2048;
    l.ctrls[1].model = 6;
    for (bool option : {false, true}) {
        SCOPED_TRACE(option ? "option window open" : "no option window");
        LayoutState st;
        // The option changes the first controller only: 1 port a group and 6144 bytes a port
        // instead of 4 and 1536. The second keeps 4 in both rounds.
        ASSERT_TRUE(ParseLayout(Block(l, '4'), BuiltInPinSets(), st, LoadOptions{option, {}}).ok());
        // Version 4 keeps the constructor's 4 / 1536 unless the option window sets them.
        EXPECT_EQ(st.ctrls[0]->m_portsPerGroup, option ? 1 : 4);
        EXPECT_EQ(st.ctrls[0]->m_bytesPerPort, option ? 6144 : 1536);
        EXPECT_EQ(st.ctrls[1]->m_portsPerGroup, 4);
    }
    // A second controller of model CT-07 keeps 2048 / lamps per port; a first one gets 8.
    std::swap(l.ctrls[0], l.ctrls[1]);
    LayoutState st;
    ASSERT_TRUE(ParseLayout(Block(l, '7'), BuiltInPinSets(), st).ok());
    EXPECT_EQ(st.ctrls[0]->m_portsPerGroup, 8);
    EXPECT_EQ(st.ctrls[1]->m_portsPerGroup, 1);
}

TEST_F(LayoutFiles, SideFileSetsIcListPositions)
{
    dir.write(QStringLiteral("s.scu"), Block(TwoControllers(), '7'));
    // Each line is controller, port and list position, counted from 0. Lines for a controller or a
    // port that does not exist must change nothing. Port 0 of the first controller is set by the
    // last line, which has a blank before its number and no line end.
    dir.write(QStringLiteral("s.scu2"), "0,1,300\n1,0,9\n1,1,5\n2,0,1\n-1,0,1\n0,-1,4\nrubbish\n\n0,0, 7");
    LayoutState st;
    ASSERT_TRUE(Open(dir.file(QStringLiteral("s.scu")), st).ok());
    EXPECT_EQ(g_ctrlData[0]->m_portIcType[0], 7);
    // The position is kept in one byte, so 300 becomes 300 - 256 = 44.
    EXPECT_EQ(g_ctrlData[0]->m_portIcType[1], 300 & 0xFF);
    EXPECT_EQ(g_ctrlData[1]->m_portIcType[0], 9);
    EXPECT_EQ(g_ctrlData[1]->m_portIcType[1], 0); // port 1 is past its one port
}

TEST_F(LayoutFiles, PathIsRememberedOnlyForALoadedLayout)
{
    dir.write(QStringLiteral("good.scu"), Block(TwoControllers(), '7'));
    dir.write(QStringLiteral("bad.scu"), Block(TwoControllers(), '7').left(100));
    LayoutState st;
    ASSERT_TRUE(Open(dir.file(QStringLiteral("good.scu")), st).ok());
    EXPECT_EQ(theApp.m_sculptFile, dir.file(QStringLiteral("good.scu")));
    // The path is kept in two places, in memory and in the settings file. Both must take the good
    // path, and both must keep it when the next file is refused.
    const LFile ini(theApp.SettingsPath(), QStringLiteral("Main"));
    EXPECT_EQ(ini.GetString(QStringLiteral("SculptFile")), dir.file(QStringLiteral("good.scu")));
    EXPECT_FALSE(Open(dir.file(QStringLiteral("bad.scu")), st).ok());
    EXPECT_EQ(theApp.m_sculptFile, dir.file(QStringLiteral("good.scu")));
    EXPECT_EQ(ini.GetString(QStringLiteral("SculptFile")), dir.file(QStringLiteral("good.scu")));
}

TEST_F(LayoutFiles, EveryShortenedFileIsRefusedAndChangesNothing)
{
    dir.write(QStringLiteral("start.scu"), Block(TwoControllers(), '7'));
    LayoutState st;
    ASSERT_TRUE(Open(dir.file(QStringLiteral("start.scu")), st).ok());
    // The state to compare with comes from a layout that loaded, so a refused file has controllers
    // and sets it could damage.
    const QByteArray before = Fingerprint();
    for (char v : {'4', '7', '8'}) {
        Layout l = TwoControllers();
        // The added set gets index 7 and the second controller uses it, so a load that stopped
        // half-way would have a new set to leave behind.
        l.pins.push_back({"new", {0, 0, 0, 0, 0}});
        l.ctrls[1].pinSet = {7};
        const QByteArray full = Block(l, v);
        // Every length up to the port order tables, then every third one (the order tables
        // are 2048 bytes of the same kind).
        for (qsizetype n = 0; n < full.size(); n += (n < 200 || n > full.size() - 1200) ? 1 : 3) {
            const LoadResult r = ParseLayout(full.left(n), g_pinSets, st);
            ASSERT_EQ(r.status, LoadStatus::Unsupported) << v << " " << n;
            ASSERT_EQ(r.message, LayoutMsg::UnsupportedFile) << v << " " << n;
        }
        // Through the file, as the view opens it; and as a controller file cut after its head.
        for (qsizetype n : {qsizetype(3), qsizetype(40), full.size() / 2, full.size() - 1}) {
            dir.write(QStringLiteral("cut.scu"), full.left(n));
            EXPECT_FALSE(Open(dir.file(QStringLiteral("cut.scu")), st).ok()) << v << " " << n;
            // Zeros in place of the header are enough here: the block is looked for at 8000 when
            // the file does not start with one.
            dir.write(QStringLiteral("cut.cfg"), QByteArray(8000, '\0') + full.left(n));
            EXPECT_FALSE(Open(dir.file(QStringLiteral("cut.cfg")), st).ok()) << v << " " << n;
        }
        // The uncut block loads, so the cuts above were refused for their length and not for
        // something else in the layout.
        ASSERT_TRUE(ParseLayout(full, g_pinSets, st).ok());
    }
    EXPECT_EQ(Fingerprint(), before);
}

TEST_F(LayoutFiles, HostileFilesAreRefusedAndChangeNothing)
{
    const QByteArray good = Block(TwoControllers(), '7');
    // Replaces as many bytes as it is given, so the length and the other offsets stay as they are.
    auto patched = [&](qsizetype at, const QByteArray& bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // Offsets in the good block: 10 rows, 12 cols, 14 sphere, 15 controller count, 19 the
    // first record (model, u16 ports, u16 second, then port 0's u32 count and cells).
    const qsizetype firstCell = 19 + 1 + 2 + 2 + 4;
    Layout tooMany = TwoControllers();
    // Patched numbers are low byte first: "02000400" at a cell is column 2 of row 4, one below the
    // last row 3, and "0104" is 1025 ports. The pin-set count stands 7 x 115 + 4 bytes before the
    // end, and an 8 there asks for one record more than the seven in the file.
    const struct {
        const char* what;
        QByteArray file;
        LoadStatus status;
    } cases[] = {
        {"version 2", patched(3, "2"), LoadStatus::Unsupported},
        {"version 0x80", patched(3, "\x80"), LoadStatus::Unsupported},
        {"version 0xff", patched(3, "\xff"), LoadStatus::Unsupported},
        {"no head", patched(0, "SCV"), LoadStatus::Unsupported},
        {"no head at 8000 either", QByteArray(8000, '\x01') + patched(0, "XCU"), LoadStatus::Unsupported},
        {"a short file without head", QByteArray(8003, '\x01'), LoadStatus::Unsupported},
        {"empty", QByteArray(), LoadStatus::Unsupported},
        {"zero rows", patched(10, QByteArray(2, '\0')), LoadStatus::Unsupported},
        {"zero columns", patched(12, QByteArray(2, '\0')), LoadStatus::Unsupported},
        {"a grid too large", patched(10, QByteArray::fromHex("ffffffff")), LoadStatus::GridTooLarge},
        // 8192 rows of 8193 columns: one column past the cell limit, otherwise a good file.
        {"one column past the cell limit", patched(10, QByteArray::fromHex("00200120")), LoadStatus::GridTooLarge},
        {"controller count past the data", patched(15, QByteArray::fromHex("03000000")), LoadStatus::Unsupported},
        {"huge controller count", patched(15, QByteArray::fromHex("ffffffff")), LoadStatus::Unsupported},
        {"cell row outside the grid", patched(firstCell, QByteArray::fromHex("02000400")), LoadStatus::Unsupported},
        {"cell column outside the grid", patched(firstCell, QByteArray::fromHex("05000100")), LoadStatus::Unsupported},
        {"cell count past the data", patched(firstCell - 4, QByteArray::fromHex("ffffff7f")), LoadStatus::Unsupported},
        {"port count above 1024", patched(20, QByteArray::fromHex("0104")), LoadStatus::Unsupported},
        {"pin-set count past the data", patched(good.size() - 7 * 115 - 4, QByteArray::fromHex("08000000")),
         LoadStatus::Unsupported},
        {"huge pin-set count", patched(good.size() - 7 * 115 - 4, QByteArray::fromHex("ffffffff")),
         LoadStatus::Unsupported},
        {"sphere counts past the data", patched(14, "\x01").left(17), LoadStatus::Unsupported},
        {"version 3 without a key", Block(TwoControllers(), '3'), LoadStatus::Unsupported},
    };
    LayoutState st;
    dir.write(QStringLiteral("start.scu"), good);
    ASSERT_TRUE(Open(dir.file(QStringLiteral("start.scu")), st).ok());
    const QByteArray before = Fingerprint();
    for (const auto& c : cases) {
        dir.write(QStringLiteral("bad.scu"), c.file);
        // Goes through Open, so a bad file taken by mistake would be committed and would change
        // the fingerprint.
        const LoadResult r = Open(dir.file(QStringLiteral("bad.scu")), st);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.message, c.status == LoadStatus::GridTooLarge ? LayoutMsg::GridTooLarge : LayoutMsg::UnsupportedFile)
            << c.what;
    }
    EXPECT_EQ(Fingerprint(), before);

    const LoadResult missing = Open(dir.file(QStringLiteral("missing.scu")), st);
    // A file that cannot be opened has a status of its own and no message, unlike one that is read
    // and refused.
    EXPECT_EQ(missing.status, LoadStatus::CannotOpen);
    EXPECT_EQ(missing.message, LayoutMsg::None);
    EXPECT_EQ(Open(QString(), st).status, LoadStatus::CannotOpen);
    EXPECT_EQ(Fingerprint(), before);
    // A pipe nobody writes to, a device that never ends, a folder: refused at once, unread (the
    // view then says "Open file fail!" with the reason).
    for (const QString& path : gctest::notRegularFiles(dir)) {
        EXPECT_EQ(Open(path, st).status, LoadStatus::CannotOpen) << path.toStdString();
        EXPECT_EQ(Fingerprint(), before) << path.toStdString();
    }
}

TEST_F(LayoutFiles, PinSetsPastTheTableAreRefused)
{
    // The table holds 10 sets; the file brings 255 new ones, all in use.
    for (int i = 6; i < 10; ++i) {
        CPinSetData s;
        s.m_count = 1;
        s.m_name[0] = 'u';
        s.m_map.fill(255);
        s.m_map[0] = static_cast<std::uint8_t>(i);
        AppendPinSet(g_pinSets, s);
    }
    Layout l;
    Ctrl c;
    // Port i uses set i. Sets no port uses are not merged, so without this the file would ask for
    // far fewer places.
    for (int i = 0; i < 256; ++i) {
        c.ports.push_back({Cell(0, 0)});
        c.pinSet.push_back(static_cast<std::uint8_t>(i));
    }
    c.icId = c.flags = c.icType = Table(256, 0);
    l.ctrls = {c};
    l.rows = 1;
    l.pins.clear();
    for (int i = 0; i < 256; ++i) {
        // The first two entries differ for each i, since i % 64 and i / 64 together give i back:
        // set 130 has the map {2, 12, 63}. No two sets can be merged into one. A port names its
        // set in one byte, so there are only 256 indices for them and the ten already there.
        l.pins.push_back({"p" + std::to_string(i), {i % 64, i / 64 + 10, 63}});
    }
    dir.write(QStringLiteral("full.scu"), Block(l, '7'));
    const QByteArray before = Fingerprint();
    LayoutState st;
    const LoadResult r = Open(dir.file(QStringLiteral("full.scu")), st);
    EXPECT_EQ(r.status, LoadStatus::PinSetTableFull);
    EXPECT_EQ(r.message, LayoutMsg::PinSetTableFull);
    // The table must be as it was, not filled up with the sets that would still have fitted.
    EXPECT_EQ(g_pinSets.size(), 10u);
    EXPECT_EQ(Fingerprint(), before);
}

TEST_F(LayoutFiles, AFailedSaveLeavesTheOldFiles)
{
    const Layout l = TwoControllers();
    dir.write(QStringLiteral("in.scu"), Block(l, '7'));
    LayoutState st;
    ASSERT_TRUE(Open(dir.file(QStringLiteral("in.scu")), st).ok());
    const LayoutSource src = LayoutSource::Current(4, 5, {});
    // Old content to look for afterwards: a save that fails must leave each of these files as it
    // was.
    dir.write(QStringLiteral("show_1.cfg"), "old 1");
    dir.write(QStringLiteral("show.scu"), "old layout");

    // The second controller file cannot be made (a folder stands in its place): its folder is
    // there, so the message does not blame the path, and the reason goes with it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("show_2.cfg")));
    SaveResult r = SaveLayoutFiles(dir.file(QStringLiteral("show.scu")), src, 0);
    EXPECT_EQ(r.message, LayoutMsg::CfgWriteFailInFolder);
    EXPECT_EQ(LayoutMsgText(r.message), QStringLiteral("Write *.cfg file fail!"));
    EXPECT_EQ(r.failedPath, dir.file(QStringLiteral("show_2.cfg")));
    EXPECT_FALSE(r.errorText.isEmpty());
    // The first controller file comes before the failing one, yet it still has its old content:
    // nothing is replaced until the whole set can be made.
    EXPECT_EQ(dir.read(QStringLiteral("show_1.cfg")), QByteArray("old 1"));
    EXPECT_EQ(dir.read(QStringLiteral("show.scu")), QByteArray("old layout"));

    // The layout file cannot be made: no controller file is replaced either.
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("show_2.cfg")));
    // The same with the layout file as the one that fails. The old first controller file must
    // stay, and the second one, which did not exist, must not appear.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("other.scu")));
    dir.write(QStringLiteral("other_1.cfg"), "old other");
    r = SaveLayoutFiles(dir.file(QStringLiteral("other.scu")), src, 0);
    EXPECT_EQ(r.message, LayoutMsg::SaveFail);
    EXPECT_EQ(r.failedPath, dir.file(QStringLiteral("other.scu")));
    EXPECT_FALSE(r.errorText.isEmpty());
    EXPECT_EQ(dir.read(QStringLiteral("other_1.cfg")), QByteArray("old other"));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("other_2.cfg"))));

    // A folder that does not exist: the path is blamed.
    r = SaveLayoutFiles(dir.file(QStringLiteral("none/x.scu")), src, 0);
    EXPECT_EQ(r.message, LayoutMsg::CfgWriteFail);
    EXPECT_EQ(LayoutMsgText(r.message), QStringLiteral("May save the path does not exist,Write *.cfg file fail!"));
    EXPECT_FALSE(r.errorText.isEmpty());

    // No temporary files are left behind.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    // The list holds plain files only, so the folder "other.scu" is not in it. A temporary file
    // would show up as one more name.
    EXPECT_EQ(left, (QStringList{"in.scu", "other_1.cfg", "show.scu", "show_1.cfg"}));
}

TEST_F(LayoutFiles, SavedClosedAndReopenedGivesTheSameLayout)
{
    dir.write(QStringLiteral("in.scu"), Block(TwoControllers(), '7'));
    LayoutState st;
    ASSERT_TRUE(Open(dir.file(QStringLiteral("in.scu")), st).ok());
    // Values that are not in "in.scu", so finding them after the reset shows that they came from
    // the saved file.
    g_ctrlData[1]->m_portFlags[0] = 0xF8;
    g_ctrlData[1]->m_portIcId[0] = 33;
    const QByteArray before = LayoutBlockBytes(LayoutSource::Current(4, 5, {}));
    const SaveResult r = SaveLayoutFiles(dir.file(QStringLiteral("round.scu")), LayoutSource::Current(4, 5, {}), 0);
    ASSERT_TRUE(r.ok());
    RememberLayoutPath(r.scuPath);

    // Stands for closing the program: the controllers and pin sets have to come from the file, not
    // from memory.
    ResetSharedState();
    g_pinSets = BuiltInPinSets();
    LayoutState back;
    ASSERT_TRUE(Open(dir.file(QStringLiteral("round.scu")), back).ok());
    EXPECT_EQ(gctest::hex(LayoutBlockBytes(LayoutSource::Current(4, 5, {}))), gctest::hex(before));
    EXPECT_EQ(g_ctrlData[1]->m_portFlags[0], 0xF8);
    EXPECT_EQ(back.grid.cells, TwoControllersCells());
}

TEST_F(LayoutFiles, OccupancyCountsEveryCode)
{
    // Runs up and down a row, single codes, repeats, runs cut by the end of a row: the counts
    // are those of one increment a code.
    Layout l;
    l.rows = 7;
    l.cols = 40;
    std::uint32_t x = 12345;
    // A generator with a fixed start, so each run of the test builds the same lists. The upper
    // bits are used, as the lower ones of such a generator repeat quickly.
    auto rnd = [&x](std::uint32_t n) {
        x = x * 214013u + 2531011u;
        return (x >> 16) % n;
    };
    std::vector<std::uint8_t> expected(7 * 40, 0);
    Ctrl c;
    for (int p = 0; p < 60; ++p) {
        std::vector<std::uint32_t> port;
        const int pieces = 1 + int(rnd(5));
        for (int k = 0; k < pieces; ++k) {
            const std::uint32_t row = rnd(7), col = rnd(40), len = 1 + rnd(30);
            const bool down = rnd(2) == 1;
            for (std::uint32_t i = 0; i < len; ++i) {
                const int cc = down ? int(col) - int(i) : int(col + i);
                // A run stops at the edge of its row and does not go on in the next one, so each
                // code names a cell of the grid.
                if (cc < 0 || cc >= 40)
                    break;
                port.push_back(Cell(row, std::uint32_t(cc)));
                ++expected[row * 40 + std::uint32_t(cc)];
            }
        }
        c.ports.push_back(port);
    }
    // One zero for each of the 60 ports; the tables must be as long as the port list.
    c.pinSet = c.icId = c.flags = c.icType = Table(c.ports.size(), 0);
    l.ctrls = {c};
    LayoutState st;
    ASSERT_TRUE(ParseLayout(Block(l, '7'), BuiltInPinSets(), st).ok());
    EXPECT_EQ(st.grid.cells, expected);
    // Run on a grid that is already counted. The result must be the same and not double, so the
    // rebuild has to start from an empty count.
    RebuildOccupancy(st.grid, st.ctrls);
    EXPECT_EQ(st.grid.cells, expected);
}

TEST_F(LayoutFiles, ListsThatAreOneRunOrNearlyCountEveryCode)
{
    // Lists of 37 codes (vectors of eight and a tail) in a 6 x 50 grid: one run up or down a
    // row, and runs spoilt at the start, in the middle or at the end.
    auto run = [](std::uint32_t row, std::uint32_t col, int step) {
        std::vector<std::uint32_t> codes;
        // With step -1 the columns go down: run(3, 45, -1) covers columns 45 to 9.
        for (int i = 0; i < 37; ++i)
            codes.push_back(Cell(row, std::uint32_t(int(col) + step * i)));
        return codes;
    };
    struct Case {
        const char* what;
        std::vector<std::uint32_t> codes;
        bool ok;
    };
    std::vector<Case> cases;
    cases.push_back({"up", run(2, 5, 1), true});
    cases.push_back({"down", run(3, 45, -1), true});
    auto swapped = run(1, 0, 1);
    // The first and last codes are still 36 apart, as in a true run, so looking at the two ends
    // alone would take this list for one.
    std::swap(swapped[9], swapped[10]); // the ends still fit a run
    cases.push_back({"two codes swapped", swapped, true});
    auto other = run(4, 10, 1);
    // Column 30 is the one the run has at this place, so only the row is wrong: the cell in row 0
    // gains a count and the one in row 4 loses it.
    other[20] = Cell(0, 30); // another row, same ends
    cases.push_back({"one code elsewhere", other, true});
    auto last = run(5, 3, 1);
    // Column 3 is counted twice and column 39 not at all.
    last.back() = Cell(5, 3);
    cases.push_back({"the last code repeats the first", last, true});
    auto first = run(0, 40, -1);
    first.front() = Cell(0, 39);
    cases.push_back({"the first code repeats the second", first, true});
    // Columns 20 to 56 in a grid whose last column is 49, so the list must be refused although it
    // starts inside.
    cases.push_back({"a run past the last column", run(0, 20, 1), false});
    auto below = run(2, 1, 1);
    // Rows run from 0 to 5, so row 6 is the first one outside. The column, 37, is a good one,
    // which leaves the row as the only reason to refuse.
    below[36] = Cell(6, 37); // below the grid, in the same column as the run goes on
    cases.push_back({"one code below the grid", below, false});

    for (const Case& c : cases) {
        Layout l;
        l.rows = 6;
        l.cols = 50;
        Ctrl ctrl;
        ctrl.ports = {c.codes};
        ctrl.pinSet = ctrl.icId = ctrl.flags = ctrl.icType = Table(1, 0);
        l.ctrls = {ctrl};
        LayoutState st;
        const LoadResult r = ParseLayout(Block(l, '7'), BuiltInPinSets(), st);
        ASSERT_EQ(r.ok(), c.ok) << c.what;
        if (!c.ok)
            continue;
        std::vector<std::uint8_t> expected(6 * 50, 0);
        // Counts one code at a time, with no thought of runs, as the plain result to compare with.
        for (std::uint32_t code : c.codes)
            ++expected[(code >> 16) * 50 + (code & 0xFFFF)];
        EXPECT_EQ(st.grid.cells, expected) << c.what;
        RebuildOccupancy(st.grid, st.ctrls);
        EXPECT_EQ(st.grid.cells, expected) << c.what;
    }
}

TEST_F(LayoutFiles, ARunThatLeavesTheRowIsRefused)
{
    // Column 65534 is the last a grid can have; one step on, the code names the next row.
    Layout l;
    l.rows = 2;
    l.cols = 65535;
    Ctrl c;
    // Cell(0, 65534) + 1 is 0x0000FFFF, column 65535 of row 0, one past the last column. Its index
    // in the cells, 65535, is that of row 1, column 0, so a check of the index alone would let it
    // through.
    c.ports = {{Cell(0, 65533), Cell(0, 65534), Cell(0, 65534) + 1, Cell(1, 1)}};
    c.pinSet = c.icId = c.flags = c.icType = Table(1, 0);
    l.ctrls = {c};
    LayoutState st;
    EXPECT_EQ(ParseLayout(Block(l, '7'), BuiltInPinSets(), st).status, LoadStatus::Unsupported);
    // The same change of row written with proper codes is allowed. Cells 65535 and 65536 are
    // columns 0 and 1 of row 1.
    l.ctrls[0].ports = {{Cell(0, 65532), Cell(0, 65533), Cell(0, 65534), Cell(1, 0), Cell(1, 1)}};
    ASSERT_TRUE(ParseLayout(Block(l, '7'), BuiltInPinSets(), st).ok());
    EXPECT_EQ(st.grid.cells[65534], 1);
    EXPECT_EQ(st.grid.cells[65535], 1);
    EXPECT_EQ(st.grid.cells[65536], 1);
    // Five codes give a sum of five, so nothing was counted in a wrong place as well.
    EXPECT_EQ(std::accumulate(st.grid.cells.begin(), st.grid.cells.end(), 0), 5);
}

TEST_F(LayoutFiles, StoredLayoutPathsFallBackToTheDocumentsFolder)
{
    dir.write(QStringLiteral("show.scu"), "x");
    const QString here = dir.file(QStringLiteral("show.scu"));
    // A path that exists is returned as it is, and the documents folder is not needed.
    EXPECT_EQ(FindLayoutFile(here, QStringLiteral("/nowhere")), here);
    // The name is cut from a path with backslashes too, whatever system the test runs on, and
    // looked for in the documents folder.
    EXPECT_EQ(FindLayoutFile(QStringLiteral("D:\\Shows\\show.scu"), dir.path()), here);
    EXPECT_EQ(FindLayoutFile(QStringLiteral("/old/place/show.scu"), dir.path()), here);
    // When the name is not found there either, or the path has no name at its end, the path comes
    // back unchanged, so a message can still show what was stored.
    EXPECT_EQ(FindLayoutFile(QStringLiteral("D:\\Shows\\other.scu"), dir.path()), QStringLiteral("D:\\Shows\\other.scu"));
    EXPECT_EQ(FindLayoutFile(QStringLiteral("D:\\Shows\\"), dir.path()), QStringLiteral("D:\\Shows\\"));
    EXPECT_EQ(FindLayoutFile(QString(), dir.path()), QString());
}

TEST(GridLimit, OneLimitForEveryGrid)
{
    // The sides and the product are limited apart. 65535 x 1024 is 67107840 cells and fits, 65535
    // x 1025 is 67173375 and does not, and 65536 x 1 fails by its side alone. The sizes are
    // doubles, so a fraction counts, 16384.5 x 4096 being 2048 cells too many, and a value that is
    // no number must be refused.
    const struct {
        double cols, rows;
        bool fits;
    } cases[] = {
        {1, 1, true},        {8192, 8192, true},       {8193, 8192, false}, {8192, 8193, false},
        {65535, 1024, true}, {65535, 1025, false},     {65536, 1, false},   {1, 65536, false},
        {0, 10, false},      {10, 0, false},           {-1, -1, false},     {std::nan(""), 1, false},
        {16384, 4096, true}, {16384.5, 4096, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GridSizeFits(c.cols, c.rows), c.fits) << c.cols << " x " << c.rows;
    // 8192 x 8192. The largest side, 65535, is also the largest number the two-byte rows and
    // columns of the file can hold.
    EXPECT_EQ(kMaxGridCells, 67108864u);
    EXPECT_EQ(kMaxGridSide, 65535);
    // The message names both limits.
    const QString text = LayoutMsgText(LayoutMsg::GridTooLarge);
    EXPECT_TRUE(text.contains(QStringLiteral("67108864"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("8192 x 8192"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("65535"))) << text.toStdString();
}

TEST_F(LayoutFiles, AGridExactlyAtTheLimitSavesAndOpensAgain)
{
    LayoutState made;
    made.grid = NewLayoutGrid(8192, 8192, false);
    made.ctrls.push_back(std::make_unique<CCtrlData>(std::uint8_t(0)));
    // The last two cells of the grid. The very last has index 8191 x 8192 + 8191 = 67108863, so an
    // error of one at the limit would show.
    made.ctrls[0]->m_ports[0] = {Cell(8191, 8190), Cell(8191, 8191)};
    made.ctrls[0]->m_portCount = 1;
    made.pinSets = BuiltInPinSets();
    const SaveResult saved = SaveLayoutFiles(dir.file(QStringLiteral("limit.scu")), LayoutSource::Of(made), 0);
    ASSERT_TRUE(saved.ok());
    // Gives back the first grid, 64 MiB at one byte a cell, before the second one of that size is
    // built. From here on only the file holds the layout.
    made = LayoutState();

    LayoutState back;
    // Loads without a commit, so the result is in back alone and the checks look there.
    const LoadResult r = LoadLayoutFile(saved.scuPath, BuiltInPinSets(), back);
    ASSERT_TRUE(r.ok()) << int(r.status);
    EXPECT_EQ(back.grid.cols, 8192);
    EXPECT_EQ(back.grid.rows, 8192);
    EXPECT_EQ(back.grid.cells.size(), std::size_t(kMaxGridCells));
    EXPECT_EQ(back.grid.cells.back(), 1);
    EXPECT_EQ(back.ctrls[0]->m_ports[0], (std::vector<std::uint32_t>{Cell(8191, 8190), Cell(8191, 8191)}));
}
