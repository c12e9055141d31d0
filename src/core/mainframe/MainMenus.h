#pragma once
// The menus and toolbars of the four views, as resource tables: each view brings its own
// menu (128 frame view, 183 sphere view, 161 effect window, 133 layout view) and toolbar
// (128, 129, 176, 149). Every item carries its command id and is bound to the command
// router, so update handlers give it its enable and check state.
#include <QList>
#include <span>

class QMenu;
class QToolBar;
class QWidget;

namespace mainmenus {

constexpr int kMenuFrames = 128;
constexpr int kMenuSphere = 183;
constexpr int kMenuEffect = 161;
constexpr int kMenuLayout = 133;

constexpr int kToolBarFrames = 128;
constexpr int kToolBarSphere = 129;
constexpr int kToolBarEffect = 176;
constexpr int kToolBarLayout = 149;

// The top-level menus of a menu resource, made as children of owner; the language and skin
// submenus are shared by all menus.
QList<QMenu*> BuildMenu(int menuId, QWidget* owner, QMenu* languages, QMenu* skins);
// The submenus every menu shares.
QMenu* BuildLanguageMenu(QWidget* owner);
QMenu* BuildSkinMenu(QWidget* owner);
// Fills a toolbar from its resource.
void FillToolBar(int toolBarId, QToolBar* bar);

// The frame view's popup menu (menu resource 238, its first sub-menu), made as a child of
// owner; its items go through the command router like the menu's.
constexpr int kMenuFrameViewPopup = 238;
QMenu* BuildFrameViewPopup(QWidget* owner);

// The keys of the frame view's commands that work in the whole main window while the frame
// view is shown, whichever control has the focus (a text field being edited keeps its own
// text keys): the Ctrl keys and Del that the Edit menu names. The other keys of the view
// (letters, digits, arrows) stay keys of the view itself.
struct ShortcutKey {
    int id;
    const char* keys;
};
std::span<const ShortcutKey> FrameViewShortcuts();

} // namespace mainmenus
