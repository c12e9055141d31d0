#include "platform/PictureFile.h"

#include "platform/RegularFile.h"

#include <QFileInfo>

namespace gc {

PictureFile::PictureFile(const QString& path)
{
    if (!openRegularFile(m_file, path))
        return;
    // The format as a reader of the path finds it: the name's suffix when its decoder takes the
    // content, else the one the content tells.
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty() || !QImageReader(&m_file, format).canRead()) {
        m_file.seek(0);
        format = QImageReader::imageFormat(&m_file);
    }
    m_file.seek(0);
    m_reader.setDevice(&m_file);
    m_reader.setFormat(format);
}

} // namespace gc
