/*
 * Packs a pattern into one block and reads it back. Encode checks the counts and then writes;
 * Decode checks each count against the bytes left before it makes room, then takes the fields in
 * the order Encode wrote them.
 */
#include "layout/wiring/PatternBlock.h"

#include "platform/ByteStream.h"

namespace PatternBlock {

std::optional<QByteArray> Encode(const PatternData& pattern)
{
    // Checked before the casts to u16 below, which would otherwise cut a larger count short
    // without notice.
    if (pattern.lines.size() > std::size_t(kMaxLines) || pattern.steps.size() > std::size_t(kMaxSteps))
        return std::nullopt;
    // 18 is the line count word plus the four box words. One line of three cells with one step
    // gives 18 + 2 + 2, then 2 + 12, so 36 bytes.
    std::size_t total = 18 + 2 + 2 * pattern.steps.size();
    for (const auto& line : pattern.lines) {
        if (line.size() > std::size_t(kMaxLineCells))
            return std::nullopt;
        total += 2 + 4 * line.size();
    }
    gc::ByteWriter out;
    out.reserve(total);
    out.u16(static_cast<std::uint16_t>(pattern.lines.size()));
    for (std::uint32_t v : pattern.box)
        out.u32(v);
    for (const auto& line : pattern.lines) {
        out.u16(static_cast<std::uint16_t>(line.size()));
        for (std::uint32_t code : line)
            out.u32(code);
    }
    out.u16(static_cast<std::uint16_t>(pattern.steps.size()));
    for (std::uint16_t s : pattern.steps)
        out.u16(s);
    return out.take();
}

std::optional<PatternData> Decode(const QByteArray& block)
{
    gc::ByteReader in(block);
    PatternData p;
    const std::uint16_t lineCount = in.u16();
    if (!in.ok() || lineCount > kMaxLines)
        return std::nullopt;
    for (std::uint32_t& v : p.box)
        v = in.u32();
    // Every line takes at least its count word and the step count follows: the lines are
    // made only when the block holds that much.
    if (!in.ok() || !in.needArray(std::uint64_t(lineCount) + 1, 2))
        return std::nullopt;
    p.lines.resize(lineCount);
    for (auto& line : p.lines) {
        // A count word of 0xFFFF reads as -1: the line stays in the list, empty, and no cell words
        // are taken for it.
        const std::int16_t n = in.i16();
        if (n <= 0)
            continue;
        if (!in.needArray(std::uint64_t(n), 4))
            return std::nullopt;
        line.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i)
            line.push_back(in.u32());
    }
    const std::uint16_t stepCount = in.u16();
    if (!in.needArray(stepCount, 2))
        return std::nullopt;
    p.steps.reserve(stepCount);
    for (int i = 0; i < stepCount; ++i)
        p.steps.push_back(in.u16());
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return p;
}

} // namespace PatternBlock
