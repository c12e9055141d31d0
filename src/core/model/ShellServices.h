#pragma once
// What the views and panels of the subsystems ask of the editor's main window, which lives on
// the floor above them: the status bar's panes, the frame bar's rate and frame number, the
// frame count, the side panel's tabs and the title of the other editor the pattern block goes
// to. The main window installs itself while it exists
// (SetShellServices); without it every request does nothing and every answer is the default.
// UI thread only.
#include <QString>

class IShellServices {
public:
    virtual ~IShellServices() = default;
    // Writes a status-bar pane (0 the message pane).
    virtual void SetStatusText(int pane, const QString& text) {}
    // The frame bar's frames per second.
    virtual int FrameRate() const { return 30; }
    // Writes the 1-based current frame number into the frame bar.
    virtual void SetFrameNumber(int oneBased) {}
    // Refreshes the frame count (status bar and frame slider).
    virtual void UpdateFrameCount() {}
    // The side panel shows its other tab.
    virtual void ToggleSidePanelTab() {}
    // The title of the editor the pattern block is sent to; empty while the exchange is off.
    virtual QString PatternPeerTitle() const { return {}; }
};

// The installed main window, or one that does nothing.
IShellServices& Shell();
// Installs the main window's services (not owned); null takes them out.
void SetShellServices(IShellServices* services);
// The installed services, or null.
IShellServices* InstalledShellServices();

// What the frame tools ask of the layout view, which sits beside them: the layout view
// installs itself while it exists (it is CGlowcastApp::m_pSculptView then).
class ILayoutViewServices {
public:
    virtual ~ILayoutViewServices() = default;
    // Loads the layout file at path, as choosing it does.
    virtual void LoadLayoutFile(const QString& path) = 0;
    // The grid in cells: columns and rows.
    virtual int LayoutGridCols() const = 0;
    virtual int LayoutGridRows() const = 0;
};

// The installed layout view, or null.
ILayoutViewServices* LayoutViewServices();
void SetLayoutViewServices(ILayoutViewServices* services);
