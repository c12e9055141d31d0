/*
 * Mirrors, turns or slants the cells of a pattern in place, handing the mirrors to the layout
 * tools and computing the rest here.
 */
#include "layout/transform/PatternTransform.h"

#include "layout/view/LayoutTools.h"

namespace layouttransform {

PatternBox TransformPattern(std::vector<std::vector<std::uint32_t>>& lines, const PatternBox& box, int mode)
{
    const int left = box[0], top = box[1], right = box[2], bottom = box[3];
    if (mode == kMirrorLeftRight || mode == kMirrorTopBottom) {
        layoutview::MirrorPattern(lines, left, top, right, bottom, mode == kMirrorLeftRight);
        return box;
    }
    const int w = right - left, h = bottom - top;
    for (auto& line : lines)
        for (std::uint32_t& code : line) {
            const int x = int(code & 0xFFFF) - left;
            const int y = int(code >> 16) - top;
            int col = 0, row = 0;
            switch (mode) {
            case kTurn45:
                // h - 1 is the largest y inside the box, so the column does not fall below left.
                // In a 4 x 3 box at 0,0 the cell (3, 2) goes to column 3, row 5.
                col = left + (h - 1) + x - y;
                row = top + x + y;
                break;
            case kSlant:
                col = left + (h - 1) + x - y;
                row = top + x;
                break;
            default:
                col = left + (h - 1) - y;
                row = top + x;
                break;
            }
            // Each half is cut to 16 bits first; a negative column would otherwise set bits in the
            // row half.
            code = (std::uint32_t(std::uint16_t(row)) << 16) | std::uint16_t(col);
        }
    switch (mode) {
    case kTurn45: return {left, top, right + h - 1, bottom + w - 1};
    case kSlant: return {left, top, right + h - 1, top + w};
    default: return {left, top, left + h, top + w};
    }
}

} // namespace layouttransform
