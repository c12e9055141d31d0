#pragma once
// The option window's rules that need no window: the texts of its lists, the port limit it
// reads from its editable list, the open and closed groups of 16 ports in the port list, and
// the port type the window starts with.
#include <QString>

#include <optional>
#include <vector>

class CCtrlData;

namespace layoutview {

// Controller list entry of the controller at 0-based position i: "%d" of i + 1; after a model
// change "%d.%s" with the model's name.
QString CtrlListEntry(int position);
QString CtrlListEntryWithModel(int position, int model);

// The port limit a text of the limit list gives: a number above 0 (blanks around it allowed),
// else nullopt (the window then keeps its limit).
std::optional<int> PortLimitFromText(const QString& text);

// Column 0 of a port's item: "%d" of port + 1, and after a model change with k ports per
// group "%d (%d-%d)": the port number, its group i / k + 1 and its place in the group
// i mod k + 1.
QString PortItemText(int port);
QString PortItemGroupText(int port, int portsPerGroup);

// The ports the port list shows, one per item, in item order: all 1024 at first. A double
// click on the item of a port that is a multiple of 16 closes its group (the 15 items below go)
// when it is open (the next item shows the next port), or opens it (items for the 15 ports
// after it are inserted below it). Returns false (nothing changed) for another port or item.
std::vector<int> AllPortItems();
bool ToggleGroup(std::vector<int>& shownPorts, int item);

// The window's port type from the first controller's lamps per port, as the window opens:
// 2048 gives type 3 and ports per group 1, 1024 type 2 and 2, 256 type 4 and 8, 512 type 1 and
// 4 (the ports per group are set on the controller). nullopt, nothing changed, otherwise.
std::optional<int> StartPortType(CCtrlData& first);

} // namespace layoutview
