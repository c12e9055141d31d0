/*
 * Collects the values of a DMX address record and writes them to a chosen folder. Opening copies
 * the members into the edits; Write goes the other way, checks the edits in turn, stores them in
 * the members and hands them with the button states to WriteDmxAddressFile. The target folder
 * lives in m_folder, and its label only displays it. A folder is remembered in the settings only
 * after a successful write.
 */
#include "layout/dialogs/DlgDMXAddrSetting.h"

#include "core/model/GlowcastApp.h"
#include "layout/dialogs/DialogValues.h"
#include "layout/file/LayoutMessages.h"
#include "layout/transform/DmxAddress.h"
#include "platform/LFile.h"
#include "platform/ui/FileDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The folder the record was last written to, kept in the settings file (section "Main").
constexpr char kFolderKey[] = "DmxAddressFolder";
} // namespace

QString CDlgDMXAddrSetting::DefaultFolder()
{
    // The remembered folder may have been deleted or sit on a card that is not plugged in, so it
    // counts only while it is an existing directory.
    const QString last = LFile(theApp.SettingsPath(), QStringLiteral("Main")).GetString(QLatin1String(kFolderKey));
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    if (!theApp.m_sculptFile.isEmpty()) {
        const QFileInfo layout(theApp.m_sculptFile);
        // The directory is tested, not the layout file, so a layout whose file is gone can still
        // supply its folder.
        if (layout.absoluteDir().exists())
            return layout.absolutePath();
    }
    return QDir::currentPath();
}

CDlgDMXAddrSetting::CDlgDMXAddrSetting(QWidget* parent) : gc::Dialog(IDD, parent), m_folder(DefaultFolder())
{
    setWindowTitle(tr("DMX address"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    top->addLayout(form);
    auto* address = new QLineEdit;
    setItem(IDC_ADDRESS, address);
    auto* value = new QLineEdit;
    setItem(IDC_VALUE, value);
    form->addRow(tr("Address:"), address);
    form->addRow(tr("Value:"), value);

    auto* fieldOn = new QCheckBox(tr("Field"));
    setItem(IDC_FIELD_ON, fieldOn);
    auto* fieldLabel = new QLabel(tr("Field (0-3):"));
    setItem(IDC_FIELD_LABEL, fieldLabel);
    auto* field = new QLineEdit;
    setItem(IDC_FIELD, field);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(fieldOn);
    fieldRow->addWidget(fieldLabel);
    fieldRow->addWidget(field);
    top->addLayout(fieldRow);
    connect(fieldOn, &QCheckBox::clicked, this, [this] { OnFieldSwitch(); });

    auto* outputs = new QGroupBox(tr("Output"));
    auto* outRow = new QHBoxLayout(outputs);
    // Outputs and channel orders each get a button group of their own, so a choice in one row does
    // not clear the choice in the other.
    auto* outGroup = new QButtonGroup(this);
    for (int id : {IDC_OUTPUT_1, IDC_OUTPUT_2}) {
        auto* b = new QRadioButton(id == IDC_OUTPUT_1 ? tr("First") : tr("Second"));
        setItem(id, b);
        outGroup->addButton(b);
        outRow->addWidget(b);
    }
    top->addWidget(outputs);

    auto* orders = new QGroupBox(tr("Channel order"));
    auto* orderRow = new QHBoxLayout(orders);
    auto* orderGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QString::number(i + 1));
        // The four order ids are consecutive, so IDC_ORDER_1 + i is the button labelled i + 1.
        // WriteAddress relies on the same run.
        setItem(IDC_ORDER_1 + i, b);
        orderGroup->addButton(b);
        orderRow->addWidget(b);
    }
    top->addWidget(orders);

    auto* folderRow = new QHBoxLayout;
    auto* folder = new QLabel;
    setItem(IDC_FOLDER, folder);
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* choose = new QPushButton(tr("Folder..."));
    setItem(IDC_FOLDER_BUTTON, choose);
    connect(choose, &QPushButton::clicked, this, [this] { OnChooseFolder(); });
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(choose);
    top->addLayout(folderRow);

    auto* write = new QPushButton(tr("Write"));
    setItem(IDC_WRITE, write);
    connect(write, &QPushButton::clicked, this, [this] { WriteAddress(); });
    top->addWidget(write);
    top->addWidget(makeOkCancelRow());
}

bool CDlgDMXAddrSetting::OnInitDialog()
{
    SetDlgItemInt(IDC_ADDRESS, int(m_address));
    SetDlgItemInt(IDC_VALUE, m_value);
    SetDlgItemInt(IDC_FIELD, m_field);
    CheckDlgButton(IDC_OUTPUT_1, true);
    CheckDlgButton(IDC_ORDER_1, true);
    SetDlgItemText(IDC_FOLDER, QDir::toNativeSeparators(m_folder));
    // The check box's clicked signal comes only from the user, not from code, so the enabled state
    // that matches the box at opening has to be set here.
    OnFieldSwitch();
    return true;
}

void CDlgDMXAddrSetting::OnFieldSwitch()
{
    const bool on = IsDlgButtonChecked(IDC_FIELD_ON);
    EnableDlgItem(IDC_FIELD, on);
    EnableDlgItem(IDC_FIELD_LABEL, on);
}

void CDlgDMXAddrSetting::OnChooseFolder()
{
    const QString folder = gc::askExistingDirectory(this, tr("Folder of dmraddr.dat"), m_folder);
    // An empty answer means the folder dialog was cancelled; the folder and its label stay as they
    // were.
    if (folder.isEmpty())
        return;
    m_folder = folder;
    SetDlgItemText(IDC_FOLDER, QDir::toNativeSeparators(m_folder));
}

void CDlgDMXAddrSetting::WriteAddress()
{
    using layoutdialogs::TakeInt;
    const auto address = TakeInt(*this, IDC_ADDRESS, 0, 65535);
    if (!address)
        return;
    const auto value = TakeInt(*this, IDC_VALUE, 0, 255);
    if (!value)
        return;
    const auto field = TakeInt(*this, IDC_FIELD, 0, 3);
    if (!field)
        return;
    // The members change only once all three edits have passed. The ranges checked above make the
    // casts lossless: at most 255 goes into the eight-bit value.
    m_address = std::uint32_t(*address);
    m_value = std::uint8_t(*value);
    m_field = std::uint8_t(*field);

    layouttransform::DmxAddressSettings s;
    s.address = m_address;
    s.value = m_value;
    s.field = m_field;
    // The field number goes along even when the box is off; fieldOn carries the state of the box
    // separately.
    s.fieldOn = IsDlgButtonChecked(IDC_FIELD_ON);
    s.secondOutput = IsDlgButtonChecked(IDC_OUTPUT_2);
    // The order is stored counting from 0: the button labelled 3 gives order 2.
    for (int i = 0; i < 4; ++i)
        if (IsDlgButtonChecked(IDC_ORDER_1 + i))
            s.order = i;
    QString why;
    // A failed write returns before the folder is remembered and before the dialog closes, so the
    // user can choose another folder and press Write again with the same values.
    if (!layouttransform::WriteDmxAddressFile(m_folder, s, &why)) {
        gc::fileMessageBox(LayoutMsgText(LayoutMsg::WriteFileFail), layouttransform::DmxAddressFilePath(m_folder), why,
                           gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    // Only a convenience for the next time: the record itself is written.
    LFile(theApp.SettingsPath(), QStringLiteral("Main")).WriteString(QLatin1String(kFolderKey), m_folder);
    EndDialog(gc::IDOK);
}
