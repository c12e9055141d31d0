// The shapes' byte records (little-endian, IEEE single floats, no padding):
//
// ShapeRecord, 36 bytes for every shape:
//   u8 type id 1..12, u8 point mode, f32 x, y, w, h (a line: its second end in w, h),
//   u32 colour ARGB (bytes B, G, R, A), u8 pen width, i16 rotation, u8 filled, i16 row,
//   i16 column, u16 lamp rows, u16 lamp columns, i16 frame set (-1 none)
// then the tail of the class:
//   Bezier curve, polyline: u16 n, n x (f32 x, f32 y)
//   rounded rectangle: u16 corner radius
//   text: 32 bytes face name (its first 16 UTF-16LE units, zero-padded), u32 style bits,
//         u16 L = 2 x UTF-16 units of the text, L bytes of the text in the file code page,
//         zero-padded
//   picture: u8 pivot, i16 swing limit, f32 swing step, u32 W, u32 H, W x H x 4 bytes
//            B, G, R, A, rows from the top, no padding
//   star: u8 inner radius percent, u8 points
//   group: u16 n, n whole records
//   polygon: u8 sides
//   line, ellipse, rectangle, video: none
//
// Lamp points are never stored: the reader rebuilds them. One writer serves the documents, the
// canvas undo files and the player export, so they are the same bytes everywhere.
#include "canvas/shapes/Graphic.h"

#include "platform/ByteStream.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <limits>
#include <ostream>

namespace {

// Bytes of the base part, type byte included: the least a record takes.
constexpr std::uint64_t kBaseBytes = 36;

// The text as a record stores it: at most the units a 16-bit byte count of two per unit can
// name, never ending inside a surrogate pair.
QString StoredText(const QString& text)
{
    if (text.size() <= CText::kMaxTextUnits)
        return text;
    qsizetype n = CText::kMaxTextUnits;
    if (text[n - 1].isHighSurrogate())
        --n;
    return text.left(n);
}

} // namespace

bool CGraphic::Save(gc::ByteWriter& out) const
{
    SaveBase(out);
    return out.ok();
}

bool SaveRecordToStream(std::ostream& out, const std::function<bool(gc::ByteWriter&)>& save)
{
    gc::ByteWriter w;
    if (!save(w))
        return false;
    const QByteArray& bytes = w.data();
    out.write(bytes.constData(), std::streamsize(bytes.size()));
    return bool(out);
}

bool CGraphic::SaveToStream(std::ostream& out) const
{
    return SaveRecordToStream(out, [this](gc::ByteWriter& w) { return Save(w); });
}

void CGraphic::SaveBase(gc::ByteWriter& out) const
{
    out.u8(std::uint8_t(m_type));
    out.u8(m_pointMode);
    out.f32(m_x);
    out.f32(m_y);
    out.f32(m_w);
    out.f32(m_h);
    out.u32(m_color);
    out.u8(m_penWidth);
    out.i16(m_rotation);
    out.u8(m_filled);
    out.i16(m_row);
    out.i16(m_col);
    out.u16(m_lampRows);
    out.u16(m_lampCols);
    out.i16(m_frameSet);
}

bool CGraphic::Load(gc::ByteReader& in, int)
{
    return LoadBase(in);
}

bool CGraphic::LoadBase(gc::ByteReader& in)
{
    // The type byte was read by the caller.
    if (!in.need(kBaseBytes - 1))
        return false;
    m_pointMode = in.u8();
    m_x = in.f32();
    m_y = in.f32();
    m_w = in.f32();
    m_h = in.f32();
    m_color = in.u32();
    m_penWidth = in.u8();
    m_rotation = in.i16();
    m_filled = in.u8();
    m_row = in.i16();
    m_col = in.i16();
    m_lampRows = in.u16();
    m_lampCols = in.u16();
    m_frameSet = in.i16();
    return in.ok();
}

std::unique_ptr<CGraphic> LoadShape(gc::ByteReader& in, int depth, bool& bad)
{
    bad = true;
    const std::uint8_t type = in.u8();
    if (!in.ok())
        return nullptr;
    std::unique_ptr<CGraphic> shape = MakeShape(type);
    if (!shape) {
        in.fail("unknown shape type");
        return nullptr;
    }
    if (!shape->Load(in, depth))
        return nullptr;
    shape->BuildPoints(-1);
    bad = false;
    return shape;
}

// ---- nodes ----

bool CNodeShape::Save(gc::ByteWriter& out) const
{
    if (m_nodes.size() > std::numeric_limits<std::uint16_t>::max())
        return false;
    SaveBase(out);
    out.u16(std::uint16_t(m_nodes.size()));
    for (const PointF& p : m_nodes) {
        out.f32(p.x);
        out.f32(p.y);
    }
    return out.ok();
}

bool CNodeShape::Load(gc::ByteReader& in, int)
{
    if (!LoadBase(in))
        return false;
    const std::uint16_t n = in.u16();
    if (!in.needArray(n, 8))
        return false;
    std::vector<PointF> nodes(n);
    for (PointF& p : nodes) {
        p.x = in.f32();
        p.y = in.f32();
    }
    if (!in.ok())
        return false;
    m_nodes = std::move(nodes);
    return true;
}

// ---- fixed tails ----

bool CRoundRect::Save(gc::ByteWriter& out) const
{
    SaveBase(out);
    out.u16(m_corner);
    return out.ok();
}

bool CRoundRect::Load(gc::ByteReader& in, int)
{
    if (!LoadBase(in))
        return false;
    m_corner = in.u16();
    return in.ok();
}

bool CPolyStar::Save(gc::ByteWriter& out) const
{
    SaveBase(out);
    out.u8(m_innerPercent);
    out.u8(m_starPoints);
    return out.ok();
}

bool CPolyStar::Load(gc::ByteReader& in, int)
{
    if (!LoadBase(in))
        return false;
    m_innerPercent = in.u8();
    m_starPoints = in.u8();
    return in.ok();
}

bool CPolygon::Save(gc::ByteWriter& out) const
{
    SaveBase(out);
    out.u8(m_sides);
    return out.ok();
}

bool CPolygon::Load(gc::ByteReader& in, int)
{
    if (!LoadBase(in))
        return false;
    m_sides = in.u8();
    return in.ok();
}

// ---- text ----

bool CText::Save(gc::ByteWriter& out) const
{
    SaveBase(out);
    for (int i = 0; i < 16; ++i)
        out.u16(m_faceName[i]);
    out.u32(m_fontStyle);
    const QString text = StoredText(m_text);
    const auto length = std::uint16_t(2 * text.size());
    // Two bytes a unit hold the text in every code page of the files; the rest is zeros.
    QByteArray bytes = gc::toAnsi(text);
    bytes.resize(length, '\0');
    out.u16(length);
    out.bytes(bytes);
    return out.ok();
}

bool CText::Load(gc::ByteReader& in, int)
{
    if (!LoadBase(in))
        return false;
    char16_t face[32] = {};
    for (int i = 0; i < 16; ++i)
        face[i] = in.u16();
    const std::uint32_t style = in.u32();
    const std::uint16_t length = in.u16();
    const std::uint8_t* bytes = in.view(length);
    if (!in.ok())
        return false;
    std::copy(std::begin(face), std::end(face), m_faceName);
    m_fontStyle = style;
    const auto* text = reinterpret_cast<const char*>(bytes);
    m_text = gc::fromAnsi(QByteArray(text, qsizetype(std::find(text, text + length, '\0') - text)));
    return true;
}

// ---- picture ----

bool CPicture::Save(gc::ByteWriter& out) const
{
    SaveBase(out);
    out.u8(m_pivot);
    out.i16(m_swingLimit);
    out.f32(m_swingStep);
    if (m_bitmap.isNull()) {
        out.u32(0);
        out.u32(0);
        return out.ok();
    }
    const QImage argb =
        m_bitmap.format() == QImage::Format_ARGB32 ? m_bitmap : m_bitmap.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return false;
    const int w = argb.width(), h = argb.height();
    out.u32(std::uint32_t(w));
    out.u32(std::uint32_t(h));
    // Rows from the top, four bytes a pixel (B, G, R, A on this little-endian format).
    for (int y = 0; y < h; ++y)
        out.bytes(argb.constScanLine(y), std::size_t(w) * 4);
    return out.ok();
}

bool CPicture::Load(gc::ByteReader& in, int)
{
    if (!LoadBase(in))
        return false;
    const std::uint8_t pivot = in.u8();
    const std::int16_t limit = in.i16();
    const float step = in.f32();
    const std::uint64_t w = in.u32();
    const std::uint64_t h = in.u32();
    if (!in.ok())
        return false;
    // The pixels must be there before anything is made for them.
    if (!in.needArray(w * h, 4))
        return false;
    QImage bitmap;
    if (w > 0 && h > 0) {
        if (w > std::uint64_t(std::numeric_limits<int>::max() / 4) || h > std::uint64_t(std::numeric_limits<int>::max())) {
            in.fail("picture too large");
            return false;
        }
        bitmap = QImage(int(w), int(h), QImage::Format_ARGB32);
        if (bitmap.isNull()) {
            in.fail("picture too large for memory");
            return false;
        }
        for (int y = 0; y < int(h); ++y)
            in.bytes(bitmap.scanLine(y), w * 4);
        if (!in.ok())
            return false;
    }
    m_pivot = pivot;
    m_swingLimit = limit;
    m_swingStep = step;
    m_bitmap = std::move(bitmap);
    return true;
}

// ---- group ----

bool CGroup::Save(gc::ByteWriter& out) const
{
    if (m_children.size() > std::size_t(kMaxListCount))
        return false;
    SaveBase(out);
    out.u16(std::uint16_t(m_children.size()));
    for (const auto& child : m_children)
        if (!child->Save(out))
            return false;
    return out.ok();
}

bool CGroup::Load(gc::ByteReader& in, int depth)
{
    if (!LoadBase(in))
        return false;
    if (depth >= kMaxShapeDepth) {
        in.fail("groups nested too deep");
        return false;
    }
    return LoadShapeList(in, depth + 1, m_children); // the children read so far stay
}

bool LoadShapeList(gc::ByteReader& in, int depth, std::vector<std::unique_ptr<CGraphic>>& out)
{
    const auto count = std::int16_t(in.u16());
    // Every shape takes at least a base part.
    if (!in.ok() || !in.needArray(std::uint64_t(std::max<int>(0, count)), kBaseBytes))
        return false;
    for (int i = 0; i < count; ++i) {
        bool bad = false;
        std::unique_ptr<CGraphic> shape = LoadShape(in, depth, bad);
        if (bad)
            return false;
        out.push_back(std::move(shape));
    }
    return true;
}
