// The layout's separate dialogs as the view reaches them. The placement is a plain form of
// the four values (steps of a tenth of a cell) that follows the picture while it is edited.
#include "layout/view/LayoutDialogHooks.h"

#include "platform/ui/Dialog.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include <array>

namespace layoutview {

bool HasLayoutDialog(int)
{
    return false;
}

bool RunLayoutDialog(int, CSculptView&)
{
    return false;
}

namespace {

// The form holds a reference to the caller's values, so they must outlive it. It writes them only
// in OnOK, which leaves them as they were after a cancel.
class PlacementForm : public gc::Dialog {
public:
    enum : int { IDD = 3001, IDC_X = 1001, IDC_Y = 1002, IDC_W = 1003, IDC_H = 1004 };

    PlacementForm(QWidget* parent, PlacementCells& values, const std::function<void(const PlacementCells&)>& live)
        : gc::Dialog(IDD, parent), m_values(values), m_live(live)
    {
        setWindowTitle(tr("Picture Placement"));
        auto* form = new QFormLayout;
        const std::array<std::pair<int, QString>, 4> fields{{{IDC_X, tr("Left (cells):")},
                                                             {IDC_Y, tr("Top (cells):")},
                                                             {IDC_W, tr("Width (cells):")},
                                                             {IDC_H, tr("Height (cells):")}}};
        const std::array<float, 4> initial{values.x, values.y, values.w, values.h};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            auto* box = new QDoubleSpinBox(this);
            box->setDecimals(1);
            box->setSingleStep(0.1);
            // The range has to be widened before the value is set, since a spin box starts with 0
            // to 99.99 and would turn a left of -5 into 0. The one decimal set above also rounds:
            // 2.34 is shown, and read back, as 2.3.
            box->setRange(-100000.0, 100000.0);
            box->setValue(double(initial[i]));
            setItem(fields[i].first, box);
            form->addRow(fields[i].second, box);
            // Connected after setValue, so filling the four boxes makes no live call with a
            // half-built form, where Read would look up boxes that are not registered yet.
            connect(box, &QDoubleSpinBox::valueChanged, this, [this] { Changed(); });
        }
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(makeOkCancelRow());
    }

    void OnOK() override
    {
        m_values = Read();
        EndDialog(gc::IDOK);
    }

private:
    PlacementCells Read() const
    {
        // The unchecked cast relies on the constructor having registered a QDoubleSpinBox under
        // each of the four ids.
        auto value = [this](int id) { return float(static_cast<QDoubleSpinBox*>(item(id))->value()); };
        return {value(IDC_X), value(IDC_Y), value(IDC_W), value(IDC_H)};
    }
    void Changed()
    {
        // An empty function is allowed and means that nobody follows the edits. The caller's
        // values stay untouched here; live gets a fresh set read from all four boxes.
        if (m_live)
            m_live(Read());
    }

    PlacementCells& m_values;
    std::function<void(const PlacementCells&)> m_live;
};

} // namespace

bool RunPicturePlacementDialog(QWidget* parent, PlacementCells& values,
                               const std::function<void(const PlacementCells&)>& live)
{
    PlacementForm dlg(parent, values, live);
    return dlg.DoModal() == gc::IDOK;
}

} // namespace layoutview
