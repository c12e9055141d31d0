// The shape family's model: defaults, bounds, moving and cloning. The records are in
// ShapeRecord.cpp.
#include "canvas/shapes/Graphic.h"

#include "canvas/shapes/ShapeEdit.h"
#include "canvas/shapes/ShapePaths.h"

#include <algorithm>
#include <cmath>
#include <ostream>

// ---- CGraphic ----

void CGraphic::Draw(QPainter&, const QRect&, float, float, float, bool) {}

void CGraphic::Rotate(float) {}

// Text, picture, group and video shapes keep this empty version, so rebuilding leaves their lamp
// points alone.
void CGraphic::BuildPoints(int) {}

void CGraphic::AddToPath(QPainterPath&, float, float, float) const {}

// The signed reading matters: rows 0xFFFF and columns 5 give max(-1, 5) = 5. The result can be
// zero or negative when both fields are.
int CGraphic::LampCount() const
{
    return std::max<int>(std::int16_t(m_lampRows), std::int16_t(m_lampCols));
}

float* CGraphic::GetBounds(float out[4])
{
    out[0] = m_x;
    out[1] = m_y;
    out[2] = m_w;
    out[3] = m_h;
    return out;
}

// Only the box moves here. Lamp points of box shapes are relative to the box centre, so they stay
// valid.
void CGraphic::Offset(float dx, float dy)
{
    m_x += dx;
    m_y += dy;
}

// Copies what all shapes share; each Clone adds its class's own data. A new CGraphic field must be
// added here too, or clones fall back to its default.
void CGraphic::CopyBase(const CGraphic& from)
{
    // The lamp arrays are copied by their own sizes: the lamp fields may have changed since
    // they were built.
    m_lampPoints = from.m_lampPoints;
    m_pieceEnds = from.m_pieceEnds;
    m_pointMode = from.m_pointMode;
    m_type = from.m_type;
    m_x = from.m_x;
    m_y = from.m_y;
    m_w = from.m_w;
    m_h = from.m_h;
    m_color = from.m_color;
    m_penWidth = from.m_penWidth;
    m_rotation = from.m_rotation;
    m_filled = from.m_filled;
    m_row = from.m_row;
    m_col = from.m_col;
    m_lampRows = from.m_lampRows;
    m_lampCols = from.m_lampCols;
    m_frameSet = from.m_frameSet;
}


// The caller gets a default shape to load into, and must handle null, which an unknown id gives.
std::unique_ptr<CGraphic> MakeShape(std::uint32_t type)
{
    switch (type) {
    case kShapeLine: return std::make_unique<CLine>();
    case kShapeBezier: return std::make_unique<CBezier>();
    case kShapeEllipse: return std::make_unique<CEllipse>();
    case kShapeRectangle: return std::make_unique<CRectangle>();
    case kShapeRoundRect: return std::make_unique<CRoundRect>();
    case kShapeText: return std::make_unique<CText>();
    case kShapePicture: return std::make_unique<CPicture>();
    case kShapeStar: return std::make_unique<CPolyStar>();
    case kShapeGroup: return std::make_unique<CGroup>();
    case kShapePolyline: return std::make_unique<CLines>();
    case kShapePolygon: return std::make_unique<CPolygon>();
    case kShapeVideo: return std::make_unique<CVideo>();
    default: return nullptr;
    }
}

// ---- CLine ----

CLine::CLine(float x1, float y1, float x2, float y2) : CGraphic(kShapeLine)
{
    m_x = x1;
    m_y = y1;
    m_w = x2;
    m_h = y2;
}

// The pattern for the other Clone methods: make a default shape, take the shared fields through
// CopyBase, then copy the fields of the class itself. A line has none of its own.
std::unique_ptr<CGraphic> CLine::Clone() const
{
    auto c = std::make_unique<CLine>();
    c->CopyBase(*this);
    return c;
}

// The end points may be in any order, so they are sorted per axis: (10, 5) to (4, 9) gives x 4, y
// 5, width 6, height 4.
float* CLine::GetBounds(float out[4])
{
    out[0] = std::min(m_x, m_w);
    out[1] = std::min(m_y, m_h);
    out[2] = std::abs(m_w - m_x);
    out[3] = std::abs(m_h - m_y);
    return out;
}

void CLine::Offset(float dx, float dy)
{
    m_x += dx;
    m_y += dy;
    m_w += dx;
    m_h += dy;
    // A line's lamp points are in canvas units, unlike those of box shapes, so they must move with
    // its ends.
    for (PointF& p : m_lampPoints) {
        p.x += dx;
        p.y += dy;
    }
}

// ---- nodes: Bezier curve and polyline ----

void CNodeShape::Offset(float dx, float dy)
{
    // Nodes are canvas positions, so they move together with the box; moving just one would shift
    // the curve off its centre in NodesFromCentre.
    for (PointF& p : m_nodes) {
        p.x += dx;
        p.y += dy;
    }
    m_x += dx;
    m_y += dy;
}

std::vector<PointF> CNodeShape::NodesFromCentre(float zoom) const
{
    // The centre comes from the stored box, not from the nodes. With box (10, 10, 20, 20) the
    // centre is (20, 20), and node (25, 20) at zoom 2 becomes (10, 0).
    const PointF c{m_x + m_w / 2, m_y + m_h / 2};
    std::vector<PointF> rel;
    rel.reserve(m_nodes.size());
    for (const PointF& p : m_nodes)
        rel.push_back({(p.x - c.x) * zoom, (p.y - c.y) * zoom});
    return rel;
}

std::unique_ptr<CGraphic> CBezier::Clone() const
{
    auto c = std::make_unique<CBezier>();
    c->CopyBase(*this);
    c->m_nodes = m_nodes;
    return c;
}

float* CBezier::GetBounds(float out[4])
{
    // Without nodes there is no first point to start the minimum and maximum from, so the box is
    // all zero.
    if (m_nodes.empty()) {
        std::fill(out, out + 4, 0.0f);
        return out;
    }
    // The curve flattened at twenty times its size, so the box follows it closely.
    std::vector<PointF> scaled = shapes::PaddedBezierNodes(m_nodes);
    for (PointF& p : scaled) {
        p.x *= 20;
        p.y *= 20;
    }
    const std::vector<PointF> flat = shapes::FlattenBezierChain(scaled, 1.0);
    float minX = flat[0].x, minY = flat[0].y, maxX = minX, maxY = minY;
    for (const PointF& p : flat) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // Back to canvas units: a flattened x range of 50 to 250 gives x 2.5 and width 10. The stored
    // box is left unchanged.
    out[0] = minX / 20;
    out[1] = minY / 20;
    out[2] = (maxX - minX) / 20;
    out[3] = (maxY - minY) / 20;
    return out;
}

std::unique_ptr<CGraphic> CLines::Clone() const
{
    auto c = std::make_unique<CLines>();
    c->CopyBase(*this);
    c->m_nodes = m_nodes;
    return c;
}

// ---- box shapes ----

std::unique_ptr<CGraphic> CEllipse::Clone() const
{
    auto c = std::make_unique<CEllipse>();
    c->CopyBase(*this);
    return c;
}

std::unique_ptr<CGraphic> CRectangle::Clone() const
{
    auto c = std::make_unique<CRectangle>();
    c->CopyBase(*this);
    return c;
}

std::unique_ptr<CGraphic> CRoundRect::Clone() const
{
    auto c = std::make_unique<CRoundRect>();
    c->CopyBase(*this);
    c->m_corner = m_corner;
    return c;
}

CText::CText() : CGraphic(kShapeText) {}

QString CText::FaceName() const
{
    // The array's size also ends the scan, so a name filling all 32 units needs no zero at its
    // end.
    std::size_t n = 0;
    while (n < std::size(m_faceName) && m_faceName[n] != 0)
        ++n;
    return QString::fromUtf16(m_faceName, qsizetype(n));
}

void CText::SetFaceName(const QString& name)
{
    // Clears the whole array first, so nothing of a longer old name remains behind the new one.
    std::fill(std::begin(m_faceName), std::end(m_faceName), char16_t(0));
    qsizetype n = std::min<qsizetype>(name.size(), qsizetype(std::size(m_faceName)) - 1);
    // A cut must not split a surrogate pair: if unit 31 of a longer name is a high surrogate, 30
    // units are kept.
    if (n > 0 && n < name.size() && name[n - 1].isHighSurrogate())
        --n;
    for (qsizetype i = 0; i < n; ++i)
        m_faceName[i] = name[i].unicode();
}

std::unique_ptr<CGraphic> CText::Clone() const
{
    auto c = std::make_unique<CText>();
    c->CopyBase(*this);
    c->m_text = m_text;
    c->m_fontStyle = m_fontStyle;
    // The whole array is copied, including whatever follows the first zero unit.
    std::copy(std::begin(m_faceName), std::end(m_faceName), c->m_faceName);
    return c;
}

std::unique_ptr<CGraphic> CPicture::Clone() const
{
    auto c = std::make_unique<CPicture>();
    c->CopyBase(*this);
    c->m_pivot = m_pivot;
    c->m_swingLimit = m_swingLimit;
    c->m_swingStep = m_swingStep;
    // A picture of its own (QImage would share the pixels until one of them is written).
    if (!m_bitmap.isNull())
        c->m_bitmap = m_bitmap.copy();
    // The swing starts over: angle 0, going up.
    return c;
}

std::unique_ptr<CGraphic> CPolyStar::Clone() const
{
    auto c = std::make_unique<CPolyStar>();
    c->CopyBase(*this);
    c->m_starPoints = m_starPoints;
    c->m_innerPercent = m_innerPercent;
    return c;
}

std::unique_ptr<CGraphic> CPolygon::Clone() const
{
    auto c = std::make_unique<CPolygon>();
    c->CopyBase(*this);
    c->m_sides = m_sides;
    return c;
}

std::unique_ptr<CGraphic> CVideo::Clone() const
{
    auto c = std::make_unique<CVideo>();
    c->CopyBase(*this);
    return c;
}

// ---- CGroup ----

void CGroup::Draw(QPainter& g, const QRect& client, float offsetX, float offsetY, float zoom, bool playing)
{
    // Children hold canvas coordinates, not positions relative to the group, so they get the same
    // offset and zoom. They are drawn in list order, later ones on top.
    for (const auto& child : m_children)
        child->Draw(g, client, offsetX, offsetY, zoom, playing);
}

std::unique_ptr<CGraphic> CGroup::Clone() const
{
    auto c = std::make_unique<CGroup>();
    c->CopyBase(*this);
    c->m_children.reserve(m_children.size());
    // Each child clones itself, so nested groups are copied to their full depth and the copy
    // shares no child with the original.
    for (const auto& child : m_children)
        c->m_children.push_back(child->Clone());
    return c;
}

// Also refreshes the group's stored box, and nested groups refresh theirs on the way. Children (0,
// 0, 10, 10) and (5, 5, 20, 10) give (0, 0, 25, 15). With no children the start values remain, so
// width and height come out negative.
float* CGroup::GetBounds(float out[4])
{
    float minX = kBoundsMin, minY = kBoundsMin, maxX = kBoundsMax, maxY = kBoundsMax;
    for (const auto& child : m_children) {
        float b[4];
        child->GetBounds(b);
        minX = std::min(minX, b[0]);
        minY = std::min(minY, b[1]);
        maxX = std::max(maxX, b[0] + b[2]);
        maxY = std::max(maxY, b[1] + b[3]);
    }
    m_x = minX;
    m_y = minY;
    m_w = maxX - minX;
    m_h = maxY - minY;
    return CGraphic::GetBounds(out);
}

// The group's box and the children each hold canvas positions, so both must move. Nested groups
// pass the movement on to their own children.
void CGroup::Offset(float dx, float dy)
{
    CGraphic::Offset(dx, dy);
    for (const auto& child : m_children)
        child->Offset(dx, dy);
}

void CGroup::SetCornerFrameFromBounds()
{
    float b[4];
    // Called for its effect on m_x and m_y as well, since the corner offsets count from there.
    // Bounds 30.7 wide and 12.2 high give m_col 30 and m_lampRows 12.
    GetBounds(b);
    m_col = shapes::Trunc16(b[2]);
    m_row = 0;
    m_lampCols = 0;
    m_lampRows = shapes::Trunc16Bits(b[3]);
}
