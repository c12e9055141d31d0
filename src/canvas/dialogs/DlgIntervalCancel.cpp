/*
 * Asks for two counts and, on OK, passes them with the caller's selection to
 * canvas::ThinSelection. The selection is held by pointer and changed in place, so it must outlive
 * the dialog.
 */
#include "canvas/dialogs/DlgIntervalCancel.h"

#include "canvas/ShapeTransform.h"
#include "canvas/dialogs/SpinInput.h"

#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

// The boxes take m_keep and m_drop here, while both still have their defaults; assigning the
// members after construction does not change what is shown.
CDlgIntervalCancel::CDlgIntervalCancel(std::vector<CGraphic*>* selection, QWidget* parent)
    : gc::Dialog(IDD, parent), m_selection(selection)
{
    setWindowTitle(tr("Interval Cancel"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    top->addLayout(form);
    // Keep at least one of every period, so that the period is never 0.
    auto* keep = new QSpinBox;
    keep->setRange(1, 32767);
    keep->setValue(m_keep);
    setItem(IDC_KEEP, keep);
    form->addRow(tr("&Keep:"), keep);
    auto* drop = new QSpinBox;
    // Zero is allowed here because the keep count alone makes the period at least 1.
    drop->setRange(0, 32767);
    drop->setValue(m_drop);
    setItem(IDC_DROP, drop);
    form->addRow(tr("&Then deselect:"), drop);
    top->addWidget(makeOkCancelRow());
}

// A rejected value returns before EndDialog, so the dialog stays open and the selection is
// untouched.
void CDlgIntervalCancel::OnOK()
{
    if (!canvas::SpinBoxesAcceptable(*this, {IDC_KEEP, IDC_DROP}))
        return;
    m_keep = itemAs<QSpinBox>(IDC_KEEP)->value();
    m_drop = itemAs<QSpinBox>(IDC_DROP)->value();
    if (m_selection)
        canvas::ThinSelection(*m_selection, m_keep, m_drop);
    EndDialog(gc::IDOK);
}
