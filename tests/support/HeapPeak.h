#pragma once
// The most heap a piece of code holds at once, measured through the address sanitizer's
// allocator hooks (every malloc and operator new of every thread counts). Builds without the
// sanitizer cannot measure: available() is false there and tests skip. One measurement at a
// time.
#include <cstdint>

namespace gctest {

class HeapPeak {
public:
    static bool available();
    // Starts measuring from what is held now.
    HeapPeak();
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;
    // The most held at once since the start, beyond what was held at the start.
    std::uint64_t bytes() const;

private:
    std::int64_t m_start = 0;
};

} // namespace gctest
