#pragma once
// The menus and toolbars of the four views, as resource tables: each view brings its own
// menu (128 frame view, 183 sphere view, 161 effect window, 133 layout view) and toolbar
// (128, 129, 176, 149). Every item carries its command id and is bound to the command
// router, so update handlers give it its enable and check state. A menu item shows the key
// its view's key table gives its command (ViewKeys.h).
#include <QKeySequence>
#include <QList>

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

// The view whose keys a menu resource shows (the frame view's popup: the frame view), and
// the menu resource of a view.
int ViewOfMenu(int menuId);
int MenuOfView(int viewId);
// The shortcuts the items of a menu resource take themselves: those of commands that no key
// of the menu's view gives (Exit's Ctrl+Q; in the effect window Ctrl+N, Ctrl+O and Ctrl+S,
// which the File menu takes before the window's O and S keys).
QList<QKeySequence> OwnShortcuts(int menuId);

} // namespace mainmenus
