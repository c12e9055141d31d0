#pragma once
// A push button that shows one colour and lets the user choose another: from a popup palette
// of 216 colours, 6 greys and 6 pure colours; from any pixel by pressing the button and
// dragging the eyedropper to it; or from the colour dialog, opened by the small button on the
// palette.
//
// A dialog reads the colour with GetColor and sets it with SetColor (which notifies nobody).
// A pick from the palette, the eyedropper or the colour dialog stores the colour and then,
// from the event loop once the palette has closed, emits clicked() and colorPicked(); a pick
// of the colour the button already has notifies too.
//
// The eyedropper reads our own windows with QWidget::grab; other programs' windows only where
// the window system lets us read the screen (X11). Elsewhere a pixel outside our windows
// leaves the colour as it is.
#include "core/controls/ColorPickerModel.h"

#include <QAbstractButton>
#include <QCursor>
#include <QPointer>

#include <functional>
#include <optional>

class CColorPalette;

class CColorPickerBtn : public QAbstractButton {
    Q_OBJECT
public:
    explicit CColorPickerBtn(QWidget* parent = nullptr);
    ~CColorPickerBtn() override;

    COLORREF GetColor() const { return m_color; }
    // Stores the colour and repaints; no notification.
    void SetColor(COLORREF color);

    // The palette while it is open, else null. One palette is open at a time.
    QWidget* PaletteWindow() const;
    bool IsPaletteOpen() const { return m_paletteOpen; }
    // Opens the palette as a press at the global point does (the release is still to come).
    void OpenPalette(QPoint globalPress);

    // The colour of the pixel at a global point, when it can be read.
    using Sampler = std::function<std::optional<COLORREF>(QPoint global)>;
    // Replaces where the eyedropper reads pixels outside the palette (an empty function
    // restores the screen).
    void SetSampler(Sampler sampler);
    // Our own windows through QWidget::grab; elsewhere the X11 screen when the application
    // runs on it; none otherwise.
    static std::optional<COLORREF> SampleScreen(QPoint global);

    // Runs the colour dialog on an initial colour: the chosen colour, or none on Cancel.
    using ColorDialog = std::function<std::optional<COLORREF>(COLORREF initial, QWidget* parent)>;
    // Replaces the colour dialog (an empty function restores QColorDialog).
    void SetColorDialog(ColorDialog dialog);

    const QCursor& EyedropperCursor() const { return m_eyedropper; }

    // The cell the palette highlighted when it last closed; it is highlighted again at the
    // next opening, by any button.
    static int LastHighlightedCell();
    static void ResetPaletteMemory();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void colorPicked(COLORREF color);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend class CColorPalette;
    void OpenPaletteAt(QPoint globalPress, bool byPress);
    // The palette ends: with a pick of colour, or without one.
    void PaletteClosed(bool pick, COLORREF color);
    void MoreColors();
    void NotifyLater();

    COLORREF m_color;
    QPointer<CColorPalette> m_palette;
    bool m_paletteOpen = false;
    QCursor m_eyedropper;
    Sampler m_sampler;
    ColorDialog m_colorDialog;
};

// Conversions between colour values and QColor (alpha dropped).
QColor ToQColor(COLORREF c);
COLORREF FromQColor(const QColor& c);
