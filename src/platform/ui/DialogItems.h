#pragma once
// The controls of a dialog (or of a page inside one), each under its numeric id.
//
// A control registered with setItem is reached as item(id), with the classic accessors for
// texts, numbers and check marks. The registry belongs to a host widget (the dialog or the
// page): controls registered without a parent get the host as their parent, so the host owns
// them until a layout places them. Registered controls that go away are forgotten.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <map>

namespace gc {

class DialogItems {
public:
    DialogItems(const DialogItems&) = delete;
    DialogItems& operator=(const DialogItems&) = delete;

    // The control registered under id, or null when there is none (or it was deleted).
    QWidget* item(int id) const;
    template <class T>
    T* itemAs(int id) const
    {
        return qobject_cast<T*>(item(id));
    }
    // Registers w under id (replacing an earlier one; null unregisters) and names it
    // "item<id>". A control without a parent is given the host as its parent.
    void setItem(int id, QWidget* w);
    // The id of a registered control, or -1.
    int idOf(const QWidget* w) const;

    // Text of QLineEdit, QTextEdit / QPlainTextEdit (plain text), QComboBox (current text),
    // QAbstractSpinBox (shown text), QAbstractButton, QLabel and QGroupBox (title). Other or
    // missing controls: empty.
    QString GetDlgItemText(int id) const;
    // The same controls. A QComboBox that is not editable selects the item with that text, if
    // any; a QSpinBox takes the number; a QLabel with automatic format is switched to plain
    // text first, since dialog texts are never markup.
    void SetDlgItemText(int id, const QString& s);
    // Signed decimal with blanks around it. Not a number (or out of int range, or no control):
    // 0 and *ok = false. A QSpinBox gives its value.
    int GetDlgItemInt(int id, bool* ok = nullptr) const;
    void SetDlgItemInt(int id, int v);
    // Check state of a QAbstractButton or checkable QGroupBox (partly checked counts as
    // checked); false for other controls.
    bool IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, bool on);
    // Enables or disables a control, when there is one.
    void EnableDlgItem(int id, bool on);

protected:
    // host: the widget that owns the controls (not owned; it owns this registry).
    explicit DialogItems(QWidget* host);
    ~DialogItems();

private:
    QWidget* m_host;
    std::map<int, QPointer<QWidget>> m_items;
};

} // namespace gc
