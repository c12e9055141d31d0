/*
 * Keeps a settings file as a list of raw text lines and edits it in place, so lines that are not
 * touched survive a rewrite. setText splits the text and notes its line ending, and text joins the
 * lines again for save. Lookups scan the lines on every call: findSection and sectionEnd bound a
 * section, and splitKey picks the key lines inside it. The static functions load a fresh document
 * per call, and the writing ones save it only after every value has been accepted.
 */
#include "platform/IniFile.h"

#include "platform/ByteStream.h"

#include <QFileInfo>

namespace gc {

namespace {
constexpr std::uint64_t kMaxIniBytes = 16u << 20;

// Text after the first ']' is ignored, so "[Video] x" is the section "Video". Without a ']' the
// line is no header and stays part of the section above it. name is set only on success.
bool isSectionLine(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return false;
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool hasLineBreak(const QString& s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

// Whether a read would not give the value back as it is (it trims blanks and takes one pair
// of matching quotes off).
bool needsQuotes(const QString& v)
{
    if (v.isEmpty())
        return false;
    if (v.front().isSpace() || v.back().isSpace())
        return true;
    // A value already in quotes gets a second pair, of which a read removes just the outer one. A
    // lone quote character needs none, because splitKey strips only from two characters up.
    return v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front();
}

// Why a key or value cannot be stored as it is; empty when it can.
QString refusal(const QString& section, const QString& key, const QString& value)
{
    // A ']' would end the name early when read back, and outer blanks would be trimmed, so the
    // section would not be found again.
    if (hasLineBreak(section) || section.contains(u']') || section != section.trimmed())
        return QStringLiteral("the section name \"%1\" cannot be written to a settings file").arg(section);
    if (key.isEmpty() || hasLineBreak(key) || key.contains(u'=') || key != key.trimmed() || key.startsWith(u';') ||
        key.startsWith(u'['))
        return QStringLiteral("the key \"%1\" cannot be written to a settings file").arg(key);
    if (hasLineBreak(value))
        return QStringLiteral("the value of \"%1\" holds a line break, which a settings file cannot keep").arg(key);
    return QString();
}

// Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". Lines without '=', with an
// empty key or starting with ';' are not keys. Either output may be null.
bool splitKey(const QString& line, QString* key, QString* value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    const QString k = line.left(eq).trimmed();
    if (k.isEmpty() || k.startsWith(u';'))
        return false;
    if (key)
        *key = k;
    if (value) {
        // Blanks are trimmed before the quotes come off, which is why blanks inside the quotes
        // survive.
        QString v = line.mid(eq + 1).trimmed();
        if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}
} // namespace

IniFile::IniFile(const QString& path) { load(path); }

bool IniFile::load(const QString& path)
{
    // Cleared before reading, so a failed load leaves no lines of an earlier document.
    m_lines.clear();
    QByteArray bytes;
    if (!readWholeFile(path, bytes, kMaxIniBytes))
        return false;
    setText(QString::fromUtf8(bytes));
    return true;
}

void IniFile::setText(const QString& text)
{
    m_lines.clear();
    m_eol = text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // Empty text counts as ending in a newline, so a newly created file gets a final one.
    m_finalEol = text.isEmpty() || text.endsWith(u'\n');
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.isEmpty())
        return;
    m_lines = t.split(u'\n');
    // Splitting "a\nb\n" yields an empty third piece that is not a line; m_finalEol remembers the
    // newline for text().
    if (t.endsWith(u'\n'))
        m_lines.removeLast();
}

QString IniFile::text() const
{
    QString out = m_lines.join(m_eol);
    if (!m_lines.isEmpty() && m_finalEol)
        out += m_eol;
    return out;
}

bool IniFile::save(const QString& path, QString* errorText) const
{
    return writeFileAtomic(path, text().toUtf8(), errorText);
}

// When a section name occurs twice, the first header wins and the later section is not reached.
// Lines above the first header belong to no section.
int IniFile::findSection(const QString& section) const
{
    QString name;
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSectionLine(m_lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < m_lines.size() && !isSectionLine(m_lines[i], nullptr))
        ++i;
    return i;
}

// The first matching key wins. A key with nothing after '=' gives an empty string, while nullopt
// means that the key or section is missing.
std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const int h = findSection(section);
    if (h < 0)
        return std::nullopt;
    const int end = sectionEnd(h);
    QString k, v;
    for (int i = h + 1; i < end; ++i)
        if (splitKey(m_lines[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    return std::nullopt;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    const int h = findSection(section);
    if (h < 0)
        return out;
    const int end = sectionEnd(h);
    QString k;
    for (int i = h + 1; i < end; ++i)
        if (splitKey(m_lines[i], &k, nullptr))
            out << k;
    return out;
}

bool IniFile::setValue(const QString& section, const QString& key, const QString& value, QString* errorText)
{
    // Checked before any line changes, so a refusal leaves the document as it was.
    if (const QString why = refusal(section, key, value); !why.isEmpty()) {
        if (errorText)
            *errorText = why;
        return false;
    }
    const QString line = key + u'=' + (needsQuotes(value) ? u'"' + value + u'"' : value);
    int h = findSection(section);
    if (h < 0) {
        m_lines << (u'[' + section + u']') << line;
        return true;
    }
    const int end = sectionEnd(h);
    QString k;
    for (int i = h + 1; i < end; ++i) {
        if (splitKey(m_lines[i], &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0) {
            // The whole line is replaced, so the key takes the caller's spelling: "Name = old" can
            // become "name=new".
            m_lines[i] = line;
            return true;
        }
    }
    // New key: after the section's last non-blank line.
    int at = end;
    // With the header at 0, a key at 1, a blank at 2 and the next header at 3, at moves from 3 to
    // 2, and the blank still separates the sections. The bound h + 1 keeps the key below its own
    // header.
    while (at > h + 1 && m_lines[at - 1].trimmed().isEmpty())
        --at;
    m_lines.insert(at, line);
    return true;
}

// Removes only the first match; a duplicate further down then becomes the one value() finds.
bool IniFile::removeKey(const QString& section, const QString& key)
{
    const int h = findSection(section);
    if (h < 0)
        return false;
    const int end = sectionEnd(h);
    QString k;
    for (int i = h + 1; i < end; ++i) {
        if (splitKey(m_lines[i], &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0) {
            m_lines.removeAt(i);
            return true;
        }
    }
    return false;
}

int IniFile::parseInt(const QString& value, int def)
{
    if (value.isEmpty())
        return def;
    qsizetype i = 0;
    while (i < value.size() && (value[i] == u' ' || value[i] == u'\t'))
        ++i;
    bool neg = false;
    if (i < value.size() && (value[i] == u'-' || value[i] == u'+')) {
        neg = value[i] == u'-';
        ++i;
    }
    // Unsigned arithmetic makes overflow wrap instead of being undefined: "4294967295" comes out
    // as -1. Parsing stops at the first non-digit, so "12abc" gives 12.
    std::uint32_t acc = 0;
    while (i < value.size() && value[i] >= u'0' && value[i] <= u'9') {
        acc = acc * 10u + static_cast<std::uint32_t>(value[i].unicode() - u'0');
        ++i;
    }
    if (neg)
        acc = 0u - acc;
    return static_cast<int>(acc);
}

QString IniFile::readString(const QString& path, const QString& section, const QString& key,
                            const QString& def, int maxChars)
{
    const IniFile ini(path);
    const std::optional<QString> v = ini.value(section, key);
    QString s = v ? *v : def;
    // The limit applies to the default as well, and a negative maxChars turns it off.
    if (maxChars >= 0 && s.size() > maxChars)
        s.truncate(maxChars);
    return s;
}

int IniFile::readInt(const QString& path, const QString& section, const QString& key, int def)
{
    const IniFile ini(path);
    const std::optional<QString> v = ini.value(section, key);
    return v ? parseInt(*v, def) : def;
}

bool IniFile::writeStrings(const QString& path, const QString& section, const Values& values, QString* errorText)
{
    // Built empty and loaded separately because the path constructor would hide whether the read
    // succeeded. A file that does not exist simply starts as an empty document.
    IniFile ini;
    // A file that exists but cannot be read (or is absurdly large) is never overwritten
    // with a document that lost its other lines.
    if (!ini.load(path) && QFileInfo::exists(path)) {
        if (errorText)
            *errorText = QStringLiteral("the file exists but cannot be read");
        return false;
    }
    // Values are set in memory only, so returning on a refusal leaves the file untouched. If a key
    // is listed twice, the later value stays.
    for (const auto& [key, value] : values)
        if (!ini.setValue(section, key, value, errorText))
            return false;
    return ini.save(path, errorText);
}

bool IniFile::writeString(const QString& path, const QString& section, const QString& key, const QString& value,
                          QString* errorText)
{
    return writeStrings(path, section, {{key, value}}, errorText);
}

} // namespace gc
