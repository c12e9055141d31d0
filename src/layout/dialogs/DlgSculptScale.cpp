/*
 * Collects two scale divisors, two shifts and two extra sizes, checks them on OK and passes them
 * to the opener's callback, which decides whether the dialog may close. The members hold the last
 * accepted values: they fill the edits at the start, and Params() packs them for m_apply.
 */
#include "layout/dialogs/DlgSculptScale.h"

#include "layout/dialogs/DialogValues.h"
#include "platform/ui/MessageService.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CDlgSculptScale::CDlgSculptScale(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Scale layout"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    top->addLayout(form);
    // OnOK reads the fields in this same order, so the topmost bad one is reported first.
    const std::pair<int, QString> rows[] = {
        {IDC_SCALE_X, tr("Columns divided by:")}, {IDC_SCALE_Y, tr("Rows divided by:")},
        {IDC_OFFSET_X, tr("Shift right by:")},    {IDC_EXTRA_COLS, tr("Extra columns:")},
        {IDC_OFFSET_Y, tr("Shift down by:")},     {IDC_EXTRA_ROWS, tr("Extra rows:")},
    };
    for (const auto& [id, label] : rows) {
        auto* e = new QLineEdit;
        setItem(id, e);
        form->addRow(label, e);
    }
    top->addWidget(makeOkCancelRow());
}

layouttransform::ScaleParams CDlgSculptScale::Params() const
{
    // Positional, so the order has to match the fields of ScaleParams.
    return {m_scaleX, m_scaleY, m_offsetX, m_extraCols, m_offsetY, m_extraRows};
}

bool CDlgSculptScale::OnInitDialog()
{
    SetDlgItemText(IDC_SCALE_X, layoutdialogs::FloatText(m_scaleX));
    SetDlgItemText(IDC_SCALE_Y, layoutdialogs::FloatText(m_scaleY));
    SetDlgItemInt(IDC_OFFSET_X, m_offsetX);
    SetDlgItemInt(IDC_EXTRA_COLS, m_extraCols);
    SetDlgItemInt(IDC_OFFSET_Y, m_offsetY);
    SetDlgItemInt(IDC_EXTRA_ROWS, m_extraRows);
    return true;
}

void CDlgSculptScale::OnOK()
{
    using layoutdialogs::TakeFloat;
    using layoutdialogs::TakeInt;
    // A scale divides the columns or rows: it must be above 0.
    const auto takeScale = [this](int id) -> std::optional<float> {
        const auto v = TakeFloat(*this, id);
        // Written as a negated test so that NaN, for which the comparison is false, is refused
        // like 0 or -1. An edit that TakeFloat refuses passes through as empty without this
        // message.
        if (v && !(*v > 0.0f)) {
            layoutdialogs::SelectEdit(*this, id);
            gc::messageBox(tr("The columns and rows are divided by the scale: it must be greater than 0 (%1 was "
                              "entered).")
                               .arg(layoutdialogs::FloatText(*v)),
                           {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
            return std::nullopt;
        }
        return v;
    };
    const auto sx = takeScale(IDC_SCALE_X);
    if (!sx)
        return;
    const auto sy = takeScale(IDC_SCALE_Y);
    if (!sy)
        return;
    // Shifts and extra sizes may be negative.
    constexpr long long lo = -65535, hi = 65535;
    const auto ox = TakeInt(*this, IDC_OFFSET_X, lo, hi);
    if (!ox)
        return;
    const auto ec = TakeInt(*this, IDC_EXTRA_COLS, lo, hi);
    if (!ec)
        return;
    const auto oy = TakeInt(*this, IDC_OFFSET_Y, lo, hi);
    if (!oy)
        return;
    const auto er = TakeInt(*this, IDC_EXTRA_ROWS, lo, hi);
    if (!er)
        return;
    // Reached only with all six values good; an earlier return leaves the members as they were.
    m_scaleX = *sx;
    m_scaleY = *sy;
    m_offsetX = int(*ox);
    m_extraCols = int(*ec);
    m_offsetY = int(*oy);
    m_extraRows = int(*er);
    if (!(m_scaleX > 0.0f && m_scaleY > 0.0f))
        return;
    // After a refusal the members keep the new values and the dialog stays open. With no callback
    // set it just closes.
    if (m_apply && !m_apply(Params()))
        return;
    EndDialog(gc::IDOK);
}
