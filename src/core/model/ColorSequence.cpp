/*
 * Reads colours and the read position through one installed source pointer and keeps no copy of
 * either, so an edit in the source shows at the next call. CurrentColorSequence cuts the source's
 * entries to kMaxEntries, and the count, the index checks and the wrapping all work from that cut
 * span. The position is stored in the source and is clamped both when read and when set.
 */
#include "core/model/ColorSequence.h"

#include <algorithm>

namespace {
IColorSequenceSource* s_colorSequenceSource = nullptr;

// Clamps and does not wrap: with count 5, position 7 gives 4 and position -2 gives 0.
int heldPosition(int position, int count)
{
    if (count <= 0 || position < 0)
        return 0;
    return position >= count ? count - 1 : position;
}
} // namespace

ColorSeqEntry ColorSeqEntry::FromBgr(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t w, std::uint8_t y)
{
    ColorSeqEntry e;
    e.m_color = std::uint32_t(b) | (std::uint32_t(g) << 8) | (std::uint32_t(r) << 16);
    e.m_colorWY = e.m_color;
    e.m_levels = static_cast<std::uint16_t>(std::uint16_t(y) | (std::uint16_t(w) << 8));
    return e;
}

void SetColorSequenceSource(IColorSequenceSource* source) { s_colorSequenceSource = source; }

IColorSequenceSource* GetColorSequenceSource() { return s_colorSequenceSource; }

std::span<const ColorSeqEntry> CurrentColorSequence()
{
    if (!s_colorSequenceSource)
        return {};
    const std::span<const ColorSeqEntry> all = s_colorSequenceSource->ColorSequenceEntries();
    return all.first(std::min<std::size_t>(all.size(), ColorSequence::kMaxEntries));
}

int ColorSequenceCount() { return static_cast<int>(CurrentColorSequence().size()); }

ColorSeqEntry ColorSequenceEntry(int i)
{
    const std::span<const ColorSeqEntry> seq = CurrentColorSequence();
    if (i < 0 || static_cast<std::size_t>(i) >= seq.size())
        return ColorSeqEntry{};
    return seq[static_cast<std::size_t>(i)];
}

int WrapColorIndex(long long k)
{
    const long long n = ColorSequenceCount();
    if (n <= 0)
        return 0;
    // The remainder takes the sign of k, so k = -1 with 5 entries gives r = -1, and adding n makes
    // it 4.
    const long long r = k % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

int ColorReadPosition()
{
    if (!s_colorSequenceSource)
        return 0;
    return heldPosition(s_colorSequenceSource->ColorReadPosition(), ColorSequenceCount());
}

void SetColorReadPosition(int position)
{
    if (s_colorSequenceSource)
        s_colorSequenceSource->SetColorReadPosition(heldPosition(position, ColorSequenceCount()));
}

ColorSeqEntry CurrentColorEntry() { return ColorSequenceEntry(ColorReadPosition()); }

void ShowColorSequence()
{
    if (s_colorSequenceSource)
        s_colorSequenceSource->ShowColorSequence();
}

void AdvanceColorReadPosition()
{
    // With 5 entries, position 4 gives next = 5, which is not below the count, so the position
    // returns to 0.
    const int next = ColorReadPosition() + 1;
    SetColorReadPosition(next < ColorSequenceCount() ? next : 0);
}
