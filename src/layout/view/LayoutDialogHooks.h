#pragma once
// The layout view's dialogs that live apart from the view (the pattern settings, the DMX
// addresses, the layout scale and the picture placement). The view opens them through these
// functions only; a command whose dialog is not there stays disabled.
#include "layout/view/LayoutPicture.h"

#include <functional>

class CSculptView;
class QWidget;

namespace layoutview {

// Whether the dialog of a command (32891 pattern settings, 32917 DMX addresses, 32937 layout
// scale) is there, and running it on the view: true when it ran.
bool HasLayoutDialog(int command);
bool RunLayoutDialog(int command, CSculptView& view);

// The picture placement: the values in cells are shown and edited; live is called with the
// values as they change while the dialog is open. True for OK (values hold the result).
bool RunPicturePlacementDialog(QWidget* parent, PlacementCells& values,
                               const std::function<void(const PlacementCells&)>& live);

} // namespace layoutview
