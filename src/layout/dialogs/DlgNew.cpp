/*
 * Asks for the size and shape of a new grid. The members give the controls their starting state
 * and are written back only when OK has accepted both counts, so a refused entry leaves them as
 * the caller set them. OK checks in two stages: first the sixteen-bit range of the members, then
 * whether the resulting grid fits the layout's limits.
 */
#include "layout/dialogs/DlgNew.h"

#include "layout/file/LayoutFile.h"
#include "platform/ui/MessageService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

CDlgNew::CDlgNew(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("New layout"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);

    auto* cols = new QLineEdit;
    setItem(IDC_COLS, cols);
    auto* rows = new QLineEdit;
    setItem(IDC_ROWS, rows);
    for (QLineEdit* e : {cols, rows}) {
        // Six characters are enough for the longest number in range, -32768.
        e->setMaxLength(6);
        e->setMinimumWidth(90);
    }
    auto* colsLabel = new QLabel(tr("Columns:"));
    colsLabel->setBuddy(cols);
    auto* rowsLabel = new QLabel(tr("Rows:"));
    rowsLabel->setBuddy(rows);
    grid->addWidget(colsLabel, 0, 0);
    grid->addWidget(cols, 0, 1);
    grid->addWidget(rowsLabel, 1, 0);
    grid->addWidget(rows, 1, 1);

    auto* flat = new QRadioButton(tr("Flat"));
    setItem(IDC_FLAT, flat);
    auto* sphere = new QRadioButton(tr("Sphere"));
    setItem(IDC_SPHERE, sphere);
    auto* shapes = new QButtonGroup(this);
    shapes->addButton(flat);
    shapes->addButton(sphere);
    grid->addWidget(flat, 2, 0);
    grid->addWidget(sphere, 2, 1);

    // The template's check box 1225: its value is exchanged, but nothing reads it, so it is
    // not shown.
    auto* option = new QCheckBox;
    setItem(IDC_OPTION, option);
    option->setVisible(false);

    top->addSpacing(8);
    top->addWidget(makeOkCancelRow());
}

bool CDlgNew::OnInitDialog()
{
    SetDlgItemInt(IDC_COLS, m_cols);
    SetDlgItemInt(IDC_ROWS, m_rows);
    // Shape 1 is the sphere; any other value shows as flat and comes back as 0 after OK.
    CheckDlgButton(IDC_FLAT, m_shape != 1);
    CheckDlgButton(IDC_SPHERE, m_shape == 1);
    CheckDlgButton(IDC_OPTION, m_option != 0);
    return true;
}

void CDlgNew::OnOK()
{
    bool okCols = false;
    bool okRows = false;
    const int cols = GetDlgItemInt(IDC_COLS, &okCols);
    const int rows = GetDlgItemInt(IDC_ROWS, &okRows);
    constexpr int lo = std::numeric_limits<std::int16_t>::min();
    constexpr int hi = std::numeric_limits<std::int16_t>::max();
    // The range is tested on the int values, before the narrowing casts below: 40000 would
    // otherwise turn into -25536.
    if (!okCols || !okRows || cols < lo || cols > hi || rows < lo || rows > hi) {
        gc::messageBox(tr("The rows and the columns must be whole numbers of at most %1.").arg(hi), QString(),
                       gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    // The caller makes at least one row and column; a grid past the layout's limits could be
    // made and saved but never opened again.
    const int madeCols = std::max(1, cols), madeRows = std::max(1, rows);
    // Zero and negative counts pass the range test, so the limit is tested on the raised values: 0
    // columns by 20 rows is judged as 1 by 20.
    if (!layout::GridSizeFits(madeCols, madeRows)) {
        gc::messageBox(GridTooLargeText(madeCols, madeRows), QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    // The counts go back as typed, not raised to 1; a typed 0 reaches the caller as 0.
    m_cols = static_cast<std::int16_t>(cols);
    m_rows = static_cast<std::int16_t>(rows);
    m_shape = IsDlgButtonChecked(IDC_SPHERE) ? 1 : 0;
    m_option = IsDlgButtonChecked(IDC_OPTION) ? 1 : 0;
    EndDialog(gc::IDOK);
}
