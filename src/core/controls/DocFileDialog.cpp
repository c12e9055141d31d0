/*
 * Embeds Qt's file browser as a plain child widget in the application's own modal dialog. A name
 * reaches Choose either from the browser's accepted signal or from OnOK, which reads the file name
 * item. Choose applies the suffix, the refused endings and the replace question, and only then
 * stores m_path and ends the dialog. The save options have to be set before DoModal, because
 * OnInitDialog passes some of them on to the browser.
 */
#include "core/controls/DocFileDialog.h"

#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

CDocFileDialog::CDocFileDialog(bool open, const QString& proposed, const QStringList& filters, QWidget* parent)
    : gc::Dialog(IDD, parent), m_open(open), m_proposed(proposed)
{
    setWindowTitle(open ? tr("Open") : tr("Save As"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QFileDialog(this, Qt::Widget);
    gc::prepareFileDialog(m_browser);
    // Set again after prepareFileDialog, so that the browser sits in the layout and is no window
    // of its own.
    m_browser->setWindowFlags(Qt::Widget);
    m_browser->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    m_browser->setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    m_browser->setNameFilters(filters);
    layout->addWidget(m_browser);

    // The browser's own name edit and type combo carry the classic ids; a build of Qt without
    // them gets plain ones.
    auto* name = m_browser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name)
        layout->addWidget(name = new QLineEdit(this));
    setItem(IDC_FILENAME, name);
    if (auto* type = m_browser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        setItem(IDC_FILETYPE, type);

    // The browser names the file, then hides itself as a dialog that is done; a name refused
    // here brings it back.
    auto chosen = std::make_shared<QString>();
    // The accepted signal carries no path, so fileSelected leaves it in a string that both
    // handlers share and keep alive after the constructor returns.
    connect(m_browser, &QFileDialog::fileSelected, this, [chosen](const QString& file) { *chosen = file; });
    connect(m_browser, &QFileDialog::accepted, this, [this, chosen] {
        if (!Choose(*chosen))
            m_browser->show();
    });
    connect(m_browser, &QFileDialog::rejected, this, [this] { pressCancel(); });
}

bool CDocFileDialog::OnInitDialog()
{
    if (!m_open) {
        m_browser->setDefaultSuffix(m_defaultSuffix);
        // Turns the browser's own question off when AskReplace will ask, so the user is not asked
        // twice.
        m_browser->setOption(QFileDialog::DontConfirmOverwrite, m_askReplace);
    }
    if (m_proposed.isEmpty())
        return true;
    const QFileInfo info(m_proposed);
    if (m_open || info.isDir()) {
        m_browser->setDirectory(info.isDir() ? m_proposed : info.path());
    } else {
        // A bare name has the path ".", which would move the browser to the current directory;
        // only an absolute proposal changes the folder.
        if (info.isAbsolute())
            m_browser->setDirectory(info.path());
        m_browser->selectFile(info.fileName());
        SetDlgItemText(IDC_FILENAME, info.fileName());
    }
    return true;
}

void CDocFileDialog::OnOK()
{
    const QString name = GetDlgItemText(IDC_FILENAME).trimmed();
    if (name.isEmpty())
        return;
    // A name that is already absolute passes through absoluteFilePath without the shown folder
    // being prepended.
    Choose(QDir(m_browser->directory()).absoluteFilePath(name));
}

bool CDocFileDialog::Choose(const QString& chosen)
{
    // The suffix comes first, so the refused endings and the replace question both see the final
    // name: with the suffix "txt", "notes" becomes "notes.txt" while "notes.old" stays.
    QString path = chosen;
    if (!m_open && !m_defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + m_defaultSuffix;
    if (!m_open)
        for (const QString& ending : m_refusedEndings)
            if (path.endsWith(ending, Qt::CaseSensitive)) {
                gc::fileMessageBox(m_refusedText, path, {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
                return false;
            }
    if (!m_open && m_askReplace && !AskReplace(path, this))
        return false;
    m_path = path;
    EndDialog(gc::IDOK);
    return true;
}

bool CDocFileDialog::AskReplace(const QString& path, QWidget* parent)
{
    // A missing file returns true without a message; an answer other than Yes counts as a refusal.
    return !QFileInfo::exists(path) ||
           gc::messageBox(tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
                          QString(), gc::MsgButtons::YesNo, gc::MsgIcon::Warning, parent) == gc::IDYES;
}

QString CDocFileDialog::AskPath(bool open, const QString& proposed, const QStringList& filters,
                                const QString& defaultSuffix, QWidget* parent)
{
    CDocFileDialog dlg(open, proposed, filters, parent);
    if (dlg.DoModal() != gc::IDOK || dlg.m_path.isEmpty())
        return QString();
    // m_defaultSuffix was left empty for this dialog, so Choose kept the name as it came and the
    // suffix is added here.
    QString path = dlg.m_path;
    if (!open && !defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + defaultSuffix;
    return path;
}
