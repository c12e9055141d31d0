/*
 * Keeps the lamp count of each cell through At, which turns a cell code into a pointer or null, so
 * Add and Remove leave the counts alone for a code off the grid.
 */
#include "layout/wiring/Occupancy.h"

#include <limits>

namespace layoutview {

std::uint32_t* Occupancy::At(std::uint32_t code) const
{
    const int col = int(code & 0xFFFF), row = int(code >> 16);
    if (!cells || col >= cols || row >= rows)
        return nullptr;
    const std::size_t i = std::size_t(row) * std::size_t(cols) + std::size_t(col);
    // The list may be shorter than rows * cols, so the index is checked too.
    return i < cells->size() ? cells->data() + i : nullptr;
}

void Occupancy::Add(std::uint32_t code, std::uint32_t n) const
{
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    if (std::uint32_t* c = At(code))
        *c = kMax - *c < n ? kMax : *c + n;
}

void Occupancy::Remove(std::uint32_t code) const
{
    if (std::uint32_t* c = At(code); c && *c > 0)
        --*c;
}

} // namespace layoutview
