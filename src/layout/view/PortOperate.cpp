/*
 * Carries out a port operation on the layout view's current controller. OnInitDialog fills the
 * fields, then OnOK turns the 1-based numbers typed into 0-based indices, checks them and hands
 * the work to the functions of PortOperations. Changes are recorded as undo steps in the view, and
 * the view and the option window's counts are refreshed afterwards. A refused input returns before
 * EndDialog, which is what keeps the dialog open.
 */
#include "layout/view/PortOperate.h"

#include "core/model/LangTexts.h"
#include "core/model/CtrlData.h"
#include "core/model/GlowcastApp.h"
#include "layout/view/PortOperations.h"
#include "layout/view/SculptOption.h"
#include "layout/view/SculptView.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace layoutview;

CPortOperate::CPortOperate(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Port operations"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    top->addLayout(form);
    auto* a = new QLineEdit;
    setItem(IDC_PORT_A, a);
    auto* b = new QLineEdit;
    setItem(IDC_PORT_B, b);
    auto* op = new QComboBox;
    setItem(IDC_OPERATION, op);
    form->addRow(tr("Port:"), a);
    form->addRow(tr("Operation:"), op);
    form->addRow(tr("With port:"), b);
    top->addWidget(makeOkCancelRow());
}

bool CPortOperate::OnInitDialog()
{
    m_message = g_langTexts.m_msgParamError;
    // Without a view, an option window or a selected port the preset falls back to index 0, shown
    // as port 1.
    const CSculptOption* option = theApp.m_pSculptView ? theApp.m_pSculptView->m_pOption : nullptr;
    const int current = option && !option->m_selPorts.empty() ? option->m_selPorts.front() : 0;
    SetDlgItemInt(IDC_PORT_A, current + 1);
    auto* op = itemAs<QComboBox>(IDC_OPERATION);
    op->clear();
    for (const QString& name : g_langTexts.m_portOperations)
        op->addItem(name);
    // An index the refilled combo does not have falls back to the first operation.
    op->setCurrentIndex(m_operation >= 0 && m_operation < op->count() ? m_operation : 0);
    return true;
}

void CPortOperate::OnOK()
{
    m_operation = itemAs<QComboBox>(IDC_OPERATION)->currentIndex();
    CSculptView* view = theApp.m_pSculptView;
    CCtrlData* ctrl = view ? view->CurrentCtrl() : nullptr;
    if (!ctrl) {
        EndDialog(gc::IDOK);
        return;
    }
    const int a = GetDlgItemInt(IDC_PORT_A) - 1;
    const int b = GetDlgItemInt(IDC_PORT_B) - 1;
    auto refuse = [this](const QString& text) { gc::messageBox(text, QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this); };
    switch (m_operation) {
    case kExchange:
    case kUnite:
        if (!IsPortIndex(a) || !IsPortIndex(b) || a == b) {
            refuse(m_message);
            return;
        }
        if (m_operation == kUnite) {
            const int limit = view->m_pOption ? view->m_pOption->m_portLimit : ctrl->m_pixelsPerPort;
            const std::size_t together = ctrl->m_ports[std::size_t(a)].size() + ctrl->m_ports[std::size_t(b)].size();
            // The sum may equal the limit: with 512, ports of 300 and 212 lamps unite, 300 and 213
            // do not. A negative limit is raised to 0 first, because converted to size_t it would
            // become huge.
            if (together > std::size_t(std::max(0, limit))) {
                refuse(g_langTexts.m_msgPortFull);
                return;
            }
            UndoNode node;
            // The step is opened after UnitePorts reports Done, so a unite it turns down leaves no
            // empty step on the stack.
            if (UnitePorts(*ctrl, a, b, limit, &node) == UniteResult::Done)
                view->BeginUndoStep(kUndoPortsUnited)->nodes.push_back(node);
        } else {
            view->BeginUndoStep(kUndoPortsExchanged)->nodes.push_back({0, std::uint16_t(a), std::uint16_t(b)});
            ExchangePorts(*ctrl, a, b);
        }
        break;
    case kDelete: {
        // One valid port is enough here: ClearPort returns no nodes for an index outside the
        // range.
        if (!IsPortIndex(a) && !IsPortIndex(b)) {
            refuse(m_message);
            return;
        }
        // Both ports go into one step. If A and B are the same port, the second pass finds it
        // already empty and adds nothing.
        UndoList* step = view->BeginUndoStep(kUndoLampsRemoved);
        for (int port : {a, b}) {
            const std::vector<UndoNode> nodes = ClearPort(*ctrl, port, view->Cells());
            step->nodes.insert(step->nodes.end(), nodes.begin(), nodes.end());
        }
        break;
    }
    default:
        break;
    }
    view->update();
    if (view->m_pOption)
        view->m_pOption->UpdatePortList(false);
    EndDialog(gc::IDOK);
}
