#pragma once
// The pin-set editor (template 199), opened by the light-setting dialog with the controller
// of its selected tab: a set's name, channel count and 64 pins, a quick-entry pin string,
// store and delete of user sets (the six built-ins stay), and the controller test files.
// It works on g_pinSets directly; the opener writes "PinSet.dat" when it closes. The rules
// are layout/file/PinSetEditor.h's.
#include "platform/ui/Dialog.h"

#include <QString>

class CCtrlData;
class QComboBox;
class QStringListModel;

class CDlgPinSetting : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 199,
        IDC_FIRST_PIN = 1025, // pins 1..64: 1025..1088
        IDC_LAST_PIN = 1088,
        IDC_COUNT = 1169,
        IDC_NAME = 1180,
        IDC_STORE = 1181,
        IDC_DELETE = 1185,
        IDC_PIN_STRING = 1186,
        IDC_TEST_DATA = 1198,
    };

    explicit CDlgPinSetting(QWidget* parent = nullptr);
    ~CDlgPinSetting() override;

    bool OnInitDialog() override;

    // The handlers (also reached by tests).
    void OnCountChanged();
    void ShowPinSet();
    void ParsePinString();
    void StorePinSet();
    void DeletePinSet();
    void WriteTestData();

    // The controller of the test files (may be null: its IC ids are then written as zeros).
    CCtrlData* m_pCtrl = nullptr;
    // A deleted set was in use: ports of the layout changed their pin set.
    bool m_portsChanged = false;

    QComboBox* Pin(int j) const; // 0-based pin

private:
    int CountField() const;
    void FillNames(int select);

    QStringListModel* m_pinTexts = nullptr;
    bool m_inCount = false;
    bool m_inString = false;
};
