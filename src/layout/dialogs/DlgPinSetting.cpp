/*
 * Edits the entries of g_pinSets through a name list, a channel count and a grid of 64 pin boxes.
 * Picking a name copies that set into the count and the pins, the pin string fills pins from the
 * first on, and Store and Delete change the table and then the channel flags. The name list keeps
 * the order of g_pinSets, so its row number serves as the set's index; code that changes the table
 * has to keep the two in step. The flags m_inCount and m_inString stop the edits' own corrections
 * from running their handlers again.
 */
#include "layout/dialogs/DlgPinSetting.h"

#include "core/model/LangTexts.h"
#include "core/controls/DocFileDialog.h"
#include "core/model/CtrlData.h"
#include "core/model/GlowcastApp.h"
#include "layout/file/LayoutMessages.h"
#include "layout/file/LightSettingModel.h"
#include "layout/file/PinSetEditor.h"
#include "layout/file/PinSets.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

using namespace pinedit;

CDlgPinSetting::CDlgPinSetting(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Pin setting"));
    auto* top = new QVBoxLayout(this);

    auto* head = new QGridLayout;
    top->addLayout(head);
    auto* name = new QComboBox;
    name->setEditable(true);
    name->setInsertPolicy(QComboBox::NoInsert);
    name->setMinimumWidth(200);
    setItem(IDC_NAME, name);
    head->addWidget(new QLabel(tr("Name:")), 0, 0);
    head->addWidget(name, 0, 1);
    auto* count = new QLineEdit;
    count->setMaxLength(6);
    setItem(IDC_COUNT, count);
    head->addWidget(new QLabel(tr("Channels:")), 0, 2);
    head->addWidget(count, 0, 3);
    auto* pinString = new QLineEdit;
    pinString->setMaxLength(253);
    setItem(IDC_PIN_STRING, pinString);
    head->addWidget(new QLabel(tr("Pin string:")), 1, 0);
    head->addWidget(pinString, 1, 1, 1, 3);

    // The 64 pins share one list of their 105 texts.
    m_pinTexts = new QStringListModel(PinListTexts(), this);
    auto* pins = new QGridLayout;
    top->addLayout(pins);
    for (int j = 0; j < kPins; ++j) {
        auto* pin = new QComboBox;
        pin->setEditable(true);
        pin->setInsertPolicy(QComboBox::NoInsert);
        pin->setModel(m_pinTexts);
        // Setting the filled model selects its first text; -1 leaves the pin blank instead.
        pin->setCurrentIndex(-1);
        pin->setMinimumContentsLength(3);
        setItem(IDC_FIRST_PIN + j, pin);
        // Eight pins a row, each a label and a box: pin 10 (j = 9) gets row 1, columns 2 and 3.
        const int row = j / 8, col = j % 8;
        pins->addWidget(new QLabel(QString::number(j + 1)), row, 2 * col);
        pins->addWidget(pin, row, 2 * col + 1);
    }

    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    const struct {
        int id;
        const char* text;
    } actions[] = {{IDC_STORE, "Store"}, {IDC_DELETE, "Delete"}, {IDC_TEST_DATA, "Test data..."}};
    for (const auto& a : actions) {
        auto* b = new QPushButton(tr(a.text));
        // Enter in one of the edits must not press Store or Delete.
        b->setAutoDefault(false);
        setItem(a.id, b);
        buttons->addWidget(b);
    }
    top->addWidget(makeOkCancelRow());

    connect(count, &QLineEdit::textChanged, this, [this] { OnCountChanged(); });
    connect(name, &QComboBox::currentIndexChanged, this, [this] { ShowPinSet(); });
    connect(pinString, &QLineEdit::textChanged, this, [this] { ParsePinString(); });
    connect(itemAs<QPushButton>(IDC_STORE), &QPushButton::clicked, this, [this] { StorePinSet(); });
    connect(itemAs<QPushButton>(IDC_DELETE), &QPushButton::clicked, this, [this] { DeletePinSet(); });
    connect(itemAs<QPushButton>(IDC_TEST_DATA), &QPushButton::clicked, this, [this] { WriteTestData(); });
}

CDlgPinSetting::~CDlgPinSetting() = default;

QComboBox* CDlgPinSetting::Pin(int j) const
{
    return itemAs<QComboBox>(IDC_FIRST_PIN + j);
}

// Rebuilds the list with its signals blocked, so ShowPinSet does not run and the count and pins
// stay as they are. A row past the end selects nothing.
void CDlgPinSetting::FillNames(int select)
{
    auto* name = itemAs<QComboBox>(IDC_NAME);
    const QSignalBlocker block(name);
    name->clear();
    for (const auto& set : g_pinSets)
        name->addItem(set->Name());
    name->setCurrentIndex(select < name->count() ? select : -1);
}

bool CDlgPinSetting::OnInitDialog()
{
    FillNames(0);
    SetDlgItemText(IDC_COUNT, QStringLiteral("0"));
    OnCountChanged();
    return true;
}

// Text that is no number counts as 0 channels.
int CDlgPinSetting::CountField() const
{
    bool ok = false;
    const int n = GetDlgItemInt(IDC_COUNT, &ok);
    return ok ? n : 0;
}

void CDlgPinSetting::OnCountChanged()
{
    if (m_inCount)
        return;
    int n = CountField();
    // 100 becomes 64: the field is rewritten under m_inCount, so the nested textChanged returns at
    // once and this call goes on to enable the pins with the corrected count.
    if (n > kPins) {
        n = kPins;
        m_inCount = true;
        SetDlgItemInt(IDC_COUNT, n);
        m_inCount = false;
    }
    for (int j = 0; j < kPins; ++j)
        Pin(j)->setEnabled(j < n);
}

void CDlgPinSetting::ShowPinSet()
{
    const int s = itemAs<QComboBox>(IDC_NAME)->currentIndex();
    const CPinSetData* set = s >= 0 ? PinSetAt(std::size_t(s)) : nullptr;
    if (!set)
        return;
    SetDlgItemInt(IDC_COUNT, set->m_count);
    OnCountChanged();
    // Pins past the set's count keep their old texts and are merely disabled.
    for (int j = 0; j < std::min<int>(set->m_count, kPins); ++j)
        Pin(j)->setEditText(PinCodeText(set->m_map[std::size_t(j)]));
}

void CDlgPinSetting::ParsePinString()
{
    if (m_inString)
        return;
    auto* edit = itemAs<QLineEdit>(IDC_PIN_STRING);
    const PinStringParse p = pinedit::ParsePinString(edit->text());
    // The count is left alone, so filled pins past it stay disabled.
    for (int k = 0; k < p.pins.size(); ++k)
        Pin(k)->setEditText(p.pins[k]);
    // A cut text is written back; setText puts the cursor at the end, so the caret is set
    // afterwards. m_inString keeps the rewrite from being parsed again.
    if (p.cut) {
        m_inString = true;
        edit->setText(p.text);
        edit->setCursorPosition(p.caret);
        m_inString = false;
    }
}

void CDlgPinSetting::StorePinSet()
{
    // All 64 texts go along, those of disabled pins too; the count is passed beside them.
    QStringList pins;
    for (int j = 0; j < kPins; ++j)
        pins.push_back(Pin(j)->currentText());
    const QString name = itemAs<QComboBox>(IDC_NAME)->currentText();
    const StoreResult r = pinedit::StorePinSet(g_pinSets, name, CountField(), pins);
    switch (r.kind) {
    case StoreResult::Kind::Ignored:
    case StoreResult::Kind::BadName: return;
    case StoreResult::Kind::BadPin:
        gc::messageBox(gcFormat(g_langTexts.m_fmtPinError, r.badPin), QString(), gc::MsgButtons::Ok,
                       gc::MsgIcon::Warning, this);
        return;
    case StoreResult::Kind::TableFull:
        gc::messageBox(LayoutMsgText(LayoutMsg::PinSetTableFull), QString(), gc::MsgButtons::Ok,
                       gc::MsgIcon::Warning, this);
        return;
    case StoreResult::Kind::Replaced: break;
    case StoreResult::Kind::Appended: {
        auto* combo = itemAs<QComboBox>(IDC_NAME);
        // The new set is last in g_pinSets, so its name goes last in the list. Signals are blocked
        // because selecting it would run ShowPinSet over the pins just entered.
        const QSignalBlocker block(combo);
        combo->addItem(g_pinSets.back()->Name());
        combo->setCurrentIndex(r.index);
        break;
    }
    }
    // A set nobody uses switches no channel on; a set the ports use may have gained or lost
    // its W or Y pins.
    UpdateChannelFlags();
    gc::messageBox(g_langTexts.m_msgSaveSuccess, QString(), gc::MsgButtons::Ok, gc::MsgIcon::Information, this);
}

void CDlgPinSetting::DeletePinSet()
{
    const int s = itemAs<QComboBox>(IDC_NAME)->currentIndex();
    int portsReset = 0;
    // A row of -1 (nothing selected) falls below the built-in limit too and is refused with them.
    if (s < int(kBuiltInPinSets) || !pinedit::DeletePinSet(g_pinSets, std::size_t(s), g_ctrlData, &portsReset))
        return;
    // The ports that used it use set 0 now: a change of the layout.
    if (portsReset > 0)
        m_portsChanged = true;
    UpdateChannelFlags();
    // Sets after the deleted one have moved up by one, so the list is built anew. FillNames
    // selects set 0 without loading it, so the count goes to 0 and the pins are disabled.
    FillNames(0);
    SetDlgItemText(IDC_COUNT, QStringLiteral("0"));
    OnCountChanged();
    gc::messageBox(g_langTexts.m_msgDeleteSuccess, QString(), gc::MsgButtons::Ok, gc::MsgIcon::Information, this);
}

void CDlgPinSetting::WriteTestData()
{
    // The channel count comes from the field, so a set need not be stored before its test files
    // are written.
    const int n = CountField();
    const QString path = CDocFileDialog::AskPath(false, QStringLiteral("TestData"),
                                                 {tr("CtrlData file (*.dat *.cfg)")}, QStringLiteral("dat"), this);
    if (path.isEmpty())
        return;
    QString error, failed;
    if (pinedit::WriteTestData(TestDataBase(path), m_pCtrl, n, &error, &failed) != LayoutMsg::None)
        gc::fileMessageBox(LayoutMsgText(LayoutMsg::WriteFileFail), failed, error, gc::MsgButtons::Ok,
                           gc::MsgIcon::Warning, this);
}
