#pragma once
// How much of the machine's memory is in use, in percent, as the classic memory status gives
// it: 100 - 100 * MemAvailable / MemTotal from /proc/meminfo. Tests set the value.
#include <QByteArray>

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
};

} // namespace gc
