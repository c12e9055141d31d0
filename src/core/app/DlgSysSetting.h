#pragma once
// The settings dialog: version check at start, packing of saved documents, the paint
// program, the frame view's cell multipliers and the language.
#include "platform/ui/Dialog.h"

#include <cstdint>

class CDlgSysSetting : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 195,
        IDC_AUTOCHECK = 1190,
        IDC_COMPRESS = 1192,
        IDC_PAINTPATH = 1258,
        IDC_BROWSE = 1074,
        IDC_CELLMULX = 1003,
        IDC_CELLMULY = 1004,
        IDC_LANGUAGE = 1300,
    };
    static constexpr int kMinCellMul = 1;
    static constexpr int kMaxCellMul = 100;

    explicit CDlgSysSetting(QWidget* parent = nullptr);

    std::int32_t m_autoCheckVersion = 0;
    std::int32_t m_compress = 0;
    // Read back after OK: true when another language was chosen than the running one.
    bool m_languageChanged = false;

    // OK writes every value to the settings file in one write, then takes them; when the
    // write fails it says so and the dialog stays open with nothing taken.

    bool OnInitDialog() override;
    void OnOK() override;
    void OnBrowsePaintProgram();
};
