/*
 * Keeps the V-shape settings in members, shows them in edits and radio buttons, and runs the
 * chosen sweep through the parent Design panel. Generate validates through UpdateData, puts the
 * result into a copy of the parent's controls and hands that copy to RunItemWith. The parent must
 * be a CDlgDesign, otherwise nothing is generated.
 */
#include "generators/effects/DlgVShape.h"

#include "generators/DlgDesign.h"
#include "platform/ui/MessageService.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>

CDlgVShape::CDlgVShape(QWidget* parent) : CPanelDialog(IDD, parent)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    auto* passes = new QLineEdit(this);
    setItem(IDC_PASSES, passes);
    form->addRow(tr("Passes:"), passes);
    const char* shapes[] = {QT_TR_NOOP("Sweep"), QT_TR_NOOP("Cross sweep"), QT_TR_NOOP("Fold sweep")};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(tr(shapes[i]), this);
        // The radios take consecutive ids from IDC_SWEEP, so shape i has id 1163 + i. UpdateData
        // turns ids back into m_shape by the same rule.
        setItem(IDC_SWEEP + i, radio);
        form->addRow(radio);
    }
    auto* slope = new QLineEdit(this);
    setItem(IDC_SLOPE, slope);
    form->addRow(tr("Slope:"), slope);
    SetDlgItemInt(IDC_PASSES, m_passes);
    SetDlgItemInt(IDC_SLOPE, m_slope);
    CheckDlgButton(IDC_SWEEP + m_shape, true);
    show();
}

std::optional<design::VShapeParams> CDlgVShape::UpdateData()
{
    using P = design::VShapeParams;
    struct Field {
        int id;
        int lo, hi;
        int* into;
    };
    const Field fields[] = {{IDC_PASSES, P::kMinPasses, P::kMaxPasses, &m_passes},
                            {IDC_SLOPE, P::kMinSlope, P::kMaxSlope, &m_slope}};
    // Each field is stored as soon as it passes. With valid passes but a bad slope, m_passes
    // already holds the new number when the function returns, while m_slope and m_shape keep their
    // old values.
    for (const Field& f : fields) {
        bool ok = false;
        const int v = GetDlgItemInt(f.id, &ok);
        if (!ok || v < f.lo || v > f.hi) {
            if (auto* e = itemAs<QLineEdit>(f.id)) {
                e->setFocus();
                e->selectAll();
            }
            gc::messageBox(tr("Please enter an integer between %1 and %2.").arg(f.lo).arg(f.hi), {},
                           gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
            return std::nullopt;
        }
        *f.into = v;
    }
    for (int i = 0; i < 3; ++i)
        if (IsDlgButtonChecked(IDC_SWEEP + i))
            m_shape = i;
    P p;
    p.passes = m_passes;
    p.shape = m_shape;
    p.slope = m_slope;
    return p;
}

void CDlgVShape::Generate(std::int8_t item)
{
    if (item < 0 || item > 3)
        return;
    const std::optional<design::VShapeParams> p = UpdateData();
    auto* design = qobject_cast<CDlgDesign*>(parentWidget());
    if (!p || !design)
        return;
    DesignControls c = design->Controls();
    c.vshape = *p;
    design->RunItemWith(design::VShape, item, c);
}
