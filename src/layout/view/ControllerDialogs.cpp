/*
 * Shows two pick-one lists of controller models and hands the choice back in m_sel. The
 * constructors build and register the list, OnInitDialog fills it and restores the selection, and
 * OnOK reads the row back. Callers therefore set the public members before the dialog runs.
 */
#include "layout/view/ControllerDialogs.h"

#include "core/model/CtrlModels.h"
#include "core/model/GlowcastApp.h"
#include "platform/LFile.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {

QListWidget* ModelList(gc::Dialog& dlg, int id)
{
    auto* list = new QListWidget;
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    dlg.setItem(id, list);
    auto* layout = new QVBoxLayout(&dlg);
    // Adding the list to the dialog's layout makes the dialog its parent, which then deletes it.
    layout->addWidget(list);
    layout->addWidget(dlg.makeOkCancelRow());
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dlg, [&dlg] { dlg.pressOk(); });
    return list;
}

void FillRows(QListWidget* list, int first, int count)
{
    list->clear();
    for (int row = first; row < first + count; ++row)
        list->addItem(QString::fromStdU16String(CtrlModelName(row)));
}

} // namespace

CDlgAddControler::CDlgAddControler(QWidget* parent) : gc::Dialog(IDD, parent)
{
    ModelList(*this, IDC_MODELS);
}

bool CDlgAddControler::OnInitDialog()
{
    setWindowTitle(m_title);
    auto* list = itemAs<QListWidget>(IDC_MODELS);
    FillRows(list, 0, kModelDialogRows);
    // The stored type replaces m_sel itself, even before OK is pressed.
    if (m_sel < 0)
        m_sel = LFile(theApp.SettingsPath(), QStringLiteral("Main")).GetInt(QStringLiteral("ControlerType"), 0);
    list->setCurrentRow(m_sel >= 0 && m_sel < kModelDialogRows ? m_sel : -1);
    return true;
}

void CDlgAddControler::OnOK()
{
    m_sel = itemAs<QListWidget>(IDC_MODELS)->currentRow();
    EndDialog(gc::IDOK);
}

CDlgFenkong::CDlgFenkong(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Sub-controller"));
    ModelList(*this, IDC_TYPES);
}

bool CDlgFenkong::OnInitDialog()
{
    auto* list = itemAs<QListWidget>(IDC_TYPES);
    // m_sel is a position in this list; its model row is kFirstSubCtrlRow + m_sel.
    FillRows(list, kFirstSubCtrlRow, kSubCtrlDialogRows);
    list->setCurrentRow(m_sel >= 0 && m_sel < kSubCtrlDialogRows ? m_sel : -1);
    return true;
}

void CDlgFenkong::OnOK()
{
    auto* list = itemAs<QListWidget>(IDC_TYPES);
    // A list can have a current row that is not selected, so the selection is asked first.
    m_sel = list->selectedItems().isEmpty() ? -1 : list->currentRow();
    EndDialog(gc::IDOK);
}
