#pragma once
// The texts a window shows its user, in a fixed order: the texts of labels, buttons and group
// boxes, the items of combo boxes, lists and tab bars, and every tool tip. For tests that
// compare what a panel says in one language with what it says in another.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace gctest {

// Each text with the object that shows it, as "<object name>: <text>" (tool tips marked
// "tip"), so that a failure names the control.
inline QStringList shownTexts(const QWidget& root)
{
    QStringList out;
    auto add = [&out](const QObject* o, const char* what, const QString& text) {
        if (!text.isEmpty())
            out << QStringLiteral("%1 %2: %3").arg(o->objectName(), QLatin1String(what), text);
    };
    QList<const QWidget*> widgets{&root};
    for (const QWidget* w : root.findChildren<QWidget*>())
        widgets << w;
    for (const QWidget* w : widgets) {
        add(w, "tip", w->toolTip());
        if (const auto* l = qobject_cast<const QLabel*>(w))
            add(w, "text", l->text());
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            add(w, "text", b->text());
        else if (const auto* g = qobject_cast<const QGroupBox*>(w))
            add(w, "text", g->title());
        else if (const auto* c = qobject_cast<const QComboBox*>(w)) {
            for (int i = 0; i < c->count(); ++i) {
                add(w, "item", c->itemText(i));
                add(w, "item tip", c->itemData(i, Qt::ToolTipRole).toString());
            }
        } else if (const auto* list = qobject_cast<const QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i) {
                add(w, "item", list->item(i)->text());
                add(w, "item tip", list->item(i)->toolTip());
            }
        } else if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(w, "tab", tabs->tabText(i));
        }
    }
    return out;
}

} // namespace gctest
