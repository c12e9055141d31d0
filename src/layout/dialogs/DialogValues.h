#pragma once
// The exchange of the layout's small dialogs: a number from an edit, checked against its range.
// A text that is no number, or a number out of range, selects the edit and shows the range
// message; the dialog then stays open.
#include "platform/ui/Dialog.h"

#include <optional>

namespace layoutdialogs {

std::optional<long long> TakeInt(gc::Dialog& dlg, int id, long long lo, long long hi);
std::optional<float> TakeFloat(gc::Dialog& dlg, int id);
// Selects the text of an edit and gives it the focus.
void SelectEdit(gc::Dialog& dlg, int id);
// A value as the dialogs show it: integers without a point, others with their digits.
QString FloatText(float v);

} // namespace layoutdialogs
