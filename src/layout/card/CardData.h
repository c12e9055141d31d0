#pragma once
// Card frame data: the bytes one controller shifts out of its ports for each frame, as the
// frame-data file on its memory card holds them (one frame block per frame, no header,
// nothing between the blocks).
//
// For one controller (P = ports in use, k = ports per group, ppp = lamps per port,
// G = ceil(P / k) groups) a byte map has S = G x k x ppp x 3 entries, one per byte of a
// frame block: the offset of the frame-body byte that feeds it, or -1 (the byte is 0).
// Port p owns entries p x ppp x 3 .. (p + 1) x ppp x 3 - 1; ports P .. G x k - 1 own -1 only.
//
// Lamp positions: the cell (row y, column x) of the layout grid reads frame pixel
// r = trunc(y x sy + 0.4), c = trunc(x x sx + 0.4), sy = frame rows / grid rows and
// sx = frame cols / grid cols in double precision; a cell code outside the grid, or a pixel
// outside the frame (a grid larger than the frame), feeds nothing: its bytes stay 0 (255 on a
// reversed port). Flat layouts with pin set 0 write R, G, B per lamp; other pin sets
// write their channel codes per chip group; sphere layouts write B, G, R of the pixel whose
// column the sphere model's ring gives (every lookup bounds-checked, a miss feeds nothing).
//
// No widgets here: the output command (CardOutput.h) and its dialogs use this.
#include "layout/file/PinSets.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class CCtrlData;
class CFrameData;
class CFrameDataWY;
template <class F>
class TFrameList;

namespace card {

// One ring of the sphere model as the card map reads it: the fractional grid column of each
// of its lamps.
struct CardRing {
    std::span<const float> texCols;
};

// The rings of a sphere of the given lamp counts per grid row, as the sphere model holds them:
// ring k is the k-th row with at least one lamp, lamp i of a ring of n lamps sits at grid
// column i x cols / n (computed in double, kept as float).
struct SphereColumns {
    std::vector<std::vector<float>> texCols;
    std::vector<CardRing> rings;
};
SphereColumns SphereColumnsOf(std::span<const std::int16_t> rowLamps, int gridCols);

// What the maps take from the editor: the frame size of the set written, the layout grid,
// flat or sphere, the sphere model's rings and the pin-set table.
struct CardGeometry {
    int frameCols = 0;
    int frameRows = 0;
    int gridCols = 0;
    int gridRows = 0;
    bool sphere = false;
    std::span<const CardRing> rings;
    const PinSetTable* pinSets = nullptr;
    // The layout's lamp counts per grid row (spheres; the controller files hold them).
    std::span<const std::int16_t> rowLamps;
};

enum class MapKind { Rgb24, Channels5 };
enum class Writer { Rgb24, W, WY };

// The map and the writer the channel flags choose: the 5-channel map when W+Y or W is in use;
// the W+Y writer when W+Y is in use, else the W writer when W is, else the 24-bit one.
MapKind MapKindFor(bool useW, bool useWY);
Writer WriterFor(bool useW, bool useWY);

// Why a controller cannot be written.
enum class CtrlFault {
    None,
    NoPorts,          // port count 0: nothing to write (skipped without a message)
    TooManyPorts,     // port count above 1024
    BadPixelsPerPort, // lamps per port 0 or above 2048
    BadPortsPerGroup, // ports per group 0
    BadPinSet,        // a port names a pin set the table does not hold (or an unusable one)
};
struct CtrlCheck {
    CtrlFault fault = CtrlFault::None;
    int port = -1; // the port of a bad pin set (0-based)
    bool ok() const { return fault == CtrlFault::None; }
};
// Checks everything the map and the writers rely on, before anything is written.
CtrlCheck CheckController(const CCtrlData& ctrl, const CardGeometry& geo);

// S for the controller (0 when CheckController fails).
std::size_t BlockEntries(const CCtrlData& ctrl);

// The byte map of a checked controller (empty when the check fails).
std::vector<std::int32_t> BuildMap(const CCtrlData& ctrl, MapKind kind, const CardGeometry& geo);

// What a checked controller's file leaves out without it being an error: lamps past what a
// port takes (lamps per port, or what the chip groups of its pin set hold), and ports with
// lamps past the W+Y writer's block.
struct CardLosses {
    std::size_t lampsBeyondPorts = 0;
    int portsBeyondBlock = 0;
};
CardLosses LossesOf(const CCtrlData& ctrl, MapKind kind, Writer writer, const CardGeometry& geo);

// The frame block of a writer: its size and which spans of it are inverted.
struct BlockShape {
    std::size_t bytes = 0;
    std::vector<std::pair<std::size_t, std::size_t>> reversed; // [begin, end) within the block
};
// 24-bit and W writers: S bytes, every reversed port p < P. W+Y: model CT-01 the whole map;
// other models the first n x b bytes (bytes per port b and ports per block n of the model
// table), reversal in ports 0 .. min(P, n) - 1 clipped to the block.
BlockShape ShapeFor(const CCtrlData& ctrl, Writer writer, std::size_t mapEntries);

// Where the frame blocks go. write returns false when the bytes did not all go out.
class CardOutputUi;
class CardVolumes;

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual bool write(const std::uint8_t* data, std::size_t size) = 0;
};

// Where the frame bodies come from (24-bit or 5-channel bodies, as the map's kind). body
// gives the body of frame index (bytes: its length), or null when the frame is missing.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual const std::uint8_t* body(int index, std::size_t& bytes) = 0;
};

// 24-bit frames of a list; compacted (mini-mode) frames are expanded into one temporary
// body, the frame itself stays compacted.
class Frames24 final : public FrameSource {
public:
    explicit Frames24(const TFrameList<CFrameData>* frames) : m_frames(frames) {}
    const std::uint8_t* body(int index, std::size_t& bytes) override;

private:
    const TFrameList<CFrameData>* m_frames;
    std::vector<std::uint8_t> m_temp;
};

// 5-channel frames of a list, each read only while it is in step with the 24-bit frame of the
// same index (CFrameDataWY::InStepWith); a frame the list does not have (no list, a short
// list) or holds stale is made from the 24-bit frame the way a document reader makes it: the
// background bgWY with the 24-bit colours copied in, then the grey conversion. The lists are
// not changed.
class Frames5 final : public FrameSource {
public:
    Frames5(const TFrameList<CFrameDataWY>* framesWY, const TFrameList<CFrameData>* frames,
            std::array<std::uint8_t, 5> bgWY);
    ~Frames5() override;
    const std::uint8_t* body(int index, std::size_t& bytes) override;

private:
    const TFrameList<CFrameDataWY>* m_framesWY;
    const TFrameList<CFrameData>* m_frames;
    std::array<std::uint8_t, 5> m_bg;
    std::unique_ptr<CFrameDataWY> m_temp;
    std::vector<std::uint8_t> m_blank;
};

// The map compiled for a block: runs of whole pixels, of chip groups and single bytes, taken
// in the order of their sources.
class BlockPlan {
public:
    // bodyBytes: the length every frame body has (the map's offsets lie below it).
    // shuffleBytes: the widest byte shuffle the plan may use (64, 16 or 0 for none; what the
    // processor has at most); the bytes are the same with any.
    BlockPlan(std::span<const std::int32_t> map, const BlockShape& shape, std::size_t bodyBytes,
              int shuffleBytes = widestShuffle());

    // The widest byte shuffle of this processor: 64, 16, or 0.
    static int widestShuffle();

    std::size_t blockBytes() const { return m_shape.bytes; }
    std::size_t bodyBytes() const { return m_bodyBytes; }
    // Fills block (blockBytes() long) from body (bodyBytes() long).
    void fill(const std::uint8_t* body, std::uint8_t* block) const;
    // Entries with a source.
    std::size_t mappedBytes() const { return m_mapped; }

private:
    enum class Kind : std::uint8_t { Swap3, Copy3, Group, Byte };
    // A run of units (pixels of 3 bytes, chip groups, or one byte) whose sources step evenly.
    struct Op {
        std::uint32_t dst;
        std::uint32_t src;   // the lowest source byte of the first unit
        std::int32_t step;   // source distance from one unit of a run to the next
        std::uint32_t count; // units of a run (1 for a byte)
        Kind kind;
        bool wide; // pixels: every pixel but the last may be read and written 4 bytes at a time
        std::uint8_t width = 3;    // bytes of one unit
        std::uint32_t pattern = 0; // Group: its byte pattern in m_patterns
        std::uint32_t shuffle = 0; // its shuffles in m_shuffles
        // Units the 64-byte shuffle writes, and those written when the 16-byte one is done (0:
        // no shuffles), from the first unit (or the last for a falling run).
        std::uint32_t units64 = 0;
        std::uint32_t units16 = 0;
        std::uint32_t nextLong = 0; // the next run of more than kLongRun units (m_ops.size(): none)
    };
    static constexpr std::uint32_t kLongRun = 16;
    // Group runs: byte j of a group comes from the group's source + pattern[j] (-128: none).
    using Pattern = std::array<std::int8_t, 16>;
    // Several units of a run per shuffle: the byte sources within the window and the units
    // of one step.
    struct Shuffle {
        std::array<std::uint8_t, 64> index64{};
        std::uint64_t keep64 = 0; // the bytes of index64 that have a source (the others are 0)
        std::array<std::int8_t, 16> index16{}; // negative: 0
        std::uint8_t units64 = 0;
        std::uint8_t units16 = 0;
    };
    void compileShuffles(int widest);
    // Asks for the cache lines of a run's source (as many as kPrefetchLines).
    void prefetchSource(const std::uint8_t* body, const Op& op) const;

    std::vector<Op> m_ops;
    std::vector<Pattern> m_patterns;
    std::vector<Shuffle> m_shuffles;
    std::uint32_t m_firstLong = 0; // the first run of more than kLongRun units
    BlockShape m_shape;
    std::size_t m_bodyBytes = 0;
    std::size_t m_mapped = 0;
};

// The progress before frame j of a range of n frames: j x 101 / n.
inline int ProgressBefore(long long j, long long n) { return n > 0 ? static_cast<int>(j * 101 / n) : 0; }

enum class WriteFault { None, FrameMissing, FrameSize, WriteFailed };
struct WriteOutcome {
    WriteOutcome() = default;
    WriteOutcome(WriteFault f, int frameIndex) : fault(f), frame(frameIndex) {}
    WriteFault fault = WriteFault::None;
    int frame = -1; // the frame (0-based) of FrameMissing / FrameSize
    QString errorText; // the system's reason of WriteFailed, where it has one
    bool ok() const { return fault == WriteFault::None; }
};

using ProgressFn = std::function<void(int percent)>;

// Writes the blocks of frames first .. last - 1 to sink, sending progress before each frame
// and 0 at the end (also after a failure).
WriteOutcome WriteBlocks(const BlockPlan& plan, FrameSource& frames, int first, int last, ByteSink& sink,
                         const ProgressFn& progress);

// Frames x block size as a file length (64-bit).
inline std::uint64_t DataFileBytes(std::size_t blockBytes, int first, int last)
{
    return last > first ? std::uint64_t(blockBytes) * std::uint64_t(last - first) : 0;
}
// A FAT volume holds no file of 4 GiB or more.
constexpr std::uint64_t kFatMaxFileBytes = 0xFFFFFFFFull;

// The card frame data of the editor's state: the maps and the three writers over the selected
// frame set (g_pFrames, g_pFramesWY). Holds the geometry it was made with.
class COutData {
public:
    explicit COutData(const CardGeometry& geo) : m_geo(geo) {}
    virtual ~COutData() = default;

    const CardGeometry& geometry() const { return m_geo; }

    std::vector<std::int32_t> BuildByteMap(const CCtrlData& ctrl) const;
    std::vector<std::int32_t> BuildByteMap5(const CCtrlData& ctrl) const;

    // Each writes the blocks of frames first .. last - 1 to a new file at path, replacing an
    // old one only when every byte was written (otherwise the old file, or none, stays).
    WriteOutcome WriteFrameData(std::span<const std::int32_t> map, const QString& path, const CCtrlData& ctrl,
                                int first, int last, const ProgressFn& progress) const;
    WriteOutcome WriteFrameDataW(std::span<const std::int32_t> map, const QString& path, const CCtrlData& ctrl,
                                 int first, int last, const ProgressFn& progress) const;
    WriteOutcome WriteFrameDataWY(std::span<const std::int32_t> map, const QString& path, const CCtrlData& ctrl,
                                  int first, int last, const ProgressFn& progress) const;

    // The writer of kind over any frame source to path (the three above call this).
    WriteOutcome WriteFile(Writer writer, std::span<const std::int32_t> map, const QString& path,
                           const CCtrlData& ctrl, FrameSource& frames, int first, int last,
                           const ProgressFn& progress) const;

    // Body length of a frame of the geometry's size for the map kind.
    std::size_t BodyBytes(MapKind kind) const;

    // The output of frames first .. last - 1 of the selected set for every controller of
    // g_ctrlData onto the computer and the card (CardOutput.h). False when the save dialog
    // was cancelled.
    bool OutputToCard(int first, int last, CardOutputUi& ui, CardVolumes& volumes) const;
    // The mount point of the first memory card (by mount point), or "".
    static QString FindCardDrive(CardVolumes& volumes);
    // Whether root is the mount point of a memory card.
    static bool IsCardDrive(const QString& root, CardVolumes& volumes);

private:
    CardGeometry m_geo;
};

} // namespace card
