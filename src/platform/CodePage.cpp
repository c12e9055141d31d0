/*
 * Converts text between QString's UTF-16 and three Windows code pages, either at free length or as
 * zero-padded fields of fixed size. Code page text goes through convert(), which wraps iconv and
 * puts a question mark where a sequence cannot be converted. Fixed UTF-16 fields need no
 * conversion and use ByteWriter and ByteReader directly.
 */
#include "platform/CodePage.h"

#include "platform/ByteStream.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>
#include <vector>

namespace gc {

namespace {
// Shared by the whole process without a lock, so set it while no other thread reads it.
CodePage g_fileCodePage = CodePage::CP1252;

// Converts with iconv; an unconvertible input sequence is replaced by '?' (one per
// character for the encoder, one per byte for the decoder) and conversion goes on.
std::string convert(const char* to, const char* from, const char* in, std::size_t inLen,
                    std::size_t inStep, const char* replacement, std::size_t replLen)
{
    std::string out;
    iconv_t cd = iconv_open(to, from);
    // If iconv does not know the pair of encodings, the result is an empty string, with no other
    // sign of failure.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    out.reserve(inLen * 2 + 8);
    char buf[4096];
    char* inp = const_cast<char*>(in);
    std::size_t inLeft = inLen;
    while (inLeft > 0) {
        char* outp = buf;
        std::size_t outLeft = sizeof buf;
        const std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        // Kept before the error is looked at, because iconv has already converted everything ahead
        // of the place where it stopped.
        out.append(buf, sizeof buf - outLeft);
        if (r == static_cast<std::size_t>(-1)) {
            // The output buffer is merely full; inp and inLeft have advanced, so the next pass
            // goes on from there.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (incomplete at end): replace one unit and go on.
            const std::size_t step = inLeft < inStep ? inLeft : inStep;
            inp += step;
            inLeft -= step;
            out.append(replacement, replLen);
            // Returns the converter to its initial state after the jump in the input.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* outp = buf;
    std::size_t outLeft = sizeof buf;
    // A call without input writes out whatever the converter still holds, so it must come before
    // iconv_close().
    iconv(cd, nullptr, nullptr, &outp, &outLeft);
    out.append(buf, sizeof buf - outLeft);
    iconv_close(cd);
    return out;
}

// Meaningful only for the first byte of a character, since a second byte can lie in the same
// range. Callers must therefore walk the text from its start.
bool isLeadByte(unsigned char c, CodePage cp)
{
    return cp != CodePage::CP1252 && c >= 0x81 && c <= 0xFE;
}
} // namespace

CodePage codePageForLanguage(int language)
{
    switch (language) {
    case 1: return CodePage::CP936;
    case 2: return CodePage::CP950;
    default: return CodePage::CP1252;
    }
}

// The result goes to iconv_open() as it is, so each name must be one that iconv knows.
const char* codePageName(CodePage cp)
{
    switch (cp) {
    case CodePage::CP936: return "CP936";
    case CodePage::CP950: return "CP950";
    case CodePage::CP1252: break;
    }
    return "CP1252";
}

CodePage fileCodePage() { return g_fileCodePage; }
void setFileCodePage(CodePage cp) { g_fileCodePage = cp; }

QByteArray toAnsi(const QString& text, CodePage cp)
{
    if (text.isEmpty())
        return {};
    const std::u16string u16(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    const std::string s = convert(codePageName(cp), "UTF-16LE", reinterpret_cast<const char*>(u16.data()),
                                  u16.size() * 2, 2, "?", 1);
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

QString fromAnsi(const QByteArray& bytes, CodePage cp)
{
    if (bytes.isEmpty())
        return {};
    // The replacement is copied into the output unconverted, so it has to be in UTF-16 already,
    // two bytes long.
    static const char16_t q = u'?';
    const std::string s = convert("UTF-16LE", codePageName(cp), bytes.constData(), static_cast<std::size_t>(bytes.size()),
                                  1, reinterpret_cast<const char*>(&q), 2);
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size() / 2));
}

QByteArray toFixedAnsi(const QString& text, std::size_t n, CodePage cp)
{
    QByteArray field(static_cast<qsizetype>(n), '\0');
    if (n == 0)
        return field;
    const QByteArray a = toAnsi(text, cp);
    std::size_t len = 0;
    // One byte is kept for the closing zero, and a two-byte character that does not fit whole is
    // left out. With n of 4 and two such characters in CP936, the limit is 3: the first is kept,
    // the second would reach 4, and the field ends in two zeros.
    const std::size_t limit = n - 1;
    while (len < static_cast<std::size_t>(a.size())) {
        const std::size_t charLen = isLeadByte(static_cast<unsigned char>(a[static_cast<qsizetype>(len)]), cp) ? 2 : 1;
        if (len + charLen > limit)
            break;
        len += charLen;
    }
    if (len)
        std::memcpy(field.data(), a.constData(), len);
    return field;
}

QString fromFixedAnsi(const char* field, std::size_t n, CodePage cp)
{
    std::size_t len = 0;
    // The field may be full with no closing zero, so n bounds the search.
    while (len < n && field[len] != '\0')
        ++len;
    return fromAnsi(QByteArray(field, static_cast<qsizetype>(len)), cp);
}

QByteArray toFixedUtf16(const QString& text, std::size_t units)
{
    // Leaves room for a closing zero unit, and 0 units give an empty field. For "abc" in 8 units,
    // 6 bytes of text are followed by 10 zero bytes.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.size()), units ? units - 1 : 0);
    ByteWriter field;
    field.reserve(units * 2);
    for (std::size_t i = 0; i < n; ++i)
        field.u16(text.at(static_cast<qsizetype>(i)).unicode());
    field.zeros((units - n) * 2);
    return field.take();
}

QString fromFixedUtf16(const char* field, std::size_t units)
{
    ByteReader in(field, units * 2);
    QString s;
    for (std::size_t i = 0; i < units; ++i) {
        const auto c = static_cast<char16_t>(in.u16());
        if (c == 0)
            break;
        s.append(QChar(c));
    }
    return s;
}

} // namespace gc
