#pragma once
// The colour processing dialog (template 156): recolours the area of every frame of a range:
// a colour replaced by another (a pure hue at any brightness when both are pure), colour
// channels swapped, an amount added to chosen channels, everything no wired lamp of the layout
// shows cleared, or everything dark in the current frame cleared.
#include "platform/ui/Dialog.h"

class CColorPickerBtn;

class CDlgColorProcess : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 156,
        IDC_FROM = 1096,
        IDC_TO = 1017,
        IDC_REPLACE = 1163,
        IDC_SWAP = 1164,
        IDC_ADD = 1165,
        IDC_LAMPS = 1166,
        IDC_DARK = 1167, // the way taken when none of the four above is checked
        IDC_PICKER_FROM = 1092,
        IDC_PICKER_TO = 1093,
        IDC_SWAP_KIND = 1023,
        IDC_AMOUNT = 1014,
        IDC_BLUE = 1016,
        IDC_GREEN = 1035,
        IDC_RED = 1034,
    };

    explicit CDlgColorProcess(QWidget* parent = nullptr);

    CColorPickerBtn* m_pickerTo = nullptr;
    CColorPickerBtn* m_pickerFrom = nullptr;

    bool OnInitDialog() override;
    // A bad range selects the offending edit with "Parameter mistake!"; the lamps way with a
    // layout whose grid is not the frames' size shows "Size error!"; both keep the dialog open.
    void OnOK() override;

private:
    void refuse(int id);
};
