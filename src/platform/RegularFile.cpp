/*
 * Checks the kind of a path with stat, opens it, then checks the descriptor with fstat, so the
 * answer holds for the file that is really read.
 */
#include "platform/RegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gc {

bool isRegularFile(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

int openRegularFd(const QString& path)
{
    if (!isRegularFile(path))
        return -1;
    // Non-blocking, so that a pipe swapped in after the check does not hold the open; the
    // descriptor's own kind decides.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    // Non-blocking mode is dropped only once the descriptor has proved regular; callers then get
    // ordinary blocking reads.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    if (file.isOpen())
        file.close();
    const int fd = openRegularFd(path);
    if (fd < 0)
        return false;
    // The QFile takes over the descriptor only when this succeeds, so a failure has to close it
    // here.
    if (!file.open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace gc
