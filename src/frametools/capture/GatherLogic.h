#pragma once
// The screen capture apart from any window: the pictures a capture holds and the state
// machine that records them (over a grabber and the caller's timer ticks), the rate and limit
// rules, deleting a range, the one-set ".vid" document, putting the pictures into the current
// set; and the geometry of the capture frame and the finder tool (edge bands, where the frame
// goes on a found window, the magnifying boxes).
//
// Pictures are CFrameData of the capture size: bottom-up rows of B, G, R, each row padded to
// 4 bytes ((3 x width + width mod 4) bytes).
#include "core/model/CellRect.h"
#include "core/model/FrameData.h"
#include "core/model/FrameUndo.h"
#include "frametools/FrameRangeOps.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

namespace capture {

using Picture = std::unique_ptr<CFrameData>;

// ---- rules ----

// Pictures per second f = fps when 2 or more, else 1; the timer interval 1000 / f ms.
int CaptureIntervalMs(int fps);
// The largest value the "pictures per capture" field takes.
constexpr int kMaxPicturesPerCapture = 100000;
// A capture side held to 1 .. limit (limit below 1 counts as 1).
int ClampSide(int value, int limit);
// The left (or top) of the frame held so that the rectangle stays on the screen:
// 0 .. screen - size.
int ClampOrigin(int value, int size, int screen);

// The picture of an image (any format; alpha dropped); null when the memory cannot be had.
Picture PictureFromImage(const QImage& image);
// The picture as an opaque image of its size.
QImage PictureToImage(const CFrameData& picture);

// Where pictures come from: the screen, a window, a test's fake. Null when nothing could be
// grabbed.
class Grabber {
public:
    virtual ~Grabber() = default;
    virtual Picture Grab(const QRect& area) = 0;
};

// ---- the recorder ----

class GatherSession {
public:
    enum class Mode { Idle, Capturing, Previewing };
    // What one capture tick did.
    enum class Tick {
        Grabbed,      // one picture appended
        Stopped,      // the limit was reached: the capture ended
        MemoryShort,  // the memory probe refused or the picture could not be had: ended
        GrabFailed,   // nothing was grabbed this time (the capture goes on)
        NotCapturing, // no capture runs
    };

    GatherSession() = default;

    Mode mode() const { return m_mode; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The capture size: held to 1 .. 65535. The caller clears pictures of another size first.
    void setSize(int width, int height);
    int count() const { return static_cast<int>(m_pictures.size()); }
    const CFrameData* picture(int i) const;
    std::vector<Picture>& pictures() { return m_pictures; }
    // The limit of the capture that runs (or ran last).
    int limit() const { return m_limit; }
    // The previewed picture (0-based); during a capture the tick counter.
    int current() const { return m_current; }
    void setCurrent(int i) { m_current = i; }

    // Starts a capture (anew when one runs; a running preview stops first): the limit is
    // maxAdd + the pictures held, the counter the pictures held - 1.
    void startCapture(int maxAdd);
    // One tick of the capture clock: grabs the area (the capture size at origin) and appends.
    // Before each grab the memory probe is asked for the picture's bytes.
    Tick tick(Grabber& grabber, QPoint origin);
    // Ends a capture or a preview; the counter becomes the last picture.
    void stop();
    // Starts the preview from the picture at index `from` (held to the pictures).
    void startPreview(int from);
    // One tick of the preview clock: the next picture, after the last the first again.
    void previewTick();
    // Removes the pictures from .. to (1-based, held to the pictures); the count removed.
    int deleteRange(int from, int to);
    // Stops whatever runs and frees every picture.
    void clear();

private:
    Mode m_mode = Mode::Idle;
    int m_width = 320;
    int m_height = 240;
    int m_limit = 0;
    int m_current = 0;
    std::vector<Picture> m_pictures;
};

// ---- the one-set ".vid" ----

// The document: "qoxa", '1', five zeros, rows, columns, cell multipliers 1 and 1, one set of
// width x height with an empty layout path, the picture count and the pictures; nothing after.
// Empty when a picture is missing or of another size.
QByteArray OneSetVidBytes(int width, int height, const std::vector<Picture>& pictures);
// Writes it atomically; false (errorText set) when it cannot be written.
bool SaveOneSetVid(const QString& path, int width, int height, const std::vector<Picture>& pictures,
                   QString* errorText = nullptr);

// ---- insertion ----

struct InsertOptions {
    bool overwrite = false; // overwrite the frames after the current one (appending where the set ends)
    bool smooth = true;     // scale with smoothing, else nearest
};
// Puts the pictures into the set after the frame curFrame, into area (the selection, or the
// whole frame): unscaled when the picture size is the area's, else scaled to it. Insert:
// new frames in the background colour, one step of kind 0. Overwrite: the frames after
// curFrame (their bodies rebuilt in mini mode and compacted again), frames appended where
// the set ends, one step of kind 2. In W/Y mode each new frame gets its 5-channel twin.
// curFrame moves to the last frame written. Done uses the pictures up; any other result keeps them.
frametools::OpResult InsertPictures(std::vector<Picture>& pictures, int width, int height, const CellRect& area,
                                    const InsertOptions& options, const FrameTarget& t, FrameHistory* history,
                                    std::int32_t& curFrame);

// ---- capture frame and finder geometry ----

// The band of a press or the cursor in a client of cw x ch: x < 3 left, x > cw - 3 right,
// y < 3 top, y > ch - 3 bottom.
enum class Band { Move, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
Band HitBand(int x, int y, int cw, int ch);
// Qt::Edges of a band (0 for Move).
int BandEdges(Band band);
// The cursor shape of a band (Qt::CursorShape).
int BandCursor(Band band);
// The frame on a found window: window rectangle (L, T, R, B) and client size cw x ch give
// left R - cw, top B - ch, size cw x ch.
QRect FinderPlacement(const QRect& window, QSize client);
// The two magnifying boxes of a frame x, y, w, h (80 x 80 at (x + 5, y - 85) and
// (x + w + 5, y + h + 5)) and the 20 x 20 screen areas they enlarge.
struct Magnifier {
    QRect boxTopLeft, boxBottomRight;
    QRect areaTopLeft, areaBottomRight;
};
Magnifier MagnifierGeometry(const QRect& frame);

// Keeps the dialog's fields and the frame in step without echo: the frame reports a new
// rectangle, the fields that changed are written; a field the dialog writes is stored first,
// so that the frame's report of it changes nothing.
class FrameFieldSync {
public:
    enum Field : int { Left = 1 << 0, Top = 1 << 1, Width = 1 << 2, Height = 1 << 3 };
    // The frame reports its rectangle: the fields that differ from the stored one (a mask of
    // Field), and the stored rectangle becomes it.
    int report(const QRect& r);
    // The dialog changes a value before moving or sizing the frame.
    void store(const QRect& r) { m_rect = r; }
    QRect rect() const { return m_rect; }

private:
    QRect m_rect;
};

// ---- paint-program frame edit ----

// "f.bmp" of a frame: a standard 24-bit bitmap file of the frame's body as it is stored.
// Empty for a frame without a body.
QByteArray FrameBmpBytes(const CFrameData& frame);
// Loads a picture file (any format Qt reads) scaled to the frame's size into the frame's
// body (a compacted frame gets its body first). False, frame unchanged, when it cannot be read.
bool LoadPictureIntoFrame(const QString& path, CFrameData& frame);
// The same with a picture already decoded (false for a null one).
bool PictureIntoFrame(QImage image, CFrameData& frame);

} // namespace capture
