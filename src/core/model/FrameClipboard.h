#pragma once
// The frames on the clipboard (FrameClipboardBlock), little-endian:
//   u16 width W, u16 height H, u16 frame count n,
//   then n frame bodies of H rows of 3W + (W mod 4) bytes (B, G, R pixels and the row's zero
//   fill bytes; that is the 24-bit row stride), bottom row of each frame first.
// On the clipboard it travels under a private MIME type.
#include "core/model/FrameData.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

template <class F>
class TFrameList;

struct FrameClipboardBlock {
    static constexpr const char* kMimeType = "application/x-glowcast-frames";
    static constexpr int kHeadBytes = 6;
    static constexpr int kMaxFrames = 65535;
    static constexpr int kMaxSide = 65535;

    int m_width = 0;
    int m_height = 0;
    std::vector<std::unique_ptr<CFrameData>> m_frames;

    // The length of a block of n frames of width x height.
    static std::uint64_t BlockBytes(int width, int height, int frames);

    // Encodes the frames, each of width x height (a compacted frame is written expanded).
    // False, leaving out untouched, for no frames or more than 65535, a size outside
    // 1..65535 or a frame of another size.
    static bool Encode(std::span<const CFrameData* const> frames, int width, int height, QByteArray& out);
    // Frames first .. first + count - 1 of a list; false also when the range leaves the list.
    static bool Encode(const TFrameList<CFrameData>& list, int first, int count, QByteArray& out);

    // Decodes a block. False, leaving out untouched, when the block is shorter than its head
    // and n bodies, or W or H is 0.
    static bool Decode(const QByteArray& bytes, FrameClipboardBlock& out);
};
