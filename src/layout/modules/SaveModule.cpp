/*
 * Shows a region's size and lamp count and asks for a module name. The caller's member values go
 * into the fields in OnInitDialog, and only the name comes back, in OnOK, so m_name keeps its old
 * value unless OK is accepted.
 */
#include "layout/modules/SaveModule.h"

#include "layout/modules/ModuleLibrary.h"
#include "platform/ui/MessageService.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CSaveModule::CSaveModule(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Save as module"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    top->addLayout(form);

    auto* name = new QLineEdit;
    // Stops typing at the length the library keeps, so the name is not shortened later without the
    // user seeing it.
    name->setMaxLength(modules::kMaxNameChars);
    setItem(IDC_NAME, name);
    form->addRow(tr("Name:"), name);
    const struct {
        int id;
        const char* label;
    } numbers[] = {{IDC_WIDTH, "Width:"}, {IDC_HEIGHT, "Height:"}, {IDC_COUNT, "Lamps:"}};
    for (const auto& n : numbers) {
        auto* e = new QLineEdit;
        e->setReadOnly(true);
        setItem(n.id, e);
        form->addRow(tr(n.label), e);
    }
    top->addWidget(makeOkCancelRow());
}

bool CSaveModule::OnInitDialog()
{
    SetDlgItemInt(IDC_WIDTH, m_width);
    SetDlgItemInt(IDC_HEIGHT, m_height);
    SetDlgItemInt(IDC_COUNT, m_count);
    SetDlgItemText(IDC_NAME, m_name);
    return true;
}

void CSaveModule::OnOK()
{
    // The name is cut before it is tested, so the test judges exactly the text that is handed
    // back.
    const QString name = modules::CutModuleName(GetDlgItemText(IDC_NAME));
    if (modules::IsEmptyModuleName(name)) {
        gc::messageBox(modules::EmptyModuleNameText(), QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    m_name = name;
    EndDialog(gc::IDOK);
}
