#pragma once
// The editor's font description, as dialogs and shape records keep it, and the one place
// where it maps to and from a QFont.
//
// height: < 0 the character height in pixels, > 0 the cell height in pixels, 0 the default
// size; width: the average character width in pixels, 0 for the font's own; weight 0..1000
// (400 normal, 700 bold); the face name is UTF-16 in a 32-unit field.
#include <QFont>
#include <QString>

#include <array>
#include <cstdint>

struct LogFont {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::array<char16_t, 32> faceName{};

    QString FaceName() const;
    // Cut to 31 units so that a terminating zero stays.
    void SetFaceName(const QString& face);

    friend bool operator==(const LogFont&, const LogFont&) = default;
};

namespace logfont {

// Flags of the font dialogs.
constexpr std::uint32_t CF_SCREENFONTS = 0x1;
constexpr std::uint32_t CF_EFFECTS = 0x100;

// Pixels per inch of the font dialog's point sizes.
constexpr int kLogPixelsY = 96;
// Point size <-> character height (the negative height of a font description).
int HeightFromPoints(int points);
int PointsFromHeight(int height);

// The QFont for a description: face, pixel size (|height|; a positive cell height is taken
// as the character height too), weight, italic, underline, strike-out; a width other than 0
// stretches the font to that average character width.
QFont ToQFont(const LogFont& lf);
// The description of a QFont: height = -pixel size (from the point size at 96 pixels per
// inch when the font has none), width 0, weight, italic, underline, strike-out, face. The
// other fields are taken from base.
LogFont FromQFont(const QFont& f, const LogFont& base = LogFont());

} // namespace logfont
