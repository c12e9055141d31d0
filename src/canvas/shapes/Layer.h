#pragma once
// A layer of the effect canvas: a named group of shapes drawn together, with a visible flag.
// The shapes come with the shape family; for now a layer is its name and its flag, and its
// record holds no shapes.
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
#include <QString>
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

    // Writes the layer's record at the end of out.
    void Save(gc::ByteWriter& out) const;
    // Reads one record at the reader's position into this fresh layer. False when the record
    // is cut short (the reader is then failed) or when it holds shapes, which this build
    // cannot make yet (the reader is then left where the record begins, not failed, so the
    // caller can step over the record with SkipLayerRecord). The layer is changed only when
    // the record was read whole.
    bool Load(gc::ByteReader& in);

    // The name, cut to its first kMaxNameChars characters (never inside a surrogate pair).
    void SetName(const QString& name) { m_name = CappedName(name); }
    static QString CappedName(const QString& name);

    // Set it through SetName; Save writes at most kMaxNameChars characters of it whatever it holds.
    QString m_name;
    bool m_visible = true;
};

// Steps over one LayerRecord whatever shapes it holds, checking every length in it against
// the bytes left: the fixed part of each shape type, the node, text and picture sizes of
// their tails and the children of groups (nested at most kMaxGroupDepth deep). False, with
// the reader failed, for a record that is cut short, names an unknown shape type or nests
// deeper.
bool SkipLayerRecord(gc::ByteReader& in);
inline constexpr int kMaxGroupDepth = 64;

// The canvas layers in drawing order, first drawn first; the list owns its layers.
using CLayerList = std::vector<std::unique_ptr<CLayer>>;
extern CLayerList g_layerList;
