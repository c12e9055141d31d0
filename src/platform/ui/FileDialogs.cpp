/*
 * Builds Qt's file browser for the open, save and folder choices and runs it modally or through an
 * installed hook. Each ask function makes a Prepared on the stack, which applies
 * prepareFileDialog() and the start folder, then sets its own modes and calls run(). The hook sits
 * in one static that run() reads and ScopedFileDialogHook swaps, so nested scopes must end in
 * reverse order.
 */
#include "platform/ui/FileDialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeDatabase>

namespace gc {

namespace {
FileDialogHook& hookSlot()
{
    static FileDialogHook hook;
    return hook;
}

// Runs the dialog (or hands it to the hook); true when a choice was accepted.
bool run(QFileDialog& dialog)
{
    if (const FileDialogHook& hook = hookSlot()) {
        hook(dialog);
        // A new QDialog has the result Rejected, so a hook that returns without accepting reads as
        // a cancel.
        return dialog.result() == QDialog::Accepted;
    }
    return dialog.exec() == QDialog::Accepted;
}

// The context is the one Qt's own icon provider uses, so a loaded Qt translation covers these
// words too; without one the text comes back unchanged.
QString translated(const char* text) { return QCoreApplication::translate("QAbstractFileIconProvider", text); }
} // namespace

NameOnlyIconProvider::NameOnlyIconProvider() { setOptions(DontUseCustomDirectoryIcons); }

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const
{
    // The kind comes from the entry's status, which the listing has already read.
    if (info.isRoot())
        return icon(Drive);
    // Asked after isRoot(), because a root is a directory as well and would otherwise get the
    // folder icon.
    if (info.isDir())
        return icon(Folder);
    return icon(File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const
{
    if (info.isRoot())
        return translated("Drive");
    if (info.isDir())
        return translated("Folder");
    if (info.isFile()) {
        static const QMimeDatabase mimes;
        // MatchExtension looks at the name alone, so the file is not opened to find its type.
        const QMimeType mime = mimes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        if (!mime.isDefault())
            return mime.comment().isEmpty() ? mime.name() : mime.comment();
        const QString suffix = info.suffix();
        // Reached when the suffix is unknown to the MIME database: such a name ending in ".qqq"
        // gives "QQQ File".
        return suffix.isEmpty() ? translated("File") : suffix.toUpper() + u' ' + translated("File");
    }
    // The tests above follow links, so a link to a file or folder has already been named after its
    // target. What arrives here is a link whose target is missing or is neither of the two.
    if (info.isSymLink())
        return translated("Alias");
    return translated("Unknown");
}

NameOnlyIconProvider* fileDialogIconProvider()
{
    // A dialog does not own its icon provider, so the provider has to outlive every dialog that
    // points to it.
    static NameOnlyIconProvider provider;
    return &provider;
}

void prepareFileDialog(QFileDialog* dialog)
{
    // Comes before setIconProvider(), which has no effect on a native dialog.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog->setIconProvider(fileDialogIconProvider());
}

namespace {
struct Prepared {
    Prepared(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
        : dialog(parent, caption)
    {
        // Must precede setDirectory(), so that the first listing already uses the name-only
        // provider.
        prepareFileDialog(&dialog);
        if (!dir.isEmpty()) {
            const QFileInfo info(dir);
            // dir may name a folder or a file. If "/a/b/c.txt" is not a folder, the dialog opens
            // in "/a/b" with "c.txt" selected, even when that file does not exist yet.
            if (info.isDir()) {
                dialog.setDirectory(dir);
            } else {
                dialog.setDirectory(info.path());
                dialog.selectFile(info.fileName());
            }
        }
        if (!filter.isEmpty())
            dialog.setNameFilter(filter);
    }
    QFileDialog dialog;
};
} // namespace

QString askOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    Prepared p(parent, caption, dir, filter);
    p.dialog.setAcceptMode(QFileDialog::AcceptOpen);
    p.dialog.setFileMode(QFileDialog::ExistingFile);
    if (!run(p.dialog) || p.dialog.selectedFiles().isEmpty())
        return {};
    return p.dialog.selectedFiles().constFirst();
}

QStringList askOpenFileNames(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    Prepared p(parent, caption, dir, filter);
    p.dialog.setAcceptMode(QFileDialog::AcceptOpen);
    p.dialog.setFileMode(QFileDialog::ExistingFiles);
    if (!run(p.dialog))
        return {};
    return p.dialog.selectedFiles();
}

QString askSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        const QString& defaultSuffix)
{
    Prepared p(parent, caption, dir, filter);
    p.dialog.setAcceptMode(QFileDialog::AcceptSave);
    p.dialog.setFileMode(QFileDialog::AnyFile);
    if (!defaultSuffix.isEmpty())
        p.dialog.setDefaultSuffix(defaultSuffix);
    if (!run(p.dialog) || p.dialog.selectedFiles().isEmpty())
        return {};
    return p.dialog.selectedFiles().constFirst();
}

QString askExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    Prepared p(parent, caption, dir, {});
    p.dialog.setFileMode(QFileDialog::Directory);
    p.dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!run(p.dialog) || p.dialog.selectedFiles().isEmpty())
        return {};
    return p.dialog.selectedFiles().constFirst();
}

// The old hook is moved out first and the body then fills the slot. An empty hook makes run() use
// exec() for this scope.
ScopedFileDialogHook::ScopedFileDialogHook(FileDialogHook hook) : m_previous(std::move(hookSlot()))
{
    hookSlot() = std::move(hook);
}

ScopedFileDialogHook::~ScopedFileDialogHook() { hookSlot() = std::move(m_previous); }

} // namespace gc
