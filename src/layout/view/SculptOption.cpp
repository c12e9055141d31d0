/*
 * Runs the option panel beside the layout view: controllers, lamps per port, wiring choices and
 * the port list. BuildControls creates the controls and connects them, then OnInitDialog fills
 * them from g_ctrlData. Handlers change the controller data, mostly through the functions of
 * PortOperations, and then call UpdatePortList to bring the counts and the used-port number back
 * in step. m_shownPorts says which port each table row shows, and m_selPorts holds the selected
 * ports by number. Undo steps and the modified flag belong to the view, which may be null, so
 * handlers test it first.
 */
#include "layout/view/SculptOption.h"

#include "core/model/LangTexts.h"
#include "core/model/CommandIds.h"
#include "core/model/CtrlData.h"
#include "core/model/CtrlModels.h"
#include "core/model/GlowcastApp.h"
#include "layout/file/LightSettingModel.h"
#include "layout/view/ControllerDialogs.h"
#include "layout/view/PortOperations.h"
#include "layout/view/SculptOptionModel.h"
#include "layout/view/SculptView.h"
#include "platform/LFile.h"
#include "platform/ui/MessageService.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace layoutview;

namespace {

// Each table item carries its port number under this role, because the row number differs from the
// port once a group is folded.
constexpr int kPortRole = Qt::UserRole;

CSculptView* View()
{
    // Read afresh at each call, and null while there is no layout view.
    return theApp.m_pSculptView;
}

LFile Settings()
{
    return LFile(theApp.SettingsPath(), QStringLiteral("Main"));
}

// The message when an empty port cannot be inserted.
QString InsertRefusedText()
{
    return QObject::tr("The last port (%1) holds lamps: no empty port can be inserted before it.")
        .arg(CCtrlData::kMaxPorts);
}

} // namespace

CSculptOption::CSculptOption(QWidget* parent) : CPanelDialog(IDD, parent)
{
    // The controls must exist before OnInitDialog looks them up by id. Their signals are already
    // connected by then, which is why OnInitDialog raises m_filling.
    BuildControls();
    OnInitDialog();
    show();
}

CSculptOption::~CSculptOption() = default;

// ---------------------------------------------------------------- building

void CSculptOption::BuildControls()
{
    // Without tracking, Qt reports mouse moves only while a button is held, and mouseMoveEvent
    // needs them all.
    setMouseTracking(true);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    top->setSpacing(4);
    auto button = [this](int id, const QString& text) {
        auto* b = new QPushButton(text);
        setItem(id, b);
        // In a Qt dialog, Enter typed in a field can press an auto-default button; switching this
        // off keeps Enter from starting a command such as Add or Delete.
        b->setAutoDefault(false);
        return b;
    };

    // Controllers and sub-controllers.
    auto* ctrlBox = new QGroupBox(tr("Controller"));
    auto* ctrlGrid = new QGridLayout(ctrlBox);
    m_ctrlList = new QComboBox;
    setItem(IDC_CONTROLLERS, m_ctrlList);
    ctrlGrid->addWidget(m_ctrlList, 0, 0, 1, 3);
    ctrlGrid->addWidget(button(IDC_ADD_CONTROLLER, tr("Add")), 1, 0);
    ctrlGrid->addWidget(button(IDC_DELETE_CONTROLLER, tr("Delete")), 1, 1);
    ctrlGrid->addWidget(button(IDC_MODEL, tr("Model...")), 1, 2);
    m_subCtrlList = new QComboBox;
    m_subCtrlList->setObjectName(QStringLiteral("subControllers"));
    ctrlGrid->addWidget(new QLabel(tr("Sub-controllers")), 2, 0, 1, 3);
    ctrlGrid->addWidget(m_subCtrlList, 3, 0, 1, 3);
    ctrlGrid->addWidget(button(IDC_SUB_ADD, tr("Add")), 4, 0);
    ctrlGrid->addWidget(button(IDC_SUB_CHANGE, tr("Change")), 4, 1);
    ctrlGrid->addWidget(button(IDC_SUB_DELETE, tr("Delete")), 4, 2);
    top->addWidget(ctrlBox);

    // Port type and the numbers of ports.
    auto* typeBox = new QGroupBox(tr("Lamps per port"));
    auto* typeRow = new QHBoxLayout(typeBox);
    // The label goes with the buttons of the sub-controller port types (512, 1024, 2048).
    auto* typeLabel = new QLabel(tr("Type"));
    setItem(IDC_TYPE_GROUP, typeLabel);
    typeRow->addWidget(typeLabel);
    m_typeButtons = new QButtonGroup(this);
    const struct {
        int id;
        int type;
        const char* text;
    } types[] = {{IDC_TYPE_256, 4, "256"}, {IDC_TYPE_512, 1, "512"}, {IDC_TYPE_1024, 2, "1024"}, {IDC_TYPE_2048, 3, "2048"}};
    for (const auto& t : types) {
        auto* r = new QRadioButton(QString::fromLatin1(t.text));
        setItem(t.id, r);
        // The button's id in the group is the port type, not the number on its label, so
        // CheckPortTypeButton can find it by type: 4 is the button marked 256.
        m_typeButtons->addButton(r, t.type);
        typeRow->addWidget(r);
        // The value is copied for the lambda, since t refers to a local array that is gone when
        // the button is clicked. The clicked signal does not fire for setChecked, so checking a
        // button from code does not run OnPortType.
        const int type = t.type;
        connect(r, &QRadioButton::clicked, this, [this, type] { OnPortType(type); });
    }
    top->addWidget(typeBox);

    auto* numbers = new QGridLayout;
    auto* limit = new QComboBox;
    limit->setEditable(true);
    // Enter in the edit field must not add the typed number to the list of choices.
    limit->setInsertPolicy(QComboBox::NoInsert);
    setItem(IDC_PORT_LIMIT, limit);
    for (const char* n : {"256", "512", "1024", "2048"})
        limit->addItem(QString::fromLatin1(n));
    // The number typed is the limit: no entry of the list completes it.
    limit->setCompleter(nullptr);
    // The filter lets eventFilter notice the focus leaving the field, when unreadable text is
    // replaced.
    limit->installEventFilter(this);
    auto* portCount = new QLineEdit;
    portCount->setReadOnly(true);
    setItem(IDC_PORT_COUNT, portCount);
    auto* second = new QLineEdit;
    setItem(IDC_SECOND_PORTS, second);
    numbers->addWidget(new QLabel(tr("Port limit")), 0, 0);
    numbers->addWidget(limit, 0, 1);
    numbers->addWidget(new QLabel(tr("Ports used")), 1, 0);
    numbers->addWidget(portCount, 1, 1);
    numbers->addWidget(new QLabel(tr("Second ports")), 2, 0);
    numbers->addWidget(second, 2, 1);
    top->addLayout(numbers);

    // Wiring options of the auto-wiring.
    auto* wireBox = new QGroupBox(tr("Wiring"));
    auto* wireGrid = new QGridLayout(wireBox);
    // Radio buttons with the same parent exclude one another by default. Two groups let a
    // direction and a path be checked at the same time within one box.
    auto* direction = new QButtonGroup(this);
    auto* path = new QButtonGroup(this);
    const struct {
        int id;
        QButtonGroup* group;
        int value;
        const char* text;
        int row, col;
    } wires[] = {{IDC_WIRE_ROWS, direction, 0, "Rows", 0, 0},     {IDC_WIRE_COLUMNS, direction, 1, "Columns", 0, 1},
                 {IDC_PATH_PLAIN, path, 0, "Straight", 1, 0},     {IDC_PATH_SNAKE, path, 1, "Snake", 1, 1},
                 {IDC_PATH_MASK, path, 2, "Follow mask", 1, 2}};
    for (const auto& w : wires) {
        auto* r = new QRadioButton(tr(w.text));
        setItem(w.id, r);
        w.group->addButton(r, w.value);
        wireGrid->addWidget(r, w.row, w.col);
        // The flag is worked out here because the lambda runs long after w and the array it refers
        // to have gone. It selects which of the two wiring members receives the value.
        const bool isDirection = w.group == direction;
        const int value = w.value;
        connect(r, &QRadioButton::clicked, this, [this, isDirection, value] {
            (isDirection ? m_wireDirection : m_wirePath) = std::uint8_t(value);
            FocusView();
        });
    }
    top->addWidget(wireBox);

    auto* modules = new QComboBox;
    setItem(IDC_MODULES, modules);
    auto* moduleRow = new QHBoxLayout;
    moduleRow->addWidget(new QLabel(tr("Module")));
    moduleRow->addWidget(modules, 1);
    top->addLayout(moduleRow);

    // The port list.
    m_portList = new QTableWidget(0, 2);
    setItem(IDC_PORTS, m_portList);
    m_portList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection allows several rows at once, which Exchange Ports relies on to swap two
    // ports of one controller.
    m_portList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_portList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_portList->setShowGrid(true);
    m_portList->verticalHeader()->hide();
    m_portList->verticalHeader()->setDefaultSectionSize(18);
    m_portList->setIconSize(QSize(16, 16));
    // With this policy the table emits customContextMenuRequested instead of handling the menu
    // itself.
    m_portList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_portList->setMinimumHeight(200);
    top->addWidget(m_portList, 1);

    top->addWidget(button(IDC_RETURN, tr("Return to Frames")));

    // Signals.
    connect(m_ctrlList, &QComboBox::currentIndexChanged, this, [this] { OnControllerChanged(); });
    connect(itemAs<QPushButton>(IDC_ADD_CONTROLLER), &QPushButton::clicked, this, [this] { OnAddController(); });
    connect(itemAs<QPushButton>(IDC_DELETE_CONTROLLER), &QPushButton::clicked, this, [this] { OnDeleteController(); });
    connect(itemAs<QPushButton>(IDC_MODEL), &QPushButton::clicked, this, [this] { OnChooseModel(); });
    connect(itemAs<QPushButton>(IDC_SUB_ADD), &QPushButton::clicked, this, [this] { OnSubControllerAdd(); });
    connect(itemAs<QPushButton>(IDC_SUB_CHANGE), &QPushButton::clicked, this, [this] { OnSubControllerChange(); });
    connect(itemAs<QPushButton>(IDC_SUB_DELETE), &QPushButton::clicked, this, [this] { OnSubControllerDelete(); });
    connect(limit, &QComboBox::activated, this, [this](int index) { OnPortLimitChosen(index); });
    connect(limit, &QComboBox::editTextChanged, this, [this](const QString& t) { OnPortLimitEdited(t); });
    connect(second, &QLineEdit::textChanged, this, [this] { OnSecondPortCount(); });
    // Qt reports index -1 when the combo is emptied; it is stored as 0 so that m_moduleIndex stays
    // non-negative.
    connect(modules, &QComboBox::currentIndexChanged, this, [this](int index) { m_moduleIndex = std::max(0, index); });
    connect(m_portList, &QTableWidget::itemSelectionChanged, this, [this] { OnPortSelectionChanged(); });
    // Clicking a row that is already the selection changes nothing and emits no selection signal,
    // so the focus is handed back here as well.
    connect(m_portList, &QTableWidget::cellClicked, this, [this] { FocusView(); });
    connect(m_portList, &QTableWidget::cellDoubleClicked, this, [this] { OnPortDoubleClicked(); });
    connect(m_portList, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowPortMenu(at); });
    connect(itemAs<QPushButton>(IDC_RETURN), &QPushButton::clicked, this,
            [] { gc::CommandRouter::instance().postCommand(cmd::LayoutReturn); });
}

bool CSculptOption::OnInitDialog()
{
    // While this is set, OnControllerChanged and OnSecondPortCount return at once, so filling the
    // controls does not write the starting values back into a controller or clear the undo stacks.
    m_filling = true;
    // The swatches of the 16 port colours.
    m_portColours = kPortColours;
    // Emptied first so that running this again does not append a second set. PortItem indexes the
    // list with port & 15, so it must be complete before FillPortList runs.
    m_imageList.clear();
    for (const Rgb& c : m_portColours) {
        QPixmap swatch(16, 16);
        swatch.fill(QColor(c.r, c.g, c.b));
        m_imageList.emplace_back(swatch);
    }

    CheckDlgButton(IDC_WIRE_ROWS, true);
    CheckDlgButton(IDC_PATH_SNAKE, true);
    // The wiring members are otherwise set by the clicked handlers, so they are set by hand here
    // to match the buttons just checked: rows is 0 and snake is 1.
    m_wireDirection = 0;
    m_wirePath = 1;
    SetDlgItemInt(IDC_PORT_COUNT, 0);
    SetDlgItemInt(IDC_SECOND_PORTS, 0);

    FillControllerList();
    // When StartPortType gives no type, m_portType and the radio buttons keep what they had.
    if (!g_ctrlData.empty())
        if (const std::optional<int> type = StartPortType(*g_ctrlData.front())) {
            m_portType = *type;
            CheckPortTypeButton(*type);
        }
    // Deleting takes at least two controllers, the same rule OnDeleteController checks.
    EnableDlgItem(IDC_DELETE_CONTROLLER, g_ctrlData.size() > 1);
    EnableDlgItem(IDC_SUB_DELETE, false);

    LoadDisplayModules();

    auto* limit = itemAs<QComboBox>(IDC_PORT_LIMIT);
    // The application's column count becomes an extra first choice above the four fixed limits.
    limit->insertItem(0, QString::number(theApp.m_cols));
    // The limit starts as the first controller's lamps per port, or 512 when there is no
    // controller.
    m_portLimit = g_ctrlData.empty() ? 512 : g_ctrlData.front()->m_pixelsPerPort;
    ShowPortLimit();

    // The headings come before FitPortColumn, which measures the first one, and m_groupLabels and
    // m_shownPorts come before FillPortList, which builds its rows from them.
    m_portList->setHorizontalHeaderLabels({g_langTexts.m_lblPort, g_langTexts.m_lblCount});
    m_portList->setColumnWidth(1, 62);
    m_groupLabels = 0;
    m_shownPorts = AllPortItems();
    FillPortList();
    FitPortColumn();
    m_selPorts = {0};
    m_portList->selectRow(0);
    m_filling = false;
    // FillPortList writes "0" in each count cell; this call puts in the real numbers.
    UpdatePortList(false);
    return true;
}

// ---------------------------------------------------------------- small helpers

void CSculptOption::FocusView() const
{
    // A hidden view is left alone, so the focus is not sent to a window the user cannot see.
    if (CSculptView* v = View(); v && v->isVisible())
        v->setFocus(Qt::OtherFocusReason);
}

void CSculptOption::MarkModified() const
{
    // The flag is the view's, so without a view nothing is recorded.
    if (CSculptView* v = View())
        v->m_modified = 1;
}

int CSculptOption::CurrentController() const
{
    const int i = m_ctrlList->currentIndex();
    // Gives -1 both for an empty combo and for an entry beyond the end of g_ctrlData. Callers test
    // for it before they index the vector.
    return i >= 0 && std::size_t(i) < g_ctrlData.size() ? i : -1;
}

void CSculptOption::FillControllerList()
{
    // Blocked because clearing and refilling would run OnControllerChanged, which empties the undo
    // stacks. The first controller ends up selected, and callers refresh counts and limit
    // themselves.
    const QSignalBlocker block(m_ctrlList);
    m_ctrlList->clear();
    for (std::size_t i = 0; i < g_ctrlData.size(); ++i)
        m_ctrlList->addItem(CtrlListEntry(int(i)));
    m_ctrlList->setCurrentIndex(g_ctrlData.empty() ? -1 : 0);
}

void CSculptOption::SelectController(int index)
{
    // The change is silent, so the port counts and the limit on show are not refreshed by it.
    const QSignalBlocker block(m_ctrlList);
    m_ctrlList->setCurrentIndex(index);
}

void CSculptOption::CheckPortTypeButton(int type)
{
    // A type without a button, such as the 0 from PortTypeOfPixels, leaves the checked button as
    // it is.
    if (QAbstractButton* b = m_typeButtons->button(type))
        b->setChecked(true);
}

void CSculptOption::EnablePortTypeButtons(bool on)
{
    // The 256 button is not in the list and keeps its state.
    for (int id : {IDC_TYPE_512, IDC_TYPE_1024, IDC_TYPE_2048, IDC_TYPE_GROUP})
        EnableDlgItem(id, on);
}

void CSculptOption::ShowPortLimit()
{
    auto* limit = itemAs<QComboBox>(IDC_PORT_LIMIT);
    // Without the blocker setEditText would emit editTextChanged and come back through
    // OnPortLimitEdited.
    const QSignalBlocker block(limit);
    limit->setEditText(QString::number(m_portLimit));
}

void CSculptOption::SetPortType(CCtrlData& ctrl, int type)
{
    // An unknown type changes neither the controller nor the panel. Otherwise both are set
    // together, so that button, limit and controller agree.
    if (!ApplyPortType(ctrl, type))
        return;
    m_portType = type;
    CheckPortTypeButton(type);
    m_portLimit = ctrl.m_pixelsPerPort;
    ShowPortLimit();
}

QTableWidgetItem* CSculptOption::PortItem(int port, int column) const
{
    // The new item has no owner until SetPortRow gives it to the table. m_groupLabels chooses the
    // label: 0 means the plain port text, a positive value the text with group and place.
    auto* item = new QTableWidgetItem(column == 0 ? (m_groupLabels > 0 ? PortItemGroupText(port, m_groupLabels)
                                                                        : PortItemText(port))
                                                  : QStringLiteral("0"));
    item->setTextAlignment(Qt::AlignCenter);
    item->setData(kPortRole, port);
    if (column == 0)
        item->setIcon(m_imageList[std::size_t(port & 15)]);
    return item;
}

void CSculptOption::SetPortRow(int row, int port)
{
    // QTableWidget::setItem takes ownership and deletes the item that was in the cell, so a row
    // can be set again without leaking.
    m_portList->setItem(row, 0, PortItem(port, 0));
    m_portList->setItem(row, 1, PortItem(port, 1));
}

void CSculptOption::FillPortList()
{
    // Clearing the table drops its selection. With signals blocked, OnPortSelectionChanged does
    // not run and m_selPorts keeps the ports, from which ShowPlainPorts restores the selection.
    const QSignalBlocker block(m_portList);
    m_portList->clearContents();
    m_portList->setRowCount(int(m_shownPorts.size()));
    for (std::size_t row = 0; row < m_shownPorts.size(); ++row)
        SetPortRow(int(row), m_shownPorts[row]);
}

int CSculptOption::GetItemPort(int item) const
{
    const QTableWidgetItem* it = m_portList->item(item, 0);
    // Gives -1 for a row outside the table or one without an item.
    return it ? it->data(kPortRole).toInt() : -1;
}

int CSculptOption::RowOfPort(int port) const
{
    const auto it = std::find(m_shownPorts.begin(), m_shownPorts.end(), port);
    // Gives -1 when the port has no row because its group is folded.
    return it == m_shownPorts.end() ? -1 : int(it - m_shownPorts.begin());
}

std::vector<int> CSculptOption::SelectedPorts() const
{
    std::vector<int> rows;
    for (const QModelIndex& i : m_portList->selectionModel()->selectedRows())
        rows.push_back(i.row());
    // Qt does not promise selected rows in table order. Sorting makes front() the topmost selected
    // port, which the commands take as their port.
    std::sort(rows.begin(), rows.end());
    std::vector<int> ports;
    for (int row : rows)
        if (const int p = GetItemPort(row); p >= 0)
            ports.push_back(p);
    return ports;
}

// ---------------------------------------------------------------- the lists

void CSculptOption::UpdatePortList(bool selectedOnly)
{
    const int current = CurrentController();
    if (current < 0)
        return;
    CCtrlData& ctrl = *g_ctrlData[std::size_t(current)];
    // The port is read from the row's item, not taken from the row number, so the counts stay
    // right while groups are folded.
    auto showCount = [&](int row) {
        const int port = GetItemPort(row);
        if (QTableWidgetItem* it = m_portList->item(row, 1); it && IsPortIndex(port))
            it->setText(QString::number(ctrl.m_ports[std::size_t(port)].size()));
    };
    // The short way redraws the selected ports alone; it suits changes that touch no other port's
    // count.
    if (selectedOnly) {
        for (std::uint16_t p : m_selPorts)
            if (const int row = RowOfPort(p); row >= 0)
                showCount(row);
    } else {
        for (int row = 0; row < m_portList->rowCount(); ++row)
            showCount(row);
    }
    // Recomputed in both cases, because CheckPortType and FindOverCapacityPorts look no further
    // than m_portCount. With lamps in ports 0 and 4 alone the count is 5, not 2.
    ctrl.m_portCount = std::uint16_t(UsedPortCount(ctrl));
    SetDlgItemInt(IDC_PORT_COUNT, ctrl.m_portCount);
}

void CSculptOption::ShowPlainPorts()
{
    // Reset first, since PortItem and FitPortColumn choose the label form by it.
    m_groupLabels = 0;
    m_portList->horizontalHeaderItem(0)->setText(g_langTexts.m_lblPort);
    m_shownPorts = AllPortItems();
    FillPortList();
    FitPortColumn();
    {
        // Selecting a row would otherwise run OnPortSelectionChanged, which reassigns m_selPorts
        // while this loop is still walking through it.
        const QSignalBlocker block(m_portList);
        for (std::uint16_t p : m_selPorts)
            if (const int row = RowOfPort(p); row >= 0)
                m_portList->selectionModel()->select(m_portList->model()->index(row, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The sub-controller names were chosen for the layout before.
    m_subCtrlList->clear();
    EnableDlgItem(IDC_SUB_DELETE, false);
}

void CSculptOption::FitPortColumn()
{
    // The widest label is the last port's; the heading may be wider still ("Stand-alone").
    const QString widest = m_groupLabels > 0 ? PortItemGroupText(CCtrlData::kMaxPorts - 1, m_groupLabels)
                                             : PortItemText(CCtrlData::kMaxPorts - 1);
    // The icon and 20 pixels of margin are added to the text. The column takes the widest of this,
    // the heading and 60 pixels, so callers set the heading text first.
    const int cell = m_portList->fontMetrics().horizontalAdvance(widest) + m_portList->iconSize().width() + 20;
    const QTableWidgetItem* head = m_portList->horizontalHeaderItem(0);
    const int heading =
        m_portList->horizontalHeader()->fontMetrics().horizontalAdvance(head ? head->text() : QString()) + 20;
    m_portList->setColumnWidth(0, std::max({60, cell, heading}));
}

void CSculptOption::OnLayoutLoaded()
{
    // Labels and rows are rebuilt before the controllers, and the counts come last: UpdatePortList
    // needs both the new rows and a current controller.
    ShowPlainPorts();
    FillControllerList();
    if (!g_ctrlData.empty()) {
        const int type = PortTypeOfPixels(g_ctrlData.front()->m_pixelsPerPort);
        // Lamps per port that match no type leave the type buttons alone, while the limit still
        // takes the controller's own number.
        if (type != 0) {
            m_portType = type;
            CheckPortTypeButton(type);
        }
        m_portLimit = g_ctrlData.front()->m_pixelsPerPort;
    }
    EnablePortTypeButtons(true);
    EnableDlgItem(IDC_DELETE_CONTROLLER, g_ctrlData.size() > 1);
    UpdatePortList(false);
    ShowPortLimit();
}

void CSculptOption::OnNewLayout()
{
    ShowPlainPorts();
    EnablePortTypeButtons(true);
    {
        const QSignalBlocker block(m_ctrlList);
        // Entries are removed from the end until one is left, with signals blocked, so the first
        // entry stays current and OnControllerChanged does not run.
        while (m_ctrlList->count() > 1)
            m_ctrlList->removeItem(m_ctrlList->count() - 1);
        if (m_ctrlList->count() == 0 && !g_ctrlData.empty())
            m_ctrlList->addItem(CtrlListEntry(0));
        m_ctrlList->setCurrentIndex(m_ctrlList->count() > 0 ? 0 : -1);
    }
    // One entry remains at most, and the last controller cannot be deleted.
    EnableDlgItem(IDC_DELETE_CONTROLLER, false);
    UpdatePortList(false);
}

// ---------------------------------------------------------------- controllers

void CSculptOption::OnControllerChanged()
{
    if (m_filling)
        return;
    if (CSculptView* v = View()) {
        // The nodes recorded by this panel name ports and places but no controller, so applied
        // after a switch they would change the wrong controller's ports.
        v->ClearUndo();
        v->ClearRedo();
    }
    UpdatePortList(false);
    if (const int i = CurrentController(); i >= 0) {
        // The limit follows the controller, replacing a number typed for the one shown before.
        m_portLimit = g_ctrlData[std::size_t(i)]->m_pixelsPerPort;
        ShowPortLimit();
    }
    FocusView();
}

void CSculptOption::OnAddController()
{
    std::unique_ptr<CCtrlData> ctrl = NewController(m_portType);
    Settings().WriteInt(QStringLiteral("ControlerType"), ctrl->m_model);
    // Read before the push_back below, because moving from ctrl leaves it null.
    m_portLimit = ctrl->m_pixelsPerPort;
    g_ctrlData.push_back(std::move(ctrl));
    {
        // The handler is kept out and its work is done by hand below: limit, undo stacks, counts
        // and focus.
        const QSignalBlocker block(m_ctrlList);
        m_ctrlList->addItem(CtrlListEntry(int(g_ctrlData.size()) - 1));
        m_ctrlList->setCurrentIndex(m_ctrlList->count() - 1);
    }
    ShowPortLimit();
    if (CSculptView* v = View()) {
        v->ClearUndo();
        v->ClearRedo();
    }
    UpdatePortList(false);
    EnableDlgItem(IDC_DELETE_CONTROLLER, true);
    MarkModified();
    FocusView();
}

void CSculptOption::OnDeleteController()
{
    const int current = CurrentController();
    // At least one controller must remain, which also makes front() below valid.
    if (current < 0 || g_ctrlData.size() < 2)
        return;
    // With a view the deletion goes through it; without one the lamps are removed against a
    // default Occupancy.
    if (CSculptView* v = View())
        v->DeleteController(current);
    else
        DeleteController(g_ctrlData, current, Occupancy{});
    UpdateChannelFlags();
    // The list is rebuilt whole because the entry texts are made from the index, and controllers
    // after the deleted one have moved down. The first controller becomes current.
    FillControllerList();
    m_portLimit = PortLimitAfterDelete(g_ctrlData.front()->m_model);
    ShowPortLimit();
    EnableDlgItem(IDC_DELETE_CONTROLLER, g_ctrlData.size() > 1);
    CSculptView* v = View();
    if (v) {
        // Steps recorded earlier may name lamps of the deleted controller, or ports of one that is
        // no longer current.
        v->ClearUndo();
        v->ClearRedo();
    }
    UpdatePortList(false);
    MarkModified();
    if (v)
        v->update();
    FocusView();
}

void CSculptOption::OnChooseModel()
{
    const int i = CurrentController();
    if (i < 0)
        return;
    CCtrlData& ctrl = *g_ctrlData[std::size_t(i)];
    CDlgAddControler dlg(this);
    dlg.m_title = g_langTexts.m_titleModifyController;
    dlg.m_sel = ctrl.m_model;
    // Cancel and a row outside the dialog's table both leave the controller as it was.
    if (dlg.DoModal() != gc::IDOK || dlg.m_sel < 0 || dlg.m_sel >= kModelDialogRows)
        return;
    const int row = dlg.m_sel;
    // The result says whether the port-type buttons apply to the chosen model; it also decides
    // which heading the port column gets.
    const bool typeButtons = ApplyCtrlModel(ctrl, row);
    {
        const QSignalBlocker block(m_ctrlList);
        m_ctrlList->setItemText(i, CtrlListEntryWithModel(i, row));
        m_ctrlList->setCurrentIndex(i);
    }
    EnablePortTypeButtons(typeButtons);
    m_portList->horizontalHeaderItem(0)->setText(typeButtons ? g_langTexts.m_lblSubControl : g_langTexts.m_lblStandAlone);
    m_portLimit = ctrl.m_pixelsPerPort;
    ShowPortLimit();
    // Every item shows its port with its group and place in the group.
    m_groupLabels = std::max<int>(1, ctrl.m_portsPerGroup);
    {
        const QSignalBlocker block(m_portList);
        // The label texts alone are replaced. Rows, icons, counts and selection survive, so
        // nothing needs to be selected again.
        for (int row2 = 0; row2 < m_portList->rowCount(); ++row2)
            if (QTableWidgetItem* it = m_portList->item(row2, 0))
                it->setText(PortItemGroupText(GetItemPort(row2), m_groupLabels));
    }
    FitPortColumn();
    UpdatePortList(false);
    // The row is remembered in the settings, from which NewController's controllers take their
    // model.
    Settings().WriteInt(QStringLiteral("ControlerType"), row);
    MarkModified();
    FocusView();
}

void CSculptOption::ChooseSubController(bool replaceSelected)
{
    const int i = CurrentController();
    if (i < 0)
        return;
    CDlgFenkong dlg(this);
    if (dlg.DoModal() != gc::IDOK)
        return;
    CCtrlData& ctrl = *g_ctrlData[std::size_t(i)];
    // When the type is applied, the limit follows the controller's new lamps per port; otherwise
    // it is set to 1024 and the list of names stays as it is.
    if (ApplySubCtrlType(ctrl, dlg.m_sel)) {
        m_portLimit = ctrl.m_pixelsPerPort;
        // Adding takes out the first name; changing the selected one, whose place the new
        // name then takes.
        const int at = replaceSelected ? m_subCtrlList->currentIndex() : 0;
        if (at >= 0 && at < m_subCtrlList->count())
            m_subCtrlList->removeItem(at);
        // The names share one table with the controller models, and the sub-controllers begin at
        // kFirstSubCtrlRow, so the dialog's choice is an offset from there.
        m_subCtrlList->addItem(QString::fromStdU16String(CtrlModelName(kFirstSubCtrlRow + dlg.m_sel)));
        m_subCtrlList->setCurrentIndex(replaceSelected && at >= 0 ? at : m_subCtrlList->count() - 1);
        if (!replaceSelected)
            EnableDlgItem(IDC_SUB_DELETE, m_subCtrlList->count() > 1);
    } else {
        m_portLimit = 1024;
    }
    ShowPortLimit();
    MarkModified();
}

void CSculptOption::OnSubControllerAdd()
{
    ChooseSubController(false);
}

void CSculptOption::OnSubControllerChange()
{
    ChooseSubController(true);
}

void CSculptOption::OnSubControllerDelete()
{
    const int at = m_subCtrlList->currentIndex();
    // Only the name leaves the combo; the controller's own values are not changed. The first
    // remaining name is then selected, or none when the list is empty.
    if (at >= 0)
        m_subCtrlList->removeItem(at);
    m_subCtrlList->setCurrentIndex(m_subCtrlList->count() > 0 ? 0 : -1);
    if (m_subCtrlList->count() < 2)
        EnableDlgItem(IDC_SUB_DELETE, false);
}

// ---------------------------------------------------------------- port type and numbers

void CSculptOption::OnPortType(int type)
{
    const int i = CurrentController();
    if (i < 0 || !ValuesOfPortType(type))
        return;
    const PortTypeCheck check = CheckPortType(*g_ctrlData[std::size_t(i)], type);
    // Without lamps nothing can be lost, so the type is applied directly, even when it is already
    // the current one.
    if (check.anyLamps) {
        if (m_portType == type)
            return;
        // The question appears only when some port would overflow: a port of 600 lamps asks before
        // going to 512 but not before going to 1024. Agreeing starts a new layout, so the existing
        // wiring is given up.
        if (check.portTooFull) {
            const int answer = gc::messageBox(g_langTexts.m_msgChangePortType, QString(), gc::MsgButtons::OkCancel,
                                              gc::MsgIcon::Question, this);
            if (answer != gc::IDOK) {
                // The click has already checked the new button, so refusing must check the old one
                // again.
                CheckPortTypeButton(m_portType);
                return;
            }
            if (CSculptView* v = View()) {
                // The steps of both stacks name lamps of controllers that are gone.
                v->ClearUndo();
                v->ClearRedo();
                v->NewLayout(std::uint16_t(theApp.m_cols), std::uint16_t(theApp.m_rows));
            }
        }
    }
    // The index is looked up again because NewLayout may have replaced the controllers; the
    // earlier index, or a reference kept from it, could point to one that is gone.
    const int now = CurrentController();
    if (now < 0)
        return;
    SetPortType(*g_ctrlData[std::size_t(now)], type);
    MarkModified();
}

void CSculptOption::OnPortLimitChosen(int index)
{
    auto* limit = itemAs<QComboBox>(IDC_PORT_LIMIT);
    // The limit is read from the entry's text, so the column count inserted at the top works like
    // the fixed entries. Text that gives no number keeps the old limit.
    if (const std::optional<int> v = PortLimitFromText(limit->itemText(index)))
        m_portLimit = *v;
}

void CSculptOption::OnPortLimitEdited(const QString& text)
{
    // This runs at each keystroke. While the text is unreadable, for example half deleted,
    // m_portLimit stays at the last number that could be read.
    if (const std::optional<int> v = PortLimitFromText(text))
        m_portLimit = *v;
}

void CSculptOption::OnPortLimitLeft()
{
    // Once the focus leaves, unreadable text is replaced by the limit in force, so field and
    // member agree again.
    if (!PortLimitFromText(GetDlgItemText(IDC_PORT_LIMIT)))
        ShowPortLimit();
}

bool CSculptOption::eventFilter(QObject* watched, QEvent* e)
{
    auto* limit = itemAs<QComboBox>(IDC_PORT_LIMIT);
    // The event is looked at but not consumed: the base class gets it as well, and the combo still
    // handles its loss of focus.
    if (limit && watched == limit && e->type() == QEvent::FocusOut)
        OnPortLimitLeft();
    return CPanelDialog::eventFilter(watched, e);
}

void CSculptOption::OnSecondPortCount()
{
    if (m_filling)
        return;
    const int i = CurrentController();
    if (i < 0)
        return;
    CCtrlData& ctrl = *g_ctrlData[std::size_t(i)];
    // Clamped before the narrowing to 16 bits, where 70000 would otherwise turn into 4464.
    const int n = std::clamp(GetDlgItemInt(IDC_SECOND_PORTS), 0, 65535);
    ctrl.m_secondPortCount = std::uint16_t(n);
    // The second ports cannot exceed the ports used. With 5 used, typing 9 stores 5 and rewrites
    // the field as 5.
    if (ctrl.m_secondPortCount > ctrl.m_portCount) {
        ctrl.m_secondPortCount = ctrl.m_portCount;
        auto* edit = itemAs<QLineEdit>(IDC_SECOND_PORTS);
        // Rewriting the text would emit textChanged and enter this handler again.
        const QSignalBlocker block(edit);
        SetDlgItemInt(IDC_SECOND_PORTS, ctrl.m_portCount);
    }
}

// ---------------------------------------------------------------- the port list

void CSculptOption::OnPortSelectionChanged()
{
    const std::vector<int> ports = SelectedPorts();
    // Port numbers are stored instead of rows, so the selection keeps its meaning when folding a
    // group shifts the rows. The port dialog presets its first port from the front of this list.
    m_selPorts.assign(ports.begin(), ports.end());
    FocusView();
}

void CSculptOption::OnPortDoubleClicked()
{
    const std::vector<int> ports = SelectedPorts();
    if (ports.empty())
        return;
    const int p = ports.front();
    if (CSculptView* v = View())
        v->CenterOnPort(p);
    // Groups are folded by their first port, one whose index is a multiple of 16 (0, 16, 32 and so
    // on). A double click on another port just centres the view on it.
    if (p % 16 != 0)
        return;
    const int row = RowOfPort(p);
    const std::size_t before = m_shownPorts.size();
    // ToggleGroup changes m_shownPorts first and the table follows. Comparing the sizes before and
    // after tells whether rows have to go or come.
    if (!ToggleGroup(m_shownPorts, row))
        return;
    const QSignalBlocker block(m_portList);
    if (m_shownPorts.size() < before) {
        // The same row index is removed each time, because the rows below move up to fill the gap.
        for (std::size_t k = 0; k < before - m_shownPorts.size(); ++k)
            m_portList->removeRow(row + 1);
    } else {
        const int added = int(m_shownPorts.size() - before);
        for (int k = 0; k < added; ++k) {
            // Rows are inserted in place, so those outside the group keep their items and counts.
            m_portList->insertRow(row + 1 + k);
            SetPortRow(row + 1 + k, m_shownPorts[std::size_t(row + 1 + k)]);
        }
        const int current = CurrentController();
        // SetPortRow starts the new rows at "0", so their counts are filled in here; the other
        // rows are already right.
        if (current >= 0)
            for (int k = 0; k < added; ++k) {
                const int port = m_shownPorts[std::size_t(row + 1 + k)];
                m_portList->item(row + 1 + k, 1)->setText(
                    QString::number(g_ctrlData[std::size_t(current)]->m_ports[std::size_t(port)].size()));
            }
    }
}

bool CSculptOption::PortHoldsLamps() const
{
    const int current = CurrentController();
    const std::vector<int> ports = SelectedPorts();
    // Tests the topmost selected port, the one OnPortCommand would copy, so the menu entry is
    // enabled for exactly the port it acts on.
    return current >= 0 && !ports.empty() && !g_ctrlData[std::size_t(current)]->m_ports[std::size_t(ports.front())].empty();
}

void CSculptOption::ShowPortMenu(const QPoint& at)
{
    QMenu menu(this);
    const struct {
        int id;
        const char* text;
    } items[] = {{ID_PORT_CLEAR, "Clear or Remove Port"},
                 {ID_PORT_EXCHANGE, "Exchange Ports"},
                 {ID_PORT_TO_PATTERN, "Copy Port to Pattern"},
                 {ID_PORT_INSERT, "Insert Empty Port"}};
    for (const auto& it : items) {
        QAction* a = menu.addAction(tr(it.text));
        // The command id travels with the action, so the choice does not depend on its position or
        // its translated text.
        a->setData(it.id);
        if (it.id == ID_PORT_TO_PATTERN) {
            a->setEnabled(PortHoldsLamps());
            a->setStatusTip(tr("The pattern buffer becomes a copy of the selected port (it needs a port with lamps)"));
        }
    }
    // exec returns null when the menu is closed without a choice. The position arrives in viewport
    // coordinates and has to be mapped to the screen.
    if (QAction* chosen = menu.exec(m_portList->viewport()->mapToGlobal(at)))
        OnPortCommand(chosen->data().toInt());
}

void CSculptOption::OnPortCommand(int id)
{
    const int current = CurrentController();
    const std::vector<int> ports = SelectedPorts();
    if (current < 0 || ports.empty())
        return;
    CCtrlData& ctrl = *g_ctrlData[std::size_t(current)];
    CSculptView* v = View();
    const Occupancy cells = v ? v->Cells() : Occupancy{};
    const int p = ports.front();
    auto step = [v](std::uint8_t kind) -> UndoList* {
        // Without a view the nodes go into this scratch list, so the cases below can write their
        // step without a test. It is static because the pointer is used after the lambda returns,
        // and it is cleared at each call.
        static UndoList scratch;
        scratch.nodes.clear();
        return v ? v->BeginUndoStep(kind) : &scratch;
    };
    switch (id) {
    case ID_PORT_CLEAR:
        // One command has two stages: on a port with lamps it removes the lamps, and on an empty
        // port it removes the port itself, so using it twice does both.
        if (!ctrl.m_ports[std::size_t(p)].empty()) {
            UndoList* s = step(kUndoLampsRemoved);
            s->nodes = ClearPort(ctrl, p, cells);
        } else {
            RemoveEmptyPort(ctrl, p);
            step(kUndoEmptyPortRemoved)->nodes.push_back({0, std::uint16_t(p), 0});
        }
        break;
    case ID_PORT_INSERT:
        // The insertion is tried before a step is opened, so a refusal leaves the undo stack as it
        // was.
        if (!InsertEmptyPort(ctrl, p)) {
            gc::messageBox(InsertRefusedText(), QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
            return;
        }
        step(kUndoEmptyPortInserted)->nodes.push_back({0, std::uint16_t(p), 0});
        break;
    case ID_PORT_TO_PATTERN:
        // The pattern changes, the layout does not.
        if (v)
            v->CopyPortToPattern(p);
        // Leaves before the redraw and recount below, since no port has changed.
        return;
    case ID_PORT_EXCHANGE:
        // With more than two ports selected, the two topmost are exchanged and the rest are
        // ignored.
        if (ports.size() >= 2) {
            step(kUndoPortsExchanged)->nodes.push_back({0, std::uint16_t(ports[0]), std::uint16_t(ports[1])});
            ExchangePorts(ctrl, ports[0], ports[1]);
        } else if (ExchangeWithNextController(g_ctrlData, current, p)) {
            // No step records the exchange, and the steps before it name lamps by their
            // places in ports that now hold the other controller's lamps: undoing them would
            // remove the wrong lamps, so neither stack survives.
            if (v) {
                v->ClearUndo();
                v->ClearRedo();
            }
            MarkModified();
        } else {
            gc::messageBox(tr("Exchange Ports with one port selected swaps it with the same port of the next "
                              "controller, and this layout has only one controller. Select two ports to "
                              "exchange them."),
                           QString(), gc::MsgButtons::Ok, gc::MsgIcon::Information, this);
            return;
        }
        break;
    default:
        return;
    }
    if (v)
        v->update();
    // All shown rows are recounted, because removing or inserting a port shifts the lamps of the
    // ports after it.
    UpdatePortList(false);
}

void CSculptOption::mouseMoveEvent(QMouseEvent* e)
{
    CSculptView* v = View();
    // While m_selState is 1, moving the pointer over the panel pushes the drawing to the right
    // until its left edge, the origin less half the grid's width, reaches the middle of the view.
    // With cells of 10, 100 columns, origin 600 and width 800 the edge is at 100, below 400, so
    // the origin becomes 620.
    if (v && v->m_selState == 1 && v->m_originX - v->m_cellSize * v->m_gridCols / 2 < v->width() / 2) {
        v->m_originX += 20;
        v->update();
    }
    CPanelDialog::mouseMoveEvent(e);
}
