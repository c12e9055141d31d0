#pragma once
// The screen as the capture needs it, on X11 (Xorg, Xvfb): grabbing an area of the root
// window, the window under the pointer (for the finder tool) and global hot keys. Elsewhere
// (Wayland, offscreen) ScreenCaptureAvailable() is false and nothing here does anything.
#include "frametools/capture/CaptureKeys.h"
#include "frametools/capture/GatherLogic.h"

#include <QAbstractNativeEventFilter>
#include <QKeySequence>
#include <QObject>
#include <QRect>
#include <QSet>

#include <optional>
#include <vector>

namespace capture {

// Whether the program runs on an X11 display.
bool ScreenCaptureAvailable();
// Whether a compositing manager runs (translucent windows show as such).
bool HasCompositor();
// The primary screen's size in physical pixels (0 x 0 when there is none).
QSize ScreenSize();

// Grabs areas of the root window (xcb GetImage; QScreen::grabWindow when the image format is
// not the usual 32-bit one). Areas are held to the screen; what lies outside is black.
class X11Grabber : public Grabber {
public:
    Picture Grab(const QRect& area) override;
};

// The top-level window under a screen point, own windows left out: its rectangle (with the
// window manager's frame) and its client's rectangle on the screen.
struct FoundWindow {
    QRect window;
    QRect client;
};
std::optional<FoundWindow> WindowAt(QPoint global, const QSet<quintptr>& ignore);

// Global hot keys: each sequence (a modifier set and one key) grabbed on the root window with
// the Lock and NumLock variants; pressed(id) for each press, while the program runs, also
// when its windows are minimised. Ungrabbed when the object goes.
class GlobalHotKeys : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit GlobalHotKeys(QObject* parent = nullptr);
    ~GlobalHotKeys() override;
    // Grabs the key for pressed(id); says why when it cannot (no X11, a key X11 does not know,
    // another program holds it).
    KeyGrab add(int id, const QKeySequence& key);
    void clear();
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void pressed(int id);

private:
    struct Grab {
        int id;
        quint8 keycode;
        quint16 modifiers;
    };
    std::vector<Grab> m_grabs;
};

} // namespace capture
