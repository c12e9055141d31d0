#pragma once
// The layout view's command table apart from the window: which command does what kind of
// thing and how its menu item and button are shown (enabled, check mark, radio mark) for a
// state of the view. The view carries the commands out; commands of the main window (the
// language, the view switches, the card output) are not in this table.
#include <cstdint>
#include <functional>

namespace layoutview {

// Command ids of the view's own work.
namespace lcmd {
constexpr int ExportImage = 32785;
constexpr int PastePicture = 32793;
constexpr int OpenPicture = 32794;
constexpr int ClearPicture = 32795;
constexpr int PaintEdit = 42788;
constexpr int ShowPicture = 32800;
constexpr int ShowOutline = 32801;
constexpr int ShowGridMarks = 32802;
constexpr int ShowWiring = 32803;
constexpr int UseMask = 32850;
constexpr int AllowOverlap = 32912;
constexpr int OutputModeFirst = 32926; // 32926..32935: output modes 0..9
constexpr int OutputModeLast = 32935;
constexpr int PatternSettings = 32891;
constexpr int IdentifyPicture = 32892;
constexpr int IdentifyImport = 32902;
constexpr int PicturePlacement = 32893;
constexpr int DmxAddress = 32917;
constexpr int ScaleLayout = 32937;
constexpr int Print = 57607;
constexpr int PrintPreview = 57609;
} // namespace lcmd

// The switches of the view that commands turn on and off.
enum class ViewSwitch { None, Picture, Outline, GridMarks, Wiring, Mask, Overlap };
ViewSwitch SwitchOfCommand(int id);
// Whether the switch changes what the window shows (so the window repaints).
bool SwitchRepaints(ViewSwitch s);

// The output mode a command chooses (0..9), or -1.
int OutputModeOfCommand(int id);

enum class CommandKind {
    Unknown,     // not the view's: it goes on to the main window
    Tool,        // chooses a tool
    Switch,      // a display or wiring switch
    OutputMode,  // the output-mode radio group
    Picture,     // open, paste, clear, paint edit, placement
    Export,      // image export, print, print preview
    Dialog,      // a dialog that lives apart from the view (enabled while one is installed)
    Other,       // the file, undo, port and light commands
};
CommandKind KindOfCommand(int id);

// What the update rules look at.
struct CommandState {
    int tool = 0;
    bool patternHasLines = false;
    bool canUndo = false;
    bool canRedo = false;
    bool showPicture = true;
    bool showOutline = true;
    bool showGridMarks = true;
    bool showWiring = true;
    bool useMask = false;
    bool allowOverlap = false;
    int outputMode = 0;
    // Whether a tool's operation exists, and whether a separate dialog is installed.
    std::function<bool(int tool)> toolReady;
    std::function<bool(int command)> dialogInstalled;
};

struct CommandUpdate {
    bool known = false; // false: the view does not answer for the command
    bool enabled = true;
    enum class Mark { None, Check, Radio } mark = Mark::None;
    bool on = false; // the check or radio mark is set
    bool operator==(const CommandUpdate&) const = default;
};
// The update rule of a view command; {known = false} for another command, and for a tool or
// a separate dialog that is not there (so it shows disabled).
CommandUpdate UpdateOfCommand(int id, const CommandState& s);

} // namespace layoutview
