/*
 * Answers how full the memory is and whether a number of bytes still fits, from the text of
 * /proc/meminfo or from values set beforehand. The two parse methods work on any text through
 * field(), while memoryLoad() and availableBytes() look at their override first and read the file
 * afresh otherwise. The overrides are atomics shared by the process.
 */
#include "platform/MemoryProbe.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <optional>

namespace gc {

namespace {
// Negative means not set; setOverride() clamps to 0..100 and so cannot store it by accident.
std::atomic<int> g_override{-1};
std::atomic<quint64> g_availableOverride{MemoryProbe::kUnknown};
std::atomic<bool> g_availableOverridden{false};

QByteArray readMemInfo()
{
    QFile f(QStringLiteral("/proc/meminfo"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
        // The colon must follow the key at once, so a longer name that starts with the key does
        // not match.
        if (!line.startsWith(key) || line.size() <= key.size() || line[key.size()] != ':')
            continue;
        qsizetype i = key.size() + 1;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const qsizetype digits = i;
        quint64 v = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
            // Tested before another digit is added, so the result stays below 2^54 and can be
            // multiplied by 100 or 1024 within 64 bits.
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
} // namespace

int MemoryProbe::parseMemInfo(const QByteArray& procMeminfo)
{
    const std::optional<quint64> total = field(procMeminfo, "MemTotal");
    const std::optional<quint64> avail = field(procMeminfo, "MemAvailable");
    if (!total || !avail || *total == 0)
        return 0;
    // With 3000 of 16000 available, 18.75 is cut to 18 and the load is 82. The cap at 100 keeps
    // the load from going negative.
    const quint64 freePercent = std::min<quint64>(100, *avail * 100 / *total);
    return int(100 - freePercent);
}

int MemoryProbe::memoryLoad()
{
    const int o = g_override.load();
    if (o >= 0)
        return o;
    return parseMemInfo(readMemInfo());
}

quint64 MemoryProbe::parseAvailableBytes(const QByteArray& procMeminfo)
{
    const std::optional<quint64> avail = field(procMeminfo, "MemAvailable");
    return avail ? *avail * 1024 : kUnknown; // in kB; field() keeps it below 2^50
}

quint64 MemoryProbe::availableBytes()
{
    if (g_availableOverridden.load())
        return g_availableOverride.load();
    return parseAvailableBytes(readMemInfo());
}

// An unknown amount is the largest quint64, so every request fits then.
bool MemoryProbe::fits(quint64 bytes) { return bytes <= availableBytes(); }

void MemoryProbe::setAvailableOverride(quint64 bytes)
{
    // The value goes in before the flag, so a reader that sees the flag does not get the initial
    // value.
    g_availableOverride.store(bytes);
    g_availableOverridden.store(true);
}

void MemoryProbe::setOverride(int load)
{
    g_override.store(std::clamp(load, 0, 100));
}

void MemoryProbe::clearOverride()
{
    g_override.store(-1);
    g_availableOverridden.store(false);
}

} // namespace gc
