#pragma once
// The layout view's option window (dialog 136) in the docking bar: the project's controllers
// and which one is current, its port type and port limit, its ports with their lamp counts and
// which are selected, the two wiring options of the auto-wiring, the 16 port colours and the
// display-module choice. The main window makes a new one each time it shows the layout view
// (CSculptView::m_pOption); the layout view's return command deletes it.
//
// The current controller is the selected entry of the controller list (1008); the current
// port is the first of m_selPorts. Each item of the port list (1007) keeps its port index as
// item data, so items can be hidden (closed groups of 16) and relabelled freely.
#include "core/controls/PanelDialog.h"
#include "layout/view/PortColours.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CCtrlData;
class CDisplayModule;
class QButtonGroup;
class QComboBox;
class QTableWidget;
class QTableWidgetItem;

class CSculptOption : public CPanelDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 136,
        IDC_WIRE_ROWS = 1002,
        IDC_WIRE_COLUMNS = 1003,
        IDC_PATH_PLAIN = 1004,
        IDC_PATH_SNAKE = 1005,
        IDC_PATH_MASK = 1006,
        IDC_PORTS = 1007,
        IDC_CONTROLLERS = 1008,
        IDC_ADD_CONTROLLER = 1009,
        IDC_DELETE_CONTROLLER = 1010,
        IDC_MODEL = 1012,
        IDC_SUB_ADD = 1013,
        IDC_SUB_DELETE = 1014,
        IDC_SUB_CHANGE = 1015,
        IDC_MODULES = 1023,
        IDC_SECOND_PORTS = 1056,
        IDC_PORT_COUNT = 1191,
        IDC_PORT_LIMIT = 1211,
        IDC_RETURN = 1277,
        IDC_TYPE_512 = 1280,
        IDC_TYPE_1024 = 1281,
        IDC_TYPE_2048 = 1282,
        IDC_TYPE_GROUP = 1283,
        IDC_TYPE_256 = 1288,
    };
    // Commands of the port list's context menu.
    enum : int {
        ID_PORT_CLEAR = 32920,
        ID_PORT_EXCHANGE = 32921,
        ID_PORT_TO_PATTERN = 32940,
        ID_PORT_INSERT = 32941,
    };

    // Builds the window as a child of parent (the docking bar) and initialises it.
    explicit CSculptOption(QWidget* parent);
    ~CSculptOption() override;

    bool OnInitDialog() override;

    // Refreshes the lamp counts of the items (selectedOnly: only those of m_selPorts), then
    // the current controller's port count (one more than its highest port with a lamp) into
    // control 1191. Nothing without a current controller.
    void UpdatePortList(bool selectedOnly);
    // The port an item (row) of the port list shows, or -1.
    int GetItemPort(int item) const;
    // Position of the current controller in g_ctrlData, or -1.
    int CurrentController() const;
    // The first selected port of the current controller holds a lamp (Copy Port to Pattern).
    bool PortHoldsLamps() const;

    // After the layout view loaded a layout: the controller list anew with the first selected,
    // the port-type buttons of the first controller's lamps per port, the port list refreshed
    // and the port limit from the first controller.
    void OnLayoutLoaded();
    // After a new layout: the controller list keeps its first entry, selected, and the port
    // list is refreshed.
    void OnNewLayout();

    // ---- the controls' handlers (also reached by tests) ----
    void OnControllerChanged();
    void OnAddController();
    void OnDeleteController();
    void OnChooseModel();
    // 1013, 1015, 1014: the sub-controller dialog and the list of sub-controller names.
    void OnSubControllerAdd();
    void OnSubControllerChange();
    void OnSubControllerDelete();
    // A port-type button: 1 = 512, 2 = 1024, 3 = 2048, 4 = 256 lamps per port.
    void OnPortType(int type);
    void OnPortLimitChosen(int index);
    void OnPortLimitEdited(const QString& text);
    void OnPortLimitLeft();
    void OnSecondPortCount();
    void OnPortSelectionChanged();
    void OnPortDoubleClicked();
    // The context menu's commands, on the current controller and the port of the first
    // selected item.
    void OnPortCommand(int id);

    // ---- the display-module library (layout/modules) ----
    // m_modules anew: module 0, then the library file's modules; combo 1023 lists them and
    // module 0 is current.
    void LoadDisplayModules();
    // Saves a module made from a region (the name cut to 15 characters) with the questions for
    // an existing name or an identical module, then rewrites the library. False only when the
    // name exists and the user does not want it covered (the caller may ask for another name).
    bool SaveDisplayModule(const QString& name, std::uint16_t width, std::uint16_t height, std::uint16_t count,
                           std::vector<std::uint32_t> cells);
    // 32849: deletes the current module (not module 0) and rewrites the library.
    void DeleteDisplayModule();
    // 32847, 32848: the library file copied to a chosen ".mod" file; the modules of a chosen
    // file added (those with a shape not in the list yet).
    void ExportDisplayModules();
    void ImportDisplayModules();
    // The current module (module 0 when the list is empty or the index stale).
    const CDisplayModule& CurrentModule() const;

    // ---- members ----
    int m_portType = 1;
    // Swatches of the port list: one 16 x 16 square per port colour.
    std::vector<QIcon> m_imageList;
    std::uint8_t m_wireDirection = 0;
    std::uint8_t m_wirePath = 1;
    std::vector<std::uint16_t> m_selPorts{0};
    std::array<layoutview::Rgb, 16> m_portColours{};
    int m_moduleIndex = 0;
    int m_portLimit = 512;
    std::vector<std::unique_ptr<CDisplayModule>> m_modules;
    QComboBox* m_subCtrlList = nullptr;
    QComboBox* m_ctrlList = nullptr;
    QTableWidget* m_portList = nullptr;

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildControls();
    // Controller list entries "%d" of 1 .. n, the first selected (signals blocked).
    void FillControllerList();
    void SelectController(int index);
    void CheckPortTypeButton(int type);
    void EnablePortTypeButtons(bool on);
    void ShowPortLimit();
    // Sets m_portType and the controller's port values of a type, shows the new limit.
    void SetPortType(CCtrlData& ctrl, int type);
    void FillPortList();
    // After another layout came: every port shown with its plain number under the heading
    // "Port" (the selection kept), and no sub-controller names, as in a window opened on it.
    void ShowPlainPorts();
    // Column 0 as wide as its widest label and its heading.
    void FitPortColumn();
    QTableWidgetItem* PortItem(int port, int column) const;
    void SetPortRow(int row, int port);
    int RowOfPort(int port) const;
    // The ports of the selected items, in list order.
    std::vector<int> SelectedPorts() const;
    // Gives the keyboard focus back to the layout view.
    void FocusView() const;
    void MarkModified() const;
    void ShowPortMenu(const QPoint& at);
    // The sub-controller dialog; on OK the choice goes into the controller and the name list
    // (appended, or in place of the selected name).
    void ChooseSubController(bool replaceSelected);
    // Combo 1023's text of module i: "Single pixel" for an unnamed module 0, else its name.
    QString ModuleEntryText(int i) const;
    void SelectModule(int i);
    // Writes the library file; a failure is said.
    void WriteModuleLibrary();
    // The file dialog of the export and the import; empty when cancelled.
    QString PromptModuleFile(bool save);

    QButtonGroup* m_typeButtons = nullptr;
    // The ports the port list shows, one per row.
    std::vector<int> m_shownPorts;
    // Ports per group after a model change (0: items show plain port numbers).
    int m_groupLabels = 0;
    bool m_filling = false;
};
