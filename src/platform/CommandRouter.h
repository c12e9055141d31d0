#pragma once
// Numeric command ids, routed as a document/view framework routes them: each id is offered
// to the visible view first, then the main frame, then the application object.
//
// A target answers OnCommand(id) with true when it handled the id, and OnUpdateCommand(ui)
// with true when it knows the id (after setting enable / check / text on ui). A target must
// answer OnUpdateCommand for every id it handles: a command that no target knows is disabled.
//
// Owners unregister their target before it goes (setView(nullptr) etc. in the destructor, or
// unregisterTarget(this)); as a safety net ~CommandTarget removes itself from the router too,
// so a destroyed target is never called. Everything runs on the UI thread.
#include <QList>
#include <QObject>
#include <QString>

class QAction;

namespace gc {

// The state an update handler gives a command: enabled (the default), check mark
// (0 none, 1 checked, 2 indeterminate), radio mark, and a new text.
class CmdUI {
public:
    explicit CmdUI(int id);
    int id() const;
    void Enable(bool on = true);
    void SetCheck(int check = 1);
    void SetRadio(bool on = true); // a radio mark: check() becomes 1 or 0
    void SetText(const QString& text);

    bool enabled() const;
    int check() const;
    bool radio() const;
    bool hasCheck() const; // SetCheck or SetRadio was called
    bool hasText() const;
    QString text() const;

private:
    int m_id;
    bool m_enabled = true;
    int m_check = 0;
    bool m_hasCheck = false;
    bool m_radio = false;
    bool m_hasText = false;
    QString m_text;
};

class CommandTarget {
public:
    virtual ~CommandTarget();
    virtual bool OnCommand(int id) { return false; }
    virtual bool OnUpdateCommand(CmdUI& ui) { return false; }
};

class CommandRouter : public QObject {
    Q_OBJECT
public:
    // Made on first use, which must be on the UI thread; lives until the program ends.
    static CommandRouter& instance();

    void setView(CommandTarget* t);
    void setFrame(CommandTarget* t);
    void setApp(CommandTarget* t);
    CommandTarget* view() const;
    CommandTarget* frame() const;
    CommandTarget* app() const;
    // Clears every place where t is registered.
    void unregisterTarget(CommandTarget* t);

    // Offers id to the view, then the frame, then the application object; false when none
    // handled it. Each step reads the current registration, so a target that a handler
    // unregistered is not called; a target registered in two places is asked once.
    bool dispatch(int id);
    // Asks the same chain; the first target that knows the id gives the state. A command
    // that no target knows comes back disabled.
    CmdUI query(int id);
    // Dispatches id later from the event loop, in posting order with everything else posted.
    // reset() drops commands posted before it.
    void postCommand(int id);

    // triggered -> dispatch(id); the id is kept in a->data(). Binding again changes the id.
    QAction* bindAction(QAction* a, int id);
    // The id of a bound action, or -1.
    static int boundId(const QAction* a);
    // Applies query() to each bound action of the list (others are left alone): enabled;
    // checkable and checked when the handler set a check or radio mark; the text when set.
    void updateActions(const QList<QAction*>& actions);
    // Menus (widgets) are attached by gc::attachMenu (platform/ui/CommandMenus.h).

    // Forgets all targets and the commands posted so far (tests).
    void reset();

private:
    CommandRouter();
    void onActionTriggered();

    CommandTarget* m_view = nullptr;
    CommandTarget* m_frame = nullptr;
    CommandTarget* m_app = nullptr;
    quint64 m_epoch = 0;
};

} // namespace gc
