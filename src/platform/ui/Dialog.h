#pragma once
// Base of the editor's modal dialogs, built in code.
//
// Every control carries a numeric id (registered with setItem) and is reached as item(id),
// with the classic accessors for texts, numbers and check marks (DialogItems). DoModal runs
// OnInitDialog and then the dialog's own event loop; the OK and Cancel buttons, Enter,
// Escape and the window's close button go through OnOK / OnCancel, which end the dialog
// with EndDialog.
//
// Tests install a modal hook: DoModal hands the dialog to it instead of opening a nested
// event loop. The hook fills controls and calls pressOk() / pressCancel(); when it returns
// without the dialog having ended, DoModal returns IDCANCEL.
#include "platform/ui/DialogItems.h"
#include "platform/ui/MessageService.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

namespace gc {

class Dialog : public QDialog, public DialogItems {
    Q_OBJECT
public:
    explicit Dialog(int templateId, QWidget* parent = nullptr);
    ~Dialog() override;

    int templateId() const;

    // Called once by each DoModal before the dialog is shown (or handed to the hook). The
    // default returns true; the result is not used (Qt gives the focus itself).
    virtual bool OnInitDialog();
    // OK button / Enter. Default: EndDialog(IDOK). An override that finds bad input shows its
    // message and returns without ending, and the dialog stays.
    virtual void OnOK();
    // Cancel button / Escape / window close. Default: EndDialog(IDCANCEL).
    virtual void OnCancel();

    // Records the result and closes the dialog (QDialog::done). May be called from
    // OnInitDialog: DoModal then returns the result without showing the dialog.
    void EndDialog(int result);
    // QDialog's own ending (also QDialog::accept / reject called directly) records the
    // result the same way.
    void done(int result) override;
    // OnInitDialog, then the modal hook if one is installed, else exec(). Returns what
    // EndDialog got (IDOK / IDCANCEL from the default handlers), IDCANCEL when the dialog was
    // not ended.
    int DoModal();
    // Whether the dialog was ended since DoModal began, and with what.
    bool ended() const;
    int endResult() const;

    // What the OK button does: runs OnOK, unless the dialog has an OK button (id IDOK) that is
    // disabled, as a disabled button cannot be pressed.
    void pressOk();
    // What Cancel, Escape or the close button do: runs OnCancel.
    void pressCancel();

    using ModalHook = std::function<void(Dialog&)>;
    // An empty hook restores exec().
    static void setModalHook(ModalHook hook);
    static ModalHook modalHook();

    // A row with stretch, then the OK (default button) and Cancel buttons, registered as
    // items IDOK and IDCANCEL and wired to OnOK / OnCancel; for the bottom of a layout.
    QWidget* makeOkCancelRow();

protected:
    bool event(QEvent* e) override;
    // QDialog's own paths (Enter with no default button, Escape, close) come through here.
    void accept() override;
    void reject() override;

private:
    void runOk();
    void runCancel();
    void PlaceOverShownOwner();

    int m_templateId;
    int m_result = IDCANCEL;
    bool m_ended = false;
    bool m_inOk = false;
    bool m_inCancel = false;
};

// Installs a modal hook for its lifetime and restores the previous one on destruction.
class ScopedModalHook {
public:
    explicit ScopedModalHook(Dialog::ModalHook h);
    ~ScopedModalHook();
    ScopedModalHook(const ScopedModalHook&) = delete;
    ScopedModalHook& operator=(const ScopedModalHook&) = delete;

private:
    Dialog::ModalHook m_previous;
};

} // namespace gc
