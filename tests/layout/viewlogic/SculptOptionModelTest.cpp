// The option window's list rules: entry texts, the port limit read from its list, the open and
// closed groups of the port list, and the port type it starts with.
#include "core/model/CtrlData.h"
#include "layout/view/SculptOptionModel.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace layoutview;

TEST(SculptOptionModel, EntryTexts)
{
    EXPECT_EQ(CtrlListEntry(0), QStringLiteral("1"));
    EXPECT_EQ(CtrlListEntryWithModel(2, 4), QStringLiteral("3.CT-05"));
    EXPECT_EQ(PortItemText(15), QStringLiteral("16"));
    // Port 5 with 4 ports per group: group 2, second in it.
    EXPECT_EQ(PortItemGroupText(5, 4), QStringLiteral("6 (2-2)"));
    EXPECT_EQ(PortItemGroupText(5, 0), QStringLiteral("6 (6-1)"));
}

TEST(SculptOptionModel, PortLimitText)
{
    struct Case {
        const char* text;
        std::optional<int> limit;
    };
    for (const Case c : {Case{"512", 512}, Case{" 64 ", 64}, Case{"0", std::nullopt}, Case{"-3", std::nullopt},
                         Case{"abc", std::nullopt}, Case{"", std::nullopt}, Case{"12x", std::nullopt}})
        EXPECT_EQ(PortLimitFromText(QString::fromLatin1(c.text)), c.limit) << c.text;
}

TEST(SculptOptionModel, GroupsOfSixteenCloseAndOpen)
{
    std::vector<int> shown = AllPortItems();
    ASSERT_EQ(shown.size(), 1024u);
    // Port 16 is item 16: closing hides ports 17 .. 31.
    ASSERT_TRUE(ToggleGroup(shown, 16));
    ASSERT_EQ(shown.size(), 1024u - 15);
    EXPECT_EQ(shown[16], 16);
    EXPECT_EQ(shown[17], 32);
    // Closing the next group too, then opening the first again.
    ASSERT_TRUE(ToggleGroup(shown, 17));
    EXPECT_EQ(shown[18], 48);
    ASSERT_TRUE(ToggleGroup(shown, 16));
    std::vector<int> expected(17);
    std::iota(expected.begin(), expected.end(), 16);
    expected.back() = 32;
    EXPECT_EQ(std::vector<int>(shown.begin() + 16, shown.begin() + 33), expected);
    EXPECT_EQ(shown[33], 48);
    // Only ports that are multiples of 16 group; bad items change nothing.
    const auto before = shown;
    EXPECT_FALSE(ToggleGroup(shown, 3));
    EXPECT_FALSE(ToggleGroup(shown, -1));
    EXPECT_FALSE(ToggleGroup(shown, int(shown.size())));
    EXPECT_EQ(shown, before);
    // The last group.
    std::vector<int> all = AllPortItems();
    ASSERT_TRUE(ToggleGroup(all, 1008));
    EXPECT_EQ(all.size(), 1009u);
    EXPECT_EQ(all.back(), 1008);
}

TEST(SculptOptionModel, StartPortTypeFromTheFirstController)
{
    struct Case {
        int pixels;
        std::optional<int> type;
        int group;
    };
    for (const Case c : {Case{2048, 3, 1}, Case{1024, 2, 2}, Case{256, 4, 8}, Case{512, 1, 4}, Case{300, std::nullopt, 7}}) {
        CCtrlData ctrl(std::uint8_t(0));
        ctrl.m_pixelsPerPort = std::uint16_t(c.pixels);
        ctrl.m_portsPerGroup = 7;
        ctrl.m_bytesPerPort = 99;
        EXPECT_EQ(StartPortType(ctrl), c.type) << c.pixels;
        EXPECT_EQ(ctrl.m_portsPerGroup, c.group);
        EXPECT_EQ(ctrl.m_bytesPerPort, 99) << "bytes per port are left alone";
    }
}
