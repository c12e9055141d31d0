#pragma once
// The Tool panel of the effect window (dialog 4005) in the docking bar: the twelve drawing
// tools, the drawing properties (applied at once to the selected shapes), the box of the last
// selected shape and the check list of the canvas layers (checked = visible).
#include "canvas/CanvasGeometry.h"
#include "core/controls/PanelDialog.h"

#include <array>
#include <cstdint>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QToolButton;
class CColorPickerBtn;
class CGraphic;

class CDlgDrawTool : public CPanelDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 4005;
    static constexpr int IDC_TOOL_FIRST = 1123; // 1123 .. 1134: tools 0 .. 11
    static constexpr int IDC_COLOR = 1135;
    static constexpr int IDC_PEN_WIDTH = 1136;
    static constexpr int IDC_FILLED = 1137;
    static constexpr int IDC_CORNER = 1138;
    static constexpr int IDC_X = 1139, IDC_Y = 1140, IDC_W = 1003, IDC_H = 1004;
    static constexpr int IDC_LAYERS = 1216;
    static constexpr int IDC_ADD_LAYER = 1146, IDC_DELETE_LAYER = 1042, IDC_LAYER_UP = 1148, IDC_LAYER_DOWN = 1043;

    // Builds the panel as a child of parent (the docking bar) and shows it. The layers there
    // are get their default names.
    explicit CDlgDrawTool(QWidget* parent);
    ~CDlgDrawTool() override;

    // Empties the effect window's shape selection, fills the layer list from g_layerList
    // (checked = visible) and selects the last layer; a current layer no longer in the list
    // gives way to the last one.
    void RefreshLayerList();
    // What new shapes take.
    canvas::DrawProps Props() const;
    // Shows a shape's box in the four edits without applying anything.
    void ShowBox(const CGraphic& g);
    // The box of the last selected shape, or empty edits when nothing is selected. While a
    // box edit typed by the user is being applied the edits keep what was typed.
    void ShowSelectionBox(const std::vector<CGraphic*>& selection);
    // Shows tool k pressed and gives it to the effect window.
    void SelectTool(int k);

    void OnColor();
    void OnPenWidthEdit();
    void OnPenWidthSelect(int item);
    void OnFilled();
    void OnCornerChange();
    // Box edit e (0 x, 1 y, 2 width, 3 height) typed by the user.
    void OnBoxEdit(int e);
    void OnLayerSelChange(int i);
    void OnAddLayer();
    void OnDeleteLayer();
    void OnLayerUp();
    void OnLayerDown();

    std::int8_t m_tool = 0;
    std::int16_t m_curLayerIndex = 0;
    std::int16_t m_layerCounter = 0;
    std::uint32_t m_color = 0x000000FFu; // COLORREF: red
    std::uint8_t m_penWidth = 1;

    // The layer check list: one checkable item per layer, in list order.
    QListWidget* m_layerCheckList = nullptr;
    std::array<QToolButton*, 12> m_toolButtons{};
    CColorPickerBtn* m_colorButton = nullptr;
    QComboBox* m_penCombo = nullptr;
    QCheckBox* m_filledBox = nullptr;
    QLineEdit* m_cornerEdit = nullptr;
    std::array<QLineEdit*, 4> m_boxEdits{};

private:
    void Repaint();
    // A property went to the selected shapes: the document is marked when there were any,
    // and the canvas repaints.
    void SelectionEdited();
    // The layers changed (visibility, order, a layer added): the document is marked.
    void LayersEdited();
    void FillList(int select);
    QButtonGroup* m_toolGroup = nullptr;
    bool m_applyingBox = false;
};

// The Tool panel once the effect window has been shown, else null (owned by the main window).
extern CDlgDrawTool* g_pDlgDrawTool;

// The canvas's first layer, made when g_layerList holds none (named "%dTh layer" with 1 and
// listed in the Tool panel when there is one); the last layer either way.
class CLayer;
CLayer* EnsureFirstLayer();
