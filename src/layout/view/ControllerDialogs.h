#pragma once
// The option window's two small dialogs: the model dialog (template 201), which offers the
// controller models CT-01 .. CT-09, and the sub-controller dialog (template 255), which offers
// the sub-controller types CT-10 .. CT-12.
#include "platform/ui/Dialog.h"

#include <QString>

class CDlgAddControler : public gc::Dialog {
    Q_OBJECT
public:
    enum : int { IDD = 201, IDC_MODELS = 1171 };

    explicit CDlgAddControler(QWidget* parent = nullptr);

    // Title, the nine model rows, and the row to select: m_sel, or "ControlerType" of the
    // settings when m_sel is below 0.
    bool OnInitDialog() override;
    // m_sel becomes the selected row.
    void OnOK() override;

    int m_sel = -1;
    QString m_title;
};

class CDlgFenkong : public gc::Dialog {
    Q_OBJECT
public:
    enum : int { IDD = 255, IDC_TYPES = 1261 };

    explicit CDlgFenkong(QWidget* parent = nullptr);

    // The three sub-controller rows; m_sel selected (none at first).
    bool OnInitDialog() override;
    // m_sel becomes the selected position, -1 when none is selected.
    void OnOK() override;

    int m_sel = -1;
};
