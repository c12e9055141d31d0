#include "support/TestSupport.h"

#include "platform/AppPaths.h"
#include "platform/TempDir.h"

#include <QFile>

#include <sys/stat.h>

namespace gctest {

ScratchDir::ScratchDir()
{
    m_path = gc::makePrivateTempDir(QStringLiteral("gctest"));
    m_path.chop(1);
}

ScratchDir::~ScratchDir()
{
    if (!m_path.isEmpty())
        gc::removeTree(m_path, true);
}

void ScratchDir::write(const QString& name, const QByteArray& bytes) const
{
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray ScratchDir::read(const QString& name) const
{
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ScopedAppFolders::ScopedAppFolders()
{
    gc::AppPaths::setProgramDirOverride(m_program.path());
    gc::AppPaths::setConfigDirOverride(m_config.path() + QStringLiteral("/Glowcast"));
}

ScopedAppFolders::~ScopedAppFolders()
{
    gc::AppPaths::setProgramDirOverride({});
    gc::AppPaths::setConfigDirOverride({});
    gc::AppPaths::setProgramDirWritableOverride(-1);
}

QString writeScript(const ScratchDir& dir, const QString& name, const QString& body)
{
    const QString path = dir.file(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString makeFifo(const ScratchDir& dir, const QString& name)
{
    const QString path = dir.file(name);
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::mkfifo(native.constData(), 0600) == 0 || (::stat(native.constData(), &st) == 0 && S_ISFIFO(st.st_mode)))
        return path;
    return QString();
}

QStringList notRegularFiles(const ScratchDir& dir)
{
    return {makeFifo(dir, QStringLiteral("pipe")), QStringLiteral("/dev/zero"), dir.path()};
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

} // namespace gctest
