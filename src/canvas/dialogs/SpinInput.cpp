/*
 * Commits typed text and checks a dialog's spin boxes in the order of the given ids, stopping at
 * the first bad one.
 */
#include "canvas/dialogs/SpinInput.h"

#include <QAbstractSpinBox>

namespace canvas {

bool SpinBoxesAcceptable(gc::DialogItems& items, std::initializer_list<int> ids)
{
    for (int id : ids) {
        auto* box = items.itemAs<QAbstractSpinBox>(id);
        // An id without a spin box is skipped and does not make the result false.
        if (!box)
            continue;
        box->interpretText();
        if (!box->hasAcceptableInput()) {
            box->setFocus();
            box->selectAll();
            return false;
        }
    }
    return true;
}

} // namespace canvas
