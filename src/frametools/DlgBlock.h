#pragma once
// The block tool's panel (template 159, modeless): eight arrow buttons that move the frame
// view's selection rectangle or enlarge it by the steps of edits 1099 and 1100. The frame view
// creates it on the first switch to block mode and shows it while block mode is on.
#include "platform/ui/Dialog.h"

#include <array>
#include <cstdint>

class CGlowcastView;

class CDlgBlock : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 159,
        IDC_STEP_X = 1099,
        IDC_STEP_Y = 1100,
        IDC_MOVE = 1163,
        IDC_ENLARGE = 1164,
    };
    static constexpr int kCell = 32;

    explicit CDlgBlock(CGlowcastView* view);

    // Per arrow button: 0 normal, 1 under the mouse, 2 pressed.
    std::array<std::uint8_t, 8> m_buttonState{};
    std::int32_t m_gridLeft = 45;

    // The button whose cell holds the point (panel coordinates), or -1.
    int ButtonAt(QPoint p) const;
    QRect ButtonRect(int button) const;

    void OnMouseMove(QPoint p);
    void OnLButtonDown(QPoint p);
    void OnLButtonUp(QPoint p);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    CGlowcastView* m_view;
};
