#pragma once
// The stagger dialog (template 227): the clipboard's block, one strip of the area (as tall as
// the area: a column strip; else as wide: a row strip), swept across the area with a delay of
// d frames per line, as new frames after a chosen frame.
#include "platform/ui/Dialog.h"

#include <cstdint>

class CDlgCuoWei : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 227,
        IDC_POSITION = 1057,
        IDC_DELAY = 1065,
        IDC_DIRECTION = 1163, // first radio of the group: 0 from the top / left edge
        IDC_DIRECTION_FAR = 1164, // 1 from the bottom / right edge
    };

    explicit CDlgCuoWei(QWidget* parent = nullptr);

    std::int32_t m_direction = 0;

    bool OnInitDialog() override;
    // Without a block nothing happens and the dialog stays; a block of neither shape gives
    // "Size error!" and the dialog stays.
    void OnOK() override;
};
