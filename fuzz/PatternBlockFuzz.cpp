// Feeds bytes to the pattern block reader, as a second editor hands them over. A block that
// reads gives a pattern that encodes again, no longer than the block, to bytes that read back
// to the same pattern.
#include "layout/PatternBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray block = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<PatternData> pattern = PatternBlock::Decode(block);
    if (!pattern)
        return 0;
    if (pattern->lines.size() > std::size_t(PatternBlock::kMaxLines))
        std::abort();
    const std::optional<QByteArray> again = PatternBlock::Encode(*pattern);
    if (!again || again->size() > block.size())
        std::abort();
    const std::optional<PatternData> back = PatternBlock::Decode(*again);
    if (!back || *back != *pattern)
        std::abort();
    // A line stored with a count of 0 or less reads as empty and is written with 0: a block
    // without empty lines is written back byte for byte.
    bool anyEmpty = false;
    for (const auto& line : pattern->lines)
        anyEmpty = anyEmpty || line.empty();
    if (!anyEmpty && *again != block)
        std::abort();
    return 0;
}
