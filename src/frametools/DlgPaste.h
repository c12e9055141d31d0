#pragma once
// The paste dialog (template 141): puts the frames of the clipboard's block into the current
// set, inserted after a chosen frame (in order or reversed, the run repeated) or drawn over
// the frames from a chosen one with one of six combinations, mirrored if wished, stretched to
// the area after a question when the sizes differ.
#include "platform/ui/Dialog.h"

class CDlgPaste : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 141,
        IDC_POSITION = 1014,
        IDC_TIMES = 1015,
        IDC_LAST = 1017,
        IDC_MODE = 1023,
        IDC_MIRROR = 1024,
        IDC_BLEND = 1025,
        IDC_REVERSE = 1020,
    };

    explicit CDlgPaste(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // Reads the block; without one the dialog stays. A size question answered No, or a
    // position below what the mode takes, keeps the dialog open with nothing changed.
    void OnOK() override;
    // Button 1017: position = the frame count.
    void OnLast();
    // Combo 1025 is enabled only while the mode is overwrite.
    void OnSelChangeMode();
};
