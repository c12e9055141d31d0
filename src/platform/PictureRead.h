#pragma once
// Picture files through Qt's image readers, with one size limit for every picture the editor
// reads and the reason when a picture cannot be had.
//
// Qt refuses by itself to decode pictures above its allocation limit (128 MB by default),
// without saying so. The editor uses pictures up to kMaxPicturePixels: the largest layout grid
// at one lamp a pixel, which is also more than any frame shows. The limit is raised to take
// those at 8 bytes a pixel (16-bit formats); a larger picture is refused from its header,
// before anything is decoded, with the size and the limit in the reason.
#include <QImage>
#include <QString>

#include <cstdint>

namespace gc {

// 8192 x 8192.
constexpr std::uint64_t kMaxPicturePixels = 1ull << 26;

// Raises Qt's allocation limit to what kMaxPicturePixels needs (called at start and by every
// readPicture).
void raisePictureAllocationLimit();

struct PictureRead {
    QImage image; // null on failure
    QString error; // why, on failure
    bool ok() const { return !image.isNull(); }
};

// Reads the picture file: refused (with the reason) when it is missing or no regular file,
// cannot be opened, is no picture a reader knows, is larger than kMaxPicturePixels or does
// not decode. autoTransform as QImageReader::setAutoTransform.
PictureRead readPicture(const QString& path, bool autoTransform = false);

// The reason of a picture of width x height above kMaxPicturePixels ("" when it fits).
QString pictureTooLargeText(qint64 width, qint64 height);

} // namespace gc
