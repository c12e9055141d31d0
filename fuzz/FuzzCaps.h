#pragma once
// The sizes the harnesses let through to the readers. The readers take frame sets of up to
// 65535 x 65535 and shapes of any box (their own limits stay as they are); but a few bytes can
// ask for a blank frame of many megabytes, or a curve so large that its outline is halved to
// the deepest level, and runs then make hundreds of inputs a second instead of thousands. The
// harnesses pass an input on only when the frames it declares are small, and lower the depth
// to which curves are flattened. Shapes are let through with few lamps: every lamp of up to
// 32767 a shape is placed along its outline as the shape is read.
#include "canvas/shapes/ShapePaths.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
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


// The most lamps a shape a harness lets through may have.
inline constexpr int kFuzzMaxLamps = 256;

inline std::uint16_t FuzzU16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// Walks a list of shape records (u16 count, then the records) from data + at, as far as the
// bytes go, and says whether every shape in it asks for at most kFuzzMaxLamps lamps. Records
// the reader would refuse end the walk (true: the reader refuses them on its own). at is left
// after the list.
inline bool FuzzShapesWithinCap(const std::uint8_t* data, std::size_t size, std::size_t& at, int depth = 0)
{
    constexpr std::size_t kBase = 36; // type, point mode, box, colour, ... lamp rows at 30, columns at 32
    if (at > size || size - at < 2)
        return true;
    const int count = std::int16_t(FuzzU16(data + at));
    at += 2;
    for (int i = 0; i < count; ++i) {
        if (size - at < kBase)
            return true;
        const std::uint8_t* r = data + at;
        if (std::max<int>(std::int16_t(FuzzU16(r + 30)), std::int16_t(FuzzU16(r + 32))) > kFuzzMaxLamps)
            return false;
        at += kBase;
        std::uint64_t tail = 0;
        switch (r[0]) {
        case 1: case 3: case 4: case 12: break;       // line, ellipse, rectangle, video
        case 2: case 10:                              // bezier, polyline: u16 nodes of 8 bytes
            if (size - at < 2)
                return true;
            tail = 2 + 8 * std::uint64_t(FuzzU16(data + at));
            break;
        case 5: tail = 2; break;                      // round rectangle: corner
        case 8: tail = 2; break;                      // star: inner percentage, points
        case 11: tail = 1; break;                     // polygon: sides
        case 6:                                       // text: face, style, u16 length, bytes
            if (size - at < 38)
                return true;
            tail = 38 + std::uint64_t(FuzzU16(data + at + 36));
            break;
        case 7: {                                     // picture: pivot, limit, step, u32 w, u32 h, pixels
            if (size - at < 15)
                return true;
            const std::uint64_t w = FuzzU32(data + at + 7), h = FuzzU32(data + at + 11);
            tail = 15 + 4 * w * h;                    // w, h < 2^32: no overflow in 64 bits
            break;
        }
        case 9:                                       // group: its own list
            if (depth >= 16)
                return true;
            if (!FuzzShapesWithinCap(data, size, at, depth + 1))
                return false;
            continue;
        default: return true;
        }
        if (tail > size - at)
            return true;
        at += std::size_t(tail);
    }
    return true;
}

// Where the frame-set section at data + at ends (past size when it is cut short).
inline std::uint64_t FuzzSectionEnd(const std::uint8_t* data, std::size_t size, std::size_t at)
{
    if (at > size || size - at < 4)
        return std::uint64_t(size) + 1;
    const std::uint64_t n = FuzzU32(data + at);
    if (n > 16 || size - at < 4 + 8 * n)
        return std::uint64_t(size) + 1;
    std::uint64_t end = at + 4 + 8 * n;
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint64_t w = FuzzU32(data + at + 4 + 8 * i) & 0xFFFF, h = FuzzU32(data + at + 8 + 8 * i) & 0xFFFF;
        end += 260; // the name
        if (end + 4 > size)
            return std::uint64_t(size) + 1;
        const std::uint64_t frames = FuzzU32(data + end);
        end += 4 + frames * (((3 * w + 3) & ~std::uint64_t(3)) * h);
        if (end > size)
            return std::uint64_t(size) + 1;
    }
    return end;
}

// The same for a document: version 0 names its one set's size in its head, version 1 carries
// a section after it, then the canvas size and its layers, whose shapes keep to the lamp cap.
inline bool FuzzDocumentWithinCap(const std::uint8_t* data, std::size_t size)
{
    if (size < 18 || std::memcmp(data, "qoxa", 4) != 0)
        return true;
    if (data[4] == '0') {
        const std::uint64_t rows = FuzzU16(data + 10), cols = FuzzU16(data + 12);
        return rows * cols <= kFuzzMaxFramePixels;
    }
    if (!FuzzSectionWithinCap(data, size, 18))
        return false;
    const std::uint64_t end = FuzzSectionEnd(data, size, 18);
    if (end + 6 > size)
        return true;
    std::size_t at = std::size_t(end) + 6;
    for (int i = 0; i < std::int16_t(FuzzU16(data + end + 4)) && at < size; ++i) {
        at += 1 + std::size_t(data[at]);
        if (!FuzzShapesWithinCap(data, size, at))
            return false;
        at += 2; // the mask
    }
    return true;
}

// Lowers the flattening depth once, for the harnesses whose readers build shapes.
inline void FuzzCapShapes()
{
    static const bool capped = (shapes::SetFlattenDepthLimit(kFuzzFlattenDepth), true);
    (void)capped;
}
