#pragma once
// The Color panel's colour sequence without its window: appending colours by the W and Y rules,
// gradients from the last entry to a target, the default colour wheel, the palette's cells and
// its rubber-band additions, deleting, the read position and the geometry of the strip and its
// read marker.
//
// Colours come in as COLORREF (0x00BBGGRR, as the colour pickers hold them) and are stored as
// 0x00RRGGBB, whose bytes in memory are a frame pixel's B, G, R.
//
// The sequence never holds more than kMaxEntries entries: an addition that would go past that
// is refused as a whole and leaves the sequence as it was (AddResult::TooLong); the panel tells
// the user.
#include "core/model/ColorSequence.h"

#include <cstdint>
#include <span>

using COLORREF = std::uint32_t;

namespace colorseq {

constexpr int kMaxEntries = ColorSequence::kMaxEntries;
// The storage grows in blocks of this many entries.
constexpr int kBlock = 256;

// A COLORREF from its channels.
constexpr COLORREF ColorRef(int r, int g, int b)
{
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
// 0x00BBGGRR <-> 0x00RRGGBB.
constexpr std::uint32_t RgbFromColorRef(COLORREF c)
{
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF ColorRefFromRgb(std::uint32_t rgb) { return RgbFromColorRef(rgb); }

// The rules that give an appended colour its W or Y level (check boxes 1279 and 1278).
struct AppendRules {
    bool wRule = false; // grey colours become W entries
    bool yRule = false; // colours with R = G and B = 0 become Y entries
};

// How a gradient finds its number of steps (radio pair 1163 / 1164, edits 1043 and 1045).
enum class GradientMode { StepSize, StepCount };
struct GradientSettings {
    GradientMode mode = GradientMode::StepSize;
    int stepSize = 8;   // below 1 counts as 1
    int stepCount = 32; // below 1 makes no entries
};

enum class AddResult {
    Added,   // at least one entry was appended
    Nothing, // the addition makes no entries (a gradient of no steps)
    TooLong, // refused: the sequence would pass kMaxEntries; nothing changed
};

// One entry from a colour by the W and Y rules: a grey colour with the W rule gives W = the grey
// level with a black 5-channel colour; otherwise a colour with R = G and B = 0 with the Y rule
// gives Y = R with a black 5-channel colour; otherwise the 5-channel colour is the colour itself
// and both levels are 0.
ColorSeqEntry EntryByRules(COLORREF colour, const AppendRules& rules);
// The entry the default sequence and the library give a colour: both colours equal, no levels.
ColorSeqEntry PlainEntry(std::uint32_t rgb);

// The number of gradient steps from last to target: the step count, or in step-size mode the
// largest of the eight channel differences (R, G, B, the 5-channel R, G, B, W and Y) divided by
// the step size, rounded to the nearest. May be 0 or negative (no steps).
long long GradientSteps(const ColorSeqEntry& last, const ColorSeqEntry& target, const GradientSettings& g);
// Step k of n (1 .. n) from last to target: each channel last + (difference x k) / n, the
// division truncating toward zero, kept to 8 bits. Step n equals the target.
ColorSeqEntry GradientEntry(const ColorSeqEntry& last, const ColorSeqEntry& target, long long k, long long n);

// ---- the palette: 7 rows x 16 columns of 12 x 12 cells from (6, 6) to (198, 90) ----
constexpr int kPaletteLeft = 6;
constexpr int kPaletteTop = 6;
constexpr int kPaletteCell = 12;
constexpr int kPaletteRows = 7;
constexpr int kPaletteColumns = 16;
constexpr int kPaletteRight = kPaletteLeft + kPaletteColumns * kPaletteCell; // 198
constexpr int kPaletteBottom = kPaletteTop + kPaletteRows * kPaletteCell;    // 90

struct PaletteCell {
    int row = 0;
    int column = 0;
    friend bool operator==(const PaletteCell&, const PaletteCell&) = default;
};
// Row base colours red, yellow, green, cyan, blue, magenta, white: each channel that is on in
// the row's base colour is 255 - 17 x column, the others 0. Outside the palette: black.
COLORREF PaletteCellColour(int row, int column);
inline COLORREF PaletteCellColour(PaletteCell c) { return PaletteCellColour(c.row, c.column); }
// Whether a client point lies on the palette (right and bottom edges excluded).
bool InPalette(int x, int y);
// The cell under a client point of the palette: ((y - 6) / 12, (x - 6) / 12).
PaletteCell PaletteCellAt(int x, int y);

// ---- the strip and its read marker (left and right of the strip rectangle, right exclusive) ----
constexpr int kStripMaxPixels = 200;
// Pixels of the strip's bitmap: min(count, 200).
int StripPixelCount(int count);
// The entry that strip pixel i shows: i up to 200 entries, above that i x count / 200.
int StripEntryIndex(int pixel, int count);
// x of the marker's tip: left + readPos x (right - left) / count; left for an empty sequence.
int MarkerX(int left, int right, int readPos, int count);
// The read position for a drag to x: x held to left .. right - 1, then count x (x - left) /
// (right - left); the last pixel of the strip always stands for the last entry.
int ReadPosForX(int x, int left, int right, int count);

// Which entries a delete removes.
enum class DeleteMode {
    Last,          // the last entry
    AtReadPos,     // the entry at the read position (Shift)
    AfterReadPos,  // every entry after the read position (Ctrl)
};

} // namespace colorseq

class ColorSequenceModel : public ColorSequence {
public:
    using AddResult = colorseq::AddResult;

    // 256 zeroed entries of storage, empty sequence.
    ColorSequenceModel();

    int Count() const { return static_cast<int>(m_entries.size()); }
    // Entries the storage holds without growing (at least Count(), at most kMaxEntries).
    int Capacity() const;
    // The read position held inside the sequence.
    int ReadPos() const;
    void SetReadPos(int position);
    // What a generator does after each frame: + 1 below the count, else back to 0.
    void AdvanceReadPos();
    // Entry i, or a black entry outside the sequence.
    ColorSeqEntry At(int i) const;

    // One entry by the W and Y rules, the storage growing by a block when full.
    AddResult Append(COLORREF colour, const colorseq::AppendRules& rules);
    AddResult AppendEntry(const ColorSeqEntry& entry);
    // The panel's AddColour: on an empty sequence the colour appended by the rules (levels and
    // colourWY unused); otherwise a gradient from the last entry to the target (colour, levels,
    // colourWY).
    AddResult AddColour(COLORREF colour, std::uint16_t levels, COLORREF colourWY, const colorseq::AppendRules& rules,
                        const colorseq::GradientSettings& g);
    // AddColour with the target's levels and 5-channel colour given by the rules.
    AddResult AddColourByRules(COLORREF colour, const colorseq::AppendRules& rules, const colorseq::GradientSettings& g);

    // The default sequence: red, yellow, green, cyan, blue, magenta and red again joined by
    // gradients, the closing red dropped; read position 0. With the start-up settings: 192
    // entries. TooLong (nothing changed) when the step count would pass the limit.
    AddResult BuildDefault(const colorseq::GradientSettings& g);
    // A library entry: one entry per colour (0x00RRGGBB) with both colours equal and no levels;
    // read position 0. Refused (false, nothing changed) beyond kMaxEntries colours.
    bool LoadColours(std::span<const std::uint32_t> rgbColours);

    // A rubber band on the palette released from start to end with the keys held:
    //  none: every cell of the rectangle, row by row from the start row toward the end row and
    //        in each row from the start column toward the end column;
    //  ctrl: the start cell (when the cells differ), then a gradient to the end cell;
    //  shift: the end cell, a gradient to it, then for each row from the start row down to the
    //        end row a gradient to the row's start-column cell and one to its end-column cell;
    //  shift and ctrl: for each row from the start row down to the end row, the start-column
    //        cell and then a gradient to the end-column cell.
    // All of it or nothing: when the whole would pass the limit, TooLong and nothing changed.
    AddResult AddPaletteBand(colorseq::PaletteCell start, colorseq::PaletteCell end, bool ctrl, bool shift,
                             const colorseq::AppendRules& rules, const colorseq::GradientSettings& g);

    // Button 1042; false (nothing changed) on an empty sequence. The read position is held
    // inside the sequence afterwards.
    bool Delete(colorseq::DeleteMode mode);
    // Button 1041: empty sequence, read position 0.
    void Clear();

    // A limit check for n more entries.
    static bool Fits(long long count, long long more) { return more <= 0 || count + more <= colorseq::kMaxEntries; }

private:
    void GrowFor(long long total, bool stepCountRule);
    int m_capacity = colorseq::kBlock;
};
