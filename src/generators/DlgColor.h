#pragma once
// The Color panel of the side panel (dialog 144).
//
// It owns the colour sequence that every generator paints with: built from the 7 x 16 palette
// (a rubber band over its cells, with Ctrl and Shift choosing how), from the colour picker 1040
// and from gradients between colours; shown as a strip with the read marker above it, which
// the user drags to choose the entry the next generated frame uses. It keeps the library of
// saved sequences ("ColorLib.clr"), holds the drawing state that the frame view reads at each
// mouse event (tool, colour, pen width, fill flag) and sets the background colour of new frames
// through the background picker 1044.
//
// While the panel exists it is the colour sequence source of the frame model
// (SetColorSequenceSource): the fills and generators read the entries and move the read
// position through the functions of core/model/ColorSequence.h.
#include "core/model/ColorSequence.h"
#include "core/controls/PanelDialog.h"
#include "generators/ColorLibrary.h"
#include "generators/ColorSequenceModel.h"

#include <QPixmap>
#include <QRect>

#include <array>
#include <cstdint>
#include <vector>

class CColorPickerBtn;
class CXPButton;
class QComboBox;

class CDlgColor : public CPanelDialog, public IColorSequenceSource {
    Q_OBJECT
public:
    static constexpr int IDD = 144;
    // Controls of the panel.
    static constexpr int IDC_STRIP = 1033;      // placeholder of the strip, shown while the sequence is empty
    static constexpr int IDC_COUNT = 1018;      // shows the entry count
    static constexpr int IDC_COLOR = 1040;      // current colour (drawing colour of the frame view)
    static constexpr int IDC_BACKGROUND = 1044; // background colour of new frames
    static constexpr int IDC_CLEAR = 1041;
    static constexpr int IDC_DELETE = 1042;
    static constexpr int IDC_BY_STEP_SIZE = 1163;
    static constexpr int IDC_BY_STEP_COUNT = 1164;
    static constexpr int IDC_STEP_SIZE = 1043;
    static constexpr int IDC_STEP_COUNT = 1045;
    static constexpr int IDC_W_RULE = 1279;
    static constexpr int IDC_Y_RULE = 1278;
    static constexpr int IDC_LIBRARY = 1089;
    static constexpr int IDC_LIB_SAVE = 1090;
    static constexpr int IDC_LIB_DELETE = 1091;
    // Tool buttons 1256..1261: selection, pencil, line, rectangle, ellipse, flood fill.
    static constexpr int IDC_TOOL_FIRST = 1256;
    static constexpr int IDC_TOOL_LAST = 1261;
    static constexpr int IDC_PEN_WIDTH = 1136;
    static constexpr int IDC_FILL = 1137;
    // The tool tip over the band above the strip.
    static constexpr int kTipId = 4000;

    // Builds the panel as a child of parent (the side panel's tab control), lists the colour
    // library and shows the panel; while it exists it is the colour sequence source.
    explicit CDlgColor(QWidget* parent);
    ~CDlgColor() override;

    // ---- the drawing state the frame view reads ----
    // Tool index 0..5 (0 selection, 1 pencil, 2 line, 3 rectangle, 4 ellipse, 5 flood fill).
    std::uint16_t ToolIndex() const { return m_tool; }
    // Drawing colour: the colour of picker 1040 as 0x00BBGGRR.
    std::uint32_t GetColor() const;
    void SetColor(std::uint32_t colorRef);
    // Pen width: the signed number in control 1136.
    int PenWidth() const;
    // Fill flag: check box 1137.
    bool IsFilled() const;

    // ---- the sequence ----
    // Appends one colour (on an empty sequence) or a gradient from the last entry to the target
    // (colour, levels (W << 8) | Y, 5-channel colour), by the gradient controls. An addition past
    // 32767 entries is refused with a message.
    colorseq::AddResult AddColour(COLORREF colour, std::uint16_t levels, COLORREF colourWY);
    // AddColour with the target's levels and 5-channel colour from the W and Y rules.
    colorseq::AddResult AddColourByRules(COLORREF colour);
    // One entry by the W and Y rules (refused with a message past the limit).
    colorseq::AddResult AppendColour(COLORREF colour);
    int Count() const { return m_sequence.Count(); }
    int ReadPos() const { return m_sequence.ReadPos(); }
    // The rules and the gradient as the controls set them.
    colorseq::AppendRules Rules() const;
    colorseq::GradientSettings Gradient() const;

    // IColorSequenceSource
    std::span<const ColorSeqEntry> ColorSequenceEntries() const override { return m_sequence.m_entries; }
    int ColorReadPosition() const override { return m_sequence.ReadPos(); }
    void SetColorReadPosition(int position) override;
    void ShowColorSequence() override { update(); }

    // ---- the library ----
    // Selection change of combo 1089: item 0 the default sequence, item n entry n of the library.
    void LoadFromLibrary();
    // Button 1090: asks for a name and saves the sequence as a new library entry.
    void SaveToLibrary();
    // Button 1091: deletes the selected library entry from the file and the list.
    void DeleteFromLibrary();
    const ColorLibrary& Library() const { return m_library; }

    // ---- the buttons and pickers, with the keys held ----
    void OnClear();
    void OnDelete(Qt::KeyboardModifiers keys);
    // Picker 1040 closed with a colour: with Ctrl the colour is added (gradient).
    void OnColourPicked(COLORREF colour, Qt::KeyboardModifiers keys);
    // Picker 1044 closed with a colour: it becomes the background colour of new frames.
    void OnBackgroundButton();
    void OnToolButton(int index);

    // ---- geometry, in client coordinates ----
    // Where the strip is drawn (the window rectangle of control 1033).
    QRect StripRect() const;
    // The band above the strip that holds the read marker and the tool tip 4000.
    QRect BandRect() const;
    // x of the read marker's tip.
    int MarkerX() const;
    // The tool tip's text: the 1-based read position.
    QString ToolTipText() const { return QString::number(m_sequence.ReadPos() + 1); }
    bool IsDraggingMarker() const { return m_dragMode == 2; }

    // The sequence (entries and read position). Edit through the panel so that the strip and
    // the count follow; after a direct change call Refresh().
    ColorSequenceModel m_sequence;
    // Shows the count in edit 1018 and redraws the strip.
    void Refresh();

    // A thumbnail of a sequence for the library list: the colours stretched over 64 x 16 on
    // black, black transparent.
    static QPixmap Thumbnail(std::span<const std::uint32_t> rgbColours);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void buildControls();
    void setToolPictures();
    void listLibrary(const ColorLibrary& library);
    void showAddRefused();
    // Reads the library file afresh: true when it is what the list shows; otherwise tells the
    // user (damaged file, or changed elsewhere: the list is rebuilt) and returns false.
    bool libraryUnchanged();
    void selectLibraryItemQuietly(int index);
    void updateCursor(QPoint p);
    void dragMarkerTo(int x);

    std::uint16_t m_tool = 0;
    QString m_tip;
    std::array<int, 4> m_band{0, 0, 0, 0}; // rubber band: start x, start y, end x, end y; start x 0 = none
    std::uint8_t m_dragMode = 0;
    std::vector<QPixmap> m_thumbs;
    std::array<CXPButton*, 6> m_toolButtons{};
    CColorPickerBtn* m_bgPicker = nullptr;
    CColorPickerBtn* m_colourPicker = nullptr;
    QComboBox* m_libraryCombo = nullptr;
    ColorLibrary m_library;
    colorlib::ReadStatus m_libraryStatus = colorlib::ReadStatus::Missing;
    int m_librarySel = 0;
};

// Asks for the name of a sequence saved to the library. OK with a name that would break the
// library's names file shows a message and keeps the dialog open.
class CDlgColorName : public gc::Dialog {
    Q_OBJECT
public:
    static constexpr int IDD = 145;
    static constexpr int IDC_NAME = 1000;
    explicit CDlgColorName(QWidget* parent = nullptr);
    void OnOK() override;
    QString m_name;
};

// The Color panel while the main window has it, else null (not owned).
extern CDlgColor* g_pDlgColor;
