#pragma once
// The export of the layout as a picture file, apart from the window: the format a file name
// asks for, the size limits, where the grid lies in the picture, the page of a print, and the
// encoding and writing of the file.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

namespace layoutview {

// ---- the format: by the file name's extension, lower-cased ----
// "jpeg" and "jpg" JPEG, "bmp" BMP, "gif" GIF, "png" and anything else PNG.
enum class ExportFormat { Png, Jpeg, Bmp, Gif };
ExportFormat ExportFormatOfPath(const QString& path);
// The extension written for a format ("png", "jpeg", "bmp", "gif").
const char* ExportFormatSuffix(ExportFormat f);

// ---- the size ----
// The largest side an export may have, and the largest picture in bytes (4 per pixel).
constexpr int kMaxExportSide = 20000;
constexpr std::uint64_t kMaxExportBytes = 1024ull * 1024 * 1024;
enum class ExportSize {
    Ok,
    Empty,    // a side below 1
    TooLarge, // beyond the limits above
    NoMemory, // more than the machine has available now
};
// The picture, and the encoder's copy of it, must fit.
ExportSize CheckExportSize(int width, int height);
// The preset size: 10 pixels per cell.
inline int ExportPresetWidth(int cols) { return cols * 10; }
inline int ExportPresetHeight(int rows) { return rows * 10; }

// ---- where the grid lies ----
// The cell size comes from the height alone (height / rows, at least 1) and the grid's centre
// is the picture's centre.
struct LayoutFit {
    int cellSize = 1;
    int originX = 0;
    int originY = 0;
};
LayoutFit ExportFit(int width, int height, int cols, int rows);
// A printed page: the largest cell at which the whole grid fits the page (at least 1), the grid
// in the page's centre. Origin relative to the page's top-left corner.
LayoutFit PageFit(int pageWidth, int pageHeight, int cols, int rows);
// The size of the image a page is rendered into: the page's own pixels, scaled down so that
// the longer side is at most maxSide (keeping the ratio, each side at least 1).
struct PixelSize {
    int width = 0;
    int height = 0;
};
PixelSize PageImageSize(int pageWidth, int pageHeight, int maxSide);

// ---- the file ----
// 1 when an encoder for the MIME type exists ("image/gif" and "image/bmp" are the program's
// own; the others those of the image writers), with the format name in *format; else 0.
int GetEncoderClsid(const QByteArray& mime, QByteArray* format = nullptr);
// The file's bytes in a format (empty when the encoder fails): BMP 24-bit bottom-up, GIF with
// 256 colours, JPEG and PNG from the image writers.
QByteArray EncodeExportImage(const QImage& image, ExportFormat f);
// Encodes by the path's extension and replaces the file atomically. False, with the reason in
// *why, when encoding or writing fails.
bool WriteExportImage(const QImage& image, const QString& path, QString* why = nullptr);

} // namespace layoutview
