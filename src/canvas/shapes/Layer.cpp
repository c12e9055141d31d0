/*
 * Writes and reads a layer as a binary record: name, shapes, then the mask's position. Save and
 * Load walk the same fields in the same order, so a change to one needs its match in the other.
 * Visibility is not stored; Load turns it on.
 */
#include "canvas/shapes/Layer.h"

#include "platform/ByteStream.h"
#include "platform/CodePage.h"

#include <cstdint>

CLayerList g_layerList;

QString CLayer::CappedName(const QString& name)
{
    if (name.size() <= kMaxNameChars)
        return name;
    qsizetype n = kMaxNameChars;
    // A pair at indices 126 and 127 would be split by the cut, so 126 units are kept.
    if (name[n - 1].isHighSurrogate() && name[n].isLowSurrogate())
        --n;
    return name.left(n);
}

bool CLayer::Save(gc::ByteWriter& out) const
{
    // Refused before the first byte goes out; a shape that fails later leaves a partial record in
    // out.
    if (m_shapes.size() > std::size_t(kMaxListCount))
        return false;
    const QString name = CappedName(m_name);
    // At most 2 x 127 + 1 = 255: each character takes at most two bytes in the code pages
    // of the files, and the terminating zero fits.
    const auto length = static_cast<std::uint8_t>(2 * name.size() + 1);
    const QByteArray field = gc::toFixedAnsi(name, kNameField);
    out.u8(length);
    out.bytes(field.constData(), length);
    out.u16(static_cast<std::uint16_t>(m_shapes.size()));
    std::uint16_t mask = 0;
    for (std::size_t i = 0; i < m_shapes.size(); ++i) {
        if (!m_shapes[i]->Save(out))
            return false;
        if (m_shapes[i].get() == m_pMask)
            mask = static_cast<std::uint16_t>(i + 1);
    }
    out.u16(mask);
    return out.ok();
}

bool CLayer::SaveToStream(std::ostream& out) const
{
    return SaveRecordToStream(out, [this](gc::ByteWriter& w) { return Save(w); });
}

bool CLayer::Load(gc::ByteReader& in)
{
    const std::uint8_t length = in.u8();
    const std::uint8_t* name = in.view(length);
    if (!in.ok())
        return false;
    SetName(length ? gc::fromFixedAnsi(reinterpret_cast<const char*>(name), length) : QString());
    m_visible = true;
    if (!LoadShapeList(in, 0, m_shapes))
        return false;
    const std::uint16_t mask = in.u16();
    if (!in.ok())
        return false;
    // A position past the list, such as 3 with two shapes, means no mask and does not fail the
    // load.
    m_pMask = mask > 0 && mask <= m_shapes.size() ? m_shapes[mask - 1].get() : nullptr;
    return true;
}
