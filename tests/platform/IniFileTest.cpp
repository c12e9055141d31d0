#include "platform/IniFile.h"
#include "platform/LFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using gc::IniFile;

TEST(IniFile, LooksUpSectionsAndKeysWithoutCaseAndTrimsValues)
{
    IniFile ini;
    ini.setText(QStringLiteral("; settings\n[main]\n  ROWS = 10 \nPath=\"C:\\a b\"\nQ='x'\n[Other]\nrows=3\n"));
    struct Case {
        const char* section;
        const char* key;
        std::optional<QString> want;
    } cases[] = {
        {"Main", "Rows", QStringLiteral("10")},
        {"MAIN", "rows", QStringLiteral("10")},
        {"main", "path", QStringLiteral("C:\\a b")},
        {"main", "q", QStringLiteral("x")},
        {"other", "Rows", QStringLiteral("3")},
        {"main", "missing", std::nullopt},
        {"nosection", "rows", std::nullopt},
        {"main", "; settings", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.value(QString::fromLatin1(c.section), QString::fromLatin1(c.key)), c.want) << c.section << "/" << c.key;
}

TEST(IniFile, IntegerRule)
{
    struct Case {
        const char* text;
        int def;
        int want;
    } cases[] = {
        {"42", 7, 42},      {"-7", 0, -7},        {"+5", 0, 5},   {"12abc", 0, 12}, {"abc", 9, 0},
        {"", 9, 9},         {"4294967295", 0, -1}, {"256", 0, 256}, {"  3", 0, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniFile::parseInt(QString::fromLatin1(c.text), c.def), c.want) << c.text;
}

TEST(IniFile, WritingOneKeyKeepsEverythingElse)
{
    gctest::ScratchDir dir;
    const QByteArray before = "; comment first\r\n[Other]\r\nz=1\r\n\r\n[Main]\r\nRows=48\r\n; inner comment\r\ncols=64\r\n\r\n[Last]\r\nk=v\r\n";
    dir.write(QStringLiteral("g.ini"), before);
    const QString path = dir.file(QStringLiteral("g.ini"));

    ASSERT_TRUE(IniFile::writeString(path, QStringLiteral("main"), QStringLiteral("ROWS"), QStringLiteral("10")));
    ASSERT_TRUE(IniFile::writeString(path, QStringLiteral("Main"), QStringLiteral("Skin"), QStringLiteral("2")));
    ASSERT_TRUE(IniFile::writeString(path, QStringLiteral("New"), QStringLiteral("a"), QStringLiteral("b")));

    EXPECT_EQ(dir.read(QStringLiteral("g.ini")),
              QByteArray("; comment first\r\n[Other]\r\nz=1\r\n\r\n[Main]\r\nROWS=10\r\n; inner comment\r\ncols=64\r\nSkin=2\r\n"
                         "\r\n[Last]\r\nk=v\r\n[New]\r\na=b\r\n"));
}

TEST(IniFile, WritingCreatesTheFileAndNeverClobbersAnUnreadableOne)
{
    gctest::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("new.ini"));
    ASSERT_TRUE(IniFile::writeString(path, QStringLiteral("Main"), QStringLiteral("k"), QStringLiteral("-7")));
    EXPECT_EQ(dir.read(QStringLiteral("new.ini")), QByteArray("[Main]\nk=-7\n"));

    // A folder where the file should be: the write fails and reports it.
    const QString blocked = dir.file(QStringLiteral("blocked.ini"));
    QDir().mkpath(blocked);
    EXPECT_FALSE(IniFile::writeString(blocked, QStringLiteral("Main"), QStringLiteral("k"), QStringLiteral("1")));
}

TEST(LFile, GetAndPutWithDefaults)
{
    gctest::ScratchDir dir;
    const LFile f(dir.file(QStringLiteral("x.ini")), QStringLiteral("Main"));
    EXPECT_EQ(f.GetInt(QStringLiteral("Rows"), 48), 48);
    EXPECT_EQ(f.GetString(QStringLiteral("SculptFile")), QString());
    EXPECT_EQ(f.GetString(QStringLiteral("SculptFile"), QStringLiteral("d")), QStringLiteral("d"));

    f.WriteInt(QStringLiteral("k"), -7);
    EXPECT_EQ(dir.read(QStringLiteral("x.ini")), QByteArray("[Main]\nk=-7\n"));
    EXPECT_EQ(f.GetInt(QStringLiteral("K"), 0), -7);

    const QString longValue(600, u'a');
    f.WriteString(QStringLiteral("long"), longValue);
    EXPECT_EQ(f.GetString(QStringLiteral("long")), longValue.left(499));
}
