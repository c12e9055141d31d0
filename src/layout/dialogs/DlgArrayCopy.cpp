/*
 * Asks for two tile counts, using the shared integer check. The members fill the edits when the
 * dialog opens and take the new counts on OK; 0 passes the check, so the opener can get it back.
 */
#include "layout/dialogs/DlgArrayCopy.h"

#include "layout/dialogs/DialogValues.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CDlgArrayCopy::CDlgArrayCopy(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Array"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    top->addLayout(form);
    auto* cols = new QLineEdit;
    setItem(IDC_COLS, cols);
    auto* rows = new QLineEdit;
    setItem(IDC_ROWS, rows);
    form->addRow(tr("Tiles across:"), cols);
    form->addRow(tr("Tiles down:"), rows);
    top->addWidget(makeOkCancelRow());
}

bool CDlgArrayCopy::OnInitDialog()
{
    SetDlgItemInt(IDC_COLS, m_cols);
    SetDlgItemInt(IDC_ROWS, m_rows);
    return true;
}

void CDlgArrayCopy::OnOK()
{
    const auto cols = layoutdialogs::TakeInt(*this, IDC_COLS, 0, kMaxCount);
    if (!cols)
        return;
    const auto rows = layoutdialogs::TakeInt(*this, IDC_ROWS, 0, kMaxCount);
    if (!rows)
        return;
    // Assigned only after both edits have passed, so a bad row count leaves the old column count
    // in place too.
    m_cols = int(*cols);
    m_rows = int(*rows);
    EndDialog(gc::IDOK);
}
