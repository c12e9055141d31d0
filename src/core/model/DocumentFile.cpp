/*
 * Serializes a document as header, frame sets, canvas tail and music, and parses both stored
 * versions back. Writing goes from the file form through the device form to the ByteWriter form,
 * which builds the tail before it emits anything. Reading goes through a Reading object that fills
 * a staged DocumentContent, moved to the caller only after the whole parse succeeded. The version
 * 0 path also depends on the application's m_useW and background colours at the time of the read.
 * A file-wide write limit, set by ScopedWriteLimit, affects only SaveDocumentFile.
 */
#include "core/model/DocumentFile.h"

#include "core/model/FrameData.h"
#include "core/model/GlowcastApp.h"
#include "platform/ByteStream.h"
#include "platform/CodePage.h"
#include "platform/ProgressSink.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <new>

namespace vid {

namespace {

std::int64_t s_writeLimit = -1;

// ---------------------------------------------------------------- writing

void writeHead(const CFrameManager& sets, const DocumentWriteState& state, gc::ByteWriter& out)
{
    // Magic 4, version 1, zeros 5 and four 16-bit fields make 18 bytes, which must stay equal to
    // kFixedBytes. Set 0 has to exist, so WriteDocument checks the set count first.
    out.bytes(kMagic, 4);
    out.u8(static_cast<std::uint8_t>(kVersion1));
    out.zeros(5);
    out.u16(static_cast<std::uint16_t>(sets.Height(0)));
    out.u16(static_cast<std::uint16_t>(sets.Width(0)));
    out.i16(state.cellMulX);
    out.i16(state.cellMulY);
}

// Canvas size, layers and the music length; the music bytes follow.
bool writeTail(const DocumentWriteState& state, gc::ByteWriter& out)
{
    const int layers = state.layers ? state.layers->LayerCount() : 0;
    // The music length is stored in 32 bits, so a larger size is refused here and not truncated by
    // the cast below.
    if (layers < 0 || layers > kMaxLayers || std::uint64_t(state.music.size()) > 0xFFFFFFFFull)
        return false;
    out.u16(state.canvasWidth);
    out.u16(state.canvasHeight);
    out.u16(static_cast<std::uint16_t>(layers));
    for (int i = 0; i < layers; ++i)
        if (!state.layers->WriteLayer(i, out))
            return false;
    out.u32(static_cast<std::uint32_t>(state.music.size()));
    return true;
}

// Passes writes on to the target, refusing them past a byte limit (a full disk, for tests).
class LimitedWriter final : public QIODevice {
public:
    LimitedWriter(QIODevice& target, std::int64_t limit) : m_target(target), m_limit(limit) {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 n) override
    {
        // With a limit of 10 and 6 bytes written, a write of 8 passes on only 4 and reports that
        // short count; the next write returns -1.
        if (m_limit >= 0) {
            if (m_written >= m_limit)
                return -1;
            n = std::min<qint64>(n, m_limit - m_written);
        }
        const qint64 w = m_target.write(data, n);
        // Only bytes the target really accepted count toward the limit; an error result of -1 must
        // not lower the total.
        if (w > 0)
            m_written += w;
        return w;
    }

private:
    QIODevice& m_target;
    std::int64_t m_limit;
    std::int64_t m_written = 0;
};

// ---------------------------------------------------------------- reading

class Reading {
public:
    Reading(gc::ByteReader& in, IDocumentLayers* layers, DocumentContent& out, std::string* why)
        : m_in(in), m_layers(layers), m_out(out), m_why(why)
    {
    }

    // Parses the common 18 bytes, then hands over to the version's own parser. Fields are stored
    // in m_out as they are read, so after a false result m_out is half filled and has to be
    // discarded.
    bool run()
    {
        if (!m_in.ok())
            return bad("device without a size");
        // One check covers the magic and the four 16-bit fields, which is why the reads below are
        // not tested one by one.
        if (!m_in.need(kFixedBytes))
            return bad("shorter than the document header");
        char head[kHeaderBytes];
        m_in.bytes(head, kHeaderBytes);
        if (ClassifyHeader(head, kHeaderBytes) != FileKind::Document)
            return bad("not a document of version 0 or 1");
        m_out.version = head[4];
        m_out.rows = m_in.u16();
        m_out.cols = m_in.u16();
        m_out.cellMulX = m_in.i16();
        m_out.cellMulY = m_in.i16();
        return m_out.version == kVersion0 ? version0() : version1();
    }

private:
    // Returns false so that a failing step can record its reason and leave in one statement.
    bool bad(const char* reason)
    {
        if (m_why)
            *m_why = reason;
        return false;
    }

    bool version0()
    {
        // The length is signed and counts bytes, not characters: 8 means four UTF-16 units, and
        // zero or less means that no path bytes follow.
        const std::int16_t n = m_in.i16();
        if (!m_in.ok())
            return bad("version 0: path length cut short");
        if (n > 0) {
            if (std::uint64_t(n) > m_in.remaining())
                return bad("version 0: path past the end");
            // UTF-16LE up to its first zero character; an odd last byte belongs to no unit.
            const std::uint8_t* path = m_in.view(std::uint64_t(n));
            if (!path)
                return bad("version 0: path cut short");
            m_out.layoutPath = gc::fromFixedUtf16(reinterpret_cast<const char*>(path), std::size_t(n) / 2);
        }
        const std::uint32_t k = m_in.u32();
        if (!m_in.ok())
            return bad("version 0: frame count cut short");
        const int rows = m_out.rows, cols = m_out.cols;
        // Also keeps body above zero, which the division below relies on.
        if (rows < 1 || cols < 1)
            return bad("version 0: empty matrix");
        const std::size_t stride = CFrameData::Stride(cols);
        const std::size_t pix = std::size_t(cols) * 3;
        const std::uint64_t body = std::uint64_t(stride) * std::uint64_t(rows);
        // Dividing avoids the product k * body, which can exceed 64 bits with the largest counts
        // and sizes. For 5 columns and 4 rows the stride is 16 and the body 64, so 200 remaining
        // bytes allow at most 3 frames.
        if (k > m_in.remaining() / body)
            return bad("version 0: frames past the end");
        // The set's blank first frame is made whatever the file holds: of a size no file
        // without frames can have, it is refused, so that what a read allocates stays bounded
        // by the bytes it reads.
        if (k == 0 && body > CFrameManager::kMaxEmptySetBody)
            return bad("version 0: no frames, matrix too large");
        // Asked before the first frame is allocated, with the W+Y setting included because that
        // setting adds a second frame for each one read.
        if (!CFrameManager::ReadHeapBudget().take(cols, rows, k, theApp.m_useW))
            return bad("version 0: frames that take far more memory than their bytes");

        try {
            CFrameList frames;
            std::unique_ptr<CFrameListWY> framesWY;
            frames.reserve(std::size_t(k) + 1);
            // The set's own blank first frame, as a new set has it.
            frames.push_back(std::make_unique<CFrameData>(cols, rows, theApp.m_bgColor.data()));
            // The W+Y list gets its own blank first frame so that both lists keep the same
            // indexes.
            if (theApp.m_useW) {
                framesWY = std::make_unique<CFrameListWY>();
                framesWY->reserve(std::size_t(k) + 1);
                framesWY->push_back(std::make_unique<CFrameDataWY>(cols, rows, theApp.m_bgColorWY.data()));
            }
            int last = -1;
            for (std::uint32_t j = 0; j < k; ++j) {
                // The product is formed in 64 bits because j * 100 overflows 32 bits for large
                // counts. Progress is reported only when the percentage changes, and it ends below
                // 100 since j stays under k.
                const int pct = static_cast<int>(std::uint64_t(j) * 100 / k);
                if (pct != last)
                    gc::reportProgress(pct);
                last = pct;
                std::unique_ptr<CFrameData> f = CFrameData::CreateForRead(cols, rows);
                if (!m_in.bytes(f->Body(), body))
                    return bad("version 0: frame cut short");
                // Row padding comes from the file and may hold anything, so it is cleared. With 5
                // columns, byte 15 of each 16-byte row is zeroed.
                if (stride != pix)
                    for (int y = 0; y < rows; ++y)
                        std::memset(f->Row(y) + pix, 0, stride - pix);
                if (framesWY) {
                    // The W+Y frame is derived from f, so this has to happen before f is moved
                    // into the list below.
                    auto wy = std::make_unique<CFrameDataWY>(cols, rows, nullptr);
                    CopyFrameToWY(*f, *wy);
                    ToGrayWY(*wy);
                    framesWY->push_back(std::move(wy));
                }
                frames.push_back(std::move(f));
            }
            // The set is added only once all k frames are complete; an earlier return frees the
            // partial lists through their owners.
            if (!m_out.sets->AddSet(cols, rows, QString(), std::move(frames), std::move(framesWY)))
                return bad("out of memory");
        } catch (const std::bad_alloc&) {
            return bad("out of memory");
        }
        return true;
    }

    bool version1()
    {
        if (!m_out.sets->Load(m_in))
            return bad("frame-set section refused");
        // Ending exactly here is valid and leaves hasCanvas false; a single further byte makes the
        // whole canvas part mandatory.
        if (m_in.atEnd())
            return true;

        m_out.hasCanvas = true;
        m_out.canvasWidth = m_in.u16();
        m_out.canvasHeight = m_in.u16();
        // Read as signed, so a stored 40000 becomes negative and counts as no layers, and the
        // music length is then expected right after it.
        const std::int16_t stored = m_in.i16();
        if (!m_in.ok())
            return bad("canvas size cut short");
        const int layers = stored > 0 ? stored : 0;
        if (layers > 0 && !m_layers)
            return bad("layers without a layer reader");
        // Every layer record takes at least its name length, shape count and mask position.
        if (!m_in.needArray(std::uint64_t(layers), 5))
            return bad("layer count past the end");
        for (int i = 0; i < layers; ++i) {
            // Records carry no overall length that could be used to skip them, so the layer reader
            // must stop exactly at the next record, even for NotLoaded. The reader's own state is
            // tested as well, in case a record ran past the end without being reported as Bad.
            const IDocumentLayers::ReadResult res = m_layers->ReadLayer(m_in);
            if (res == IDocumentLayers::ReadResult::Bad || !m_in.ok())
                return bad("layer record malformed or cut short");
            ++m_out.layersRead;
            if (res == IDocumentLayers::ReadResult::NotLoaded)
                ++m_out.layersNotLoaded;
        }
        const std::uint32_t music = m_in.u32();
        if (!m_in.ok())
            return bad("music length cut short");
        // The length is compared with what remains before the bytes are fetched, so a false length
        // cannot cause a huge allocation.
        if (music > m_in.remaining())
            return bad("music past the end");
        if (music > 0) {
            m_out.music = m_in.bytes(music);
            if (!m_in.ok())
                return bad("music cut short");
        }
        // Bytes after the music are not examined and do not make the read fail.
        return true;
    }

    gc::ByteReader& m_in;
    IDocumentLayers* m_layers;
    DocumentContent& m_out;
    std::string* m_why;
};

bool readDocument(gc::ByteReader& in, IDocumentLayers* layers, DocumentContent& out, std::string* why)
{
    // Collects the result apart from out, so a failure at any depth leaves out as the calling
    // ReadDocument reset it.
    DocumentContent staged;
    Reading reading(in, layers, staged, why);
    if (!reading.run())
        return false;
    out = std::move(staged);
    return true;
}

} // namespace

FileKind ClassifyHeader(const char* bytes, std::size_t n)
{
    // Three bytes are enough for this answer, while a document needs all 10 header bytes even
    // though only the first five are compared.
    if (n >= 3 && std::memcmp(bytes, "Rar", 3) == 0)
        return FileKind::Packed;
    if (n >= kHeaderBytes && std::memcmp(bytes, kMagic, 4) == 0 && (bytes[4] == kVersion0 || bytes[4] == kVersion1))
        return FileKind::Document;
    return FileKind::Unsupported;
}

bool WriteDocument(const CFrameManager& sets, const DocumentWriteState& state, gc::ByteWriter& out)
{
    if (sets.GetCount() < 1)
        return false;
    // Built in memory first, so a refused layer or oversized music returns before out has received
    // a byte.
    gc::ByteWriter tail;
    if (!writeTail(state, tail))
        return false;
    // Starts from the current size because out may already hold data; the sum covers head,
    // frame-set section, tail and music.
    out.reserve(out.size() + kFixedBytes + static_cast<std::size_t>(sets.SectionBytes()) + tail.size() +
                static_cast<std::size_t>(state.music.size()));
    writeHead(sets, state, out);
    if (!sets.SaveToStream(out))
        return false;
    out.bytes(tail.data());
    out.bytes(state.music);
    return out.ok();
}

bool WriteDocument(const CFrameManager& sets, const DocumentWriteState& state, QIODevice& out)
{
    if (sets.GetCount() < 1 || !out.isWritable())
        return false;
    gc::ByteWriter writer(out);
    // finish() runs only after a complete document, and its result counts as part of the success.
    return WriteDocument(sets, state, writer) && writer.finish();
}

bool SaveDocumentFile(const QString& path, const CFrameManager& sets, const DocumentWriteState& state,
                      QString* errorText)
{
    return gc::writeFileAtomic(
        path,
        [&](QIODevice& file) {
            LimitedWriter writer(file, s_writeLimit);
            // The wrapper is a device of its own and must be open before WriteDocument, which
            // tests isWritable(), accepts it.
            writer.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
            return WriteDocument(sets, state, writer);
        },
        errorText);
}

bool ReadDocument(QIODevice& in, IDocumentLayers* layers, DocumentContent& out, std::string* why)
{
    // Reset before any check, so every failure leaves out empty and no earlier content survives.
    out = DocumentContent();
    // Counts are checked against the remaining bytes, which a sequential device cannot tell.
    if (!in.isReadable() || in.isSequential()) {
        if (why)
            *why = "not a readable random-access device";
        return false;
    }
    gc::ByteReader reader(in);
    return readDocument(reader, layers, out, why);
}

bool ReadDocument(const QByteArray& bytes, IDocumentLayers* layers, DocumentContent& out, std::string* why)
{
    out = DocumentContent();
    gc::ByteReader reader(bytes);
    return readDocument(reader, layers, out, why);
}

std::int16_t ClampCellMultiplier(std::int16_t value)
{
    // The explicit type lets the int literals convert, since clamp needs all three arguments to
    // have one type.
    return std::clamp<std::int16_t>(value, 1, 100);
}

// Saving the previous limit lets scopes nest: each restores what it found, provided they end in
// reverse order.
ScopedWriteLimit::ScopedWriteLimit(std::int64_t bytes) : m_previous(s_writeLimit) { s_writeLimit = bytes; }

ScopedWriteLimit::~ScopedWriteLimit() { s_writeLimit = m_previous; }

} // namespace vid
