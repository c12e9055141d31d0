#pragma once
// The frame operations over a range of the current set's frames, apart from any window:
//
// - Move rotates the picture of every frame of the range (inside the work area) left, right,
//   up or down by a step, the same for every frame or growing by one pixel from frame to
//   frame; what leaves on one side comes back on the other.
// - Transition blends each frame i of the range with frame i + N (N the range's length)
//   through one picture transition (CStunt) at step i - first + 1, then deletes the N frames
//   that followed the range; the current frame becomes the range's first.
//
// Ranges are 1-based and checked before any frame is touched. Each operation records one undo
// step through the host (kind 2 over the frames it rewrites; the transition's step also
// holds the frames it deletes, so that Undo gives them back). Both work on 24-bit frames; in
// W/Y mode the transition deletes the same frames from the 5-channel list, which stays index
// for index with the 24-bit list.
#include "core/model/GeneratorProtocol.h"

#include <cstdint>

class CFrameData;

namespace frameop {

enum class Result {
    Done,
    // "Parameter mistake!": the range does not fit the frames; nothing changed.
    ParamError,
    // No frames to work on; nothing changed.
    Nothing,
};

// The Move page's values.
struct MoveParams {
    // 0 left, 1 right, 2 up, 3 down.
    int direction = 1;
    // Pixels (columns or rows) the first frame moves; any value, taken modulo the area.
    int step = 1;
    // The move grows by one pixel from each frame to the next.
    bool accumulate = true;
};

// The range from .. to (1-based) against a set of `count` frames: from >= 1, from <= to,
// to <= count; for a transition also at least to - from + 1 frames after the range.
Result CheckRange(int from, int to, int count, bool transition);

// The offset the first frame of a move takes (rotation index along the area's width for
// directions 0 and 1, its height for 2 and 3), in 0 .. extent - 1; and the next frame's.
int FirstOffset(const MoveParams& m, int width, int height);
int NextOffset(int offset, int direction, int width, int height);

// Rotates one frame's area (bottom-up rows l, t, r, b) by the offset: directions 0 and 1 new
// pixel x = old pixel (x + o) mod w of each row; directions 2 and 3 new row k = old row
// (k + o) mod h. scratch: room reused across frames.
void RotateArea(CFrameData& frame, const paint::Rect& area, int direction, int offset, std::vector<std::uint8_t>& scratch);

// Move over frames from .. to (1-based) in the host's work area (its selection, else the
// whole frame). One undo step of kind 2 over the range.
Result RunMove(IGeneratorHost& host, int from, int to, const MoveParams& m);

// Transition over frames from .. to (1-based); transition 0 is a random one (1 + rand mod 54
// after seeding with the time). One undo step; the current frame becomes from - 1 (0-based).
Result RunTransition(IGeneratorHost& host, int from, int to, int transition);

} // namespace frameop
