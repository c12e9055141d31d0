#pragma once
// The delete and copy dialog (template 4003). Delete mode (m_mode 1): deletes every frame of
// a range or, with the interval, one frame after every n kept; in block mode it clears the
// selection in every frame (or every (n + 1)-th) of the range instead. Copy mode (m_mode 0):
// puts the range (in block mode its selection) on the clipboard with the 5-channel companion
// in W/Y mode, or repeats every frame of the range n times in place.
#include "platform/ui/Dialog.h"

#include <cstdint>

class CDlgDelOrCopy : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 4003,
        IDC_FROM = 1014,
        IDC_TO = 1015,
        IDC_FIRST = 1016,
        IDC_LAST = 1017,
        IDC_DELETE_ALL = 1163,
        IDC_DELETE_INTERVAL = 1164,
        IDC_INTERVAL = 1026,
        IDC_COPY = 1165,
        IDC_REPEAT = 1166,
        IDC_REPEAT_COUNT = 1032,
    };

    explicit CDlgDelOrCopy(QWidget* parent = nullptr);

    // 0 copy mode, 1 delete mode; set before DoModal.
    std::uint8_t m_mode = 0;

    // Shows the controls of the mode; from and to start at the current frame + 1.
    bool OnInitDialog() override;
    void OnOK() override;
    void OnFirst();
    // Button 1017: to = the frame count.
    void OnLast();

private:
    void refuse(int id);
};
