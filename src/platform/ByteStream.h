#pragma once
// Bounded little-endian byte reading and exact little-endian byte writing.
//
// ByteReader never reads past its data: every request is checked against the bytes that
// remain in 64-bit arithmetic. The first failed request makes the reader "failed" (sticky);
// later reads return zeros and the failure records what was asked and what was left, so a
// caller can parse a whole record and test ok() once at the end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

namespace gc {

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const void* data, std::size_t size);
    explicit ByteReader(std::span<const std::uint8_t> bytes);
    explicit ByteReader(const QByteArray& bytes);
    // The reader keeps a pointer into the bytes: a temporary would be gone at once.
    explicit ByteReader(QByteArray&&) = delete;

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

    // Copies n bytes into dst; on failure dst is zero-filled.
    bool bytes(void* dst, std::uint64_t n);
    QByteArray bytes(std::uint64_t n);
    // Pointer to the next n bytes without copying (null on failure); advances.
    const std::uint8_t* view(std::uint64_t n);
    bool skip(std::uint64_t n);
    bool seek(std::uint64_t pos);

    // What the first failure was: the position, the bytes asked and the bytes left then.
    std::uint64_t failPos() const { return m_failPos; }
    std::uint64_t failWanted() const { return m_failWanted; }
    std::uint64_t failAvailable() const { return m_failAvailable; }
    std::string failReason() const;

private:
    const std::uint8_t* m_data = nullptr;
    std::uint64_t m_size = 0;
    std::uint64_t m_pos = 0;
    bool m_failed = false;
    std::uint64_t m_failPos = 0, m_failWanted = 0, m_failAvailable = 0;
    const char* m_reason = nullptr;
};

class ByteWriter {
public:
    ByteWriter() = default;

    void u8(std::uint8_t v) { m_buf.push_back(static_cast<char>(v)); }
    void i8(std::int8_t v) { u8(static_cast<std::uint8_t>(v)); }
    void u16(std::uint16_t v);
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void u64(std::uint64_t v);
    void f32(float v);
    void f64(double v);
    void bytes(const void* src, std::size_t n);
    void bytes(const QByteArray& b) { m_buf.append(b); }
    void zeros(std::size_t n) { m_buf.append(static_cast<qsizetype>(n), '\0'); }
    // Overwrites 4 bytes at an earlier position (sizes and offsets known only later).
    void patchU32(std::size_t at, std::uint32_t v);

    std::size_t size() const { return static_cast<std::size_t>(m_buf.size()); }
    const QByteArray& data() const { return m_buf; }
    QByteArray take() { return std::move(m_buf); }
    void reserve(std::size_t n) { m_buf.reserve(static_cast<qsizetype>(n)); }

private:
    QByteArray m_buf;
};

// Reads a whole file into memory, refusing files above maxBytes. Returns false (and leaves
// out untouched) when the file cannot be opened, is too large or reads short.
bool readWholeFile(const QString& path, QByteArray& out, std::uint64_t maxBytes = (1ull << 32));

// Replaces the file atomically with the given bytes (temporary file, then rename). Returns
// false, leaving any old file as it was, when any step fails; errorText receives the reason.
bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* errorText = nullptr);

} // namespace gc
