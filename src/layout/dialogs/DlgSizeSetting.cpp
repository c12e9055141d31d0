/*
 * Edits a rectangle as four decimal numbers and shows the opener each accepted change at once. The
 * float members are the working values: Apply and OK fill them from the edits, an arrow changes
 * one of them and rewrites the edits, and all three end in Publish, which writes the rounded
 * rectangle and then runs the callback.
 */
#include "layout/dialogs/DlgSizeSetting.h"

#include "layout/dialogs/DialogValues.h"
#include "layout/transform/SmallDialogValues.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

CDlgSizeSetting::CDlgSizeSetting(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Picture placement"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    struct Row {
        int edit, spin;
        QString label;
    };
    const Row rows[] = {{IDC_LEFT, IDC_SPIN_LEFT, tr("Left:")},
                        {IDC_TOP, IDC_SPIN_TOP, tr("Top:")},
                        {IDC_WIDTH, IDC_SPIN_WIDTH, tr("Width:")},
                        {IDC_HEIGHT, IDC_SPIN_HEIGHT, tr("Height:")}};
    int r = 0;
    for (const Row& row : rows) {
        auto* edit = new QLineEdit;
        setItem(row.edit, edit);
        auto* spin = new QWidget;
        // The spin id belongs to a plain widget holding the two arrows; the arrows themselves have
        // only the object names up and down.
        setItem(row.spin, spin);
        auto* arrows = new QVBoxLayout(spin);
        arrows->setContentsMargins(0, 0, 0, 0);
        arrows->setSpacing(0);
        for (int steps : {+1, -1}) {
            auto* b = new QToolButton;
            b->setArrowType(steps > 0 ? Qt::UpArrow : Qt::DownArrow);
            b->setObjectName(steps > 0 ? QStringLiteral("up") : QStringLiteral("down"));
            // Holding an arrow repeats its click, so each repeat steps and publishes again.
            b->setAutoRepeat(true);
            b->setFixedSize(18, 11);
            arrows->addWidget(b);
            const int id = row.spin;
            connect(b, &QToolButton::clicked, this, [this, id, steps] { OnSpin(id, steps); });
        }
        grid->addWidget(new QLabel(row.label), r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(spin, r, 2);
        ++r;
    }
    auto* apply = new QPushButton(tr("Apply"));
    setItem(IDC_APPLY, apply);
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    top->addWidget(apply);
    top->addWidget(makeOkCancelRow());
}

std::array<int, 4> CDlgSizeSetting::Rect() const
{
    // Left 1.5, top 0, width 2 and height 1 give 15, 0, 35, 10 in tenths.
    return layouttransform::PlacementRect({m_left, m_top, m_width, m_height});
}

bool CDlgSizeSetting::OnInitDialog()
{
    ShowValues();
    return true;
}

void CDlgSizeSetting::ShowValues()
{
    SetDlgItemText(IDC_LEFT, layoutdialogs::FloatText(m_left));
    SetDlgItemText(IDC_TOP, layoutdialogs::FloatText(m_top));
    SetDlgItemText(IDC_WIDTH, layoutdialogs::FloatText(m_width));
    SetDlgItemText(IDC_HEIGHT, layoutdialogs::FloatText(m_height));
}

void CDlgSizeSetting::Publish()
{
    // The rectangle is written before the callback runs, so the callback can read the new one.
    // Either of the two may be unset.
    if (m_pRect)
        *m_pRect = Rect();
    if (m_changed)
        m_changed();
}

bool CDlgSizeSetting::TakeEdits()
{
    float* values[] = {&m_left, &m_top, &m_width, &m_height};
    const int ids[] = {IDC_LEFT, IDC_TOP, IDC_WIDTH, IDC_HEIGHT};
    // The values are staged here and stored only when all four are good, so a bad height does not
    // leave a half-taken rectangle.
    float taken[4];
    for (int i = 0; i < 4; ++i) {
        const auto v = layoutdialogs::TakeFloat(*this, ids[i]);
        if (!v)
            return false;
        taken[i] = *v;
    }
    for (int i = 0; i < 4; ++i)
        *values[i] = taken[i];
    return true;
}

void CDlgSizeSetting::OnApply()
{
    if (TakeEdits())
        Publish();
}

void CDlgSizeSetting::OnSpin(int id, int steps)
{
    // Steps the stored value, not the text in the edit; ShowValues then writes all four edits
    // anew.
    float* v = id == IDC_SPIN_LEFT    ? &m_left
               : id == IDC_SPIN_TOP   ? &m_top
               : id == IDC_SPIN_WIDTH ? &m_width
               : id == IDC_SPIN_HEIGHT ? &m_height
                                       : nullptr;
    if (!v)
        return;
    *v = layouttransform::StepPlacement(*v, steps);
    ShowValues();
    Publish();
}

void CDlgSizeSetting::OnOK()
{
    // A refused edit keeps the dialog open and publishes nothing.
    if (!TakeEdits())
        return;
    Publish();
    EndDialog(gc::IDOK);
}
