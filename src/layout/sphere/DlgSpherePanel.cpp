/*
 * Builds the Sphere panel as a title above empty space, and clears g_pDlgSpherePanel when the
 * panel it points to is destroyed.
 */
#include "layout/sphere/DlgSpherePanel.h"

#include <QLabel>
#include <QVBoxLayout>

CDlgSpherePanel* g_pDlgSpherePanel = nullptr;

CDlgSpherePanel::CDlgSpherePanel(QWidget* parent) : CPanelDialog(IDD, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Sphere"), this));
    layout->addStretch(1);
}

CDlgSpherePanel::~CDlgSpherePanel()
{
    if (g_pDlgSpherePanel == this)
        g_pDlgSpherePanel = nullptr;
}
