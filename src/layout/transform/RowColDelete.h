#pragma once
// Deleting rows and columns from frames: inside a block of the frame, from its top, the first
// K rows stay, the next D are dropped and the K after them move up to follow the kept ones,
// and so on while rows remain (the last group may be shorter); the block's rows below the last
// moved row become black (all bytes 0). The columns the same way from the block's left, in
// every row of the block, with Kc and Dc. Bytes outside the block never change.
//
// Works on 24-bit and 5-channel bodies alike (bottom-up rows with their own stride). Keep 0
// with drop 0 (for rows or for columns) is no valid input: nothing would ever advance.
#include "core/model/CellRect.h"

#include <cstddef>
#include <cstdint>
#include <optional>

struct FrameTarget;

namespace layouttransform {

struct RowColParams {
    int keepRows = 1;
    int dropRows = 1;
    int keepCols = 1;
    int dropCols = 1;
};

// Counts of 0 and above, and no keep 0 with drop 0.
bool ValidRowColParams(const RowColParams& p);

// One body of width x height pixels of pixelBytes each (stored bottom-up, stride bytes a row).
// block: rows counted from the top, right and bottom exclusive, clipped to the frame. Nothing
// for invalid parameters.
void DeleteRowsCols(std::uint8_t* body, std::size_t stride, int width, int height, int pixelBytes,
                    const CellRect& block, const RowColParams& p);

struct RowColRange {
    int first = 0; // 0-based, held to 0 and above
    int last = 0;  // exclusive, held to the list
};
// The frames from the dialog's first and last numbers (1-based, inclusive); empty when first
// is not below last.
RowColRange RowColFrames(int firstNumber, int lastNumber, int frameCount);

// Deletes the rows and columns in frames [range.first, range.last) of the target's 24-bit list
// and, where the target has one, of its 5-channel list (index for index), inside block (the
// whole frame when none). A 24-bit frame without a body is expanded first and, when compactBack
// is set, compacted again afterwards. progress (0..100) is told as the frames go by. Returns
// the frames changed.
int DeleteRowsColsInFrames(const FrameTarget& t, const RowColRange& range, const std::optional<CellRect>& block,
                           const RowColParams& p, bool compactBack, void (*progress)(int percent) = nullptr);

} // namespace layouttransform
