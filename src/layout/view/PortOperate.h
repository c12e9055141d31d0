#pragma once
// The port-operation dialog (template 114), opened by the layout view's command 32851: port A
// (edit 1215, preset to the current port) and port B (edit 1216), both 1-based, and the
// operation (combo 1023): exchange, unite (A's lamps appended to B) or delete (A's and B's
// lamps removed), on the current controller. Bad ports, and a unite past the port limit, show
// their message and keep the dialog open.
#include "platform/ui/Dialog.h"

#include <QString>

class CPortOperate : public gc::Dialog {
    Q_OBJECT
public:
    enum : int { IDD = 114, IDC_PORT_A = 1215, IDC_PORT_B = 1216, IDC_OPERATION = 1023 };
    enum Operation : int { kExchange = 0, kUnite = 1, kDelete = 2 };

    explicit CPortOperate(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    QString m_message;
    int m_operation = 0;
};
