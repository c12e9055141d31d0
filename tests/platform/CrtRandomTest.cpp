#include "platform/CrtRandom.h"

#include <gtest/gtest.h>
#include <thread>

TEST(CrtRandom, FollowsTheRuntimeSequence)
{
    gc::crtSrand(1);
    EXPECT_EQ(gc::crtRand(), 41);
    EXPECT_EQ(gc::crtRand(), 18467);
    EXPECT_EQ(gc::crtRand(), 6334);
    gc::crtSrand(0xFFFFFFFFu);
    for (int i = 0; i < 1000; ++i) {
        const int v = gc::crtRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, gc::kCrtRandMax);
    }
}

TEST(CrtRandom, EachThreadKeepsItsOwnState)
{
    gc::crtSrand(1);
    int other[3] = {};
    std::thread t([&] {
        // A new thread starts from seed 1 whatever the first thread did.
        gc::crtRand();
        for (int& v : other)
            v = gc::crtRand();
    });
    t.join();
    EXPECT_EQ(other[0], 18467);
    EXPECT_EQ(other[1], 6334);
    EXPECT_EQ(gc::crtRand(), 41); // this thread's sequence was not advanced by the other
}
