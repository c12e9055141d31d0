#pragma once
// A flat owner-drawn button for tool panels: a picture with a transparent colour (an active
// one and an optional idle one), a sunken border while the pointer is over it, a pressed
// border while held or checked, and behind the picture the parent's background (or, without
// a picture, a shaded band).
//
// In check mode (a control made as a check box) a click toggles the check value before the
// clicked() signal reaches the panel; the panels set and clear the current tool's button with
// SetCheck. A double click counts as two clicks.
#include "core/controls/XPButtonModel.h"

#include <QPixmap>
#include <QPushButton>

class CXPButton : public QPushButton {
    Q_OBJECT
public:
    explicit CXPButton(QWidget* parent = nullptr);
    explicit CXPButton(const QString& caption, QWidget* parent = nullptr);
    ~CXPButton() override;

    // Check mode: on for a button that stands for a check box (a click toggles the check).
    void SetCheckMode(bool on);
    bool IsCheckMode() const { return m_checkMode; }

    // Stores the check value (0 or 1) and repaints; the repaint flag is not consulted.
    // Returns 0. In check mode the button's checked state follows, without a signal.
    int SetCheck(int check, bool repaint = true);
    int GetCheck() const { return m_check; }

    // Results of SetBitmaps.
    enum : int { BitmapsDone = 0, BitmapUnreadable = 1, MaskFailed = 2 };
    // The pictures by bitmap resource id: the language's resources first, then the
    // program's (":/lang/<language>/bitmap/<id>" then ":/bitmap/<id>", as .png or .bmp).
    // idleId 0: no idle picture.
    int SetBitmaps(int activeId, COLORREF activeTransparent, int idleId = 0, COLORREF idleTransparent = 0);
    // The pictures themselves; a null active picture leaves the button without pictures.
    // On failure both pictures are dropped.
    int SetBitmaps(const QPixmap& active, COLORREF activeTransparent, const QPixmap& idle = QPixmap(),
                   COLORREF idleTransparent = 0);
    bool HasImage() const { return !m_active.pixmap.isNull(); }

    // The colour pairs: active (hovered or pressed), idle, focus.
    void SetActiveColors(COLORREF background, COLORREF text);
    void SetIdleColors(COLORREF background, COLORREF text);
    void SetFocusColors(COLORREF background, COLORREF text);

    bool IsPointerOver() const { return m_over; }

    QSize sizeHint() const override;

protected:
    // The band behind a button without a picture. Returns 0.
    virtual int OnDrawBackground(QPainter& p, const QRect& r);
    // The border while the pointer is over the button. Returns 0.
    virtual int OnDrawBorder(QPainter& p, const QRect& r);

    void paintEvent(QPaintEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void nextCheckState() override;

private:
    struct ImageSlot {
        QPixmap pixmap; // transparent colour masked out
        int width = 0;
        int height = 0;
        COLORREF transparent = 0;
    };
    static int FillSlot(ImageSlot& slot, const QPixmap& bitmap, COLORREF transparent);
    void SetOver(bool over);
    void CancelHover() { SetOver(false); }

    bool m_over = false;
    bool m_pressed = false;
    bool m_focused = false;
    bool m_disabled = false;
    bool m_checkMode = false;
    COLORREF m_activeBackground = xpbutton::kActiveBackground;
    COLORREF m_activeText;
    COLORREF m_idleBackground = xpbutton::kIdleBackground;
    COLORREF m_idleText;
    COLORREF m_focusBackground = xpbutton::kFocusBackground;
    COLORREF m_focusText;
    int m_check = 0;
    ImageSlot m_active;
    ImageSlot m_idle;
};
