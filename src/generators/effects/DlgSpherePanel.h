#pragma once
// The Sphere panel (dialog 182), shown in the docking bar with the sphere view: the frame
// count (edit 1048, 100 at start) and six effects over the LEDs of the sphere model
// (generators/effects/SphereEffects.h): turns about the y axis (1156 / 1157) and the x axis
// (1158 / 1159) either way, and the ring flows inward (1160) and outward (1161).
#include "core/controls/PanelDialog.h"

class CDlgSpherePanel : public CPanelDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 182;
    enum : int {
        IDC_COUNT = 1048,
        IDC_TURN_Y_PLUS = 1156,
        IDC_TURN_Y_MINUS = 1157,
        IDC_TURN_X_PLUS = 1158,
        IDC_TURN_X_MINUS = 1159,
        IDC_RINGS_IN = 1160,
        IDC_RINGS_OUT = 1161,
    };
    // Builds the panel as a child of parent (the docking bar).
    explicit CDlgSpherePanel(QWidget* parent);
    ~CDlgSpherePanel() override;

    // The buttons' effects; each returns the frames made.
    int TurnAboutY(int direction);
    int TurnAboutX(int direction);
    int OnRingsInward();
    int OnRingsOutward();

private:
    int ringFlow(bool inward);
    int turn(bool aboutY, int direction);
};

// The Sphere panel once the sphere view has been shown, else null (owned by the main window).
extern CDlgSpherePanel* g_pDlgSpherePanel;
