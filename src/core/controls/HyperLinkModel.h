#pragma once
// The link control's logic, free of widgets: the texts of the open errors, which addresses
// may be opened, and how the control fits its text.
#include "core/controls/ColorPickerModel.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>

namespace hyperlink {

// Colours (red in the low byte).
constexpr COLORREF kLinkColor = RgbColor(0, 0, 238);
constexpr COLORREF kVisitedColor = RgbColor(85, 26, 139);

// Results of opening an address: above 32 on success, else an error code of the table below.
constexpr int kOpenedOk = 33;
constexpr int kErrorFileNotFound = 2;
constexpr int kErrorNoAssociation = 31;

// "Unable to open hyperlink:\n\n" followed by the text for the error code.
QString OpenErrorMessage(int code);
// The text for an error code alone ("Unknown Error (%d) occurred." for codes not in the table).
QString OpenErrorText(int code);

// The URL for an address: what QUrl::fromUserInput makes of it. Only http, https and mailto
// addresses are opened; anything else gives an invalid URL.
QUrl LinkUrl(const QString& address);

// How a control of the given alignment fits its text: the rectangle keeps its left edge, its
// horizontal centre (centred text) or its right edge (right-aligned text); the top stays, or
// with vertically centred text the rectangle shrinks equally at top and bottom.
enum class HAlign { Left, Center, Right };
QRect FitToText(const QRect& current, QSize text, HAlign align, bool centerVertically);

} // namespace hyperlink
