#pragma once
// Base of the modeless panels that live inside the main window (the frame bar, the side
// panel and the panels of the views): a dialog with numbered controls shown as a plain
// child widget. Enter and Escape do not end a panel; it lives until its owner deletes it.
#include "platform/ui/Dialog.h"

class CPanelDialog : public gc::Dialog {
    Q_OBJECT
public:
    explicit CPanelDialog(int templateId, QWidget* parent = nullptr);
    ~CPanelDialog() override;

    void OnOK() override {}
    void OnCancel() override {}
};
