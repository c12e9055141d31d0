/*
 * Turns a rendered layout into the bytes of a picture file and works out the sizes needed before
 * rendering. WriteExportImage is the end of the path: the extension picks the format,
 * EncodeExportImage builds the whole file in memory, and only then is the target path touched. The
 * size and fit functions are plain arithmetic without shared state, to be asked before an image is
 * created.
 */
#include "layout/view/LayoutExport.h"

#include "platform/Bmp.h"
#include "platform/ByteStream.h"
#include "platform/Gif.h"
#include "platform/MemoryProbe.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>

namespace layoutview {

// Only the part after the last dot counts, so "a.b.JPG" is a JPEG. A name without an extension
// falls through to PNG.
ExportFormat ExportFormatOfPath(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("jpeg") || ext == QLatin1String("jpg"))
        return ExportFormat::Jpeg;
    if (ext == QLatin1String("bmp"))
        return ExportFormat::Bmp;
    if (ext == QLatin1String("gif"))
        return ExportFormat::Gif;
    return ExportFormat::Png;
}

const char* ExportFormatSuffix(ExportFormat f)
{
    switch (f) {
    case ExportFormat::Jpeg: return "jpeg";
    case ExportFormat::Bmp: return "bmp";
    case ExportFormat::Gif: return "gif";
    case ExportFormat::Png: break;
    }
    return "png";
}

ExportSize CheckExportSize(int width, int height)
{
    if (width < 1 || height < 1)
        return ExportSize::Empty;
    // Widened before multiplying, as large sides would overflow an int. The byte limit can refuse
    // what the side limit lets through: 20000 x 20000 x 4 is 1.6 billion bytes, above the 1 GiB
    // allowed.
    const std::uint64_t bytes = std::uint64_t(width) * std::uint64_t(height) * 4;
    if (width > kMaxExportSide || height > kMaxExportSide || bytes > kMaxExportBytes)
        return ExportSize::TooLarge;
    if (!gc::MemoryProbe::canAllocate(2 * bytes))
        return ExportSize::NoMemory;
    return ExportSize::Ok;
}

LayoutFit ExportFit(int width, int height, int cols, int rows)
{
    LayoutFit f;
    f.cellSize = rows > 0 ? std::max(1, height / rows) : 1;
    f.originX = width / 2;
    f.originY = height / 2;
    return f;
}

LayoutFit PageFit(int pageWidth, int pageHeight, int cols, int rows)
{
    LayoutFit f;
    const int byWidth = cols > 0 ? pageWidth / cols : pageWidth;
    const int byHeight = rows > 0 ? pageHeight / rows : pageHeight;
    // The tighter axis decides: a 2000 x 3000 page with 100 x 100 cells gives min(20, 30) = 20
    // pixels per cell.
    f.cellSize = std::max(1, std::min(byWidth, byHeight));
    f.originX = pageWidth / 2;
    f.originY = pageHeight / 2;
    return f;
}

PixelSize PageImageSize(int pageWidth, int pageHeight, int maxSide)
{
    PixelSize s{std::max(1, pageWidth), std::max(1, pageHeight)};
    // Taken before either side changes, so both are scaled by the same ratio. With maxSide 4000, a
    // 4960 x 7016 page becomes 2827 x 4000.
    const int longer = std::max(s.width, s.height);
    if (maxSide > 0 && longer > maxSide) {
        s.width = std::max(1, int(std::int64_t(s.width) * maxSide / longer));
        s.height = std::max(1, int(std::int64_t(s.height) * maxSide / longer));
    }
    return s;
}

int GetEncoderClsid(const QByteArray& mime, QByteArray* format)
{
    QByteArray found;
    // GIF and BMP are answered without asking Qt, because EncodeExportImage writes them with the
    // program's own encoders.
    if (mime == "image/gif")
        found = "gif";
    else if (mime == "image/bmp")
        found = "bmp";
    else if (const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(mime); !formats.isEmpty())
        found = formats.front();
    if (found.isEmpty())
        return 0;
    if (format)
        *format = found;
    return 1;
}

QByteArray EncodeExportImage(const QImage& image, ExportFormat f)
{
    if (image.isNull())
        return {};
    switch (f) {
    case ExportFormat::Bmp: return gc::encodeBmp(image.convertToFormat(QImage::Format_RGB32), 24);
    case ExportFormat::Gif: return gc::encodeGif(image);
    case ExportFormat::Jpeg:
    case ExportFormat::Png: break;
    }
    QByteArray format;
    if (!GetEncoderClsid(f == ExportFormat::Jpeg ? "image/jpeg" : "image/png", &format))
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return {};
    return bytes;
}

bool WriteExportImage(const QImage& image, const QString& path, QString* why)
{
    const QByteArray bytes = EncodeExportImage(image, ExportFormatOfPath(path));
    // Nothing has been written at this point, so a file already at the path keeps its contents
    // when encoding fails.
    if (bytes.isEmpty()) {
        if (why)
            *why = QStringLiteral("no encoder for %1").arg(QLatin1String(ExportFormatSuffix(ExportFormatOfPath(path))));
        return false;
    }
    return gc::writeFileAtomic(path, bytes, why);
}

} // namespace layoutview
