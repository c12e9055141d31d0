/*
 * Asks for a range of frames and leaves it in m_from and m_to without touching any frame.
 * OnInitDialog copies the two fields into the edits, and OnOK reads them back in two passes, first
 * each number alone, then the pair against m_limit. The caller should use the fields only after
 * the dialog has closed with OK.
 */
#include "frametools/DlgSelectFrame.h"

#include "core/model/FrameManager.h"
#include "core/model/LangTexts.h"
#include "platform/ui/MessageService.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
int frameCount() { return g_pFrames ? g_pFrames->size() : 0; }
} // namespace

CDlgSelectFrame::CDlgSelectFrame(QWidget* parent) : gc::Dialog(IDD, parent)
{
    // Both ends start at the current frame, counted from 1. OnInitDialog shows whatever the fields
    // hold by then, so a caller can set another range before the dialog opens.
    m_from = m_to = g_curFrame + 1;
    setWindowTitle(tr("Frame Range"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    auto* from = new QLineEdit;
    auto* to = new QLineEdit;
    for (QLineEdit* e : {from, to}) {
        // Eleven characters hold any 32-bit integer with its sign.
        e->setMaxLength(11);
        e->setMinimumWidth(90);
    }
    setItem(IDC_FROM, from);
    setItem(IDC_TO, to);
    auto* first = new QPushButton(tr("First"));
    auto* last = new QPushButton(tr("Last"));
    first->setAutoDefault(false);
    last->setAutoDefault(false);
    setItem(IDC_FIRST, first);
    setItem(IDC_LAST, last);
    auto* fromLabel = new QLabel(tr("&From frame:"));
    auto* toLabel = new QLabel(tr("&To frame:"));
    fromLabel->setBuddy(from);
    toLabel->setBuddy(to);
    grid->addWidget(fromLabel, 0, 0);
    grid->addWidget(from, 0, 1);
    grid->addWidget(first, 0, 2);
    grid->addWidget(toLabel, 1, 0);
    grid->addWidget(to, 1, 1);
    grid->addWidget(last, 1, 2);
    top->addSpacing(8);
    top->addWidget(makeOkCancelRow());
    connect(first, &QPushButton::clicked, this, &CDlgSelectFrame::OnFirst);
    connect(last, &QPushButton::clicked, this, &CDlgSelectFrame::OnLast);
}

bool CDlgSelectFrame::OnInitDialog()
{
    SetDlgItemInt(IDC_FROM, m_from);
    SetDlgItemInt(IDC_TO, m_to);
    return true;
}

void CDlgSelectFrame::OnFirst() { SetDlgItemInt(IDC_FROM, 1); }

// A limit below 1 means none was set, and the set's own frame count is used.
void CDlgSelectFrame::OnLast() { SetDlgItemInt(IDC_TO, m_limit < 1 ? frameCount() : m_limit); }

void CDlgSelectFrame::selectEdit(int id)
{
    if (auto* e = itemAs<QLineEdit>(id)) {
        e->setFocus();
        e->selectAll();
    }
}

void CDlgSelectFrame::OnOK()
{
    // The exchange: each edit an integer of 1 .. 100000000.
    int values[2] = {0, 0};
    const int ids[2] = {IDC_FROM, IDC_TO};
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        values[i] = GetDlgItemInt(ids[i], &ok);
        if (!ok || values[i] < 1 || values[i] > kMaxFrameNumber) {
            selectEdit(ids[i]);
            gc::messageBox(tr("Please enter an integer between %1 and %2.").arg(1).arg(kMaxFrameNumber), {},
                           gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
            return;
        }
    }
    // The fields are written before the limit check, so after a refusal they hold the rejected
    // numbers until the next OK.
    m_from = values[0];
    m_to = values[1];
    // A limit of 0 is replaced by the frame count at the first OK that gets this far, and the
    // field keeps that value.
    if (m_limit == 0)
        m_limit = frameCount();
    if (m_to > m_limit || m_from > m_to) {
        // An end past the limit is named first. With a limit of 10, 3 to 12 selects the to edit, 8
        // to 5 the from edit, and 15 to 12 the to edit.
        selectEdit(m_to > m_limit ? IDC_TO : IDC_FROM);
        gc::messageBox(g_langTexts.m_msgParamError, {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    EndDialog(gc::IDOK);
}
