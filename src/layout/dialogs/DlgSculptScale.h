#pragma once
// The layout scale dialog (template 272): scale factors and shifts of the whole layout. OK
// takes the six values; unless both scales are above 0 nothing happens and the dialog stays.
// Otherwise m_apply (the opener's: the layout scaled in place, layouttransform::ScaleLayout)
// runs, and the dialog closes when it did the scale (it refuses a grid that would be empty or
// too large; the dialog then stays too).
#include "layout/transform/LayoutScale.h"
#include "platform/ui/Dialog.h"

#include <functional>

class CDlgSculptScale : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 272,
        IDC_SCALE_X = 1291,
        IDC_SCALE_Y = 1292,
        IDC_OFFSET_Y = 1293,
        IDC_EXTRA_ROWS = 1294,
        IDC_OFFSET_X = 1295,
        IDC_EXTRA_COLS = 1296,
    };

    explicit CDlgSculptScale(QWidget* parent = nullptr);

    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    int m_offsetX = 0;
    int m_extraCols = 0;
    int m_offsetY = 0;
    int m_extraRows = 0;
    std::function<bool(const layouttransform::ScaleParams&)> m_apply;

    layouttransform::ScaleParams Params() const;

    bool OnInitDialog() override;
    void OnOK() override;
};
