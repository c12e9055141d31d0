#pragma once
// The layout view's option window (dialog 136) in the docking bar: controllers, ports and
// wiring settings. It exists only while the layout view is shown. Its controls come with the
// layout view; for now it is an empty panel.
#include "core/mainframe/PanelDialog.h"

class CSculptOption : public CPanelDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 136;
    // Builds the window as a child of parent (the docking bar).
    explicit CSculptOption(QWidget* parent);
    ~CSculptOption() override;
};
