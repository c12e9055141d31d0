// The layout view's commands: the layout files (new, open, save, save as), the return to
// the frame view, centring, the port operations and light dialogs, the display and wiring
// switches, the output mode, the picture, the export and printing; the update rules are
// layoutview::UpdateOfCommand's (LayoutCommands.h).
#include "layout/view/SculptView.h"

#include "core/model/LangTexts.h"
#include "core/controls/DocFileDialog.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/CommandIds.h"
#include "core/model/CtrlData.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "core/model/FrameModelUi.h"
#include "core/model/GlowcastApp.h"
#include "layout/dialogs/DlgLightSetting.h"
#include "layout/dialogs/DlgNew.h"
#include "layout/file/LayoutFile.h"
#include "layout/file/PinSets.h"
#include "layout/modules/ModuleLibrary.h"
#include "layout/view/LayoutCommands.h"
#include "layout/sphere/SphereModel.h"
#include "layout/view/PortOperate.h"
#include "layout/view/SculptOption.h"
#include "platform/ByteStream.h"
#include "platform/ui/MessageService.h"

#include <QFileInfo>

#include <algorithm>

using namespace layoutview;

namespace {

// The ids that OnCommand matches directly. They share one switch with the cmd and lcmd ids there,
// so a value used twice would not compile.
constexpr int kCmdNewLayout = 32867;
constexpr int kCmdOpenLayout = 32868;
constexpr int kCmdSaveLayout = 32869;
constexpr int kCmdSaveLayoutAs = 32870;
constexpr int kCmdPortOperate = 32851;
constexpr int kCmdLightSetting = 32871;

// The message of a port that holds more lamps than it can drive.
QString OverCapacityText(int port, int limit)
{
    // The port arrives counted from 1: OnReturnToFrames adds 1 to the index, so index 0 is shown
    // as port 1.
    return QObject::tr("Port %1 holds more lamps than it can drive (at most %2). Go on?").arg(port).arg(limit);
}

// The pin sets as the capacity check reads them.
std::optional<PinSetShape> PinSetShapeAt(int index)
{
    const CPinSetData* set = PinSetAt(std::size_t(index));
    if (!set)
        return std::nullopt;
    // The span refers to the pin set's own bytes and copies nothing, so the shape is good only
    // while that set stays in place.
    return PinSetShape{set->m_count, std::span<const std::uint8_t>(set->m_map.data(), set->m_map.size())};
}

// A document of one set of one frame takes the new grid's size with one black frame.
void FitSingleFrameSet(int cols, int rows)
{
    // A document with several sets, or several frames in its set, keeps its frames and size. In
    // the one case that goes on, whatever the frame held is replaced by black, unless the set
    // already has cols x rows cells; then its content stays.
    if (g_frameManager.GetCount() != 1)
        return;
    const CFrameList* frames = g_frameManager.Frames(0);
    if (!frames || frames->size() != 1)
        return;
    if (g_frameManager.Width(0) == cols && g_frameManager.Height(0) == rows)
        return;
    CFrameList black;
    black.push_back(std::make_unique<CFrameData>(cols, rows, std::uint8_t(0), std::uint8_t(0), std::uint8_t(0)));
    std::unique_ptr<CFrameListWY> blackWY;
    // A set that also has a WY list gets a new one of the same length, one frame, so that the two
    // lists still match. A set without one passes null.
    if (g_frameManager.FramesWY(0)) {
        blackWY = std::make_unique<CFrameListWY>();
        blackWY->push_back(std::make_unique<CFrameDataWY>(cols, rows, nullptr));
    }
    // The new set is built in a staging manager, so a refused AddSet returns with the document and
    // the main view's undo list still untouched.
    CFrameManager staged(CFrameManager::Use::Staging);
    if (!staged.AddSet(cols, rows, g_frameManager.Name(0), std::move(black), std::move(blackWY)))
        return;
    // The main view's undo steps belong to the frame that Adopt is about to replace, so they go
    // first.
    if (theApp.m_pMainView)
        theApp.m_pMainView->ClearUndo();
    g_frameManager.Adopt(staged);
}

// Every tool's operations are here.
bool ToolReady(int tool)
{
    // A negative number is ToolOfCommand's answer for an id that is no tool; OnCommand then
    // returns false. UpdateOfCommand gets this same test through CommandState.
    return tool >= 0;
}

// The display-module library's commands (export, import, delete the current module).
constexpr int kCmdExportModules = 32847;
constexpr int kCmdImportModules = 32848;
constexpr int kCmdDeleteModule = 32849;

} // namespace

// Tries the id in a fixed order: the dialogs, the commands of the switch, the display switches,
// the output modes and last the tools. The first match ends the search. True only says that the id
// was recognised, for a cancelled dialog returns it too; false leaves the id to the caller.
bool CSculptView::OnCommand(int id)
{
    if (OnDialogCommand(id))
        return true;
    switch (id) {
    case cmd::LayoutCenter: OnCenter(); return true;
    case cmd::LayoutReturn: OnReturnToFrames(); return true;
    case kCmdNewLayout: OnNewLayout(); return true;
    case kCmdOpenLayout: OnOpenLayout(); return true;
    case kCmdSaveLayout: SaveLayout(); return true;
    case kCmdSaveLayoutAs: OnSaveLayoutAs(); return true;
    case kCmdPortOperate: {
        CPortOperate dlg(this);
        dlg.DoModal();
        return true;
    }
    case kCmdLightSetting: {
        CDlgLightSetting dlg(this);
        // With no current controller (a negative index) the dialog opens on controller 0.
        dlg.m_ctrl = std::max(0, CurrentController());
        dlg.DoModal();
        // The dialog reports changes through m_modified and not through DoModal's result, so they
        // mark the layout as unsaved however the dialog was closed.
        if (dlg.m_modified) {
            m_modified = 1;
            update();
        }
        return true;
    }
    case 32776: OnUndo(); return true;
    case 32886: OnRedo(); return true;
    case lcmd::ExportImage: OnExportImage(); return true;
    case lcmd::PastePicture: OnPastePicture(); return true;
    case lcmd::OpenPicture: OnOpenPicture(); return true;
    case lcmd::ClearPicture: OnClearPicture(); return true;
    case lcmd::PaintEdit: OnPaintEdit(); return true;
    case lcmd::Print: OnPrint(); return true;
    case lcmd::PrintPreview: OnPrintPreview(); return true;
    case kCmdExportModules:
        // Without m_pOption the library commands do nothing, but they still count as handled and
        // are not tried as tools below.
        if (m_pOption)
            m_pOption->ExportDisplayModules();
        return true;
    case kCmdImportModules:
        if (m_pOption)
            m_pOption->ImportDisplayModules();
        return true;
    case kCmdDeleteModule:
        if (m_pOption)
            m_pOption->DeleteDisplayModule();
        return true;
    default: break;
    }
    // A display switch is a byte of the view: zero becomes 1, and any other value becomes 0. The
    // view repaints only for the switches that SwitchRepaints names.
    if (const ViewSwitch sw = SwitchOfCommand(id); sw != ViewSwitch::None) {
        std::uint8_t* member = nullptr;
        switch (sw) {
        case ViewSwitch::Picture: member = &m_showPicture; break;
        case ViewSwitch::Outline: member = &m_showOutline; break;
        case ViewSwitch::GridMarks: member = &m_showGridMarks; break;
        case ViewSwitch::Wiring: member = &m_showWiring; break;
        case ViewSwitch::Mask: member = &m_useMask; break;
        case ViewSwitch::Overlap: member = &m_allowOverlap; break;
        case ViewSwitch::None: break;
        }
        if (member)
            *member = *member ? 0 : 1;
        if (SwitchRepaints(sw))
            update();
        return true;
    }
    // Mode 0 is a valid mode, so only a negative result means that the id is no output mode. The
    // choice is kept in theApp, from where SaveLayoutTo hands it to the file.
    if (const int mode = OutputModeOfCommand(id); mode >= 0) {
        theApp.m_outputMode = mode;
        return true;
    }
    const int tool = ToolOfCommand(id);
    if (!ToolReady(tool))
        return false;
    // Paste without any pattern lines leaves the current tool selected, yet the command counts as
    // handled.
    if (tool != kToolPaste || m_patternLineCount > 0)
        SetTool(tool);
    return true;
}

// The three library commands are settled first, because they depend on m_pOption and the library
// file, which the CommandState below does not carry. For the rest the view only reports its state,
// and UpdateOfCommand decides what is enabled and marked. An unknown id returns false with ui
// untouched.
bool CSculptView::OnUpdateCommand(gc::CmdUI& ui)
{
    switch (ui.id()) {
    // Exporting copies the library file: there is nothing to export before a module was saved.
    case kCmdExportModules: ui.Enable(m_pOption && QFileInfo(modules::ModuleLibraryReadPath()).isFile()); return true;
    case kCmdImportModules: ui.Enable(m_pOption != nullptr); return true;
    // Deleting is offered from module index 1 up; at index 0 or below the command is disabled.
    case kCmdDeleteModule: ui.Enable(m_pOption && m_pOption->m_moduleIndex > 0); return true;
    default: break;
    }
    CommandState s;
    s.tool = m_tool;
    s.patternHasLines = m_patternLineCount > 0;
    s.canUndo = !m_undoList.empty();
    s.canRedo = !m_redoList.empty();
    s.showPicture = m_showPicture != 0;
    s.showOutline = m_showOutline != 0;
    s.showGridMarks = m_showGridMarks != 0;
    s.showWiring = m_showWiring != 0;
    s.useMask = m_useMask != 0;
    s.allowOverlap = m_allowOverlap != 0;
    s.outputMode = theApp.m_outputMode;
    s.toolReady = ToolReady;
    const CommandUpdate u = UpdateOfCommand(ui.id(), s);
    if (!u.known)
        return false;
    ui.Enable(u.enabled);
    if (u.mark == CommandUpdate::Mark::Radio)
        ui.SetRadio(u.on);
    else if (u.mark == CommandUpdate::Mark::Check)
        ui.SetCheck(u.on ? 1 : 0);
    return true;
}

// ---------------------------------------------------------------- the layout files

int CSculptView::LoadLayout(const QString& path, bool tellCannotOpen)
{
    // The file is read into a local state, so a failed load returns 0 with the shown grid, the
    // undo lists and m_modified as they were. The view is changed only from ClearUndo on, after
    // the last check.
    layout::LayoutState loaded;
    layout::LoadOptions options;
    options.normaliseByPixels = m_pOption != nullptr;
    const layout::LoadResult r = layout::LoadLayoutFile(path, g_pinSets, loaded, options);
    if (!r.ok()) {
        // A message from the loader is shown in any case. tellCannotOpen matters only for a file
        // that could not be opened and came without a message: a caller passing false gets just
        // the 0.
        if (r.message != LayoutMsg::None)
            gc::fileMessageBox(LayoutMsgText(r.message), path, {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        else if (tellCannotOpen && r.status == layout::LoadStatus::CannotOpen)
            gc::fileMessageBox(LayoutMsgText(LayoutMsg::OpenFail), path,
                               gc::readFailureReason(path, layout::kMaxLayoutFileBytes), gc::MsgButtons::Ok,
                               gc::MsgIcon::Warning, this);
        return 0;
    }
    // The undo and redo steps describe the layout that is being replaced and cannot be applied to
    // the loaded one.
    ClearUndo();
    ClearRedo();
    layout::CommitLoadedLayout(loaded, path);
    TakeGrid(loaded.grid);
    // The rings are built from the view's own grid members, so this has to follow TakeGrid.
    if (theApp.m_sphere == 1)
        BuildSphereRings(m_gridRows, m_gridCols, m_sphereRowLeds);
    m_modified = 0;
    if (m_pOption)
        m_pOption->OnLayoutLoaded();
    update();
    return 1;
}

QString CSculptView::PromptLayoutPath(bool save)
{
    const QStringList filters{tr("Layout files (*.scu *.cfg)"), tr("All files (*)")};
    // Saving proposes the current file itself, opening only its folder: with show/a.scu these are
    // show/a.scu and show. A layout without a file proposes nothing.
    const QString proposed = theApp.m_sculptFile.isEmpty() ? QString()
                             : save                        ? theApp.m_sculptFile
                                                           : QFileInfo(theApp.m_sculptFile).path();
    CDocFileDialog dlg(!save, proposed, filters, this);
    if (save) {
        // A name typed without ".scu" is asked about as the file it is written to.
        dlg.m_defaultSuffix = QStringLiteral("scu");
        dlg.m_askReplace = true;
    }
    if (dlg.DoModal() != gc::IDOK || dlg.m_path.isEmpty())
        return QString();
    return dlg.m_path;
}

bool CSculptView::SaveLayout()
{
    // An empty path does not exist either, so a new layout and one whose file has since been
    // removed both lead to the prompt. Cancelling it returns false, which SaveModifiedLayout
    // passes on as a reason to stop.
    QString path = theApp.m_sculptFile;
    if (!QFileInfo::exists(path) && !m_inSaveAs) {
        path = PromptLayoutPath(true);
        if (path.isEmpty())
            return false;
    }
    return SaveLayoutTo(path);
}

bool CSculptView::SaveLayoutTo(const QString& path)
{
    const layout::SaveResult r = layout::SaveLayoutFiles(
        path, layout::LayoutSource::Current(m_gridRows, m_gridCols, m_sphereRowLeds), theApp.m_outputMode);
    // After a failed save m_modified and the remembered path stay, so the layout still counts as
    // unsaved under its old name.
    if (!r.ok()) {
        gc::fileMessageBox(LayoutMsgText(r.message), r.failedPath, r.errorText, gc::MsgButtons::Ok,
                           gc::MsgIcon::Warning, this);
        return false;
    }
    // The layout takes the file's name only once it is saved there.
    layout::RememberLayoutPath(r.scuPath);
    m_modified = 0;
    return true;
}

void CSculptView::OnSaveLayoutAs()
{
    // While this is set, SaveLayout opens no prompt of its own. It has to be reset on the way out,
    // whether the prompt was cancelled or not.
    m_inSaveAs = 1;
    // The layout keeps its name (and the title) until the save there has succeeded.
    if (const QString path = PromptLayoutPath(true); !path.isEmpty())
        SaveLayoutTo(path);
    m_inSaveAs = 0;
}

// Asked before a command replaces or leaves the layout. True means go on: nothing was changed, the
// answer was No, or the save succeeded. False means stop: Cancel, a cancelled path prompt or a
// failed save.
bool CSculptView::SaveModifiedLayout()
{
    if (!m_modified)
        return true;
    // The layout file the answer saves to (none yet: Yes asks for one).
    const int answer =
        gc::fileMessageBox(g_langTexts.m_msgSaveChanges, theApp.m_sculptFile.isEmpty() ? tr("Untitled layout") : theApp.m_sculptFile,
                           {}, gc::MsgButtons::YesNoCancel, gc::MsgIcon::Question, this);
    if (answer == gc::IDNO)
        return true;
    return answer == gc::IDYES && SaveLayout();
}

// Neither asks about unsaved changes nor clears the undo lists; OnNewLayout has done both by then.
// theApp.m_sphere must already be set, since the grid and the rings depend on it.
void CSculptView::NewLayout(std::uint16_t cols, std::uint16_t rows)
{
    // Without a path the next SaveLayout asks for a file instead of writing over the previous
    // layout.
    theApp.m_sculptFile.clear();
    layout::ResetControllersForNewLayout();
    layout::LayoutGrid grid = layout::NewLayoutGrid(cols, rows, theApp.m_sphere == 1);
    TakeGrid(grid);
    if (theApp.m_sphere == 1)
        BuildSphereRings(m_gridRows, m_gridCols, m_sphereRowLeds);
    m_modified = 0;
    if (m_pOption)
        m_pOption->OnNewLayout();
    update();
}

void CSculptView::OnNewLayout()
{
    if (!SaveModifiedLayout())
        return;
    CDlgNew dlg(this);
    const int set = g_frameManager.GetSelected();
    const bool haveSet = set >= 0 && set < g_frameManager.GetCount();
    // The selected set's size is the preset, or theApp's size if no set is selected. The clamp
    // keeps the cast to 16 bits from wrapping: 40000 becomes 32767 and not a negative number.
    dlg.m_rows = std::int16_t(std::clamp(haveSet ? g_frameManager.Height(set) : theApp.m_rows, 0, 32767));
    dlg.m_cols = std::int16_t(std::clamp(haveSet ? g_frameManager.Width(set) : theApp.m_cols, 0, 32767));
    if (dlg.DoModal() != gc::IDOK)
        return;
    // Zero or a negative entry becomes 1, so the grid has at least one cell, and both values fit
    // the unsigned casts below.
    const int rows = std::max<int>(1, dlg.m_rows);
    const int cols = std::max<int>(1, dlg.m_cols);
    theApp.m_rows = rows;
    theApp.m_cols = cols;
    m_hPicture = QImage();
    // Has to be set before NewLayout, which reads it.
    theApp.m_sphere = dlg.m_shape == 1 ? 1 : 0;
    // Ten units for each cell: a grid of 64 x 32 gives 0, 0, 640, 320.
    m_pictureRect = {0, 0, cols * 10, rows * 10};
    ClearUndo();
    ClearRedo();
    NewLayout(std::uint16_t(cols), std::uint16_t(rows));
    FitSingleFrameSet(cols, rows);
    m_showGridMarks = 1;
    FitToWindow();
}

void CSculptView::OnOpenLayout()
{
    if (!SaveModifiedLayout())
        return;
    const QString path = PromptLayoutPath(false);
    if (path.isEmpty())
        return;
    LoadLayout(path, true);
    // OnReturnToFrames takes the grid size back from theApp, so it has to be stored there too.
    // After a failed load this is still the size of the grid on show.
    theApp.m_rows = m_gridRows;
    theApp.m_cols = m_gridCols;
    FitToWindow();
}

// Without m_pOption the first controller's value stands for all of them, and 512 applies when
// there is no controller.
int CSculptView::OptionPortLimit() const
{
    if (m_pOption)
        return m_pOption->m_portLimit;
    return g_ctrlData.empty() ? 512 : g_ctrlData.front()->m_pixelsPerPort;
}

// Every question comes first, one for each port over its limit and then the one about saving. A
// refusal returns false before the set's name, the sizes or m_pOption are touched.
bool CSculptView::OnReturnToFrames()
{
    for (const OverCapacity& o : FindOverCapacityPorts(g_ctrlData, OptionPortLimit(), PinSetShapeAt)) {
        const int answer = gc::messageBox(OverCapacityText(o.port + 1, o.limit), QString(), gc::MsgButtons::OkCancel,
                                          gc::MsgIcon::Stop, this);
        if (answer != gc::IDOK)
            return false;
    }
    if (!SaveModifiedLayout())
        return false;

    const int set = g_frameManager.GetSelected();
    const bool haveSet = set >= 0 && set < g_frameManager.GetCount();
    if (haveSet) {
        // The selected set carries the layout's path as its name. The path is cut before the
        // comparison; otherwise a path longer than the limit would differ from the stored name and
        // be noted as a change on every return.
        const QString name = theApp.m_sculptFile.left(CFrameManager::kNameBytes - 1);
        if (g_frameManager.Name(set) != name) {
            g_frameManager.SetName(set, name);
            NoteSetLayoutChanged();
        }
    }
    // The grid takes its size from theApp before the block below puts the set's size there; in the
    // other order it would get the frame's size.
    m_gridCols = static_cast<std::uint16_t>(theApp.m_cols);
    m_gridRows = static_cast<std::uint16_t>(theApp.m_rows);
    if (haveSet) {
        theApp.m_rows = g_frameManager.Height(set);
        theApp.m_cols = g_frameManager.Width(set);
    }
    delete m_pOption;
    // The other methods test m_pOption for null before they use it, so it must not keep the
    // deleted address. This is done before the frame view takes over.
    m_pOption = nullptr;
    gc::CommandRouter::instance().dispatch(cmd::ViewFrames);
    return true;
}
