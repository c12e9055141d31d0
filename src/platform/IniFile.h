#pragma once
// Settings files with the rules of the classic private-profile functions: sections and keys
// are found without regard to case, surrounding blanks and one pair of matching quotes are
// taken off values, a missing file or key gives the default, and writing one key keeps every
// other line (other sections, comments, order, line endings) as it was. Files are replaced
// atomically. Text is UTF-8.
#include <QString>
#include <QStringList>
#include <optional>

namespace gc {

class IniFile {
public:
    IniFile() = default;
    // Reads the file; a missing or unreadable file gives an empty document.
    explicit IniFile(const QString& path);

    bool load(const QString& path);
    bool save(const QString& path) const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    bool removeKey(const QString& section, const QString& key);
    QStringList keys(const QString& section) const;

    QString text() const;
    void setText(const QString& text);

    // One-call forms, reading or rewriting the file each time as the classic functions do.
    static QString readString(const QString& path, const QString& section, const QString& key,
                              const QString& def, int maxChars = 499);
    static int readInt(const QString& path, const QString& section, const QString& key, int def);
    static bool writeString(const QString& path, const QString& section, const QString& key, const QString& value);

    // The integer rule: leading blanks, an optional sign, decimal digits (wrapping at 32 bits);
    // no digits gives 0, an empty value the default.
    static int parseInt(const QString& value, int def);

private:
    int findSection(const QString& section) const; // index of the header line, or -1
    int sectionEnd(int header) const;              // index after the section's last line
    QStringList m_lines;
    QString m_eol = QStringLiteral("\n");
    bool m_finalEol = true;
};

} // namespace gc
