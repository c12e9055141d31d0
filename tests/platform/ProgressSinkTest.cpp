/*
 * Checks that reportProgress clamps a percentage to 0..100 and passes it to the installed sink,
 * here a Recorder that keeps the values in order. The sink pointer is global, so it is reset
 * before the Recorder dies.
 */
#include "platform/ProgressSink.h"

#include <gtest/gtest.h>
#include <vector>

using namespace gc;

namespace {
struct Recorder : ProgressSink {
    void setProgress(int percent) override { got.push_back(percent); }
    std::vector<int> got;
};
} // namespace

TEST(ProgressSink, ValuesAreClampedAndReachTheInstalledSinkOnly)
{
    reportProgress(50); // no sink: nothing happens
    Recorder r;
    setProgressSink(&r);
    EXPECT_EQ(progressSink(), &r);
    for (int p : {-5, 0, 1, 37, 100, 101, 1 << 30, -(1 << 30)})
        reportProgress(p);
    EXPECT_EQ(r.got, (std::vector<int>{0, 0, 1, 37, 100, 100, 100, 0}));
    setProgressSink(nullptr);
    reportProgress(10);
    EXPECT_EQ(r.got.size(), 8u);
    EXPECT_EQ(progressSink(), nullptr);
}
