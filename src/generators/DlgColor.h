#pragma once
// The Color panel of the side panel (dialog 144): the drawing state the frame view reads at
// each mouse event (tool, colour, pen width, fill flag), the background button and the
// colour sequence that the fills paint with. The sequence editor and the colour library
// come with the effect generators; until then the sequence is what m_sequence holds.
#include "core/model/ColorSequence.h"
#include "core/ui/PanelDialog.h"

#include <cstdint>

class CColorPickerBtn;

class CDlgColor : public CPanelDialog, public IColorSequenceSource {
    Q_OBJECT
public:
    static constexpr int IDD = 144;
    // Tool buttons 1256..1261: selection, pencil, line, rectangle, ellipse, flood fill.
    static constexpr int IDC_TOOL_FIRST = 1256;
    static constexpr int IDC_TOOL_LAST = 1261;
    static constexpr int IDC_COLOR = 1040;
    static constexpr int IDC_PEN_WIDTH = 1136;
    static constexpr int IDC_FILL = 1137;
    static constexpr int IDC_BACKGROUND = 1044;

    // Builds the panel as a child of parent (the side panel's tab control) and shows it;
    // while it exists it is the colour sequence the fills read.
    explicit CDlgColor(QWidget* parent);
    ~CDlgColor() override;

    // The drawing state: tool index 0..5 (0 selection, 1 pencil, 2 line, 3 rectangle,
    // 4 ellipse, 5 flood fill); drawing colour of the colour button 1040 as 0x00BBGGRR; pen
    // width as the signed number in control 1136; fill flag (check box 1137).
    std::uint16_t ToolIndex() const { return m_tool; }
    std::uint32_t GetColor() const;
    void SetColor(std::uint32_t colorRef);
    int PenWidth() const;
    bool IsFilled() const;

    // Button 1044: the background colour becomes the colour of the colour button.
    void OnBackgroundButton();

    // The colour sequence.
    std::span<const ColorSeqEntry> ColorSequenceEntries() const override { return m_sequence.m_entries; }
    ColorSequence m_sequence;

private:
    void setTool(int index);
    std::uint16_t m_tool = 0;
    CColorPickerBtn* m_colorButton = nullptr;
};

// The Color panel while the main window has it, else null (not owned).
extern CDlgColor* g_pDlgColor;
