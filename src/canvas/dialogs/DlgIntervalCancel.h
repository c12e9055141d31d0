#pragma once
// The interval cancel dialog (template 226): thins the selection, keeping N shapes and then
// dropping M, over and over. The shapes stay in their layer; no undo step is recorded.
#include "platform/ui/Dialog.h"

#include <vector>

class CGraphic;

class CDlgIntervalCancel : public gc::Dialog {
    Q_OBJECT
public:
    enum : int { IDD = 226, IDC_KEEP = 1014, IDC_DROP = 1015 };

    // selection: the effect window's; null makes OK only close.
    explicit CDlgIntervalCancel(std::vector<CGraphic*>* selection, QWidget* parent = nullptr);

    void OnOK() override;

    int m_keep = 1;
    int m_drop = 1;

private:
    std::vector<CGraphic*>* m_selection;
};
