#pragma once
// Settings files with the rules of the classic private-profile functions: sections and keys
// are found without regard to case, surrounding blanks and one pair of matching quotes are
// taken off values, a missing file or key gives the default, and writing one key keeps every
// other line (other sections, comments, order, line endings) as it was. Files are replaced
// atomically. Text is UTF-8.
//
// What is written reads back as it was: a value with blanks at either end, or one that a read
// would take a pair of quotes off, is written inside double quotes (other values exactly as
// they are), and a line break, which no line of the file can hold, is refused.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace gc {

class IniFile {
public:
    IniFile() = default;
    // Reads the file; a missing or unreadable file gives an empty document.
    explicit IniFile(const QString& path);

    bool load(const QString& path);
    // Replaces the file atomically; errorText receives the reason of a failure.
    bool save(const QString& path, QString* errorText = nullptr) const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    // Sets the key (adding it, and the section, when missing). False, changing nothing, for a
    // value, key or section holding a line break, a key that is empty, has blanks at either
    // end, holds '=' or begins with ';' or '[', or a section name holding ']' or blanks at
    // either end; errorText receives the reason.
    bool setValue(const QString& section, const QString& key, const QString& value, QString* errorText = nullptr);
    bool removeKey(const QString& section, const QString& key);
    QStringList keys(const QString& section) const;

    QString text() const;
    void setText(const QString& text);

    // One-call forms, reading or rewriting the file each time as the classic functions do.
    static QString readString(const QString& path, const QString& section, const QString& key,
                              const QString& def, int maxChars = 499);
    static int readInt(const QString& path, const QString& section, const QString& key, int def);
    // Keys and values of one section.
    using Values = QList<std::pair<QString, QString>>;
    // Writes every value in one atomic replacement of the file: all of them or, when one is
    // refused (see setValue), the file exists but cannot be read (or is over 16 MiB), or the
    // write fails, none (false, the file as it was; errorText receives the reason).
    static bool writeStrings(const QString& path, const QString& section, const Values& values,
                             QString* errorText = nullptr);
    static bool writeString(const QString& path, const QString& section, const QString& key, const QString& value,
                            QString* errorText = nullptr);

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
