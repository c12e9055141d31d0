/*
 * Checks how the text of Glowcast.ini turns into an AppSettings and how the editor's language is
 * chosen. Each sample is read from a scratch folder of its own, so no sample sees another's
 * values. The language passes through two steps: ChooseLanguage weighs the ini value against the
 * system locale, and TextTableLanguage then picks the text table, which can be another number. The
 * restart rule is tested apart, on a newly chosen value and the running language.
 */
#include "editor/app/AppSettings.h"
#include "platform/LFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// Null means that no file is written, which shows the defaults. The folder lasts until the
// settings have been read.
AppSettings readFrom(const char* ini)
{
    gctest::ScratchDir dir;
    if (ini)
        dir.write(QStringLiteral("Glowcast.ini"), ini);
    return ReadAppSettings(LFile(dir.file(QStringLiteral("Glowcast.ini")), QStringLiteral("Main")));
}
} // namespace

TEST(AppSettings, IniContentsToState)
{
    // Zero or negative sizes take the defaults 48 and 64, and sizes that are too large stop at
    // 65535. Language keeps its low byte as a signed value, so 256 becomes 0, 258 becomes 2 and -1
    // stays.
    struct Case {
        const char* ini;
        int rows, cols, language, compress, autoCheck, skin;
        bool mini, blackWhite;
        const char* sculpt;
    } cases[] = {
        {nullptr, 48, 64, 0, 1, 1, 0, false, false, ""},
        {"[main]\nROWS=10\nCOLS=20\n", 10, 20, 0, 1, 1, 0, false, false, ""},
        {"[Main]\nRows=0\ncols=-5\n", 48, 64, 0, 1, 1, 0, false, false, ""},
        {"[Main]\nRows=100000\ncols=65536\n", 65535, 65535, 0, 1, 1, 0, false, false, ""},
        {"[Main]\nRows=65535\ncols=1\n", 65535, 1, 0, 1, 1, 0, false, false, ""},
        {"[Main]\nLanguage=256\n", 48, 64, 0, 1, 1, 0, false, false, ""},
        {"[Main]\nLanguage=258\n", 48, 64, 2, 1, 1, 0, false, false, ""},
        {"[Main]\nLanguage=-1\n", 48, 64, -1, 1, 1, 0, false, false, ""},
        {"[Main]\nmini=2\nBlackWhite=1\nCompress=0\nAutoCheckVertion=0\nSkin=3\n", 48, 64, 0, 0, 0, 3, true, true, ""},
        {"[Main]\nSculptFile=/home/u/a b.scu\n[Other]\nRows=5\n", 48, 64, 0, 1, 1, 0, false, false, "/home/u/a b.scu"},
    };
    for (const Case& c : cases) {
        const AppSettings s = readFrom(c.ini);
        const char* what = c.ini ? c.ini : "(no file)";
        EXPECT_EQ(s.rows, c.rows) << what;
        EXPECT_EQ(s.cols, c.cols) << what;
        EXPECT_EQ(s.language, c.language) << what;
        EXPECT_EQ(s.compress, c.compress) << what;
        EXPECT_EQ(s.autoCheckVersion, c.autoCheck) << what;
        EXPECT_EQ(s.skin, c.skin) << what;
        EXPECT_EQ(s.mini, c.mini) << what;
        EXPECT_EQ(s.blackWhite, c.blackWhite) << what;
        EXPECT_EQ(s.sculptFile, QString::fromUtf8(c.sculpt)) << what;
    }
}

TEST(AppSettings, LanguageChoice)
{
    struct LocaleCase {
        const char* locale;
        int language;
    } locales[] = {{"zh_CN", 1}, {"zh_TW", 2}, {"zh_HK", 3}, {"fr_FR", 4}, {"fr_CA", 3},
                   {"fr_BE", 3}, {"de_DE", 3}, {"en_US", 3}, {"C", 3}};
    for (const LocaleCase& c : locales)
        EXPECT_EQ(LanguageFromLocale(QLocale(QString::fromLatin1(c.locale))), c.language) << c.locale;

    // An ini value of 0 lets the locale decide; the other values here are kept. Results other than
    // 1 and 2 use text table 3, so fr_FR gives language 4 with table 3.
    struct Case {
        int ini;
        const char* locale;
        int language;
        int textTable;
    } cases[] = {
        {0, "fr_FR", 4, 3}, {0, "de_DE", 3, 3}, {0, "zh_CN", 1, 1}, {1, "de_DE", 1, 1}, {2, "fr_FR", 2, 2},
        {3, "zh_CN", 3, 3}, {4, "zh_CN", 4, 3}, {5, "zh_CN", 5, 3}, {-1, "zh_CN", -1, 3},
    };
    for (const Case& c : cases) {
        const std::int8_t lang = ChooseLanguage(static_cast<std::int8_t>(c.ini), QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(lang, c.language) << c.ini << " " << c.locale;
        EXPECT_EQ(TextTableLanguage(lang), c.textTable) << c.ini;
    }
}

TEST(AppSettings, RestartOnlyForAnotherLanguage)
{
    EXPECT_TRUE(LanguageChangeNeedsRestart(1, 3));
    EXPECT_TRUE(LanguageChangeNeedsRestart(4, 3));
    EXPECT_FALSE(LanguageChangeNeedsRestart(3, 3));
    EXPECT_FALSE(LanguageChangeNeedsRestart(0, 3));   // "follow the system" changes nothing now
    EXPECT_FALSE(LanguageChangeNeedsRestart(256, 3)); // low byte 0
    // 257 has low byte 1, which differs from 3.
    EXPECT_TRUE(LanguageChangeNeedsRestart(257, 3));
}
