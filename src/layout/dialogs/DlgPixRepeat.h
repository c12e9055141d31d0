#pragma once
// The lamp repeat dialog (template 221): how many copies each lamp of a region gets. With a
// lamp position p (preset by the opener; 0 when the region is more than one cell) it proposes
// the count that makes the lamp end a whole period of its port (layouttransform::RepeatCount),
// the period being the setting "SnapNumber" (section "Main", default 8; a stored value below 1
// counts as 8). With p = 0 the count is 1 and the period cannot be changed. OK takes the count
// and stores the period.
#include "platform/ui/Dialog.h"

class CDlgPixRepeat : public gc::Dialog {
    Q_OBJECT
public:
    enum : int { IDD = 221, IDC_COUNT = 1220, IDC_PERIOD = 1221 };

    explicit CDlgPixRepeat(QWidget* parent = nullptr);

    int m_position = 0;
    int m_count = 0;

    bool OnInitDialog() override;
    // Edit 1221 changed: a period of 2 or more proposes its count anew (not at position 0).
    void OnPeriodChanged();
    // The count 0 .. 65535 and the period 1 .. 65535, else the range message.
    void OnOK() override;

private:
    bool m_ready = false;
};
