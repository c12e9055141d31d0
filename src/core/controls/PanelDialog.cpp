/*
 * Replaces the dialog's window flags so that a parented panel embeds instead of opening
 * separately.
 */
#include "core/controls/PanelDialog.h"

CPanelDialog::CPanelDialog(int templateId, QWidget* parent) : gc::Dialog(templateId, parent)
{
    setWindowFlags(Qt::Widget);
    setSizeGripEnabled(false);
}

CPanelDialog::~CPanelDialog() = default;
