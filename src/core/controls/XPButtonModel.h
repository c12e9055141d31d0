#pragma once
// What the flat image button draws, decided without widgets: which image, which border,
// whether the content moves by a pixel, the colours of the shaded band, and where the image
// and the caption go.
#include "core/controls/ColorPickerModel.h"

#include <QRect>
#include <QSize>

namespace xpbutton {

// The colours after construction.
constexpr COLORREF kActiveBackground = RgbColor(180, 255, 90);
constexpr COLORREF kIdleBackground = RgbColor(255, 150, 150);
constexpr COLORREF kFocusBackground = RgbColor(255, 150, 150);
// Top and left of the pressed border; its bottom and right are white.
constexpr COLORREF kPressedBorder = RgbColor(64, 0, 128);

struct ButtonState {
    bool checkMode = false; // a check button: a click toggles the check value
    int check = 0;          // the check value
    bool selected = false;  // held down
    bool hovered = false;
    bool focused = false;
    bool disabled = false;
    bool hasActiveImage = false;
    bool hasIdleImage = false;
};

enum class Image { None, Active, Idle };
enum class Border { None, Pressed, Hover };

struct DrawPlan {
    bool pressed = false;       // in check mode: held down or checked; otherwise held down
    Image image = Image::None;
    Border border = Border::None;
    bool offset = false;        // image and caption one pixel right and down
    bool activeColors = false;  // the active pair (hovered or pressed) rather than the idle pair
};

DrawPlan Plan(const ButtonState& s);

// The band's base colour: active when hovered or pressed, else focus when focused, else idle.
COLORREF BandBaseColor(bool hoveredOrPressed, bool focused, COLORREF active, COLORREF focus, COLORREF idle);
// The colour of the rows k away from the middle of the band: each channel reduced by k
// squared, not below 0.
COLORREF BandColor(COLORREF base, int k);
// The colour of row y of a band over rows top .. top + height - 1, or none for a row the band
// leaves as it is (the middle row is top + height / 2; rows up to height / 2 - 1 away are
// drawn, so the top row of an even band and both end rows of an odd one are left).
bool BandRowColor(COLORREF base, int top, int height, int y, COLORREF* out);

// Where the image goes in the item rectangle: 3 pixels from the left with a caption (the
// caption's rectangle then starts image width + 3 further right), centred without one;
// always centred vertically; one pixel right and down when offset.
struct Placement {
    QPoint imageAt;
    QRect textRect;
};
Placement Place(const QRect& item, QSize image, bool hasCaption, bool offset);

} // namespace xpbutton
