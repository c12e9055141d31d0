/*
 * Holds the two property pages and the dialog around them, which starts a move or a transition
 * over a range of frames. The pages only hold settings: OnOK checks the range, sees which tab is
 * in front, reads that page and calls RunMove or RunTransition with a host. The host is the one
 * given to the constructor or, without one, a ViewToolHost made for the run. RunFrameOperateDialog
 * is the entry point and opens the dialog only when there are frames.
 */
#include "frametools/DlgFrameOperate.h"

#include "core/model/LangTexts.h"
#include "core/model/FrameManager.h"
#include "frametools/FrameOperate.h"
#include "frametools/FrameToolsView.h"
#include "core/frameview/ViewToolHost.h"
#include "platform/ui/MessageService.h"

#include <QButtonGroup>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// ---------------------------------------------------------------- Move page

CDlgFOMove::CDlgFOMove(QWidget* parent) : CPropertyPage(IDD, parent)
{
    SetTitle(tr("Move"));
    auto* top = new QVBoxLayout(this);
    auto* group = new QGroupBox(tr("Direction"), this);
    auto* radios = new QHBoxLayout(group);
    const QString names[4] = {tr("&Left"), tr("&Right"), tr("&Up"), tr("&Down")};
    auto* buttons = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(names[i], group);
        buttons->addButton(r, i);
        radios->addWidget(r);
        // The loop index is at once the direction value, the button's id in the group and the
        // offset from IDC_DIRECTION, so the order of the names fixes what m_direction means: 0
        // left, 1 right, 2 up, 3 down. The four ids must stay consecutive.
        setItem(IDC_DIRECTION + i, r);
    }
    top->addWidget(group);
    auto* row = new QHBoxLayout;
    auto* stepLabel = new QLabel(tr("&Step (pixels):"), this);
    row->addWidget(stepLabel);
    auto* step = new QSpinBox(this);
    stepLabel->setBuddy(step);
    step->setRange(-65535, 65535);
    setItem(IDC_STEP, step);
    row->addWidget(step);
    row->addStretch(1);
    top->addLayout(row);
    auto* acc = new QCheckBox(tr("&Accumulate (one pixel more each frame)"), this);
    setItem(IDC_ACCUMULATE, acc);
    top->addWidget(acc);
    top->addStretch(1);
    // Shows the fields' defaults, a move right by one pixel with accumulation. It must follow the
    // setItem calls, since it finds the controls by id.
    UpdateData(false);
}

void CDlgFOMove::UpdateData(bool save)
{
    if (save) {
        // Direction falls back to left when no radio is checked.
        m_direction = 0;
        for (int i = 0; i < 4; ++i)
            if (IsDlgButtonChecked(IDC_DIRECTION + i))
                m_direction = i;
        m_step = GetDlgItemInt(IDC_STEP);
        m_accumulate = IsDlgButtonChecked(IDC_ACCUMULATE) ? 1 : 0;
    } else {
        // The clamp keeps the id within the four radios whatever the field holds: a direction of 7
        // checks Down.
        CheckDlgButton(IDC_DIRECTION + std::clamp(m_direction, 0, 3), true);
        SetDlgItemInt(IDC_STEP, m_step);
        CheckDlgButton(IDC_ACCUMULATE, m_accumulate != 0);
    }
}

// ---------------------------------------------------------------- Transition page

CDlgFOSwitch::CDlgFOSwitch(QWidget* parent) : CPropertyPage(IDD, parent)
{
    SetTitle(tr("Transition"));
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(tr("T&ransition:"), this);
    row->addWidget(label);
    auto* combo = new QComboBox(this);
    label->setBuddy(combo);
    // The index in this list is passed unchanged to RunTransition, so the order of the texts must
    // match its numbering.
    combo->addItems(g_langTexts.m_transitions);
    combo->setCurrentIndex(0);
    combo->setMaxVisibleItems(20);
    setItem(IDC_TRANSITION, combo);
    row->addWidget(combo, 1);
    top->addLayout(row);
    top->addStretch(1);
}

int CDlgFOSwitch::Transition() const
{
    const auto* combo = itemAs<QComboBox>(IDC_TRANSITION);
    // An empty combo reports index -1, which becomes 0, the same as the first entry.
    return combo ? std::max(combo->currentIndex(), 0) : 0;
}

// ---------------------------------------------------------------- the dialog

CDlgFrameOperate::CDlgFrameOperate(QWidget* parent, IGeneratorHost* host) : gc::Dialog(IDD, parent), m_host(host)
{
    setWindowTitle(tr("Frame Operations"));
    auto* top = new QVBoxLayout(this);
    auto* range = new QHBoxLayout;
    QLineEdit* from = frametools::AddNumberEdit(*this, IDC_FROM);
    QLineEdit* to = frametools::AddNumberEdit(*this, IDC_TO);
    auto* fromLabel = new QLabel(tr("&From frame:"), this);
    auto* toLabel = new QLabel(tr("&To frame:"), this);
    fromLabel->setBuddy(from);
    toLabel->setBuddy(to);
    range->addWidget(fromLabel);
    range->addWidget(from);
    range->addSpacing(12);
    range->addWidget(toLabel);
    range->addWidget(to);
    range->addStretch(1);
    top->addLayout(range);

    m_sheet = new QTabWidget(this);
    // The pages are made without a parent; addTab hands them to the tab widget, which then owns
    // them. The member pointers are for access only and must not be deleted.
    m_pageMove = new CDlgFOMove;
    m_pageSwitch = new CDlgFOSwitch;
    m_sheet->addTab(m_pageMove, m_pageMove->Title());
    m_sheet->addTab(m_pageSwitch, m_pageSwitch->Title());
    top->addWidget(m_sheet, 1);
    top->addWidget(makeOkCancelRow());
}

CDlgFrameOperate::~CDlgFrameOperate() = default;

bool CDlgFrameOperate::OnInitDialog()
{
    SetDlgItemInt(IDC_FROM, 1);
    SetDlgItemInt(IDC_TO, g_pFrames ? g_pFrames->size() : 0);
    // Shown above the main window, with the keyboard.
    QTimer::singleShot(0, this, [this] {
        // The zero timer runs this from the event loop, after OnInitDialog has returned. Because
        // the dialog is the timer's context object, the call is dropped if the dialog is destroyed
        // first.
        raise();
        activateWindow();
    });
    return true;
}

void CDlgFrameOperate::SetActivePage(int index) { m_sheet->setCurrentIndex(index); }

void CDlgFrameOperate::OnOK()
{
    bool okFrom = false, okTo = false;
    const int from = GetDlgItemInt(IDC_FROM, &okFrom);
    const int to = GetDlgItemInt(IDC_TO, &okTo);
    const bool transition = m_sheet->currentWidget() == m_pageSwitch;
    const int count = g_pFrames ? g_pFrames->size() : 0;
    // CheckRange is told which operation will run, so the tab in front can affect what range is
    // accepted. With 10 frames, 8 to 5 selects the from edit and 3 to 12 the to edit; if to does
    // not parse, it is not compared with from.
    if (!okFrom || !okTo || frameop::CheckRange(from, to, count, transition) == frameop::Result::ParamError) {
        // The edit that is out: from when it is no frame number or lies after to, else to.
        frametools::RefuseEdit(*this, !okFrom || from < 1 || (okTo && from > to) ? IDC_FROM : IDC_TO);
        return;
    }
    // Lives on the stack until OnOK returns, so the host reference stays valid through either run.
    ViewToolHost viewHost;
    IGeneratorHost& host = m_host ? *m_host : viewHost;
    if (transition) {
        frameop::RunTransition(host, from, to, m_pageSwitch->Transition());
    } else {
        // The page's fields follow its controls only when asked; without this call the move would
        // use the values of the last exchange.
        m_pageMove->UpdateData(true);
        frameop::MoveParams m;
        m.direction = m_pageMove->m_direction;
        m.step = m_pageMove->m_step;
        m.accumulate = m_pageMove->m_accumulate != 0;
        frameop::RunMove(host, from, to, m);
    }
    EndDialog(gc::IDOK);
}

void RunFrameOperateDialog(QWidget* parent)
{
    // Without frames the range would start as 1 to 0, so the dialog is not opened at all.
    if (!g_pFrames || g_pFrames->empty())
        return;
    CDlgFrameOperate dlg(parent);
    dlg.DoModal();
}
