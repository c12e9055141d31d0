#include "platform/ui/Dialog.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <climits>

namespace gc {

namespace {
Dialog::ModalHook& hook()
{
    static Dialog::ModalHook h;
    return h;
}

// The classic integer rule of dialog fields: blanks, an optional sign, decimal digits, blanks.
bool parseDlgInt(const QString& s, int* out)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i].isSpace())
        ++i;
    bool negative = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    const qsizetype digitsStart = i;
    qint64 v = 0;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') {
        v = v * 10 + (s[i].unicode() - u'0');
        if (v > qint64(INT_MAX) + 1)
            return false;
        ++i;
    }
    if (i == digitsStart)
        return false;
    while (i < n && s[i].isSpace())
        ++i;
    if (i != n)
        return false;
    if (negative)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return false;
    *out = int(v);
    return true;
}
} // namespace

Dialog::Dialog(int templateId, QWidget* parent)
    : QDialog(parent)
    , m_templateId(templateId)
{
}

Dialog::~Dialog() = default;

int Dialog::templateId() const
{
    return m_templateId;
}

QWidget* Dialog::item(int id) const
{
    const auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second.data();
}

void Dialog::setItem(int id, QWidget* w)
{
    if (!w) {
        m_items.erase(id);
        return;
    }
    m_items[id] = w;
    w->setObjectName(QStringLiteral("item%1").arg(id));
    if (!w->parent())
        w->setParent(this);
}

int Dialog::idOf(const QWidget* w) const
{
    if (!w)
        return -1;
    for (const auto& [id, p] : m_items)
        if (p.data() == w)
            return id;
    return -1;
}

QString Dialog::GetDlgItemText(int id) const
{
    QWidget* w = item(id);
    if (!w)
        return {};
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* e = qobject_cast<QTextEdit*>(w))
        return e->toPlainText();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return e->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        return s->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    return {};
}

void Dialog::SetDlgItemText(int id, const QString& s)
{
    QWidget* w = item(id);
    if (!w)
        return;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(s);
    } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
        e->setPlainText(s);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        e->setPlainText(s);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->setCurrentText(s);
    } else if (auto* sb = qobject_cast<QSpinBox*>(w)) {
        int v = 0;
        if (parseDlgInt(s, &v))
            sb->setValue(v);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(s);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->textFormat() == Qt::AutoText)
            l->setTextFormat(Qt::PlainText);
        l->setText(s);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(s);
    }
}

int Dialog::GetDlgItemInt(int id, bool* ok) const
{
    if (auto* sb = itemAs<QSpinBox>(id)) {
        if (ok)
            *ok = true;
        return sb->value();
    }
    int v = 0;
    const bool good = item(id) && parseDlgInt(GetDlgItemText(id), &v);
    if (ok)
        *ok = good;
    return good ? v : 0;
}

void Dialog::SetDlgItemInt(int id, int v)
{
    if (auto* sb = itemAs<QSpinBox>(id)) {
        sb->setValue(v);
        return;
    }
    SetDlgItemText(id, QString::number(v));
}

bool Dialog::IsDlgButtonChecked(int id) const
{
    QWidget* w = item(id);
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->isChecked();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->isCheckable() && g->isChecked();
    return false;
}

void Dialog::CheckDlgButton(int id, bool on)
{
    QWidget* w = item(id);
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setChecked(on);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setChecked(on);
}

void Dialog::EnableDlgItem(int id, bool on)
{
    if (QWidget* w = item(id))
        w->setEnabled(on);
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
    const QPointer<Dialog> self(this);
    const int code = exec();
    if (!self) // deleted while open (WA_DeleteOnClose): exec's code is what done() got, if any
        return code == QDialog::Rejected ? int(IDCANCEL) : code;
    return m_ended ? m_result : IDCANCEL;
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
