#pragma once
// The settings dialog: version check at start, packing of saved documents, the paint
// program, the frame view's cell multipliers and the language.
#include "platform/ui/Dialog.h"

#include <QKeySequence>
#include <QString>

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
        IDC_CAPTURE_START_KEY = 1301,
        IDC_CAPTURE_STOP_KEY = 1302,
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

    // The version check and (without a "rar" program) the packing do nothing here: they are
    // shown unavailable, with these reasons as their tooltips, and OK keeps their stored values.
    static QString NoVersionCheckText();
    static QString NoPackerText();
    static QString SameCaptureKeysText(const QKeySequence& key);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnBrowsePaintProgram();
};
