#pragma once
// The colour sequence that the fills of the frame model paint with.
//
// The Color panel owns the sequence the user edits; the frame model only reads it, at every
// fill, through the source installed with SetColorSequenceSource(). Without a source the
// sequence is empty and the fills change nothing.
#include <cstdint>
#include <span>
#include <vector>

// One colour of the sequence.
struct ColorSeqEntry {
    // Colour of 24-bit frames: bytes, lowest first, B, G, R, 0.
    std::uint32_t m_color = 0;
    // Channel levels of 5-channel frames: Y level in the low byte, W level in the high byte.
    std::uint16_t m_levels = 0;
    // Colour of the R, G, B channels of 5-channel frames: bytes B, G, R, 0.
    std::uint32_t m_colorWY = 0;

    std::uint8_t B() const { return static_cast<std::uint8_t>(m_color); }
    std::uint8_t G() const { return static_cast<std::uint8_t>(m_color >> 8); }
    std::uint8_t R() const { return static_cast<std::uint8_t>(m_color >> 16); }
    std::uint8_t BWY() const { return static_cast<std::uint8_t>(m_colorWY); }
    std::uint8_t GWY() const { return static_cast<std::uint8_t>(m_colorWY >> 8); }
    std::uint8_t RWY() const { return static_cast<std::uint8_t>(m_colorWY >> 16); }
    std::uint8_t W() const { return static_cast<std::uint8_t>(m_levels >> 8); }
    std::uint8_t Y() const { return static_cast<std::uint8_t>(m_levels); }

    static ColorSeqEntry FromBgr(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t w = 0,
                                 std::uint8_t y = 0);
    friend bool operator==(const ColorSeqEntry&, const ColorSeqEntry&) = default;
};

// Where the fills find the sequence. The Color panel implements it (or hands out a
// ColorSequence); the entries it returns must stay valid until the fill returns.
class IColorSequenceSource {
public:
    virtual ~IColorSequenceSource() = default;
    virtual std::span<const ColorSeqEntry> ColorSequenceEntries() const = 0;
};

// A plain sequence held in a vector; usable as the source itself.
class ColorSequence : public IColorSequenceSource {
public:
    // The entry count is a signed 16-bit value: entries past this many are never used.
    static constexpr int kMaxEntries = 32767;

    ColorSequence() = default;
    explicit ColorSequence(std::vector<ColorSeqEntry> entries) : m_entries(std::move(entries)) {}

    std::span<const ColorSeqEntry> ColorSequenceEntries() const override { return m_entries; }

    std::vector<ColorSeqEntry> m_entries;
};

// Installs the source the fills read (not owned; null removes it). UI thread only.
void SetColorSequenceSource(const IColorSequenceSource* source);
const IColorSequenceSource* GetColorSequenceSource();
// The entries the fills use now: those of the installed source, at most kMaxEntries; empty
// without a source.
std::span<const ColorSeqEntry> CurrentColorSequence();
