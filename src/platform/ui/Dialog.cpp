#include "platform/ui/Dialog.h"

#include "platform/ui/MessageService.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace gc {

namespace {
Dialog::ModalHook& hook()
{
    static Dialog::ModalHook h;
    return h;
}
} // namespace

Dialog::Dialog(int templateId, QWidget* parent)
    : QDialog(parent)
    , DialogItems(this)
    , m_templateId(templateId)
{
}

Dialog::~Dialog() = default;

int Dialog::templateId() const
{
    return m_templateId;
}

bool Dialog::OnInitDialog()
{
    return true;
}

void Dialog::OnOK()
{
    EndDialog(IDOK);
}

void Dialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void Dialog::EndDialog(int result)
{
    done(result);
}

void Dialog::done(int result)
{
    m_result = result;
    m_ended = true;
    QDialog::done(result);
}

int Dialog::DoModal()
{
    m_ended = false;
    m_result = IDCANCEL;
    OnInitDialog();
    if (m_ended)
        return m_result;
    // A copy: the hook may install another one, or open nested dialogs that use it too.
    if (const ModalHook h = hook()) {
        h(*this);
        return m_ended ? m_result : IDCANCEL;
    }
    PlaceOverShownOwner();
    const QPointer<Dialog> self(this);
    const int code = exec();
    if (!self) // deleted while open (WA_DeleteOnClose): exec's code is what done() got, if any
        return code == QDialog::Rejected ? int(IDCANCEL) : code;
    return m_ended ? m_result : IDCANCEL;
}

void Dialog::PlaceOverShownOwner()
{
    // Qt centres a dialog on its parent's window, and on a window that is not shown yet (a
    // dialog asking for its file before it shows itself) that is the corner of the screen.
    QWidget* p = parentWidget();
    if (!p || p->window()->isVisible())
        return;
    QWidget* owner = shownOwner(p);
    if (!owner)
        return;
    adjustSize();
    move(owner->window()->frameGeometry().center() - rect().center());
}

bool Dialog::ended() const
{
    return m_ended;
}

int Dialog::endResult() const
{
    return m_result;
}

void Dialog::pressOk()
{
    if (QWidget* ok = item(IDOK); ok && !ok->isEnabled())
        return;
    runOk();
}

void Dialog::pressCancel()
{
    runCancel();
}

// OnOK / OnCancel with a mark, so that a handler that calls accept() / reject() ends the
// dialog instead of coming back into itself.
void Dialog::runOk()
{
    const QPointer<Dialog> self(this);
    const bool was = m_inOk;
    m_inOk = true;
    OnOK();
    if (self)
        m_inOk = was;
}

void Dialog::runCancel()
{
    const QPointer<Dialog> self(this);
    const bool was = m_inCancel;
    m_inCancel = true;
    OnCancel();
    if (self)
        m_inCancel = was;
}

void Dialog::setModalHook(ModalHook h)
{
    hook() = std::move(h);
}

Dialog::ModalHook Dialog::modalHook()
{
    return hook();
}

QWidget* Dialog::makeOkCancelRow()
{
    auto* row = new QWidget(this);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addStretch(1);
    auto* ok = new QPushButton(tr("OK"), row);
    auto* cancel = new QPushButton(tr("Cancel"), row);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    cancel->setAutoDefault(false);
    lay->addWidget(ok);
    lay->addWidget(cancel);
    setItem(IDOK, ok);
    setItem(IDCANCEL, cancel);
    connect(ok, &QPushButton::clicked, this, [this] { runOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { runCancel(); });
    return row;
}

void Dialog::accept()
{
    if (m_inOk)
        EndDialog(IDOK);
    else
        pressOk();
}

bool Dialog::event(QEvent* e)
{
    // A modeless dialog of its own window (a tool window beside the main window) keeps the
    // keys pressed in it: none of them is taken as a key of the window behind it. Its
    // mnemonics (Alt) stay shortcuts.
    if (e->type() == QEvent::ShortcutOverride && isWindow() && !isModal() &&
        !(static_cast<QKeyEvent*>(e)->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) {
        e->accept();
        return true;
    }
    return QDialog::event(e);
}

void Dialog::reject()
{
    if (m_inCancel)
        EndDialog(IDCANCEL);
    else
        pressCancel();
}

ScopedModalHook::ScopedModalHook(Dialog::ModalHook h)
    : m_previous(Dialog::modalHook())
{
    Dialog::setModalHook(std::move(h));
}

ScopedModalHook::~ScopedModalHook()
{
    Dialog::setModalHook(std::move(m_previous));
}

} // namespace gc
