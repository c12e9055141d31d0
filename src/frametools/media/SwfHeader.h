#pragma once
// The header of a Flash movie (".swf"): picture size, frame rate and frame count, read without
// any renderer.
//
//   0 signature "FWS" (plain), "CWS" (zlib from byte 8 on) or "ZWS" (LZMA: u32 packed length
//     at 8, five LZMA property bytes at 12, the LZMA data from 17 on); 3 version; 4 u32 the
//     length of the whole movie unpacked;
//   8 (unpacked) a RECT in twips: 5 bits Nbits, then Xmin, Xmax, Ymin, Ymax of Nbits bits
//     each (signed, most significant bit first), padded to a byte; u16 frame rate 8.8;
//     u16 frame count.
//
// Only the first bytes are unpacked. A header that is cut short, whose RECT runs past the
// data, or whose size is outside 1..65535 pixels either way, is refused.
#include <QByteArray>
#include <QIODevice>

#include <optional>

namespace media {

// Bytes of a file that are enough for the header of any of the three forms.
constexpr int kSwfHeaderReadBytes = 4096;

struct SwfHeader {
    char signature = 'F'; // 'F', 'C' or 'Z'
    int version = 0;
    int width = 0;  // pixels: (Xmax - Xmin) / 20
    int height = 0;
    double frameRate = 0;
    int frameCount = 0;
};

std::optional<SwfHeader> ReadSwfHeader(const QByteArray& firstBytes);

// Whether the whole movie is there, read from the file's start in pieces: a plain movie holds
// the length its header gives; a packed one unpacks to its end (zlib: the stream's end; LZMA:
// the unpacked length the header gives) without running out of data (CutShort) or meeting
// data that does not unpack (Damaged). Unpacking stops at the header's length.
enum class SwfBody { Complete, CutShort, Damaged };
SwfBody CheckSwfBody(QIODevice& file);

// A plain ("FWS") header of the given values, for fixtures; body: what follows the header.
QByteArray MakeSwfHeader(int width, int height, double frameRate, int frameCount, const QByteArray& body = {});
// The same movie as "CWS" (zlib) bytes.
QByteArray CompressSwf(const QByteArray& plain);

} // namespace media
