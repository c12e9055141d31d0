#pragma once
// Bounded little-endian byte reading and exact little-endian byte writing, for file formats,
// clipboard blocks and messages alike.
//
// ByteReader never reads past its data: every request is checked against the bytes that
// remain in 64-bit arithmetic. The first failed request makes the reader "failed" (sticky);
// later reads return zeros and the failure records what was asked and what was left, so a
// caller can parse a whole record and test ok() once at the end. A reader works on bytes in
// memory or on a random-access device from its position to its end; the fields read the same
// either way.
//
// ByteWriter appends fields to bytes in memory, or streams them to a device in blocks.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

class QIODevice;
class QSaveFile;

namespace gc {

class ByteReader {
public:
    // A device reader fetches this much ahead for small fields; a request of at least this
    // many bytes into the caller's memory goes from the device straight there.
    static constexpr std::size_t kDeviceBlock = 64 * 1024;

    ByteReader() = default;
    ByteReader(const void* data, std::size_t size);
    explicit ByteReader(std::span<const std::uint8_t> bytes);
    explicit ByteReader(const QByteArray& bytes);
    // The reader keeps a pointer into the bytes: a temporary would be gone at once.
    explicit ByteReader(QByteArray&&) = delete;
    // Reads the device from its position to its end (size() is what remains then; positions
    // count from there). A device that is not readable or not random-access gives a failed
    // reader. The reader fetches ahead; when it goes, it puts the device just after the bytes
    // it handed out.
    explicit ByteReader(QIODevice& device);
    ~ByteReader();
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;

    bool ok() const { return !m_failed; }
    bool failed() const { return m_failed; }
    std::uint64_t size() const { return m_size; }
    std::uint64_t pos() const { return m_pos; }
    std::uint64_t remaining() const { return m_size - m_pos; }
    bool atEnd() const { return m_pos == m_size; }

    // True when n more bytes are there; otherwise marks the reader failed.
    bool need(std::uint64_t n);
    // Like need(count * unit) with the product checked for overflow.
    bool needArray(std::uint64_t count, std::uint64_t unit);
    // Marks the reader failed with a reason (for checks of counts and sizes by the caller).
    void fail(const char* reason);

    std::uint8_t u8();
    std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
    std::uint16_t u16();
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint64_t u64();
    float f32();
    double f64();

    // count u32 fields into dst, the bytes for all of them checked first. On failure dst holds
    // zeros or is left as it was.
    bool u32Array(std::uint32_t* dst, std::uint64_t count);
    // Copies n bytes into dst; on failure dst is zero-filled.
    bool bytes(void* dst, std::uint64_t n);
    QByteArray bytes(std::uint64_t n);
    // Pointer to the next n bytes without copying (null on failure); advances. The bytes of a
    // device reader stay valid until its next read.
    const std::uint8_t* view(std::uint64_t n);
    bool skip(std::uint64_t n);
    bool seek(std::uint64_t pos);

    // What the first failure was: the position, the bytes asked and the bytes left then.
    std::uint64_t failPos() const { return m_failPos; }
    std::uint64_t failWanted() const { return m_failWanted; }
    std::uint64_t failAvailable() const { return m_failAvailable; }
    std::string failReason() const;

private:
    // The next n bytes (null on failure); advances.
    const std::uint8_t* take(std::uint64_t n)
    {
        if (!m_failed && n <= m_base + m_window - m_pos) {
            const std::uint8_t* p = m_data + (m_pos - m_base);
            m_pos += n;
            return p;
        }
        return takeSlow(n);
    }
    const std::uint8_t* takeSlow(std::uint64_t n);
    // Device readers: makes the window begin at m_pos and hold at least n bytes.
    bool fill(std::uint64_t n);
    // Device readers: n bytes at stream offset `at` into dst.
    bool readDevice(void* dst, std::uint64_t at, std::uint64_t n);
    void dropWindow()
    {
        m_base = m_pos;
        m_window = 0;
    }

    // The bytes at hand: stream bytes m_base .. m_base + m_window (all of them in memory).
    const std::uint8_t* m_data = nullptr;
    std::uint64_t m_base = 0;
    std::uint64_t m_window = 0;
    std::uint64_t m_size = 0;
    std::uint64_t m_pos = 0;
    bool m_failed = false;
    std::uint64_t m_failPos = 0, m_failWanted = 0, m_failAvailable = 0;
    const char* m_reason = nullptr;

    QIODevice* m_device = nullptr;
    std::int64_t m_deviceStart = 0;
    std::uint64_t m_deviceAt = 0; // the stream offset the device stands at
    std::unique_ptr<std::uint8_t[]> m_block;
    std::size_t m_blockCapacity = 0;
};

class ByteWriter {
public:
    // A device writer gathers small fields into blocks of this size; a piece of at least
    // kDeviceDirect bytes (a frame body, music) goes to the device without a copy.
    static constexpr std::size_t kDeviceBlock = 1 << 20;
    static constexpr std::size_t kDeviceDirect = 1 << 16;

    ByteWriter() = default;
    // Streams to the device from its position. Writes that fail make the writer failed
    // (sticky); finish() writes what is gathered and tells whether every byte went out.
    // Without finish() the gathered bytes are dropped.
    explicit ByteWriter(QIODevice& device);
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;
    ByteWriter(ByteWriter&&) = default;
    ByteWriter& operator=(ByteWriter&&) = default;

    void u8(std::uint8_t v)
    {
        m_buf.push_back(static_cast<char>(v));
        spill();
    }
    void i8(std::int8_t v) { u8(static_cast<std::uint8_t>(v)); }
    void u16(std::uint16_t v);
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void u64(std::uint64_t v);
    void f32(float v);
    void f64(double v);
    void bytes(const void* src, std::size_t n);
    void bytes(const QByteArray& b) { bytes(b.constData(), static_cast<std::size_t>(b.size())); }
    void zeros(std::size_t n);
    // Appends n bytes for the caller to fill whole (their contents are undefined until then)
    // and gives them; they stay valid until the next write. Throws std::bad_alloc when memory
    // is short, appending nothing.
    std::span<std::uint8_t> extend(std::size_t n);
    // Overwrites 4 bytes at an earlier position (sizes and offsets known only later). A
    // position out of range changes nothing; on a device writer, one already written out
    // fails the writer.
    void patchU32(std::size_t at, std::uint32_t v);

    // Bytes written so far (to a device: sent and gathered).
    std::size_t size() const { return m_sent + static_cast<std::size_t>(m_buf.size()); }
    // A writer to memory: its bytes. (A device writer's are the ones not yet sent.)
    const QByteArray& data() const { return m_buf; }
    QByteArray take() { return std::move(m_buf); }
    // Room for n bytes in all, for a writer to memory (a device writer ignores it).
    void reserve(std::size_t n)
    {
        if (!m_device)
            m_buf.reserve(static_cast<qsizetype>(n));
    }

    bool ok() const { return !m_failed; }
    bool failed() const { return m_failed; }
    // A device writer writes out what it has gathered. True when no write failed.
    bool finish();

private:
    void spill()
    {
        if (m_device && static_cast<std::size_t>(m_buf.size()) >= kDeviceBlock)
            flush();
    }
    void flush();
    void send(const char* p, std::size_t n);

    QByteArray m_buf;
    QIODevice* m_device = nullptr;
    std::size_t m_sent = 0;
    bool m_failed = false;
};

// Little-endian fields into bytes a ByteWriter gave by extend(), sized by the caller for a
// whole record: the room is made once for the record instead of once for every field. Pieces
// of kStreamBytes or more (port lists, bodies) go to memory past the caches where the
// processor can (a record is written once, and read next by the write of its file), so that
// writing them needs no reading of the lines they fill.
class FieldWriter {
public:
    static constexpr std::size_t kStreamBytes = 256;

    explicit FieldWriter(std::span<std::uint8_t> to) : m_at(to.data()), m_left(to.size()) {}
    ~FieldWriter();
    FieldWriter(const FieldWriter&) = delete;
    FieldWriter& operator=(const FieldWriter&) = delete;

    void u8(std::uint8_t v) { put(&v, 1); }
    void u16(std::uint16_t v) { put(littleEndian(v)); }
    void u32(std::uint32_t v) { put(littleEndian(v)); }
    void bytes(const void* src, std::size_t n)
    {
        if (n >= kStreamBytes)
            stream(src, n);
        else
            put(src, n);
    }
    // Bytes not yet filled (0 when the record is complete).
    std::size_t left() const { return m_left; }

private:
    template <class T>
    static T littleEndian(T v)
    {
        if constexpr (std::endian::native == std::endian::big) {
            T r = 0;
            for (std::size_t i = 0; i < sizeof(T); ++i)
                r = T(r << 8 | ((v >> 8 * i) & 0xFF));
            v = r;
        }
        return v;
    }
    template <class T>
    void put(T v)
    {
        put(&v, sizeof v);
    }
    void put(const void* src, std::size_t n)
    {
        Q_ASSERT(n <= m_left);
        if (n == 0)
            return;
        std::memcpy(m_at, src, n);
        m_at += n;
        m_left -= n;
    }
    void stream(const void* src, std::size_t n);

    std::uint8_t* m_at;
    std::size_t m_left;
    bool m_streamed = false;
};

// Reads a whole regular file into memory, refusing files above maxBytes. Returns false (and
// leaves out untouched) when the file is not a regular file or cannot be opened, is too large
// or grows past maxBytes while it is read, or reads short. No more than maxBytes are ever kept.
bool readWholeFile(const QString& path, QByteArray& out, std::uint64_t maxBytes = (1ull << 32));

// Replaces the file atomically with the given bytes (temporary file, then rename). Returns
// false, leaving any old file as it was, when any step fails; errorText receives the reason.
bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* errorText = nullptr);
// The same with what write puts on the temporary file it is given (from its start): the file
// replaces path only when write returns true and every byte went out.
bool writeFileAtomic(const QString& path, const std::function<bool(QIODevice& file)>& write,
                     QString* errorText = nullptr);

// The system's reason a write into f (not yet committed) failed: no space left, quota, I/O
// error. It probes with one byte more, so f must be cancelled afterwards.
QString writeFailureReason(QSaveFile& f);

// Why readWholeFile(path, ..., maxBytes) could not read the file, in the words of the system
// where it has them: the file is missing, is a folder or no regular file (such files are not
// opened here, so a pipe never stalls), cannot be opened, or is larger than maxBytes.
// Empty when the file can be read after all.
QString readFailureReason(const QString& path, std::uint64_t maxBytes = (1ull << 32));

} // namespace gc
