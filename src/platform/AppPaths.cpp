#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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
int g_writableOverride = -1;
bool writableDir(const QString& dir)
{
    if (g_writableOverride >= 0)
        return g_writableOverride != 0;
    const QFileInfo fi(dir);
    return fi.isDir() && fi.isWritable();
}
} // namespace

QString AppPaths::programDir()
{
    if (!programOverride().isEmpty())
        return programOverride();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return self.exists() ? QFileInfo(self.symLinkTarget()).absolutePath() : QDir::currentPath();
}

QString AppPaths::configDir()
{
    if (!configOverride().isEmpty())
        return configOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Glowcast");
}

QString AppPaths::readPath(const QString& name)
{
    const QString user = configDir() + u'/' + name;
    if (QFileInfo::exists(user))
        return user;
    return programDir() + u'/' + name;
}

QString AppPaths::writePath(const QString& name)
{
    const QString user = configDir() + u'/' + name;
    if (QFileInfo::exists(user))
        return user;
    const QString prog = programDir() + u'/' + name;
    const QFileInfo pf(prog);
    if (writableDir(programDir()) && (g_writableOverride >= 0 || !pf.exists() || pf.isWritable()))
        return prog;
    QDir().mkpath(configDir());
    // Start from the shipped copy so that writing one key keeps the rest of it.
    if (pf.exists() && !QFileInfo::exists(user))
        QFile::copy(prog, user);
    return user;
}

void AppPaths::setProgramDirOverride(const QString& dir) { programOverride() = dir; }
void AppPaths::setConfigDirOverride(const QString& dir) { configOverride() = dir; }
void AppPaths::setProgramDirWritableOverride(int writable) { g_writableOverride = writable; }

} // namespace gc
