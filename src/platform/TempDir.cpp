#include "platform/TempDir.h"

#include <QDir>
#include <cerrno>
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

} // namespace gc
