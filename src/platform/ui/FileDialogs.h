#pragma once
// Every file dialog of both programs is made here: Qt's widget file browser (never a native
// one), with an icon provider that answers from the entry's name and kind alone. Qt's own
// provider reads the first bytes of every file it lists to name its type, on the UI thread;
// in a folder holding a file whose read never returns (a device file under /proc, a slow or
// dead mount) the whole program would hang. Listing here reads no file contents.
//
// The ask* calls run the dialog modally. Tests install a hook: the dialog is handed to it
// instead of opening a nested event loop; the hook selects a file and accepts, or returns
// (the dialog counts as cancelled).
#include <QFileDialog>
#include <QFileIconProvider>
#include <QString>
#include <QStringList>
#include <functional>

namespace gc {

// Icons by kind (drive, folder, file) and types from the name's suffix; no file is opened.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    NameOnlyIconProvider();
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

// The one provider every file dialog uses (it lives as long as the program).
NameOnlyIconProvider* fileDialogIconProvider();

// Makes a dialog safe to list any folder: the widget browser, the provider, no custom folder
// icons. Call before the dialog is shown or gets its folder.
void prepareFileDialog(QFileDialog* dialog);

// The classic choices. filter: "Name (*.ext *.ext2);;Other (*)". Empty (or an empty list)
// when cancelled.
QString askOpenFileName(QWidget* parent, const QString& caption = {}, const QString& dir = {},
                        const QString& filter = {});
QStringList askOpenFileNames(QWidget* parent, const QString& caption = {}, const QString& dir = {},
                             const QString& filter = {});
// defaultSuffix (without the dot) is added to a name typed without one.
QString askSaveFileName(QWidget* parent, const QString& caption = {}, const QString& dir = {},
                        const QString& filter = {}, const QString& defaultSuffix = {});
QString askExistingDirectory(QWidget* parent, const QString& caption = {}, const QString& dir = {});

using FileDialogHook = std::function<void(QFileDialog&)>;
// Installs the hook for its lifetime and restores the previous one on destruction.
class ScopedFileDialogHook {
public:
    explicit ScopedFileDialogHook(FileDialogHook hook);
    ~ScopedFileDialogHook();
    ScopedFileDialogHook(const ScopedFileDialogHook&) = delete;
    ScopedFileDialogHook& operator=(const ScopedFileDialogHook&) = delete;

private:
    FileDialogHook m_previous;
};

} // namespace gc
