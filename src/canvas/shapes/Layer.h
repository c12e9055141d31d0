#pragma once
// A layer of the effect canvas: a named list of shapes drawn together, with a visible flag and
// an optional mask shape.
//
// LayerRecord, little-endian, no alignment (documents, canvas undo files, player data):
//   u8 L = 2 x characters of the name + 1; L bytes: the name as single-byte text (the file
//   code page), zero-terminated and zero-padded to L (the first L bytes of a zeroed 260-byte
//   field); u16 shape count S; S shape records; u16 1-based position of the mask shape among
//   the shapes, 0 for none.
// L fits its byte for names of up to 127 characters, so a layer's name holds at most that
// many: a record whose name is longer (up to 255 one-byte characters) reads with the first
// 127, and the name is cut so wherever it is set, so that what is read is written back the
// same.
#include "canvas/shapes/Graphic.h"

#include <QString>
#include <iosfwd>
#include <memory>
#include <vector>

namespace gc {
class ByteReader;
class ByteWriter;
}

class CLayer {
public:
    // Bytes of the zeroed field the name is converted into.
    static constexpr int kNameField = 260;
    // Characters a name holds (see the record above).
    static constexpr int kMaxNameChars = 127;

    // An empty layer: no name, no shapes, visible.
    CLayer() = default;
    virtual ~CLayer() = default;
    CLayer(const CLayer&) = delete;
    CLayer& operator=(const CLayer&) = delete;

    // Writes the layer's record at the end of out. False when the layer or one of its groups
    // holds more shapes than a record can count (nothing sensible is written then).
    bool Save(gc::ByteWriter& out) const;
    // The same bytes onto a stream (the player export).
    bool SaveToStream(std::ostream& out) const;
    // Reads one record at the reader's position into this fresh layer: the name, the shapes
    // (each with its lamp points rebuilt) and the mask. False when the record is cut short,
    // names an unknown shape type, declares sizes past its bytes or nests groups too deep:
    // the shapes read before the fault stay, and the caller stops reading its file.
    bool Load(gc::ByteReader& in);

    // The name, cut to its first kMaxNameChars characters (never inside a surrogate pair).
    void SetName(const QString& name) { m_name = CappedName(name); }
    static QString CappedName(const QString& name);

    // Set it through SetName; Save writes at most kMaxNameChars characters of it whatever it holds.
    QString m_name;
    bool m_visible = true;
    // The shapes in drawing order, owned.
    std::vector<std::unique_ptr<CGraphic>> m_shapes;
    // One of m_shapes or null: the other shapes are drawn clipped to its outline and it is not
    // drawn itself. Whoever takes that shape out of the layer clears it.
    CGraphic* m_pMask = nullptr;
};


// The canvas layers in drawing order, first drawn first; the list owns its layers.
using CLayerList = std::vector<std::unique_ptr<CLayer>>;
extern CLayerList g_layerList;
