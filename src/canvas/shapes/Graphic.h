#pragma once
// The shapes of the effect canvas. Every shape is a drawing and, at the same time, a strip of
// lamps along its outline that take their colours from a frame set while the canvas plays.
//
// Coordinates are canvas units (32-bit floats), y growing downwards, angles in degrees. A
// line keeps its two end points in (m_x, m_y) and (m_w, m_h); every other shape has a box
// (left, top, width, height). Groups and videos use the four 16-bit lamp fields as a corner
// frame: (m_col, m_row) is the top-right corner's offset from (m_x, m_y) and
// (m_lampCols, m_lampRows) the bottom-left corner's; the two span a parallelogram.
//
// Shapes are owned by one holder at a time (a layer, a group, the effect window's clipboard or
// the caller of Clone), always through std::unique_ptr. They belong to the UI thread.
//
// The byte records of the shapes are in ShapeRecord.cpp (see Save below).
#include "core/model/Geometry.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <span>
#include <functional>
#include <iosfwd>
#include <memory>
#include <vector>

class QPainter;
class QPainterPath;
class QRect;
struct TrackerGeometry;

namespace gc {
class ByteReader;
class ByteWriter;
}

// Type ids, as the records store them.
enum ShapeType : std::uint32_t {
    kShapeLine = 1,
    kShapeBezier = 2,
    kShapeEllipse = 3,
    kShapeRectangle = 4,
    kShapeRoundRect = 5,
    kShapeText = 6,
    kShapePicture = 7,
    kShapeStar = 8,
    kShapeGroup = 9,
    kShapePolyline = 10,
    kShapePolygon = 11,
    kShapeVideo = 12,
};

// The most children a group and the most shapes a layer hold: their records store the count
// in 16 bits and readers take it as signed.
inline constexpr int kMaxListCount = 32767;
// How deep groups nest in a record that is read.
inline constexpr int kMaxShapeDepth = 64;

class CGraphic {
public:
    virtual ~CGraphic() = default;
    CGraphic(const CGraphic&) = delete;
    CGraphic& operator=(const CGraphic&) = delete;

    // Draws the shape onto the canvas shown at client pixel p x zoom + offset; playing: the
    // lamps sample their frame set. A plain CGraphic draws nothing.
    virtual void Draw(QPainter& g, const QRect& client, float offsetX, float offsetY, float zoom, bool playing);
    // Turns a group about its centre; nothing for the other shapes.
    virtual void Rotate(float degrees);
    // Writes the whole record, type byte first. False (and nothing sensible written) when a
    // list in it holds more than kMaxListCount shapes or the writer failed.
    virtual bool Save(gc::ByteWriter& out) const;
    // The same bytes onto a stream (the player export).
    bool SaveToStream(std::ostream& out) const;
    // Reads the record after its type byte (the factory made the shape from it). False when
    // the record is cut short or a declared size runs past the bytes there are; what was read
    // of a group's children stays.
    virtual bool Load(gc::ByteReader& in, int depth = 0);
    // Rebuilds the lamp points with a point mode (-1 keeps m_pointMode).
    virtual void BuildPoints(int mode);
    // Adds the outline, in client pixels, to a path (a layer's mask); the text, the star and
    // the group add theirs, the effect window makes the others' itself.
    virtual void AddToPath(QPainterPath& path, float offsetX, float offsetY, float zoom) const;
    // A shape of the same class with the same data, lamp points included.
    virtual std::unique_ptr<CGraphic> Clone() const = 0;
    // x, y, width and height of the bounding box into out; returns out.
    virtual float* GetBounds(float out[4]);
    // Moves the shape by (dx, dy).
    virtual void Offset(float dx, float dy);

    // ---- editing geometry (ShapeEdit.cpp) ----
    // The grip under canvas point (x, y) at the window's zoom: 0 none, 11..18 the box grips
    // (top-left clockwise), 11/12 a line's ends, 20 + i node i, 11/13/17 a corner frame's
    // origin, top-right and bottom-left corner.
    virtual std::int8_t HitTestHandle(float x, float y, float zoom) const;
    // Drags grip by (dx, dy) (a node grip: the tracker already moved the node).
    virtual void ResizeByHandle(std::int8_t grip, float dx, float dy);
    // Whether canvas point (x, y) picks the shape.
    virtual bool HitTest(float x, float y) const;
    // The outline shown while the shape is moved by (dx, dy), in client pixels.
    virtual void MoveTracker(TrackerGeometry& out, float offsetX, float offsetY, float zoom, float dx,
                             float dy) const;
    // The outline shown while grip is dragged by (dx, dy). A node grip moves its node by
    // (dx, dy) first (the caller passes the movement since the last call) and shows the
    // curve through the moved nodes.
    virtual void ResizeTracker(TrackerGeometry& out, float offsetX, float offsetY, float zoom, std::int8_t grip,
                               float dx, float dy);
    // Those outlines drawn with the painter's pen (client clips them).
    void DrawMoveTracker(QPainter& g, const QRect& client, float offsetX, float offsetY, float zoom, float dx,
                         float dy) const;
    void DrawResizeTracker(QPainter& g, const QRect& client, float offsetX, float offsetY, float zoom,
                           std::int8_t grip, float dx, float dy);

    // Lamps along the shape: the larger of the two lamp fields, taken as signed 16-bit.
    int LampCount() const;
    // Places n lamps at equal distances along the polyline p (mode >= 0 is stored first):
    // dots (N points) or, in outline-piece mode, the outline with its division points and
    // each lamp's piece end. Lamps the walk does not reach go on the last outline point; an
    // outline of fewer than 2 points makes none.
    void DistributeLamps(int mode, int n, std::span<const PointF> p);
    // Draws the lamps of a shape that has lamp points, sampling its frame set while playing.
    void DrawLamps(QPainter& g, float offsetX, float offsetY, float zoom, bool playing) const;
    // The lamps a strip shows while it samples: the lamp rows when 2 or more, else the columns.
    int DrawnLampCount() const;

    // The lamp points BuildPoints made (canvas units for a line, else relative to the box
    // centre before rotation); fewer than 2 lamps: none.
    std::vector<PointF> m_lampPoints;
    // Per lamp in outline mode: the points up to the end of its piece (cumulative); empty for
    // a line and in the dot modes.
    std::vector<std::uint32_t> m_pieceEnds;
    // 0 outline pieces, 1 round dots, 2 square dots.
    std::uint8_t m_pointMode = 0;
    std::uint32_t m_type = 0;
    float m_x = 0;
    float m_y = 0;
    float m_w = 0;
    float m_h = 0;
    std::uint32_t m_color = 0xFFFF0000u; // ARGB
    std::uint8_t m_penWidth = 1;
    std::int16_t m_rotation = 0;
    std::uint8_t m_filled = 1;
    std::int16_t m_row = -1;
    std::int16_t m_col = -1;
    std::uint16_t m_lampRows = 1;
    std::uint16_t m_lampCols = 1;
    std::int16_t m_frameSet = -1;

protected:
    explicit CGraphic(std::uint32_t type) : m_type(type) {}
    // The base fields and the lamp arrays (by their own sizes) from another shape.
    void CopyBase(const CGraphic& from);
    void SaveBase(gc::ByteWriter& out) const;
    bool LoadBase(gc::ByteReader& in);
};

// What `save` writes, gathered and then put onto the stream in one write.
bool SaveRecordToStream(std::ostream& out, const std::function<bool(gc::ByteWriter&)>& save);

// The shape of a type id; null for an id outside 1..12.
std::unique_ptr<CGraphic> MakeShape(std::uint32_t type);
// Reads one whole record (type byte first) at any nesting depth: factory, Load, BuildPoints(-1).
// Null when the type is unknown or the record is bad; bad is then set.
std::unique_ptr<CGraphic> LoadShape(gc::ByteReader& in, int depth, bool& bad);
// A layer's or a group's shapes: a u16 count (read as signed: 32768 or more reads none), then
// that many records at `depth`, appended to out. False on a bad record; the shapes read
// before it stay in out.
bool LoadShapeList(gc::ByteReader& in, int depth, std::vector<std::unique_ptr<CGraphic>>& out);

class CLine : public CGraphic {
public:
    CLine() : CGraphic(kShapeLine) {}
    CLine(float x1, float y1, float x2, float y2);
    void BuildPoints(int mode) override;
    std::int8_t HitTestHandle(float x, float y, float zoom) const override;
    void ResizeByHandle(std::int8_t grip, float dx, float dy) override;
    bool HitTest(float x, float y) const override;
    void MoveTracker(TrackerGeometry& out, float offsetX, float offsetY, float zoom, float dx,
                     float dy) const override;
    void ResizeTracker(TrackerGeometry& out, float offsetX, float offsetY, float zoom, std::int8_t grip, float dx,
                       float dy) override;
    void Draw(QPainter& g, const QRect& client, float offsetX, float offsetY, float zoom, bool playing) override;
    std::unique_ptr<CGraphic> Clone() const override;
    float* GetBounds(float out[4]) override;
    void Offset(float dx, float dy) override;
};

// Shapes whose own data is a list of nodes: the Bezier curve and the polyline.
class CNodeShape : public CGraphic {
public:
    bool Save(gc::ByteWriter& out) const override;
    bool Load(gc::ByteReader& in, int depth = 0) override;
    void Offset(float dx, float dy) override;
    std::int8_t HitTestHandle(float x, float y, float zoom) const override;
    void ResizeByHandle(std::int8_t grip, float dx, float dy) override;
    void MoveTracker(TrackerGeometry& out, float offsetX, float offsetY, float zoom, float dx,
                     float dy) const override;
    void ResizeTracker(TrackerGeometry& out, float offsetX, float offsetY, float zoom, std::int8_t grip, float dx,
                       float dy) override;
    // m_nodeCount is m_nodes.size().
    std::vector<PointF> m_nodes;
    std::uint16_t NodeCount() const { return std::uint16_t(m_nodes.size()); }
    // The nodes relative to the box centre (32-bit floats), times zoom.
    std::vector<PointF> NodesFromCentre(float zoom = 1) const;

protected:
    using CGraphic::CGraphic;
};

class CBezier : public CNodeShape {
public:
    CBezier() : CNodeShape(kShapeBezier) {}
    void BuildPoints(int mode) override;
    bool HitTest(float x, float y) const override;
    void Draw(QPainter& g, const QRect& client, float offsetX, float offsetY, float zoom, bool playing) override;
    std::unique_ptr<CGraphic> Clone() const override;
    float* GetBounds(float out[4]) override;
};

class CEllipse : public CGraphic {
public:
    CEllipse() : CGraphic(kShapeEllipse) {}
    void BuildPoints(int mode) override;
    bool HitTest(float x, float y) const override;
    void Draw(QPainter& g, const QRect& client, float offsetX, float offsetY, float zoom, bool playing) override;
    std::unique_ptr<CGraphic> Clone() const override;
};

class CRectangle : public CGraphic {
public:
    CRectangle() : CGraphic(kShapeRectangle) {}
    void BuildPoints(int mode) override;
    void Draw(QPainter& g, const QRect& client, float offsetX, float offsetY, float zoom, bool playing) override;
    std::unique_ptr<CGraphic> Clone() const override;
};

class CRoundRect : public CGraphic {
public:
    CRoundRect() : CGraphic(kShapeRoundRect) {}
    bool HitTest(float x, float y) const override;
    bool Save(gc::ByteWriter& out) const override;
    bool Load(gc::ByteReader& in, int depth = 0) override;
    void BuildPoints(int mode) override;
    void Draw(QPainter& g, const QRect& client, float offsetX, float offsetY, float zoom, bool playing) override;
    std::unique_ptr<CGraphic> Clone() const override;
    std::uint16_t m_corner = 0;
};

class CText : public CGraphic {
public:
    // Style bits.
    static constexpr std::uint32_t kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8;
    // The most UTF-16 units of text a record holds (its byte count is two per unit in 16 bits).
    static constexpr int kMaxTextUnits = 32767;

    CText();
    bool Save(gc::ByteWriter& out) const override;
    bool Load(gc::ByteReader& in, int depth = 0) override;
    void Draw(QPainter& g, const QRect& client, float offsetX, float offsetY, float zoom, bool playing) override;
    void AddToPath(QPainterPath& path, float offsetX, float offsetY, float zoom) const override;
    std::unique_ptr<CGraphic> Clone() const override;
    // The face name as a string (up to its first zero unit), and set from one (cut to 31 units).
    QString FaceName() const;
    void SetFaceName(const QString& name);

    QString m_text;
    char16_t m_faceName[32] = {};
    std::uint32_t m_fontStyle = 0;
};

class CPicture : public CGraphic {
public:
    CPicture() : CGraphic(kShapePicture) {}
    bool Save(gc::ByteWriter& out) const override;
    bool Load(gc::ByteReader& in, int depth = 0) override;
    void Draw(QPainter& g, const QRect& client, float offsetX, float offsetY, float zoom, bool playing) override;
    std::unique_ptr<CGraphic> Clone() const override;

    // 32-bit ARGB, not premultiplied (bytes B, G, R, A); null: no picture.
    QImage m_bitmap;
    std::int16_t m_swingLimit = 180;
    float m_swingStep = 0;
    // 0..8: column pivot mod 3 (left, centre, right), row pivot div 3 (top, middle, bottom).
    std::uint8_t m_pivot = 3;
    float m_swingAngle = 0;
    std::uint8_t m_swingUp = 1;

    // The angle a drawing while playing shows, and the swing moved on by one step: up to the
    // limit, then back down to the rotation, each end shown twice.
    float NextSwingAngle();
};

// The point of a box a picture turns about: pivot mod 3 the column (left, centre, right),
// pivot 3..5 the middle row, 6 and more the bottom, else the top.
PointF PivotPoint(int pivot, float x, float y, float w, float h);

// How a text fills its zoomed box: the font's em is the box height, and the text measured at
// that em (width mw) is stretched by sx to the box width. Not drawn when zh <= 0 or mw <= 0.
struct TextFit {
    float em = 0;
    float sx = 0;
    bool drawn = false;
};
TextFit FitText(float zw, float zh, float mw);

class CPolyStar : public CGraphic {
public:
    CPolyStar() : CGraphic(kShapeStar) {}
    bool Save(gc::ByteWriter& out) const override;
    bool Load(gc::ByteReader& in, int depth = 0) override;
    void BuildPoints(int mode) override;
    void Draw(QPainter& g, const QRect& client, float offsetX, float offsetY, float zoom, bool playing) override;
    void AddToPath(QPainterPath& path, float offsetX, float offsetY, float zoom) const override;
    std::unique_ptr<CGraphic> Clone() const override;
    std::uint8_t m_starPoints = 5;
    std::uint8_t m_innerPercent = 38;
};

class CGroup : public CGraphic {
public:
    // The bounds a group starts from before its children widen them.
    static constexpr float kBoundsMin = 268435456.0f, kBoundsMax = -268435456.0f;

    CGroup() : CGraphic(kShapeGroup) {}
    void Draw(QPainter& g, const QRect& client, float offsetX, float offsetY, float zoom, bool playing) override;
    bool Save(gc::ByteWriter& out) const override;
    bool Load(gc::ByteReader& in, int depth = 0) override;
    void AddToPath(QPainterPath& path, float offsetX, float offsetY, float zoom) const override;
    std::unique_ptr<CGraphic> Clone() const override;
    // The union of the children's bounds, kept in the group's own box too.
    float* GetBounds(float out[4]) override;
    void Offset(float dx, float dy) override;
    // The corner frame of the group's bounds: top-right (trunc(w), 0), bottom-left (0, trunc(h)).
    void SetCornerFrameFromBounds();
    // Turns every child about the centre of the group's box, then takes the new bounds.
    void Rotate(float degrees) override;
    // Mirrors the group in its corner frame: horizontal swaps left and right.
    void Mirror(bool horizontal);
    std::int8_t HitTestHandle(float x, float y, float zoom) const override;
    void ResizeByHandle(std::int8_t grip, float dx, float dy) override;
    bool HitTest(float x, float y) const override;
    void MoveTracker(TrackerGeometry& out, float offsetX, float offsetY, float zoom, float dx,
                     float dy) const override;
    void ResizeTracker(TrackerGeometry& out, float offsetX, float offsetY, float zoom, std::int8_t grip, float dx,
                       float dy) override;

    std::vector<std::unique_ptr<CGraphic>> m_children;
};

class CLines : public CNodeShape {
public:
    CLines() : CNodeShape(kShapePolyline) {}
    void BuildPoints(int mode) override;
    bool HitTest(float x, float y) const override;
    void Draw(QPainter& g, const QRect& client, float offsetX, float offsetY, float zoom, bool playing) override;
    std::unique_ptr<CGraphic> Clone() const override;
};

class CPolygon : public CGraphic {
public:
    CPolygon() : CGraphic(kShapePolygon) {}
    bool Save(gc::ByteWriter& out) const override;
    bool Load(gc::ByteReader& in, int depth = 0) override;
    void BuildPoints(int mode) override;
    void Draw(QPainter& g, const QRect& client, float offsetX, float offsetY, float zoom, bool playing) override;
    std::unique_ptr<CGraphic> Clone() const override;
    std::uint8_t m_sides = 5;
};

class CVideo : public CGraphic {
public:
    CVideo() : CGraphic(kShapeVideo) {}
    std::int8_t HitTestHandle(float x, float y, float zoom) const override;
    void ResizeByHandle(std::int8_t grip, float dx, float dy) override;
    bool HitTest(float x, float y) const override;
    void MoveTracker(TrackerGeometry& out, float offsetX, float offsetY, float zoom, float dx,
                     float dy) const override;
    void ResizeTracker(TrackerGeometry& out, float offsetX, float offsetY, float zoom, std::int8_t grip, float dx,
                       float dy) override;
    void Draw(QPainter& g, const QRect& client, float offsetX, float offsetY, float zoom, bool playing) override;
    std::unique_ptr<CGraphic> Clone() const override;
};
