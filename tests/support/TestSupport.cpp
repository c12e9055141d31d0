/*
 * Gives tests their surroundings on disk and prepared input. ScratchDir owns a temporary folder,
 * and the other helpers build on it: ScopedAppFolders redirects the process-wide AppPaths
 * overrides to three of them, SmallDisk mounts a tmpfs over one, and the script and pipe makers
 * place files inside one. Cleanup hangs on destructors, so the objects must outlive whatever uses
 * their paths.
 */
#include "support/TestSupport.h"

#include "platform/AppPaths.h"
#include "platform/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>

namespace gctest {

ScratchDir::ScratchDir()
{
    m_path = gc::makePrivateTempDir(QStringLiteral("gctest"));
    // Drops the last character because file() adds its own '/'. An empty path stays empty, and the
    // destructor then removes nothing.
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
    // A file that cannot be opened and an empty file both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ScopedAppFolders::ScopedAppFolders()
{
    gc::AppPaths::setProgramDirOverride(m_program.path());
    gc::AppPaths::setConfigDirOverride(m_config.path() + QStringLiteral("/Glowcast"));
    gc::AppPaths::setXdgDataDirsOverride({m_data.path()}, true);
}

ScopedAppFolders::~ScopedAppFolders()
{
    gc::AppPaths::setProgramDirOverride({});
    gc::AppPaths::setConfigDirOverride({});
    // The constructor does not set this one; resetting it here keeps a test's own override from
    // reaching the next test.
    gc::AppPaths::setProgramDirWritableOverride(-1);
    gc::AppPaths::setXdgDataDirsOverride({}, false);
}

QString writeScript(const ScratchDir& dir, const QString& name, const QString& body)
{
    const QString path = dir.file(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    // Closing flushes the text and gives up the write handle; Linux refuses to execute a file
    // still open for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString makeFifo(const ScratchDir& dir, const QString& name)
{
    const QString path = dir.file(name);
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    // mkfifo fails when the name exists, so a pipe left by an earlier call on the same folder is
    // accepted, but no other kind of file.
    if (::mkfifo(native.constData(), 0600) == 0 || (::stat(native.constData(), &st) == 0 && S_ISFIFO(st.st_mode)))
        return path;
    return QString();
}

QStringList notRegularFiles(const ScratchDir& dir)
{
    return {makeFifo(dir, QStringLiteral("pipe")), QStringLiteral("/dev/zero"), dir.path()};
}

SmallDisk::SmallDisk(const char* size)
    : root(QDir(dir.path()).canonicalPath())
{
    // Only exit code 0 counts as mounted; execute() returns a negative value when the program
    // cannot start or crashes.
    mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                          QStringLiteral("size=%1").arg(QLatin1String(size)),
                                                          QStringLiteral("tmpfs"), root}) == 0;
}

SmallDisk::~SmallDisk()
{
    // Runs before the dir member is destroyed, so the tmpfs is unmounted before its folder is
    // removed.
    if (mounted)
        QProcess::execute(QStringLiteral("umount"), {root});
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

QByteArray bmpHead(std::int32_t width, std::int32_t height)
{
    QByteArray b(54, '\0');
    // Writes the low n bytes of v, lowest first, as the format wants: a width of 300 becomes 2c 01
    // 00 00.
    const auto put = [&b](int at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, 54, 4);  // file size (as short as it is)
    put(10, 54, 4); // pixels offset
    put(14, 40, 4); // info header size
    put(18, std::uint32_t(width), 4);
    put(22, std::uint32_t(height), 4);
    put(26, 1, 2);  // planes
    put(28, 24, 2); // bits per pixel
    return b;
}

} // namespace gctest
