#pragma once
// The screen capture dialog (template 105): records the area under the capture frame at a
// fixed rate into pictures, previews them, deletes a range, saves them as a one-set ".vid"
// and, on OK, puts them into the current frame set. File > Screen Capture (32820) opens it.
#include "frametools/capture/CaptureMedia.h"
#include "frametools/capture/GatherLogic.h"
#include "frametools/capture/GatherWnd.h"
#include "platform/ui/Dialog.h"

#include <QTimer>

#include <memory>

class QSlider;
class QLineEdit;

namespace capture {

class PreviewArea;

class CGatherManage : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 105,
        IDC_LEFT = 1117,
        IDC_TOP = 1065,
        IDC_WIDTH = 1003,
        IDC_HEIGHT = 1004,
        IDC_RATE = 1049,
        IDC_MAX = 1100,
        IDC_SLIDER = 202,
        IDC_PREVIEW = 1119,
        IDC_SMOOTH = 1120,
        IDC_START = 1107,
        IDC_STOP = 1112,
        IDC_PLAY = 1110,
        IDC_MEDIA = 1114,
        IDC_DELETE = 1122,
        IDC_SAVE = 1182,
        IDC_FINDER = 1287,
    };
    // The hot keys' ids.
    static constexpr int kHotKeyStart = 0xA010;
    static constexpr int kHotKeyStop = 0xA011;

    explicit CGatherManage(QWidget* parent = nullptr);
    ~CGatherManage() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void StartCapture();
    void StopCapture();
    void StartPreview();
    void OnOpenMedia();
    // The media file chosen by the open button (tests call it with a path).
    void CaptureMediaFile(const QString& path);
    void OnDeleteFrames();
    void SaveVid();
    // Writes the pictures to path; false (message shown) when it fails.
    bool SaveVidTo(const QString& path);
    void ClearFrames();

    GatherSession& session() { return m_session; }
    CGatherWnd* captureFrame() const { return m_frame.get(); }
    CFinderTool* finder() const { return m_finder; }
    // The grabber (tests put a fake in); the X11 grabber by default.
    void setGrabber(std::unique_ptr<Grabber> g) { m_grabber = std::move(g); }
    QTimer& captureTimer() { return m_captureTimer; }
    QTimer& previewTimer() { return m_previewTimer; }
    // One tick of the capture clock (what the timer runs).
    void OnCaptureTick();
    // The fields' values, in step with the capture frame.
    QRect fieldsRect() const;
    // The capture area (the frame's rectangle).
    QRect captureRect() const;

private:
    void onFrameMoved(const QRect& r);
    // While a position or size field is typed in, the capture frame follows the value held to
    // the screen; the text is left as typed. When the edit ends (Return, focus elsewhere), a
    // value that was held shows the value taken and the limit that held it.
    void onLeftTop(int id);
    void onSize(int id);
    void onFieldDone(int id);
    void onSlider(int pos);
    void updateSlider();
    void updateTip();
    void setField(int id, int value);
    void setRunning(bool capturing, bool previewing);

    GatherSession m_session;
    FrameFieldSync m_sync;
    std::unique_ptr<CGatherWnd> m_frame;
    std::unique_ptr<Grabber> m_grabber;
    std::unique_ptr<CaptureMedia> m_media;
    std::unique_ptr<GlobalHotKeys> m_hotKeys;
    CFinderTool* m_finder = nullptr;
    PreviewArea* m_preview = nullptr;
    QSlider* m_slider = nullptr;
    QTimer m_captureTimer;
    QTimer m_previewTimer;
    QSize m_screen;
    bool m_smooth = true;
};

// File > Screen Capture: on X11 hides the main window, runs the dialog and shows the window
// again; elsewhere says that the capture is not available.
void RunScreenCapture(QWidget* mainWindow);

} // namespace capture
