#pragma once
// The recent-file list of the registry profile: group "Recent File List", entries File1..FileN.
#include <QString>
#include <QStringList>

class RecentFileList {
public:
    explicit RecentFileList(int size = 4);
    void Load();
    void Save() const;
    // Puts the path first (once), dropping the oldest entry beyond the list's size.
    void Add(const QString& path);
    void Remove(const QString& path);
    const QStringList& Files() const { return m_files; }
    int Size() const { return m_size; }

private:
    int m_size;
    QStringList m_files;
};

// The editor's list of the four documents opened or saved last (loaded at start, saved at
// exit); the document adds to it and the File menus show it.
RecentFileList& AppRecentFiles();
