/*
 * Builds the settings dialog, fills it from the settings file, the running application and the
 * frame view, and on OK checks, stores and applies what was entered. The caller sets the
 * version-check and packing members before DoModal and reads them back after IDOK, together with
 * the language flag. OK works in a fixed order: check every field that can be refused, write the
 * file, then change members and view, so an early return leaves all of them untouched. Controls
 * are registered under their numeric ids when built, and the later steps find them by id.
 */
#include "editor/app/DlgSysSetting.h"

#include "editor/app/AppSettings.h"
#include "core/controls/DocFileDialog.h"
#include "core/model/PackedDocument.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/GlowcastApp.h"
#include "frametools/capture/CaptureKeys.h"
#include "platform/LFile.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {
// Language values in the order of the combo box.
constexpr int kLanguages[] = {1, 2, 3, 4};
} // namespace

// Makes and places the controls only. Their values come in OnInitDialog, because the caller sets
// the members after construction.
CDlgSysSetting::CDlgSysSetting(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Settings"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    top->addLayout(form);

    auto* autoCheck = new QCheckBox(tr("Check for a new version at start"));
    setItem(IDC_AUTOCHECK, autoCheck);
    form->addRow(autoCheck);
    auto* compress = new QCheckBox(tr("Pack saved documents"));
    setItem(IDC_COMPRESS, compress);
    form->addRow(compress);

    auto* pathRow = new QHBoxLayout;
    auto* path = new QLineEdit;
    setItem(IDC_PAINTPATH, path);
    auto* browse = new QPushButton(tr("Browse..."));
    setItem(IDC_BROWSE, browse);
    connect(browse, &QPushButton::clicked, this, &CDlgSysSetting::OnBrowsePaintProgram);
    pathRow->addWidget(path, 1);
    pathRow->addWidget(browse);
    form->addRow(tr("Paint program:"), pathRow);

    auto* mulX = new QLineEdit;
    setItem(IDC_CELLMULX, mulX);
    auto* mulY = new QLineEdit;
    setItem(IDC_CELLMULY, mulY);
    form->addRow(tr("Cell width multiplier:"), mulX);
    form->addRow(tr("Cell height multiplier:"), mulY);

    auto* lang = new QComboBox;
    // The entries must stay in the order of kLanguages, since the combo box index is used directly
    // to look up the language value: index 1 stands for 2.
    lang->addItem(QString::fromUtf8("简体中文"));
    lang->addItem(QString::fromUtf8("繁體中文"));
    lang->addItem(QStringLiteral("English"));
    lang->addItem(QString::fromUtf8("Français"));
    setItem(IDC_LANGUAGE, lang);
    form->addRow(tr("Language (after a restart):"), lang);

    // The capture's keys work anywhere on the desktop; a key the desktop itself takes (some
    // switch consoles with Ctrl+Alt+F-keys) can be replaced here.
    for (const auto& [id, label] : {std::pair{int(IDC_CAPTURE_START_KEY), tr("Capture start key:")},
                                    std::pair{int(IDC_CAPTURE_STOP_KEY), tr("Capture stop key:")}}) {
        auto* edit = new QKeySequenceEdit;
        edit->setClearButtonEnabled(true);
        setItem(id, edit);
        form->addRow(label, edit);
    }

    top->addWidget(makeOkCancelRow());
}

bool CDlgSysSetting::OnInitDialog()
{
    const LFile ini(theApp.SettingsPath(), QStringLiteral("Main"));
    SetDlgItemText(IDC_PAINTPATH, ini.GetString(QStringLiteral("PaintPath")));
    const CGlowcastView* view = theApp.m_pMainView;
    // Without a frame view the fields show 1, which passes the range check in OnOK, so the other
    // settings can still be saved.
    SetDlgItemInt(IDC_CELLMULX, view ? view->m_cellMulX : 1);
    SetDlgItemInt(IDC_CELLMULY, view ? view->m_cellMulY : 1);
    // Choices that do nothing here are shown unavailable, with the reason; what the settings
    // hold for them stays as it is.
    QWidget* autoCheck = item(IDC_AUTOCHECK);
    CheckDlgButton(IDC_AUTOCHECK, false);
    autoCheck->setEnabled(false);
    autoCheck->setToolTip(NoVersionCheckText());
    QWidget* compress = item(IDC_COMPRESS);
    const bool canPack = !packdoc::ArchiverProgram().isEmpty();
    // Without a packer the box shows unchecked even when m_compress is 1; OnOK then takes the
    // stored value and not the box, so the setting is not lost.
    CheckDlgButton(IDC_COMPRESS, canPack && m_compress != 0);
    compress->setEnabled(canPack);
    compress->setToolTip(canPack ? QString() : NoPackerText());
    int index = 2; // English for any language outside 1..4
    // With m_language 4 the loop ends at index 3; with 7 nothing matches and index 2 stays.
    for (int i = 0; i < 4; ++i)
        if (kLanguages[i] == theApp.m_language)
            index = i;
    itemAs<QComboBox>(IDC_LANGUAGE)->setCurrentIndex(index);
    itemAs<QKeySequenceEdit>(IDC_CAPTURE_START_KEY)->setKeySequence(capture::CaptureKeyInUse(capture::CaptureKey::Start));
    itemAs<QKeySequenceEdit>(IDC_CAPTURE_STOP_KEY)->setKeySequence(capture::CaptureKeyInUse(capture::CaptureKey::Stop));
    return true;
}

void CDlgSysSetting::OnOK()
{
    // The frame view divides by the multipliers: refuse anything outside 1..100.
    for (int id : {IDC_CELLMULX, IDC_CELLMULY}) {
        // ok turns false when the text is no whole number, which the value alone could not show.
        bool ok = false;
        const int v = GetDlgItemInt(id, &ok);
        if (!ok || v < kMinCellMul || v > kMaxCellMul) {
            gc::messageBox(tr("The cell multipliers must be whole numbers from %1 to %2.").arg(kMinCellMul).arg(kMaxCellMul),
                           QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
            if (auto* edit = itemAs<QLineEdit>(id)) {
                edit->setFocus();
                edit->selectAll();
            }
            return;
        }
    }
    // The capture keys: one key each, not the same one; a cleared field takes the default again.
    const auto keyOf = [this](int id, capture::CaptureKey which) {
        const QKeySequence k = itemAs<QKeySequenceEdit>(id)->keySequence();
        // A key sequence can hold several key presses in a row; only the first is kept, so
        // "Ctrl+K, Ctrl+S" becomes Ctrl+K.
        return k.isEmpty() ? capture::DefaultCaptureKey(which) : QKeySequence(k[0]); // one key
    };
    const QKeySequence startKey = keyOf(IDC_CAPTURE_START_KEY, capture::CaptureKey::Start);
    const QKeySequence stopKey = keyOf(IDC_CAPTURE_STOP_KEY, capture::CaptureKey::Stop);
    // Compared after defaults and shortening are applied, so a cleared start field also clashes
    // with a stop field that holds the default start key.
    if (startKey == stopKey) {
        gc::messageBox(SameCaptureKeysText(startKey), QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        item(IDC_CAPTURE_STOP_KEY)->setFocus();
        return;
    }
    // A disabled box says nothing about the stored setting, so its stored value passes through
    // unchanged; an enabled one gives 1 or 0.
    const auto chosen = [this](int id, int stored) {
        return item(id)->isEnabled() ? (IsDlgButtonChecked(id) ? 1 : 0) : stored;
    };
    const int autoCheck = chosen(IDC_AUTOCHECK, m_autoCheckVersion);
    const int compress = chosen(IDC_COMPRESS, m_compress);
    const int index = itemAs<QComboBox>(IDC_LANGUAGE)->currentIndex();
    // An index outside the list, such as -1 for no selection, counts as English.
    const int language = (index >= 0 && index < 4) ? kLanguages[index] : 3;
    // The language the combo box showed when it opened. With m_language 7 it showed English, so
    // known is 3 and leaving the choice alone is not taken as a change.
    const int known = (theApp.m_language >= 1 && theApp.m_language <= 4) ? theApp.m_language : 3;
    // The key names must match those the start-up code reads, odd spelling included. PortableText
    // keeps the stored shortcuts independent of the user's language and platform.
    gc::IniFile::Values values{{QStringLiteral("AutoCheckVertion"), QString::number(autoCheck)},
                               {QStringLiteral("Compress"), QString::number(compress)},
                               {QStringLiteral("PaintPath"), GetDlgItemText(IDC_PAINTPATH)},
                               {QString::fromLatin1(capture::CaptureKeySetting(capture::CaptureKey::Start)),
                                startKey.toString(QKeySequence::PortableText)},
                               {QString::fromLatin1(capture::CaptureKeySetting(capture::CaptureKey::Stop)),
                                stopKey.toString(QKeySequence::PortableText)}};
    // Written only on a real change: a "Language" of 0 in the file goes on following the locale
    // when the user presses OK for some other setting.
    if (language != known)
        values.append({QStringLiteral("Language"), QString::number(language)});
    // Every value in one write; when it fails nothing is taken and the dialog stays open.
    const LFile ini(theApp.SettingsPath(), QStringLiteral("Main"));
    QString why;
    if (!ini.WriteStrings(values, &why)) {
        // The last argument adds the sentence that the program is not restarted, which matters
        // only if a new language was chosen.
        gc::messageBox(SettingsNotSavedText(ini.path(), why, language != known && language != theApp.m_language),
                       QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    // Past this point the file holds the new values, so the members, the view and the language
    // flag may follow it.
    m_autoCheckVersion = autoCheck;
    m_compress = compress;
    if (CGlowcastView* view = theApp.m_pMainView) {
        // The range check above limits both values to 1..100, so the narrowing loses nothing.
        const auto mulX = static_cast<std::int16_t>(GetDlgItemInt(IDC_CELLMULX));
        const auto mulY = static_cast<std::int16_t>(GetDlgItemInt(IDC_CELLMULY));
        // The cell multipliers are the document's (saved with it): a change is a change to
        // the document, which the save question then keeps.
        if (mulX != view->m_cellMulX || mulY != view->m_cellMulY) {
            view->m_cellMulX = mulX;
            view->m_cellMulY = mulY;
            view->Host().SetDocumentModified();
        }
        view->update();
    }
    // OnSysSetting reads this after IDOK and closes the main window when it is true, so it has to
    // be set before the dialog ends.
    m_languageChanged = language != known && language != theApp.m_language;
    EndDialog(gc::IDOK);
}

QString CDlgSysSetting::NoVersionCheckText()
{
    return tr("This edition of the program has no version check: there is nothing to check at start.");
}

QString CDlgSysSetting::SameCaptureKeysText(const QKeySequence& key)
{
    // NativeText spells the key as the user's platform shows it, unlike the portable form written
    // to the file.
    return tr("The capture cannot start and stop with the same key (%1): choose two different keys.")
        .arg(key.toString(QKeySequence::NativeText));
}

QString CDlgSysSetting::NoPackerText()
{
    return tr("Packing needs the \"rar\" program, which is not installed: documents are saved unpacked.");
}

// Puts the chosen program into the path field only; the settings file gets it when OK is pressed,
// and Cancel drops it.
void CDlgSysSetting::OnBrowsePaintProgram()
{
    CDocFileDialog dlg(true, QString(), {tr("All files (*)")}, this);
    dlg.setWindowTitle(tr("Paint program"));
    if (dlg.DoModal() != gc::IDOK)
        return;
    const QString file = dlg.m_path;
    if (file.isEmpty())
        return;
    // A file that cannot be executed is refused here, and the field keeps its earlier text.
    if (!QFileInfo(file).isExecutable()) {
        gc::messageBox(tr("\"%1\" is not a program that can be started.").arg(file), QString(), gc::MsgButtons::Ok,
                       gc::MsgIcon::Warning, this);
        return;
    }
    SetDlgItemText(IDC_PAINTPATH, file);
}
