// Pin codes and their text, the built-in pin sets, and the library "PinSet.dat": its exact
// bytes, both map forms, what it drops, and short or hostile files.
#include "layout/file/PinSets.h"

#include "editor/app/SharedState.h"
#include "platform/AppPaths.h"
#include "platform/ByteStream.h"
#include "platform/CodePage.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Fills the fields directly, without the checks of SetName, so a test can also build sets with no
// name or a count of 0. The count is the length of the list, which must not exceed the 64 places
// of the map.
CPinSetData MakeSet(const char* name, std::initializer_list<int> map)
{
    CPinSetData s;
    s.m_count = static_cast<std::uint8_t>(map.size());
    // strncpy fills the rest of the first 49 bytes with zeros and does not touch the 50th, which
    // keeps the zero it starts with as terminator.
    std::strncpy(s.m_name.data(), name, CPinSetData::kNameBytes - 1);
    s.m_map.fill(kPinUnused);
    int j = 0;
    for (int v : map)
        s.m_map[j++] = static_cast<std::uint8_t>(v);
    return s;
}

// One set as the library stores it. Joined behind Head(), such records make files with a count and
// version that the library writer itself would not choose.
QByteArray Record(const CPinSetData& s)
{
    gc::ByteWriter w;
    s.Save(w);
    return w.take();
}

// The four bytes in front of the records, low byte first. The count is one more than the number of
// user sets: Head(3, 1) announces two records.
QByteArray Head(int n, int version)
{
    gc::ByteWriter w;
    w.u16(static_cast<std::uint16_t>(n));
    w.u16(static_cast<std::uint16_t>(version));
    return w.take();
}

// SetUpPinSets fills the global g_pinSets, so the shared state is reset on both sides of each
// test. Otherwise sets from one test would still be there in the next.
class PinSets : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedState(); }
    void TearDown() override { ResetSharedState(); }
};

} // namespace

// The strict conversion: the whole text must be one letter and a lamp number, in either case of
// the letter. Y3 is 101 + 2 * 2 = 105. B35 would be 3 * 34 = 102, the code of W2, so it is refused
// to keep one text per code.
TEST(PinCode, TextToCode)
{
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {"R2", 5}, {"G1", 1}, {"B1", 0}, {"W1", 100}, {"Y3", 105}, {"W78", 254}, {"r2", 5},
        {"B34", 99},
        // 255 and beyond, lamp 0, a B/G/R code that would name a W/Y pin, not a code at all.
        {"Y78", -1}, {"W200", -1}, {"B0", -1}, {"B35", -1}, {"R34", -1}, {"X1", -1}, {"R", -1},
        {"", -1}, {"R-1", -1}, {"R1a", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PinCodeFromText(QString::fromLatin1(c.text)), c.code) << c.text;
}

// Below 100 the code divided by 3 gives the lamp and the remainder the letter: 99 is 33 remainder
// 0, so B34. From 100 on, even codes are W and odd ones Y.
TEST(PinCode, CodeToTextAndBack)
{
    EXPECT_EQ(PinCodeText(101), QStringLiteral("Y1"));
    EXPECT_EQ(PinCodeText(254), QStringLiteral("W78"));
    EXPECT_EQ(PinCodeText(255), QString());
    EXPECT_EQ(PinCodeText(0), QStringLiteral("B1"));
    EXPECT_EQ(PinCodeText(5), QStringLiteral("R2"));
    EXPECT_EQ(PinCodeText(99), QStringLiteral("B34"));
    // Stops at 254 because 255 stands for an unused position. Its text is empty, and the empty
    // text does not convert back.
    for (int c = 0; c < 255; ++c)
        EXPECT_EQ(PinCodeFromText(PinCodeText(static_cast<std::uint8_t>(c))), c) << c;
}

// One byte for the count, 50 for the name and 64 for the map make 115. Existing libraries depend
// on these places, so a new or wider field would shift every record behind it.
TEST(PinSet, RecordIs115BytesFieldByField)
{
    const CPinSetData s = MakeSet("GRB", {1, 2, 0});
    const QByteArray r = Record(s);
    ASSERT_EQ(r.size(), 115);
    QByteArray expected;
    expected.append('\x03');
    expected.append("GRB", 3);
    expected.append(QByteArray(47, '\0'));
    expected.append(QByteArray::fromHex("010200"));
    // Positions behind the count are written as well, each as 0xff.
    expected.append(QByteArray(61, '\xff'));
    EXPECT_EQ(gctest::hex(r), gctest::hex(expected));

    CPinSetData back;
    gc::ByteReader in(r);
    ASSERT_TRUE(back.Load(in));
    EXPECT_EQ(back, s);
    EXPECT_EQ(back.Name(), QStringLiteral("GRB"));
}

// The limit counts encoded bytes, not characters: 49 of them and a terminator fill the field.
TEST(PinSet, NamesThatDoNotFitAreRefused)
{
    CPinSetData s = MakeSet("old", {0});
    EXPECT_TRUE(s.SetName(QString(49, u'a')));
    EXPECT_FALSE(s.SetName(QString(50, u'a')));
    EXPECT_FALSE(s.SetName(QString()));
    // CP1252 has no CJK characters: refused rather than stored as '?'.
    EXPECT_FALSE(s.SetName(QStringLiteral("红绿蓝")));
    // Three refused names came after the accepted one, and none of them touched it.
    EXPECT_EQ(s.Name(), QString(49, u'a'));
    // The code page is set for the whole program. In CP936 each of these characters takes two
    // bytes, so the name needs six of the 49.
    gc::setFileCodePage(gc::CodePage::CP936);
    // An EXPECT, so that a failure still reaches the line that sets CP1252 back. An ASSERT would
    // leave the function and pass CP936 on to later tests.
    EXPECT_TRUE(s.SetName(QStringLiteral("红绿蓝")));
    EXPECT_EQ(s.Name(), QStringLiteral("红绿蓝"));
    gc::setFileCodePage(gc::CodePage::CP1252);
}

// Value v at position j becomes value j at position v. For {2, 0, 1} position 2 gets 0, position 0
// gets 1 and position 1 gets 2.
TEST(PinSet, InverseMapConversion)
{
    CPinSetData s = MakeSet("x", {2, 0, 1});
    ConvertInverseMap(s);
    EXPECT_EQ(s.m_map[0], 1);
    EXPECT_EQ(s.m_map[1], 2);
    EXPECT_EQ(s.m_map[2], 0);
    for (int j = 3; j < 64; ++j)
        EXPECT_EQ(s.m_map[j], 255) << j;
    // Stored values of 64 or more name no position: skipped.
    CPinSetData t = MakeSet("y", {200, 0});
    ConvertInverseMap(t);
    EXPECT_EQ(t.m_map[0], 1);
    // 200 % 64 is 8, the place where the value would land if it were wrapped round instead of
    // skipped.
    EXPECT_EQ(t.m_map[200 % 64], 255);
}

// The order is part of the data format, since ports store an index into this table and user sets
// follow from index 6. Changing it would give existing ports other pins.
TEST_F(PinSets, BuiltInsInTheirFixedOrder)
{
    const PinSetTable t = BuiltInPinSets();
    const struct {
        const char* name;
        int a, b, c;
    } expected[] = {
        {"RGB", 2, 1, 0}, {"RBG", 2, 0, 1}, {"GRB", 1, 2, 0},
        {"BRG", 1, 0, 2}, {"GBR", 0, 2, 1}, {"BGR", 0, 1, 2},
    };
    ASSERT_EQ(t.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(*t[i], MakeSet(expected[i].name, {expected[i].a, expected[i].b, expected[i].c})) << i;
    }
}

// The result points at the table's own set, or is null from the first index past the end, here 6.
// Callers have to test for null before using it.
TEST_F(PinSets, PinSetAtChecksTheIndex)
{
    const PinSetTable t = BuiltInPinSets();
    EXPECT_EQ(PinSetAt(t, 5), t[5].get());
    EXPECT_EQ(PinSetAt(t, 6), nullptr);
    EXPECT_EQ(PinSetAt(t, 255), nullptr);
}

// Six built-ins and 250 user sets fill the table. They all bear the same name, which shows that
// appending does not look for duplicates; MergePinSetLibrary does that.
TEST_F(PinSets, TableHoldsAtMost256)
{
    PinSetTable t = BuiltInPinSets();
    for (int i = 6; i < 256; ++i)
        ASSERT_TRUE(AppendPinSet(t, MakeSet("u", {i % 64})));
    EXPECT_FALSE(AppendPinSet(t, MakeSet("v", {0})));
    EXPECT_EQ(t.size(), 256u);
}

// Built-in sets are left out of the file. What remains is the head: count 1, meaning no user set,
// and version 1.
TEST_F(PinSets, FreshTableWritesFourBytes)
{
    EXPECT_EQ(gctest::hex(PinSetLibraryBytes(BuiltInPinSets())), QStringLiteral("01 00 01 00"));
}

// Two user sets give a head count of 3. Reading takes two steps: the parser turns bytes into
// records, and the merge then adds them behind the built-ins, so both sets return to indices 6 and
// 7.
TEST_F(PinSets, LibraryRoundTripAndExactBytes)
{
    PinSetTable t = BuiltInPinSets();
    AppendPinSet(t, MakeSet("W first", {100, 2, 1, 0}));
    AppendPinSet(t, MakeSet("two", {5, 4, 3, 2, 1, 0}));
    const QByteArray bytes = PinSetLibraryBytes(t);
    EXPECT_EQ(gctest::hex(bytes), gctest::hex(Head(3, 1) + Record(*t[6]) + Record(*t[7])));

    std::vector<CPinSetData> records;
    ASSERT_TRUE(ParsePinSetLibrary(bytes, records));
    PinSetTable fresh = BuiltInPinSets();
    // The merge returns how many sets it added, not the size of the table.
    EXPECT_EQ(MergePinSetLibrary(fresh, records), 2);
    ASSERT_EQ(fresh.size(), 8u);
    EXPECT_EQ(*fresh[6], *t[6]);
    EXPECT_EQ(*fresh[7], *t[7]);
}

// Files of version 0 hold the inverse map, and the parser converts it while reading. Code behind
// the parser therefore sees one form and must not convert again.
TEST_F(PinSets, VersionZeroMapsAreInverted)
{
    const QByteArray file = Head(2, 0) + Record(MakeSet("old", {2, 0, 1}));
    std::vector<CPinSetData> records;
    ASSERT_TRUE(ParsePinSetLibrary(file, records));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_map[0], 1);
    EXPECT_EQ(records[0].m_map[1], 2);
    EXPECT_EQ(records[0].m_map[2], 0);
}

// A record is dropped as a duplicate if both name and map match a set in the table, including one
// added a moment before. "RGB2" has the map of "RGB" but another name, so it is kept once. Of six
// records one gets through.
TEST_F(PinSets, DuplicatesAndUnusableRecords)
{
    CPinSetData noName = MakeSet("", {0, 1});
    CPinSetData count0 = MakeSet("zero", {});
    CPinSetData count65 = MakeSet("big", {0});
    // Set afterwards because MakeSet takes the count from its list. 65 is one more than the map
    // has places.
    count65.m_count = 65;
    const QByteArray file = Head(7, 1) + Record(MakeSet("RGB", {2, 1, 0})) // the built-in again
                            + Record(MakeSet("RGB2", {2, 1, 0}))             // other name: added
                            + Record(noName) + Record(count0) + Record(count65)
                            + Record(MakeSet("RGB2", {2, 1, 0}));            // repeated: once
    std::vector<CPinSetData> records;
    ASSERT_TRUE(ParsePinSetLibrary(file, records));
    PinSetTable t = BuiltInPinSets();
    EXPECT_EQ(MergePinSetLibrary(t, records), 1);
    ASSERT_EQ(t.size(), 7u);
    EXPECT_EQ(t[6]->Name(), QStringLiteral("RGB2"));
}

// Parsing fails only when the four head bytes are incomplete. After that the reader keeps each
// whole record and stops at the end of the data or of the count, whichever comes first. The count
// is read as signed, so 0x8000 is negative and yields no records.
TEST_F(PinSets, ShortAndHostileFiles)
{
    const QByteArray one = Record(MakeSet("one", {0, 1, 2}));
    const QByteArray two = Record(MakeSet("two", {2, 1, 0, 100}));
    const struct {
        const char* what;
        QByteArray file;
        bool parsed;
        std::size_t records;
    } cases[] = {
        {"empty", QByteArray(), false, 0},
        {"head cut", QByteArray::fromHex("0300"), false, 0},
        {"head only", Head(3, 1), true, 0},
        {"cut in the second record", Head(3, 1) + one + two.left(60), true, 1},
        {"count beyond the data", Head(32767, 1) + one + two, true, 2},
        {"negative count", Head(0x8000, 1) + one, true, 0},
        {"count 0", Head(0, 1) + one, true, 0},
    };
    for (const auto& c : cases) {
        // A new vector for each row, so that its size counts the records of this file alone.
        std::vector<CPinSetData> records;
        EXPECT_EQ(ParsePinSetLibrary(c.file, records), c.parsed) << c.what;
        EXPECT_EQ(records.size(), c.records) << c.what;
    }
}

// The head announces 399 records, but 256 minus six built-ins leaves room for 250, and the parser
// already stops there.
TEST_F(PinSets, AFullLibraryFillsTheTableTo256)
{
    QByteArray file = Head(400, 1);
    for (int i = 0; i < 399; ++i) {
        const std::string name = "s" + std::to_string(i);
        // The two map values are i written in base 64, so 130 gives {2, 2}. No two records share a
        // map, and none can be dropped as a duplicate.
        file += Record(MakeSet(name.c_str(), {i % 64, (i / 64) % 64}));
    }
    std::vector<CPinSetData> records;
    ASSERT_TRUE(ParsePinSetLibrary(file, records));
    EXPECT_EQ(records.size(), 250u);
    PinSetTable t = BuiltInPinSets();
    EXPECT_EQ(MergePinSetLibrary(t, records), 250);
    EXPECT_EQ(t.size(), 256u);
}

// The program folder's library is used as long as the user has none. Once there is a copy in the
// configuration folder, it takes the place of the shipped one and is not merged with it.
TEST_F(PinSets, SetUpReadsTheUserCopyFirst)
{
    gctest::ScopedAppFolders folders;
    PinSetTable shipped = BuiltInPinSets();
    AppendPinSet(shipped, MakeSet("shipped", {0}));
    folders.program().write(QStringLiteral("PinSet.dat"), PinSetLibraryBytes(shipped));
    SetUpPinSets();
    ASSERT_EQ(g_pinSets.size(), 7u);
    EXPECT_EQ(g_pinSets[6]->Name(), QStringLiteral("shipped"));

    PinSetTable user = BuiltInPinSets();
    AppendPinSet(user, MakeSet("mine", {1}));
    ASSERT_TRUE(QDir().mkpath(gc::AppPaths::configDir()));
    QFile f(gc::AppPaths::configDir() + QStringLiteral("/PinSet.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(PinSetLibraryBytes(user));
    // Closing flushes the bytes to disk before SetUpPinSets opens the same file.
    f.close();
    SetUpPinSets();
    // Seven again, not eight: the second call starts from the built-ins and drops the "shipped"
    // set of the first.
    ASSERT_EQ(g_pinSets.size(), 7u);
    EXPECT_EQ(g_pinSets[6]->Name(), QStringLiteral("mine"));
}

// The file begins with a valid record that would count as 1 if it were read. The filler pushes the
// size over the limit, and the whole file is left alone.
TEST_F(PinSets, OversizedLibraryIsNotRead)
{
    gctest::ScratchDir dir;
    QByteArray file = Head(2, 1) + Record(MakeSet("a", {0}));
    file += QByteArray(static_cast<qsizetype>(kMaxPinSetLibraryBytes), '\0');
    dir.write(QStringLiteral("PinSet.dat"), file);
    PinSetTable t = BuiltInPinSets();
    EXPECT_EQ(LoadPinSetLibrary(t, dir.file(QStringLiteral("PinSet.dat"))), 0);
    EXPECT_EQ(t.size(), 6u);
    // A missing file gives 0 just like an oversized one, so the return value does not tell the two
    // apart.
    EXPECT_EQ(LoadPinSetLibrary(t, dir.file(QStringLiteral("missing.dat"))), 0);
}

// Saving reports failure through its result and, if the caller passes a string, a reason. The
// pointer may be left out, as in two of the calls here.
TEST_F(PinSets, FailedWriteKeepsTheOldLibrary)
{
    gctest::ScratchDir dir;
    PinSetTable t = BuiltInPinSets();
    AppendPinSet(t, MakeSet("a", {0}));
    const QString path = dir.file(QStringLiteral("PinSet.dat"));
    ASSERT_TRUE(SavePinSetLibrary(t, path));
    const QByteArray before = dir.read(QStringLiteral("PinSet.dat"));
    EXPECT_EQ(before, PinSetLibraryBytes(t));
    // A folder that does not exist cannot take the file.
    QString error;
    EXPECT_FALSE(SavePinSetLibrary(t, dir.file(QStringLiteral("none/PinSet.dat")), &error));
    EXPECT_FALSE(error.isEmpty());
    // A directory in the file's place: refused, the directory stays.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.dat")));
    EXPECT_FALSE(SavePinSetLibrary(t, dir.file(QStringLiteral("taken.dat"))));
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("taken.dat"))).isDir());
    // Neither failed save disturbed the library written earlier in the same folder.
    EXPECT_EQ(dir.read(QStringLiteral("PinSet.dat")), before);
}
