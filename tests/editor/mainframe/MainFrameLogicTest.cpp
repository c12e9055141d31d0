// The main window's rules that need no window.
#include "core/model/CommandIds.h"
#include "editor/mainframe/MainFrameLogic.h"

#include <gtest/gtest.h>

using namespace mainframe;

// The two functions answer different questions about one number: HoldFps gives the nearest rate
// inside 10 to 80, FpsAccepted says whether the number was inside already. So 81 is held at 80 and
// still refused, while 10 and 80 themselves are accepted.
TEST(MainFrameLogic, FramesPerSecondAreHeldToTenToEighty)
{
    struct Case {
        int in, held;
        bool accepted;
    };
    for (const Case c : {Case{5, 10, false}, Case{9, 10, false}, Case{10, 10, true}, Case{40, 40, true},
                         Case{80, 80, true}, Case{81, 80, false}, Case{200, 80, false}, Case{0, 10, false},
                         Case{-30, 10, false}}) {
        EXPECT_EQ(HoldFps(c.in), c.held) << c.in;
        EXPECT_EQ(FpsAccepted(c.in), c.accepted) << c.in;
    }
    // Intervals are whole milliseconds with the fraction cut off: 1000 / 30 gives 33 and 1000 / 80
    // gives 12, not 13. A rate outside the range is held first, so 5 counts as 10 and gives 100.
    EXPECT_EQ(FpsIntervalMs(40), 25);
    EXPECT_EQ(FpsIntervalMs(30), 33);
    EXPECT_EQ(FpsIntervalMs(80), 12);
    EXPECT_EQ(FpsIntervalMs(5), 100);
}

TEST(MainFrameLogic, ListItemIntervals)
{
    struct Case {
        int item, ms;
    };
    // Item n means (n + 1) * 10 frames per second: item 3 is 40, hence 25 ms. Item 10 would be 110
    // and is held at 80, hence 12 ms. -1, a list without a selection, gives -1 and no interval.
    for (const Case c : {Case{0, 100}, Case{1, 50}, Case{2, 33}, Case{3, 25}, Case{7, 12}, Case{10, 12},
                         Case{-1, -1}})
        EXPECT_EQ(FpsListIntervalMs(c.item), c.ms) << c.item;
}

TEST(MainFrameLogic, FramePosition)
{
    struct Case {
        int cur, count, pos;
    };
    // Positions count from 1, and an index outside the list shows the last frame. The largest int
    // is here because adding 1 to it before the range check would overflow.
    for (const Case c : {Case{0, 10, 1}, Case{2, 10, 3}, Case{9, 10, 10}, Case{10, 10, 10}, Case{-1, 10, 10},
                         Case{-1, 0, 0}, Case{0, 0, 0}, Case{2147483647, 5, 5}})
        EXPECT_EQ(FramePosition(c.cur, c.count), c.pos) << c.cur << " of " << c.count;
    EXPECT_FALSE(FrameNumberValid(0, 10));
    EXPECT_TRUE(FrameNumberValid(1, 10));
    EXPECT_TRUE(FrameNumberValid(10, 10));
    EXPECT_FALSE(FrameNumberValid(11, 10));
    EXPECT_FALSE(FrameNumberValid(1, 0));
}

TEST(MainFrameLogic, InstanceTitlesAndPatternPartners)
{
    const QString base = QStringLiteral("Glowcast");
    EXPECT_EQ(InstanceTitle(base, 1), QStringLiteral("Glowcast"));
    EXPECT_EQ(InstanceTitle(base, 2), QStringLiteral("Glowcast2"));
    EXPECT_EQ(InstanceTitle(base, 3), QStringLiteral("Glowcast3"));
    EXPECT_EQ(PatternPeerTitle(base, QStringLiteral("Glowcast"), true), QStringLiteral("Glowcast2"));
    EXPECT_EQ(PatternPeerTitle(base, QStringLiteral("Glowcast2"), false), QStringLiteral("Glowcast"));
    // Only the first two titles are partners. "Glowcast12" starts with the base and ends in 2, so
    // a test of the prefix or the last digit alone would wrongly pair it.
    EXPECT_EQ(PatternPeerTitle(base, QStringLiteral("Glowcast3"), false), QString());
    EXPECT_EQ(PatternPeerTitle(base, QStringLiteral("Glowcast12"), false), QString());
}

TEST(MainFrameLogic, CommandsOfLeavingAndEnteringViews)
{
    // 0 means that there is no command to post.
    EXPECT_EQ(StopCommandOnLeave(kViewFrames), cmd::FrameViewStop);
    EXPECT_EQ(StopCommandOnLeave(kViewSphere), cmd::SphereStop);
    EXPECT_EQ(StopCommandOnLeave(kViewEffect), cmd::EffectStop);
    EXPECT_EQ(StopCommandOnLeave(kViewLayout), 0);
    EXPECT_EQ(CommandAfterEnter(kViewFrames), cmd::FrameViewFit);
    EXPECT_EQ(CommandAfterEnter(kViewEffect), cmd::EffectCenterCanvas);
    EXPECT_EQ(CommandAfterEnter(kViewSphere), 0);
    EXPECT_EQ(CommandAfterEnter(kViewLayout), 0);
}

TEST(MainFrameLogic, LayoutOfTheFrameSetIsLoadedOnlyWhenItDiffers)
{
    struct Case {
        const char* setPath;
        const char* loaded;
        bool load;
    };
    // An empty set path asks for no load, even with another layout loaded. Paths are compared with
    // regard to case, so "Show.scu" and "show.scu" are two files.
    for (const Case c : {Case{"", "", false}, Case{"", "/a/show.scu", false}, Case{"/a/show.scu", "/a/show.scu", false},
                         Case{"/a/show.scu", "", true}, Case{"/a/show.scu", "/a/other.scu", true},
                         Case{"/a/Show.scu", "/a/show.scu", true}})
        EXPECT_EQ(NeedsLayoutLoad(QString::fromUtf8(c.setPath), QString::fromUtf8(c.loaded)), c.load)
            << c.setPath << " / " << c.loaded;
}
