#pragma once
// The colour sequence that the fills of the frame model and the effect generators paint with.
//
// The Color panel owns the sequence the user edits; the frame model and the generators read it
// through the source installed with SetColorSequenceSource(). Without a source the sequence is
// empty: the fills change nothing and the entry accessors give black.
//
// Besides its entries a sequence has a read position: the index of the entry that the next
// generated frame uses. A generator takes CurrentColorEntry() for a frame and then calls
// AdvanceColorReadPosition(); painters read entries and never move the position.
#include <cstdint>
#include <span>
#include <vector>

// One colour of the sequence.
struct ColorSeqEntry {
    // Colour of 24-bit frames (0x00RRGGBB): bytes, lowest first, B, G, R, 0.
    std::uint32_t m_color = 0;
    // Channel levels of 5-channel frames: Y level in the low byte, W level in the high byte.
    std::uint16_t m_levels = 0;
    // Colour of the R, G, B channels of 5-channel frames (0x00RRGGBB): bytes B, G, R, 0.
    std::uint32_t m_colorWY = 0;

    std::uint8_t B() const { return static_cast<std::uint8_t>(m_color); }
    std::uint8_t G() const { return static_cast<std::uint8_t>(m_color >> 8); }
    std::uint8_t R() const { return static_cast<std::uint8_t>(m_color >> 16); }
    std::uint8_t BWY() const { return static_cast<std::uint8_t>(m_colorWY); }
    std::uint8_t GWY() const { return static_cast<std::uint8_t>(m_colorWY >> 8); }
    std::uint8_t RWY() const { return static_cast<std::uint8_t>(m_colorWY >> 16); }
    std::uint8_t W() const { return static_cast<std::uint8_t>(m_levels >> 8); }
    std::uint8_t Y() const { return static_cast<std::uint8_t>(m_levels); }

    // A 24-bit pixel (B, G, R) and a 5-channel pixel (B, G, R, W, Y) painted from the entry.
    void ToPixel3(std::uint8_t* px) const
    {
        px[0] = B();
        px[1] = G();
        px[2] = R();
    }
    void ToPixel5(std::uint8_t* px) const
    {
        px[0] = BWY();
        px[1] = GWY();
        px[2] = RWY();
        px[3] = W();
        px[4] = Y();
    }

    // The 5-channel colour equals the 24-bit one.
    static ColorSeqEntry FromBgr(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t w = 0,
                                 std::uint8_t y = 0);
    friend bool operator==(const ColorSeqEntry&, const ColorSeqEntry&) = default;
};

// Where the fills and generators find the sequence. The Color panel implements it (or hands
// out a ColorSequence); the entries it returns must stay valid until the caller returns.
class IColorSequenceSource {
public:
    virtual ~IColorSequenceSource() = default;
    virtual std::span<const ColorSeqEntry> ColorSequenceEntries() const = 0;
    // The read position as stored; the free functions below hold it inside the sequence.
    virtual int ColorReadPosition() const { return 0; }
    virtual void SetColorReadPosition(int position) {}
    // The source shows its sequence again (the Color panel repaints its strip).
    virtual void ShowColorSequence() {}
};

// A plain sequence held in a vector, with its read position; usable as the source itself.
class ColorSequence : public IColorSequenceSource {
public:
    // The entry count is a signed 16-bit value: entries past this many are never used.
    static constexpr int kMaxEntries = 32767;

    ColorSequence() = default;
    explicit ColorSequence(std::vector<ColorSeqEntry> entries) : m_entries(std::move(entries)) {}

    std::span<const ColorSeqEntry> ColorSequenceEntries() const override { return m_entries; }
    int ColorReadPosition() const override { return m_readPos; }
    void SetColorReadPosition(int position) override { m_readPos = position; }

    std::vector<ColorSeqEntry> m_entries;
    int m_readPos = 0;
};

// Installs the source the fills and generators read (not owned; null removes it). UI thread only.
void SetColorSequenceSource(IColorSequenceSource* source);
IColorSequenceSource* GetColorSequenceSource();
// The entries the fills use now: those of the installed source, at most kMaxEntries; empty
// without a source.
std::span<const ColorSeqEntry> CurrentColorSequence();

// ---- what the generators use (all safe on an empty sequence) ----

// The number of entries of CurrentColorSequence().
int ColorSequenceCount();
// Entry i of the current sequence; a black entry (all channels 0) for an index outside
// 0 .. count - 1.
ColorSeqEntry ColorSequenceEntry(int i);
// k wrapped into 0 .. count - 1 (negative k counts back from the end); 0 for an empty sequence.
int WrapColorIndex(long long k);
// The read position held in 0 .. count - 1 (0 for an empty sequence or without a source).
int ColorReadPosition();
// Sets the read position, held in 0 .. count - 1; nothing without a source.
void SetColorReadPosition(int position);
// The entry at the read position (black for an empty sequence).
ColorSeqEntry CurrentColorEntry();
// After a generated frame: the read position + 1 when that is below the count, else 0.
void AdvanceColorReadPosition();
// The installed source shows its sequence again; nothing without a source.
void ShowColorSequence();
