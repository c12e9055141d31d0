/*
 * Keeps one printer and an optional dialog hook in shared state, so that a page chosen through
 * RunPrintSetup stays set for whoever asks for the printer next.
 */
#include "core/controls/PrinterSetup.h"

#include <QPageSetupDialog>
#include <QPrinter>

#include <memory>

namespace gc {

namespace {

struct PrinterState {
    std::unique_ptr<QPrinter> printer;
    PageSetupHook hook;
};

PrinterState& state()
{
    static PrinterState s;
    return s;
}

} // namespace

QPrinter& EditorPrinter()
{
    PrinterState& s = state();
    // Created on first use, because a QPrinter needs the application object to exist.
    if (!s.printer)
        s.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *s.printer;
}

bool RunPrintSetup(QWidget* parent)
{
    QPageSetupDialog dialog(&EditorPrinter(), parent);
    if (const PageSetupHook& hook = state().hook)
        return hook(dialog);
    return dialog.exec() == QDialog::Accepted;
}

void SetPageSetupHook(PageSetupHook hook)
{
    state().hook = std::move(hook);
}

} // namespace gc
