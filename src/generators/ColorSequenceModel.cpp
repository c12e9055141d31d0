/*
 * Builds and edits a colour sequence in memory: colours become entries at its end, and a read
 * position is kept inside it. Free functions do the arithmetic on colours, palette cells and strip
 * pixels; the model's methods call them and look after the limit and the storage. A single colour
 * goes through EntryByRules to AppendEntry, a gradient through GradientSteps and then
 * GradientEntry for each step. The default wheel and the palette band consist of several
 * additions, so they are built in a second model that replaces this one at the end; a refusal half
 * way leaves the sequence untouched.
 */
#include "generators/ColorSequenceModel.h"

#include <algorithm>
#include <cstdlib>

namespace colorseq {

namespace {
// The eight channels of an entry, in the order of the gradient.
struct Channels {
    int c[8];
};
// Flattens an entry so that gradients treat colours and levels alike. GradientEntry packs the
// values back by position, 0 to 2 into m_color, 3 to 5 into m_colorWY, 6 and 7 into m_levels, so
// both must keep the same order.
Channels channelsOf(const ColorSeqEntry& e)
{
    return {{e.R(), e.G(), e.B(), e.RWY(), e.GWY(), e.BWY(), e.W(), e.Y()}};
}
} // namespace

ColorSeqEntry EntryByRules(COLORREF colour, const AppendRules& rules)
{
    const int r = colour & 0xFF;
    const int g = (colour >> 8) & 0xFF;
    const int b = (colour >> 16) & 0xFF;
    ColorSeqEntry e;
    e.m_color = RgbFromColorRef(colour & 0x00FFFFFFu);
    // W sits in the high byte of m_levels and Y in the low one: grey 0x80 gives 0x8000, R = G =
    // 0x80 with B = 0 gives 0x0080. Black meets both conditions and comes out the same from either
    // branch.
    if (rules.wRule && r == g && g == b) {
        e.m_levels = static_cast<std::uint16_t>(r << 8);
        e.m_colorWY = 0;
    } else if (rules.yRule && r == g && b == 0) {
        e.m_levels = static_cast<std::uint16_t>(r);
        e.m_colorWY = 0;
    } else {
        e.m_levels = 0;
        e.m_colorWY = e.m_color;
    }
    return e;
}

ColorSeqEntry PlainEntry(std::uint32_t rgb)
{
    ColorSeqEntry e;
    e.m_color = rgb & 0x00FFFFFFu;
    e.m_colorWY = e.m_color;
    return e;
}

long long GradientSteps(const ColorSeqEntry& last, const ColorSeqEntry& target, const GradientSettings& g)
{
    if (g.mode == GradientMode::StepCount)
        return g.stepCount;
    const Channels a = channelsOf(last);
    const Channels b = channelsOf(target);
    int m = 0;
    for (int i = 0; i < 8; ++i)
        m = std::max(m, std::abs(b.c[i] - a.c[i]));
    // Adding half the step size before the integer division rounds to the nearest: a difference of
    // 255 with size 8 gives 259 / 8 = 32 steps, a difference of 3 gives 7 / 8 = 0. The lower bound
    // of 1 prevents a division by zero.
    const long long s = std::max(1, g.stepSize);
    return (m + s / 2) / s;
}

ColorSeqEntry GradientEntry(const ColorSeqEntry& last, const ColorSeqEntry& target, long long k, long long n)
{
    const Channels a = channelsOf(last);
    const Channels b = channelsOf(target);
    std::uint32_t v[8];
    for (int i = 0; i < 8; ++i) {
        // The difference is signed and the product is formed in 64 bits. From 200 to 100 in 3
        // steps: -100 / 3 = -33 gives 167, -200 / 3 = -66 gives 134, and k = n gives exactly 100.
        // n must not be 0; AddColour returns before this when there are no steps.
        const long long d = b.c[i] - a.c[i];
        v[i] = static_cast<std::uint32_t>(a.c[i] + (d * k) / n) & 0xFFu;
    }
    ColorSeqEntry e;
    e.m_color = (v[0] << 16) | (v[1] << 8) | v[2];
    e.m_colorWY = (v[3] << 16) | (v[4] << 8) | v[5];
    e.m_levels = static_cast<std::uint16_t>((v[6] << 8) | v[7]);
    return e;
}

COLORREF PaletteCellColour(int row, int column)
{
    if (row < 0 || row >= kPaletteRows || column < 0 || column >= kPaletteColumns)
        return 0;
    // Channels on per row: R, G, B.
    static constexpr bool on[kPaletteRows][3] = {
        {true, false, false}, {true, true, false}, {false, true, false}, {false, true, true},
        {false, false, true}, {true, false, true}, {true, true, true},
    };
    // Column 0 has full brightness and each further column takes 17 off, so column 15 gives 0,
    // black in every row.
    const int v = 255 - 17 * column;
    return (on[row][0] ? COLORREF(v) : 0) | (on[row][1] ? COLORREF(v) << 8 : 0) | (on[row][2] ? COLORREF(v) << 16 : 0);
}

bool InPalette(int x, int y)
{
    return x >= kPaletteLeft && x < kPaletteRight && y >= kPaletteTop && y < kPaletteBottom;
}

PaletteCell PaletteCellAt(int x, int y)
{
    return {(y - kPaletteTop) / kPaletteCell, (x - kPaletteLeft) / kPaletteCell};
}

int StripPixelCount(int count) { return std::clamp(count, 0, kStripMaxPixels); }

int StripEntryIndex(int pixel, int count)
{
    if (count <= kStripMaxPixels)
        return pixel;
    return static_cast<int>(static_cast<long long>(pixel) * count / kStripMaxPixels);
}

int MarkerX(int left, int right, int readPos, int count)
{
    if (count <= 0)
        return left;
    return left + static_cast<int>(static_cast<long long>(readPos) * (right - left) / count);
}

int ReadPosForX(int x, int left, int right, int count)
{
    if (count <= 0 || right <= left)
        return 0;
    x = std::clamp(x, left, right - 1);
    // The scaled division alone stops short of the end: 1000 entries on a strip 238 pixels wide
    // give 1000 x 237 / 238 = 995, and entries 996 to 999 could not be reached.
    if (x == right - 1)
        return count - 1;
    return static_cast<int>(static_cast<long long>(count) * (x - left) / (right - left));
}

} // namespace colorseq

using namespace colorseq;

ColorSequenceModel::ColorSequenceModel() { m_entries.reserve(kBlock); }

int ColorSequenceModel::Capacity() const { return std::max(m_capacity, Count()); }

int ColorSequenceModel::ReadPos() const
{
    // The stored m_readPos may lie past the end, so it is clamped on each read. An empty sequence
    // also gives 0, which is no valid index then; At answers it with a default entry.
    const int n = Count();
    if (n <= 0 || m_readPos < 0)
        return 0;
    return std::min(m_readPos, n - 1);
}

void ColorSequenceModel::SetReadPos(int position)
{
    const int n = Count();
    m_readPos = n <= 0 ? 0 : std::clamp(position, 0, n - 1);
}

void ColorSequenceModel::AdvanceReadPos()
{
    const int next = ReadPos() + 1;
    m_readPos = next < Count() ? next : 0;
}

ColorSeqEntry ColorSequenceModel::At(int i) const
{
    if (i < 0 || i >= Count())
        return ColorSeqEntry{};
    return m_entries[static_cast<std::size_t>(i)];
}

void ColorSequenceModel::GrowFor(long long total, bool stepCountRule)
{
    long long cap = Capacity();
    if (total <= cap)
        return;
    // The step-count rule goes to the next multiple of 256 above total: 288 gives 512, and 512
    // gives 768. The other rule adds blocks to the present capacity, which need not be a multiple
    // of 256 after LoadColours: a capacity of 101 becomes 357 for a total of 102.
    if (stepCountRule)
        cap = (total / kBlock + 1) * kBlock;
    else
        while (cap < total)
            cap += kBlock;
    m_capacity = static_cast<int>(std::min<long long>(cap, kMaxEntries));
    m_entries.reserve(static_cast<std::size_t>(m_capacity));
}

ColorSequenceModel::AddResult ColorSequenceModel::AppendEntry(const ColorSeqEntry& entry)
{
    if (!Fits(Count(), 1))
        return AddResult::TooLong;
    if (Count() >= Capacity())
        GrowFor(Capacity() + kBlock, false);
    m_entries.push_back(entry);
    return AddResult::Added;
}

ColorSequenceModel::AddResult ColorSequenceModel::Append(COLORREF colour, const AppendRules& rules)
{
    return AppendEntry(EntryByRules(colour, rules));
}

ColorSequenceModel::AddResult ColorSequenceModel::AddColour(COLORREF colour, std::uint16_t levels, COLORREF colourWY,
                                                            const AppendRules& rules, const GradientSettings& g)
{
    if (m_entries.empty())
        return Append(colour, rules);
    // A copy, not a reference: growing the vector below can move its storage, and each step is
    // measured from this same entry.
    const ColorSeqEntry last = m_entries.back();
    ColorSeqEntry target;
    target.m_color = RgbFromColorRef(colour & 0x00FFFFFFu);
    target.m_levels = levels;
    target.m_colorWY = RgbFromColorRef(colourWY & 0x00FFFFFFu);
    const long long n = GradientSteps(last, target, g);
    if (n <= 0)
        return AddResult::Nothing;
    if (!Fits(Count(), n))
        return AddResult::TooLong;
    GrowFor(Count() + n, g.mode == GradientMode::StepCount);
    for (long long k = 1; k <= n; ++k)
        m_entries.push_back(GradientEntry(last, target, k, n));
    return AddResult::Added;
}

ColorSequenceModel::AddResult ColorSequenceModel::AddColourByRules(COLORREF colour, const AppendRules& rules,
                                                                   const GradientSettings& g)
{
    const ColorSeqEntry t = EntryByRules(colour, rules);
    return AddColour(colour, t.m_levels, ColorRefFromRgb(t.m_colorWY), rules, g);
}

namespace {
// The combined result of several additions: TooLong wins, then Added.
AddResult combine(AddResult a, AddResult b)
{
    if (a == AddResult::TooLong || b == AddResult::TooLong)
        return AddResult::TooLong;
    return a == AddResult::Added || b == AddResult::Added ? AddResult::Added : AddResult::Nothing;
}
} // namespace

ColorSequenceModel::AddResult ColorSequenceModel::BuildDefault(const GradientSettings& g)
{
    ColorSequenceModel next;
    static constexpr COLORREF wheel[] = {
        ColorRef(255, 0, 0), ColorRef(255, 255, 0), ColorRef(0, 255, 0), ColorRef(0, 255, 255),
        ColorRef(0, 0, 255), ColorRef(255, 0, 255), ColorRef(255, 0, 0),
    };
    AddResult r = AddResult::Nothing;
    for (COLORREF c : wheel) {
        r = combine(r, next.AddColour(c, 0, c, AppendRules{}, g));
        if (r == AddResult::TooLong)
            return r;
    }
    // The last gradient ends on red itself, which would double the first entry when the sequence
    // repeats. With step size 8 there are 1 + 6 x 32 = 193 entries before this and 192 after it.
    if (!next.m_entries.empty())
        next.m_entries.pop_back();
    next.m_readPos = 0;
    *this = std::move(next);
    return AddResult::Added;
}

bool ColorSequenceModel::LoadColours(std::span<const std::uint32_t> rgbColours)
{
    if (rgbColours.size() > static_cast<std::size_t>(kMaxEntries))
        return false;
    std::vector<ColorSeqEntry> entries;
    entries.reserve(rgbColours.size() + 1);
    for (std::uint32_t c : rgbColours)
        entries.push_back(PlainEntry(c));
    m_entries = std::move(entries);
    m_capacity = static_cast<int>(std::min<std::size_t>(m_entries.size() + 1, kMaxEntries));
    m_readPos = 0;
    return true;
}

ColorSequenceModel::AddResult ColorSequenceModel::AddPaletteBand(PaletteCell start, PaletteCell end, bool ctrl,
                                                                  bool shift, const AppendRules& rules,
                                                                  const GradientSettings& g)
{
    ColorSequenceModel next = *this;
    AddResult r = AddResult::Nothing;
    auto add = [&](AddResult step) {
        r = combine(r, step);
        return r != AddResult::TooLong;
    };
    if (!ctrl && !shift) {
        const int dr = end.row >= start.row ? 1 : -1;
        const int dc = end.column >= start.column ? 1 : -1;
        // The loops test for the end after handling a cell, so they work in either direction and a
        // band of one cell gives one entry. From (2, 5) to (1, 4) the order is (2, 5), (2, 4), (1,
        // 5), (1, 4).
        for (int row = start.row;; row += dr) {
            for (int col = start.column;; col += dc) {
                if (!add(next.Append(PaletteCellColour(row, col), rules)))
                    return r;
                if (col == end.column)
                    break;
            }
            if (row == end.row)
                break;
        }
    } else if (ctrl && !shift) {
        if (!(start == end) && !add(next.Append(PaletteCellColour(start), rules)))
            return r;
        if (!add(next.AddColourByRules(PaletteCellColour(end), rules, g)))
            return r;
    } else if (shift && !ctrl) {
        if (!add(next.Append(PaletteCellColour(end), rules)))
            return r;
        if (!add(next.AddColourByRules(PaletteCellColour(end), rules, g)))
            return r;
        for (int row = start.row; row <= end.row; ++row) {
            if (!add(next.AddColourByRules(PaletteCellColour(row, start.column), rules, g)))
                return r;
            if (!add(next.AddColourByRules(PaletteCellColour(row, end.column), rules, g)))
                return r;
        }
    } else {
        for (int row = start.row; row <= end.row; ++row) {
            if (!add(next.Append(PaletteCellColour(row, start.column), rules)))
                return r;
            if (!add(next.AddColourByRules(PaletteCellColour(row, end.column), rules, g)))
                return r;
        }
    }
    *this = std::move(next);
    return r;
}

bool ColorSequenceModel::Delete(DeleteMode mode)
{
    if (m_entries.empty())
        return false;
    // Taken while it is still a valid index; the closing SetReadPos clamps it to the shortened
    // sequence. With 10 entries and position 9, removing the last entry leaves position 8.
    const int pos = ReadPos();
    switch (mode) {
    case DeleteMode::AfterReadPos:
        m_entries.resize(static_cast<std::size_t>(pos) + 1);
        break;
    case DeleteMode::AtReadPos:
        m_entries.erase(m_entries.begin() + pos);
        break;
    case DeleteMode::Last:
        m_entries.pop_back();
        break;
    }
    SetReadPos(pos);
    return true;
}

void ColorSequenceModel::Clear()
{
    m_entries.clear();
    m_readPos = 0;
}
