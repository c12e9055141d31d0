#pragma once
// The material import apart from its dialog: videos, ".vid" documents and pictures into the
// current frame set.
//
// Every import inserts after the current frame (documents: appended at the end of the set,
// or as a new set when the sizes differ), records one undo step of kind 0 for the frames it
// actually made (documents clear the history instead), and in W/Y mode makes each 5-channel
// twin from the same picture as its 24-bit frame, at the same index. A long import can be
// cancelled through its progress callback and keeps what it made.
//
// Videos: the picture is scaled to the frame, or the centred window of the frame's size is
// taken from the picture at its own size (scaling is forced when the picture is smaller than
// the frame). AVI files written by the AVI export ("qxx" at offset 220, or as the video
// stream's name) are complemented back.
#include "frametools/media/MovieImage.h"
#include "core/model/GeneratorProtocol.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CFrameData;

namespace media {

// Percent done; false asks the import to stop (what was made is kept).
using ImportProgress = std::function<bool(int percent)>;

// Whether the file carries "qxx" at bytes 220..222.
bool CheckAviFile(const QString& path);
bool CheckAviBytes(const char* bytes, std::size_t n);

// Extensions (lower case, with the dot) the import knows by kind.
enum class MaterialKind { Video, Document, Flash, Picture };
MaterialKind KindOfPath(const QString& path);

// What the preview and the fields show of a file.
struct MaterialInfo {
    bool ok = false;
    int frames = 0;
    int width = 0;
    int height = 0;
    bool invertedAvi = false;
    // When not ok: the message ("Open file fail!" or the not-supported text) and the reason.
    QString error;
    QString reason;
};
// Video: through FFmpeg. Document: its first set's size and frame count (checked as the
// import checks them). Picture: one frame (gc::readPicture's limit). Flash: the header reader.
// A video that opens but gives no frame is not ok either.
MaterialInfo ProbeMaterial(const QString& path);
// The reasons of a video that gives nothing.
QString NoVideoText();
QString NoFramesText();
// The container probe over bytes in memory (the fuzz target's entry): video streams through
// FFmpeg, the first picture decoded.
MaterialInfo ProbeVideoBytes(const QByteArray& bytes);

// Inserts the frames of one import after the current frame and ends it as the rules above say.
class FrameInserter {
public:
    FrameInserter(IGeneratorHost& host, GeneratorFlags flags);
    // The frame size of the current set.
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Ready() const { return m_ready; }
    // Turns the frame grey when the black-and-white setting is on, inserts it (and its twin)
    // after the current frame and makes it current. False when memory is short (the frame is
    // dropped).
    bool Insert(std::unique_ptr<CFrameData> frame);
    int Made() const { return m_made; }
    // The frame made i-th (0-based) by this import.
    CFrameData* MadeFrame(int i) const;
    // Takes out every frame this import made (current frame back to where it was).
    void RemoveAll();
    // Mini mode, the undo step for the frames made, progress 0 and the repaint.
    void Finish();

private:
    IGeneratorHost& m_host;
    GeneratorFlags m_flags;
    int m_start = 0;
    int m_made = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_ready = false;
    bool m_finished = false;
};

struct VideoImportParams {
    int count = 0;
    bool scale = true;
    // 1-based; a value below 1 imports nothing.
    int first = 1;
    bool inverted = false;
};
struct ImportOutcome {
    int made = 0;
    bool cancelled = false;
};
// The video frames into the current set: frame i at time (first - 1) x d + i x d.
ImportOutcome ImportVideoFrames(IMovieSource& source, const VideoImportParams& p, IGeneratorHost& host,
                                const ImportProgress& progress = {});

// A ".vid" document's first frame set into the current set (packed documents unpacked into
// the per-run temp folder). Errors: the message text to show; nothing changed then.
struct DocumentImportResult {
    bool ok = false;
    QString error;
    QString reason; // the system's or the reader's reason beside error
    int made = 0;
    bool addedSet = false;
};
// clearUndo empties the frame undo history (the import cannot be undone).
DocumentImportResult ImportVidDocument(const QString& path, IGeneratorHost& host, const ImportProgress& progress = {},
                                       const std::function<void()>& clearUndo = {});

// The frames of a document's first set (the preview's source), read and checked as the import
// reads them; error: the message text when false, reason: why.
bool ReadDocumentFrames(const QString& path, std::vector<std::unique_ptr<CFrameData>>& frames, int& width,
                        int& height, QString& error, QString* reason = nullptr);

// A picture (any format Qt reads, up to gc::kMaxPicturePixels) as one frame, scaled or centred
// as videos are. error: why no frame was made (empty when the frame set took none).
ImportOutcome ImportPicture(const QString& path, bool scale, IGeneratorHost& host, QString* error = nullptr);
// The picture on a W x H frame picture (frameimg::kFormat) of the background bgr: stretched
// over it with scale or when smaller than the frame, else its centre W x H cut out. Null for a
// null picture or frame size.
QImage PictureOnFrame(const QImage& img, int W, int H, bool scale, const std::uint8_t* bgr);

} // namespace media
