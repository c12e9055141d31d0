/*
 * Turns a file or a text into an opaque 32-bit image and works out which grid cells that image
 * colours. Null stands for failure along the whole path: the loaders return it and
 * BuildPictureMask answers it with a mask of zeros. Placements are kept as integer tenths of a
 * cell, converted to float cells for editing and rounded back. The functions share no state, so
 * they can be called in whatever order suits the caller.
 */
#include "layout/view/LayoutPicture.h"
#include "platform/PictureFile.h"

#include <QFont>
#include <QFontMetrics>
#include <QImageReader>
#include <QObject>
#include <QPainter>

#include <cmath>

namespace layoutview {

PictureRect DefaultPictureRect(int cols, int rows)
{
    return {0, 0, cols * 10, rows * 10};
}

// Painting onto a white-filled image lets normal alpha blending do the work: half-transparent
// black becomes mid-grey, a fully transparent pixel white. Without an alpha channel a format
// conversion is enough.
QImage CompositeOverWhite(const QImage& image)
{
    if (image.isNull())
        return {};
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage out(image.size(), QImage::Format_RGB32);
    if (out.isNull())
        return {};
    out.fill(0xFFFFFFFFu);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    p.end();
    return out;
}

QImage LoadPictureFile(const QString& path)
{
    gc::PictureFile file(path);
    // Has to come before read(), which decodes with this setting. A null image then passes through
    // CompositeOverWhite as null.
    file.reader().setAutoTransform(false);
    const QImage image = file.read();
    return CompositeOverWhite(image);
}

QStringList PictureFileFilters()
{
    QStringList patterns;
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    patterns.removeDuplicates();
    return {QObject::tr("Pictures (%1)").arg(patterns.join(u' ')), QObject::tr("All files (*)")};
}

QImage TextPicture(const QString& text)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(32);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    constexpr int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QRect area(0, 0, 1000, 1000);
    const QRect box = QFontMetrics(font).boundingRect(area, flags, text);
    // QRect's right and bottom are inclusive, hence the + 1. Measuring from (0, 0) keeps the
    // offset of the box, so text drawn below with the same area and flags lands and wraps as
    // measured.
    const int w = box.right() + 1, h = box.bottom() + 1; // the box from (0, 0)
    if (text.isEmpty() || box.width() <= 0 || box.height() <= 0 || w <= 0 || h <= 0)
        return {};
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(0xFF000000u);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(QColor(0, 0, 255));
    p.drawText(area, flags, text);
    p.end();
    return image;
}

PlacementCells PlacementOfRect(const PictureRect& r)
{
    return {float(r[0]) / 10.0f, float(r[1]) / 10.0f, float(r[2] - r[0]) / 10.0f, float(r[3] - r[1]) / 10.0f};
}

namespace {
// Rounding absorbs float error: 0.7f times 10 is slightly under 7 and would truncate to 6. The
// negated comparisons also catch NaN, which becomes INT32_MIN, since converting it or an
// out-of-range double to int is undefined.
int Tenths(double cells)
{
    const double t = std::round(cells * 10.0);
    if (!(t > -2147483648.0))
        return INT32_MIN;
    if (!(t < 2147483647.0))
        return INT32_MAX;
    return int(t);
}
} // namespace

PictureRect RectOfPlacement(const PlacementCells& p)
{
    const double x = p.x, y = p.y, w = p.w, h = p.h;
    return {Tenths(x), Tenths(y), Tenths(x + w), Tenths(y + h)};
}

int MaskScale(int cols, int rows)
{
    const long long sum = (long long)cols + rows;
    return sum > 2000 ? 1 : sum > 1000 ? 5 : 10;
}

std::vector<std::uint8_t> BuildPictureMask(const QImage& source, const PictureRect& rect, int cols, int rows)
{
    if (cols <= 0 || rows <= 0)
        return {};
    std::vector<std::uint8_t> mask(std::size_t(cols) * std::size_t(rows), 0);
    if (source.isNull())
        return mask;
    // The scan lines are read as QRgb below, so the pixels must be 32-bit and not premultiplied.
    const QImage picture = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                               ? source
                               : source.convertToFormat(QImage::Format_RGB32);
    const long long s = MaskScale(cols, rows);
    // Where the picture lies in the plane (integer arithmetic, truncating).
    const long long left = rect[0] * s / 10, top = rect[1] * s / 10;
    // Truncation can bring a thin picture to size 0: 9 tenths at scale 1 gives 0, and the mask
    // stays blank.
    const long long width = ((long long)rect[2] - rect[0]) * s / 10;
    const long long height = ((long long)rect[3] - rect[1]) * s / 10;
    if (width <= 0 || height <= 0)
        return mask;
    const long long pw = picture.width(), ph = picture.height();
    // The picture column of each grid column (-1: outside the picture), once.
    std::vector<int> srcCol(std::size_t(cols), -1);
    for (int c = 0; c < cols; ++c) {
        // Samples at pixel centres. With s = 10, left = 0, width = 100 and a picture 20 wide,
        // column 3 has px = 35 and reads 71 * 20 / 200 = 7. As px < width, the result stays below
        // pw.
        const long long px = c * s + s / 2 - left;
        if (px >= 0 && px < width)
            srcCol[std::size_t(c)] = int(((2 * px + 1) * pw) / (2 * width));
    }
    for (int r = 0; r < rows; ++r) {
        const long long py = r * s + s / 2 - top;
        if (py < 0 || py >= height)
            continue;
        const int sy = int(((2 * py + 1) * ph) / (2 * height));
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(sy));
        std::uint8_t* out = mask.data() + std::size_t(r) * std::size_t(cols);
        for (int c = 0; c < cols; ++c) {
            const int sx = srcCol[std::size_t(c)];
            // Alpha is masked off, so opaque black counts as empty.
            if (sx >= 0 && (line[sx] & 0xFFFFFFu) != 0)
                out[c] = 1;
        }
    }
    return mask;
}

} // namespace layoutview
