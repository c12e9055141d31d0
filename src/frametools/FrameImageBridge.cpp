#include "frametools/FrameImageBridge.h"

#include "core/model/FrameData.h"
#include "core/model/LampMask.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace frameimg {

namespace {

// The frame's pixels: its body, or the picture of its lamp buffer made into scratch.
const std::uint8_t* pictureOf(const CFrameData& frame, std::vector<std::uint8_t>& scratch)
{
    if (frame.HasBody())
        return frame.Body();
    scratch.assign(frame.BodyBytes(), 0);
    if (!ExpandFrameInto(frame, scratch))
        return nullptr;
    return scratch.data();
}

// The part of an image placed at (left, top) that lies inside a frame of w x h: columns
// x0 .. x1 - 1 and rows y0 .. y1 - 1 of the frame's picture.
struct Overlap {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};
Overlap overlap(int imgW, int imgH, int left, int top, int frameW, int frameH)
{
    Overlap o;
    o.x0 = std::max(left, 0);
    o.y0 = std::max(top, 0);
    o.x1 = static_cast<int>(std::min<long long>(static_cast<long long>(left) + imgW, frameW));
    o.y1 = static_cast<int>(std::min<long long>(static_cast<long long>(top) + imgH, frameH));
    return o;
}

// The image in a 32-bit layout the loops read (0xAARRGGBB words); a copy only for other formats.
QImage readable(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_ARGB32:
    case QImage::Format_RGB32: return image;
    default: return image.convertToFormat(kFormat);
    }
}

// The image's pixels into a frame body of P bytes per pixel at (left, top), each written
// by put(argb, pixel).
template <class Frame, class Put>
void writeImage(const QImage& image, Frame& frame, int left, int top, Put put)
{
    if (image.isNull())
        return;
    const QImage img = readable(image);
    const int fh = frame.Height();
    const Overlap o = overlap(img.width(), img.height(), left, top, frame.Width(), fh);
    if (o.Empty())
        return;
    for (int py = o.y0; py < o.y1; ++py) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(img.constScanLine(py - top)) + (o.x0 - left);
        std::uint8_t* dst = frame.Row(fh - 1 - py) + std::size_t(o.x0) * Frame::kPixelBytes;
        for (int x = o.x0; x < o.x1; ++x, dst += Frame::kPixelBytes)
            put(*src++, dst);
    }
}

} // namespace

void AreaToImage(const CFrameData& frame, const QRect& area, QImage& image)
{
    const int w = std::max(area.width(), 0), h = std::max(area.height(), 0);
    if (image.width() != w || image.height() != h || image.format() != kFormat)
        image = QImage(w, h, kFormat);
    if (image.isNull())
        return;
    image.fill(0xFF000000u);
    std::vector<std::uint8_t> scratch;
    const std::uint8_t* body = pictureOf(frame, scratch);
    if (!body)
        return;
    const int fh = frame.Height();
    const std::size_t stride = frame.StrideBytes();
    // The frame's picture rect seen from the image: frame pixel (x, y) is image pixel
    // (x - area.left, y - area.top).
    const Overlap o = overlap(frame.Width(), fh, -area.left(), -area.top(), w, h);
    for (int iy = o.y0; iy < o.y1; ++iy) {
        const int py = iy + area.top();
        const std::uint8_t* src = body + std::size_t(fh - 1 - py) * stride + std::size_t(o.x0 + area.left()) * 3;
        auto* dst = reinterpret_cast<std::uint32_t*>(image.scanLine(iy)) + o.x0;
        for (int x = o.x0; x < o.x1; ++x, src += 3)
            *dst++ = 0xFF000000u | (std::uint32_t(src[2]) << 16) | (std::uint32_t(src[1]) << 8) | src[0];
    }
}

QImage ToImage(const CFrameData& frame)
{
    QImage img;
    AreaToImage(frame, QRect(0, 0, frame.Width(), frame.Height()), img);
    return img;
}

void ImageToFrame(const QImage& image, CFrameData& frame, int left, int top)
{
    if (frame.HasBody())
        writeImage(image, frame, left, top, [](std::uint32_t v, std::uint8_t* dst) {
            dst[0] = std::uint8_t(v);
            dst[1] = std::uint8_t(v >> 8);
            dst[2] = std::uint8_t(v >> 16);
        });
}

void ApplyWYRule(WYRule rule, std::uint32_t argb, std::uint8_t* p)
{
    const std::uint8_t b = std::uint8_t(argb), g = std::uint8_t(argb >> 8), r = std::uint8_t(argb >> 16);
    switch (rule) {
    case WYRule::Colour:
        p[0] = b;
        p[1] = g;
        p[2] = r;
        break;
    case WYRule::GreyToW:
        if (r == g && g == b) {
            p[0] = p[1] = p[2] = 0;
            p[3] = r;
        } else {
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
        break;
    case WYRule::Text:
        p[0] = p[1] = p[2] = p[3] = p[4] = 0;
        if (r == g && g == b)
            p[3] = r;
        else if (r == g)
            p[4] = r;
        else {
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
        break;
    }
}

void ImageToFrameWY(const QImage& image, CFrameDataWY& frame, WYRule rule, int left, int top)
{
    if (frame.Body())
        writeImage(image, frame, left, top, [rule](std::uint32_t v, std::uint8_t* dst) { ApplyWYRule(rule, v, dst); });
}

void FillBgr(QImage& image, const std::uint8_t* bgr)
{
    if (!image.isNull())
        image.fill(ArgbOf(bgr));
}

} // namespace frameimg
