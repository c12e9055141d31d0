/*
 * Reads a picture in steps, with the cheap refusals first: the kind of file, the decoder, the size
 * in the header, then the decoding and the size it really gave. Each step that fails fills the
 * error and leaves the image null. The pixel limit serves both Qt's allocation limit and the check
 * with its message.
 */
#include "platform/PictureRead.h"

#include "platform/ByteStream.h"
#include "platform/PictureFile.h"

#include <QImageReader>
#include <QObject>

#include <limits>

namespace gc {

namespace {
// Bytes a pixel may take while decoding (64-bit formats).
constexpr std::uint64_t kDecodeBytesPerPixel = 8;
constexpr int kSquareSide = 8192;
// The message names the limit as a square, so the side and the pixel count must agree.
static_assert(std::uint64_t(kSquareSide) * kSquareSide == kMaxPicturePixels);
} // namespace

void raisePictureAllocationLimit()
{
    // 2^26 pixels at 8 bytes are 2^29 bytes, which is 512 MB. A higher limit already set is kept.
    constexpr int megabytes = int(kMaxPicturePixels * kDecodeBytesPerPixel >> 20);
    if (QImageReader::allocationLimit() < megabytes)
        QImageReader::setAllocationLimit(megabytes);
}

QString pictureTooLargeText(qint64 width, qint64 height)
{
    // Only the product counts: 10000 x 6000 passes, 10000 x 7000 does not. A size the reader does
    // not know comes as negative numbers and passes here, which is why readPicture() checks again
    // after decoding.
    if (width <= 0 || height <= 0 || std::uint64_t(width) * std::uint64_t(height) <= kMaxPicturePixels)
        return {};
    return QObject::tr("The picture is %1 x %2 pixels; at most %3 pixels (%4 x %5) can be used.")
        .arg(width)
        .arg(height)
        .arg(qulonglong(kMaxPicturePixels))
        .arg(kSquareSide)
        .arg(kSquareSide);
}

PictureRead readPicture(const QString& path, bool autoTransform)
{
    raisePictureAllocationLimit();
    PictureRead out;
    // Pipes and devices are not opened: they could stall the editor.
    out.error = readFailureReason(path, std::numeric_limits<std::uint64_t>::max());
    if (!out.error.isEmpty())
        return out;
    // Opened as a regular file only, even when the path changed kind since the check above.
    PictureFile file(path);
    if (!file.opened()) {
        // The first check passed but opening failed, so the reason is asked for again, with a
        // general text if there is none.
        out.error = readFailureReason(path, std::numeric_limits<std::uint64_t>::max());
        if (out.error.isEmpty())
            out.error = QObject::tr("The file cannot be opened.");
        return out;
    }
    QImageReader& reader = file.reader();
    reader.setAutoTransform(autoTransform);
    if (!reader.canRead()) {
        out.error = reader.error() == QImageReader::FileNotFoundError || reader.error() == QImageReader::DeviceError
                        ? reader.errorString()
                        : QObject::tr("It is no picture this program reads.");
        return out;
    }
    const QSize size = reader.size();
    if (const QString tooLarge = pictureTooLargeText(size.width(), size.height()); !tooLarge.isEmpty()) {
        out.error = tooLarge;
        return out;
    }
    out.image = reader.read();
    if (out.image.isNull()) {
        out.error = reader.errorString();
    } else if (const QString tooLarge = pictureTooLargeText(out.image.width(), out.image.height());
               !tooLarge.isEmpty()) {
        // A header that did not tell the size.
        out.image = QImage();
        // The image is dropped as well, because ok() looks at nothing else.
        out.error = tooLarge;
    }
    return out;
}

} // namespace gc
