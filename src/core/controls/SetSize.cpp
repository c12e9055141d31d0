/*
 * Lets the user type a width and a height, optionally filling one from the other. OnInitDialog
 * copies the members into the edits, and the members then stay unchanged until OnOK accepts both
 * values. That makes them the fixed reference for the ratio while the user types.
 */
#include "core/controls/SetSize.h"

#include "core/controls/CommonDialogsModel.h"
#include "core/model/LangTexts.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

CSetSize::CSetSize(QWidget* parent) : gc::Dialog(IDD, parent)
{
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);

    auto* widthLabel = new QLabel;
    setItem(IDC_WIDTHLABEL, widthLabel);
    auto* width = new QLineEdit;
    setItem(IDC_WIDTH, width);
    auto* heightLabel = new QLabel(g_langTexts.m_lblHeight + u':');
    auto* height = new QLineEdit;
    setItem(IDC_HEIGHT, height);
    for (QLineEdit* e : {width, height}) {
        // Eleven characters hold the longest 32-bit number, -2147483648.
        e->setMaxLength(11);
        e->setMinimumWidth(90);
    }
    widthLabel->setBuddy(width);
    heightLabel->setBuddy(height);
    grid->addWidget(widthLabel, 0, 0);
    grid->addWidget(width, 0, 1);
    grid->addWidget(heightLabel, 1, 0);
    grid->addWidget(height, 1, 1);

    auto* keep = new QCheckBox(tr("Keep the aspect ratio"));
    setItem(IDC_KEEPRATIO, keep);
    grid->addWidget(keep, 2, 0, 1, 2);

    top->addSpacing(8);
    top->addWidget(makeOkCancelRow());

    // textEdited comes from the user's typing only, so filling one edit from the other never
    // feeds back.
    connect(width, &QLineEdit::textEdited, this, &CSetSize::OnWidthEdited);
    connect(height, &QLineEdit::textEdited, this, &CSetSize::OnHeightEdited);
}

bool CSetSize::OnInitDialog()
{
    setWindowTitle(g_langTexts.m_titleSetSize);
    SetDlgItemText(IDC_WIDTHLABEL, g_langTexts.m_lblWidth + u':');
    SetDlgItemInt(IDC_WIDTH, m_width);
    SetDlgItemInt(IDC_HEIGHT, m_height);
    return true;
}

void CSetSize::OnWidthEdited()
{
    if (!IsDlgButtonChecked(IDC_KEEPRATIO))
        return;
    bool ok = false;
    const int typed = GetDlgItemInt(IDC_WIDTH, &ok);
    // An edit that is empty or half typed leaves the other side as it was.
    if (!ok)
        return;
    // Works from the opening sizes, not from the other edit, so rounding does not build up over
    // keystrokes. Opened at 200 by 100, a typed width of 50 gives a height of 25.
    if (const auto other = setsize::KeepRatio(m_width, m_height, typed))
        SetDlgItemText(IDC_HEIGHT, QString::number(*other));
}

void CSetSize::OnHeightEdited()
{
    if (!IsDlgButtonChecked(IDC_KEEPRATIO))
        return;
    bool ok = false;
    const int typed = GetDlgItemInt(IDC_HEIGHT, &ok);
    if (!ok)
        return;
    // The same rule with the sides swapped: the height is now the side divided by.
    if (const auto other = setsize::KeepRatio(m_height, m_width, typed))
        SetDlgItemText(IDC_WIDTH, QString::number(*other));
}

void CSetSize::OnOK()
{
    int values[2] = {0, 0};
    const int ids[2] = {IDC_WIDTH, IDC_HEIGHT};
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        values[i] = GetDlgItemInt(ids[i], &ok);
        // The caller can narrow the range but not widen it: limits of 0 and 100000 still give 1
        // and 65535.
        const int lo = std::max(m_minSize, setsize::kMinSize), hi = std::min(m_maxSize, setsize::kMaxSize);
        // Also catches a side that was filled in by the ratio and came out too small or too large.
        if (!ok || values[i] < lo || values[i] > hi) {
            gc::messageBox(tr("The width and the height must be whole numbers from %1 to %2.").arg(lo).arg(hi),
                           QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
            if (auto* edit = itemAs<QLineEdit>(ids[i])) {
                edit->setFocus();
                edit->selectAll();
            }
            return;
        }
    }
    // Stored only once both sides have passed, so a bad height does not leave a new width behind
    // in a dialog that is still open.
    m_width = values[0];
    m_height = values[1];
    EndDialog(gc::IDOK);
}
