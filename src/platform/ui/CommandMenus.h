#pragma once
// Menus and the command router: an attached menu updates its bound actions (enable, check,
// text) from the router's update handlers each time it is about to show, and so do its
// submenus, including those added after attaching. Runs on the UI thread.
class QMenu;

namespace gc {

// Attaching a menu again, or a menu that holds itself, adds no second update.
void attachMenu(QMenu* m);

} // namespace gc
