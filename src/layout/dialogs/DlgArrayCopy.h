#pragma once
// The array dialog (template 113): how many tiles across and down a counted array of tiles
// takes. The opener presets m_cols and m_rows (the counts that fit the grid) and reads them
// back after OK.
#include "platform/ui/Dialog.h"

class CDlgArrayCopy : public gc::Dialog {
    Q_OBJECT
public:
    enum : int { IDD = 113, IDC_ROWS = 1153, IDC_COLS = 1154 };
    // The largest count an edit takes.
    static constexpr int kMaxCount = 65535;

    explicit CDlgArrayCopy(QWidget* parent = nullptr);

    int m_cols = 0;
    int m_rows = 0;

    bool OnInitDialog() override;
    // Both counts 0 .. 65535, else the range message and the dialog stays.
    void OnOK() override;
};
