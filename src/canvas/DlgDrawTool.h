#pragma once
// The Tool panel of the effect window (dialog 4005) in the docking bar: the drawing tools
// and the check list of the canvas layers (checked = visible). The tools come with the
// canvas; for now the panel holds the layer list.
#include "core/mainframe/PanelDialog.h"

class QListWidget;

class CDlgDrawTool : public CPanelDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 4005;
    static constexpr int IDC_LAYERS = 1186;

    // Builds the panel as a child of parent (the docking bar) and shows it.
    explicit CDlgDrawTool(QWidget* parent);
    ~CDlgDrawTool() override;

    // Empties the effect window's shape selection, fills the layer list from g_layerList
    // (checked = visible) and selects the last layer.
    void RefreshLayerList();

    // The layer check list: one checkable item per layer, in list order.
    QListWidget* m_layerCheckList = nullptr;
};

// The Tool panel once the effect window has been shown, else null (owned by the main window).
extern CDlgDrawTool* g_pDlgDrawTool;
