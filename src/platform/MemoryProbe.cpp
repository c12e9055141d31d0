#include "platform/MemoryProbe.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>

namespace gc {

namespace {
std::atomic<int> g_override{-1};
std::atomic<bool> g_availableSet{false};
std::atomic<std::uint64_t> g_available{0};
std::atomic<MemoryProbe::Reader> g_reader{nullptr};
// Changes whenever a reading kept by recentMemoryLoad() may no longer stand.
std::atomic<std::uint64_t> g_epoch{0};

// The number of the first line "<key>: <digits> [unit]"; nothing when the line is missing
// or its number is malformed or absurdly large.
std::optional<quint64> field(const QByteArray& text, const QByteArray& key)
{
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = text.size();
        const QByteArray line = text.mid(pos, end - pos);
        pos = end + 1;
        if (!line.startsWith(key) || line.size() <= key.size() || line[key.size()] != ':')
            continue;
        qsizetype i = key.size() + 1;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const qsizetype digits = i;
        quint64 v = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
            if (v > (quint64(1) << 50))
                return std::nullopt;
            v = v * 10 + quint64(line[i] - '0');
            ++i;
        }
        if (i == digits)
            return std::nullopt;
        return v;
    }
    return std::nullopt;
}

// The text of /proc/meminfo; empty when it cannot be read.
QByteArray memInfo()
{
    if (const MemoryProbe::Reader reader = g_reader.load())
        return reader();
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The reading recentMemoryLoad() reuses, one per thread.
struct Recent {
    std::uint64_t epoch = 0;
    bool valid = false;
    int load = 0;
    int calls = 0;
    std::chrono::steady_clock::time_point at;
};
} // namespace

int MemoryProbe::parseMemInfo(const QByteArray& procMeminfo)
{
    const std::optional<quint64> total = field(procMeminfo, "MemTotal");
    const std::optional<quint64> avail = field(procMeminfo, "MemAvailable");
    if (!total || !avail || *total == 0)
        return 0;
    const quint64 freePercent = std::min<quint64>(100, *avail * 100 / *total);
    return int(100 - freePercent);
}

std::optional<std::uint64_t> MemoryProbe::parseAvailable(const QByteArray& procMeminfo)
{
    const std::optional<quint64> avail = field(procMeminfo, "MemAvailable");
    if (!avail)
        return std::nullopt;
    // At most 2^50 kB: the product stays within 64 bits.
    return std::uint64_t(*avail) * 1024u;
}

int MemoryProbe::memoryLoad()
{
    const int o = g_override.load();
    if (o >= 0)
        return o;
    return parseMemInfo(memInfo());
}

int MemoryProbe::recentMemoryLoad()
{
    const int o = g_override.load();
    if (o >= 0)
        return o;
    thread_local Recent recent;
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t epoch = g_epoch.load();
    if (!recent.valid || recent.epoch != epoch || recent.calls >= kRecentCalls
        || now - recent.at >= std::chrono::milliseconds(kRecentMilliseconds)) {
        recent.load = parseMemInfo(memInfo());
        recent.valid = true;
        recent.epoch = epoch;
        recent.calls = 0;
        recent.at = now;
    }
    ++recent.calls;
    return recent.load;
}

std::uint64_t MemoryProbe::availableBytes()
{
    if (g_availableSet.load())
        return g_available.load();
    return parseAvailable(memInfo()).value_or(std::numeric_limits<std::uint64_t>::max());
}

bool MemoryProbe::canAllocate(std::uint64_t bytes)
{
    return memoryLoad() < kRefusalLoad && bytes <= availableBytes();
}

void MemoryProbe::setOverride(int load)
{
    g_override.store(std::clamp(load, 0, 100));
    forgetRecent();
}

void MemoryProbe::setAvailableOverride(std::uint64_t bytes)
{
    g_available.store(bytes);
    g_availableSet.store(true);
}

void MemoryProbe::clearOverride()
{
    g_override.store(-1);
    g_availableSet.store(false);
    forgetRecent();
}

void MemoryProbe::forgetRecent() { ++g_epoch; }

void MemoryProbe::setReader(Reader reader)
{
    g_reader.store(reader);
    forgetRecent();
}

} // namespace gc
