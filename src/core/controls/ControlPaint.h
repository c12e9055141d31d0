#pragma once
// Pixel-exact drawing helpers of the own controls: runs and frames with exclusive ends, as
// the classic line and rectangle calls of the controls' designs draw them (no antialiasing,
// no pen geometry).
#include <QColor>
#include <QPainter>
#include <QRect>

namespace ctlpaint {

// A system colour as the controls draw it: opaque (a theme may give some roles an alpha).
inline QColor Opaque(QColor c)
{
    c.setAlpha(255);
    return c;
}

// Pixels x0 .. x1 - 1 of row y.
inline void HLine(QPainter& p, int x0, int x1, int y, const QColor& c)
{
    if (x1 > x0)
        p.fillRect(QRect(x0, y, x1 - x0, 1), c);
}

// Pixels y0 .. y1 - 1 of column x.
inline void VLine(QPainter& p, int x, int y0, int y1, const QColor& c)
{
    if (y1 > y0)
        p.fillRect(QRect(x, y0, 1, y1 - y0), c);
}

// A one-pixel 3D frame on the cx x cy rectangle at (x, y): the top row and the left column in
// topLeft (without the last pixel of each), the right column and the bottom row in
// bottomRight.
inline void Draw3dRect(QPainter& p, int x, int y, int cx, int cy, const QColor& topLeft, const QColor& bottomRight)
{
    if (cx <= 0 || cy <= 0)
        return;
    p.fillRect(QRect(x, y, cx - 1, 1), topLeft);
    p.fillRect(QRect(x, y, 1, cy - 1), topLeft);
    p.fillRect(QRect(x + cx - 1, y, 1, cy), bottomRight);
    p.fillRect(QRect(x, y + cy - 1, cx, 1), bottomRight);
}

inline void Draw3dRect(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    Draw3dRect(p, r.x(), r.y(), r.width(), r.height(), topLeft, bottomRight);
}

} // namespace ctlpaint
