#pragma once
// How much of the machine's memory is in use, in percent, as the classic memory status gives
// it: 100 - 100 * MemAvailable / MemTotal from /proc/meminfo; and how many bytes are still
// available (MemAvailable). Tests set the values.
#include <QByteArray>
#include <cstdint>
#include <optional>

namespace gc {

class MemoryProbe {
public:
    // The load at which work that allocates frames is refused.
    static constexpr int kRefusalLoad = 99;
    // How long, and for how many calls, recentMemoryLoad() reuses a reading.
    static constexpr int kRecentMilliseconds = 4;
    static constexpr int kRecentCalls = 64;

    // The override when one is set, else the value from /proc/meminfo (0 when unreadable).
    static int memoryLoad();
    // memoryLoad() for loops that ask once per item (a generator's frames): /proc/meminfo is
    // read again only when the reading in hand is kRecentMilliseconds old or has answered
    // kRecentCalls calls (per thread). An override is always returned at once.
    static int recentMemoryLoad();
    // Bytes still available: the override when one is set, else MemAvailable from
    // /proc/meminfo; the largest value when it cannot be read.
    static std::uint64_t availableBytes();
    // Whether `bytes` more may be allocated: the load is below kRefusalLoad and the bytes are
    // not more than availableBytes().
    static bool canAllocate(std::uint64_t bytes);

    // Makes memoryLoad() return load (clamped to 0..100) until clearOverride().
    static void setOverride(int load);
    // Makes availableBytes() return bytes until clearOverride().
    static void setAvailableOverride(std::uint64_t bytes);
    // Clears both overrides.
    static void clearOverride();
    // The next recentMemoryLoad() reads afresh.
    static void forgetRecent();
    // Where the text of /proc/meminfo comes from (tests count the readings); null: the file.
    using Reader = QByteArray (*)();
    static void setReader(Reader reader);

    // The load from the text of /proc/meminfo: 0..100, 0 when MemTotal or MemAvailable is
    // missing or malformed, or the total is 0.
    static int parseMemInfo(const QByteArray& procMeminfo);
    // MemAvailable in bytes from the text of /proc/meminfo; nothing when it is missing or
    // malformed.
    static std::optional<std::uint64_t> parseAvailable(const QByteArray& procMeminfo);
};

} // namespace gc
