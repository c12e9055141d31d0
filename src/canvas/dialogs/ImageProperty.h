#pragma once
// The picture page of the shape property sheet (template 120): the swing of a picture shape
// (rotation, limit, step, pivot), its colour key (a colour made transparent within a
// tolerance, by a transparency factor) and painting the bitmap in the key colour. The key
// colour is chosen on the colour button or taken with the eyedropper from the preview.
//
// The effect window sets the picture before the sheet opens (none: the page does nothing).
// The bitmap edits are made at once and are followed by m_bitmapChanged (the effect window
// repaints and records an undo step, so that a key made by mistake can be undone); OK stores
// the swing settings.
#include "core/controls/ColorPickerModel.h"
#include "core/controls/PropertySheet.h"

#include <functional>

class CColorPickerBtn;
class CPicture;
class QSlider;

class CImageProperty : public CPropertyPage {
    Q_OBJECT
public:
    enum : int {
        IDD = 120,
        IDC_COLOR = 1135,
        IDC_TOLERANCE = 202,
        IDC_TOLERANCE_TEXT = 1176,
        IDC_SWING_STEP = 1196,
        IDC_ROTATION = 1233,
        IDC_SWING_LIMIT = 1234,
        IDC_PIVOT = 1163, // 1163 .. 1171: pivots 0 .. 8
        IDC_FACTOR = 1175,
        IDC_PREVIEW = 1072,
        IDC_COLOR_KEY = 1235,
        IDC_PAINT_IN_KEY = 1137,
    };
    static constexpr int kDefaultTolerance = 36;

    explicit CImageProperty(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // Button 1235: the colour key with the page's tolerance, key colour and factor.
    void OnColorKey();
    // Button 1137: the bitmap in the key colour, its alpha kept.
    void OnPaintInKey();
    // The eyedropper released at a point of the page: the page's pixel there becomes the key
    // colour; a pixel that cannot be read keeps the colour read before.
    void PickColourAt(QPoint pagePoint);
    // Slider 202 moved: edit 1176 shows its position.
    void OnToleranceChanged(int value);

    COLORREF KeyColour() const;
    CColorPickerBtn* ColourButton() const { return m_colour; }

    // The picture the page edits, or null.
    CPicture* m_pPicture = nullptr;
    // After a bitmap edit.
    std::function<void()> m_bitmapChanged;
    // The colour the eyedropper read last (opaque black before the first read).
    COLORREF m_pickedColour = RgbColor(0, 0, 0);

private:
    // Takes the transparency factor and the tolerance; false when a value cannot be taken.
    bool TakeKeyValues(float& factor, int& tolerance);
    void BitmapChanged();

    CColorPickerBtn* m_colour = nullptr;
    QSlider* m_slider = nullptr;
    QWidget* m_preview = nullptr;
};
