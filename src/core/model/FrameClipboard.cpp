#include "core/model/FrameClipboard.h"

#include "core/model/FrameManager.h"
#include "core/model/LampMask.h"

#include <cstring>
#include <limits>
#include <new>

std::uint64_t FrameClipboardBlock::BlockBytes(int width, int height, int frames)
{
    if (width < 0 || height < 0 || frames < 0)
        return 0;
    return kHeadBytes + std::uint64_t(frames) * std::uint64_t(height) * CFrameData::Stride(width);
}

bool FrameClipboardBlock::Encode(std::span<const CFrameData* const> frames, int width, int height, QByteArray& out)
{
    if (frames.empty() || frames.size() > std::size_t(kMaxFrames) || width < 1 || height < 1 || width > kMaxSide ||
        height > kMaxSide)
        return false;
    for (const CFrameData* f : frames)
        if (!f || f->Width() != width || f->Height() != height)
            return false;
    const std::uint64_t total = BlockBytes(width, height, static_cast<int>(frames.size()));
    if (total > std::uint64_t(std::numeric_limits<qsizetype>::max()))
        return false;
    QByteArray block;
    try {
        block = QByteArray(static_cast<qsizetype>(total), Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto* p = reinterpret_cast<std::uint8_t*>(block.data());
    const std::uint16_t head[3] = {std::uint16_t(width), std::uint16_t(height), std::uint16_t(frames.size())};
    for (int i = 0; i < 3; ++i) {
        p[2 * i] = static_cast<std::uint8_t>(head[i]);
        p[2 * i + 1] = static_cast<std::uint8_t>(head[i] >> 8);
    }
    p += kHeadBytes;
    const std::size_t stride = CFrameData::Stride(width);
    const std::size_t pix = std::size_t(width) * 3;
    const std::size_t bodyBytes = stride * std::size_t(height);
    for (const CFrameData* f : frames) {
        ExpandFrameInto(*f, std::span<std::uint8_t>(p, bodyBytes));
        if (stride != pix)
            for (int y = 0; y < height; ++y)
                std::memset(p + std::size_t(y) * stride + pix, 0, stride - pix);
        p += bodyBytes;
    }
    out = std::move(block);
    return true;
}

bool FrameClipboardBlock::Encode(const TFrameList<CFrameData>& list, int first, int count, QByteArray& out)
{
    if (first < 0 || count < 1 || first > list.size() - count)
        return false;
    std::vector<const CFrameData*> frames;
    frames.reserve(std::size_t(count));
    for (int i = first; i < first + count; ++i)
        frames.push_back(list.get(i));
    const CFrameData* f0 = frames.front();
    return Encode(frames, f0->Width(), f0->Height(), out);
}

bool FrameClipboardBlock::Decode(const QByteArray& bytes, FrameClipboardBlock& out)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::uint64_t size = std::uint64_t(bytes.size());
    if (size < kHeadBytes)
        return false;
    const int w = p[0] | (p[1] << 8);
    const int h = p[2] | (p[3] << 8);
    const int n = p[4] | (p[5] << 8);
    if (w < 1 || h < 1 || size < BlockBytes(w, h, n))
        return false;
    const std::size_t bodyBytes = CFrameData::Stride(w) * std::size_t(h);
    const std::size_t pix = std::size_t(w) * 3;
    FrameClipboardBlock block;
    block.m_width = w;
    block.m_height = h;
    try {
        block.m_frames.reserve(std::size_t(n));
        const std::uint8_t* src = p + kHeadBytes;
        for (int i = 0; i < n; ++i, src += bodyBytes) {
            std::unique_ptr<CFrameData> f = CFrameData::CreateForRead(w, h);
            std::memcpy(f->Body(), src, bodyBytes);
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
