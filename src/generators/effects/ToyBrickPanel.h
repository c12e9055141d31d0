#pragma once
// The toy bricks panel (dialog 211): the child panel of the Design tab's category 8, created
// on the category's first selection and shown and hidden with it. Its edits and its own
// direction combo give the values the Toy bricks generator reads.
#include "core/controls/PanelDialog.h"
#include "generators/effects/EffectParams.h"

class CToyBrick : public CPanelDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 211;
    static constexpr int IDC_WIDTH = 1056;
    static constexpr int IDC_HEIGHT = 1057;
    static constexpr int IDC_LANES = 1058;
    static constexpr int IDC_INTERVAL = 1059;
    static constexpr int IDC_STACK_FROM = 1060;
    static constexpr int IDC_DIRECTION = 1061;
    static constexpr int IDC_REBOUND = 1199;

    // Built with the start values 2, 2, 3, 5, 8, 0 and "Not".
    explicit CToyBrick(QWidget* parent);

    // The panel's values (an edit that holds no number counts as 0).
    design::ToyBrickParams Params() const;
};
