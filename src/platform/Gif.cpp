/*
 * Turns a QImage into the bytes of a single-image GIF in memory. Each pixel is first reduced to
 * one palette index, through an exact colour map or the fixed cube of cubeIndex; then the header,
 * palette and image descriptor go out, and the LZW loop feeds its codes to CodeWriter. CodeWriter
 * writes to the same ByteWriter as encodeGif, so nothing else may be written there between its
 * first put and finish.
 */
#include "platform/Gif.h"

#include "platform/ByteStream.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace gc {

namespace {

constexpr int kMinCodeSize = 8;
constexpr int kClearCode = 1 << kMinCodeSize;
constexpr int kEndCode = kClearCode + 1;
constexpr int kMaxCode = 4095;

// Packs codes least significant bit first into sub-blocks of at most 255 bytes.
class CodeWriter {
public:
    explicit CodeWriter(ByteWriter& out) : m_out(out) {}
    // Adds the code above the bits still waiting. At most 7 bits remain from the previous call and
    // a code here takes at most 12, so the 32-bit buffer never holds more than 19.
    void put(int code, int size)
    {
        m_bits |= std::uint32_t(code) << m_count;
        m_count += size;
        while (m_count >= 8) {
            byte(std::uint8_t(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    void finish()
    {
        // The last partial byte is filled up with zero bits.
        if (m_count > 0)
            byte(std::uint8_t(m_bits & 0xFF));
        flushBlock();
        m_out.u8(0); // block terminator
    }

private:
    void byte(std::uint8_t b)
    {
        m_block[m_blockLen++] = b;
        if (m_blockLen == 255)
            flushBlock();
    }
    void flushBlock()
    {
        // A block of length 0 would read as the terminator and end the image data early.
        if (m_blockLen == 0)
            return;
        m_out.u8(std::uint8_t(m_blockLen));
        m_out.bytes(m_block.data(), std::size_t(m_blockLen));
        m_blockLen = 0;
    }

    ByteWriter& m_out;
    std::uint32_t m_bits = 0;
    int m_count = 0;
    std::array<std::uint8_t, 255> m_block{};
    int m_blockLen = 0;
};

// Rounds each channel to its nearest level; red 128 gives (896 + 127) / 255 = 4, shown as 4 * 255
// / 7 = 145. The bit layout must match the cube palette built in encodeGif.
std::uint8_t cubeIndex(QRgb c)
{
    return std::uint8_t(((qRed(c) * 7 + 127) / 255) << 5 | ((qGreen(c) * 7 + 127) / 255) << 2
                        | ((qBlue(c) * 3 + 127) / 255));
}

} // namespace

QByteArray encodeGif(const QImage& source)
{
    if (source.isNull() || source.width() > 65535 || source.height() > 65535)
        return {};
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const int w = image.width(), h = image.height();

    // The palette: the image's own colours when they fit, else the colour cube.
    std::vector<std::uint8_t> indices(std::size_t(w) * std::size_t(h));
    std::array<QRgb, 256> palette{};
    std::unordered_map<QRgb, std::uint8_t> seen;
    bool exact = true;
    for (int y = 0; y < h && exact; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = row[x] & 0xFFFFFFu;
            auto it = seen.find(c);
            if (it == seen.end()) {
                // This is the 257th colour. The indices stored so far no longer count, as the cube
                // pass below rewrites every one.
                if (seen.size() == 256) {
                    exact = false;
                    break;
                }
                it = seen.emplace(c, std::uint8_t(seen.size())).first;
                palette[it->second] = c;
            }
            indices[std::size_t(y) * std::size_t(w) + std::size_t(x)] = it->second;
        }
    }
    if (!exact) {
        for (int i = 0; i < 256; ++i)
            palette[std::size_t(i)] = qRgb(((i >> 5) & 7) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 255 / 3);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                indices[std::size_t(y) * std::size_t(w) + std::size_t(x)] = cubeIndex(row[x]);
        }
    }

    ByteWriter out;
    out.bytes("GIF89a", 6);
    out.u16(std::uint16_t(w));
    out.u16(std::uint16_t(h));
    out.u8(0xF7); // global table of 2^(7+1) entries, 8 bits per primary
    out.u8(0);    // background colour
    out.u8(0);    // aspect ratio
    for (QRgb c : palette) {
        out.u8(std::uint8_t(qRed(c)));
        out.u8(std::uint8_t(qGreen(c)));
        out.u8(std::uint8_t(qBlue(c)));
    }
    out.u8(0x2C); // image descriptor
    out.u16(0);
    out.u16(0);
    out.u16(std::uint16_t(w));
    out.u16(std::uint16_t(h));
    out.u8(0); // no local table, not interlaced
    out.u8(kMinCodeSize);

    // LZW over a table of (prefix code, byte) -> code.
    CodeWriter codes(out);
    std::vector<std::int16_t> table(std::size_t(kMaxCode + 1) * 256, -1);
    int codeSize = kMinCodeSize + 1;
    int maxCode = kEndCode;
    codes.put(kClearCode, codeSize);
    int current = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const int k = indices[i];
        // One slot serves both lookup and insertion. Three pixels of index 0 miss once (put 0,
        // pair (0, 0) becomes 258), then hit, leaving 258 as the pending run.
        std::int16_t& next = table[std::size_t(current) * 256 + std::size_t(k)];
        if (next >= 0) {
            current = next;
            continue;
        }
        codes.put(current, codeSize);
        next = std::int16_t(++maxCode);
        // Code 512 is the first that needs 10 bits, so adding it raises the size from 9.
        if (maxCode >= (1 << codeSize))
            ++codeSize;
        // Starting over at 4095 keeps codes within 12 bits. The clear code still goes out at the
        // old size, before the reset.
        if (maxCode == kMaxCode) {
            codes.put(kClearCode, codeSize);
            std::fill(table.begin(), table.end(), std::int16_t(-1));
            codeSize = kMinCodeSize + 1;
            maxCode = kEndCode;
        }
        current = k;
    }
    codes.put(current, codeSize);
    codes.put(kEndCode, codeSize);
    codes.finish();
    out.u8(0x3B); // trailer
    return out.take();
}

} // namespace gc
