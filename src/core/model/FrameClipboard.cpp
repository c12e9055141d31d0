/*
 * Packs equally sized frames into one byte block and unpacks such a block into new frames. The
 * block holds width, height and frame count as 16-bit values, then the frame bodies with padded
 * rows. Encode and Decode both take the block's size from BlockBytes, so the two directions must
 * change together. Each replaces its output only after everything succeeded.
 */
#include "core/model/FrameClipboard.h"

#include "core/model/FrameManager.h"
#include "core/model/LampMask.h"
#include "platform/ByteStream.h"

#include <cstring>
#include <limits>
#include <new>

std::uint64_t FrameClipboardBlock::BlockBytes(int width, int height, int frames)
{
    if (width < 0 || height < 0 || frames < 0)
        return 0;
    // Widened to 64 bits before multiplying. Three frames of 5 x 2 take 3 * 2 * 16 = 96 bytes
    // after the head.
    return kHeadBytes + std::uint64_t(frames) * std::uint64_t(height) * CFrameData::Stride(width);
}

bool FrameClipboardBlock::Encode(std::span<const CFrameData* const> frames, int width, int height, QByteArray& out)
{
    if (frames.empty() || frames.size() > std::size_t(kMaxFrames) || width < 1 || height < 1 || width > kMaxSide ||
        height > kMaxSide)
        return false;
    // The head stores one size for all frames, so a single differing frame refuses the whole
    // block.
    for (const CFrameData* f : frames)
        if (!f || f->Width() != width || f->Height() != height)
            return false;
    const std::uint64_t total = BlockBytes(width, height, static_cast<int>(frames.size()));
    if (total > std::uint64_t(std::numeric_limits<qsizetype>::max()))
        return false;
    const std::size_t stride = CFrameData::Stride(width);
    const std::size_t pix = std::size_t(width) * 3;
    const std::size_t bodyBytes = stride * std::size_t(height);
    gc::ByteWriter block;
    try {
        block.reserve(static_cast<std::size_t>(total));
        block.u16(std::uint16_t(width));
        block.u16(std::uint16_t(height));
        block.u16(std::uint16_t(frames.size()));
        for (const CFrameData* f : frames) {
            const std::span<std::uint8_t> body = block.extend(bodyBytes);
            ExpandFrameInto(*f, body);
            // Clears the padding at the end of each row, so the block carries no stray bytes
            // there.
            if (stride != pix)
                for (int y = 0; y < height; ++y)
                    std::memset(body.data() + std::size_t(y) * stride + pix, 0, stride - pix);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    out = block.take();
    return true;
}

bool FrameClipboardBlock::Encode(const TFrameList<CFrameData>& list, int first, int count, QByteArray& out)
{
    // Written as a subtraction so that first + count cannot overflow. With 10 frames and a count
    // of 4, first may be at most 6; a count above the list size makes the right side negative and
    // refuses any first.
    if (first < 0 || count < 1 || first > list.size() - count)
        return false;
    std::vector<const CFrameData*> frames;
    frames.reserve(std::size_t(count));
    for (int i = first; i < first + count; ++i)
        frames.push_back(list.get(i));
    // The first frame sets the block's size, and the call below refuses the range if another frame
    // differs.
    const CFrameData* f0 = frames.front();
    return Encode(frames, f0->Width(), f0->Height(), out);
}

bool FrameClipboardBlock::Decode(const QByteArray& bytes, FrameClipboardBlock& out)
{
    gc::ByteReader in(bytes);
    const int w = in.u16();
    const int h = in.u16();
    const int n = in.u16();
    // Extra bytes after the last body are accepted, fewer are refused. A count of zero passes and
    // gives a block with a size but no frames.
    if (!in.ok() || w < 1 || h < 1 || std::uint64_t(bytes.size()) < BlockBytes(w, h, n))
        return false;
    const std::size_t bodyBytes = CFrameData::Stride(w) * std::size_t(h);
    const std::size_t pix = std::size_t(w) * 3;
    FrameClipboardBlock block;
    block.m_width = w;
    block.m_height = h;
    try {
        block.m_frames.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            std::unique_ptr<CFrameData> f = CFrameData::CreateForRead(w, h);
            // Needs no check of its own, since the length test above already covered all n bodies.
            in.bytes(f->Body(), bodyBytes);
            if (f->StrideBytes() != pix)
                for (int y = 0; y < h; ++y)
                    std::memset(f->Row(y) + pix, 0, f->StrideBytes() - pix);
            block.m_frames.push_back(std::move(f));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    out = std::move(block);
    return true;
}
