#pragma once
// The frame operations dialog (template 4009) of frame view command 32910: a range of frames
// (from, to: 1-based) and two pages, Move (template 244) and Transition (template 245). OK
// runs the operation of the page shown (FrameOperate.h) and closes; a range that does not fit
// shows "Parameter mistake!", selects the offending edit and keeps the dialog open.
#include "core/controls/PropertySheet.h"
#include "platform/ui/Dialog.h"

#include <cstdint>

class IGeneratorHost;
class QTabWidget;

// The Move page: direction (radio group 1163: left, right, up, down), step (edit 1014) and
// accumulate (check 1073).
class CDlgFOMove : public CPropertyPage {
    Q_OBJECT
public:
    enum : int { IDD = 244, IDC_DIRECTION = 1163, IDC_STEP = 1014, IDC_ACCUMULATE = 1073 };
    explicit CDlgFOMove(QWidget* parent = nullptr);

    // Fields <-> controls (save: from the controls).
    void UpdateData(bool save);

    std::int32_t m_direction = 1;
    std::int32_t m_step = 1;
    std::int32_t m_accumulate = 1;
};

// The Transition page: combo 1067 with the 58 transition names ("Random" first).
class CDlgFOSwitch : public CPropertyPage {
    Q_OBJECT
public:
    enum : int { IDD = 245, IDC_TRANSITION = 1067 };
    explicit CDlgFOSwitch(QWidget* parent = nullptr);
    // The selected transition (0: Random).
    int Transition() const;
};

class CDlgFrameOperate : public gc::Dialog {
    Q_OBJECT
public:
    enum : int { IDD = 4009, IDC_FROM = 1096, IDC_TO = 1252 };

    // host: the window side of the run (null: the frame view's).
    explicit CDlgFrameOperate(QWidget* parent = nullptr, IGeneratorHost* host = nullptr);
    ~CDlgFrameOperate() override;

    bool OnInitDialog() override;
    void OnOK() override;

    CDlgFOMove& MovePage() { return *m_pageMove; }
    CDlgFOSwitch& SwitchPage() { return *m_pageSwitch; }
    QTabWidget* Sheet() const { return m_sheet; }
    // Shows page 0 (Move) or 1 (Transition).
    void SetActivePage(int index);

private:
    QTabWidget* m_sheet = nullptr;
    CDlgFOMove* m_pageMove = nullptr;
    CDlgFOSwitch* m_pageSwitch = nullptr;
    IGeneratorHost* m_host = nullptr;
};

// Command 32910 of the frame view: runs the dialog modally over the current set (nothing
// without frames).
void RunFrameOperateDialog(QWidget* parent);
