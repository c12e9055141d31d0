// Applying port settings to the shown controller and every later one, the refusals, and the
// W/Y channel flags computed over all ports of all controllers.
#include "layout/file/LightSettingModel.h"

#include "editor/app/SharedState.h"
#include "core/model/CtrlData.h"
#include "core/model/GlowcastApp.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Only the port count is set here; everything else stays as the constructor leaves it, which is
// what the tests compare untouched ports with.
std::vector<std::unique_ptr<CCtrlData>> Controllers(int count, int ports)
{
    std::vector<std::unique_ptr<CCtrlData>> ctrls;
    for (int i = 0; i < count; ++i) {
        auto c = std::make_unique<CCtrlData>(std::uint8_t{0});
        c->m_portCount = static_cast<std::uint16_t>(ports);
        ctrls.push_back(std::move(c));
    }
    return ctrls;
}

// Extends the built-in table, whose indices end at 5, with three sets at 6, 7 and 8. The tests use
// those numbers directly, so the order of the appends matters.
PinSetTable TableWithWAndY()
{
    PinSetTable t = BuiltInPinSets();
    CPinSetData w;
    w.m_count = 4;
    std::memcpy(w.m_name.data(), "RGBW", 4);
    w.m_map.fill(kPinUnused);
    w.m_map[0] = 2;
    w.m_map[1] = 1;
    w.m_map[2] = 0;
    w.m_map[3] = 100; // W1
    AppendPinSet(t, w); // 6
    // Copying w keeps its count of 4 and its first three slots, so only the name and slot 3
    // differ.
    CPinSetData y = w;
    std::memcpy(y.m_name.data(), "RGBY", 4);
    y.m_map[3] = 101; // Y1
    AppendPinSet(t, y); // 7
    // A Y code past the channel count does not count.
    CPinSetData hidden = w;
    std::memcpy(hidden.m_name.data(), "RGB+", 4);
    // With a count of 3, only slots 0 to 2 are in use, so the 101 in slot 3 must be ignored.
    hidden.m_count = 3;
    hidden.m_map[3] = 101;
    AppendPinSet(t, hidden); // 8
    return t;
}

class LightSetting : public ::testing::Test {
protected:
    // Globals such as theApp outlive the fixture, so the reset runs on both sides of each test.
    void SetUp() override { ResetSharedState(); }
    void TearDown() override { ResetSharedState(); }
};

} // namespace

// Grey sits in the high four bits and reverse is bit 3: grey 15 reversed gives 0xF0 | 0x08 = 0xF8.
TEST(PortFlagsTest, GreyAndReverse)
{
    EXPECT_EQ(PortFlags(7, false), 0x70);
    EXPECT_EQ(PortFlags(15, true), 0xF8);
    EXPECT_EQ(PortFlags(0, true), 0x08);
    EXPECT_EQ(PortFlags(0x1F3, false), 0x30); // (g & 255) << 4, kept to a byte
    EXPECT_EQ(PortGrey(0xF8), 15);
    EXPECT_TRUE(PortReversed(0xF8));
    EXPECT_FALSE(PortReversed(0x70));
}

TEST_F(LightSetting, AppliesToTheShownControllerAndEveryLaterOne)
{
    auto ctrls = Controllers(4, 4);
    const PinSetTable table = BuiltInPinSets();
    PortSettings s;
    s.pinSet = 2;
    s.icPosition = 1;
    s.icId = 12;
    s.grey = 5;
    s.reverse = true;
    // Second tab shown, rows 0 and 2 selected: ports 1 and 3 (1-based).
    EXPECT_EQ(ApplyPortSettings(ctrls, 1, {0, 2}, s, table), LayoutMsg::None);
    // An untouched controller supplies the expected values for ports that must not change, so no
    // defaults are repeated here.
    const CCtrlData fresh(std::uint8_t{0});
    for (int t = 0; t < 4; ++t) {
        const CCtrlData& c = *ctrls[t];
        for (int p = 0; p < 4; ++p) {
            const bool changed = t >= 1 && (p == 0 || p == 2);
            EXPECT_EQ(c.m_portPinSet[p], changed ? 2 : fresh.m_portPinSet[p]) << t << "/" << p;
            EXPECT_EQ(c.m_portIcType[p], changed ? 1 : fresh.m_portIcType[p]) << t << "/" << p;
            EXPECT_EQ(c.m_portIcId[p], changed ? 12 : fresh.m_portIcId[p]) << t << "/" << p;
            // Grey 5 with reverse set packs to 0x50 | 0x08 = 0x58.
            EXPECT_EQ(c.m_portFlags[p], changed ? 0x58 : fresh.m_portFlags[p]) << t << "/" << p;
        }
    }
}

TEST_F(LightSetting, RefusedWithoutIcTypeOrPinSet)
{
    auto ctrls = Controllers(2, 2);
    const PinSetTable table = BuiltInPinSets();
    // Index 6 is the first one past the built-in table. The last case lacks both choices and
    // expects NoControlType, so the IC type is checked before the pin set.
    const struct {
        int pinSet, icPosition;
        LayoutMsg expected;
    } cases[] = {
        {0, -1, LayoutMsg::NoControlType},
        {-1, 0, LayoutMsg::NoPinSet},
        {6, 0, LayoutMsg::NoPinSet},
        {255, 0, LayoutMsg::NoPinSet},
        {-1, -1, LayoutMsg::NoControlType},
    };
    for (const auto& c : cases) {
        PortSettings s;
        s.pinSet = c.pinSet;
        s.icPosition = c.icPosition;
        s.grey = 3;
        EXPECT_EQ(ApplyPortSettings(ctrls, 0, {0, 1}, s, table), c.expected);
        // 112 is 0x70, the initial grey 7 without reverse. An applied grey 3 would leave 0x30, and
        // since the controllers are shared by all cases, a write from any of them would still
        // show.
        EXPECT_EQ(ctrls[0]->m_portFlags[0], 112);
        EXPECT_EQ(ctrls[1]->m_portFlags[1], 112);
    }
}

TEST_F(LightSetting, PortNumbersOutsideTheTablesAreSkipped)
{
    auto ctrls = Controllers(1, 2);
    PortSettings s;
    s.pinSet = 1;
    s.icPosition = 0;
    // The valid port 1 comes last, which shows that a skipped number neither ends the loop nor
    // turns the result into a refusal.
    EXPECT_EQ(ApplyPortSettings(ctrls, 0, {-1, 1024, 5000, 1}, s, BuiltInPinSets()), LayoutMsg::None);
    EXPECT_EQ(ctrls[0]->m_portPinSet[1], 1);
    EXPECT_EQ(ApplyPortSettings(ctrls, 7, {0}, s, BuiltInPinSets()), LayoutMsg::None); // no controller
}

TEST_F(LightSetting, ChannelFlagsComeFromAllPortsOfAllControllers)
{
    const PinSetTable table = TableWithWAndY();
    // In this table 6 carries W, 7 carries Y, 8 hides its Y, and 9 is the first index past the
    // end. One matching port is enough to raise a flag, and later RGB ports do not clear it.
    const struct {
        const char* what;
        std::vector<std::vector<int>> pinSets; // per controller, per port
        bool w, y;
    } cases[] = {
        {"plain", {{0, 1}, {5}}, false, false},
        {"W on the first controller only, the last one RGB", {{6, 0}, {0}, {0}, {0}}, true, false},
        {"Y on a middle port", {{0}, {0, 7, 0}}, false, true},
        {"W and Y on different controllers", {{6}, {7}}, true, true},
        {"a Y past the channel count", {{8}}, false, false},
        {"indices past the table are skipped", {{9, 200, 255}}, false, false},
    };
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<CCtrlData>> ctrls;
        for (const auto& ports : c.pinSets) {
            auto ctrl = std::make_unique<CCtrlData>(std::uint8_t{0});
            // The count has to match the list, because ports at or beyond it are not scanned.
            ctrl->m_portCount = static_cast<std::uint16_t>(ports.size());
            for (std::size_t p = 0; p < ports.size(); ++p)
                ctrl->m_portPinSet[p] = static_cast<std::uint8_t>(ports[p]);
            ctrls.push_back(std::move(ctrl));
        }
        const ChannelFlags f = ComputeChannelFlags(ctrls, table);
        EXPECT_EQ(f.useW, c.w) << c.what;
        EXPECT_EQ(f.useY, c.y) << c.what;
        EXPECT_EQ(f.useWY(), c.w && c.y) << c.what;
    }
}

TEST_F(LightSetting, PortsPastThePortCountDoNotCount)
{
    const PinSetTable table = TableWithWAndY();
    auto ctrls = Controllers(1, 1);
    // With a port count of 1 only index 0 is scanned, so the W set stored at index 1 has no
    // effect.
    ctrls[0]->m_portPinSet[1] = 6;
    EXPECT_FALSE(ComputeChannelFlags(ctrls, table).useW);
}

TEST_F(LightSetting, ApplyThenRecomputeKeepsAnEarlierControllersW)
{
    const PinSetTable table = TableWithWAndY();
    auto ctrls = Controllers(4, 2);
    ctrls[0]->m_portPinSet[0] = 6; // controller 1 carries W
    PortSettings s;
    s.pinSet = 0; // RGB onto controllers 2..4
    s.icPosition = 0;
    // An assertion stops the test here, since after a refusal the flags below would say nothing
    // about applying settings.
    ASSERT_EQ(ApplyPortSettings(ctrls, 1, {0, 1}, s, table), LayoutMsg::None);
    // The scan has to cover controller 0 as well, although the apply started at index 1; looking
    // only at the changed controllers would lose W.
    SetChannelFlags(theApp, ComputeChannelFlags(ctrls, table));
    EXPECT_EQ(theApp.m_useW, 1);
    EXPECT_EQ(theApp.m_useY, 0);
    EXPECT_EQ(theApp.m_useWY, 0);
}

TEST_F(LightSetting, SetAndRaise)
{
    theApp.m_useW = 1;
    // Raising only adds: W stays 1 although the argument has it false. WY becomes 1 from the
    // merged state, as the argument alone carries just Y.
    RaiseChannelFlags(theApp, ChannelFlags{false, true});
    EXPECT_EQ(theApp.m_useW, 1);
    EXPECT_EQ(theApp.m_useY, 1);
    EXPECT_EQ(theApp.m_useWY, 1);
    // Setting overwrites instead, so false values clear all three fields.
    SetChannelFlags(theApp, ChannelFlags{false, false});
    EXPECT_EQ(theApp.m_useW, 0);
    EXPECT_EQ(theApp.m_useY, 0);
    EXPECT_EQ(theApp.m_useWY, 0);
}
