#include "canvas/shapes/Layer.h"

#include "platform/ByteStream.h"
#include "platform/CodePage.h"

#include <cstdint>

CLayerList g_layerList;

namespace {

// The count a record stores as u16 and its readers take as signed: 32768 and more is none.
int signedCount(std::uint16_t stored)
{
    const auto n = static_cast<std::int16_t>(stored);
    return n > 0 ? n : 0;
}

// Bytes of every shape record before its tail, type byte included.
constexpr std::uint64_t kShapeBase = 36;

bool skipShape(gc::ByteReader& in, int depth);

// The shapes of a layer or group: a u16 count, then the records.
bool skipShapeList(gc::ByteReader& in, int depth)
{
    const int n = signedCount(in.u16());
    // Every record takes at least kShapeBase bytes: a count that cannot fit is refused
    // before any of it is walked.
    if (!in.needArray(std::uint64_t(n), kShapeBase))
        return false;
    for (int i = 0; i < n; ++i)
        if (!skipShape(in, depth))
            return false;
    return in.ok();
}

bool skipShape(gc::ByteReader& in, int depth)
{
    const std::uint8_t type = in.u8();
    if (!in.skip(kShapeBase - 1))
        return false;
    switch (type) {
    case 1: // line
    case 3: // ellipse
    case 4: // rectangle
    case 12: // video
        return true;
    case 2: // Bezier curve
    case 10: { // polyline: u16 nodes of two floats
        const std::uint16_t nodes = in.u16();
        return in.needArray(nodes, 8) && in.skip(std::uint64_t(nodes) * 8);
    }
    case 5: // rounded rectangle: corner radius
    case 8: // star: inner radius percentage and point count
        return in.skip(2);
    case 11: // polygon: side count
        return in.skip(1);
    case 6: { // text: face name, style bits, u16 byte count and the bytes
        if (!in.skip(32 + 4))
            return false;
        const std::uint16_t bytes = in.u16();
        return in.skip(bytes);
    }
    case 7: { // picture: pivot, swing limit, swing step, width, height, 4 bytes a pixel
        if (!in.skip(1 + 2 + 4))
            return false;
        const std::uint64_t w = in.u32();
        const std::uint64_t h = in.u32();
        if (!in.ok())
            return false;
        // w and h are below 2^32 each: w * h fits, the factor 4 is checked.
        return in.needArray(w * h, 4) && in.skip(w * h * 4);
    }
    case 9: // group: the children, each a whole record
        if (depth >= kMaxGroupDepth) {
            in.fail("groups nested too deep");
            return false;
        }
        return skipShapeList(in, depth + 1);
    default:
        in.fail("unknown shape type");
        return false;
    }
}

} // namespace

QString CLayer::CappedName(const QString& name)
{
    if (name.size() <= kMaxNameChars)
        return name;
    qsizetype n = kMaxNameChars;
    if (name[n - 1].isHighSurrogate() && name[n].isLowSurrogate())
        --n;
    return name.left(n);
}

void CLayer::Save(gc::ByteWriter& out) const
{
    const QString name = CappedName(m_name);
    // At most 2 x 127 + 1 = 255: each character takes at most two bytes in the code pages
    // of the files, and the terminating zero fits.
    const auto length = static_cast<std::uint8_t>(2 * name.size() + 1);
    const QByteArray field = gc::toFixedAnsi(name, kNameField);
    out.u8(length);
    out.bytes(field.constData(), length);
    out.u16(0); // no shapes yet
    out.u16(0); // so no mask shape
}

bool CLayer::Load(gc::ByteReader& in)
{
    const std::uint64_t start = in.pos();
    const std::uint8_t length = in.u8();
    const std::uint8_t* name = in.view(length);
    const int shapes = signedCount(in.u16());
    if (!in.ok())
        return false;
    if (shapes > 0) {
        in.seek(start);
        return false;
    }
    // Without shapes the mask position names none, whatever it holds.
    in.u16();
    if (!in.ok())
        return false;
    SetName(length ? gc::fromFixedAnsi(reinterpret_cast<const char*>(name), length) : QString());
    m_visible = true;
    return true;
}

bool SkipLayerRecord(gc::ByteReader& in)
{
    const std::uint8_t length = in.u8();
    if (!in.skip(length))
        return false;
    if (!skipShapeList(in, 0))
        return false;
    in.u16();
    return in.ok();
}
