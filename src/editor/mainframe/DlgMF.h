#pragma once
// The frame bar (dialog 128) above the views: the frame slider 1012, the 1-based number of
// the current frame in edit 1013 with its spin 1197, the frames per second in combo 1049
// and the frame-set selector 1236.
//
// Writing a number into edit 1013 (SetDlgItemInt / SetFrameNumber) makes that frame the
// current one, exactly as typing it does: this is how frame-writing operations report the
// new current frame. A number outside the frame list is replaced by the current one.
#include "core/controls/PanelDialog.h"

class QComboBox;
class QLineEdit;
class QScrollBar;

class CDlgMF : public CPanelDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 128;
    static constexpr int kBarId = 59397;
    static constexpr int IDC_SLIDER = 1012;
    static constexpr int IDC_FRAME = 1013;
    static constexpr int IDC_FPS = 1049;
    static constexpr int IDC_SPIN = 1197;
    static constexpr int IDC_SET = 1236;

    explicit CDlgMF(QWidget* parent = nullptr);
    ~CDlgMF() override;

    // Edit 1013.
    void SetFrameNumber(int n) { SetDlgItemInt(IDC_FRAME, n); }
    int FrameNumber() const { return GetDlgItemInt(IDC_FRAME); }
    // The frames per second in use (10..80, 30 at first): the last value of 10..80 typed into
    // combo 1049 or chosen from its list. The combo takes digits only, no number above 80 and
    // completes nothing; when an entry ends (Enter, focus gone) with anything else, it shows
    // this rate again.
    int Fps() const { return m_rate; }

    // Combo 1236: appends the item of set n (1-based) and selects it.
    void AddSetItem(int n);
    // n = 0 empties the combo; otherwise removes item n - 1 and selects item 0.
    void RemoveSetItem(int n);

    // Slider 1012: range 1..count (a range of one frame when there is none), position pos.
    void SetSlider(int count, int pos);
    int SliderPosition() const;

    // The handlers of the controls (public, so keys and tests reach them).
    // Edit 1013 changed: the number becomes the current frame.
    void OnChangeFrameNumber();
    // Typed fps: a value of 10..80 becomes the rate and restarts the playing view's timer at
    // 1000 / fps ms; anything else changes nothing.
    void OnEditChangeFps();
    // List item k chosen: the rate 10 x (k + 1), the playing view's timer at 100 / (k + 1) ms.
    void OnSelChangeFps(int item);
    // The combo shows the rate in use (an entry ended without a rate of 10..80).
    void ShowFps();
    // Spin: the frame number minus delta when that is a frame (the up arrow gives -1).
    void OnDeltaPosSpin(int delta);
    // Set combo: selects that frame set.
    void OnSelChangeSet(int index);

private:
    void restartPlayingTimer(int intervalMs);
    void onSliderMoved(int value);
    // Enter ended an entry of the bar: the shown view takes the keys again.
    void focusShownView();

    QScrollBar* m_slider = nullptr;
    QLineEdit* m_frame = nullptr;
    QComboBox* m_fps = nullptr;
    QComboBox* m_sets = nullptr;
    bool m_restoring = false;
    int m_rate = 30;
};
