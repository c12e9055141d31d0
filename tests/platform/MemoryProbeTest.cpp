#include "platform/MemoryProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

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

TEST(MemoryProbe, AvailableBytesFromMemInfoText)
{
    const struct {
        const char* text;
        std::optional<std::uint64_t> want;
    } cases[] = {
        {"MemTotal: 16000000 kB\nMemAvailable:    4000000 kB\n", 4000000ull * 1024},
        {"MemAvailable:\t0 kB\r\n", 0},
        {"MemAvailable: 1125899906842624 kB\n", 1125899906842624ull * 1024}, // 2^50 kB: the largest
        {"MemAvailable: 99999999999999999999 kB\n", std::nullopt},
        {"MemTotal: 16000000 kB\nMemFree: 4000000 kB\n", std::nullopt},
        {"MemAvailable: many\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoryProbe::parseAvailable(QByteArray(c.text)), c.want) << c.text;
}

TEST(MemoryProbe, WhatMayBeAllocatedFollowsTheLoadAndTheAvailableBytes)
{
    MemoryProbe::setOverride(50);
    MemoryProbe::setAvailableOverride(1000);
    EXPECT_EQ(MemoryProbe::availableBytes(), 1000u);
    EXPECT_TRUE(MemoryProbe::canAllocate(0));
    EXPECT_TRUE(MemoryProbe::canAllocate(1000));
    EXPECT_FALSE(MemoryProbe::canAllocate(1001));
    MemoryProbe::setOverride(MemoryProbe::kRefusalLoad);
    EXPECT_FALSE(MemoryProbe::canAllocate(0));
    MemoryProbe::clearOverride();
    // The machine's own numbers again.
    EXPECT_GT(MemoryProbe::availableBytes(), 0u);
    EXPECT_FALSE(MemoryProbe::canAllocate(std::uint64_t(1) << 62));
}

namespace {
int g_reads = 0;
QByteArray g_text;
QByteArray countingReader()
{
    ++g_reads;
    return g_text;
}
} // namespace

TEST(MemoryProbe, TheRecentLoadReadsTheFileNowAndThenAndAnOverrideAtOnce)
{
    g_text = "MemTotal: 100 kB\nMemAvailable: 40 kB\n";
    g_reads = 0;
    MemoryProbe::setReader(&countingReader);
    const std::unique_ptr<void, void (*)(void*)> restore(&g_reads, [](void*) { MemoryProbe::setReader(nullptr); });
    // 640 calls in quick succession: at least one reading per 64 calls, and far fewer than one
    // per call (a reading is also renewed after a few milliseconds, so a slow machine reads
    // somewhat more).
    for (int i = 0; i < 640; ++i)
        ASSERT_EQ(MemoryProbe::recentMemoryLoad(), 60);
    EXPECT_GE(g_reads, 640 / MemoryProbe::kRecentCalls);
    EXPECT_LT(g_reads, 640 / 4);
    // The plain load reads every time.
    const int before = g_reads;
    EXPECT_EQ(MemoryProbe::memoryLoad(), 60);
    EXPECT_EQ(g_reads, before + 1);

    // An override is seen at once, and so is its end.
    MemoryProbe::setOverride(MemoryProbe::kRefusalLoad);
    EXPECT_EQ(MemoryProbe::recentMemoryLoad(), MemoryProbe::kRefusalLoad);
    MemoryProbe::clearOverride();
    g_text = "MemTotal: 100 kB\nMemAvailable: 1 kB\n";
    EXPECT_EQ(MemoryProbe::recentMemoryLoad(), 99);
    // Forgetting the reading reads afresh.
    g_text = "MemTotal: 100 kB\nMemAvailable: 50 kB\n";
    MemoryProbe::forgetRecent();
    EXPECT_EQ(MemoryProbe::recentMemoryLoad(), 50);
}
