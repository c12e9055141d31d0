/*
 * Exercises reading and rewriting of settings files, in memory through IniFile, on disk through
 * its static functions, and through LFile, which binds a path and a section. The disk tests
 * compare whole files byte by byte, because a write may change only the keys it was asked to
 * change. Refused writes must leave the file as it was and, where a reason is asked for, give one.
 * Each disk test works in its own scratch folder.
 */
#include "platform/IniFile.h"
#include "platform/LFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

using gc::IniFile;

TEST(IniFile, LooksUpSectionsAndKeysWithoutCaseAndTrimsValues)
{
    IniFile ini;
    // Mixes a comment before the first section, spaces around a key and its value, and both kinds
    // of quotes. Spaces and one pair of enclosing quotes are not part of the value.
    ini.setText(QStringLiteral("; settings\n[main]\n  ROWS = 10 \nPath=\"C:\\a b\"\nQ='x'\n[Other]\nrows=3\n"));
    // A missing key or section gives nullopt, which keeps it apart from a key with an empty value.
    // The comment line cannot be looked up as a key either.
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
    // The default serves only for empty text: "abc" gives 0 although the default is 9. Digits are
    // read up to the first other character, so "12abc" gives 12, and 4294967295 wraps round to -1
    // in 32 bits.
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
    // Uses CRLF line ends, an inner comment and blank lines between sections, all of which have to
    // survive three writes.
    const QByteArray before = "; comment first\r\n[Other]\r\nz=1\r\n\r\n[Main]\r\nRows=48\r\n; inner comment\r\ncols=64\r\n\r\n[Last]\r\nk=v\r\n";
    dir.write(QStringLiteral("g.ini"), before);
    const QString path = dir.file(QStringLiteral("g.ini"));

    // The section is found without regard to case, and the line is replaced where it stands. The
    // key takes the caller's spelling, so "Rows=48" becomes "ROWS=10".
    ASSERT_TRUE(IniFile::writeString(path, QStringLiteral("main"), QStringLiteral("ROWS"), QStringLiteral("10")));
    // A new key goes after the last filled line of its section, ahead of the blank line that parts
    // it from the next.
    ASSERT_TRUE(IniFile::writeString(path, QStringLiteral("Main"), QStringLiteral("Skin"), QStringLiteral("2")));
    // An unknown section is added at the end of the file, with the line ends the file already
    // uses.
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
    // A file that did not exist gets plain "\n" line ends.
    EXPECT_EQ(dir.read(QStringLiteral("new.ini")), QByteArray("[Main]\nk=-7\n"));

    // A folder where the file should be: the write fails and reports it.
    const QString blocked = dir.file(QStringLiteral("blocked.ini"));
    QDir().mkpath(blocked);
    QString why;
    EXPECT_FALSE(IniFile::writeString(blocked, QStringLiteral("Main"), QStringLiteral("k"), QStringLiteral("1"), &why));
    EXPECT_FALSE(why.isEmpty());

    // Files that are there but cannot be read stay as they are, whatever else could write them.
    const QByteArray lines = "[Main]\nRows=10\n[Other]\nkeep=me\n";
    // Each entry sets up a file that exists but cannot be read. Taking it for an empty one would
    // replace its contents with a single key.
    const struct {
        const char* name;
        std::function<bool(const QString& file)> make; // false: this case cannot be made here
    } cases[] = {
        {"larger than any settings file (16 MiB)",
         [&](const QString& file) {
             QFile f(file);
             // Growing the file to 17 MiB puts it over the 16 MiB limit, while its start still
             // holds proper settings.
             return f.open(QIODevice::WriteOnly) && f.write(lines) == lines.size() && f.resize(17 << 20);
         }},
        {"without read permission",
         [&](const QString& file) {
             dir.write(QFileInfo(file).fileName(), lines);
             // Leaves write permission only: the file could be overwritten but not read.
             QFile::setPermissions(file, QFileDevice::WriteOwner);
             QFile probe(file);
             // Root reads the file all the same: the case says nothing then.
             return !probe.open(QIODevice::ReadOnly);
         }},
    };
    int made = 0;
    for (const auto& c : cases) {
        const QString file = dir.file(QStringLiteral("unreadable-%1.ini").arg(made + 1));
        // A case that cannot be set up on this system is left out and not counted.
        if (!c.make(file))
            continue;
        ++made;
        const QFileInfo before(file);
        why.clear();
        EXPECT_FALSE(IniFile::writeString(file, QStringLiteral("Main"), QStringLiteral("Rows"), QStringLiteral("5"), &why))
            << c.name;
        EXPECT_EQ(why, QStringLiteral("the file exists but cannot be read")) << c.name;
        // Gives read access back, so the test itself can look at the contents.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QFileInfo after(file);
        EXPECT_EQ(after.size(), before.size()) << c.name;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
        // Compares just the leading lines; in the large file the rest is filler.
        EXPECT_EQ(f.read(lines.size()), lines) << c.name;
    }
    // If every case were skipped, the loop would pass without having checked anything.
    EXPECT_GE(made, 1);
}

TEST(IniFile, WhatIsWrittenReadsBackAsItWasAndLineBreaksAreRefused)
{
    gctest::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("v.ini"));
    // Quotes are added only where reading would otherwise lose something: for white space at
    // either end, the no-break space included, and for a value that already stands in a pair of
    // quotes. A lone quote character or quotes inside the text need none.
    const struct {
        QString value;
        QByteArray line; // as it stands in the file
    } kept[] = {
        {QStringLiteral("/usr/bin/paint"), "k=/usr/bin/paint"},
        {QStringLiteral("C:\\a b=c;d [e]"), "k=C:\\a b=c;d [e]"},
        {QStringLiteral("say \"hi\""), "k=say \"hi\""},
        {QString(), "k="},
        {QStringLiteral("\""), "k=\""},
        {QStringLiteral(" lead"), "k=\" lead\""},
        {QStringLiteral("trail\t"), "k=\"trail\t\""},
        {QStringLiteral("\"quoted\""), "k=\"\"quoted\"\""},
        {QStringLiteral("'single'"), "k=\"'single'\""},
        {QStringLiteral("\"a\" and \"b\""), "k=\"\"a\" and \"b\"\""},
        {QStringLiteral("nbsp\u00A0"), "k=\"nbsp\xC2\xA0\""},
    };
    for (const auto& c : kept) {
        ASSERT_TRUE(IniFile::writeString(path, QStringLiteral("Main"), QStringLiteral("k"), c.value)) << c.line.data();
        EXPECT_EQ(dir.read(QStringLiteral("v.ini")), "[Main]\n" + c.line + "\n");
        // The default differs from every value in the table, so the empty value proves that "k="
        // counts as present and does not fall back to the default.
        EXPECT_EQ(IniFile::readString(path, QStringLiteral("Main"), QStringLiteral("k"), QStringLiteral("default")),
                  c.value)
            << c.line.data();
    }

    // A line break would make lines of its own: refused, the file as it was.
    const QByteArray before = dir.read(QStringLiteral("v.ini"));
    // Written as it stands, the second value would open another [Main] section and set Rows to 1.
    // A lone "\r" is refused just as "\n" is.
    for (const char* bad : {"/home/a\nb/paint", "x\r\n[Main]\nRows=1", "a\rb", "\n"}) {
        QString why;
        EXPECT_FALSE(IniFile::writeString(path, QStringLiteral("Main"), QStringLiteral("PaintPath"),
                                          QString::fromLatin1(bad), &why))
            << bad;
        EXPECT_EQ(why, QStringLiteral("the value of \"PaintPath\" holds a line break, which a settings file cannot keep"));
        EXPECT_EQ(dir.read(QStringLiteral("v.ini")), before) << bad;
    }
    // Keys and sections that would read as something else.
    for (const auto& [section, key] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Main", "a=b"}, {"Main", ""}, {"Main", " k"}, {"Main", ";k"}, {"Main", "[k"}, {"Main", "k\n"},
             {"Ma]in", "k"}, {"Main\n", "k"}, {" Main", "k"}}) {
        // Written out, "a=b" would come back as key "a", ";k" as a comment and "[k" as the start
        // of a section. A leading space would be trimmed away, so the name would not be found
        // again.
        IniFile ini;
        EXPECT_FALSE(ini.setValue(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("v")))
            << section << "/" << key;
        // The refusal comes before any change: not even the section header was added.
        EXPECT_EQ(ini.text(), QString());
    }
}

TEST(IniFile, SeveralValuesAreWrittenAllOrNone)
{
    gctest::ScratchDir dir;
    dir.write(QStringLiteral("g.ini"), "[Main]\nRows=48\n");
    const QString path = dir.file(QStringLiteral("g.ini"));
    // Rows is replaced in place; the two new keys follow in the order given.
    ASSERT_TRUE(IniFile::writeStrings(path, QStringLiteral("Main"),
                                      {{QStringLiteral("Rows"), QStringLiteral("10")},
                                       {QStringLiteral("cols"), QStringLiteral("20")},
                                       {QStringLiteral("Skin"), QStringLiteral("2")}}));
    EXPECT_EQ(dir.read(QStringLiteral("g.ini")), QByteArray("[Main]\nRows=10\ncols=20\nSkin=2\n"));

    QString why;
    // The bad value stands in the middle. Rows before it is valid, yet must not reach the file, so
    // all entries have to be accepted before anything is written.
    EXPECT_FALSE(IniFile::writeStrings(path, QStringLiteral("Main"),
                                       {{QStringLiteral("Rows"), QStringLiteral("11")},
                                        {QStringLiteral("PaintPath"), QStringLiteral("a\nb")},
                                        {QStringLiteral("Skin"), QStringLiteral("3")}},
                                       &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(dir.read(QStringLiteral("g.ini")), QByteArray("[Main]\nRows=10\ncols=20\nSkin=2\n"));
}

TEST(LFile, GetAndPutWithDefaults)
{
    gctest::ScratchDir dir;
    // The file does not exist yet, so the reads that follow return their defaults, or an empty
    // string where none is given.
    const LFile f(dir.file(QStringLiteral("x.ini")), QStringLiteral("Main"));
    EXPECT_EQ(f.GetInt(QStringLiteral("Rows"), 48), 48);
    EXPECT_EQ(f.GetString(QStringLiteral("SculptFile")), QString());
    EXPECT_EQ(f.GetString(QStringLiteral("SculptFile"), QStringLiteral("d")), QStringLiteral("d"));

    f.WriteInt(QStringLiteral("k"), -7);
    EXPECT_EQ(dir.read(QStringLiteral("x.ini")), QByteArray("[Main]\nk=-7\n"));
    // Written as "k" and read as "K": LFile ignores case in keys as well.
    EXPECT_EQ(f.GetInt(QStringLiteral("K"), 0), -7);

    const QString longValue(600, u'a');
    f.WriteString(QStringLiteral("long"), longValue);
    // GetString returns at most 499 characters, so 101 of the 600 are cut off.
    EXPECT_EQ(f.GetString(QStringLiteral("long")), longValue.left(499));
}
