/*
 * Holds the paths in memory, newest first; the settings change only on Save, so an Add without a
 * later Save is lost at exit.
 */
#include "editor/document/RecentFileList.h"

#include <QSettings>

RecentFileList::RecentFileList(int size) : m_size(size < 1 ? 1 : size) {}

void RecentFileList::Load()
{
    m_files.clear();
    QSettings s;
    s.beginGroup(QStringLiteral("Recent File List"));
    for (int i = 1; i <= m_size; ++i) {
        const QString f = s.value(QStringLiteral("File%1").arg(i)).toString();
        // Gaps close up: with File2 empty, File3's path lands at index 1.
        if (!f.isEmpty() && !m_files.contains(f))
            m_files << f;
    }
}

void RecentFileList::Save() const
{
    QSettings s;
    s.beginGroup(QStringLiteral("Recent File List"));
    for (int i = 1; i <= m_size; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        // Slots past the end are removed, or dropped paths would return at the next Load.
        if (i <= m_files.size())
            s.setValue(key, m_files[i - 1]);
        else
            s.remove(key);
    }
}

void RecentFileList::Add(const QString& path)
{
    // Matches exact text, so paths differing in case stay separate entries.
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > m_size)
        m_files.removeLast();
}

void RecentFileList::Remove(const QString& path) { m_files.removeAll(path); }

RecentFileList& AppRecentFiles()
{
    static RecentFileList list(4);
    return list;
}
