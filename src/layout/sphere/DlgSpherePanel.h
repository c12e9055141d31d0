#pragma once
// The Sphere panel (dialog 182), shown in the docking bar with the sphere view. Its effects
// over the sphere model are not built yet; they read and write the LEDs through
// GetSpherePixel / SetSpherePixel of the model (SphereModel.h). For now it is an empty panel.
#include "core/mainframe/PanelDialog.h"

class CDlgSpherePanel : public CPanelDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 182;
    // Builds the panel as a child of parent (the docking bar).
    explicit CDlgSpherePanel(QWidget* parent);
    ~CDlgSpherePanel() override;
};

// The Sphere panel once the sphere view has been shown, else null (owned by the main window).
extern CDlgSpherePanel* g_pDlgSpherePanel;
