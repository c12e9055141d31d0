#pragma once
// The AVI writer: 24-bit frame bodies as the one video stream of an AVI file, on FFmpeg's
// AVI muxer.
//
// Every byte of every frame is stored complemented (255 - value) and the stream carries the
// name "qxx"; the material import recognises such files by that name and complements the
// bytes back. With the bare 40-byte bitmap header as stream format the muxer lays out
// RIFF (12) + LIST hdrl (12) + avih (64) + LIST strl (12) + strh (64) + strf (48) and then
// the strn chunk, so the name's first byte is at file offset 220.
//
// Uncompressed (the default): each frame's complemented, padded, bottom-up body is written
// as one packet, with a positive height in the bitmap header. Compressed: the complemented
// frames go through swscale into an encoder present at run time; only encoders whose AVI
// stream format carries no extradata are offered (anything more in strf would move strn).
//
// The target is not touched until the file is complete: the muxer writes into a temporary
// file in the target's folder, which replaces the target in Finish.
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace media {

// BITMAPINFOHEADER, little-endian on disk.
struct BitmapInfoHeader {
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 24;
    std::uint32_t biCompression = 0; // BI_RGB
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};
// The header of 24-bit bottom-up frames of width x height (rows padded to 4 bytes).
BitmapInfoHeader MakeBitmapHeader(int width, int height);

// A codec the export offers: an empty encoder name is the uncompressed default.
struct AviCodec {
    QString encoder;
    QString label;
};
// The uncompressed default, then every encoder of this FFmpeg that opens on 24-bit frames
// and leaves no extradata (checked by opening it once; the list is kept for the run).
const std::vector<AviCodec>& AvailableAviCodecs();
// Whether an encoder opens and gives no extradata.
bool EncoderFitsAvi(const QString& encoder);

// The frames per second of the export: the frame bar's value held to 10..80.
int ClampExportFps(int fps);

class CAviWriter {
public:
    // Asks the user for a codec; nullopt cancels. The text is an encoder name (empty: none).
    using CodecChooser = std::function<std::optional<QString>()>;

    CAviWriter();
    ~CAviWriter();
    CAviWriter(const CAviWriter&) = delete;
    CAviWriter& operator=(const CAviWriter&) = delete;

    QString m_fileName = QStringLiteral("Untitled.avi");
    std::uint32_t m_fps = 30;

    void SetBitmapHeader(const BitmapInfoHeader& header) { m_header = header; }
    const BitmapInfoHeader& BitmapHeader() const { return m_header; }
    // Appends ".avi" unless the file name ends with ".avi" in any case.
    void MakeExtAvi() { m_fileName = WithAviExtension(m_fileName); }
    static QString WithAviExtension(const QString& path);

    // 0: ready for frames; 1: the codec choice was cancelled (nothing was written); negative:
    // a failure, described by ErrorText().
    int InitEngine(const CodecChooser& choose = {});
    // Uncompressed: room on disk for the next frames frames, taken at once (a hint; after
    // InitEngine, before the frames).
    void ReserveFrames(int frames);
    // One frame: the body of a frame of the header's size (biSizeImage bytes). Negative on
    // failure; the next frame index moves on either way.
    int AddFrame(const std::uint8_t* body);
    // Ends the stream and puts the file in place of the target. False, with the error text
    // set and the target as it was, when anything fails.
    bool Finish();
    // Drops whatever is open; a file not finished is discarded. Always safe to call.
    void ReleaseEngine();

    const QString& ErrorText() const { return m_error; }
    int NextFrameIndex() const { return m_next; }

private:
    struct Engine;
    BitmapInfoHeader m_header;
    QString m_error;
    int m_next = 0;
    std::unique_ptr<Engine> m_engine;
};

// The export of a frame set's frames: result and texts for the caller's messages.
struct AviExportResult {
    enum Status { Written, Cancelled, Failed } status = Failed;
    QString errorText;
    int framesWritten = 0;
};
// Writes frame set 0 of g_frameManager (its own frames, compacted ones expanded into a
// scratch body) as an AVI at path (the extension rule applied). progress: percent per frame,
// 0 at the end. Nothing is written when there is no set.
AviExportResult ExportFirstSetToAvi(const QString& path, int fps, const CAviWriter::CodecChooser& choose,
                                    const std::function<void(int)>& progress = {});

} // namespace media
