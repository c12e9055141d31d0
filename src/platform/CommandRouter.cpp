/*
 * Keeps up to three registered targets and walks them in order, either to run a command or to
 * collect its display state. Triggered actions and queued posts both end in dispatch(), while
 * updateActions() gets a CmdUI from query() for each bound action and copies it onto the action.
 * An action carries its own id and a marker property, so the router needs no list of the actions
 * bound to it.
 */
#include "platform/CommandRouter.h"

#include <QAction>
#include <QPointer>
#include <QVariant>

namespace gc {

namespace {
constexpr char kBoundProperty[] = "gcCommandBound";

// Set once the router exists, so that a target going away at program end does not make one.
CommandRouter* g_router = nullptr;
} // namespace

CmdUI::CmdUI(int id)
    : m_id(id)
{
}

int CmdUI::id() const { return m_id; }
void CmdUI::Enable(bool on) { m_enabled = on; }

void CmdUI::SetCheck(int check)
{
    m_check = check;
    m_hasCheck = true;
}

void CmdUI::SetRadio(bool on)
{
    // Shares m_check with SetCheck(), so the later call decides check().
    m_radio = on;
    m_check = on ? 1 : 0;
    m_hasCheck = true;
}

void CmdUI::SetText(const QString& text)
{
    m_text = text;
    m_hasText = true;
}

bool CmdUI::enabled() const { return m_enabled; }
int CmdUI::check() const { return m_check; }
bool CmdUI::radio() const { return m_radio; }
bool CmdUI::hasCheck() const { return m_hasCheck; }
bool CmdUI::hasText() const { return m_hasText; }
QString CmdUI::text() const { return m_text; }

CommandTarget::~CommandTarget()
{
    if (g_router)
        g_router->unregisterTarget(this);
}

CommandRouter::CommandRouter() = default;

CommandRouter& CommandRouter::instance()
{
    // Never deleted: targets that are globals may unregister during static destruction.
    static CommandRouter* r = [] {
        g_router = new CommandRouter;
        return g_router;
    }();
    return *r;
}

void CommandRouter::setView(CommandTarget* t) { m_view = t; }
void CommandRouter::setFrame(CommandTarget* t) { m_frame = t; }
void CommandRouter::setApp(CommandTarget* t) { m_app = t; }
CommandTarget* CommandRouter::view() const { return m_view; }
CommandTarget* CommandRouter::frame() const { return m_frame; }
CommandTarget* CommandRouter::app() const { return m_app; }

void CommandRouter::unregisterTarget(CommandTarget* t)
{
    if (!t)
        return;
    if (m_view == t)
        m_view = nullptr;
    if (m_frame == t)
        m_frame = nullptr;
    if (m_app == t)
        m_app = nullptr;
}

bool CommandRouter::dispatch(int id)
{
    CommandTarget* asked[3] = {};
    // Pointers to members, not copies of the targets: m_frame is read after the view's handler has
    // run, so a change made there counts.
    CommandTarget* CommandRouter::*const chain[3] = {&CommandRouter::m_view, &CommandRouter::m_frame,
                                                      &CommandRouter::m_app};
    for (int i = 0; i < 3; ++i) {
        CommandTarget* t = this->*chain[i];
        // Compares addresses without dereferencing, so an entry in asked may belong to a target
        // destroyed by its own handler.
        if (!t || t == asked[0] || t == asked[1])
            continue;
        asked[i] = t;
        if (t->OnCommand(id))
            return true;
    }
    return false;
}

CmdUI CommandRouter::query(int id)
{
    CommandTarget* asked[3] = {};
    CommandTarget* CommandRouter::*const chain[3] = {&CommandRouter::m_view, &CommandRouter::m_frame,
                                                      &CommandRouter::m_app};
    for (int i = 0; i < 3; ++i) {
        CommandTarget* t = this->*chain[i];
        if (!t || t == asked[0] || t == asked[1])
            continue;
        asked[i] = t;
        CmdUI ui(id); // fresh for each target: one that does not know the id leaves no trace
        if (t->OnUpdateCommand(ui))
            return ui;
    }
    CmdUI none(id);
    // A new CmdUI starts enabled, so the unknown command has to be disabled explicitly.
    none.Enable(false);
    return none;
}

void CommandRouter::postCommand(int id)
{
    // Remembers the epoch at posting: a command posted in epoch 0 finds epoch 1 after reset() and
    // does nothing.
    const quint64 epoch = m_epoch;
    QMetaObject::invokeMethod(
        this,
        [this, id, epoch] {
            if (epoch == m_epoch)
                dispatch(id);
        },
        Qt::QueuedConnection);
}

QAction* CommandRouter::bindAction(QAction* a, int id)
{
    if (!a)
        return a;
    a->setData(id);
    a->setProperty(kBoundProperty, true);
    // UniqueConnection keeps a second bindAction() from adding a second connection, which would
    // dispatch the command twice per trigger.
    connect(a, &QAction::triggered, this, &CommandRouter::onActionTriggered, Qt::UniqueConnection);
    return a;
}

int CommandRouter::boundId(const QAction* a)
{
    // The marker tells bound actions from those whose data() holds a number for some other use.
    if (!a || !a->property(kBoundProperty).toBool())
        return -1;
    bool ok = false;
    const int id = a->data().toInt(&ok);
    return ok ? id : -1;
}

void CommandRouter::onActionTriggered()
{
    // sender() is valid only while a signal is being delivered; a null action gives -1 and is
    // ignored.
    const int id = boundId(qobject_cast<QAction*>(sender()));
    if (id >= 0)
        dispatch(id);
}

void CommandRouter::updateActions(const QList<QAction*>& actions)
{
    // Guarded: an update handler may rebuild a menu and delete its actions.
    QList<QPointer<QAction>> list;
    list.reserve(actions.size());
    for (QAction* a : actions)
        list << a;
    for (const QPointer<QAction>& p : list) {
        if (!p)
            continue;
        const int id = boundId(p);
        if (id < 0)
            continue;
        const CmdUI ui = query(id);
        // Checked again because query() has just run handler code.
        if (!p)
            continue;
        p->setEnabled(ui.enabled());
        if (ui.hasCheck()) {
            p->setCheckable(true);
            // QAction has two check states, so 2 (indeterminate) shows as checked. setChecked()
            // emits toggled, not triggered, so a refresh does not dispatch the command.
            p->setChecked(ui.check() != 0);
        }
        if (ui.hasText())
            p->setText(ui.text());
    }
}

void CommandRouter::reset()
{
    m_view = m_frame = m_app = nullptr;
    ++m_epoch;
}

} // namespace gc
