#pragma once
// The sizes the harnesses let through to the readers. The readers take frame sets of up to
// 65535 x 65535 and shapes of any box (their own limits stay as they are); but a few bytes can
// ask for a blank frame of many megabytes, or a curve so large that its outline is halved to
// the deepest level, and runs then make hundreds of inputs a second instead of thousands. The
// harnesses pass an input on only when the frames it declares are small, and lower the depth
// to which curves are flattened.
#include "canvas/shapes/ShapePaths.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The largest frame (width x height) a harness lets through.
inline constexpr std::uint64_t kFuzzMaxFramePixels = 64 * 64;
// How deep a harness lets curves be halved (the programs go to shapes::kMaxFlattenDepth).
inline constexpr int kFuzzFlattenDepth = 8;

inline std::uint32_t FuzzU32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v; // the build machines are little-endian, as the files are
}

// Whether the frame-set section at data + at declares only frames within the cap (a section
// too short to tell is let through: the reader refuses it on its own).
inline bool FuzzSectionWithinCap(const std::uint8_t* data, std::size_t size, std::size_t at)
{
    if (at > size || size - at < 4)
        return true;
    const std::uint64_t n = FuzzU32(data + at);
    for (std::uint64_t i = 0; i < n && i < 16 && at + 12 + 8 * i <= size; ++i) {
        const std::int32_t w = std::int32_t(FuzzU32(data + at + 4 + 8 * i));
        const std::int32_t h = std::int32_t(FuzzU32(data + at + 8 + 8 * i));
        if (w > 0 && h > 0 && std::uint64_t(w) * std::uint64_t(h) > kFuzzMaxFramePixels)
            return false;
    }
    return true;
}

// The same for a document: version 0 names its one set's size in its head, version 1 carries
// a section after it.
inline bool FuzzDocumentWithinCap(const std::uint8_t* data, std::size_t size)
{
    if (size < 18 || std::memcmp(data, "qoxa", 4) != 0)
        return true;
    if (data[4] == '0') {
        const std::uint64_t rows = std::uint64_t(data[10] | (data[11] << 8));
        const std::uint64_t cols = std::uint64_t(data[12] | (data[13] << 8));
        return rows * cols <= kFuzzMaxFramePixels;
    }
    return FuzzSectionWithinCap(data, size, 18);
}

// Lowers the flattening depth once, for the harnesses whose readers build shapes.
inline void FuzzCapShapes()
{
    static const bool capped = (shapes::SetFlattenDepthLimit(kFuzzFlattenDepth), true);
    (void)capped;
}
