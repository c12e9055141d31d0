#include "core/model/DocumentFile.h"

#include "core/model/FrameData.h"
#include "core/model/FrameModelUi.h"
#include "core/model/GlowcastApp.h"
#include "platform/ByteStream.h"
#include "platform/ProgressSink.h"

#include <QBuffer>
#include <QIODevice>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace vid {

namespace {

std::int64_t s_writeLimit = -1;

// ---------------------------------------------------------------- writing

void writeHead(const CFrameManager& sets, const DocumentWriteState& state, gc::ByteWriter& out)
{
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
    if (layers < 0 || layers > kMaxLayers || std::uint64_t(state.music.size()) > 0xFFFFFFFFull)
        return false;
    out.u16(state.canvasWidth);
    out.u16(state.canvasHeight);
    out.u16(static_cast<std::uint16_t>(layers));
    for (int i = 0; i < layers; ++i)
        state.layers->WriteLayer(i, out);
    out.u32(static_cast<std::uint32_t>(state.music.size()));
    return true;
}

bool writeAll(QIODevice& dev, const char* p, qint64 n)
{
    while (n > 0) {
        const qint64 w = dev.write(p, n);
        if (w <= 0)
            return false;
        p += w;
        n -= w;
    }
    return true;
}

bool writeAll(QIODevice& dev, const QByteArray& bytes) { return writeAll(dev, bytes.constData(), bytes.size()); }

// Passes writes on to the target, refusing them past a byte limit (a full disk, for tests).
class LimitedWriter final : public QIODevice {
public:
    LimitedWriter(QIODevice& target, std::int64_t limit) : m_target(target), m_limit(limit) {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 n) override
    {
        if (m_limit >= 0) {
            if (m_written >= m_limit)
                return -1;
            n = std::min<qint64>(n, m_limit - m_written);
        }
        const qint64 w = m_target.write(data, n);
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

bool readExact(QIODevice& in, void* dst, qint64 n)
{
    auto* p = static_cast<char*>(dst);
    while (n > 0) {
        const qint64 r = in.read(p, n);
        if (r <= 0)
            return false;
        p += r;
        n -= r;
    }
    return true;
}

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// The frame model reports added sets to the frame bar: a staging manager must not.
class QuietFrameUi final : public IFrameModelUi {};

class ScopedQuietFrameUi {
public:
    ScopedQuietFrameUi() : m_previous(&FrameModelUi()) { SetFrameModelUi(&m_quiet); }
    ~ScopedQuietFrameUi() { SetFrameModelUi(m_previous); }
    ScopedQuietFrameUi(const ScopedQuietFrameUi&) = delete;
    ScopedQuietFrameUi& operator=(const ScopedQuietFrameUi&) = delete;

private:
    QuietFrameUi m_quiet;
    IFrameModelUi* m_previous;
};

class Reading {
public:
    Reading(QIODevice& in, IDocumentLayers* layers, DocumentContent& out, std::string* why)
        : m_in(in), m_layers(layers), m_out(out), m_why(why)
    {
    }

    bool run()
    {
        const qint64 size = m_in.size(), pos = m_in.pos();
        if (size < 0 || pos < 0 || pos > size)
            return bad("device without a size");
        std::uint8_t fixed[kFixedBytes];
        if (std::uint64_t(size - pos) < kFixedBytes || !readExact(m_in, fixed, kFixedBytes))
            return bad("shorter than the document header");
        if (ClassifyHeader(reinterpret_cast<const char*>(fixed), kHeaderBytes) != FileKind::Document)
            return bad("not a document of version 0 or 1");
        m_out.version = static_cast<char>(fixed[4]);
        m_out.rows = le16(fixed + 10);
        m_out.cols = le16(fixed + 12);
        m_out.cellMulX = static_cast<std::int16_t>(le16(fixed + 14));
        m_out.cellMulY = static_cast<std::int16_t>(le16(fixed + 16));
        return m_out.version == kVersion0 ? version0() : version1();
    }

private:
    std::uint64_t left() const
    {
        const qint64 size = m_in.size(), pos = m_in.pos();
        return size > pos ? std::uint64_t(size - pos) : 0;
    }

    bool bad(const char* reason)
    {
        if (m_why)
            *m_why = reason;
        return false;
    }

    bool version0()
    {
        std::uint8_t word[4];
        if (!readExact(m_in, word, 2))
            return bad("version 0: path length cut short");
        const auto n = static_cast<std::int16_t>(le16(word));
        if (n > 0) {
            if (std::uint64_t(n) > left())
                return bad("version 0: path past the end");
            QByteArray raw(n, '\0');
            if (!readExact(m_in, raw.data(), n))
                return bad("version 0: path cut short");
            QString path;
            for (qsizetype i = 0; i + 1 < raw.size(); i += 2) {
                const char16_t c = static_cast<char16_t>(static_cast<std::uint8_t>(raw[i]) |
                                                         (static_cast<std::uint8_t>(raw[i + 1]) << 8));
                if (c == 0)
                    break;
                path.append(QChar(c));
            }
            m_out.layoutPath = path;
        }
        if (!readExact(m_in, word, 4))
            return bad("version 0: frame count cut short");
        const std::uint32_t k = le32(word);
        const int rows = m_out.rows, cols = m_out.cols;
        if (rows < 1 || cols < 1)
            return bad("version 0: empty matrix");
        const std::size_t stride = CFrameData::Stride(cols);
        const std::size_t pix = std::size_t(cols) * 3;
        const std::uint64_t body = std::uint64_t(stride) * std::uint64_t(rows);
        if (k > left() / body)
            return bad("version 0: frames past the end");
        // The set's blank first frame is made whatever the file holds: of a size no file
        // without frames can have, it is refused, so that what a read allocates stays bounded
        // by the bytes it reads.
        if (k == 0 && body > CFrameManager::kMaxEmptySetBody)
            return bad("version 0: no frames, matrix too large");

        StagedFrameSet set;
        set.width = cols;
        set.height = rows;
        try {
            set.frames.reserve(std::size_t(k) + 1);
            // The set's own blank first frame, as a new set has it.
            set.frames.push_back(std::make_unique<CFrameData>(cols, rows, theApp.m_bgColor.data()));
            if (theApp.m_useW) {
                set.framesWY = std::make_unique<CFrameListWY>();
                set.framesWY->reserve(std::size_t(k) + 1);
                set.framesWY->push_back(std::make_unique<CFrameDataWY>(cols, rows, theApp.m_bgColorWY.data()));
            }
            int last = -1;
            for (std::uint32_t j = 0; j < k; ++j) {
                const int pct = static_cast<int>(std::uint64_t(j) * 100 / k);
                if (pct != last)
                    gc::reportProgress(pct);
                last = pct;
                std::unique_ptr<CFrameData> f = CFrameData::CreateForRead(cols, rows);
                if (!readExact(m_in, f->Body(), qint64(body)))
                    return bad("version 0: frame cut short");
                if (stride != pix)
                    for (int y = 0; y < rows; ++y)
                        std::memset(f->Row(y) + pix, 0, stride - pix);
                if (set.framesWY) {
                    auto wy = std::make_unique<CFrameDataWY>(cols, rows, nullptr);
                    CopyFrameToWY(*f, *wy);
                    ToGrayWY(*wy);
                    set.framesWY->push_back(std::move(wy));
                }
                set.frames.push_back(std::move(f));
            }
            m_out.sets.push_back(std::move(set));
        } catch (const std::bad_alloc&) {
            return bad("out of memory");
        }
        return true;
    }

    bool version1()
    {
        {
            CFrameManager staged;
            {
                ScopedQuietFrameUi quiet;
                if (!staged.Load(m_in))
                    return bad("frame-set section refused");
            }
            try {
                for (int i = 0; i < staged.GetCount(); ++i) {
                    StagedFrameSet set;
                    set.width = staged.Width(i);
                    set.height = staged.Height(i);
                    set.name = staged.Name(i);
                    set.frames = std::move(*staged.Frames(i));
                    if (CFrameListWY* wy = staged.FramesWY(i))
                        set.framesWY = std::make_unique<CFrameListWY>(std::move(*wy));
                    m_out.sets.push_back(std::move(set));
                }
            } catch (const std::bad_alloc&) {
                return bad("out of memory");
            }
        }

        const std::uint64_t rest = left();
        if (rest == 0)
            return true;
        if (rest > std::uint64_t(std::numeric_limits<qsizetype>::max()))
            return bad("canvas part too large");
        QByteArray tail;
        try {
            tail.resize(static_cast<qsizetype>(rest));
        } catch (const std::bad_alloc&) {
            return bad("out of memory");
        }
        if (!readExact(m_in, tail.data(), tail.size()))
            return bad("canvas part cut short");

        gc::ByteReader r(tail);
        m_out.hasCanvas = true;
        m_out.canvasWidth = r.u16();
        m_out.canvasHeight = r.u16();
        const auto stored = static_cast<std::int16_t>(r.u16());
        if (!r.ok())
            return bad("canvas size cut short");
        const int layers = stored > 0 ? stored : 0;
        if (layers > 0 && !m_layers)
            return bad("layers without a layer reader");
        // Every layer record takes at least its name length, shape count and mask position.
        if (!r.needArray(std::uint64_t(layers), 5))
            return bad("layer count past the end");
        for (int i = 0; i < layers; ++i) {
            const IDocumentLayers::ReadResult res = m_layers->ReadLayer(r);
            if (res == IDocumentLayers::ReadResult::Bad || !r.ok())
                return bad("layer record malformed or cut short");
            ++m_out.layersRead;
            if (res == IDocumentLayers::ReadResult::NotLoaded)
                ++m_out.layersNotLoaded;
        }
        const std::uint32_t music = r.u32();
        if (!r.ok())
            return bad("music length cut short");
        if (music > r.remaining())
            return bad("music past the end");
        if (music > 0)
            m_out.music = tail.mid(static_cast<qsizetype>(r.pos()), static_cast<qsizetype>(music));
        return true;
    }

    QIODevice& m_in;
    IDocumentLayers* m_layers;
    DocumentContent& m_out;
    std::string* m_why;
};

} // namespace

FileKind ClassifyHeader(const char* bytes, std::size_t n)
{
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
    gc::ByteWriter tail;
    if (!writeTail(state, tail))
        return false;
    out.reserve(out.size() + kFixedBytes + static_cast<std::size_t>(sets.SectionBytes()) + tail.size() +
                static_cast<std::size_t>(state.music.size()));
    writeHead(sets, state, out);
    if (!sets.SaveToStream(out))
        return false;
    out.bytes(tail.data());
    out.bytes(state.music);
    return true;
}

bool WriteDocument(const CFrameManager& sets, const DocumentWriteState& state, QIODevice& out)
{
    if (sets.GetCount() < 1 || !out.isWritable())
        return false;
    gc::ByteWriter head, tail;
    if (!writeTail(state, tail))
        return false;
    writeHead(sets, state, head);
    return writeAll(out, head.data()) && sets.Save(out) && writeAll(out, tail.data()) && writeAll(out, state.music);
}

bool SaveDocumentFile(const QString& path, const CFrameManager& sets, const DocumentWriteState& state,
                      QString* errorText)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    LimitedWriter writer(file, s_writeLimit);
    writer.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!WriteDocument(sets, state, writer) || !file.flush()) {
        if (errorText)
            *errorText = file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("write failed");
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    return true;
}

bool ReadDocument(QIODevice& in, IDocumentLayers* layers, DocumentContent& out, std::string* why)
{
    out = DocumentContent();
    if (!in.isReadable() || in.isSequential()) {
        if (why)
            *why = "not a readable random-access device";
        return false;
    }
    DocumentContent staged;
    Reading reading(in, layers, staged, why);
    if (!reading.run())
        return false;
    out = std::move(staged);
    return true;
}

bool ReadDocument(const QByteArray& bytes, IDocumentLayers* layers, DocumentContent& out, std::string* why)
{
    QByteArray copy = bytes; // shares the data; QBuffer needs a non-const array
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadDocument(buffer, layers, out, why);
}

bool CommitFrameSets(CFrameManager& manager, std::vector<StagedFrameSet>& sets)
{
    manager.Delete(-1);
    bool ok = true;
    for (StagedFrameSet& set : sets) {
        if (!manager.Add(set.width, set.height)) {
            ok = false;
            break;
        }
        const int i = manager.GetCount() - 1;
        manager.SetName(i, set.name);
        // The lists the set was published with stay the same objects: only their frames change.
        *manager.Frames(i) = std::move(set.frames);
        if (set.framesWY) {
            if (CFrameListWY* wy = manager.FramesWY(i))
                *wy = std::move(*set.framesWY);
        }
    }
    sets.clear();
    manager.Select(0);
    return ok;
}

std::int16_t ClampCellMultiplier(std::int16_t value)
{
    return std::clamp<std::int16_t>(value, 1, 100);
}

ScopedWriteLimit::ScopedWriteLimit(std::int64_t bytes) : m_previous(s_writeLimit) { s_writeLimit = bytes; }

ScopedWriteLimit::~ScopedWriteLimit() { s_writeLimit = m_previous; }

} // namespace vid
