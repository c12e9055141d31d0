#include "platform/TempDir.h"

#include <QDir>
#include <QRegularExpression>
#include <cstdint>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace gc {

QString makePrivateTempDir(const QString& prefix)
{
    QByteArray tmpl = QFile::encodeName(QDir::tempPath() + u'/' + prefix + QStringLiteral("-XXXXXX"));
    if (!mkdtemp(tmpl.data()))
        return {};
    ::chmod(tmpl.constData(), 0700);
    return QFile::decodeName(tmpl) + u'/';
}

namespace {
constexpr const char* kOwnerFile = ".owner";

// Reads at most limit bytes of a regular file, never following a link and never waiting on a
// pipe or device; empty when it cannot.
QByteArray readSmallFileAt(int dirfd, const char* name, int limit)
{
    const int fd = openat(dirfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.resize(limit);
        const ssize_t n = ::read(fd, bytes.data(), std::size_t(limit));
        bytes.resize(n > 0 ? int(n) : 0);
    }
    ::close(fd);
    return bytes;
}

QByteArray readSmallFile(const char* path, int limit) { return readSmallFileAt(AT_FDCWD, path, limit); }

QByteArray bootId() { return readSmallFile("/proc/sys/kernel/random/boot_id", 64).trimmed(); }

// Field 22 of /proc/<pid>/stat (clock ticks after boot); empty when the process is not there.
QByteArray startTimeOf(long long pid)
{
    const QByteArray stat = readSmallFile(QByteArray("/proc/" + QByteArray::number(pid) + "/stat").constData(), 4096);
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray();
}

// Whether a process with this pid exists (one of another user counts as well).
bool processExists(long long pid)
{
    if (pid <= 0 || pid > INT32_MAX)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QString tempRoot(const QString& root) { return root.isEmpty() ? QDir::tempPath() : root; }

// Empties the folder open as dirfd. Works with *at calls relative to the folder so that a
// link swapped in mid-way is never followed.
bool emptyDirAt(int dirfd)
{
    DIR* d = fdopendir(dirfd);
    if (!d) {
        ::close(dirfd);
        return false;
    }
    bool ok = true;
    while (dirent* e = readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        struct stat st;
        if (fstatat(dirfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            fchmodat(dirfd, e->d_name, 0700, 0);
            const int sub = openat(dirfd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0 || !emptyDirAt(sub)) {
                ok = false;
                continue;
            }
            if (unlinkat(dirfd, e->d_name, AT_REMOVEDIR) != 0)
                ok = false;
        } else {
            unlinkat(dirfd, e->d_name, 0); // a file that stays does not change the result
        }
    }
    closedir(d);
    return ok;
}
} // namespace

bool removeTree(const QString& dir, bool removeSelf)
{
    QString path = dir;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const QByteArray p = QFile::encodeName(path);
    struct stat st;
    if (lstat(p.constData(), &st) != 0)
        return !removeSelf;
    if (S_ISLNK(st.st_mode)) // the folder itself is a link: remove the link only
        return removeSelf ? ::unlink(p.constData()) == 0 : true;
    if (!S_ISDIR(st.st_mode))
        return false;
    const int fd = open(p.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    bool ok = fd >= 0 && emptyDirAt(fd);
    if (removeSelf && ::rmdir(p.constData()) != 0)
        ok = false;
    return ok;
}

QString makeRunTempDir(const QString& prefix, const QString& root)
{
    const QString name = prefix + u'-' + QString::number(::getpid()) + QStringLiteral("-XXXXXX");
    QByteArray tmpl = QFile::encodeName(tempRoot(root) + u'/' + name);
    if (!mkdtemp(tmpl.data()))
        return {};
    ::chmod(tmpl.constData(), 0700);
    // The owner file is written before anything else goes in; a folder without one is never
    // taken for stale while its pid lives.
    const QByteArray owner = bootId() + '\n' + startTimeOf(::getpid()) + '\n';
    const int fd = ::open(QByteArray(tmpl + '/' + kOwnerFile).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const ssize_t n = ::write(fd, owner.constData(), std::size_t(owner.size()));
        (void)n;
        ::close(fd);
    }
    return QFile::decodeName(tmpl) + u'/';
}

int removeStaleRunTempDirs(const QString& prefix, const QString& root)
{
    const QString base = tempRoot(root);
    const QByteArray basePath = QFile::encodeName(base);
    const int rootFd = ::open(basePath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        return 0;
    DIR* d = fdopendir(rootFd);
    if (!d) {
        ::close(rootFd);
        return 0;
    }
    const QRegularExpression pattern(u'^' + QRegularExpression::escape(prefix) +
                                     QStringLiteral("-([1-9][0-9]{0,9})-[A-Za-z0-9]{6}$"));
    const QByteArray boot = bootId();
    const long long self = ::getpid();
    QStringList stale;
    while (dirent* e = readdir(d)) {
        const QString name = QFile::decodeName(e->d_name);
        const QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch())
            continue;
        struct stat st;
        if (fstatat(rootFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        const long long pid = m.captured(1).toLongLong();
        if (pid == self)
            continue;
        bool over = !processExists(pid);
        if (!over) {
            const int dirFd = openat(rootFd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (dirFd < 0)
                continue;
            const QList<QByteArray> owner = readSmallFileAt(dirFd, kOwnerFile, 256).split('\n');
            ::close(dirFd);
            if (owner.size() < 2 || owner[0].isEmpty() || owner[1].isEmpty())
                continue; // cannot tell: keep it
            const QByteArray started = startTimeOf(pid);
            over = (!boot.isEmpty() && owner[0] != boot) || (!started.isEmpty() && owner[1] != started);
        }
        if (over)
            stale.push_back(base + u'/' + name);
    }
    closedir(d);
    int removed = 0;
    for (const QString& path : stale)
        if (removeTree(path, true))
            ++removed;
    return removed;
}

} // namespace gc
