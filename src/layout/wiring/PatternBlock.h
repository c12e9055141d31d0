#pragma once
// The pattern block: the layout view's pattern buffer as one packed block, as two running
// editors hand it to each other. Little-endian, no alignment:
//
//   u16 line count L (at most 32767)
//   u32 box left column, u32 box top row, u32 box right column, u32 box bottom row
//       (right and bottom exclusive)
//   L lines, each: u16 n (read as signed: 0 or less means no cells), n u32 cell codes
//   u16 step count m, m u16 port steps
//
// Total 18 + sum(2 + 4n) + 2 + 2m bytes. The reader is bounded: a block whose length is not
// exactly what its counts say, or whose line count is above 32767, is refused whole.
#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct PatternData {
    // left column, top row, right column, bottom row (right and bottom exclusive)
    std::array<std::uint32_t, 4> box{};
    // one list of cell codes ((row << 16) | column) per line
    std::vector<std::vector<std::uint32_t>> lines;
    // port distance of each line from line 0
    std::vector<std::uint16_t> steps;

    friend bool operator==(const PatternData&, const PatternData&) = default;
};

namespace PatternBlock {

constexpr int kMaxLines = 32767;
constexpr int kMaxLineCells = 32767;
constexpr int kMaxSteps = 65535;

// The block's bytes; nothing when the pattern cannot be carried (more than 32767 lines or
// cells in a line, more than 65535 steps).
std::optional<QByteArray> Encode(const PatternData& pattern);

// The pattern of a block; nothing when the block is refused.
std::optional<PatternData> Decode(const QByteArray& block);

} // namespace PatternBlock
