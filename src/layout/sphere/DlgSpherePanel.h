#pragma once
// The Sphere panel (dialog 182), shown in the docking bar with the sphere view. Its controls
// over the sphere model come with the sphere view; for now it is an empty panel.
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
