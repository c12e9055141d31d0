#pragma once
// The row and column dialog (template 235) of the frame view: keeps K and drops D rows, and Kc
// and Dc columns, in the 24-bit frames of a range (and their 5-channel twins in W/Y mode),
// over the whole frame or, with the block tool on, the frame view's selection; the freed part
// becomes black (layouttransform::DeleteRowsColsInFrames). Keep 0 with drop 0, or a negative
// count, gives "Parameter mistake!" and the dialog stays. The range is one undo step that
// rewrites its frames; in mini mode the frames are compacted again afterwards.
#include "platform/ui/Dialog.h"

class CRowColDel : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 235,
        IDC_DROP_ROWS = 1016,
        IDC_DROP_COLS = 1017,
        IDC_KEEP_COLS = 1033,
        IDC_FIRST = 1096,
        IDC_KEEP_ROWS = 1141,
        IDC_LAST = 1252,
    };

    explicit CRowColDel(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
};
