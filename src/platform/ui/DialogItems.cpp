/*
 * Reads and writes a dialog's controls through their numeric ids. Each accessor looks the id up
 * with item() and then tries qobject_cast on the known Qt widget classes until one fits, so an
 * unknown id or class ends in an empty, zero or false answer, or in no change. The integer
 * accessors use a QSpinBox directly and go through the text accessors for other controls, with
 * parseDlgInt turning text into a number. The map holds QPointer values, so a deleted control
 * reads as null while its key stays.
 */
#include "platform/ui/DialogItems.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <climits>

namespace gc {

namespace {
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
        // Testing after each digit keeps v far below the qint64 limit however long the text is.
        // The extra one lets 2147483648 through, which is needed to read INT_MIN after a minus
        // sign.
        if (v > qint64(INT_MAX) + 1)
            return false;
        ++i;
    }
    if (i == digitsStart)
        return false;
    while (i < n && s[i].isSpace())
        ++i;
    // Leftover characters reject the whole text, so "12a" and "1 2" both fail.
    if (i != n)
        return false;
    if (negative)
        v = -v;
    // Catches "+2147483648", which passed the looser bound in the loop. out is written only after
    // this last test, so a failure leaves it untouched.
    if (v > INT_MAX || v < INT_MIN)
        return false;
    *out = int(v);
    return true;
}
} // namespace

DialogItems::DialogItems(QWidget* host)
    : m_host(host)
{
}

DialogItems::~DialogItems() = default;

QWidget* DialogItems::item(int id) const
{
    const auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second.data();
}

void DialogItems::setItem(int id, QWidget* w)
{
    if (!w) {
        m_items.erase(id);
        return;
    }
    // A control registered earlier under this id is only dropped from the map; it is not deleted
    // and keeps its parent.
    m_items[id] = w;
    w->setObjectName(QStringLiteral("item%1").arg(id));
    if (!w->parent())
        w->setParent(m_host);
}

int DialogItems::idOf(const QWidget* w) const
{
    if (!w)
        return -1;
    // Entries of deleted controls hold null and cannot match, as w is not null here. A widget
    // registered twice gives its lowest id, because the map is ordered.
    for (const auto& [id, p] : m_items)
        if (p.data() == w)
            return id;
    return -1;
}

QString DialogItems::GetDlgItemText(int id) const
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
    // This text includes the spin box's prefix and suffix, which is why GetDlgItemInt asks a
    // QSpinBox for its value instead.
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

void DialogItems::SetDlgItemText(int id, const QString& s)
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
        // Text that is not a number leaves the current value in place.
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

int DialogItems::GetDlgItemInt(int id, bool* ok) const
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

void DialogItems::SetDlgItemInt(int id, int v)
{
    if (auto* sb = itemAs<QSpinBox>(id)) {
        // setValue clamps to the box's range: with a range of 0 to 99, writing 150 stores 99.
        sb->setValue(v);
        return;
    }
    SetDlgItemText(id, QString::number(v));
}

bool DialogItems::IsDlgButtonChecked(int id) const
{
    QWidget* w = item(id);
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->isChecked();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->isCheckable() && g->isChecked();
    return false;
}

void DialogItems::CheckDlgButton(int id, bool on)
{
    QWidget* w = item(id);
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setChecked(on);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setChecked(on);
}

void DialogItems::EnableDlgItem(int id, bool on)
{
    if (QWidget* w = item(id))
        w->setEnabled(on);
}

} // namespace gc
