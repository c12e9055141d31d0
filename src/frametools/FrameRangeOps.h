#pragma once
// The frame tools over a range of frames, apart from any widget: deleting a range or thinning
// it, clearing the work area in every (n + 1)-th frame, repeating frames in place, pasting a
// FrameClipboardBlock (inserted in order or reversed and repeated, or drawn over frames with
// one of six combinations, mirrored and stretched to the area), the stagger of a strip across
// the area, the five kinds of colour processing, and the rectangle arithmetic of the block
// tool's arrow buttons. The dialogs (DlgDelOrCopy, DlgPaste, DlgCuoWei, DlgColorProcess,
// DlgBlock) read their controls, call these and report the result.
//
// Every operation works on the lists of a FrameTarget at the target's own size and records
// one step in a FrameHistory (may be null) for the frames it changes. In W/Y mode (the target
// has a 5-channel list) the 5-channel list stays index for index with the 24-bit list through
// every insert and delete: new frames get twins, deleted frames take their twins with them.
// Areas are cells with rows counted from the top (right and bottom exclusive) and are held to
// the frame. On any result but Done nothing has changed.
#include "core/model/CellRect.h"
#include "core/model/FrameClipboard.h"
#include "core/model/FrameUndo.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace frametools {

enum class OpResult {
    Done,
    Nothing,      // nothing to do (no frames, an empty range or area, no marked cell)
    BadParameter, // a count, interval, position or delay outside what the operation takes
    MemoryShort,  // memory load 99 percent or more, or an allocation failed
    SizeError,    // the block fits the area in neither width nor height (stagger)
};

// ---- ranges ----

// Which edit of a from / to pair (1-based) is wrong for a set of `frames` frames: to above the
// frame count first, then from below 1 or above to.
enum class RangeFault { None, To, From };
RangeFault CheckRange(int from, int to, int frames);

// The interval of thinning and clearing: 0 .. kMaxInterval (a thinning step keeps 8 bits).
constexpr int kMaxInterval = 200;
// The repeat count: 1 .. 255.
constexpr int kMaxRepeat = 255;

// Deletes the frames first .. first + count - 1 of both lists (the 5-channel frames that
// exist there). A set left without frames gets one frame in the background colour
// CGlowcastApp::m_bgColor (and its 5-channel twin in m_bgColorWY); the step is then one of
// kind 2 over the whole set, else one of kind 1, so that Undo gives back exactly the frames
// deleted. In mini mode the lamp mask is discarded when the set is left empty. curFrame is
// moved to the last frame when it lies beyond the list.
OpResult DeleteFrames(const FrameTarget& t, int first, int count, FrameHistory* history, std::int32_t& curFrame);

// Of the frames first .. first + count - 1, n are kept and the next one deleted, over and
// over (the frames at first + n, first + 2n + 1, ...), from both lists; n = 0 deletes the
// whole range as DeleteFrames does. One step of kind 5 (kind 1 for n = 0). BadParameter for
// n outside 0 .. kMaxInterval.
OpResult ThinFrames(const FrameTarget& t, int first, int count, int n, FrameHistory* history,
                    std::int32_t& curFrame);

// Every pixel of the area in the frames first, first + step, first + 2 step, ... below
// first + count takes the background colour (24-bit frames; compacted frames are expanded
// first). One step of kind 2 over the range. BadParameter for step below 1.
OpResult ClearArea(const FrameTarget& t, int first, int count, const CellRect& area, int step,
                   FrameHistory* history);

// Every frame of first .. first + count - 1 is followed by n copies of itself (and its
// 5-channel twin by n copies of the twin). One step of kind 4. BadParameter for n outside
// 1 .. kMaxRepeat; MemoryShort, with nothing changed, when the copies do not fit.
OpResult RepeatFrames(const FrameTarget& t, int first, int count, int n, FrameHistory* history);

// ---- paste ----

// The most frames one paste or repeat makes.
constexpr long long kMaxPasteFrames = 10'000'000;

enum class Blend : int { Copy = 0, Or = 1, Xor = 2, Mix = 3, Transparent = 4, Lighten = 5 };
enum Mirror : int { MirrorNone = 0, MirrorLeftRight = 1, MirrorTopBottom = 2, MirrorBoth = 3 };

struct PasteOptions {
    bool insert = true;   // insert new frames; otherwise overwrite
    int times = 1;        // how many times the block goes in
    int mirror = MirrorNone;
    Blend blend = Blend::Copy; // overwrite only
    bool reverse = false;
};

// The pixel combinations of the overwrite, one pixel of B, G, R (bg: the background colour).
std::array<std::uint8_t, 3> CombinePixel(Blend blend, std::array<std::uint8_t, 3> source,
                                         std::array<std::uint8_t, 3> target, std::array<std::uint8_t, 3> bg);

// Draws block frame src (its whole picture, mirrored and stretched nearest-cell to the area)
// into the area of dest, combining each pixel with the target by blend.
void DrawBlockFrame(CFrameData& dest, const CFrameData& src, const CellRect& area, int mirror, Blend blend,
                    std::array<std::uint8_t, 3> bg);

// The paste. position: the 1-based frame number of the dialog.
// Insert: the block's frames (in block order or reversed) go in after frame `position`
// (0 inserts before the first frame; beyond the last appends), each a frame in the
// background colour with the block frame drawn into the area; the run then appears `times`
// times in a row (times below 1 as 1). In W/Y mode every new frame gets a 5-channel frame: the
// matching frame of companionWY where that is the block's own companion (whole frame, the
// block's size, no mirror), else the twin of the new frame. One step of kind 0 after.
// Overwrite: times rounds over the block's frames (reversed: from the last), each combined
// into the area of the frames from index position - 1 on; frames beyond the end are appended
// in the background colour first (with twins in W/Y mode); a compacted target (mini mode) is
// expanded, drawn into and compacted again. One step of kind 2 before; times
// below 1 changes nothing. BadParameter for position below 0 (insert) or 1 (overwrite).
// *made receives the frames inserted or written.
OpResult PasteBlock(const FrameClipboardBlock& block, const CellRect& area, int position, const PasteOptions& options,
                    const FrameTarget& t, std::span<const std::uint8_t> companionWY, FrameHistory* history,
                    int* made = nullptr);

// ---- stagger ----

// n new frames (n = the block's frame count) inserted at index position (held to the frame
// count; the frames follow frame number `position`). The block is a column strip when its
// height is the area's (checked first), else a row strip when its width is; frame j shows in
// line k of the area (rows from the top or, direction 1, the bottom; columns from the left or,
// direction 1, the right) the strip of block frame j - k d while k d <= j, the background
// elsewhere. d = delay when above 1, else 1. W/Y mode: twins at the same indices. One step of
// kind 0 after. SizeError for a block of neither shape, BadParameter for position below 0.
OpResult Stagger(const FrameClipboardBlock& block, const CellRect& area, int position, int delay, int direction,
                 const FrameTarget& t, FrameHistory* history);

// ---- colour processing ----

enum class ColorWay { Replace, Swap, Add, Lamps, Dark };

struct ColorOptions {
    ColorWay way = ColorWay::Replace;
    std::array<std::uint8_t, 3> from{0, 0, 255}; // B, G, R: red
    std::array<std::uint8_t, 3> to{0, 255, 0};   // green
    int swap = 0;                                 // combo selection
    int amount = -255;                            // taken as a 16-bit signed value
    bool blue = false, green = true, red = false; // channels that take part in Add
};

// Whether every channel of a colour is 0 or 255.
bool IsPureColor(std::array<std::uint8_t, 3> c);
// One pixel through Replace, Swap or Add.
std::array<std::uint8_t, 3> RecolorPixel(const ColorOptions& o, std::array<std::uint8_t, 3> p);
// Colour processing over the area of the frames first .. first + count - 1 (compacted frames
// expanded first). Lamps and Dark take keepMask: rows x cols bytes of the frame's size, top
// row first, non-zero where pixels keep their colour; every other pixel of the area takes the
// background colour. Nothing (and no step) when the mask is empty or has no marked cell. One
// step of kind 2 over the range.
OpResult ColorProcess(const FrameTarget& t, int first, int count, const CellRect& area, const ColorOptions& options,
                      std::span<const std::uint8_t> keepMask, FrameHistory* history);
// The keep mask of the Dark way: marked where the frame's pixel is not black (a compacted
// frame through its expanded picture).
std::vector<std::uint8_t> NonBlackMask(const CFrameData& frame);

// ---- block tool ----

// The arrow buttons: 0 left, 1 right, 2 up, 3 down, 4 left-up, 5 right-up, 6 left-down,
// 7 right-down.
// The selection after a press: a selection with left = right first becomes the whole frame;
// the edges move (move) or only the outer edge grows, by dx and dy, every edge held inside
// 0 .. cols and 0 .. rows, the rectangle at least one cell. Negative steps, an unknown button
// or a frame below 1 x 1 leave it unchanged (false).
bool BlockStep(CellRect& sel, int button, bool move, int dx, int dy, int cols, int rows);

} // namespace frametools
