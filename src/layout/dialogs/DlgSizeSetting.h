#pragma once
// The picture placement dialog (template 224): where the layout picture lies over the grid,
// in cells (left, top, width, height). Every change is written at once, rounded to the nearest
// tenth, into the rectangle at m_pRect (tenths of a cell: left, top, right, bottom) and
// m_changed runs (the layout view repaints). Apply (1228) takes the four edits first; the
// arrow pairs 1231..1234 step left, top, width and height: up adds 0.1 cell, down takes it
// away. The opener sets the final rectangle after OK and restores the old one after Cancel.
#include "platform/ui/Dialog.h"

#include <array>
#include <functional>

class CDlgSizeSetting : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 224,
        IDC_WIDTH = 1003,
        IDC_HEIGHT = 1004,
        IDC_LEFT = 1139,
        IDC_TOP = 1140,
        IDC_APPLY = 1228,
        IDC_SPIN_LEFT = 1231,
        IDC_SPIN_TOP = 1232,
        IDC_SPIN_WIDTH = 1233,
        IDC_SPIN_HEIGHT = 1234,
    };

    explicit CDlgSizeSetting(QWidget* parent = nullptr);

    float m_height = 0;
    float m_width = 0;
    float m_left = 0;
    float m_top = 0;
    std::array<int, 4>* m_pRect = nullptr;
    std::function<void()> m_changed;

    // The rectangle the four values give (rounded to the nearest tenth).
    std::array<int, 4> Rect() const;

    bool OnInitDialog() override;
    // Button 1228.
    void OnApply();
    // An arrow of spin id: steps +1 up, -1 down.
    void OnSpin(int id, int steps);
    // Takes the edits, as Apply does, and closes.
    void OnOK() override;

private:
    bool TakeEdits();
    void ShowValues();
    void Publish();
};
