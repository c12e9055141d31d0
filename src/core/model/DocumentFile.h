#pragma once
// The ".vid" effect document: its byte layout, an exact writer and a bounded, transactional
// reader. Nothing here opens a window or changes the editor's state while reading: a read
// fills a DocumentContent of fresh objects (its frame sets in a staging CFrameManager), and
// the document commits it only when the whole file was good.
//
// Version 1 (written and read), little-endian, no alignment:
//   0  "qoxa"; 4 '1'; 5 five zero bytes;
//   10 u16 rows and 12 u16 cols of frame set 0 (whichever set is selected);
//   14 i16 horizontal and 16 i16 vertical cell multiplier of the frame view;
//   18 the frame-set section of all sets (FrameManager.h);
//   then u16 canvas width, u16 canvas height, u16 layer count L (read as signed: 32768 and
//   more is none), L layer records, u32 music length M, M bytes of the music file.
//   A file may end right after the frame-set section: it then carries no canvas, layers or
//   music.
// Version 0 (read only): the same 18 bytes with '0', then i16 n, n bytes of the layout path
//   as UTF-16LE (up to its first zero character; none when n <= 0), u32 k, and k 24-bit
//   bodies of cols x rows (stride 3 x cols rounded up to a multiple of 4, bottom-up B, G, R).
//   It holds one frame set, which reads with a blank first frame before the k stored ones (a
//   file without frames whose blank frame would exceed CFrameManager::kMaxEmptySetBody is
//   refused).
// A file whose first three bytes are "Rar" is a packed document: an archive holding the
// document under the name "GlowcastDoc.vid" (PackedDocument.h unpacks it).
#include "core/model/FrameManager.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class QIODevice;
namespace gc {
class ByteReader;
class ByteWriter;
}

namespace vid {

inline constexpr char kMagic[4] = {'q', 'o', 'x', 'a'};
inline constexpr std::size_t kHeaderBytes = 10;
// Header, rows, cols and the two cell multipliers.
inline constexpr std::size_t kFixedBytes = 18;
inline constexpr char kVersion0 = '0';
inline constexpr char kVersion1 = '1';
// The working copy of a save and the entry a packed document holds.
inline constexpr char kWorkingName[] = "GlowcastDoc.vid";
// Layer counts a writer may store: more would read back as none.
inline constexpr int kMaxLayers = 32767;

// What the first bytes of a file make of it.
enum class FileKind {
    Document,   // magic and version '0' or '1' (at least kHeaderBytes bytes)
    Packed,     // begins with "Rar"
    Unsupported // anything else, a short file included
};
FileKind ClassifyHeader(const char* bytes, std::size_t n);

// The canvas layers as the document stores them. The canvas knows the layer records; the
// document format only places them.
class IDocumentLayers {
public:
    virtual ~IDocumentLayers() = default;

    // Writing: the number of layers (0 .. kMaxLayers) and the record of one of them (false
    // when the layer cannot be written; the document is not written then).
    virtual int LayerCount() const { return 0; }
    virtual bool WriteLayer(int index, gc::ByteWriter& out) const { return false; }

    // Reading: one record at the reader's position, taken into the reader's own staging.
    // Loaded: read and kept. NotLoaded: a well-formed record this build cannot make into a
    // layer, stepped over. Bad: the record is malformed or cut short; the document is refused.
    enum class ReadResult { Loaded, NotLoaded, Bad };
    virtual ReadResult ReadLayer(gc::ByteReader& in) { return ReadResult::Bad; }
};

// What a document holds besides its frame sets, as written.
struct DocumentWriteState {
    std::int16_t cellMulX = 1;
    std::int16_t cellMulY = 1;
    std::uint16_t canvasWidth = 0;
    std::uint16_t canvasHeight = 0;
    const IDocumentLayers* layers = nullptr; // null: no layers
    QByteArray music;                        // the music file's bytes; empty: no music
};

// The version-1 bytes of a document of every set of sets. False, having written nothing
// useful, when there is no set, more than kMaxLayers layers, music of 4 GiB or more, or a
// write fails. The device form streams the frame bodies (the same bytes).
bool WriteDocument(const CFrameManager& sets, const DocumentWriteState& state, gc::ByteWriter& out);
bool WriteDocument(const CFrameManager& sets, const DocumentWriteState& state, QIODevice& out);
// Writes the document to path through a temporary file that replaces it only when every byte
// was written: false leaves an old file at path as it was. errorText receives the reason.
bool SaveDocumentFile(const QString& path, const CFrameManager& sets, const DocumentWriteState& state,
                      QString* errorText = nullptr);

// Everything a document read gives, before it is committed.
struct DocumentContent {
    char version = 0;
    std::uint16_t rows = 0; // the header's size of set 0
    std::uint16_t cols = 0;
    std::int16_t cellMulX = 1; // as stored (see ClampCellMultiplier)
    std::int16_t cellMulY = 1;
    // The frame sets read, in a staging manager (never null after a read): the document
    // takes them over with CFrameManager::Adopt, in one step that cannot fail.
    std::unique_ptr<CFrameManager> sets = std::make_unique<CFrameManager>(CFrameManager::Use::Staging);
    // Version 0: the layout file the frames were made on (may be empty).
    QString layoutPath;
    // Version 1 with bytes after the frame-set section: canvas size, layers and music follow.
    bool hasCanvas = false;
    std::uint16_t canvasWidth = 0;
    std::uint16_t canvasHeight = 0;
    int layersRead = 0;      // records read by the layer reader (Loaded or NotLoaded)
    int layersNotLoaded = 0; // of them, records it stepped over
    QByteArray music;        // M bytes; empty for M = 0 or no canvas part
};

// Reads a whole document from the device's position (a random-access device). Every count
// and size is checked against the bytes that remain, in 64-bit arithmetic, before anything
// is allocated for it; frames are read into fresh objects, the sets into out.sets (each
// with a 5-channel list index for index when CGlowcastApp::m_useW is set). False, with out
// left empty and nothing else changed, for a wrong magic, a version other than '0' and '1',
// a frame-set section the frame manager refuses, counts or lengths past the data or a file
// cut short.
// Layer records go to layers (null: a document with layers is refused). why receives the
// reason.
bool ReadDocument(QIODevice& in, IDocumentLayers* layers, DocumentContent& out, std::string* why = nullptr);
bool ReadDocument(const QByteArray& bytes, IDocumentLayers* layers, DocumentContent& out,
                  std::string* why = nullptr);

// A cell multiplier read from a file as the frame view takes it: below 1 is 1, above 100 is
// 100.
std::int16_t ClampCellMultiplier(std::int16_t value);

// For tests: writes of SaveDocumentFile fail once this many bytes have been written, as on a
// full disk (negative: no limit). Restores the previous limit when it goes.
class ScopedWriteLimit {
public:
    explicit ScopedWriteLimit(std::int64_t bytes);
    ~ScopedWriteLimit();
    ScopedWriteLimit(const ScopedWriteLimit&) = delete;
    ScopedWriteLimit& operator=(const ScopedWriteLimit&) = delete;

private:
    std::int64_t m_previous;
};

} // namespace vid
