// The pin-set editor's rules: the pin lists, the quick-entry string, store and delete with
// the ports that name the sets, and the controller test files byte for byte.
#include "layout/file/PinSetEditor.h"

#include "core/model/CtrlData.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace pinedit;

namespace {

// Fills the table up to the given size behind the built-in sets. With six built-ins, TableOf(8)
// holds "user6" at index 6 and "user7" at index 7, so a name tells where its set stood before a
// store or delete. A size of 6 or less adds nothing.
PinSetTable TableOf(int sets)
{
    PinSetTable t = BuiltInPinSets();
    for (int i = int(t.size()); i < sets; ++i) {
        CPinSetData d;
        d.SetName(QStringLiteral("user%1").arg(i));
        d.m_count = 3;
        // All 64 positions get a defined value first, because the tests compare whole maps and not
        // just the positions below m_count.
        d.m_map.fill(kPinUnused);
        d.m_map[0] = std::uint8_t(i);
        AppendPinSet(t, d);
    }
    return t;
}

QStringList Pins(std::initializer_list<const char*> texts)
{
    QStringList l;
    for (const char* t : texts)
        l << QString::fromLatin1(t);
    return l;
}

} // namespace

// The list runs lamp by lamp and, within a lamp, through R, G, B, W, Y. Five letters for 21 lamps
// give 105 texts, so the sixth is R2 and the last Y21.
TEST(PinSetEditor, PinListsHold105Texts)
{
    const QStringList t = PinListTexts();
    ASSERT_EQ(t.size(), 105);
    EXPECT_EQ(t.mid(0, 6), Pins({"R1", "G1", "B1", "W1", "Y1", "R2"}));
    EXPECT_EQ(t.back(), QStringLiteral("Y21"));
}

// The parser takes a capital letter with one or two digits, or a blank, as one pin. A letter still
// waiting for its number ("R1G") yields no pin but is no error, so a user can go on typing. The
// first character that fits nowhere cuts the text: in "R1GB2" the second letter comes too early,
// which leaves "R1G" with the caret at 3, behind the G.
TEST(PinSetEditor, PinStringParse)
{
    const struct {
        const char* text;
        QStringList pins;
        bool cut;
        const char* cutText;
        int caret;
    } cases[] = {
        {"R1 G1B12", Pins({"R1", " ", "G1", "B12"}), false, "", 0},
        {"R1X", Pins({"R1"}), true, "R1", 2},
        {"R1G", Pins({"R1"}), false, "", 0},
        {"R1GB2", Pins({"R1"}), true, "R1G", 3},
        {"xR1", Pins({}), true, "", 0},
        {"R123", Pins({"R12"}), true, "R12", 3},
        {"r1", Pins({}), true, "", 0},
        {"W7Y9 ", Pins({"W7", "Y9", " "}), false, "", 0},
        {"", Pins({}), false, "", 0},
    };
    for (const auto& c : cases) {
        const PinStringParse p = ParsePinString(QString::fromLatin1(c.text));
        EXPECT_EQ(p.pins, c.pins) << c.text;
        EXPECT_EQ(p.cut, c.cut) << c.text;
        // The remaining text and the caret are compared for cut input alone. In the other rows
        // their columns hold "" and 0 and say nothing about the result.
        if (c.cut) {
            EXPECT_EQ(p.text, QString::fromLatin1(c.cutText)) << c.text;
            EXPECT_EQ(p.caret, c.caret) << c.text;
        }
    }
    // Longer than 64 pins: the parse stops at pin 64.
    const PinStringParse many = ParsePinString(QString(QStringLiteral("B1")).repeated(70));
    // Six of the 70 pins are dropped, yet cut stays false: reaching the limit is not reported as
    // bad input.
    EXPECT_EQ(many.pins.size(), 64);
    EXPECT_FALSE(many.cut);
}

// Codes of B, G and R are 3 * (lamp - 1) plus 0, 1 or 2, so R2 is 3 + 2 = 5. W and Y start at 100
// and 101 and go up by 2, so W78 is 100 + 2 * 77 = 254. G34 would come to 100, which is already
// W1. Unlike PinCodeFromText, this conversion takes an empty text, a blank or a lone letter as the
// unused code 255, and it reads "R 2" and "R2x" as R2.
TEST(PinSetEditor, PinCodesOfTheStore)
{
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {"R1", 2}, {"G1", 1}, {"B1", 0}, {"B34", 99}, {"R33", 98}, {"W1", 100}, {"Y1", 101},
        {"W78", 254}, {" ", 255}, {"", 255}, {"R", 255}, {"R 2", 5}, {"R+2", 5}, {"R2x", 5},
        // refused: aliases of W/Y codes, codes of 255 and more, lamp 0, negative, other letters
        {"G34", -1}, {"R34", -1}, {"B35", -1}, {"Y78", -1}, {"W79", -1}, {"W0", -1}, {"B0", -1},
        {"R-1", -1}, {"X5", -1}, {"r1", -1}, {"R ", -1}, {"R99999999999", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StorePinCode(QString::fromLatin1(c.text)), c.code) << c.text;
}

// Each row stores into its own table of eight sets, so a new set gets index 8 and "user7" is
// replaced at 7. The name of a built-in set is ignored rather than replaced.
TEST(PinSetEditor, StoreTable)
{
    QStringList pins64;
    for (int i = 0; i < 64; ++i)
        pins64 << QString();
    // Puts the given texts over the start of a copy of the 64 empty ones, so every row passes a
    // full list and the positions behind its head read as unused.
    const auto with = [&](QStringList head) {
        QStringList p = pins64;
        for (int i = 0; i < head.size(); ++i)
            p[i] = head[i];
        return p;
    };
    const struct {
        const char* what;
        const char* name;
        int count;
        QStringList pins;
        StoreResult::Kind kind;
        // Counted from 1, with 0 for no bad pin: Y78 in the fourth place gives 4.
        int badPin;
        // Place of the stored set in the table, or -1 when nothing was stored.
        int index;
        // Whether the stored set brings in W or Y pins. A refused set raises neither, even if a
        // valid W pin stands before the bad one, as W2 does in the row with Y78.
        bool useW, useY;
    } cases[] = {
        {"new set of 4 with a blank", "Four", 4, with(Pins({"R1", "G1", "B1", " "})), StoreResult::Kind::Appended, 0,
         8, false, false},
        {"W78 is stored", "Wide", 1, with(Pins({"W78"})), StoreResult::Kind::Appended, 0, 8, true, false},
        {"W and Y", "WY", 2, with(Pins({"W1", "Y1"})), StoreResult::Kind::Appended, 0, 8, true, true},
        {"Y78 as pin 4", "Bad", 4, with(Pins({"R1", "W2", "B1", "Y78"})), StoreResult::Kind::BadPin, 4, -1, false,
         false},
        {"G34", "Bad", 1, with(Pins({"G34"})), StoreResult::Kind::BadPin, 1, -1, false, false},
        {"B0", "Bad", 2, with(Pins({"R1", "B0"})), StoreResult::Kind::BadPin, 2, -1, false, false},
        {"count 0", "Zero", 0, with(Pins({"R1"})), StoreResult::Kind::Ignored, 0, -1, false, false},
        {"count 65", "Many", 65, with(Pins({"R1"})), StoreResult::Kind::Ignored, 0, -1, false, false},
        {"a built-in name", "RGB", 3, with(Pins({"W1", "G1", "B1"})), StoreResult::Kind::Ignored, 0, -1, false,
         false},
        {"a user set's name", "user7", 2, with(Pins({"B1", "W3"})), StoreResult::Kind::Replaced, 0, 7, true, false},
        {"an empty name", "", 1, with(Pins({"R1"})), StoreResult::Kind::BadName, 0, -1, false, false},
    };
    for (const auto& c : cases) {
        PinSetTable t = TableOf(8);
        // The table holds its sets through pointers, so the state before the call needs sets of
        // its own. If both tables shared them, the comparison below would hold whatever the store
        // did.
        const PinSetTable before = CopyPinSets(t);
        const StoreResult r = StorePinSet(t, QString::fromLatin1(c.name), c.count, c.pins);
        EXPECT_EQ(r.kind, c.kind) << c.what;
        EXPECT_EQ(r.badPin, c.badPin) << c.what;
        EXPECT_EQ(r.index, c.index) << c.what;
        EXPECT_EQ(r.raised.useW, c.useW) << c.what;
        EXPECT_EQ(r.raised.useY, c.useY) << c.what;
        if (!r.stored()) {
            // Nothing changed at all.
            ASSERT_EQ(t.size(), before.size()) << c.what;
            for (std::size_t i = 0; i < t.size(); ++i)
                EXPECT_EQ(*t[i], *before[i]) << c.what;
        }
    }
    // The map of the set of 4: 2, 1, 0, 255 and 60 more 255.
    PinSetTable t = TableOf(8);
    ASSERT_EQ(StorePinSet(t, QStringLiteral("Four"), 4, with(Pins({"R1", "G1", "B1", " "}))).kind,
              StoreResult::Kind::Appended);
    const CPinSetData& four = *t.back();
    EXPECT_EQ(four.m_count, 4);
    EXPECT_EQ(four.Name(), QStringLiteral("Four"));
    std::array<std::uint8_t, 64> map;
    map.fill(255);
    map[0] = 2;
    map[1] = 1;
    map[2] = 0;
    // Compares all 64 entries, so a value left behind the count of 4 would show as well.
    EXPECT_EQ(four.m_map, map);
    // Replacing keeps the index.
    ASSERT_EQ(StorePinSet(t, QStringLiteral("Four"), 2, with(Pins({"B1", "R1"}))).index, 8);
    // The second store found the name "Four" from the first one, so the table still has eight sets
    // plus one.
    EXPECT_EQ(t.size(), 9u);
    EXPECT_EQ(t[8]->m_count, 2);
}

// The name field of a record has 50 bytes, one of them for the terminator. CPinSetData::SetName
// refuses a longer name, whereas the store cuts it first and then succeeds.
TEST(PinSetEditor, StoredNamesFit49Bytes)
{
    const QString longName(60, u'n');
    EXPECT_EQ(StoredPinSetName(longName).size(), 49);
    PinSetTable t = TableOf(6);
    // The pin list may be shorter than 64 texts as long as it covers the count, here one text for
    // one pin.
    EXPECT_EQ(StorePinSet(t, longName, 1, Pins({"R1"})).kind, StoreResult::Kind::Appended);
    EXPECT_EQ(t.back()->Name(), QString(49, u'n'));
}

// Ports name their set by table index, so removing set 6 moves "user7" from 7 to 6 and each port
// that said 7 must follow. Ports that named the deleted set fall back to 0, the first built-in.
// Without this step they would silently show another set's pins.
TEST(PinSetEditor, DeleteRenumbersThePortsOfEveryController)
{
    PinSetTable t = TableOf(8);
    std::vector<std::unique_ptr<CCtrlData>> ctrls;
    for (int i = 0; i < 2; ++i) {
        auto c = std::make_unique<CCtrlData>(std::uint8_t(0));
        // Index 2 lies below the deleted one, so these ports must come through unchanged.
        c->m_portPinSet.fill(2);
        ctrls.push_back(std::move(c));
    }
    ctrls[0]->m_portPinSet[0] = 6;
    ctrls[0]->m_portPinSet[1] = 7;
    // The last of the 1024 ports, to show that the renumbering runs to the end of the array.
    ctrls[1]->m_portPinSet[1023] = 6;
    ctrls[1]->m_portPinSet[1000] = 7;
    ctrls[1]->m_portPinSet[5] = 40; // stale
    // Built-ins and indices outside stay.
    EXPECT_FALSE(DeletePinSet(t, 5, ctrls));
    // With eight sets the last valid index is 7, so 8 is the first one outside. The call before it
    // tries 5, the last built-in.
    EXPECT_FALSE(DeletePinSet(t, 8, ctrls));
    EXPECT_EQ(t.size(), 8u);
    EXPECT_EQ(ctrls[0]->m_portPinSet[0], 6);

    ASSERT_TRUE(DeletePinSet(t, 6, ctrls));
    ASSERT_EQ(t.size(), 7u);
    EXPECT_EQ(t[6]->Name(), QStringLiteral("user7"));
    EXPECT_EQ(ctrls[0]->m_portPinSet[0], 0);
    EXPECT_EQ(ctrls[0]->m_portPinSet[1], 6);
    EXPECT_EQ(ctrls[1]->m_portPinSet[1023], 0);
    EXPECT_EQ(ctrls[1]->m_portPinSet[1000], 6);
    // Index 40 named no set in a table of eight. It is reset to 0 and not just lowered to 39.
    EXPECT_EQ(ctrls[1]->m_portPinSet[5], 0);
    EXPECT_EQ(ctrls[1]->m_portPinSet[6], 2);
}

// WriteTestData appends ".cfg" and ".dat" to this base, so choosing either file of a pair leads to
// the same two names. One extension is removed at most: "a.dat.dat" keeps its first ".dat".
TEST(PinSetEditor, TestDataBaseStripsOnlyTheExtension)
{
    const struct {
        const char* path;
        const char* base;
    } cases[] = {
        {"/x/TestData.dat", "/x/TestData"}, {"/x/TestData.DAT", "/x/TestData"}, {"/x/run.cfg", "/x/run"},
        {"/x/testrun", "/x/testrun"},       {"/x/a", "/x/a"},                   {"/x/a.txt", "/x/a.txt"},
        {"/x/a.dat.dat", "/x/a.dat"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TestDataBase(QString::fromLatin1(c.path)), QString::fromLatin1(c.base)) << c.path;
}

// The file is 35 bytes long: three fixed head bytes and then the chip ids of ports 0 to 31.
TEST(PinSetEditor, TestCfgGoldenBytes)
{
    CCtrlData c(std::uint8_t(0));
    c.m_portIcId.fill(0);
    // Forty ports get an id although 32 are written. Ids 0x30 to 0x37 in the output would mean
    // that it ran past port 31.
    for (int p = 0; p < 40; ++p)
        c.m_portIcId[std::size_t(p)] = std::uint8_t(0x10 + p);
    const QByteArray expected = QByteArray::fromHex("010100"
                                                    "101112131415161718191a1b1c1d1e1f"
                                                    "202122232425262728292a2b2c2d2e2f");
    EXPECT_EQ(gctest::hex(TestCfgBytes(&c)), gctest::hex(expected));
    // Without a controller the head stays the same and the 32 ids are zero.
    EXPECT_EQ(TestCfgBytes(nullptr), QByteArray::fromHex("010100") + QByteArray(32, '\0'));
}

// The data starts with 100 grey frames. Each channel then adds 100 lit frames and 10 grey ones, so
// three channels make 100 + 3 * 110 = 430 frames of 6144 bytes.
TEST(PinSetEditor, TestDatForThreeChannels)
{
    gctest::ScratchDir dir;
    CCtrlData c(std::uint8_t(0));
    c.m_portIcId.fill(7);
    const QString base = dir.file(QStringLiteral("TestData"));
    ASSERT_EQ(WriteTestData(base, &c, 3), LayoutMsg::None);
    EXPECT_EQ(dir.read(QStringLiteral("TestData.cfg")), TestCfgBytes(&c));
    const QByteArray dat = dir.read(QStringLiteral("TestData.dat"));
    ASSERT_EQ(dat.size(), 6144 * 430);
    EXPECT_EQ(TestDatBytes(3), 2641920u);
    const auto frame = [&](int f) { return dat.mid(qsizetype(f) * 6144, 6144); };
    const QByteArray grey(6144, char(0x80));
    // The frame for channel k: four blocks of 1536 bytes, each dark except for byte k. For k = 1
    // the lit bytes are 1, 1537, 3073 and 4609.
    const auto lit = [](int k) {
        QByteArray b(6144, '\0');
        for (int block = 0; block < 4; ++block)
            b[k + 1536 * block] = char(0xFF);
        return b;
    };
    const struct {
        int first, last;
        QByteArray bytes;
    } runs[] = {
        {0, 99, grey}, {100, 199, lit(0)}, {200, 209, grey}, {210, 309, lit(1)},
        {310, 319, grey}, {320, 419, lit(2)}, {420, 429, grey},
    };
    for (const auto& r : runs)
        for (int f = r.first; f <= r.last; ++f)
            ASSERT_EQ(frame(f), r.bytes) << "frame " << f;
    // Frame 100 by its bytes: FF exactly at 0, 1536, 3072 and 4608.
    const QByteArray f100 = frame(100);
    // Checks against plain arithmetic instead of lit(), so the expected pattern does not rest on
    // that helper alone.
    for (int i = 0; i < 6144; ++i)
        ASSERT_EQ(std::uint8_t(f100[i]), (i % 1536 == 0) ? 0xFF : 0x00) << i;
}

// The channel count is held between 0 and 64: -3 gives the 100 leading frames alone, and 80 gives
// the same 7140 frames as 64 would.
TEST(PinSetEditor, TestDatCounts)
{
    for (const auto& [n, frames] : {std::pair{0, 100}, std::pair{-3, 100}, std::pair{1, 210}, std::pair{80, 100 + 110 * 64}}) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(WriteTestDat(b, n));
        EXPECT_EQ(b.data().size(), qsizetype(frames) * 6144) << n;
        // The size is computed without writing anything, so it must follow the same limits as the
        // writer.
        EXPECT_EQ(TestDatBytes(n), std::uint64_t(frames) * 6144u) << n;
    }
}

// The ".cfg" is written first and the ".dat" second. A failure of either gives the same message,
// so after WriteFileFail one of the two files may already be new.
TEST(PinSetEditor, TestDataWriteFailuresAreReported)
{
    gctest::ScratchDir dir;
    // The ".dat" cannot be written: said, the ".cfg" written before stays.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("T.dat")));
    EXPECT_EQ(WriteTestData(dir.file(QStringLiteral("T")), nullptr, 1), LayoutMsg::WriteFileFail);
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("T.cfg"))));
    // No folder at all.
    EXPECT_EQ(WriteTestData(dir.file(QStringLiteral("none/T")), nullptr, 1), LayoutMsg::WriteFileFail);
    // A device that stops taking bytes.
    QBuffer full;
    EXPECT_FALSE(WriteTestDat(full, 1)); // not open
}
