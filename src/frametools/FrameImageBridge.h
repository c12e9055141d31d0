#pragma once
// The one bridge between frame bodies and QImage pictures, for every frame tool that draws
// with QPainter (transitions, picture and text sequences, imports).
//
// Frame bodies are bottom-up (stored row 0 is the bottom row of the picture); images are
// top-down. Pictures are Format_ARGB32_Premultiplied (opaque where they come from a frame:
// 0xFFRRGGBB). An area is given in picture coordinates (rows from the top); every access is
// clipped to both the frame and the image, so that no call reads or writes outside either.
// A compacted frame (mini mode) gives the picture of its lamp buffer and is not changed.
#include <QImage>
#include <QRect>

#include <cstdint>

class CFrameData;
class CFrameDataWY;

namespace frameimg {

constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;

// The whole frame as a new picture of its size (a null image for a frame without pixels).
QImage ToImage(const CFrameData& frame);
// The area of the frame (picture rows from the top) into image, which is made
// area.width() x area.height() in kFormat when it is not already; pixels of the area outside
// the frame become opaque black. Reuses the image's memory across calls.
void AreaToImage(const CFrameData& frame, const QRect& area, QImage& image);

// Writes the image (any format; alpha is dropped) into the frame with its top-left corner at
// column left, picture row top; what falls outside the frame is dropped.
void ImageToFrame(const QImage& image, CFrameData& frame, int left = 0, int top = 0);

// How a picture's pixel goes into a 5-channel frame.
enum class WYRule {
    // B, G, R of the picture; W and Y keep what the frame held.
    Colour,
    // A grey pixel (R = G = B) becomes B = G = R = 0 with W = its level (Y kept); any other
    // pixel B, G, R (W and Y kept).
    GreyToW,
    // Typed text: R = G = B gives W = the level, R = G != B gives Y = R, otherwise B, G, R;
    // every other byte of the pixel 0.
    Text,
};
// The 5 bytes a picture pixel (0xAARRGGBB) gives under a rule; old: the frame's 5 bytes.
void ApplyWYRule(WYRule rule, std::uint32_t argb, std::uint8_t* pixel5);
// As ImageToFrame, into a 5-channel frame under the rule.
void ImageToFrameWY(const QImage& image, CFrameDataWY& frame, WYRule rule, int left = 0, int top = 0);

// Fills an image with an opaque colour given as B, G, R bytes.
void FillBgr(QImage& image, const std::uint8_t* bgr);
// The opaque ARGB value of B, G, R bytes.
inline std::uint32_t ArgbOf(const std::uint8_t* bgr)
{
    return 0xFF000000u | (std::uint32_t(bgr[2]) << 16) | (std::uint32_t(bgr[1]) << 8) | bgr[0];
}

} // namespace frameimg
