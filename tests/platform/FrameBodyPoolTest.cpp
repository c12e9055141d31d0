/*
 * Stresses the pool that hands out memory for frame bodies, by filling each body with a mark byte
 * and looking for marks that changed. The tests take, release and retake bodies of several sizes,
 * on one thread and on four at once, and compare the pool's own counts of live bodies and mapped
 * bytes. A helper works in the background, so the tests wait for it before they read settled
 * figures. Since the pool is shared by the whole process, counts are measured against a state
 * taken at the start.
 */
#include "platform/FrameBodyPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

// Keeps the size and the mark beside the memory, so the contents can be checked later without
// knowing how the body was made.
struct Body {
    gc::FrameBodyPtr data;
    std::size_t bytes = 0;
    std::uint8_t mark = 0;
};

Body make(std::size_t bytes, std::uint8_t mark)
{
    Body b{gc::makeFrameBody(bytes), bytes, mark};
    // Writes the body to its last byte, so that an overlap with a neighbour damages one of the two
    // marks.
    std::memset(b.data.get(), mark, bytes);
    return b;
}

// Every byte still the body's own mark: no two bodies share memory.
bool intact(const Body& b)
{
    for (std::size_t i = 0; i < b.bytes; ++i)
        if (b.data[i] != b.mark)
            return false;
    return true;
}

} // namespace

TEST(FrameBodyPool, BodiesOfOneSizeAndOfMixedSizesKeepTheirBytesThroughReleaseAndReuse)
{
    struct Case {
        const char* name;
        std::vector<std::size_t> sizes; // taken in turn
        int count;
    };
    const Case cases[] = {
        {"heap-sized bodies", {1000, 64 * 1024}, 20},
        {"one pooled size, a long run over several chunks", {640 * 480 * 3}, 120},
        {"pooled sizes in turn", {gc::kPooledBodyBytes, 512 * 768, 3 * 1024 * 1024 + 4}, 60},
        {"a body larger than a chunk", {40u << 20}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Body> bodies;
        for (int i = 0; i < c.count; ++i)
            bodies.push_back(make(c.sizes[std::size_t(i) % c.sizes.size()], std::uint8_t(i + 1)));
        // Every other one goes, and new bodies take their places.
        for (std::size_t i = 0; i < bodies.size(); i += 2)
            bodies[i].data.reset();
        // The new marks run from 200 to 249 and the first ones from 1 to 120 at most, so a
        // replacement overlapping a surviving body cannot go unnoticed by having the same mark.
        for (std::size_t i = 0; i < bodies.size(); i += 2)
            bodies[i] = make(bodies[i].bytes, std::uint8_t(200 + i % 50));
        for (const Body& b : bodies)
            EXPECT_TRUE(intact(b));
    }
    gc::waitForFrameBodyHelper();
}

TEST(FrameBodyPool, ReleasedBodiesKeepNoMoreMappedThanTheKeptAmountAndAreTakenAgain)
{
    // Earlier tests may have left bodies or chunks behind, so this is the baseline for the counts
    // below.
    const gc::FrameBodyPoolState before = gc::frameBodyPoolState();
    constexpr std::size_t kBytes = 400 * 1000 + 64;
    // The 200 extra bodies alone come to 80,012,800 bytes, more than the 50,331,648 of slack
    // allowed in the upper bound below.
    constexpr int kCount = int(gc::kKeptEmptyBytes / kBytes) + 200; // more than is kept
    {
        std::vector<gc::FrameBodyPtr> bodies;
        for (int i = 0; i < kCount; ++i)
            bodies.push_back(gc::makeFrameBody(kBytes));
        gc::waitForFrameBodyHelper();
        const gc::FrameBodyPoolState full = gc::frameBodyPoolState();
        EXPECT_EQ(full.liveBodies, before.liveBodies + kCount);
        // Every live body lies in mapped memory (emptied chunks kept from before may hold them).
        EXPECT_GE(full.mappedBytes, kCount * kBytes);
    }
    // The block above has released its bodies; the mapped amount is read only when the helper is
    // done.
    gc::waitForFrameBodyHelper();
    const gc::FrameBodyPoolState after = gc::frameBodyPoolState();
    EXPECT_EQ(after.liveBodies, before.liveBodies);
    // What is kept, and at most the chunk made ready ahead of the run's end.
    EXPECT_LE(after.mappedBytes, before.mappedBytes + gc::kKeptEmptyBytes + (std::size_t(48) << 20));
    // Bodies of another size are laid out in the kept chunks: nothing new is mapped for them.
    {
        std::vector<gc::FrameBodyPtr> bodies;
        for (int i = 0; i < 100; ++i)
            bodies.push_back(gc::makeFrameBody(kBytes * 2 + 4));
        EXPECT_LE(gc::frameBodyPoolState().mappedBytes, after.mappedBytes);
    }
    gc::waitForFrameBodyHelper();
}

TEST(FrameBodyPool, ThreadsTakingAndReleasingBodiesAtOnceNeverShareOne)
{
    std::vector<std::thread> threads;
    // One slot per thread, so no lock is needed; the slots are read after the joins.
    std::vector<int> broken(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &broken] {
            std::vector<Body> bodies;
            for (int round = 0; round < 3; ++round) {
                // Marks are t * 60 + i + 1: 1 to 30 for the first thread, 181 to 210 for the last.
                // The ranges do not overlap and fit in a byte, so a write from another thread
                // shows up.
                for (int i = 0; i < 30; ++i)
                    bodies.push_back(make(i % 2 ? 300 * 1024 : 700 * 1024, std::uint8_t(t * 60 + i + 1)));
                for (const Body& b : bodies)
                    broken[std::size_t(t)] += intact(b) ? 0 : 1;
                // Drops the oldest 20 and keeps the rest, so 10, 20 and then 30 bodies live on and
                // are checked again in the next round while other threads reuse the released
                // memory.
                bodies.erase(bodies.begin(), bodies.begin() + 20);
            }
        });
    for (std::thread& th : threads)
        th.join();
    for (int b : broken)
        EXPECT_EQ(b, 0);
    gc::waitForFrameBodyHelper();
}

#if defined(__SANITIZE_ADDRESS__)
TEST(FrameBodyPool, UnderTheAddressSanitizerOverrunsAndUsesAfterReleaseAreCaught)
{
    // This style runs the test program anew for each death test, instead of only forking a process
    // that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Valid offsets end at bytes - 1, so the write to p[bytes] below is the first one past the
    // body.
    const std::size_t bytes = 512 * 1024 + 12;
    EXPECT_DEATH(
        {
            gc::FrameBodyPtr a = gc::makeFrameBody(bytes);
            gc::FrameBodyPtr b = gc::makeFrameBody(bytes);
            volatile std::uint8_t* p = a.get();
            p[bytes] = 1;
        },
        "AddressSanitizer");
    EXPECT_DEATH(
        {
            std::uint8_t* p = gc::allocateFrameBody(bytes);
            gc::releaseFrameBody(p, bytes);
            volatile std::uint8_t* q = p;
            q[100] = 1;
        },
        "AddressSanitizer");
}
#endif
