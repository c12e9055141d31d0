#pragma once
// Qt's picture decoders on a file the user names, read only when it is a regular file (see
// RegularFile.h): for a pipe or a device the reader has no device and reads nothing.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

namespace gc {

class PictureFile {
public:
    explicit PictureFile(const QString& path);
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // False when the path is no regular file or does not open.
    bool opened() const { return m_file.isOpen(); }
    // The decoder (its format guessed from the name's suffix, then from the content).
    QImageReader& reader() { return m_reader; }
    QImage read() { return m_reader.read(); }

private:
    QFile m_file;
    QImageReader m_reader;
};

} // namespace gc
