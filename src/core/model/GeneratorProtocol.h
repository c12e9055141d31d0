#pragma once
// The road every generated animation takes into the current frame set, apart from any
// window:
//
//   1. nothing happens without a current frame, with an empty region or with an empty colour
//      sequence (no frame, no undo step, no repaint); the host is told why (Refuse), as it is
//      for every other reason a generator makes no frame;
//   2. the region is the frame view's selection turned to bottom-up rows (left, H - bottom,
//      right, H - top) while its block mode is on, else the whole frame;
//   3. one undo step for the run (kind 2 in overwrite mode, else 0, from the frame after the
//      current one), recorded before anything is written and brought down afterwards to the
//      frames actually made; in W/Y mode it covers both lists, and the 5-channel pass records
//      none of its own;
//   4. in mini mode the current frame gets its body back first;
//   5. per frame: NextFrame, the painter (from the frame before, with the colour at the read
//      position), compaction in mini mode, the 5-channel frame of the same pass in W/Y mode
//      (for generators that paint both kinds in one loop), then the read position moves on;
//      a refusal (memory short) ends the run with the frames made so far;
//   6. at the end: in mini mode the last frame keeps only its lamp buffer; the frame bar shows
//      the current frame, the frame count is refreshed and the frame view repaints.
//
// Generators with a separate 5-channel twin run it with RunTwin after the 24-bit run, from
// the same start frame and the same read position, so that the i-th 5-channel frame lies at
// the index of the i-th 24-bit frame and is painted with the same entry. Before any 5-channel
// work the set's 5-channel list is brought into step with the 24-bit list (built or padded
// from the 24-bit frames); after it, any 5-channel frame a refusal left out is made from its
// 24-bit frame, so the two lists stay index for index.
#include "core/model/CellRect.h"
#include "core/model/ColorSequence.h"
#include "core/model/ShiftPainters.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CFrameData;
class CFrameDataWY;
struct FrameUndoStep;

// The colour sequence as the generators see it: its entries and the read position (the
// index of the entry the next frame uses).
class IColorCursor {
public:
    virtual ~IColorCursor() = default;
    virtual std::span<const ColorSeqEntry> Entries() const = 0;
    virtual int ReadPos() const = 0;
    virtual void SetReadPos(int pos) = 0;
};

// A sequence with its own read position (tests, benchmarks, scratch runs).
class ColorCursor : public IColorCursor {
public:
    ColorCursor() = default;
    explicit ColorCursor(std::vector<ColorSeqEntry> entries) : m_entries(std::move(entries)) {}
    std::span<const ColorSeqEntry> Entries() const override { return m_entries; }
    int ReadPos() const override { return m_readPos; }
    void SetReadPos(int pos) override { m_readPos = pos; }

    std::vector<ColorSeqEntry> m_entries;
    int m_readPos = 0;
};

// The sequence installed for the frame model (SetColorSequenceSource: the Color panel's) with
// the read position it holds.
class InstalledColorCursor : public IColorCursor {
public:
    std::span<const ColorSeqEntry> Entries() const override { return CurrentColorSequence(); }
    int ReadPos() const override { return ColorReadPosition(); }
    void SetReadPos(int pos) override { SetColorReadPosition(pos); }
};

// The read position after one frame: pos + 1, or 0 when that reaches count (0 for an empty
// sequence, and for a position outside it).
int NextReadPos(int pos, int count);

// What a run asks of the editor's windows. Every member has a do-nothing default.
class IGeneratorHost {
public:
    virtual ~IGeneratorHost() = default;
    // The frame view's selection (cells, rows from the top) while its block mode is on.
    virtual std::optional<CellRect> Selection() const { return std::nullopt; }
    // Records the run's undo step; true when a step was recorded (and may be amended).
    virtual bool SaveUndo(std::uint8_t kind, int start, int count) { return false; }
    // The run behind the step just recorded made `made` frames.
    virtual void AmendUndo(int made) {}
    // The frame bar's frame number (1-based).
    virtual void SetFrameNumber(int oneBased) {}
    // The frame count changed (status bar, frame slider).
    virtual void FramesChanged() {}
    // The frame view repaints.
    virtual void InvalidateView(bool erase) {}
    // Wait cursor around a run.
    virtual void BeginWait() {}
    virtual void EndWait() {}
    // The layout the port painters move colours along.
    virtual paint::LayoutGrid Layout() const { return {}; }
    // Records a step the caller built and filled (operations whose step SaveUndo cannot
    // describe); true when it was recorded.
    virtual bool PushUndo(std::unique_ptr<FrameUndoStep> step) { return false; }
    // A run made no frame, for this reason (the status bar says it).
    virtual void NothingMade(const QString& why) {}
};

// The application's modes a run works in.
struct GeneratorFlags {
    bool overwrite = false;
    bool mini = false;
    // W/Y mode: 5-channel frames are written as well.
    bool wy = false;

    // From CGlowcastApp::m_overwrite, m_mini and m_useW / m_useWY.
    static GeneratorFlags FromApp();
};

// The region of a run: bottom-up rows, clipped to the frame of width x height; empty when the
// selection has no cells.
paint::Rect RegionOf(const std::optional<CellRect>& selection, int width, int height);

// What a painter is told of its pass.
struct PassInfo {
    int pass = 0;
    // The read position of this pass and of the pass before (-1 in the first pass).
    int entryIndex = 0;
    int previousEntryIndex = -1;
    // The entry at entryIndex.
    ColorSeqEntry entry;
    std::span<const ColorSeqEntry> seq;
};

class GeneratorRun {
public:
    using Paint24 = std::function<void(CFrameData& target, const CFrameData& previous, const PassInfo&)>;
    using PaintWY = std::function<void(CFrameDataWY& target, const CFrameDataWY& previous, const PassInfo&)>;

    // Takes the current frame, the region and the modes now (flags: FromApp()).
    GeneratorRun(IGeneratorHost& host, IColorCursor& colors);
    GeneratorRun(IGeneratorHost& host, IColorCursor& colors, GeneratorFlags flags);

    // A current frame, a region with cells and a colour sequence with entries.
    bool Ready() const { return m_ready; }
    // Why the run is not Ready ("" when it is).
    QString NotReadyText() const;
    // Tells the host why the run makes no frame (why, or NotReadyText when why is empty) and
    // returns 0, the frames made: `return run.Refuse(...)`.
    int Refuse(const QString& why = {}) const;
    // The reason of a frame count below 1.
    static QString CountText(int count);
    // Whether Refuse has told the host something.
    bool Refused() const { return m_refused; }
    const paint::Rect& Region() const { return m_region; }
    // The size of the current set's frames.
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const GeneratorFlags& Flags() const { return m_flags; }
    IGeneratorHost& Host() const { return m_host; }
    IColorCursor& Colors() const { return m_colors; }

    // The 24-bit run of `count` frames (NextFrame with `copy`), with the 5-channel frame of each
    // pass in the same loop when paintWY is given and W/Y mode is on. Returns the frames made
    // (0 when not Ready()).
    int Run(int count, int copy, const Paint24& paint24, const PaintWY* paintWY = nullptr);
    // As Run, with the copy flag of NextFrame (and NextFrameWY) chosen per pass.
    using CopyFor = std::function<int(int pass)>;
    int Run(int count, const CopyFor& copyFor, const Paint24& paint24, const PaintWY* paintWY = nullptr);
    // The separate 5-channel pass over the `count` frames after the current one (the caller
    // has set g_curFrame and the read position back to where the 24-bit run started). No undo
    // step, no mini-mode work; g_curFrame ends on the last of the count frames. Returns the
    // 5-channel frames painted.
    int RunTwin(int count, int copy, const PaintWY& paintWY);

private:
    void finish();
    PassInfo passInfo(int pass, int previousIndex) const;

    IGeneratorHost& m_host;
    IColorCursor& m_colors;
    GeneratorFlags m_flags;
    paint::Rect m_region;
    int m_width = 0;
    int m_height = 0;
    bool m_ready = false;
    mutable bool m_refused = false;
};

// ---- the 5-channel list beside the 24-bit list (also used by the dispatch) ----

// Gives the selected set a 5-channel list when it has none and fills a short one up from the
// 24-bit frames (the background CGlowcastApp::m_bgColorWY with the 24-bit colours copied in).
// False when there is no 5-channel list to work on afterwards.
bool PrepareFramesWY();
// After a 5-channel pass that painted madeWY of the made24 frames from index start: the
// missing 5-channel frames are made from their 24-bit frames (inserted in insert mode,
// replaced in overwrite mode) and a short list is filled up.
void RepairFramesWY(int start, int made24, int madeWY, bool overwrite);
// The 5-channel frame of index g_curFrame for the pass now, as NextFrameWY hands it out:
// the existing frame when overwriting, else a new one (a copy of the frame before it with copy set).
CFrameDataWY* TakeFrameWY(const paint::Rect& region, int copy);
