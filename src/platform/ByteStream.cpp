/*
 * Moves little-endian fields between memory or a Qt device and their callers, and reads or
 * replaces whole files. The reader holds a window of bytes and serves small requests from it; when
 * the window runs short, need() checks the request against the size and only then does fill()
 * fetch a block. The writer gathers into one buffer, and a device writer passes full blocks to
 * send(), so finish() must come last to push out the remainder. Whole files are replaced through a
 * save file that is committed only after every write and a flush have succeeded.
 */
#include "platform/ByteStream.h"

#include "platform/RegularFile.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QIODevice>
#include <QSaveFile>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace gc {

ByteReader::ByteReader(const void* data, std::size_t size)
    : m_data(static_cast<const std::uint8_t*>(data)), m_window(data ? size : 0), m_size(data ? size : 0)
{
}

ByteReader::ByteReader(std::span<const std::uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

ByteReader::ByteReader(const QByteArray& bytes)
    : ByteReader(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()))
{
}

ByteReader::ByteReader(QIODevice& device) : m_device(&device)
{
    const qint64 size = device.size(), pos = device.pos();
    if (!device.isReadable() || device.isSequential() || size < 0 || pos < 0) {
        // With the pointer cleared, neither a later read nor the destructor touches the refused
        // device.
        m_device = nullptr;
        fail("not a readable random-access device");
        return;
    }
    // Stream offsets count from here: a device of 100 bytes standing at 30 gives a size of 70, and
    // offset 0 is device position 30. A position past the end gives size 0 instead of a wrapped
    // difference.
    m_deviceStart = pos;
    m_size = size > pos ? std::uint64_t(size - pos) : 0;
}

ByteReader::~ByteReader()
{
    // Fetching ahead leaves the device beyond m_pos. After one u32() from a device of 100 bytes it
    // stands at 100 and has to go back to 4.
    if (m_device && m_deviceAt != m_pos)
        m_device->seek(m_deviceStart + static_cast<qint64>(m_pos));
}

void ByteReader::fail(const char* reason)
{
    // Only the first failure is recorded, since those that follow are its consequences. A wanted
    // count of 0 makes failReason() leave out the byte counts.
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
    // Comparing with what remains, instead of adding n to m_pos, cannot wrap, because m_pos never
    // exceeds m_size.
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
    // Dividing finds the overflow before it happens. For unit 4 and a count of 2^62 the limit is
    // 2^62 - 1, so the count is refused; the product would have wrapped to 0 and passed need().
    if (unit != 0 && count > std::numeric_limits<std::uint64_t>::max() / unit) {
        fail("size overflow");
        return false;
    }
    return need(count * unit);
}

bool ByteReader::readDevice(void* dst, std::uint64_t at, std::uint64_t n)
{
    if (m_deviceAt != at && !m_device->seek(m_deviceStart + static_cast<qint64>(at))) {
        // No real offset has this value, so it marks the device's place as unknown and the
        // destructor will seek.
        m_deviceAt = ~std::uint64_t(0);
        fail("device seek failed");
        return false;
    }
    auto* p = static_cast<char*>(dst);
    std::uint64_t left = n;
    while (left > 0) {
        const qint64 chunk = static_cast<qint64>(std::min<std::uint64_t>(left, 1ull << 30));
        const qint64 r = m_device->read(p, chunk);
        // The caller has already checked that these bytes lie within the size, so a read of 0 is a
        // failure too; going on would loop for ever.
        if (r <= 0) {
            m_deviceAt = ~std::uint64_t(0);
            fail("device read failed");
            return false;
        }
        p += r;
        left -= std::uint64_t(r);
    }
    m_deviceAt = at + n;
    return true;
}

bool ByteReader::fill(std::uint64_t n)
{
    // need(n) has held: n <= remaining().
    const std::uint64_t want = std::max<std::uint64_t>(n, std::min<std::uint64_t>(kDeviceBlock, remaining()));
    // The unread tail of the window must survive the refill. With 2 bytes left of a 65536-byte
    // window and 4 wanted, those 2 move to the front and the device supplies what follows them.
    // Callers come here only when the window holds fewer than n bytes, so want - kept cannot wrap.
    const std::uint64_t kept = m_base + m_window - m_pos;
    if (want > m_blockCapacity) {
        std::unique_ptr<std::uint8_t[]> grown;
        try {
            grown.reset(new std::uint8_t[static_cast<std::size_t>(want)]);
        } catch (const std::bad_alloc&) {
            fail("out of memory");
            return false;
        }
        // m_data still points into the old block, so the tail is copied before that block is
        // released.
        if (kept)
            std::memcpy(grown.get(), m_data + (m_pos - m_base), static_cast<std::size_t>(kept));
        m_block = std::move(grown);
        m_blockCapacity = static_cast<std::size_t>(want);
    } else if (kept) {
        // The tail and its new place may overlap within the same block, which memcpy does not
        // allow.
        std::memmove(m_block.get(), m_data + (m_pos - m_base), static_cast<std::size_t>(kept));
    }
    m_data = m_block.get();
    m_base = m_pos;
    m_window = kept;
    if (!readDevice(m_block.get() + kept, m_pos + kept, want - kept)) {
        m_window = 0;
        return false;
    }
    m_window = want;
    return true;
}

const std::uint8_t* ByteReader::takeSlow(std::uint64_t n)
{
    // The size check comes first because fill() relies on n being no more than what remains.
    if (!need(n))
        return nullptr;
    // A reader of memory has every byte at hand; only a device reader fetches.
    if (!m_device || !fill(n))
        return nullptr;
    // fill() has made the window begin at m_pos, so no offset is needed here.
    const std::uint8_t* p = m_data;
    m_pos += n;
    return p;
}

std::uint8_t ByteReader::u8()
{
    const std::uint8_t* p = take(1);
    return p ? p[0] : 0;
}

std::uint16_t ByteReader::u16()
{
    const std::uint8_t* p = take(2);
    if (!p)
        return 0;
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ByteReader::u32()
{
    const std::uint8_t* p = take(4);
    if (!p)
        return 0;
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t ByteReader::u64()
{
    // Two statements fix the order of the reads; inside one expression the compiler could call
    // either u32() first.
    const std::uint64_t lo = u32();
    const std::uint64_t hi = u32();
    return lo | (hi << 32);
}

float ByteReader::f32()
{
    const std::uint32_t bits = u32();
    float f;
    // Copying the bits keeps every pattern, NaNs included, and respects the aliasing rules.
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

bool ByteReader::u32Array(std::uint32_t* dst, std::uint64_t count)
{
    // needArray() also guards the product count * 4 on this line. A count that is too large stops
    // there with dst untouched, while a device failure inside bytes() leaves zeros.
    if (!needArray(count, 4) || !bytes(dst, count * 4))
        return false;
    if constexpr (std::endian::native == std::endian::big)
        for (std::uint64_t i = 0; i < count; ++i)
            dst[i] = __builtin_bswap32(dst[i]);
    return true;
}

bool ByteReader::bytes(void* dst, std::uint64_t n)
{
    if (!need(n)) {
        if (dst)
            std::memset(dst, 0, static_cast<std::size_t>(n));
        return false;
    }
    if (n == 0)
        return true;
    auto* out = static_cast<std::uint8_t*>(dst);
    // Takes what the window has first. For 100000 bytes with 1000 at hand, 1000 are copied and the
    // other 99000 go from the device straight into dst; a rest below kDeviceBlock passes through
    // the block instead.
    const std::uint64_t atHand = std::min(n, m_base + m_window - m_pos);
    if (atHand)
        std::memcpy(out, m_data + (m_pos - m_base), static_cast<std::size_t>(atHand));
    m_pos += atHand;
    const std::uint64_t rest = n - atHand;
    if (rest == 0)
        return true;
    // Only a device reader gets here: the rest comes from the device, a large piece straight
    // into dst.
    bool ok;
    if (rest >= kDeviceBlock) {
        ok = readDevice(out + atHand, m_pos, rest);
        m_pos += rest;
        // The window must follow m_pos, which has moved past it; take() and fill() subtract m_pos
        // from the window's end.
        dropWindow();
    } else {
        ok = fill(rest);
        if (ok) {
            std::memcpy(out + atHand, m_data, static_cast<std::size_t>(rest));
            m_pos += rest;
        }
    }
    // Clears the part already copied as well, so a failed read never leaves half a record in dst.
    if (!ok)
        std::memset(out, 0, static_cast<std::size_t>(n));
    return ok;
}

QByteArray ByteReader::bytes(std::uint64_t n)
{
    // Checked before allocating, so a wrong length field in the data fails here instead of asking
    // for a huge block.
    if (!need(n))
        return {};
    QByteArray out;
    try {
        out.resize(static_cast<qsizetype>(n));
    } catch (const std::bad_alloc&) {
        fail("out of memory");
        return {};
    }
    if (!bytes(out.data(), n))
        return {};
    return out;
}

const std::uint8_t* ByteReader::view(std::uint64_t n) { return take(n); }

bool ByteReader::skip(std::uint64_t n)
{
    if (!need(n))
        return false;
    m_pos += n;
    // Nothing is read for the skipped bytes: the next fetch sees that the device stands elsewhere
    // and seeks. A memory reader's window covers all its data, so it is never dropped, which
    // matters because it could not be refilled.
    if (m_pos > m_base + m_window)
        dropWindow();
    return true;
}

bool ByteReader::seek(std::uint64_t pos)
{
    if (m_failed)
        return false;
    // A position equal to the size is allowed and means the end.
    if (pos > m_size) {
        fail("seek past end");
        return false;
    }
    m_pos = pos;
    if (m_pos < m_base || m_pos > m_base + m_window)
        dropWindow();
    return true;
}

std::string ByteReader::failReason() const
{
    if (!m_failed)
        return {};
    // Gives, for example, "short read at 12: wanted 4, had 2".
    std::string s = m_reason ? m_reason : "failed";
    s += " at " + std::to_string(m_failPos);
    if (m_failWanted)
        s += ": wanted " + std::to_string(m_failWanted) + ", had " + std::to_string(m_failAvailable);
    return s;
}

// ---------------------------------------------------------------- ByteWriter

ByteWriter::ByteWriter(QIODevice& device) : m_device(&device)
{
    m_buf.reserve(static_cast<qsizetype>(kDeviceBlock));
}

void ByteWriter::u16(std::uint16_t v)
{
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    m_buf.append(b, 2);
    spill();
}

void ByteWriter::u32(std::uint32_t v)
{
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    m_buf.append(b, 4);
    spill();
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
    if (n == 0)
        return;
    if (m_device && n >= kDeviceDirect) {
        // The gathered bytes come earlier in the output, so they must go out before the large
        // piece.
        flush();
        send(static_cast<const char*>(src), n);
        return;
    }
    m_buf.append(static_cast<const char*>(src), static_cast<qsizetype>(n));
    spill();
}

void ByteWriter::zeros(std::size_t n)
{
    if (!m_device) {
        m_buf.append(static_cast<qsizetype>(n), '\0');
        return;
    }
    while (n > 0) {
        // Each piece tops the buffer up to one block, which spill() then sends, so a long run
        // needs no more memory than that. With 1000000 bytes gathered and 2000000 zeros asked, the
        // pieces are 48576, 1048576 and 902848. After a large extend() the room can be 0; the
        // minimum of 1 keeps the loop moving until spill() empties the buffer.
        const std::size_t room = kDeviceBlock - std::min(kDeviceBlock, static_cast<std::size_t>(m_buf.size()));
        const std::size_t piece = std::min(n, std::max<std::size_t>(room, 1));
        m_buf.append(static_cast<qsizetype>(piece), '\0');
        n -= piece;
        spill();
    }
}

std::span<std::uint8_t> ByteWriter::extend(std::size_t n)
{
    // Flushing has to happen before the new bytes are added: afterwards they would go out before
    // the caller has filled them. A piece larger than a block stays in the buffer until a later
    // write or finish().
    if (m_device && static_cast<std::size_t>(m_buf.size()) + n > kDeviceBlock)
        flush();
    const qsizetype at = m_buf.size();
    m_buf.resize(at + static_cast<qsizetype>(n));
    return {reinterpret_cast<std::uint8_t*>(m_buf.data()) + at, n};
}

void ByteWriter::patchU32(std::size_t at, std::uint32_t v)
{
    if (at + 4 > size())
        return;
    // Positions count from the start of the output, but the buffer begins at m_sent. With 1048576
    // bytes sent, position 1048580 is index 4 of the buffer.
    if (at < m_sent) {
        m_failed = true;
        return;
    }
    char* p = m_buf.data() + (at - m_sent);
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>((v >> 8) & 0xFF);
    p[2] = static_cast<char>((v >> 16) & 0xFF);
    p[3] = static_cast<char>(v >> 24);
}

void ByteWriter::send(const char* p, std::size_t n)
{
    // Counted in full even when the write fails, so size() and the positions given to patchU32()
    // stay consistent.
    m_sent += n;
    while (!m_failed && n > 0) {
        const qint64 w = m_device->write(p, static_cast<qint64>(n));
        // A write that accepts nothing counts as a failure, otherwise the loop would not end.
        if (w <= 0) {
            m_failed = true;
            break;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void ByteWriter::flush()
{
    if (!m_device || m_buf.isEmpty())
        return;
    send(m_buf.constData(), static_cast<std::size_t>(m_buf.size()));
    m_buf.resize(0); // keeps the block's memory
}

bool ByteWriter::finish()
{
    flush();
    return !m_failed;
}

bool readWholeFile(const QString& path, QByteArray& out, std::uint64_t maxBytes)
{
    QFile f;
    if (!openRegularFile(f, path))
        return false;
    const qint64 sz = f.size();
    if (sz < 0 || static_cast<std::uint64_t>(sz) > maxBytes)
        return false;
    // Read to the end, never past the cap: a file that grows, or one whose size says 0 (kernel
    // files), is read on in pieces and refused once it passes the cap.
    QByteArray data;
    try {
        data.resize(static_cast<qsizetype>(sz));
        if (sz > 0 && f.read(data.data(), sz) != sz)
            return false;
        char piece[64 * 1024];
        for (;;) {
            const qint64 n = f.read(piece, sizeof piece);
            if (n < 0)
                return false;
            if (n == 0)
                break;
            // Tested before appending, so data never grows beyond the cap.
            if (static_cast<std::uint64_t>(data.size()) + std::uint64_t(n) > maxBytes)
                return false;
            data.append(piece, static_cast<qsizetype>(n));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // out is assigned only here, after the last step that can fail.
    out = std::move(data);
    return true;
}

bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* errorText)
{
    // A short write counts as a failure; an empty array writes 0 of 0 bytes and succeeds, giving
    // an empty file.
    return writeFileAtomic(
        path, [&](QIODevice& file) { return file.write(bytes) == bytes.size(); }, errorText);
}

QString writeFailureReason(QSaveFile& f)
{
    // A write the file system refused outright names its reason, and the save file refuses
    // every write after it without trying, so that reason is the one to give.
    static const QString unknown = QFile().errorString();
    if (f.error() != QFileDevice::NoError && f.errorString() != unknown)
        return f.errorString();
    // A write that the file system cuts short reports no error at all, and one that fails in
    // the buffer reports "Unknown error"; a flush of what is buffered, and if need be one byte
    // more, makes the file system say why.
    f.unsetError();
    // The extra byte may land only in the buffer, so a second flush carries it to the file system.
    if (f.flush() && f.write("", 1) == 1)
        f.flush();
    return f.error() != QFileDevice::NoError ? f.errorString() : QObject::tr("The file could not be written.");
}

bool writeFileAtomic(const QString& path, const std::function<bool(QIODevice& file)>& write, QString* errorText)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (errorText)
            *errorText = f.errorString();
        return false;
    }
    // Flushing before the commit brings out a buffered failure while the file is still open and
    // its reason can be probed.
    if (!write(f) || !f.flush()) {
        // The reason is asked before cancelling, since the probe has to write. If the callback
        // returned false with no device error, the probe succeeds and the general sentence is
        // given.
        if (errorText)
            *errorText = writeFailureReason(f);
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

QString readFailureReason(const QString& path, std::uint64_t maxBytes)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return QObject::tr("No such file or directory");
    if (info.isDir())
        return QObject::tr("It is a folder, not a file.");
    if (!info.isFile())
        return QObject::tr("It is not a regular file.");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    if (static_cast<std::uint64_t>(f.size()) > maxBytes)
        return QObject::tr("The file is larger than %1 bytes.").arg(qulonglong(maxBytes));
    return {};
}

FieldWriter::~FieldWriter()
{
#if defined(__x86_64__)
    // The streamed stores in order with what follows, for any thread.
    if (m_streamed)
        _mm_sfence();
#endif
}

void FieldWriter::stream(const void* src, std::size_t n)
{
    Q_ASSERT(n <= m_left);
    const auto* from = static_cast<const std::uint8_t*>(src);
    std::size_t k = 0;
#if defined(__x86_64__)
    // Up to the next cache line as usual, then whole lines past the caches.
    k = std::min(n, std::size_t(-reinterpret_cast<std::uintptr_t>(m_at) & 63));
    // Streamed stores need an aligned target, so an ordinary copy goes up to the next 64-byte
    // boundary. For an address 16 past a boundary and n of 300, 48 bytes are copied here, three
    // lines (192 bytes) are streamed and 60 bytes remain for the last copy.
    std::memcpy(m_at, from, k);
    for (; k + 64 <= n; k += 64) {
        const auto* s = reinterpret_cast<const __m128i*>(from + k);
        auto* d = reinterpret_cast<__m128i*>(m_at + k);
        const __m128i a = _mm_loadu_si128(s), b = _mm_loadu_si128(s + 1);
        const __m128i c = _mm_loadu_si128(s + 2), e = _mm_loadu_si128(s + 3);
        _mm_stream_si128(d, a);
        _mm_stream_si128(d + 1, b);
        _mm_stream_si128(d + 2, c);
        _mm_stream_si128(d + 3, e);
    }
    // Tells the destructor that a fence is due.
    m_streamed = true;
#endif
    // Copies the tail, or everything where the streaming part is not compiled in, as k is then 0.
    std::memcpy(m_at + k, from + k, n - k);
    m_at += n;
    m_left -= n;
}

} // namespace gc
