#pragma once
// The editor's file dialog (the document's Open and Save As, the settings dialog's paint
// program): a modal dialog built in code around Qt's own file browser, so that tests fill the
// file name (item IDC_FILENAME) and confirm it through the dialog hook like every other
// dialog. The caller may give it another title (setWindowTitle) before DoModal.
#include "platform/ui/Dialog.h"

#include <QString>
#include <QStringList>

class QFileDialog;

class CDocFileDialog : public gc::Dialog {
    Q_OBJECT
public:
    // The numbers of the classic file dialog: its template, file name edit and type combo.
    enum : int { IDD = 1536, IDC_FILENAME = 1152, IDC_FILETYPE = 1136 };

    // open: an existing file to open; otherwise where to save. proposed: a file name or path
    // the dialog starts with (a folder alone for an open). filters: "Name (*.ext)" entries.
    CDocFileDialog(bool open, const QString& proposed, const QStringList& filters, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // Takes the file name of IDC_FILENAME (relative to the folder shown); an empty name keeps
    // the dialog open.
    void OnOK() override;

    // The chosen path after IDOK.
    QString m_path;
    // Save dialogs, set before DoModal: the suffix a name typed without one gets ("." added),
    // and whether choosing an existing file asks "%1 already exists. Do you want to replace
    // it?" (through the message service, once, whichever way the name was confirmed; No
    // keeps the dialog open for another name). Without it the browser asks on its own.
    QString m_defaultSuffix;
    bool m_askReplace = false;
    // Save dialogs: endings a saved name may not have (as typed, case kept, such as ".scu"); a
    // name with one is refused with m_refusedText, naming the file, and the dialog stays open.
    QStringList m_refusedEndings;
    QString m_refusedText;

    // True when path may be written: it is not there, or "%1 already exists. Do you want to
    // replace it?" was answered Yes.
    static bool AskReplace(const QString& path, QWidget* parent);

    // Runs the dialog and gives the chosen path, with "." + defaultSuffix added to a name saved
    // without a suffix (none when defaultSuffix is empty); empty when cancelled.
    static QString AskPath(bool open, const QString& proposed, const QStringList& filters,
                           const QString& defaultSuffix, QWidget* parent = nullptr);

private:
    // Takes a confirmed path: the default suffix added, the replace question asked; false
    // keeps the dialog open.
    bool Choose(const QString& path);

    QFileDialog* m_browser = nullptr;
    bool m_open;
    QString m_proposed;
};
