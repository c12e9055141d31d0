#pragma once
// The rules of the main window and its frame bar that need no window: frames-per-second
// limits and timer intervals, the frame position the bar shows, the help file of a
// language, the window titles of several running editors, and the commands a view gets
// when it is left or entered.
#include <QString>

namespace mainframe {

// View ids: the id a view carries while it is hidden.
constexpr int kViewFrames = 128;
constexpr int kViewSphere = 130;
constexpr int kViewEffect = 132;
constexpr int kViewLayout = 148;
// The id the shown view carries.
constexpr int kFirstPaneId = 59648;

// Frames per second of playback and AVI export.
constexpr int kMinFps = 10;
constexpr int kMaxFps = 80;
constexpr int kDefaultFps = 30;

// A typed or read frames-per-second value held to 10..80.
int HoldFps(int fps);
// Whether a typed value is taken at all (values outside 10..80 leave the timers alone).
bool FpsAccepted(int fps);
// Timer interval for a value of 10..80: 1000 / fps milliseconds.
int FpsIntervalMs(int fps);
// Timer interval for list item k of the fps combo (item k plays at 10 x (k + 1) frames per
// second): 100 / (k + 1) milliseconds, never shorter than the 80 fps interval. -1 for a
// negative k (no item selected).
int FpsListIntervalMs(int item);
// The rate of list item k (k from 0): 10 x (k + 1), held to 10..80.
int FpsOfListItem(int item);

// The 1-based position the frame bar shows for a 0-based current frame: current + 1, or
// the count when that lies outside 1..count.
int FramePosition(int curFrame, int count);
// Whether a 1-based frame number names a frame of a list of count frames.
inline bool FrameNumberValid(int n, int count) { return n >= 1 && n <= count; }

// The user guide's first page among the data files; the guide is written in English and opened
// whatever the language.
inline constexpr char kUserGuideEntry[] = "guide/index.html";

// The title of the k-th running editor (k from 1): "Glowcast", "Glowcast2", "Glowcast3"...
QString InstanceTitle(const QString& base, int k);
// The title of the editor that patterns are exchanged with: the first editor talks to the
// second and the second to the first; any later editor has no partner (empty).
QString PatternPeerTitle(const QString& base, const QString& ownTitle, bool firstInstance);

// The caption of a view for the editor's title ("Glowcast", "Glowcast2"): the frame view shows
// the title alone, the other views add their names ("Glowcast - Layout").
QString ViewCaption(int viewId, const QString& instanceTitle);
// The name a layout path shows in the title: its file name, "Untitled" without a path.
QString LayoutTitleName(const QString& layoutPath);
// The window title of a document shown in a view: "<name>[*] - <caption>", where "[*]" marks
// the place of the modified mark (Qt's windowModified).
QString WindowTitle(const QString& documentName, const QString& viewCaption);

// The command a view gets when it is left while playing (0: none).
int StopCommandOnLeave(int viewId);
// The command a view gets once it is shown by a switch (0: none). The layout view's
// centring is posted by the layout command rather than by the switch.
int CommandAfterEnter(int viewId);

// Whether entering the layout view loads the layout of the selected frame set: it has a
// layout path and the path is not the loaded layout (exact, case-sensitive).
bool NeedsLayoutLoad(const QString& setLayoutPath, const QString& loadedLayout);

// What makes a frame set's layout the current layout. The set's path is looked up as stored,
// else by its file name beside the document (a show brought from another machine); None when
// the set names no layout or the one it names is the current one, Load with the file to read,
// Missing (with the stored path) when no readable file is found.
struct SetLayoutStep {
    enum class Kind { None, Load, Missing };
    Kind kind = Kind::None;
    QString path;
};
SetLayoutStep PlanSetLayout(const QString& setLayoutPath, const QString& loadedLayout, const QString& documentDir);

} // namespace mainframe
