#pragma once
// Helpers shared by the tests: a private scratch folder and a reset of the shared state.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace gctest {

// A fresh folder that is deleted with its content when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const QString& path() const { return m_path; }
    QString file(const QString& name) const { return m_path + u'/' + name; }
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

private:
    QString m_path;
};

// Points the program and config folders at a scratch folder for the life of the object, and
// the XDG data folders at one more (data()), so no installed copy is ever found.
class ScopedAppFolders {
public:
    ScopedAppFolders();
    ~ScopedAppFolders();
    const ScratchDir& program() const { return m_program; }
    const ScratchDir& config() const { return m_config; }
    const ScratchDir& data() const { return m_data; }

private:
    ScratchDir m_program;
    ScratchDir m_config;
    ScratchDir m_data;
};

// A shell script (body after "#!/bin/sh") written into dir as name, executable by its owner;
// returns its path. Tests use it as an outside program.
QString writeScript(const ScratchDir& dir, const QString& name, const QString& body);

// A named pipe made in dir as name, with nothing ever writing to it: a reader that opened it
// and waited would wait for ever. Returns its path (empty when it could not be made).
QString makeFifo(const ScratchDir& dir, const QString& name);

// What a reader of outside files must refuse at once: a pipe, a device that never ends, a
// folder. The pipe is made in dir.
QStringList notRegularFiles(const ScratchDir& dir);

// A small tmpfs mounted over a scratch folder for the life of the object: a full disk, a full
// card. Mounting needs privilege: mounted is false where it cannot be made.
struct SmallDisk {
    explicit SmallDisk(const char* size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ScratchDir dir;
    QString root;
    bool mounted = false;
};

// Hex text of bytes ("0a ff ..."), for readable golden-byte failures.
QString hex(const QByteArray& bytes);

// The 54-byte head of a 24-bit bitmap file of width x height with no pixels after it: a
// picture whose size a reader knows before it decodes anything.
QByteArray bmpHead(std::int32_t width, std::int32_t height);

} // namespace gctest
