#include "platform/ui/CommandMenus.h"

#include "platform/CommandRouter.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QVariant>

namespace gc {

namespace {
constexpr char kMenuProperty[] = "gcCommandMenu";
} // namespace

void attachMenu(QMenu* m)
{
    if (!m)
        return;
    if (!m->property(kMenuProperty).toBool()) {
        m->setProperty(kMenuProperty, true);
        QPointer<QMenu> menu(m);
        QObject::connect(m, &QMenu::aboutToShow, &CommandRouter::instance(), [menu] {
            if (!menu)
                return;
            attachMenu(menu); // submenus added since
            if (menu)
                CommandRouter::instance().updateActions(menu->actions());
        });
    }
    // Only submenus not attached yet, so a menu that holds itself cannot loop.
    for (QAction* a : m->actions())
        if (QMenu* sub = QMenu::menuInAction(a); sub && !sub->property(kMenuProperty).toBool())
            attachMenu(sub);
}

} // namespace gc
