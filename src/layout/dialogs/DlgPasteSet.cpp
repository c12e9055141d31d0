/*
 * Lets the user pick one of five pattern transforms and on OK applies it to the lines behind
 * m_pLines. The radio ids run on from IDC_MODE in mode order, so an index 0..4 stands for the
 * button and the mode alike.
 */
#include "layout/dialogs/DlgPasteSet.h"

#include "layout/transform/PatternTransform.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

CDlgPasteSet::CDlgPasteSet(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Pattern settings"));
    auto* top = new QVBoxLayout(this);
    auto* group = new QButtonGroup(this);
    const QString names[] = {tr("Mirror left to right"), tr("Mirror top to bottom"), tr("Turn by 45 degrees"),
                             tr("Slant"), tr("Turn by 90 degrees")};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(names[i]);
        setItem(IDC_MODE + i, b);
        group->addButton(b, i);
        top->addWidget(b);
    }
    top->addWidget(makeOkCancelRow());
}

bool CDlgPasteSet::OnInitDialog()
{
    // A preset mode out of range checks the nearest button: 7 checks mode 4, -2 mode 0.
    for (int i = 0; i < 5; ++i)
        CheckDlgButton(IDC_MODE + i, i == std::clamp(m_mode, 0, 4));
    return true;
}

void CDlgPasteSet::OnOK()
{
    m_mode = 4;
    for (int i = 0; i < 5; ++i)
        if (IsDlgButtonChecked(IDC_MODE + i))
            m_mode = i;
    if (m_pLines) {
        // A negative count takes no lines, and one past the buffer takes them all.
        const std::size_t n = std::min(m_pLines->size(), std::size_t(std::max<int>(0, m_lineCount)));
        // The lines are moved out and moved back below; those past n stay untouched.
        std::vector<std::vector<std::uint32_t>> lines(std::make_move_iterator(m_pLines->begin()),
                                                      std::make_move_iterator(m_pLines->begin() + std::ptrdiff_t(n)));
        m_box = layouttransform::TransformPattern(lines, m_box, m_mode);
        std::move(lines.begin(), lines.end(), m_pLines->begin());
    }
    EndDialog(gc::IDOK);
}
