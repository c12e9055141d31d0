#pragma once
// The frame view's frame commands and keyboard map, apart from any widget: the key table, the
// arrow-key moves of the matrix, the insertion of a blank frame, the copy and the cut of frames
// (or of the selected area of frames) as a FrameClipboardBlock, and the insertion of the frames
// of a block after a frame. They work on the lists of a FrameTarget and record their steps in a
// FrameHistory; the view adds the range dialog, the clipboard, the messages and the repaint.
//
// In W/Y mode (the target has a 5-channel list) both lists stay index for index: an inserted
// frame gets a 5-channel twin at the same index, a cut of whole frames takes the 5-channel
// frames out with them, and a cut of an area clears it in both.
#include "core/model/FrameClipboard.h"
#include "core/model/FrameUndo.h"
#include "core/frameview/FrameViewGeometry.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

namespace fops {

// ---- keys ----

enum class KeyAction {
    None,            // nothing (the view may still be redrawn)
    PostView,        // post command `id` to the view
    PostFrame,       // post command `id` to the main window (routed view, frame, application)
    ToggleSideTab,   // the side panel shows its other tab
    ToggleOverwrite, // the generators insert or overwrite frames
    Pan,             // move the matrix (arrow keys)
    DesignItem,      // run item `id` of the Design panel's category
    ZoomIn,
    ZoomOut,
};
enum class PanKey { Left, Right, Up, Down };

struct KeyCommand {
    KeyAction action = KeyAction::None;
    int id = 0;
    PanKey pan = PanKey::Left;
    // The view is redrawn after the action (zoom keys: only when the zoom changed).
    bool redraw = false;
    bool operator==(const KeyCommand&) const = default;
};

// What a key press does in the frame view. key: the Qt key code; keypad: the key is on the
// numeric keypad. Ctrl is tested before Shift; the digits of the keypad do nothing, its + and -
// zoom like those of the main keyboard (= and _ included, the same keys unshifted or shifted).
KeyCommand MapKey(int key, bool ctrl, bool shift, bool keypad);

// The arrow keys: the centre moves by a part of the client area (client width w, height h):
// Left +w/3 (Ctrl +w, Shift +3w), Right -w/4 (-w, -4w), Up +h/4 (+h, +4h), Down -h/3 (-h, -3h);
// then the near edge of the matrix (zoom x cols wide, zoom x rows high, without the cell
// multipliers) is kept from passing the middle of the client area.
struct PanResult {
    int centerX = 0;
    int centerY = 0;
    bool horizontal = true;
};
PanResult PanMatrix(PanKey key, bool ctrl, bool shift, int clientW, int clientH, int zoom, int cols, int rows,
                    int centerX, int centerY);

// ---- frame operations ----

enum class EditResult {
    Done,
    Nothing,       // nothing to do (no list, empty range or area); nothing changed
    MemoryShort,   // the system's memory load is 99 percent or more, or an allocation failed
    TooManyFrames, // a block holds at most 65535 frames
    TooLarge,      // the block would be larger than kMaxBlockBytes or could not be allocated
};

// The largest block the clipboard takes.
constexpr std::uint64_t kMaxBlockBytes = (std::uint64_t(1) << 31) - 1;

// The whole matrix of the target as an area.
CellRect WholeArea(const FrameTarget& t);

// Command 32814: a new frame of the target's size in the background colour
// CGlowcastApp::m_bgColor (with a lamp buffer in mini mode) is inserted after the current
// frame, which it becomes; in W/Y mode its twin goes into the 5-channel list at the same
// index. One undo step of kind 0 is recorded first (history may be null). MemoryShort, with
// nothing changed, when memory is short.
EditResult InsertBlankFrame(const FrameTarget& t, std::int32_t& curFrame, FrameHistory* history);

// The block of the frames first .. first + count - 1 of the list, each cut down to the area
// (cells, rows from the top; held to the frame): u16 W, H, n, then per frame H rows of
// 3W + (W mod 4) bytes, bottom row first, the fill bytes zero. Compacted frames are written as
// their expanded picture. out is left as it was unless the result is Done.
EditResult EncodeFrames(const CFrameList& list, int first, int count, const CellRect& area, QByteArray& out);
// The 5-channel companion of such a block: the same frames and area of the 5-channel list,
// H rows of 5W rounded up to a multiple of 4 bytes each (B, G, R, W, Y), bottom row first.
// Empty when the list does not hold the frames.
std::vector<std::uint8_t> EncodeCompanionWY(const CFrameListWY& list, int first, int count, const CellRect& area);
// The size the companion of a block of n frames of w x h has.
std::uint64_t CompanionBytes(int w, int h, int n);

// Command 57635 after the range dialog: the frames first .. first + count - 1 (0-based) go to
// the block. With an area (the selection in block mode) the area is cut from every frame of
// the range: one undo step of kind 2, the frames stay and the area takes the background colour
// (5-channel frames: B, G, R of the background colour, W and Y 0). Without one the frames are
// removed (one splice of each list) and handed to one undo step of kind 1 (with their
// 5-channel twins); a set left without frames gets one black frame, and the step is then one
// of kind 2 over the whole set, so that Undo gives back exactly the frames that were cut. The
// block is built before any frame changes; on any result but Done nothing has changed.
// curFrame is moved to the last frame when it lies beyond the list. In W/Y mode companionWY
// receives the 5-channel companion of the block.
EditResult CutFrames(const FrameTarget& t, int first, int count, const CellRect* area, FrameHistory& history,
                     std::int32_t& curFrame, QByteArray& block, std::vector<std::uint8_t>* companionWY);

// Whether a block differs in size from the area it is pasted into, and the question then
// asked: the text-table text "The rows or cols is dissimilar. ..." filled with the block's
// rows and cols and the area's rows and cols.
bool PasteSizeDiffers(const FrameClipboardBlock& block, const CellRect& area);
QString PasteSizeQuestion(const FrameClipboardBlock& block, const CellRect& area);

// The memory pasting `frames` frames into the target takes: per frame a frame of the target's
// size (with its lamp buffer in mini mode) and, with a 5-channel list, its 5-channel frame.
std::uint64_t PasteBytes(int frames, const FrameTarget& t);
// Whether that much may be allocated now (MemoryProbe::canAllocate: below 99 percent load and
// not more than is available).
bool PasteFits(int frames, const FrameTarget& t);

// Inserts the frames of a block, in block order, as new frames at index start (after the
// frame start - 1): each a frame of the target's size in the background colour with the block
// frame drawn into the area (its bytes as they are when the area is the whole frame and the
// sizes agree, otherwise stretched to the area). In W/Y mode each gets a 5-channel frame: the
// matching frame of companionWY when it is the block's companion (whole frame, same size,
// n frames of companion size), otherwise the twin of the new 24-bit frame. One undo step of
// kind 0 covers the frames inserted (history may be null); *inserted receives their number.
// MemoryShort, before any frame is made, when the new frames do not fit (PasteFits) or an
// allocation fails. Nothing changes unless the result is Done. Each list takes the new frames
// in one splice.
EditResult PasteInsert(const FrameClipboardBlock& block, const CellRect& area, int start, const FrameTarget& t,
                       std::span<const std::uint8_t> companionWY, FrameHistory* history, int* inserted = nullptr);

// A block is taken from the clipboard only when its length is exactly what its header says.
bool BlockLengthMatches(const QByteArray& bytes);

} // namespace fops
