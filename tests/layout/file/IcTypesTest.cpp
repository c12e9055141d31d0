// The IC-type list "CtrlType.ini": its line rules, the class lookups of the light-setting
// dialog, and files it refuses.
#include "layout/file/IcTypes.h"
#include "layout/file/TextFields.h"

#include "editor/app/SharedState.h"
#include "platform/AppPaths.h"
#include "platform/ByteStream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Positions in the whole list run A 0, WS 1, B 2, WS-b 3, C 4, D 5. The Lookups test expects these
// numbers, so a line added or moved here shifts them.
IcTypeList Sample()
{
    // Class 3 holds ids 12 (twice) and 30; class 1 holds id 12's namesake 40 and 41.
    return IcTypeList(ParseCtrlTypes("A,40,1\nWS,12,3\nB,41,1\nWS-b,12,3\nC,30,3\nD,50,2\n"));
}

} // namespace

TEST(TextFields, GetField)
{
    // Fields count from 1. A number of 0, below 0 or past the last field gives an empty string,
    // the same result as a field that is present but empty.
    const struct {
        const char* s;
        int n;
        const char* field;
    } cases[] = {
        {"a,b,c", 1, "a"}, {"a,b,c", 2, "b"}, {"a,b,c", 3, "c"}, {"a,b,c", 4, ""},
        {"a,b,c", 0, ""},  {"a,b,c", -1, ""}, {"a,,c", 2, ""},   {",b", 1, ""},
        {",b", 2, "b"},    {"abc", 1, "abc"}, {"abc", 2, ""},    {"", 1, ""},
        {"a,b,", 3, ""},   {"a,b,", 4, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetField(QString::fromLatin1(c.s), c.n, u','), QString::fromLatin1(c.field))
            << c.s << " #" << c.n;
    // Blanks before the number are skipped and reading stops at the first character that is no
    // digit, so "  -12z" gives -12. With no digits at all the result is 0.
    EXPECT_EQ(FieldInt(u"x,  -12z,3", 2, u','), -12);
    EXPECT_EQ(FieldInt(u"x,abc,3", 2, u','), 0);
    EXPECT_EQ(FieldInt(u"x,+7", 2, u','), 7);
}

TEST(CtrlTypes, LineRules)
{
    // The three blank lines give no entry, and the last line needs no line end. A field that is
    // not a number, or is not there, reads as 0.
    const auto types = ParseCtrlTypes("  WS,  12, 3 \r\n\r\n   \nX,abc,2\nlong,1");
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].name, QStringLiteral("WS"));
    EXPECT_EQ(types[0].id, 12u);
    EXPECT_EQ(types[0].cls, 3u);
    EXPECT_EQ(types[1].name, QStringLiteral("X"));
    EXPECT_EQ(types[1].id, 0u);
    EXPECT_EQ(types[1].cls, 2u);
    EXPECT_EQ(types[2].name, QStringLiteral("long"));
    EXPECT_EQ(types[2].cls, 0u);
}

TEST(CtrlTypes, NamesAreCutAndTextIsSingleByte)
{
    ResetSharedState();
    const QByteArray longName(300, 'n');
    // The escapes end at the t and at the comma, so the second name is the three bytes C9 74 E9.
    // They are not valid UTF-8; read one byte a character they give three letters.
    const auto types = ParseCtrlTypes(longName + ",1,1\n\xC9t\xE9,2,1\n");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].name.size(), CtrlType::kMaxNameChars);
    EXPECT_EQ(types[1].name, QStringLiteral("Été"));
}

TEST(CtrlTypes, HostileFiles)
{
    gctest::ScratchDir dir;
    std::vector<CtrlType> out;
    EXPECT_FALSE(LoadCtrlTypeFile(dir.file(QStringLiteral("missing.ini")), out));
    EXPECT_TRUE(out.empty());

    dir.write(QStringLiteral("big.ini"), QByteArray(static_cast<qsizetype>(kMaxCtrlTypeFileBytes) + 1, 'a'));
    // The entry put in beforehand shows that a refused file empties the list instead of leaving
    // the old one.
    out.push_back(CtrlType{});
    EXPECT_FALSE(LoadCtrlTypeFile(dir.file(QStringLiteral("big.ini")), out));
    EXPECT_TRUE(out.empty());

    // Binary rubbish parses into whatever lines it has, without reading past the data.
    QByteArray junk;
    // 37 is odd, so the bytes run through all 256 values, line ends, commas and zeros among them.
    for (int i = 0; i < 4096; ++i)
        junk.append(static_cast<char>((i * 37) & 0xFF));
    dir.write(QStringLiteral("junk.ini"), junk);
    EXPECT_TRUE(LoadCtrlTypeFile(dir.file(QStringLiteral("junk.ini")), out));

    // No more than kMaxCtrlTypes lines are taken.
    QByteArray many;
    for (std::size_t i = 0; i < kMaxCtrlTypes + 10; ++i)
        many += "t,1,1\n";
    dir.write(QStringLiteral("many.ini"), many);
    EXPECT_TRUE(LoadCtrlTypeFile(dir.file(QStringLiteral("many.ini")), out));
    EXPECT_EQ(out.size(), kMaxCtrlTypes);
}

TEST(IcTypeList, Lookups)
{
    const IcTypeList list = Sample();
    EXPECT_EQ(list.ClassOfIcId(12), 3);
    EXPECT_EQ(list.ClassOfIcId(41), 1);
    EXPECT_EQ(list.ClassOfIcId(99), 0);
    EXPECT_EQ(IcTypeList().ClassOfIcId(12), 0);

    // These are positions in the whole list, not ids.
    EXPECT_EQ(list.Filtered(3), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(list.Filtered(1), (std::vector<int>{0, 2}));
    EXPECT_TRUE(list.Filtered(4).empty());

    // Id 12 sits at positions 0 and 1 of the class-3 list: the preferred one wins.
    EXPECT_EQ(list.FindIcTypeIndex(12, 1), 1);
    EXPECT_EQ(list.FindIcTypeIndex(12, 0), 0);
    // Position 2 of class 3 holds id 30, not 12, so the first match is taken. The index counts
    // within the class: id 30 is at 2 here, at 4 in the whole list.
    EXPECT_EQ(list.FindIcTypeIndex(12, 2), 0);
    EXPECT_EQ(list.FindIcTypeIndex(30, 0), 2);
    EXPECT_EQ(list.FindIcTypeIndex(99, 0), -1);

    EXPECT_EQ(list.IcIdAt(2, 3), 30);
    EXPECT_EQ(list.IcIdAt(3, 3), 0);
    EXPECT_EQ(list.IcIdAt(-1, 3), 0);
    // Class 0 stands for the whole list.
    EXPECT_EQ(list.IcIdAt(5, 0), 50);
    EXPECT_EQ(list.IcIdAt(6, 0), 0);

    // Of two entries with one id, the later one gives the name.
    EXPECT_EQ(list.NameOfIcId(12), QStringLiteral("WS-b"));
    EXPECT_EQ(list.NameOfIcId(99), QString());
}

// The build ships data/CtrlType.ini beside the programs.
TEST(CtrlTypes, TheShippedListParses)
{
    QByteArray text;
    ASSERT_TRUE(gc::readWholeFile(gc::AppPaths::programDir() + QStringLiteral("/CtrlType.ini"), text));
    const IcTypeList list(ParseCtrlTypes(text));
    ASSERT_FALSE(list.empty());
    for (const CtrlType& t : list.types()) {
        EXPECT_FALSE(t.name.isEmpty());
        EXPECT_GE(t.cls, 1u);
        EXPECT_LE(t.cls, 4u);
        EXPECT_LE(t.id, 255u);
    }
}
