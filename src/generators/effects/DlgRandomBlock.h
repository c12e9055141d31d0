#pragma once
// The random-block dialog (template 233), opened by items 3 and 4 of the Design tab's
// category "Other": block width (1250) and height (1251), blocks per frame (1016), frame
// count (1048) and style (combo 1023: "Box", "Round", "Spherical", "Highlights"). OK makes the
// frames (generators/effects/RandomBlocks.h) and closes the dialog.
#include "generators/effects/RandomBlocks.h"
#include "platform/ui/Dialog.h"

class CRandomBlock : public gc::Dialog {
    Q_OBJECT
public:
    enum : int { IDD = 233, IDC_WIDTH = 1250, IDC_HEIGHT = 1251, IDC_BLOCKS = 1016, IDC_COUNT = 1048, IDC_STYLE = 1023 };

    explicit CRandomBlock(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;

    // The controls' values.
    design::RandomBlockParams Params() const;
};
