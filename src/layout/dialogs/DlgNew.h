#pragma once
// The New layout dialog (template 107): grid rows and columns and the shape, flat or sphere.
// The caller presets m_rows and m_cols (the current frame set's size), runs it and reads the
// members after OK. The edits take signed 16-bit numbers; the caller holds the sizes to at
// least 1.
#include "platform/ui/Dialog.h"

#include <cstdint>

class CDlgNew : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 107,
        IDC_FLAT = 1002,   // first button of the shape group (flat = 0)
        IDC_SPHERE = 1005, // second button (sphere = 1)
        IDC_COLS = 1003,
        IDC_ROWS = 1004,
        IDC_OPTION = 1225, // check box whose value no caller reads
    };

    explicit CDlgNew(QWidget* parent = nullptr);

    std::int16_t m_rows = 0;
    std::int16_t m_cols = 0;
    int m_shape = 0; // 0 flat, 1 sphere
    int m_option = 0;

    bool OnInitDialog() override;
    // Exchanges the controls into the members and closes; a text that is no 16-bit number
    // leaves the dialog open, and so does a grid past the layout's limits (with a message
    // naming them; sizes below 1 count as the 1 the caller makes of them).
    void OnOK() override;
};
