/*
 * Turns button state and geometry into drawing decisions with functions that keep nothing between
 * calls. A painter asks Plan for border, picture and colours, BandRowColor for each row of a band,
 * and Place for positions.
 */
#include "core/controls/XPButtonModel.h"

#include <algorithm>

namespace xpbutton {

DrawPlan Plan(const ButtonState& s)
{
    DrawPlan d;
    d.pressed = s.checkMode ? (s.selected || s.check != 0) : s.selected;
    d.activeColors = s.hovered || d.pressed;
    // A nonzero check outside check mode brings the pressed border, but by itself neither the
    // active colours nor the offset.
    if (d.pressed || s.check != 0)
        d.border = Border::Pressed;
    else if (s.hovered)
        d.border = Border::Hover;
    if (s.hasActiveImage) {
        // The idle image while neither pressed nor, outside check mode, hovered.
        const bool idle = s.hasIdleImage && !d.pressed && (s.checkMode || !s.hovered);
        d.image = idle ? Image::Idle : Image::Active;
    }
    d.offset = d.pressed && !s.checkMode;
    return d;
}

COLORREF BandBaseColor(bool hoveredOrPressed, bool focused, COLORREF active, COLORREF focus, COLORREF idle)
{
    if (hoveredOrPressed)
        return active;
    return focused ? focus : idle;
}

COLORREF BandColor(COLORREF base, int k)
{
    // For base (180, 255, 90) and k = 10 each channel loses 100, which gives (80, 155, 0).
    const int d = k * k;
    return RgbColor(std::max(0, RedOf(base) - d), std::max(0, GreenOf(base) - d), std::max(0, BlueOf(base) - d));
}

bool BandRowColor(COLORREF base, int top, int height, int y, COLORREF* out)
{
    const int half = height / 2;
    const int middle = top + half;
    const int k = y >= middle ? y - middle : middle - y;
    // The middle row is exempt so that a band of height 1, where half is 0, still gets its one
    // row.
    if (k != 0 && k > half - 1)
        return false;
    if (out)
        *out = BandColor(base, k);
    return true;
}

Placement Place(const QRect& item, QSize image, bool hasCaption, bool offset)
{
    Placement p;
    p.textRect = item;
    int x = 0;
    if (hasCaption) {
        x = item.left() + 3;
        // Moving the left edge keeps the right one, so the caption gets the width that remains.
        p.textRect.setLeft(item.left() + image.width() + 3);
    } else {
        x = item.left() + (item.width() - image.width()) / 2;
    }
    int y = item.top() + (item.height() - image.height()) / 2;
    if (offset) {
        ++x;
        ++y;
    }
    p.imageAt = QPoint(x, y);
    return p;
}

} // namespace xpbutton
