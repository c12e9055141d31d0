#pragma once
// File utilities every part of the programs uses: one settings file and section with
// integer and text get and put, recursive folder deletion and writing a bitmap file.
#include "platform/IniFile.h"

#include <QImage>
#include <QString>

class LFile {
public:
    LFile(QString path, QString section) : m_path(std::move(path)), m_section(std::move(section)) {}
    virtual ~LFile() = default;

    void SetSection(QString section) { m_section = std::move(section); }
    const QString& path() const { return m_path; }
    const QString& section() const { return m_section; }

    int GetInt(const QString& key, int def) const;
    // Values are cut to 499 characters.
    QString GetString(const QString& key, const QString& def = QString()) const;
    // False when the file could not be written (the classic functions reported nothing;
    // callers that must tell the user can); errorText receives the reason. Values read back
    // as written; a value with a line break is refused (gc::IniFile::setValue).
    bool WriteString(const QString& key, const QString& value, QString* errorText = nullptr) const;
    bool WriteInt(const QString& key, int value, QString* errorText = nullptr) const;
    // Several keys of the section in one atomic rewrite of the file: every value is written or
    // none is (gc::IniFile::writeStrings).
    bool WriteStrings(const gc::IniFile::Values& values, QString* errorText = nullptr) const;

    // Deletes the folder's content (links are removed, never followed) and, when removeSelf,
    // the folder. FALSE when a folder could not be deleted, or the folder itself is missing
    // while it was to be removed.
    static bool DeleteFolder(const QString& path, bool removeSelf);

    // Writes the image as a ".bmp" file in the colour depth of the screen (or the given bit
    // count), replacing the file atomically. FALSE when the file cannot be written.
    static bool SaveBitmapFile(const QImage& image, const QString& path);
    static bool SaveBitmapFile(const QImage& image, const QString& path, int bitCount);
    // The screen depth the file takes; tests may set it (0 = ask the screen).
    static void SetScreenDepthOverride(int depth);

private:
    QString m_path;
    QString m_section;
};
