/*
 * Lays out the stagger dialog and, on OK, hands the clipboard's block, the tool area and the edits
 * to Stagger, which makes the new frames. The clipboard and the area are read when OK is pressed,
 * not when the dialog opens, so both may change in between. The dialog closes on Done alone; after
 * each other outcome it stays open for another try.
 */
#include "frametools/DlgCuoWei.h"

#include "core/model/FrameManager.h"
#include "core/model/LangTexts.h"
#include "frametools/FrameToolsView.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace frametools;

CDlgCuoWei::CDlgCuoWei(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Stagger"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    auto* pos = AddNumberEdit(*this, IDC_POSITION);
    auto* delay = AddNumberEdit(*this, IDC_DELAY);
    auto* nearEdge = new QRadioButton(tr("From the top (left) edge"));
    auto* farEdge = new QRadioButton(tr("From the bottom (right) edge"));
    setItem(IDC_DIRECTION, nearEdge);
    setItem(IDC_DIRECTION_FAR, farEdge);
    grid->addWidget(new QLabel(tr("After frame:")), 0, 0);
    grid->addWidget(pos, 0, 1);
    grid->addWidget(new QLabel(tr("Delay (frames):")), 1, 0);
    grid->addWidget(delay, 1, 1);
    grid->addWidget(nearEdge, 2, 0, 1, 2);
    grid->addWidget(farEdge, 3, 0, 1, 2);
    top->addSpacing(8);
    top->addWidget(makeOkCancelRow());
}

bool CDlgCuoWei::OnInitDialog()
{
    // g_curFrame counts from 0 and the edit from 1: with index 4 in view the edit shows 5, and the
    // new frames follow the one in view.
    SetDlgItemInt(IDC_POSITION, g_curFrame + 1);
    SetDlgItemInt(IDC_DELAY, 1);
    CheckDlgButton(m_direction == 1 ? IDC_DIRECTION_FAR : IDC_DIRECTION, true);
    return true;
}

void CDlgCuoWei::OnOK()
{
    m_direction = IsDlgButtonChecked(IDC_DIRECTION_FAR) ? 1 : 0;
    const std::optional<ClipboardFrames> clip = ReadBlock();
    const std::optional<CellRect> area = ToolArea();
    if (!clip) {
        SayNoFramesOnClipboard(this); // the dialog stays for a copy made meanwhile
        return;
    }
    if (!area || area->IsEmpty())
        return;
    bool ok = false;
    const int position = GetDlgItemInt(IDC_POSITION, &ok);
    const int delay = GetDlgItemInt(IDC_DELAY);
    // A position that does not parse never reaches Stagger; it becomes BadParameter, so both kinds
    // of refusal end at the position edit.
    const OpResult r = ok ? Stagger(clip->block, *area, position, delay, m_direction, CurrentFrameTarget(), ToolHistory())
                          : OpResult::BadParameter;
    if (r == OpResult::BadParameter) {
        RefuseEdit(*this, IDC_POSITION);
        return;
    }
    ReportResult(r, this);
    if (r != OpResult::Done)
        return;
    AfterFramesChanged(FramesStatusText(FrameCount()));
    EndDialog(gc::IDOK);
}
