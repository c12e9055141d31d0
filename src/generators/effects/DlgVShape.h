#pragma once
// The V-shape panel (dialog 4007): the child panel of the Design tab's category 11. Passes
// (1048, 1 .. 1000), shape (radio group 1163: sweep, cross sweep, fold sweep) and slope
// (1058, 1 .. 9999); a click on an item of the category (or a digit key) calls Generate.
#include "core/controls/PanelDialog.h"
#include "generators/effects/EffectParams.h"

#include <cstdint>
#include <optional>

class CDlgVShape : public CPanelDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 4007;
    static constexpr int IDC_PASSES = 1048;
    static constexpr int IDC_SLOPE = 1058;
    static constexpr int IDC_SWEEP = 1163;
    static constexpr int IDC_CROSS = 1164;
    static constexpr int IDC_FOLD = 1165;

    explicit CDlgVShape(QWidget* parent);

    // The exchange with validation: the values, or none after the standard message ("Please
    // enter an integer between 1 and 1000.") with the offending edit selected.
    std::optional<design::VShapeParams> UpdateData();
    // Item 0 Left, 1 Right, 2 Up, 3 Down: the sweep of the chosen shape into the frame set
    // (with the 5-channel frames in W/Y mode). Nothing after a failed exchange or for an item
    // above 3.
    void Generate(std::int8_t item);

    int m_passes = 1;
    int m_shape = 1;
    int m_slope = 1;
};
