#pragma once
// Memory for frame bodies.
//
// Programs that make frames by the hundred (imports, generators, documents) spend much of
// their time faulting in fresh pages of each new body. Bodies of kPooledBodyBytes or more
// therefore come from chunks of a few tens of megabytes that each hold bodies of one size:
// a freed body is taken again by the next body of its size, and while a run of bodies of one
// size fills a chunk, the next chunk is made ready: an emptied one, or a fresh mapping whose
// pages two helper threads fault in ahead of use (they touch nothing but that fresh memory).
// Chunks whose bodies are all freed keep their pages for the next bodies of any size that
// fits, up to kKeptEmptyBytes in all (as much as the heap keeps, Allocator.cpp); beyond that
// the chunks emptied longest ago are unmapped. Smaller bodies come from the heap.
//
// Safe to use from any thread. The content of a new body is unspecified.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace gc {

constexpr std::size_t kPooledBodyBytes = std::size_t(256) << 10;
constexpr std::size_t kKeptEmptyBytes = std::size_t(256) << 20;

// Throws std::bad_alloc when there is no memory.
std::uint8_t* allocateFrameBody(std::size_t bytes);
// body: from allocateFrameBody(bytes), or null.
void releaseFrameBody(std::uint8_t* body, std::size_t bytes) noexcept;

class FrameBodyDeleter {
public:
    FrameBodyDeleter() = default;
    explicit FrameBodyDeleter(std::size_t bytes) : m_bytes(bytes) {}
    void operator()(std::uint8_t* body) const noexcept { releaseFrameBody(body, m_bytes); }

private:
    std::size_t m_bytes = 0;
};
using FrameBodyPtr = std::unique_ptr<std::uint8_t[], FrameBodyDeleter>;

inline FrameBodyPtr makeFrameBody(std::size_t bytes)
{
    return FrameBodyPtr(allocateFrameBody(bytes), FrameBodyDeleter(bytes));
}

// What the pool holds now (for tests and diagnostics).
struct FrameBodyPoolState {
    std::size_t chunks = 0;
    std::size_t mappedBytes = 0;
    std::size_t liveBodies = 0;
};
FrameBodyPoolState frameBodyPoolState();
// Waits until the helper has no chunk left to fault in (tests).
void waitForFrameBodyHelper();

} // namespace gc
