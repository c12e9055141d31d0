#pragma once
// A rectangle of cells of the matrix, as the frame view's selection and every part that works
// inside it (generators, frame tools, the clipboard commands) take it.
#include <cstdint>

// Left and top inclusive, right and bottom exclusive, rows counted from the top; empty when
// left == right (or top == bottom).
struct CellRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool IsEmpty() const { return left == right || top == bottom; }
    bool operator==(const CellRect&) const = default;
};
