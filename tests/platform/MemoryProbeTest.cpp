#include "platform/MemoryProbe.h"

#include <gtest/gtest.h>

using gc::MemoryProbe;

TEST(MemoryProbe, LoadFromMemInfoText)
{
    const struct {
        const char* text;
        int want;
    } cases[] = {
        {"MemTotal:       16000000 kB\nMemFree:  1000 kB\nMemAvailable:    4000000 kB\n", 75},
        {"MemAvailable: 4000000 kB\nMemTotal: 16000000 kB\n", 75},       // any order
        {"MemTotal: 1000 kB\nMemAvailable: 1000 kB\n", 0},
        {"MemTotal: 1000 kB\nMemAvailable: 0 kB\n", 100},
        {"MemTotal: 3 kB\nMemAvailable: 1 kB\n", 67},                     // 100 - 33
        {"MemTotal: 1000 kB\nMemAvailable: 5000 kB\n", 0},                // more available than total
        {"MemTotal:\t1000 kB\r\nMemAvailable:\t250 kB\r\n", 75},
        {"MemTotal: 0 kB\nMemAvailable: 0 kB\n", 0},                      // zero total
        {"MemTotal: 16000000 kB\nMemFree: 4000000 kB\n", 0},              // no MemAvailable
        {"MemFree: 1 kB\nMemAvailable: 1 kB\n", 0},                       // no MemTotal
        {"MemTotal: lots\nMemAvailable: 1 kB\n", 0},
        {"MemTotalX: 10 kB\nMemTotal: 100 kB\nMemAvailable: 10 kB\n", 90}, // prefix of another key
        {"MemTotal: 100 kB\nMemAvailable: 10 kB\nMemTotal: 1 kB\n", 90},   // first line counts
        {"MemTotal: 99999999999999999999999 kB\nMemAvailable: 1 kB\n", 0}, // absurd number
        {"MemTotal: 17592186044416 kB\nMemAvailable: 8796093022208 kB", 50}, // 16 PiB, no final newline
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoryProbe::parseMemInfo(QByteArray(c.text)), c.want) << c.text;
}

TEST(MemoryProbe, OverrideWinsUntilCleared)
{
    const struct {
        int set, want;
    } cases[] = {{42, 42}, {0, 0}, {100, 100}, {150, 100}, {-3, 0}};
    for (const auto& [set, want] : cases) {
        MemoryProbe::setOverride(set);
        EXPECT_EQ(MemoryProbe::memoryLoad(), want) << set;
    }
    MemoryProbe::clearOverride();
    const int real = MemoryProbe::memoryLoad();
    EXPECT_GE(real, 0);
    EXPECT_LE(real, 100);
}

TEST(MemoryProbe, AvailableBytesFromMemInfoTextAndOverride)
{
    const struct {
        const char* text;
        quint64 want;
    } cases[] = {
        {"MemTotal: 16000000 kB\nMemAvailable:    4000000 kB\n", 4000000ull * 1024},
        {"MemAvailable:\t0 kB\r\n", 0},
        {"MemTotal: 16000000 kB\nMemFree: 4000000 kB\n", MemoryProbe::kUnknown},
        {"MemAvailable: many kB\n", MemoryProbe::kUnknown},
        {"MemAvailable: 99999999999999999999999 kB\n", MemoryProbe::kUnknown},
        {"", MemoryProbe::kUnknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoryProbe::parseAvailableBytes(QByteArray(c.text)), c.want) << c.text;

    MemoryProbe::setAvailableOverride(1000);
    EXPECT_EQ(MemoryProbe::availableBytes(), 1000u);
    EXPECT_TRUE(MemoryProbe::fits(1000));
    EXPECT_FALSE(MemoryProbe::fits(1001));
    MemoryProbe::clearOverride();
    EXPECT_GT(MemoryProbe::availableBytes(), 1000u) << "the machine's own value";
}
