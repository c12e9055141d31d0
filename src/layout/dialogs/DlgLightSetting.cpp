/*
 * Edits the stored settings of controller ports through one set of controls. A tab's position is
 * the controller's index in g_ctrlData, and each row carries its port index as item data.
 * Selecting rows copies stored settings into the controls; Apply sends the controls through
 * ApplyPortSettings and then redraws the rows. A position in the type list has a meaning only
 * together with m_icShown and the checked class, so buttons and list have to change together. The
 * types must be loaded before the port list is filled, because the rows show type names.
 */
#include "layout/dialogs/DlgLightSetting.h"

#include "core/model/LangTexts.h"
#include "core/model/CtrlData.h"
#include "core/model/GlowcastApp.h"
#include "layout/dialogs/DlgPinSetting.h"
#include "layout/dialogs/ListHeader.h"
#include "layout/file/LayoutMessages.h"
#include "layout/file/LightSettingModel.h"
#include "layout/file/PinSets.h"
#include "platform/ui/MessageService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// The ids are not consecutive, 1184 follows 1182, so a class number is turned into its button
// through this table: class 4 is entry 3.
constexpr std::array<int, 4> kClassButtons{CDlgLightSetting::IDC_CLASS1, CDlgLightSetting::IDC_CLASS2,
                                           CDlgLightSetting::IDC_CLASS3, CDlgLightSetting::IDC_CLASS4};

// Gives null for an index outside g_ctrlData, such as the -1 of a tab bar without tabs, and for an
// empty slot.
CCtrlData* Controller(int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < g_ctrlData.size() ? g_ctrlData[index].get() : nullptr;
}

} // namespace

CDlgLightSetting::CDlgLightSetting(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Light setting"));
    auto* top = new QVBoxLayout(this);

    m_tabs = new QTabBar;
    m_tabs->setExpanding(false);
    setItem(IDC_TABS, m_tabs);
    top->addWidget(m_tabs);

    m_ports = new QTableWidget(0, 5);
    setItem(IDC_PORTS, m_ports);
    m_ports->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_ports->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ports->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ports->setShowGrid(true);
    m_ports->verticalHeader()->setVisible(false);
    m_ports->setMinimumSize(400, 260);
    m_header = new CListHeader(m_ports);
    top->addWidget(m_ports, 1);

    auto* grid = new QGridLayout;
    top->addLayout(grid);
    m_pinSet = new QComboBox;
    setItem(IDC_PINSET, m_pinSet);
    m_icType = new QComboBox;
    setItem(IDC_ICTYPE, m_icType);
    m_grey = new QComboBox;
    setItem(IDC_GREY, m_grey);
    for (int g = 0; g < kGreyLevels; ++g)
        m_grey->addItem(QString::number(g));
    auto* reverse = new QCheckBox(tr("Reverse"));
    setItem(IDC_REVERSE, reverse);
    grid->addWidget(new QLabel(tr("Light type:")), 0, 0);
    grid->addWidget(m_pinSet, 0, 1);
    auto* pinSetting = new QPushButton(tr("Pin setting..."));
    setItem(IDC_PINSETTING, pinSetting);
    grid->addWidget(pinSetting, 0, 2);
    grid->addWidget(new QLabel(tr("Control type:")), 1, 0);
    grid->addWidget(m_icType, 1, 1);

    // The class buttons act as one group, but "none checked" is a valid state: the group is
    // not exclusive and a click clears the others by hand.
    auto* classes = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    group->setExclusive(false);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QString::number(i + 1));
        b->setAutoExclusive(false);
        setItem(kClassButtons[static_cast<std::size_t>(i)], b);
        group->addButton(b, i + 1);
        classes->addWidget(b);
    }
    // The group id is the class number, 1 to 4. Clicking the button that is already checked would
    // switch it off in a non-exclusive group; CheckClass sets it again, so the clicked class ends
    // up checked either way.
    connect(group, &QButtonGroup::idClicked, this, [this](int cls) {
        CheckClass(cls);
        OnClassButton(cls);
    });
    grid->addLayout(classes, 1, 2);
    grid->addWidget(new QLabel(tr("Gray:")), 2, 0);
    grid->addWidget(m_grey, 2, 1);
    grid->addWidget(reverse, 2, 2);

    auto* apply = new QPushButton(tr("Apply"));
    setItem(IDC_APPLY, apply);
    auto* row = new QHBoxLayout;
    row->addWidget(apply);
    row->addStretch(1);
    auto* close = new QPushButton(tr("Close"));
    setItem(gc::IDOK, close);
    row->addWidget(close);
    top->addLayout(row);

    connect(apply, &QPushButton::clicked, this, &CDlgLightSetting::ApplyToPorts);
    connect(pinSetting, &QPushButton::clicked, this, &CDlgLightSetting::OnPinSetting);
    connect(close, &QPushButton::clicked, this, [this] { pressOk(); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) { FillPortList(tab); });
    // Rows coming into the selection: the controls show the last of them.
    connect(m_ports->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) {
                // The highest new row wins, whatever the direction of the selection: dragging from
                // row 6 up to row 3 in one step still shows row 6. A pure deselection brings no
                // rows and leaves the controls alone.
                int last = -1;
                for (const QModelIndex& i : selected.indexes())
                    last = std::max(last, i.row());
                if (last >= 0)
                    OnPortItemChanged(last);
            });
}

CDlgLightSetting::~CDlgLightSetting() = default;

bool CDlgLightSetting::OnInitDialog()
{
    LoadCtrlTypes();
    {
        // The first tab added becomes current and would emit currentChanged, which would fill the
        // port list before the pin-set names and column titles are set.
        const QSignalBlocker block(m_tabs);
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        for (std::size_t i = 0; i < g_ctrlData.size(); ++i)
            m_tabs->addTab(QString::number(i + 1));
    }
    FillPinSetNames(0);
    m_icType->setCurrentIndex(m_icType->count() > 0 ? 0 : -1);
    m_grey->setCurrentIndex(kDefaultGrey);
    const QStringList& cols = g_langTexts.m_portColumns;
    QStringList titles;
    // Text 1 of the language list has no column in this table. A list that is too short gives an
    // empty title instead of a read past its end.
    for (int i : {0, 2, 3, 4, 5})
        titles << (i < cols.size() ? cols[i] : QString());
    m_ports->setHorizontalHeaderLabels(titles);
    const int widths[] = {70, 80, 80, 60, 80};
    for (int c = 0; c < 5; ++c)
        m_ports->setColumnWidth(c, widths[c]);
    // The caller's index may not name a controller; the first tab is shown then. The tab is set
    // with signals blocked, so the explicit FillPortList below is the only fill, even when the tab
    // does not change.
    const int shown = Controller(m_ctrl) ? m_ctrl : 0;
    {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(shown);
    }
    FillPortList(shown);
    // FillPortList selects every row, so the select-all box starts checked to match.
    m_header->checkBox()->setChecked(true);
    return true;
}

void CDlgLightSetting::LoadCtrlTypes()
{
    if (m_icTypes.empty()) {
        std::vector<CtrlType> types;
        LoadCtrlTypeFile(CtrlTypeFilePath(), types);
        m_icTypes = IcTypeList(std::move(types));
    }
    // Without a class filter each position maps to itself: position 3 is type 3.
    m_icShown.clear();
    m_icType->clear();
    for (std::size_t i = 0; i < m_icTypes.types().size(); ++i) {
        m_icType->addItem(m_icTypes.types()[i].name, m_icTypes.types()[i].id);
        m_icShown.push_back(static_cast<int>(i));
    }
}

void CDlgLightSetting::FillPinSetNames(int select)
{
    m_pinSet->clear();
    // An empty slot still gets a blank entry. This keeps a position in the combo box equal to the
    // index in g_pinSets, which RestoreControls and ApplyToPorts depend on.
    for (const auto& s : g_pinSets)
        m_pinSet->addItem(s ? s->Name() : QString());
    // An index that does not fit the list falls back to the first set, and an empty list has no
    // selection.
    m_pinSet->setCurrentIndex(select >= 0 && select < m_pinSet->count() ? select : (m_pinSet->count() > 0 ? 0 : -1));
}

// Filtering shifts the positions: if types 2 and 5 belong to the class, position 1 means type 5,
// and m_icShown keeps that map. Filling an emptied combo box selects its first entry, so both
// callers set the index themselves afterwards.
void CDlgLightSetting::FillIcList(int cls)
{
    m_icType->clear();
    m_icShown = m_icTypes.Filtered(cls);
    for (int i : m_icShown)
        m_icType->addItem(m_icTypes.types()[static_cast<std::size_t>(i)].name, m_icTypes.types()[static_cast<std::size_t>(i)].id);
}

// Class 0 matches no button and so unchecks all four.
void CDlgLightSetting::CheckClass(int cls)
{
    for (int i = 0; i < 4; ++i)
        CheckDlgButton(kClassButtons[static_cast<std::size_t>(i)], cls == i + 1);
}

int CDlgLightSetting::CheckedClass() const
{
    for (int i = 0; i < 4; ++i)
        if (IsDlgButtonChecked(kClassButtons[static_cast<std::size_t>(i)]))
            return i + 1;
    return 0;
}

int CDlgLightSetting::FindIcTypeIndex(unsigned id) const
{
    const CCtrlData* first = Controller(0);
    return m_icTypes.FindIcTypeIndex(id, first ? first->m_portIcType[0] : -1);
}

QString CDlgLightSetting::GreyText(int grey) const
{
    return grey >= 0 && grey < m_grey->count() ? m_grey->itemText(grey) : QString();
}

int CDlgLightSetting::ShownController() const
{
    return m_tabs->currentIndex();
}

// A row without a number item gives -1, which RestoreControls and SetRowTexts both refuse.
int CDlgLightSetting::PortOfRow(int row) const
{
    const QTableWidgetItem* item = m_ports->item(row, 0);
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void CDlgLightSetting::SetRowTexts(int row, int ctrl, int port)
{
    const CCtrlData* c = Controller(ctrl);
    if (!c || port < 0 || port >= CCtrlData::kMaxPorts)
        return;
    // The row shows what is stored in the controller, not what the controls hold, so it must be
    // redrawn after the settings have been applied.
    const CPinSetData* set = PinSetAt(c->m_portPinSet[port]);
    const std::uint8_t flags = c->m_portFlags[port];
    const QString texts[] = {
        set ? set->Name() : QString(),
        m_icTypes.NameOfIcId(c->m_portIcId[port]),
        GreyText(PortGrey(flags)),
        PortReversed(flags) ? g_langTexts.m_lblYes : g_langTexts.m_lblNo,
    };
    // Column 0 holds the number item with the port index and is left alone. In the other columns
    // setItem replaces and deletes the previous item.
    for (int col = 1; col <= 4; ++col) {
        auto* item = new QTableWidgetItem(texts[col - 1]);
        item->setTextAlignment(Qt::AlignCenter);
        m_ports->setItem(row, col, item);
    }
}

void CDlgLightSetting::FillPortList(int ctrl)
{
    // Selecting all rows below would otherwise call OnPortItemChanged through the selection
    // signal; RestoreControls is called once by hand instead.
    const QSignalBlocker block(m_ports->selectionModel());
    // Emptied before the controller is tested, so an invalid index shows an empty list rather than
    // the ports of the controller shown before.
    m_ports->setRowCount(0);
    const CCtrlData* c = Controller(ctrl);
    if (!c)
        return;
    // The port count is capped at the bound the port accessors check, so no row stands for a port
    // outside it.
    const int n = std::min<int>(c->m_portCount, CCtrlData::kMaxPorts);
    m_ports->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        auto* number = new QTableWidgetItem(QString::number(i + 1));
        number->setTextAlignment(Qt::AlignCenter);
        number->setData(Qt::UserRole, i);
        m_ports->setItem(i, 0, number);
        SetRowTexts(i, ctrl, i);
    }
    if (n < 1)
        return;
    // Every row is selected, and the controls show the last port, as if each row had been
    // selected in turn.
    m_ports->selectAll();
    // NoUpdate moves only the current cell; a selecting flag could replace the full selection just
    // made. With 8 ports, row 7 becomes current.
    m_ports->selectionModel()->setCurrentIndex(m_ports->model()->index(n - 1, 0), QItemSelectionModel::NoUpdate);
    RestoreControls(ctrl, n - 1);
}

// The order of steps matters: the stored id gives the class, the class sets the buttons and
// filters the list, and only then can a position be chosen, since positions count within the
// filtered list.
void CDlgLightSetting::RestoreControls(int ctrl, int port)
{
    const CCtrlData* c = Controller(ctrl);
    if (!c || port < 0 || port >= CCtrlData::kMaxPorts)
        return;
    const std::size_t pin = c->m_portPinSet[port];
    // A port whose pin-set index has no set shows an empty selection instead of some other set's
    // name.
    m_pinSet->setCurrentIndex(PinSetAt(pin) && static_cast<int>(pin) < m_pinSet->count() ? static_cast<int>(pin) : -1);
    const unsigned id = c->m_portIcId[port];
    const int cls = ClassOfIcId(id);
    CheckClass(cls);
    FillIcList(cls);
    // The position the port was given, when it still holds the port's id; else the lookup.
    int pos = c->m_portIcType[port];
    // The size test comes first: a stored position 5 in a class list of three entries has no type
    // to compare the id with.
    if (pos >= static_cast<int>(m_icShown.size()) || m_icTypes.types()[static_cast<std::size_t>(m_icShown[static_cast<std::size_t>(pos)])].id != id)
        pos = FindIcTypeIndex(id);
    m_icType->setCurrentIndex(pos);
    const int grey = PortGrey(c->m_portFlags[port]);
    m_grey->setCurrentIndex(grey < m_grey->count() ? grey : -1);
    CheckDlgButton(IDC_REVERSE, PortReversed(c->m_portFlags[port]));
}

void CDlgLightSetting::OnPortItemChanged(int row)
{
    RestoreControls(ShownController(), PortOfRow(row));
}

void CDlgLightSetting::OnClassButton(int cls)
{
    FillIcList(cls);
    // The old position would mean a different type in the new list, so nothing is selected until
    // the user picks one.
    m_icType->setCurrentIndex(-1);
    // The drop-down opens only while the dialog is on screen; otherwise just the list changes.
    if (isVisible())
        m_icType->showPopup();
}

void CDlgLightSetting::ApplyToPorts()
{
    m_modified = true;
    const int first = ShownController();
    if (first < 0)
        return;
    PortSettings s;
    s.pinSet = m_pinSet->currentIndex();
    s.icPosition = m_icType->currentIndex();
    // The id is taken along with the position, because the position alone depends on which class
    // is checked.
    s.icId = IcIdAt(s.icPosition);
    // No selected grey level counts as 0, while an unselected pin set or type goes on as -1.
    s.grey = m_grey->currentIndex() >= 0 ? m_grey->currentIndex() : 0;
    s.reverse = IsDlgButtonChecked(IDC_REVERSE);
    std::vector<int> ports;
    const QModelIndexList rows = m_ports->selectionModel()->selectedRows();
    for (const QModelIndex& r : rows)
        ports.push_back(PortOfRow(r.row()));
    const LayoutMsg m = ApplyPortSettings(g_ctrlData, static_cast<std::size_t>(first), ports, s, g_pinSets);
    // A refused setting ends here, before the rows are redrawn and the channel flags updated.
    if (m != LayoutMsg::None) {
        gc::messageBox(LayoutMsgText(m), {}, gc::MsgButtons::Ok, gc::MsgIcon::None, this);
        return;
    }
    // Only the shown controller's rows need redrawing; those of later controllers are read from
    // the stored data when their tab is opened.
    for (const QModelIndex& r : rows)
        SetRowTexts(r.row(), first, PortOfRow(r.row()));
    UpdateChannelFlags();
}

void CDlgLightSetting::OnPinSetting()
{
    CDlgPinSetting editor(this);
    editor.m_pCtrl = Controller(ShownController());
    editor.DoModal();
    // The flag is only ever raised here, so an earlier Apply is not forgotten when the editor
    // changed no ports.
    if (editor.m_portsChanged)
        m_modified = true;
    // The position is read before the list is cleared, so the same entry is selected again if it
    // still exists.
    FillPinSetNames(m_pinSet->currentIndex());
    QString error;
    // The library is written after each visit to the editor, however it was closed, since the
    // result of DoModal is not looked at. A failed write only shows the message; the sets in
    // memory stay as edited.
    if (!SavePinSetLibrary(g_pinSets, PinSetLibraryWritePath(), &error))
        gc::fileMessageBox(LayoutMsgText(LayoutMsg::PinSetWriteFail), PinSetLibraryWritePath(), error,
                           gc::MsgButtons::Ok, gc::MsgIcon::Stop, this);
}
