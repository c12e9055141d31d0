#pragma once
// How many lamps sit on each cell of the layout grid: rows x cols counts, row-major, indexed by
// cell code ((row << 16) | column). Counts saturate instead of wrapping and never go below 0;
// codes outside the grid are ignored, so a code read from a file can never index past it.
#include <cstdint>
#include <vector>

namespace layoutview {

struct Occupancy {
    std::vector<std::uint32_t>* cells = nullptr;
    int cols = 0;
    int rows = 0;

    // The count of the code's cell, or null for a code outside the grid.
    std::uint32_t* At(std::uint32_t code) const;
    void Add(std::uint32_t code, std::uint32_t n = 1) const;
    void Remove(std::uint32_t code) const;
};

} // namespace layoutview
