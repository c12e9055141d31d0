#pragma once
// The width and height dialog, with an optional kept aspect ratio. The caller presets
// m_width and m_height, runs it and reads them back after OK. Sizes are held to
// m_minSize .. m_maxSize (1 .. 65535 unless the caller holds less): OK refuses anything
// else, naming that range.
#include "core/controls/CommonDialogsModel.h"
#include "platform/ui/Dialog.h"

class CSetSize : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 4002,
        IDC_WIDTH = 1003,
        IDC_HEIGHT = 1004,
        IDC_KEEPRATIO = 1007,
        IDC_WIDTHLABEL = 1051,
    };

    explicit CSetSize(QWidget* parent = nullptr);

    int m_width = 168;
    int m_height = 168;
    // The sizes OK takes (within setsize::kMinSize .. kMaxSize).
    int m_minSize = setsize::kMinSize;
    int m_maxSize = setsize::kMaxSize;

    bool OnInitDialog() override;
    void OnOK() override;

    // The user changed one edit: with the ratio kept, the other follows from the sizes the
    // dialog was opened with (nothing when the side divided by is 0 or the text is no number).
    void OnWidthEdited();
    void OnHeightEdited();
};
