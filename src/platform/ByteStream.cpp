#include "platform/ByteStream.h"

#include <QFile>
#include <QSaveFile>
#include <cstring>
#include <limits>

namespace gc {

ByteReader::ByteReader(const void* data, std::size_t size)
    : m_data(static_cast<const std::uint8_t*>(data)), m_size(data ? size : 0)
{
}

ByteReader::ByteReader(std::span<const std::uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

ByteReader::ByteReader(const QByteArray& bytes)
    : ByteReader(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()))
{
}

void ByteReader::fail(const char* reason)
{
    if (!m_failed) {
        m_failed = true;
        m_failPos = m_pos;
        m_failWanted = 0;
        m_failAvailable = remaining();
        m_reason = reason;
    }
}

bool ByteReader::need(std::uint64_t n)
{
    if (m_failed)
        return false;
    if (n > remaining()) {
        m_failed = true;
        m_failPos = m_pos;
        m_failWanted = n;
        m_failAvailable = remaining();
        m_reason = "short read";
        return false;
    }
    return true;
}

bool ByteReader::needArray(std::uint64_t count, std::uint64_t unit)
{
    if (unit != 0 && count > std::numeric_limits<std::uint64_t>::max() / unit) {
        fail("size overflow");
        return false;
    }
    return need(count * unit);
}

std::uint8_t ByteReader::u8()
{
    if (!need(1))
        return 0;
    return m_data[m_pos++];
}

std::uint16_t ByteReader::u16()
{
    if (!need(2))
        return 0;
    const std::uint8_t* p = m_data + m_pos;
    m_pos += 2;
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ByteReader::u32()
{
    if (!need(4))
        return 0;
    const std::uint8_t* p = m_data + m_pos;
    m_pos += 4;
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t ByteReader::u64()
{
    const std::uint64_t lo = u32();
    const std::uint64_t hi = u32();
    return lo | (hi << 32);
}

float ByteReader::f32()
{
    const std::uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

double ByteReader::f64()
{
    const std::uint64_t bits = u64();
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

bool ByteReader::bytes(void* dst, std::uint64_t n)
{
    if (!need(n)) {
        if (dst)
            std::memset(dst, 0, static_cast<std::size_t>(n));
        return false;
    }
    if (n)
        std::memcpy(dst, m_data + m_pos, static_cast<std::size_t>(n));
    m_pos += n;
    return true;
}

QByteArray ByteReader::bytes(std::uint64_t n)
{
    if (!need(n))
        return {};
    QByteArray out(reinterpret_cast<const char*>(m_data + m_pos), static_cast<qsizetype>(n));
    m_pos += n;
    return out;
}

const std::uint8_t* ByteReader::view(std::uint64_t n)
{
    if (!need(n))
        return nullptr;
    const std::uint8_t* p = m_data + m_pos;
    m_pos += n;
    return p;
}

bool ByteReader::skip(std::uint64_t n)
{
    if (!need(n))
        return false;
    m_pos += n;
    return true;
}

bool ByteReader::seek(std::uint64_t pos)
{
    if (m_failed)
        return false;
    if (pos > m_size) {
        fail("seek past end");
        return false;
    }
    m_pos = pos;
    return true;
}

std::string ByteReader::failReason() const
{
    if (!m_failed)
        return {};
    std::string s = m_reason ? m_reason : "failed";
    s += " at " + std::to_string(m_failPos);
    if (m_failWanted)
        s += ": wanted " + std::to_string(m_failWanted) + ", had " + std::to_string(m_failAvailable);
    return s;
}

void ByteWriter::u16(std::uint16_t v)
{
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    m_buf.append(b, 2);
}

void ByteWriter::u32(std::uint32_t v)
{
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    m_buf.append(b, 4);
}

void ByteWriter::u64(std::uint64_t v)
{
    u32(static_cast<std::uint32_t>(v));
    u32(static_cast<std::uint32_t>(v >> 32));
}

void ByteWriter::f32(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
}

void ByteWriter::f64(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    u64(bits);
}

void ByteWriter::bytes(const void* src, std::size_t n)
{
    if (n)
        m_buf.append(static_cast<const char*>(src), static_cast<qsizetype>(n));
}

void ByteWriter::patchU32(std::size_t at, std::uint32_t v)
{
    if (at + 4 > size())
        return;
    char* p = m_buf.data() + at;
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>((v >> 8) & 0xFF);
    p[2] = static_cast<char>((v >> 16) & 0xFF);
    p[3] = static_cast<char>(v >> 24);
}

bool readWholeFile(const QString& path, QByteArray& out, std::uint64_t maxBytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 sz = f.size();
    if (sz < 0 || static_cast<std::uint64_t>(sz) > maxBytes)
        return false;
    QByteArray data = f.readAll();
    if (data.size() != sz)
        return false;
    out = std::move(data);
    return true;
}

bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* errorText)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (errorText)
            *errorText = f.errorString();
        return false;
    }
    if (f.write(bytes) != bytes.size()) {
        if (errorText)
            *errorText = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (errorText)
            *errorText = f.errorString();
        return false;
    }
    return true;
}

} // namespace gc
