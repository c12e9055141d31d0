#pragma once
// The two frame classes of the editor: a 24-bit frame (B, G, R) and a 5-channel frame
// (B, G, R, W, Y), and the operations the effects, frame tools and imports apply to their
// pixels.
//
// A pixel body is a bottom-up bitmap: stored row 0 is the bottom row of the picture, and
// within a row pixels run from left to right. Each row is padded to a multiple of 4 bytes;
// the padding is part of the body, is kept at zero and is copied and written with it.
//
// Every frame knows its own width, height and row stride, and every operation is bounded by
// them: rectangles are clipped to the frame, sources of another size are used where they
// overlap. Rectangles are x0, y0, x1, y1 with x1 and y1 exclusive, x in pixels from the left,
// y in stored rows from the bottom.
//
// In mini mode (CGlowcastApp::m_mini) a 24-bit frame may drop its body and keep only the
// colours of the wired lamps in its lamp buffer (see LampMask.h).
#include "platform/FrameBodyPool.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// A lamp mask (LampMask.h), shared by the frames whose lamp buffers were made through it.
using LampMaskPtr = std::shared_ptr<const std::vector<std::uint8_t>>;

class CFrameData {
public:
    // Bytes per pixel.
    static constexpr int kPixelBytes = 3;
    // Row stride of a 24-bit body: 3 x width rounded up to a multiple of 4 (0 for width <= 0).
    static std::size_t Stride(int width);

    // Body: a copy of the source's picture when a source is given (a compacted source is
    // expanded into the copy through the lamp mask; a source of another size is copied where
    // the two overlap), otherwise all zero. In mini mode also a lamp buffer: a copy of the
    // source's (with its mask), or 3 x TotalLampCount() zero bytes when there is none to copy.
    CFrameData(int width, int height, const CFrameData* source);
    CFrameData(int width, int height, std::nullptr_t)
        : CFrameData(width, height, static_cast<const CFrameData*>(nullptr)) {}
    // Every pixel = color[0], color[1], color[2] (B, G, R). In mini mode also a lamp buffer of
    // 3 x TotalLampCount() bytes, every entry the same colour.
    CFrameData(int width, int height, const std::uint8_t* color);
    // Every pixel = b, g, r; never a lamp buffer.
    CFrameData(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // A frame whose body the caller fills completely at once (readers): the body bytes are
    // unspecified until written. It has no lamp buffer (compacting it makes one).
    static std::unique_ptr<CFrameData> CreateForRead(int width, int height);
    ~CFrameData();

    CFrameData(const CFrameData&) = delete;
    CFrameData& operator=(const CFrameData&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::size_t StrideBytes() const { return m_stride; }
    // stride x height: the size of the body when there is one.
    std::size_t BodyBytes() const { return m_stride * static_cast<std::size_t>(m_height); }

    bool HasBody() const { return m_body != nullptr; }
    // Null while the frame is compacted.
    std::uint8_t* Body() { return m_body.get(); }
    const std::uint8_t* Body() const { return m_body.get(); }
    // Stored row y (0 = bottom); null when there is no body or y is outside the frame.
    std::uint8_t* Row(int y);
    const std::uint8_t* Row(int y) const;
    // Gives the frame a body of zero bytes when it has none (keeps an existing body).
    void AllocateBody();
    // Frees the body (the frame is then compacted).
    void ReleaseBody();

    // The lamp buffer: 3 bytes (B, G, R) per wired lamp in stored-body order; empty when the
    // frame has none. Its length is what it holds, whatever the wiring is now.
    const std::vector<std::uint8_t>& Lamps() const { return m_lamps; }
    std::vector<std::uint8_t>& Lamps()
    {
        m_revision = NextRevision();
        return m_lamps;
    }
    // The mask the lamp buffer was taken through: set when the frame is compacted and copied
    // with the buffer, so that the buffer goes back to the cells it came from whatever the
    // wiring is by then. Null: the current wiring's mask of the frame's size.
    const LampMaskPtr& LampsMask() const { return m_lampsMask; }
    void SetLampsMask(LampMaskPtr mask)
    {
        m_revision = NextRevision();
        m_lampsMask = std::move(mask);
    }

    // A number that changes whenever what the frame shows without its body may change (its
    // lamp buffer is handed out for writing, its mask is set, its body is released); no two
    // frames ever share one. A picture made from a compacted frame stands while its revision
    // and the mask it was expanded through (LampMaskOf) stay the same.
    std::uint64_t Revision() const { return m_revision; }

    // The version of the frame's picture that a 5-channel twin can be in step with: a number
    // no other frame or picture has had, taken anew by every frame and by MarkWritten. Every
    // operation that writes an existing frame's picture marks it (the frame undo history does
    // so for every frame an operation is about to rewrite), so a twin made before then is
    // known to be stale.
    std::uint64_t PictureStamp() const { return m_picture; }
    void MarkWritten() { m_picture = NextRevision(); }

    // Paints the rectangle from the colour sequence (CurrentColorSequence()). key: 3 bytes,
    // pixels equal to it keep their value (null: no pixel is kept). start: a sequence
    // position (its low 16 bits, signed); direction 0..9, any other value changes nothing;
    // an empty sequence changes nothing.
    void FillRectWithSequence(int x0, int y0, int x1, int y1, const std::uint8_t* key, int start, int direction);
    // Pixels of the rectangle whose source pixel is not 0, 0, 0 take the source pixel.
    void OverlayNonBlack(const CFrameData& source, int x0, int y0, int x1, int y1);
    // The left half of the rectangle mirrored onto its right half, in every row y0 .. y1 - 1.
    void MirrorLeftRight(int x0, int y0, int x1, int y1);
    // The upper half of the rectangle (in the picture) mirrored onto its lower half.
    void MirrorTopBottom(int x0, int y0, int x1, int y1);
    // Sets every byte of the rectangle's pixels to value.
    void SetRectBytes(int x0, int y0, int x1, int y1, std::uint8_t value);

private:
    struct ForRead {};
    CFrameData(int width, int height, ForRead);
    static std::uint64_t NextRevision();

    int m_width = 0;
    int m_height = 0;
    std::size_t m_stride = 0;
    gc::FrameBodyPtr m_body;
    std::vector<std::uint8_t> m_lamps;
    LampMaskPtr m_lampsMask;
    std::uint64_t m_revision = NextRevision();
    std::uint64_t m_picture = NextRevision();
};

class CFrameDataWY {
public:
    static constexpr int kPixelBytes = 5;
    // Row stride of a 5-channel body: 5 x width rounded up to a multiple of 4.
    static std::size_t Stride(int width);

    // Body: a copy of the source's body where the two overlap, otherwise all zero.
    CFrameDataWY(int width, int height, const CFrameDataWY* source);
    CFrameDataWY(int width, int height, std::nullptr_t)
        : CFrameDataWY(width, height, static_cast<const CFrameDataWY*>(nullptr)) {}
    // Every pixel = value[0..4] (B, G, R, W, Y).
    CFrameDataWY(int width, int height, const std::uint8_t* value);
    // Every pixel = b, g, r, w, y.
    CFrameDataWY(int width, int height, std::uint8_t y, std::uint8_t w, std::uint8_t r, std::uint8_t g,
                 std::uint8_t b);
    ~CFrameDataWY();

    CFrameDataWY(const CFrameDataWY&) = delete;
    CFrameDataWY& operator=(const CFrameDataWY&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::size_t StrideBytes() const { return m_stride; }
    std::size_t BodyBytes() const { return m_stride * static_cast<std::size_t>(m_height); }
    std::uint8_t* Body() { return m_body.get(); }
    const std::uint8_t* Body() const { return m_body.get(); }
    std::uint8_t* Row(int y);
    const std::uint8_t* Row(int y) const;

    // As the 24-bit forms; the key is 5 bytes, a pixel takes B, G, R of the entry's 5-channel
    // colour, then its W level and its Y level; "black" is all five bytes 0.
    void FillRectWithSequenceWY(int x0, int y0, int x1, int y1, const std::uint8_t* key, int start, int direction);
    void OverlayNonBlack(const CFrameDataWY& source, int x0, int y0, int x1, int y1);
    void MirrorLeftRight(int x0, int y0, int x1, int y1);
    void MirrorTopBottom(int x0, int y0, int x1, int y1);
    void SetRectBytes(int x0, int y0, int x1, int y1, std::uint8_t value);

    // Whether this frame is the twin of frame's picture as it is now: it was made from it or
    // written beside it (by an operation that writes both kinds) since frame was last written.
    // A new frame and a copy are in step with nothing.
    bool InStepWith(const CFrameData& frame) const
    {
        return m_inStepWith != 0 && m_inStepWith == frame.PictureStamp() && m_width == frame.Width()
               && m_height == frame.Height();
    }
    void MarkInStepWith(const CFrameData& frame) { m_inStepWith = frame.PictureStamp(); }

private:
    int m_width = 0;
    int m_height = 0;
    std::size_t m_stride = 0;
    gc::FrameBodyPtr m_body;
    std::uint64_t m_inStepWith = 0;
};

// Copies B, G, R of every pixel of the source into the first three bytes of the matching
// pixel of the destination, where the two frames overlap, each with its own stride; W and Y
// stay. A compacted source gives its expanded picture. A destination of the source's size is
// then in step with it.
void CopyFrameToWY(const CFrameData& source, CFrameDataWY& dest);

// Grey conversion, active only while CGlowcastApp::m_blackWhite is set: grey =
// 0.114 B + 0.587 G + 0.299 R in double precision, truncated. ToGray writes grey into B, G
// and R; ToGrayWY sets B, G and R to 0, writes grey into W and keeps Y.
void ToGray(CFrameData& frame);
void ToGrayWY(CFrameDataWY& frame);
// The same over a bare body of width x height pixels; nothing when the body is shorter than
// stride x height.
void ToGray(std::span<std::uint8_t> body, int width, int height);
void ToGrayWY(std::span<std::uint8_t> body, int width, int height);
// The grey value of one pixel (the formula above, whatever the setting).
std::uint8_t GrayOf(std::uint8_t b, std::uint8_t g, std::uint8_t r);
