#pragma once
// The capture frame (a borderless, translucent window with a red border that marks the area
// the capture records; dragging inside moves it, the 3-pixel edge bands size it; two
// magnifying boxes beside its corners) and the finder tool (press it and drag over another
// window: the capture frame snaps onto that window's client area).
#include "frametools/capture/GatherLogic.h"
#include "frametools/capture/X11Screen.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace capture {

class MagnifierBox;

class CGatherWnd : public QWidget {
    Q_OBJECT
public:
    explicit CGatherWnd(QWidget* owner = nullptr);
    ~CGatherWnd() override;

    // Translucent again (after a video was played in it opaque): alpha 98 where a compositor
    // runs, else only the border band shows (a window mask), so that the area stays visible.
    void MakeTranslucent();
    // Opaque, the whole area shown (a video plays inside).
    void MakeOpaque();
    // The rectangle on the screen (the window's own, no frame).
    QRect frameRect() const { return geometry(); }
    // Moves and sizes without a report coming back to the caller.
    void setFrameRect(const QRect& r);
    // Where the caption is drawn: a tab on the top border (kept in the mask without a compositor).
    QRect captionRect() const { return caption().rect; }
    // The magnifying boxes, for tests (null when not shown).
    QWidget* magnifier(int i) const;

signals:
    // Every move or size made by the user or the finder.
    void rectChanged(const QRect& r);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void report();
    void updateMask();
    // The caption as it fits the frame's width: its font, its (perhaps shortened) text, its tab.
    struct Caption {
        QFont font;
        QString text;
        QRect rect;
    };
    Caption caption() const;
    void updateMagnifiers();

    bool m_translucent = true;
    bool m_quiet = false;
    // Own dragging where the window manager does not move or size the window.
    Band m_dragBand = Band::Move;
    bool m_dragging = false;
    QPoint m_dragStart;
    QRect m_dragRect;
    MagnifierBox* m_boxes[2] = {nullptr, nullptr};
};

class CFinderTool : public QLabel {
    Q_OBJECT
public:
    using Locator = std::function<std::optional<FoundWindow>(QPoint global)>;
    explicit CFinderTool(QWidget* parent = nullptr);
    // What finds the window under the pointer (tests install a fake); the default asks X11,
    // leaving out the program's own windows.
    void setLocator(Locator l) { m_locator = std::move(l); }
    bool dragging() const { return m_dragging; }

signals:
    // The frame belongs at this rectangle (the found window's client area).
    void found(const QRect& frame);

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void track(QPoint global);
    void showIcon(bool dragging);

    Locator m_locator;
    bool m_dragging = false;
    std::optional<QRect> m_last;
};

} // namespace capture
