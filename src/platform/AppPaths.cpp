/*
 * Resolves file names to full paths by probing a fixed sequence of folders on each call and
 * caching nothing, so a file created between two calls can change the answer. The program folder
 * anchors the search: the installation's data folder is derived from it, and whether that folder
 * exists helps decide if writes may go beside the executable. Overrides are process-wide and are
 * consulted before the real folders.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef GC_INSTALL_DATA_FROM_BIN
#define GC_INSTALL_DATA_FROM_BIN "../share/glowcast"
#endif

namespace gc {

namespace {
QString& programOverride()
{
    static QString s;
    return s;
}
QString& configOverride()
{
    static QString s;
    return s;
}
struct XdgOverride {
    bool active = false;
    QStringList dirs;
};
XdgOverride& xdgOverride()
{
    static XdgOverride s;
    return s;
}
int g_writableOverride = -1;
// A forced answer (0 or 1) applies to whatever folder is asked about; only a negative value looks
// at the disk.
bool writableDir(const QString& dir)
{
    if (g_writableOverride >= 0)
        return g_writableOverride != 0;
    const QFileInfo fi(dir);
    return fi.isDir() && fi.isWritable();
}
QStringList xdgDataDirs()
{
    if (xdgOverride().active)
        return xdgOverride().dirs;
    QStringList dirs;
    for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        dirs << d + QStringLiteral("/glowcast");
    return dirs;
}
// The comparison matters when the macro leads back to the program folder itself: that folder
// exists, and would otherwise count as an installation.
bool isInstalledLayout()
{
    const QString data = AppPaths::installedDataDir();
    return data != QDir::cleanPath(AppPaths::programDir()) && QFileInfo(data).isDir();
}
} // namespace

QString AppPaths::programDir()
{
    if (!programOverride().isEmpty())
        return programOverride();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Qt knows the folder only once an application object exists; before that, Linux's link to the
    // running executable is followed.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return self.exists() ? QFileInfo(self.symLinkTarget()).absolutePath() : QDir::currentPath();
}

QString AppPaths::configDir()
{
    if (!configOverride().isEmpty())
        return configOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Glowcast");
}

QString AppPaths::installedDataDir()
{
    // Adjacent literals are joined here, so the macro must expand to a string literal. From
    // /usr/bin the cleaned result is /usr/share/glowcast.
    return QDir::cleanPath(programDir() + QStringLiteral("/" GC_INSTALL_DATA_FROM_BIN));
}

QStringList AppPaths::dataDirs()
{
    QStringList dirs{programDir()};
    if (isInstalledLayout())
        dirs << installedDataDir();
    // /usr/share is a usual XDG entry, so an installation there turns up again; the check keeps
    // its earlier place.
    for (const QString& d : xdgDataDirs())
        if (!dirs.contains(d))
            dirs << d;
    return dirs;
}

bool AppPaths::programDirTakesFiles()
{
    return !isInstalledLayout() && writableDir(programDir());
}

QString AppPaths::dataPath(const QString& name)
{
    for (const QString& d : dataDirs()) {
        const QString f = d + u'/' + name;
        if (QFileInfo::exists(f))
            return f;
    }
    return programDir() + u'/' + name;
}

QString AppPaths::readPath(const QString& name)
{
    const QString user = configDir() + u'/' + name;
    if (QFileInfo::exists(user))
        return user;
    return dataPath(name);
}

QString AppPaths::writePath(const QString& name)
{
    const QString user = configDir() + u'/' + name;
    if (QFileInfo::exists(user))
        return user;
    const QString prog = programDir() + u'/' + name;
    const QFileInfo pf(prog);
    if (programDirTakesFiles() && (g_writableOverride >= 0 || !pf.exists() || pf.isWritable()))
        return prog;
    QDir().mkpath(configDir());
    // Start from the shipped copy so that writing one key keeps the rest of it.
    const QString shipped = dataPath(name);
    // The copy needs the folder made above. With nothing shipped, the returned path names a file
    // that does not exist yet.
    if (QFileInfo::exists(shipped))
        QFile::copy(shipped, user);
    return user;
}

void AppPaths::setProgramDirOverride(const QString& dir) { programOverride() = dir; }
void AppPaths::setConfigDirOverride(const QString& dir) { configOverride() = dir; }
void AppPaths::setProgramDirWritableOverride(int writable) { g_writableOverride = writable; }
void AppPaths::setXdgDataDirsOverride(const QStringList& dirs, bool active)
{
    xdgOverride().active = active;
    xdgOverride().dirs = dirs;
}

} // namespace gc
