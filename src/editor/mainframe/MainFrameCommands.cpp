// The main window's commands: the document's first, then those that belong to no view
// (exit, view switches, language, help, the side-panel and overwrite switches, and the
// commands whose work comes with later subsystems), each with its update handler.
#include "editor/mainframe/MainFrame.h"

#include "editor/document/GlowcastDoc.h"
#include "core/model/CommandIds.h"
#include "editor/mainframe/CoolDialogBar.h"
#include "editor/mainframe/MainFrameLogic.h"
#include "core/model/GlowcastApp.h"
#include "frametools/capture/GatherManage.h"
#include "core/controls/PrinterSetup.h"
#include "layout/card/CardOutputDialogs.h"
#include "canvas/export/PlayerExportCommand.h"
#include "editor/mainframe/DlgMF.h"
#include "frametools/media/AviExportDialog.h"
#include "frametools/media/ImportFileDialog.h"

#include <QTimer>

using namespace mainframe;

namespace {

// The four language commands become the numbers 1 to 4 that m_language is compared with. 0 stands
// for an id that is no language command, so both callers can use the result directly as a
// condition.
int languageOfCommand(int id)
{
    switch (id) {
    case cmd::LanguageSimplified: return 1;
    case cmd::LanguageTraditional: return 2;
    case cmd::LanguageEnglish: return 3;
    case cmd::LanguageFrench: return 4;
    default: return 0;
    }
}

} // namespace

// The document is offered each command first, and the title is refreshed when it takes one,
// because its name or modified flag may have changed. Only then come the language commands and the
// window's own. False means that neither the document nor the window took the id.
bool CMainFrame::OnCommand(int id)
{
    if (m_document && m_document->OnCommand(id)) {
        RefreshTitle();
        return true;
    }
    if (const int lang = languageOfCommand(id)) {
        OnLanguage(lang);
        return true;
    }
    switch (id) {
    case cmd::AppExit:
        // The close waits for the event loop, so the menu or toolbar handler that sent the command
        // has returned before the window starts to close.
        QTimer::singleShot(0, this, [this] { close(); });
        return true;
    case cmd::ViewFrames:
        SwitchView(kViewFrames);
        return true;
    case cmd::ViewLayout:
        OnViewLayout();
        return true;
    case cmd::ViewSphere:
        // The command counts as taken even when the sphere is switched off; the shown view then
        // simply stays.
        if (theApp.m_sphere == 1)
            SwitchView(kViewSphere);
        return true;
    case cmd::ViewEffect:
        OnViewEffect();
        return true;
    case cmd::ToggleDockBar:
        OnToggleDockBar();
        return true;
    case cmd::ToggleOverwrite:
        theApp.m_overwrite = theApp.m_overwrite ? 0 : 1;
        return true;
    case cmd::Help:
        OnHelp();
        return true;
    // Current also covers the case of no selected set and of a set that names no layout, so these
    // still reach the card output. After Cancelled or Missing nothing is output.
    case cmd::OutputCard:
        // The card carries the wiring of the set being output, never another layout's.
        if (const SetLayout r = BringSetLayout(true); r == SetLayout::Current || r == SetLayout::Loaded)
            card::OnOutputCard(this);
        return true;
    case cmd::EffectExportPlayer:
        playerfile::OnExportPlayer(this, m_document ? m_document->GetPathName() : QString());
        return true;
    case cmd::Import:
        media::OnImportMaterial(this);
        return true;
    case cmd::ExportAvi:
        // The rate is read from the frame bar's text at the moment of the command; 30 is used only
        // while there is no frame bar.
        media::OnExportAvi(this, m_wndFrameBar ? m_wndFrameBar->GetDlgItemText(CDlgMF::IDC_FPS).toInt() : 30);
        return true;
    case cmd::Capture:
        capture::RunScreenCapture(this);
        return true;
    case cmd::FilePrintSetup:
        gc::RunPrintSetup(this);
        return true;
    default:
        break;
    }
    return false;
}

// Asks in the same order as OnCommand, document first, so that the state an item shows comes from
// the handler that would also carry out its command. A command added to one switch needs its case
// in the other.
bool CMainFrame::OnUpdateCommand(gc::CmdUI& ui)
{
    if (m_document && m_document->OnUpdateCommand(ui))
        return true;
    const int id = ui.id();
    if (const int lang = languageOfCommand(id)) {
        ui.Enable(true);
        ui.SetRadio(lang == theApp.m_language);
        return true;
    }
    switch (id) {
    case cmd::AppExit:
    case cmd::ViewFrames:
    case cmd::ViewLayout:
    case cmd::ViewEffect:
    case cmd::Help:
    case cmd::OutputCard:
    case cmd::EffectExportPlayer:
    case cmd::Import:
    case cmd::ExportAvi:
    case cmd::Capture:
    case cmd::FilePrintSetup:
        ui.Enable(true);
        return true;
    case cmd::ViewSphere:
        // The same condition as in OnCommand: the item is disabled exactly when the command would
        // switch nothing.
        ui.Enable(theApp.m_sphere == 1);
        return true;
    case cmd::ToggleDockBar:
        ui.Enable(true);
        // isHidden() tells whether the bar itself was hidden. isVisible() would also be false
        // while the main window is not shown, and the check mark would be lost then.
        ui.SetCheck(m_wndDockBar && !m_wndDockBar->isHidden() ? 1 : 0);
        return true;
    case cmd::ToggleOverwrite:
        ui.Enable(true);
        ui.SetCheck(theApp.m_overwrite ? 1 : 0);
        return true;
    default:
        break;
    }
    return false;
}
