#pragma once
// Single-byte ("ANSI") text of the files: the code page follows the editor's language
// (1 simplified Chinese -> CP936, 2 traditional Chinese -> CP950, anything else -> CP1252).
// Conversion goes through glibc iconv; characters the code page lacks become '?'.
#include <QByteArray>
#include <QString>
#include <cstddef>

namespace gc {

enum class CodePage { CP936, CP950, CP1252 };

CodePage codePageForLanguage(int language);
const char* codePageName(CodePage cp);

// The code page used for file text: set once at start from the language (CP1252 until then).
CodePage fileCodePage();
void setFileCodePage(CodePage cp);

QByteArray toAnsi(const QString& text, CodePage cp);
QString fromAnsi(const QByteArray& bytes, CodePage cp);
inline QByteArray toAnsi(const QString& text) { return toAnsi(text, fileCodePage()); }
inline QString fromAnsi(const QByteArray& bytes) { return fromAnsi(bytes, fileCodePage()); }

// A fixed-size zero-padded field of n bytes: the text is cut so that at least one terminating
// zero stays, never in the middle of a double-byte character.
QByteArray toFixedAnsi(const QString& text, std::size_t n, CodePage cp);
inline QByteArray toFixedAnsi(const QString& text, std::size_t n) { return toFixedAnsi(text, n, fileCodePage()); }
// Text of a fixed field: up to the first zero byte (or the whole field).
QString fromFixedAnsi(const char* field, std::size_t n, CodePage cp);
inline QString fromFixedAnsi(const char* field, std::size_t n) { return fromFixedAnsi(field, n, fileCodePage()); }

// Fixed UTF-16 fields (little-endian char16_t units, zero-padded).
QByteArray toFixedUtf16(const QString& text, std::size_t units);
QString fromFixedUtf16(const char* field, std::size_t units);

} // namespace gc
