#pragma once
// The move, rotate and zoom dialog (template 179): moves, rotates, grows and mirrors the
// selected shapes of the current layer, in place or as numbered copies. Every button takes
// the values first and then does its operation, which repaints the effect window and records
// one canvas undo step; Close leaves the operations done.
#include "canvas/ShapeTransform.h"
#include "platform/ui/Dialog.h"

class CDlgEddyAndZoom : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 179,
        IDC_DX = 1099,
        IDC_DY = 1100,
        IDC_ANGLE = 1101,
        IDC_SX = 1102,
        IDC_SY = 1103,
        IDC_COUNT = 1232,
        IDC_AXIS = 1163, // 1163 left-right, 1164 top-bottom
        IDC_MOVE = 1147,
        IDC_MOVE_COPIES = 1148,
        IDC_ROTATE = 1149,
        IDC_ROTATE_COPIES = 1150,
        IDC_GROW = 1151,
        IDC_GROW_COPIES = 1152,
        IDC_MIRROR = 1153,
        IDC_MIRROR_COPIES = 1154,
    };

    explicit CDlgEddyAndZoom(canvas::ShapeEditContext ctx, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // Takes the controls' values into m_params; false when one cannot be taken.
    bool UpdateData();
    // One of the eight buttons (IDC_MOVE .. IDC_MIRROR_COPIES).
    void OnButton(int id);

    canvas::TransformParams m_params;

private:
    canvas::ShapeEditContext m_ctx;
};
