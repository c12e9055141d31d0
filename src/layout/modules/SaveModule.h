#pragma once
// The module-name dialog (template 115): the caller fills the region's width, height and the
// number of lamps taken, and reads the name after OK (at most 15 characters, not empty). The three
// numbers are shown read-only.
#include "platform/ui/Dialog.h"

#include <QString>

class CSaveModule : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 115,
        IDC_COUNT = 1017,
        IDC_HEIGHT = 1153,
        IDC_WIDTH = 1154,
        IDC_NAME = 1180,
    };

    explicit CSaveModule(QWidget* parent = nullptr);

    int m_width = 0;
    QString m_name;
    int m_count = 0;
    int m_height = 0;

    bool OnInitDialog() override;
    // Takes the name and closes; an empty name (or only blanks) is refused with a message and
    // the dialog stays open.
    void OnOK() override;
};
