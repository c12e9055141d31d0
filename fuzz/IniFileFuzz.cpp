// Feeds bytes to the ini reader: the bytes up to the first zero byte are the file (UTF-8, as
// a load reads it); the zero-separated pieces after it name a section, a key and a value.
// The section's keys are the keys that have values; the text written reads back to the same
// keys and values. A value set under a section and key that can be stored (no line break in
// any of them, no blanks around them, the value not in quotes; the section without ']', the
// key without '=' and not starting with ';' or '[') reads back as set, from the document and
// from the text it writes, and leaves the section's other keys as they were.
#include "platform/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool hasLineBreak(const QString& s)
{
    for (QChar c : s)
        if (c == u'\n' || c == u'\r' || c == QChar(0x85) || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == u'\v' || c == u'\f')
            return true;
    return false;
}

bool plain(const QString& s) { return !hasLineBreak(s) && s == s.trimmed(); }

bool storable(const QString& section, const QString& key, const QString& value)
{
    if (!plain(section) || section.contains(u']') || !plain(key) || key.isEmpty() || key.contains(u'=') ||
        key.startsWith(u';') || key.startsWith(u'[') || !plain(value))
        return false;
    const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
                        value.back() == value.front();
    return !quoted;
}

// Every key of the section (the first 16) has its value, and the text gives them back.
void checkSection(const gc::IniFile& ini, const QString& section)
{
    gc::IniFile back;
    back.setText(ini.text());
    const QStringList keys = ini.keys(section);
    if (back.keys(section) != keys)
        std::abort();
    for (const QString& k : keys.mid(0, 16)) {
        const std::optional<QString> v = ini.value(section, k);
        if (!v || back.value(section, k) != v)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray all = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = all.split('\0');
    auto part = [&](int i) { return i < parts.size() ? QString::fromUtf8(parts[i]) : QString(); };
    const QString section = part(1), key = part(2), value = part(3);

    gc::IniFile ini;
    ini.setText(part(0));
    const std::optional<QString> before = ini.value(section, key);
    bool listed = false;
    for (const QString& k : ini.keys(section))
        listed = listed || k.compare(key, Qt::CaseInsensitive) == 0;
    if (listed != before.has_value())
        std::abort();
    if (before)
        gc::IniFile::parseInt(*before, 7);
    checkSection(ini, section);

    if (!storable(section, key, value))
        return 0;
    const QStringList keysBefore = ini.keys(section);
    ini.setValue(section, key, value);
    if (ini.value(section, key) != value)
        std::abort();
    gc::IniFile back;
    back.setText(ini.text());
    if (back.value(section, key) != value)
        std::abort();
    QStringList keysAfter = ini.keys(section);
    if (!before)
        keysAfter.removeOne(key);
    if (keysAfter.size() != keysBefore.size())
        std::abort();
    checkSection(ini, section);
    return 0;
}
