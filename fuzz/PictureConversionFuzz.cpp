// Feeds decoded pictures to the program's own conversions of them: a picture as Qt's decoders
// hand it over (any of their formats, up to 64 x 64 with its colour table) made from the
// bytes, then, chosen by the first byte, what the layout picture, the picture identification,
// the picture sequences, the material import and the paint program's "f.bmp" make of it
// (masks, lamps, frames), a canvas picture, the particle sprite, or the layout view's pasted
// picture or text. Every result stays within its picture, frame or grid.
//
// Input: mode, format, width - 1, height - 1 (low 6 bits each), four parameter bytes, then the
// pixels (and the colour table of an indexed picture), zeros where the bytes end.
#include "canvas/shapes/Graphic.h"
#include "core/model/FrameData.h"
#include "frametools/FrameImageBridge.h"
#include "frametools/capture/GatherLogic.h"
#include "frametools/media/MaterialImport.h"
#include "generators/effects/Particles.h"
#include "layout/dxf/PictureLamps.h"
#include "layout/view/LayoutPicture.h"
#include "platform/ByteStream.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The formats Qt's picture decoders give.
constexpr QImage::Format kFormats[] = {
    QImage::Format_Mono,          QImage::Format_MonoLSB,      QImage::Format_Indexed8,
    QImage::Format_RGB32,         QImage::Format_ARGB32,       QImage::Format_ARGB32_Premultiplied,
    QImage::Format_RGB16,         QImage::Format_RGB888,       QImage::Format_BGR888,
    QImage::Format_Grayscale8,    QImage::Format_Grayscale16,  QImage::Format_RGBA8888,
    QImage::Format_RGBX64,        QImage::Format_RGBA64,       QImage::Format_RGBA64_Premultiplied,
    QImage::Format_Alpha8,        QImage::Format_RGB30,        QImage::Format_RGBA16FPx4,
};

// The bytes from position at on, zeros past the end.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    void fill(std::uint8_t* dst, std::size_t n)
    {
        const std::size_t have = at < size ? std::min(n, size - at) : 0;
        std::memcpy(dst, data + at, have);
        std::memset(dst + have, 0, n - have);
        at += have;
    }
};

QImage pictureFrom(Bytes& b, std::uint8_t formatByte, int w, int h)
{
    QImage img(w, h, kFormats[formatByte % std::size(kFormats)]);
    if (img.isNull())
        std::abort();
    const int colours = img.format() == QImage::Format_Indexed8 ? 1 + b.next() : img.depth() == 1 ? 2 : 0;
    if (colours > 0) {
        QList<QRgb> table(colours);
        for (QRgb& c : table)
            c = qRgba(b.next(), b.next(), b.next(), b.next());
        img.setColorTable(table);
    }
    for (int y = 0; y < h; ++y) {
        b.fill(img.scanLine(y), std::size_t(img.bytesPerLine()));
        // A decoder's indexed picture indexes its own table only.
        if (img.format() == QImage::Format_Indexed8)
            for (int x = 0; x < w; ++x)
                img.scanLine(y)[x] = std::uint8_t(img.scanLine(y)[x] % colours);
    }
    return img;
}

void checkMask(const std::vector<std::uint8_t>& mask, std::size_t cells)
{
    if (mask.size() != cells)
        std::abort();
    for (std::uint8_t m : mask)
        if (m > 1)
            std::abort();
}

// What a layout picture (a file, the paint program's file or a pasted one) gives: the picture
// over white and its mask over a small grid.
void layoutPicture(const QImage& picture, std::uint8_t p0, std::uint8_t p1, std::uint8_t p2)
{
    const QImage white = layoutview::CompositeOverWhite(picture);
    if (white.isNull() || white.size() != picture.size() || white.format() != QImage::Format_RGB32)
        std::abort();
    const int cols = 1 + p0 % 40, rows = 1 + p1 % 40;
    const int shift = int(p2) - 128;
    const layoutview::PictureRect rect{shift, -shift, cols * 10 + shift * 3, rows * 10 - shift};
    checkMask(layoutview::BuildPictureMask(white, rect, cols, rows), std::size_t(cols) * std::size_t(rows));
    checkMask(layoutview::BuildPictureMask(white, layoutview::DefaultPictureRect(cols, rows), cols, rows),
              std::size_t(cols) * std::size_t(rows));
}

void identify(const QImage& picture, std::uint8_t p0, std::uint8_t p1, std::uint8_t p2)
{
    const QImage white = layoutview::CompositeOverWhite(picture);
    const pixels::Blobs blobs = pixels::FindLamps(white);
    for (const QPoint& c : blobs.centroids)
        if (c.x() < 0 || c.y() < 0 || c.x() >= white.width() || c.y() >= white.height())
            std::abort();
    const auto region = pixels::RegionOf(blobs.centroids);
    if (!region)
        return;
    const float sx = 0.05f + float(p0) / 16, sy = 0.05f + float(p1) / 16;
    const unsigned extra = p2 % 8;
    const pixels::Placement placed = pixels::PlacePictureLamps(blobs.centroids, *region, unsigned(region->width()) + extra,
                                                               unsigned(region->height()) + extra, sx, sy);
    if (placed.ok()) {
        if (placed.picture.size() != QSize(placed.cols, placed.rows))
            std::abort();
        if (placed.placed + placed.unplaced != int(blobs.centroids.size()))
            std::abort();
    }
}

// The picture into frames: a page of a picture sequence, the material import's frame, the
// paint program's edited frame (also into a frame in mini mode's compacted form).
void frames(const QImage& picture, std::uint8_t p0, std::uint8_t p1, std::uint8_t p2)
{
    const int w = 1 + p0 % 48, h = 1 + p1 % 48;
    const std::uint8_t bg[3] = {p2, std::uint8_t(p2 * 3), std::uint8_t(p2 * 7)};
    CFrameData frame(w, h, bg);
    if (!frame.HasBody())
        frame.AllocateBody();
    frameimg::ImageToFrame(picture, frame, int(p2 % 16) - 8, int(p2 / 16) - 8);
    QImage page(w, h, frameimg::kFormat);
    frameimg::FillBgr(page, bg);
    {
        QPainter p(&page);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRect(0, 0, w, h), picture);
    }
    frameimg::ImageToFrame(page, frame);
    CFrameDataWY wy(w, h, nullptr);
    frameimg::ImageToFrameWY(picture, wy, frameimg::WYRule(p2 % 3));
    const QImage onFrame = media::PictureOnFrame(picture, w, h, p2 & 1, bg);
    if (onFrame.size() != QSize(w, h))
        std::abort();
    frameimg::ImageToFrame(onFrame, frame);
    if (!capture::PictureIntoFrame(picture, frame))
        std::abort();
    if (frameimg::ToImage(frame).size() != QSize(w, h))
        std::abort();
}

// A canvas picture of the file, drawn, written and read back.
void canvasPicture(const QImage& picture, std::uint8_t p0, std::uint8_t p1, std::uint8_t p2)
{
    CPicture shape;
    shape.m_bitmap = picture.convertToFormat(QImage::Format_ARGB32);
    shape.m_w = float(picture.width());
    shape.m_h = float(picture.height());
    shape.m_x = float(int(p0) - 128);
    shape.m_y = float(int(p1) - 128);
    shape.m_pivot = std::uint8_t(p2 % 9);
    shape.m_rotation = std::int16_t(p2 * 7);
    QImage canvas(64, 48, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(0);
    {
        QPainter p(&canvas);
        shape.Draw(p, canvas.rect(), 3, 2, 0.25f + float(p2 % 8) / 2, (p2 & 0x80) != 0);
    }
    gc::ByteWriter out;
    if (!shape.Save(out))
        std::abort();
    gc::ByteReader in(out.data());
    bool bad = false;
    const std::unique_ptr<CGraphic> back = LoadShape(in, 0, bad);
    const auto* read = dynamic_cast<const CPicture*>(back.get());
    if (bad || !read || read->m_bitmap.size() != shape.m_bitmap.size() || !in.atEnd())
        std::abort();
}

void sprite(const QImage& picture, std::uint8_t p0, std::uint8_t p1, std::uint8_t p2)
{
    const QImage s = design::MakeAlphaFromBrightness(picture);
    if (s.size() != picture.size())
        std::abort();
    design::ParticleParams params;
    params.edits[0] = int(p0) - 128;
    params.edits[4] = int(p1);
    design::ParticleSim sim(design::ResolveParticleRun(params, 20, 16));
    QImage frame(20, 16, QImage::Format_ARGB32);
    for (int k = 0; k < 3 + p2 % 8; ++k)
        design::RenderParticleFrame(sim, k, s, frame, 0xFF000000u);
}

// The layout view's paste: a picture, else the clipboard's text as a picture.
void pasted(const QImage& picture, std::uint8_t p0, std::uint8_t p1, std::uint8_t p2, const Bytes& b)
{
    layoutPicture(picture, p0, p1, p2);
    const std::size_t from = std::min(b.at, b.size), n = std::min<std::size_t>(b.size - from, 64);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(b.data + from), qsizetype(n));
    const QImage t = layoutview::TextPicture(text);
    if (!t.isNull())
        layoutPicture(t.scaled(std::min(t.width(), 64), std::min(t.height(), 64)), p0, p1, p2);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Text pictures need fonts: the offscreen platform gives them without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return 0;
    Bytes b{data, size, 8};
    const std::uint8_t mode = data[0], p0 = data[4], p1 = data[5], p2 = data[6];
    const int w = 1 + (data[2] & 63), h = 1 + (data[3] & 63);
    const QImage picture = pictureFrom(b, data[1], w, h);
    switch (mode % 7) {
    case 0: layoutPicture(picture, p0, p1, p2); break;
    case 1: identify(picture, p0, p1, p2); break;
    case 2: frames(picture, p0, p1, p2); break;
    case 3: canvasPicture(picture, p0, p1, p2); break;
    case 4: sprite(picture, p0, p1, p2); break;
    case 5: pasted(picture, p0, p1, p2, b); break;
    default:
        layoutPicture(picture, p0, p1, p2);
        identify(picture, p0, p1, p2);
        frames(picture, p0, p1, p2);
        break;
    }
    return 0;
}
