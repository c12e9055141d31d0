/*
 * Moves numbers between dialog edits and typed values. The two Take functions return either a
 * value that can be used as it stands or an empty optional after the user has already been told,
 * so a caller only has to return without closing its dialog.
 */
#include "layout/dialogs/DialogValues.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <cmath>

namespace layoutdialogs {

void SelectEdit(gc::Dialog& dlg, int id)
{
    if (auto* e = dlg.itemAs<QLineEdit>(id)) {
        e->setFocus();
        e->selectAll();
    }
}

std::optional<long long> TakeInt(gc::Dialog& dlg, int id, long long lo, long long hi)
{
    bool ok = false;
    const long long v = dlg.GetDlgItemText(id).trimmed().toLongLong(&ok);
    if (ok && v >= lo && v <= hi)
        return v;
    SelectEdit(dlg, id);
    gc::messageBox(QCoreApplication::translate("LayoutDialogs", "Please enter an integer between %1 and %2.")
                       .arg(lo)
                       .arg(hi),
                   {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, &dlg);
    return std::nullopt;
}

std::optional<float> TakeFloat(gc::Dialog& dlg, int id)
{
    bool ok = false;
    const float v = dlg.GetDlgItemText(id).trimmed().toFloat(&ok);
    // toFloat also accepts words such as "inf" and "nan"; the finite test turns them away.
    if (ok && std::isfinite(v))
        return v;
    SelectEdit(dlg, id);
    gc::messageBox(QCoreApplication::translate("LayoutDialogs", "Please enter a number."), {}, gc::MsgButtons::Ok,
                   gc::MsgIcon::Warning, &dlg);
    return std::nullopt;
}

QString FloatText(float v)
{
    // Seven significant digits hide the binary tail of a float: 0.1f shows as 0.1, while 12345678
    // becomes 1.234568e+07.
    return QString::number(double(v), 'g', 7);
}

} // namespace layoutdialogs
