#pragma once
// How much of the machine's memory is in use, in percent, as the classic memory status gives
// it: 100 - 100 * MemAvailable / MemTotal from /proc/meminfo, and how many bytes can still be
// had (MemAvailable), so that a large allocation is refused before it is tried. Tests set the
// values.
#include <QByteArray>
#include <QtGlobal>

namespace gc {

class MemoryProbe {
public:
    // The override when one is set, else the value from /proc/meminfo (0 when unreadable).
    static int memoryLoad();
    // Makes memoryLoad() return load (clamped to 0..100) until clearOverride().
    static void setOverride(int load);
    static void clearOverride();
    // The load from the text of /proc/meminfo: 0..100, 0 when MemTotal or MemAvailable is
    // missing or malformed, or the total is 0.
    static int parseMemInfo(const QByteArray& procMeminfo);

    // availableBytes() when the machine does not say.
    static constexpr quint64 kUnknown = ~quint64(0);
    // The override when one is set, else MemAvailable from /proc/meminfo in bytes (kUnknown
    // when unreadable).
    static quint64 availableBytes();
    // Whether an allocation of bytes more can be had now: bytes <= availableBytes().
    static bool fits(quint64 bytes);
    // Makes availableBytes() return bytes until clearOverride() (which clears both overrides).
    static void setAvailableOverride(quint64 bytes);
    // MemAvailable of the text of /proc/meminfo in bytes; kUnknown when missing or malformed.
    static quint64 parseAvailableBytes(const QByteArray& procMeminfo);
};

} // namespace gc
