#include "core/model/ShellServices.h"

#include "core/model/GlowcastApp.h"

namespace {

IShellServices* g_services = nullptr;
ILayoutViewServices* g_layoutServices = nullptr;

} // namespace

IShellServices& Shell()
{
    // Only while the main window is the application's: a reset of the application object
    // (tests) ends it as it ends every other pointer to the windows.
    static IShellServices none;
    return g_services && theApp.m_pMainFrame ? *g_services : none;
}

void SetShellServices(IShellServices* services) { g_services = services; }

IShellServices* InstalledShellServices() { return g_services; }

ILayoutViewServices* LayoutViewServices() { return g_layoutServices; }

void SetLayoutViewServices(ILayoutViewServices* services) { g_layoutServices = services; }
