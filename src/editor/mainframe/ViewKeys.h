#pragma once
// The keys of the four views as the main window sees them. Each view keeps its own key table
// (the frame view's fops::MapKey, the layout view's layoutview::LookupKey, the effect window's
// canvas::LookupEffectKey, the sphere view's SphereKeyOf); this file reads those tables to say
// which keys of a view the main window takes wherever the focus is, and which key a menu item
// shows for its command.
//
// While a view is shown, every key of its table works in the whole window, with two kinds of
// exceptions:
// - the keys that move within the control that has the focus (arrows, Home, End, Page Up and
//   Down, Space, Return, Tab, Backspace) stay the control's: they are the view's own keys
//   while the view has the focus;
// - a text field being edited keeps its own keys (what it types, Del, and its Ctrl editing
//   keys such as Ctrl+C, Ctrl+V and Ctrl+A): the field claims them before a window key is
//   looked for.
#include "platform/KeyTable.h"

#include <vector>

namespace viewkeys {

using Press = gc::KeyPress;
using gc::KeyEffect;

// The key table of a view (view ids of MainFrameLogic.h); a table that does nothing for
// another id.
gc::KeyTable TableOf(int viewId);
// What a press does in a view.
KeyEffect EffectOf(int viewId, const Press& p);
// The presses of a view's table that work in the whole window (gc::WindowKeys).
std::vector<Press> WindowKeys(int viewId);
// The key a view's menu item shows beside its command (gc::MenuKeyText); empty when none.
QString MenuKeyText(int viewId, int command);

} // namespace viewkeys
