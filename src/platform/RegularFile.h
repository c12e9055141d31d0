#pragma once
// Files from outside are read only when they are regular files. A named pipe would hold the
// program until something writes to it, and a device (/dev/zero, a terminal) reads without end
// while its size says 0, so every reader of a path the user (or a settings file) names opens it
// through these.
#include <QIODevice>
#include <QString>

class QFile;

namespace gc {

// Whether path names a regular file (links followed), asked without opening it. For paths
// handed to a library that opens them itself.
bool isRegularFile(const QString& path);

// Opens path for reading (mode is added to ReadOnly) when it names a regular file. The kind is
// asked before the open and again of the file opened, which is opened without waiting, so a
// pipe or device is never read, even one put in place between the two. False, with the file
// closed, otherwise. The file is opened by its descriptor: fileName() is empty.
bool openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode = QIODevice::ReadOnly);

// The same as a descriptor (close-on-exec, blocking reads), -1 when refused, for readers that
// map a file or hand a descriptor to a library.
int openRegularFd(const QString& path);

} // namespace gc
