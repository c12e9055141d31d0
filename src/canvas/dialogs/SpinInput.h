#pragma once
// Taking the values of a dialog's spin boxes.
#include "platform/ui/DialogItems.h"

#include <initializer_list>

namespace canvas {

// Whether every spin box among ids holds a value it accepts (what is typed is taken first);
// the first that does not gets the focus with its text selected.
bool SpinBoxesAcceptable(gc::DialogItems& items, std::initializer_list<int> ids);

} // namespace canvas
