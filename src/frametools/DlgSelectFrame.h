#pragma once
// The frame range dialog (template 140): asks for a range of frames, from and to, counted from
// 1, and checks it. The caller may preset the limit and the range before running it and reads
// m_from and m_to after IDOK.
#include "platform/ui/Dialog.h"

#include <cstdint>

class CDlgSelectFrame : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 140,
        IDC_FROM = 1014,
        IDC_TO = 1015,
        IDC_FIRST = 1016,
        IDC_LAST = 1017,
    };
    // Each edit takes 1 .. kMaxFrameNumber.
    static constexpr int kMaxFrameNumber = 100000000;

    // From and to are preset to the current frame + 1.
    explicit CDlgSelectFrame(QWidget* parent = nullptr);

    // The highest to allowed; 0 means the number of frames of g_pFrames when OK is pressed.
    std::int32_t m_limit = 0;
    std::int32_t m_from = 1;
    std::int32_t m_to = 1;

    bool OnInitDialog() override;
    // Takes the edits (a value outside 1 .. 100000000 is refused with the standard message); a
    // limit of 0 becomes the frame count; to above the limit or from above to selects the
    // offending edit (to first) and shows "Parameter mistake!"; the dialog then stays open.
    void OnOK() override;
    // Button 1016: from = 1.
    void OnFirst();
    // Button 1017: to = the limit, or the frame count when the limit is below 1.
    void OnLast();

private:
    void selectEdit(int id);
};
