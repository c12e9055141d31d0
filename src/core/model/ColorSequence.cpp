#include "core/model/ColorSequence.h"

#include <algorithm>

namespace {
const IColorSequenceSource* s_colorSequenceSource = nullptr;
}

ColorSeqEntry ColorSeqEntry::FromBgr(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t w, std::uint8_t y)
{
    ColorSeqEntry e;
    e.m_color = std::uint32_t(b) | (std::uint32_t(g) << 8) | (std::uint32_t(r) << 16);
    e.m_colorWY = e.m_color;
    e.m_levels = static_cast<std::uint16_t>(std::uint16_t(y) | (std::uint16_t(w) << 8));
    return e;
}

void SetColorSequenceSource(const IColorSequenceSource* source) { s_colorSequenceSource = source; }

const IColorSequenceSource* GetColorSequenceSource() { return s_colorSequenceSource; }

std::span<const ColorSeqEntry> CurrentColorSequence()
{
    if (!s_colorSequenceSource)
        return {};
    const std::span<const ColorSeqEntry> all = s_colorSequenceSource->ColorSequenceEntries();
    return all.first(std::min<std::size_t>(all.size(), ColorSequence::kMaxEntries));
}
