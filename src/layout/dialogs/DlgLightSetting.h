#pragma once
// The light-setting dialog (template 203): pin set, IC type, grey level and reverse flag of the
// ports of each controller. One tab per controller; the port list shows the shown controller's
// ports, several rows selectable; Apply gives the selected port numbers the chosen settings in
// the shown controller and in every controller after it, then sets the W/Y channel flags from
// all ports of all controllers. The rules live in LightSettingModel; this is the window.
//
// The caller sets m_ctrl (the controller selected in the option window) before DoModal and
// reads m_modified afterwards (the layout view's modified flag).
#include "layout/file/IcTypes.h"
#include "platform/ui/Dialog.h"


class CListHeader;
class QButtonGroup;
class QComboBox;
class QTabBar;
class QTableWidget;

class CDlgLightSetting : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 203,
        IDC_GREY = 1024,
        IDC_PINSET = 1064,
        IDC_ICTYPE = 1174,
        IDC_REVERSE = 1175,
        IDC_TABS = 1178,
        IDC_PORTS = 1172,
        IDC_CLASS1 = 1180,
        IDC_CLASS2 = 1181,
        IDC_CLASS3 = 1182,
        IDC_CLASS4 = 1184,
        IDC_PINSETTING = 1179,
        IDC_APPLY = 1183,
    };
    static constexpr int kGreyLevels = 16;
    static constexpr int kDefaultGrey = 7;

    explicit CDlgLightSetting(QWidget* parent = nullptr);
    ~CDlgLightSetting() override;

    // The controller shown first (index into g_ctrlData).
    int m_ctrl = 0;
    // Set by Apply: the layout has changed.
    bool m_modified = false;

    bool OnInitDialog() override;

    // Reads "CtrlType.ini" into the IC-type list when it is still empty and lists every type
    // in control 1174.
    void LoadCtrlTypes();
    // Shows the ports of a controller; the controls show the last port's settings.
    void FillPortList(int ctrl);
    // The IC-type lookups over this dialog's list (class button state for IcIdAt).
    int ClassOfIcId(unsigned id) const { return m_icTypes.ClassOfIcId(id); }
    int FindIcTypeIndex(unsigned id) const;
    std::uint8_t IcIdAt(int position) const { return m_icTypes.IcIdAt(position, CheckedClass()); }
    // The class of the first checked class button (1..4), 0 when none is checked.
    int CheckedClass() const;

    // Button 1183.
    void ApplyToPorts();
    // Button 1179: the pin-set editor, then the pin-set list again and "PinSet.dat" written.
    void OnPinSetting();
    // Class buttons: the IC list filtered by that class, its drop-down opened.
    void OnClassButton(int cls);
    // A row became selected: the controls show that port's stored settings.
    void OnPortItemChanged(int row);

    // The controller index of the shown tab.
    int ShownController() const;
    // Port number of a row (kept as the row's item data).
    int PortOfRow(int row) const;
    // The header with the select-all box.
    CListHeader* header() const { return m_header; }

private:
    void FillPinSetNames(int select);
    void FillIcList(int cls);
    void CheckClass(int cls);
    void RestoreControls(int ctrl, int port);
    void SetRowTexts(int row, int ctrl, int port);
    QString GreyText(int grey) const;

    IcTypeList m_icTypes;
    QTabBar* m_tabs = nullptr;
    QTableWidget* m_ports = nullptr;
    QComboBox* m_pinSet = nullptr;
    QComboBox* m_icType = nullptr;
    QComboBox* m_grey = nullptr;
    CListHeader* m_header = nullptr;
    // Positions in m_icType -> index into m_icTypes.types().
    std::vector<int> m_icShown;
};
