#pragma once
// The font dialogs: a font chooser (face, style, size, and with effects underline, strike-out
// and colour) with a sample, and its two extended forms:
//
// - CFontDialogEx adds a "Custom" check box with an explicit character width and height,
//   which the picture and text dialog uses for its text;
// - CFontDialogText never offers effects and adds a multi-line edit with the text itself,
//   which the effect window uses for its text shapes.
//
// The caller presets the font description (and the colour, and the extra members), runs the
// dialog and after OK reads them back.
#include "core/controls/ColorPickerModel.h"
#include "core/model/LogFont.h"
#include "platform/ui/Dialog.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QPaintDevice;
class QVBoxLayout;
class CColorPickerBtn;

// Face, style, size and effects of one font, with a sample.
class CFontChooser : public QWidget {
    Q_OBJECT
public:
    explicit CFontChooser(bool effects, QWidget* parent = nullptr);

    void SetLogFont(const LogFont& lf);
    // The chosen font on the fields of the description set last: height from the point
    // size, weight 400 or 700, italic, face, and with effects underline and strike-out.
    LogFont GetLogFont() const;
    void SetColor(COLORREF c);
    COLORREF GetColor() const;
    bool EffectsShown() const { return m_effects; }

    QFontComboBox* FaceBox() const { return m_face; }
    QComboBox* StyleBox() const { return m_style; }
    QComboBox* SizeBox() const { return m_size; }
    QCheckBox* UnderlineBox() const { return m_underline; }
    QCheckBox* StrikeOutBox() const { return m_strikeOut; }
    CColorPickerBtn* ColorButton() const { return m_color; }
    QLabel* Sample() const { return m_sample; }
    // The point size in the size box (its last valid value while the text is no size).
    int PointSize() const;

signals:
    void changed();

private:
    void UpdateSample();

    bool m_effects;
    LogFont m_base;
    QFontComboBox* m_face = nullptr;
    QComboBox* m_style = nullptr;
    QComboBox* m_size = nullptr;
    QCheckBox* m_underline = nullptr;
    QCheckBox* m_strikeOut = nullptr;
    CColorPickerBtn* m_color = nullptr;
    QLabel* m_sample = nullptr;
    int m_lastPointSize = 10;
};

// The framework's font dialog: the chooser, room for more controls on the right and below,
// OK and Cancel. Flags: logfont::CF_SCREENFONTS, logfont::CF_EFFECTS. The printer context is
// not used (screen fonts are offered).
class CFontDialog : public gc::Dialog {
    Q_OBJECT
public:
    CFontDialog(const LogFont* initial = nullptr, std::uint32_t flags = logfont::CF_EFFECTS | logfont::CF_SCREENFONTS,
                QPaintDevice* printerDc = nullptr, QWidget* parent = nullptr);

    // The description shown at the start and, after OK, the chosen one.
    LogFont m_lf;
    // The colour of the effects (black after construction).
    COLORREF m_color = 0;

    LogFont GetLogFont() const { return m_lf; }
    COLORREF GetColor() const { return m_color; }
    std::uint32_t Flags() const { return m_flags; }
    CFontChooser* Chooser() const { return m_chooser; }

    bool OnInitDialog() override;
    // Takes the font and the colour from the chooser and ends the dialog.
    void OnOK() override;

protected:
    // Extra controls go here.
    QVBoxLayout* RightColumn() const { return m_right; }
    QVBoxLayout* BottomArea() const { return m_bottom; }
    // The chooser's values into m_lf and m_color.
    void TakeFont();

private:
    std::uint32_t m_flags;
    CFontChooser* m_chooser = nullptr;
    QVBoxLayout* m_right = nullptr;
    QVBoxLayout* m_bottom = nullptr;
};

class CFontDialogEx : public CFontDialog {
    Q_OBJECT
public:
    enum : int { IDC_CUSTOM = 1019, IDC_CHARWIDTH = 1003, IDC_CHARHEIGHT = 1004 };
    // Explicit character sizes are 16-bit: 1 .. 32767.
    static constexpr int kMinCharSize = 1;
    static constexpr int kMaxCharSize = 32767;

    CFontDialogEx(const LogFont* initial = nullptr, std::uint32_t flags = logfont::CF_EFFECTS | logfont::CF_SCREENFONTS,
                  QPaintDevice* printerDc = nullptr, QWidget* parent = nullptr);

    std::uint8_t m_explicitSize = 0;
    std::int16_t m_charWidth = 16;
    std::int16_t m_charHeight = 16;

    bool OnInitDialog() override;
    // With "Custom" set, the two numbers (refused outside 1 .. 32767); cleared, the width and
    // the height stay as they were.
    void OnOK() override;

private:
    void UpdateSizeEdits();
};

class CFontDialogText : public CFontDialog {
    Q_OBJECT
public:
    enum : int { IDC_TEXT = 1063 };

    // The flags without CF_EFFECTS: no underline, strike-out or colour is offered.
    CFontDialogText(const LogFont* initial = nullptr, std::uint32_t flags = logfont::CF_SCREENFONTS,
                    QPaintDevice* printerDc = nullptr, QWidget* parent = nullptr);

    QString m_text;

    bool OnInitDialog() override;
    void OnOK() override;
};
