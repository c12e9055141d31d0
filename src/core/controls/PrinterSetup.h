#pragma once
// The printer the editor's views print on. Print Setup chooses its page (size, orientation,
// margins) and, through the print dialog, the printer; Print and Print Preview of the layout
// and sphere views start from it, so a page chosen once holds for every later print.
#include <functional>

class QPageSetupDialog;
class QPrinter;
class QWidget;

namespace gc {

QPrinter& EditorPrinter();

// Qt's page setup dialog on EditorPrinter(); true when the user accepted it.
bool RunPrintSetup(QWidget* parent);

// Tests answer the page setup dialog instead of a user: the hook gets the dialog unshown (its
// printer is EditorPrinter(), which the hook may change as the user would) and returns true for OK.
using PageSetupHook = std::function<bool(QPageSetupDialog&)>;
void SetPageSetupHook(PageSetupHook hook);

} // namespace gc
