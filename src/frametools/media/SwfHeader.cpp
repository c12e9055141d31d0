/*
 * Reads just enough of a Flash movie to learn its size, rate and frame count, tests whether the
 * whole body unpacks, and builds small movies in plain or zlib form. ReadSwfHeader turns each of
 * the three signatures into one run of unpacked bytes that starts at the RECT, then takes bits and
 * bytes from it through BitReader. CheckSwfBody shares none of that: it unpacks the device piece
 * by piece into a buffer that is overwritten each time, so memory stays bounded for long movies.
 * CompressSwf takes plain bytes such as MakeSwfHeader returns.
 */
#include "frametools/media/SwfHeader.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace media {

namespace {

// The longest RECT is 5 + 4 x 31 = 129 bits, so 17 bytes; with two for the rate and two for the
// count that makes 21.
constexpr int kUnpackedNeeded = 32; // RECT (at most 17 bytes) + rate + count, with room

// The result may be shorter than asked for, or empty; the bounds checks in ReadSwfHeader then
// refuse it.
QByteArray Inflate(const QByteArray& packed)
{
    QByteArray out(kUnpackedNeeded, '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = uInt(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    // The return code is not looked at because a full buffer in mid-stream is the normal outcome;
    // avail_out alone tells how many bytes are usable.
    inflate(&z, Z_SYNC_FLUSH);
    const int got = int(out.size()) - int(z.avail_out);
    inflateEnd(&z);
    out.truncate(got);
    return out;
}

QByteArray UnLzma(const QByteArray& props, const QByteArray& packed)
{
    // The LZMA-alone form: five property bytes, a u64 length (unknown), the data.
    QByteArray in = props;
    // Eight bytes of 0xFF are this form's mark for an unknown length, so the decoder does not
    // expect the data to end at a given count.
    in.append(8, char(0xFF));
    in.append(packed);
    QByteArray out(kUnpackedNeeded, '\0');
    lzma_stream s = LZMA_STREAM_INIT;
    // Properties that ask for a dictionary beyond the 64 MiB limit make lzma_code stop with an
    // error before any output, which gives an empty result.
    if (lzma_alone_decoder(&s, 64ull << 20) != LZMA_OK)
        return {};
    s.next_in = reinterpret_cast<const std::uint8_t*>(in.constData());
    s.avail_in = std::size_t(in.size());
    s.next_out = reinterpret_cast<std::uint8_t*>(out.data());
    s.avail_out = std::size_t(out.size());
    // Only the first bytes are wanted: what was decoded before the buffer filled, the data
    // ended or an error stopped it is what the header reader gets to check.
    const lzma_ret stopped = lzma_code(&s, LZMA_RUN);
    (void)stopped;
    const int got = int(out.size()) - int(s.avail_out);
    lzma_end(&s);
    out.truncate(got);
    return out;
}

// Takes bits from the most significant end of each byte. It keeps a reference, so the array must
// outlive the reader.
class BitReader {
public:
    explicit BitReader(const QByteArray& b) : m_b(b) {}
    // From a first byte of 0x78 (01111000), Read(5) gives 01111 = 15 and the next read starts at
    // the sixth bit. When the data runs out it returns false with v only partly filled. At most 32
    // bits fit.
    bool Read(int bits, std::uint32_t& v)
    {
        v = 0;
        for (int i = 0; i < bits; ++i) {
            const std::size_t byte = m_pos >> 3;
            if (byte >= std::size_t(m_b.size()))
                return false;
            v = (v << 1) | ((std::uint8_t(m_b[qsizetype(byte)]) >> (7 - (m_pos & 7))) & 1u);
            ++m_pos;
        }
        return true;
    }
    bool ReadSigned(int bits, std::int32_t& v)
    {
        std::uint32_t u;
        if (!Read(bits, u))
            return false;
        // Fills the upper bits when the field's top bit is set: 11101 in 5 bits is 29 and becomes
        // -3. The range test keeps both shifts within the width of the type.
        if (bits > 0 && bits < 32 && (u >> (bits - 1)) & 1u)
            u |= ~0u << bits;
        v = std::int32_t(u);
        return true;
    }
    // Rounds up to the next whole byte: after 73 bits it gives 10, which skips the padding behind
    // the RECT.
    std::size_t BytePos() const { return (m_pos + 7) >> 3; }

private:
    const QByteArray& m_b;
    std::size_t m_pos = 0;
};

} // namespace

std::optional<SwfHeader> ReadSwfHeader(const QByteArray& b)
{
    if (b.size() < 8 || b[1] != 'W' || b[2] != 'S')
        return std::nullopt;
    SwfHeader h;
    h.signature = b[0];
    h.version = std::uint8_t(b[3]);
    QByteArray rest;
    switch (h.signature) {
    case 'F': rest = b.mid(8); break;
    case 'C': rest = Inflate(b.mid(8)); break;
    case 'Z':
        // The LZMA data starts at 17, after the packed length at 8, which is skipped, and the
        // properties at 12.
        if (b.size() < 17)
            return std::nullopt;
        rest = UnLzma(b.mid(12, 5), b.mid(17));
        break;
    default: return std::nullopt;
    }
    BitReader r(rest);
    std::uint32_t nbits = 0;
    // Signed fields of fewer than two bits span at most one twip, which can never make a whole
    // pixel.
    if (!r.Read(5, nbits) || nbits < 2)
        return std::nullopt;
    std::int32_t xmin, xmax, ymin, ymax;
    if (!r.ReadSigned(int(nbits), xmin) || !r.ReadSigned(int(nbits), xmax) || !r.ReadSigned(int(nbits), ymin)
        || !r.ReadSigned(int(nbits), ymax))
        return std::nullopt;
    const std::size_t p = r.BytePos();
    if (p + 4 > std::size_t(rest.size()))
        return std::nullopt;
    const auto u8 = [&](std::size_t i) { return std::uint8_t(rest[qsizetype(i)]); };
    // The low byte is the fraction: 0x80 0x0C gives 12 + 128/256 = 12.5.
    h.frameRate = double(u8(p + 1)) + double(u8(p)) / 256.0;
    h.frameCount = u8(p + 2) | (u8(p + 3) << 8);
    // Division truncates, so 11000 twips give 550 pixels while 19 give 0 and are refused below, as
    // is a RECT whose maximum lies under its minimum.
    const std::int64_t w = (std::int64_t(xmax) - xmin) / 20;
    const std::int64_t hh = (std::int64_t(ymax) - ymin) / 20;
    if (w < 1 || hh < 1 || w > 65535 || hh > 65535)
        return std::nullopt;
    h.width = int(w);
    h.height = int(hh);
    return h;
}

// Moves the device's position and does not put it back. The branch is chosen by the first byte
// alone.
SwfBody CheckSwfBody(QIODevice& file)
{
    if (!file.seek(0))
        return SwfBody::CutShort;
    const QByteArray head = file.read(8);
    if (head.size() < 8)
        return SwfBody::CutShort;
    const auto u8 = [&](int i) { return std::uint32_t(std::uint8_t(head[i])); };
    const std::uint64_t declared = u8(4) | (u8(5) << 8) | (u8(6) << 16) | (u8(7) << 24);
    // The declared length counts the 8 leading bytes, which are never packed; the test keeps a
    // smaller value from wrapping round.
    const std::uint64_t wanted = declared > 8 ? declared - 8 : 0; // unpacked bytes after the first 8
    constexpr qint64 kPiece = 64 * 1024;
    std::vector<std::uint8_t> sink(static_cast<std::size_t>(kPiece));
    switch (head[0]) {
    case 'F': return std::uint64_t(file.size()) >= declared ? SwfBody::Complete : SwfBody::CutShort;
    case 'C': {
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            return SwfBody::Damaged;
        std::uint64_t out = 0;
        SwfBody result = SwfBody::CutShort;
        for (bool more = true; more;) {
            const QByteArray in = file.read(kPiece);
            if (in.isEmpty())
                break;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
            z.avail_in = uInt(in.size());
            // One piece of input may unpack to many times the sink's size, so inflate runs until
            // the piece is used up.
            while (z.avail_in > 0) {
                z.next_out = sink.data();
                z.avail_out = uInt(sink.size());
                const int rc = inflate(&z, Z_NO_FLUSH);
                out += sink.size() - z.avail_out;
                if (rc == Z_STREAM_END || out >= wanted) {
                    result = SwfBody::Complete;
                    more = false;
                    break;
                }
                // Z_BUF_ERROR only says that this call could make no progress, so it does not
                // count as damage.
                if (rc != Z_OK && rc != Z_BUF_ERROR) {
                    result = SwfBody::Damaged;
                    more = false;
                    break;
                }
            }
        }
        inflateEnd(&z);
        return result;
    }
    case 'Z': {
        // The read itself has to stay: it moves the device from 8 to 12, where the properties
        // begin.
        const QByteArray packedLength = file.read(4); // not needed: the data runs to the file's end
        const QByteArray props = file.read(5);
        if (packedLength.size() < 4)
            return SwfBody::CutShort;
        if (props.size() < 5)
            return SwfBody::CutShort;
        // The LZMA-alone header with the unpacked length, so that the decoder ends there.
        QByteArray alone = props;
        // Low byte first: a declared 1000 leaves 992 = 0x3E0, written as E0 03 and six zeros.
        for (int i = 0; i < 8; ++i)
            alone.append(char((wanted >> (8 * i)) & 0xFF));
        lzma_stream s = LZMA_STREAM_INIT;
        if (lzma_alone_decoder(&s, 256ull << 20) != LZMA_OK)
            return SwfBody::Damaged;
        SwfBody result = SwfBody::CutShort;
        // The 13 bytes built above go through the decoder as the first piece; file data follows
        // once they are used up.
        QByteArray in = alone;
        for (bool more = true; more;) {
            if (in.isEmpty())
                in = file.read(kPiece);
            if (in.isEmpty())
                break;
            s.next_in = reinterpret_cast<const std::uint8_t*>(in.constData());
            s.avail_in = std::size_t(in.size());
            while (s.avail_in > 0) {
                s.next_out = sink.data();
                s.avail_out = sink.size();
                const lzma_ret rc = lzma_code(&s, LZMA_RUN);
                if (rc == LZMA_STREAM_END) {
                    result = SwfBody::Complete;
                    more = false;
                    break;
                }
                if (rc != LZMA_OK && rc != LZMA_BUF_ERROR) {
                    result = SwfBody::Damaged;
                    more = false;
                    break;
                }
            }
            in.clear();
        }
        lzma_end(&s);
        return result;
    }
    default: return SwfBody::Damaged;
    }
}

// The fields are read back as signed, so 17 bits hold at most 65535 twips and width and height may
// be at most 3276 pixels.
QByteArray MakeSwfHeader(int width, int height, double frameRate, int frameCount, const QByteArray& body)
{
    // RECT with 17 bits a field: 0, width x 20, 0, height x 20.
    constexpr int nbits = 17;
    std::vector<std::uint32_t> fields{0, std::uint32_t(width * 20), 0, std::uint32_t(height * 20)};
    QByteArray rect;
    std::uint64_t acc = 0;
    int bits = 0;
    const auto put = [&](std::uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) {
            acc = (acc << 1) | ((v >> i) & 1u);
            if (++bits == 8) {
                rect.append(char(acc & 0xFF));
                acc = 0;
                bits = 0;
            }
        }
    };
    put(nbits, 5);
    for (std::uint32_t f : fields)
        put(f, nbits);
    // The RECT has 5 + 4 x 17 = 73 bits, so seven zero bits fill it up to 10 bytes.
    if (bits > 0)
        put(0, 8 - bits);
    // Rounds to the nearest 1/256: 23.976 becomes 6138, stored as FA 17.
    const int rate = int(frameRate * 256.0 + 0.5);
    QByteArray tail = rect;
    tail.append(char(rate & 0xFF)).append(char((rate >> 8) & 0xFF));
    tail.append(char(frameCount & 0xFF)).append(char((frameCount >> 8) & 0xFF));
    tail.append(body);
    QByteArray out("FWS");
    out.append(char(10));
    // The length includes the 8 bytes before the RECT: with an empty body it is 8 + 10 + 4 = 22.
    const std::uint32_t len = std::uint32_t(8 + tail.size());
    for (int i = 0; i < 4; ++i)
        out.append(char((len >> (8 * i)) & 0xFF));
    out.append(tail);
    return out;
}

// The first 8 bytes stay unpacked and the length in them still counts the plain movie, as the
// packed form requires. Input shorter than that, or a zlib failure, gives an empty array.
QByteArray CompressSwf(const QByteArray& plain)
{
    if (plain.size() < 8)
        return {};
    // Room for the worst case; compress then sets n to the size really used, to which the buffer
    // is cut.
    uLongf n = compressBound(uLong(plain.size() - 8));
    QByteArray packed(qsizetype(n), '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &n,
                 reinterpret_cast<const Bytef*>(plain.constData() + 8), uLong(plain.size() - 8))
        != Z_OK)
        return {};
    packed.truncate(qsizetype(n));
    QByteArray out = plain.left(8);
    out[0] = 'C';
    return out + packed;
}

} // namespace media
