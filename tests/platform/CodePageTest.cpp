/*
 * Converts text between QString and the bytes of CP936, CP950 and CP1252, then checks the
 * fixed-size fields built from such text. The tests share no state and can run in any order. For
 * the fields they pin the written size, the room kept for a terminator and where reading stops.
 */
#include "platform/CodePage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace gc;

TEST(CodePage, LanguagePicksTheCodePage)
{
    EXPECT_EQ(codePageForLanguage(1), CodePage::CP936);
    EXPECT_EQ(codePageForLanguage(2), CodePage::CP950);
    // Ids other than 1 and 2, a negative one included, fall back to CP1252 instead of failing.
    for (int lang : {0, 3, 4, 5, -1})
        EXPECT_EQ(codePageForLanguage(lang), CodePage::CP1252) << lang;
}

TEST(CodePage, ConvertsEachCodePageBothWays)
{
    struct Case {
        CodePage cp;
        const char* text;
        QByteArray bytes;
    } cases[] = {
        {CodePage::CP936, "宋体", QByteArray("\xcb\xce\xcc\xe5")},
        {CodePage::CP950, "宋體", QByteArray("\xa7\xba\xc5\xe9")},
        {CodePage::CP1252, "Café €", QByteArray("Caf\xe9 \x80")},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(toAnsi(text, c.cp), c.bytes) << c.text;
        EXPECT_EQ(fromAnsi(c.bytes, c.cp), text) << c.text;
    }
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(toAnsi(QString::fromUtf8("a宋b"), CodePage::CP1252), QByteArray("a?b"));
    // A lone lead byte at the end of CP936 text.
    EXPECT_EQ(fromAnsi(QByteArray("ab\xcb"), CodePage::CP936), QStringLiteral("ab?"));
}

TEST(CodePage, FixedFieldsAreZeroPaddedAndNeverSplitACharacter)
{
    const QByteArray f = toFixedAnsi(QStringLiteral("abc"), 6, CodePage::CP1252);
    EXPECT_EQ(f, QByteArray("abc\0\0\0", 6));
    // 5 bytes: room for 4 and the terminator; "宋体" is 4 bytes, "宋体x" cut after the second character.
    EXPECT_EQ(toFixedAnsi(QString::fromUtf8("宋体x"), 5, CodePage::CP936), QByteArray("\xcb\xce\xcc\xe5\0", 5));
    // 4 bytes: the second character would leave no terminator, so it goes whole.
    EXPECT_EQ(toFixedAnsi(QString::fromUtf8("宋体"), 4, CodePage::CP936), QByteArray("\xcb\xce\0\0", 4));
    // Reading stops at the first zero, so the leftover "cd" is ignored. The next field has no zero
    // at all and is read up to its given size.
    EXPECT_EQ(fromFixedAnsi("ab\0cd", 5, CodePage::CP1252), QStringLiteral("ab"));
    EXPECT_EQ(fromFixedAnsi("abcde", 5, CodePage::CP1252), QStringLiteral("abcde"));
}

TEST(CodePage, FixedUtf16Fields)
{
    // The size counts 16-bit units: 4 units make 8 bytes, low byte first, so U+5B8B is stored as
    // 8b 5b.
    const QByteArray f = toFixedUtf16(QString::fromUtf8("A宋"), 4);
    EXPECT_EQ(gctest::hex(f), QStringLiteral("41 00 8b 5b 00 00 00 00"));
    EXPECT_EQ(fromFixedUtf16(f.constData(), 4), QString::fromUtf8("A宋"));
    // Six characters do not fit: the last of the four units is kept for the terminator, which
    // leaves "abc".
    const QByteArray full = toFixedUtf16(QStringLiteral("abcdef"), 4);
    EXPECT_EQ(fromFixedUtf16(full.constData(), 4), QStringLiteral("abc"));
}
