/*
 * Proposes how many copies a lamp gets from its position and the period, and works the proposal
 * out again when the period is edited. The period lives in the settings file under one key, read
 * at the start and written on OK.
 */
#include "layout/dialogs/DlgPixRepeat.h"

#include "core/model/GlowcastApp.h"
#include "layout/dialogs/DialogValues.h"
#include "layout/transform/SmallDialogValues.h"
#include "platform/LFile.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString kSnapKey = QStringLiteral("SnapNumber");
LFile Settings()
{
    return LFile(theApp.SettingsPath(), QStringLiteral("Main"));
}
} // namespace

CDlgPixRepeat::CDlgPixRepeat(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Repeat lamps"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    top->addLayout(form);
    auto* count = new QLineEdit;
    setItem(IDC_COUNT, count);
    auto* period = new QLineEdit;
    setItem(IDC_PERIOD, period);
    form->addRow(tr("Copies of each lamp:"), count);
    form->addRow(tr("Lamps per period:"), period);
    connect(period, &QLineEdit::textChanged, this, [this] { OnPeriodChanged(); });
    top->addWidget(makeOkCancelRow());
}

bool CDlgPixRepeat::OnInitDialog()
{
    // Filling the period edit would run OnPeriodChanged; m_ready holds it off until the count is
    // set too.
    m_ready = false;
    const int period = layouttransform::RepeatPeriod(Settings().GetInt(kSnapKey, layouttransform::kDefaultRepeatPeriod));
    SetDlgItemInt(IDC_PERIOD, period);
    m_count = layouttransform::RepeatCount(m_position, period);
    EnableDlgItem(IDC_PERIOD, m_position != 0);
    SetDlgItemInt(IDC_COUNT, m_count);
    m_ready = true;
    return true;
}

void CDlgPixRepeat::OnPeriodChanged()
{
    if (!m_ready || m_position == 0)
        return;
    bool ok = false;
    const int period = GetDlgItemInt(IDC_PERIOD, &ok);
    // While 16 is typed, the 1 alone changes nothing and the full 16 brings the new count.
    if (ok && period >= 2)
        SetDlgItemInt(IDC_COUNT, layouttransform::RepeatCount(m_position, period));
}

void CDlgPixRepeat::OnOK()
{
    const auto count = layoutdialogs::TakeInt(*this, IDC_COUNT, 0, 65535);
    if (!count)
        return;
    // Both numbers are taken before either is stored, so a refused period leaves m_count and the
    // setting as they were.
    const auto period = layoutdialogs::TakeInt(*this, IDC_PERIOD, 1, 65535);
    if (!period)
        return;
    m_count = int(*count);
    Settings().WriteInt(kSnapKey, int(*period));
    EndDialog(gc::IDOK);
}
