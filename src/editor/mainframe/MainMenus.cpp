/*
 * Holds the texts, shortcuts and command ids of the menus and toolbars as tables and turns them
 * into Qt widgets whose actions are bound to gc::CommandRouter. A menu id picks a list of popups
 * in MenuResource, buildPopup makes a QMenu of each, and bound gives an ordinary item its key,
 * status tip and command. The language and skin submenus must exist first, because BuildMenu puts
 * those same two objects into its popups. OwnShortcuts walks the same tables under the same rule
 * as bound, so the keys it lists match those set on the actions. Texts are translated only when a
 * widget is built.
 */
#include "editor/mainframe/MainMenus.h"

#include "core/model/CommandIds.h"
#include "editor/mainframe/MainFrameLogic.h"
#include "editor/mainframe/ViewKeys.h"
#include "editor/document/GlowcastDoc.h"
#include "editor/document/RecentFileList.h"
#include "platform/CommandRouter.h"
#include "platform/ui/CommandMenus.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QToolBar>
#include <vector>

namespace mainmenus {

namespace {

// One item of a menu or toolbar resource: command id (0 a separator), text, shortcut and the
// fly-by text shown in the status bar. The key shown beside a menu item comes from its view's
// key table (ViewKeys.h); the shortcut is the item's own, for a command no key of the view
// gives.
struct Item {
    // A positive id is a command for the router. Zero and the negative values below are
    // instructions to buildPopup and are not bound to anything themselves.
    int id;
    // Source text, with "&" before the mnemonic letter in menus. It is null for separators and
    // placeholders, so their kind has to be tested before the text is used.
    const char* text;
    // In the form QKeySequence parses, such as "Ctrl+S", or null. It is a wish rather than a
    // promise: ownShortcut drops it when the view already has a key for the command.
    const char* shortcut;
    // May be null; bound then leaves the action's status tip unset.
    const char* tip;
};
// The values from here down to kRecentFiles share the id field with real commands, so they must
// stay at zero or below: OwnShortcuts keeps only ids above 0. A new placeholder needs a negative
// value of its own and a branch in buildPopup ahead of the final else, which would otherwise bind
// it as a command and translate its null text.
constexpr int kSeparator = 0;
constexpr int kLanguages = -1; // the shared language submenu
constexpr int kSkins = -2;     // the shared skin submenu
constexpr int kRecentFiles = -3; // the recent-file items

// One drop-down of a menu bar, or a context menu. Copying it copies only pointers to string
// literals, which live as long as the program, so popups such as kOptions can be copied into
// several menus at no risk to their texts.
struct Popup {
    const char* title;
    std::vector<Item> items;
};

// Looks the text up in the installed translators under the context "MainMenus" and returns the
// source text itself if none has it. The literal in the table is therefore the lookup key:
// rewording an item detaches it from its existing translations until they are updated too.
QString tr(const char* s)
{
    return QCoreApplication::translate("MainMenus", s);
}

// The item's own shortcut: none where a key of the view gives the command, for that key
// works through the view's keys of the whole window.
const char* ownShortcut(const Item& it, int viewId)
{
    // The returned pointer is the table's literal, so it outlives the Item passed in. For example,
    // the effect menu's Save asks for "Ctrl+S": if the effect view's key table has a key for
    // cmd::FileSave, the result is null and that key is shown instead; if not, "Ctrl+S" is
    // returned.
    return it.shortcut && viewkeys::MenuKeyText(viewId, it.id).isEmpty() ? it.shortcut : nullptr;
}

// Finishes an action that already sits in a menu or toolbar, and is used for both. The action gets
// either the key text of the view or a real shortcut, not both.
QAction* bound(QAction* a, const Item& it, int viewId)
{
    // A non-empty text means the view's key table already handles this command.
    const QString key = viewkeys::MenuKeyText(viewId, it.id);
    // Qt draws whatever follows a tab in a menu text in the shortcut column, so "&Copy..." with
    // the key text "Ctrl+C" would show as Copy... with Ctrl+C at the right. This is display only.
    // Setting a QAction shortcut as well would register the key a second time, beside the view's
    // own handling of it.
    if (!key.isEmpty())
        a->setText(a->text() + u'\t' + key);
    else if (const char* shortcut = ownShortcut(it, viewId))
        a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    if (it.tip)
        a->setStatusTip(tr(it.tip));
    // Binding by id is what connects the item to its handler; nothing here connects to the
    // action's triggered signal.
    return gc::CommandRouter::instance().bindAction(a, it.id);
}

// One item per entry of the recent-file list; the document's update handler gives each its
// text. Entries the list does not have are hidden, except the first, which then shows
// "Recent File" greyed.
void addRecentFileItems(QMenu* m)
{
    // Creates all kRecentFileCount actions at once, with consecutive ids from ID_FILE_MRU_FIRST,
    // so entry i of the list belongs to id ID_FILE_MRU_FIRST + i. Later changes in the list only
    // show or hide these actions; none is added or removed.
    QList<QAction*> items;
    for (int i = 0; i < CGlowcastDoc::kRecentFileCount; ++i) {
        QAction* a = m->addAction(tr("Recent File"));
        gc::CommandRouter::instance().bindAction(a, CGlowcastDoc::ID_FILE_MRU_FIRST + i);
        a->setObjectName(QStringLiteral("recentFile%1").arg(i + 1));
        items << a;
    }
    // Captures the list by value because the connection below keeps the lambda after this function
    // has returned. The pointers in it stay usable as the actions are children of the menu.
    auto show = [items] {
        // Read again at each call, so files opened since the menu was built are counted. With 3
        // files, items 0 to 2 are visible and the rest hidden; with 0 files, the test i == 0 still
        // leaves the first one visible.
        const int count = static_cast<int>(AppRecentFiles().Files().size());
        for (int i = 0; i < items.size(); ++i)
            items[i]->setVisible(i == 0 || i < count);
    };
    // Run once now so that the visibility is already right before the menu is opened for the first
    // time.
    show();
    // The menu is sender and context object at once, so Qt drops the connection when the menu is
    // destroyed and the lambda cannot run on deleted actions.
    QObject::connect(m, &QMenu::aboutToShow, m, show);
}

// Turns one table into a menu owned by the given widget. The two submenus may be null only if the
// popup has no kLanguages or kSkins item. The view id is used for nothing but looking up keys, so
// a wrong one gives a menu with working commands but the wrong key texts.
QMenu* buildPopup(const Popup& p, QWidget* owner, QMenu* languages, QMenu* skins, int viewId)
{
    auto* m = new QMenu(tr(p.title), owner);
    // The items are added in table order. Adding a submenu does not pass its ownership to this
    // menu, which is why one language menu and one skin menu can hang in the Options popup of
    // several menu bars. The recent-file placeholder grows into several actions, while the other
    // entries give one each.
    for (const Item& it : p.items) {
        if (it.id == kSeparator)
            m->addSeparator();
        else if (it.id == kLanguages)
            m->addMenu(languages);
        else if (it.id == kSkins)
            m->addMenu(skins);
        else if (it.id == kRecentFiles)
            addRecentFileItems(m);
        else
            bound(m->addAction(tr(it.text)), it, viewId);
    }
    // Comes after the loop, when the menu already has all its items. The shared submenus are
    // attached where they are built, not here.
    gc::attachMenu(m);
    return m;
}

// Items several menus share.
constexpr Item kExit{cmd::AppExit, "E&xit", "Ctrl+Q", "Quit the program"};
// The items that follow without a shortcut can still show a key: bound takes it from the key table
// of the view whose menu is being built, so the same constant may show different keys in different
// menus.
constexpr Item kShowFrames{cmd::ViewFrames, "&Frame View", nullptr, "Show the frame view"};
constexpr Item kShowLayout{cmd::ViewLayout, "&Layout View", nullptr, "Show the layout view"};
constexpr Item kShowEffect{cmd::ViewEffect, "&Effect Window", nullptr, "Show the effect window"};
constexpr Item kShowSphere{cmd::ViewSphere, "&Sphere View", nullptr, "Show the frames on the sphere (sphere layouts)"};
constexpr Item kDockBar{cmd::ToggleDockBar, "Side &Panel", nullptr, "Show or hide the side panel"};
// F1 is set on the action only in menus of views whose key table gives no key for cmd::Help.
constexpr Item kHelp{cmd::Help, "&Help Topics", "F1", "Open the help file"};
constexpr Item kCheckVersion{cmd::CheckVersion, "Check for &Updates", nullptr, "Look for a newer version"};
constexpr Item kAbout{cmd::AppAbout, "&About Glowcast...", nullptr, "Program information and version"};
constexpr Item kSettings{cmd::SysSetting, "&Settings...", nullptr, "Program settings"};
// Only the id counts here. The real texts and ids come from addRecentFileItems, so the null fields
// are never read by bound.
constexpr Item kRecent{kRecentFiles, nullptr, nullptr, nullptr};
// The frame set commands take their ids from the document class rather than from the cmd
// constants, but they are bound through the router in the same way.
constexpr Item kNewFrameSet{CGlowcastDoc::ID_FRAMESET_NEW, "Ne&w Frame Set...", nullptr, "Add a frame set of a chosen size"};
constexpr Item kDeleteFrameSet{CGlowcastDoc::ID_FRAMESET_DELETE, "Delete Fr&ame Set", nullptr, "Delete the selected frame set"};
constexpr Item kOutputCard{cmd::OutputCard, "O&utput to Card...", nullptr, "Write frames and configuration to the memory card"};
// Frame editing items of the Edit menu, also in the frame view's context menu.
constexpr Item kUndo{cmd::EditUndo, "&Undo", nullptr, "Undo the last frame operation"};
constexpr Item kRedo{cmd::EditRedo, "&Redo", nullptr, "Redo the operation undone last"};
constexpr Item kCut{cmd::EditCut, "Cu&t...", nullptr, "Cut frames to the clipboard; with the block tool on, the selected block of each frame"};
constexpr Item kCopy{cmd::EditCopy, "&Copy...", nullptr, "Copy frames to the clipboard; with the block tool on, the selected block of each frame"};
constexpr Item kPaste{cmd::EditPaste, "&Paste", nullptr, "Paste frames from the clipboard after the current frame; it needs frames on the clipboard"};
constexpr Item kInsertFrame{cmd::FrameViewInsertFrame, "&Insert Frame", nullptr, "Insert a blank frame after the current one"};
constexpr Item kDeleteFrames{cmd::FrameViewDeleteFrames, "&Delete Frames...", nullptr, "Delete a range of frames; with the block tool on, clear the selected block of each frame"};
constexpr Item kFrameOperate{cmd::FrameViewFrameOperate, "Frame &Operations...", nullptr, "Move frames or blend them with a transition"};
constexpr Item kColorProcess{cmd::FrameViewColorProcess, "Colour Processi&ng...", nullptr, "Change the colours of a range of frames; with the block tool on, inside the selected block"};
constexpr Item kStagger{cmd::FrameViewStagger, "&Stagger...", nullptr, "Stagger the frames on the clipboard over a range of frames; it needs frames on the clipboard"};
constexpr Item kBlockTool{cmd::FrameViewBlockTool, "&Block Tool", nullptr, "Work inside the selection rectangle"};
constexpr Item kEditInPaint{cmd::FrameViewEditInPaint, "&Edit in Paint Program", nullptr, "Edit the current frame in the paint program"};

// Popups hold a vector and so cannot be constexpr like the items; they are built during static
// initialisation, before main. That works because they contain plain source text, and tr is first
// called in buildPopup. All four menu bars include this popup, so BuildMenu needs both shared
// submenus for each of them.
const Popup kOptions{"&Options", {kSettings, {kSkins, nullptr, nullptr, nullptr}, {kLanguages, nullptr, nullptr, nullptr}}};
const Popup kHelpMenu{"&Help", {kHelp, {kSeparator, nullptr, nullptr, nullptr}, kCheckVersion, kAbout}};
// Used by the sphere menu. The frame, effect and layout menus write their View popup out, each
// leaving out the command for the view it belongs to and adding items of its own.
const Popup kViewMenuOthers{"&View", {kShowFrames, kShowLayout, kShowEffect, kShowSphere, {kSeparator, nullptr, nullptr, nullptr}, kDockBar}};

} // namespace

// Each language is named in its own script and bypasses tr, so that users can find theirs whatever
// language the program is running in. The items also bypass bound and so have neither shortcut nor
// status tip. Build the menu once per owner and pass it to BuildMenu, which shares it between
// popups.
QMenu* BuildLanguageMenu(QWidget* owner)
{
    auto* m = new QMenu(tr("&Language"), owner);
    auto& router = gc::CommandRouter::instance();
    // fromUtf8 is needed for the names outside ASCII and relies on the compiler keeping these
    // literals as UTF-8.
    router.bindAction(m->addAction(QString::fromUtf8("简体中文")), cmd::LanguageSimplified);
    router.bindAction(m->addAction(QString::fromUtf8("繁體中文")), cmd::LanguageTraditional);
    router.bindAction(m->addAction(QStringLiteral("English")), cmd::LanguageEnglish);
    router.bindAction(m->addAction(QString::fromUtf8("Français")), cmd::LanguageFrench);
    gc::attachMenu(m);
    return m;
}

// The shared skin submenu for BuildMenu. Unlike the language names, these are translated.
QMenu* BuildSkinMenu(QWidget* owner)
{
    auto* m = new QMenu(tr("S&kin"), owner);
    // The position in this array decides the command: "&Classic" is cmd::SkinFirst + 0 and "&Dark"
    // is cmd::SkinFirst + 3. Reordering the names would make an item choose another skin, and a
    // new name needs the next id and a higher loop limit below.
    static const char* const names[] = {"&Classic", "&Blue", "&Silver", "&Dark"};
    for (int i = 0; i < 4; ++i)
        gc::CommandRouter::instance().bindAction(m->addAction(tr(names[i])), cmd::SkinFirst + i);
    gc::attachMenu(m);
    return m;
}

namespace {

// The popups of a menu resource.
std::vector<Popup> MenuResource(int menuId)
{
    constexpr Item sep{kSeparator, nullptr, nullptr, nullptr};
    // Built anew for each call and returned by value, so callers may keep or change the result
    // without touching the shared popups, which are copied in.
    std::vector<Popup> popups;
    switch (menuId) {
    // Apart from Exit and Help, no item here has a shortcut of its own. New, Open and Save show a
    // key only if the frame view's key table gives one, unlike in the effect menu, where the same
    // commands carry Ctrl+N, Ctrl+O and Ctrl+S.
    case kMenuFrames:
        popups = {
            {"&File",
             {{cmd::FileNew, "&New", nullptr, "Start a new effect document"},
              {cmd::FileOpen, "&Open...", nullptr, "Open an effect document"},
              {cmd::FileSave, "&Save", nullptr, "Save the effect document"},
              {cmd::FileSaveAs, "Save &As...", nullptr, "Save the effect document under a new name"},
              sep,
              {cmd::Import, "&Import Material...", nullptr, "Import a video, movie or document as frames"},
              {cmd::Capture, "Screen &Capture...", nullptr, "Record frames from the screen"},
              {cmd::ExportAvi, "&Export AVI...", nullptr, "Write the first frame set as an AVI file"},
              kOutputCard,
              sep,
              {cmd::FilePrintSetup, "P&rint Setup...", nullptr, "Choose the printer"},
              sep,
              kRecent,
              sep,
              kExit}},
            {"&Edit",
             {kUndo,
              kRedo,
              sep,
              kCut,
              kCopy,
              kPaste,
              sep,
              kInsertFrame,
              kDeleteFrames,
              kFrameOperate,
              kColorProcess,
              kStagger,
              {cmd::FrameViewRowColDel, "Delete Rows and Co&lumns...", nullptr, "Delete rows or columns of the frames"},
              kBlockTool,
              kEditInPaint,
              sep,
              kNewFrameSet,
              kDeleteFrameSet,
              sep,
              {cmd::ToggleOverwrite, "O&verwrite Mode", nullptr, "Generated frames overwrite the following frames"}}},
            {"&View",
             {kShowLayout, kShowEffect, kShowSphere, sep, kDockBar,
              {cmd::FrameViewToggleGrid, "&Grid", nullptr, "Show or hide the grid"},
              {cmd::FrameViewFit, "&Fit to Window", nullptr, "Zoom the frame to fit the window"}}},
            {"&Play",
             {{cmd::FrameViewPlay, "&Play", nullptr, "Play the frames"}, {cmd::FrameViewStop, "&Stop", nullptr, "Stop playing"}}},
            kOptions,
            kHelpMenu};
        break;
    // Has no Edit popup and no document commands; File offers printing and Exit only.
    case kMenuSphere:
        popups = {{"&File",
                   {{cmd::FilePrint, "&Print...", nullptr, "Print the sphere as shown"},
                    {cmd::FilePrintPreview, "Print Pre&view", nullptr, "Show the sphere as it will be printed"},
                    sep,
                    kExit}},
                  kViewMenuOthers,
                  {"&Play",
                   {{cmd::SpherePlay, "&Play", nullptr, "Play the frames on the sphere"},
                    {cmd::SphereStop, "&Stop", nullptr, "Stop playing"},
                    sep,
                    {cmd::SphereResetView, "&Reset View", nullptr, "Turn the sphere back to its starting orientation"}}},
                  kOptions,
                  kHelpMenu};
        break;
    // File uses the same document commands as the frame menu, but Edit has ids of its own:
    // cmd::EffectUndo and cmd::EffectCut act on the canvas and its shapes, while the shared kUndo
    // and kCut act on frames. Putting the shared items in here would send the commands to the
    // wrong editor.
    case kMenuEffect:
        popups = {{"&File",
                   {{cmd::FileNew, "&New", "Ctrl+N", "Start a new effect document"},
                    {cmd::FileOpen, "&Open...", "Ctrl+O", "Open an effect document"},
                    {cmd::FileSave, "&Save", "Ctrl+S", "Save the effect document"},
                    {cmd::FileSaveAs, "Save &As...", nullptr, "Save the effect document under a new name"},
                    sep,
                    {cmd::EffectExportPlayer, "Export &Player...", nullptr, "Write the effect as a player program"},
                    sep,
                    kRecent,
                    sep,
                    kExit}},
                  {"&Edit",
                   {{cmd::EffectUndo, "&Undo", nullptr, "Undo the last canvas edit"},
                    {cmd::EffectRedo, "&Redo", nullptr, "Redo the canvas edit undone"},
                    sep,
                    {cmd::EffectGroup, "&Group", nullptr, "Make the selected shapes one group"},
                    {cmd::EffectUngroup, "U&ngroup", nullptr, "Break the selected groups into their shapes"},
                    sep,
                    {cmd::EffectCut, "Cu&t", nullptr, "Move the selected shapes to the shape clipboard"},
                    {cmd::EffectCopy, "&Copy", nullptr, "Copy the selected shapes to the shape clipboard"},
                    {cmd::EffectPaste, "&Paste", nullptr, "Add copies of the shapes in the shape clipboard"},
                    {cmd::EffectDelete, "&Delete", nullptr, "Delete the selected shapes"},
                    sep,
                    {cmd::EffectSelectAll, "Select &All", nullptr, "Select every shape of the current layer"},
                    {cmd::EffectInvertSelection, "&Invert Selection", nullptr,
                     "Select the shapes of the current layer that are not selected"},
                    sep,
                    {cmd::EffectIntervalCancel, "Inter&val Cancel...", nullptr,
                     "Keep some selected shapes and deselect the next ones, over and over"},
                    {cmd::EffectShapeProperties, "Shape Pr&operties...", nullptr,
                     "Settings of the selected stars, polygons and pictures"}}},
                  {"&Arrange",
                   {{cmd::EffectAlignLeft, "Align &Left", nullptr,
                     "Line the left edges up with the last selected shape"},
                    {cmd::EffectAlignRight, "Align &Right", nullptr,
                     "Line the right edges up with the last selected shape"},
                    {cmd::EffectAlignTop, "Align &Top", nullptr, "Line the top edges up with the last selected shape"},
                    {cmd::EffectAlignBottom, "Align &Bottom", nullptr,
                     "Line the bottom edges up with the last selected shape"},
                    {cmd::EffectAlignMiddle, "Align &Middle", nullptr,
                     "Line the vertical centres up with the last selected shape"},
                    {cmd::EffectAlignCenter, "Align &Centre", nullptr,
                     "Line the horizontal centres up with the last selected shape"},
                    sep,
                    {cmd::EffectDistributeHorz, "Distribute &Horizontally", nullptr,
                     "Equal horizontal gaps between the selected shapes"},
                    {cmd::EffectDistributeVert, "Distribute &Vertically", nullptr,
                     "Equal vertical gaps between the selected shapes"},
                    sep,
                    {cmd::EffectCenterHorz, "Centre Across the Canvas", nullptr,
                     "Move the selection to the middle of the canvas's width"},
                    {cmd::EffectCenterVert, "Centre Down the Canvas", nullptr,
                     "Move the selection to the middle of the canvas's height"},
                    sep,
                    {cmd::EffectSetMask, "&Set Mask", nullptr,
                     "The first selected shape becomes the layer's mask"},
                    {cmd::EffectClearMask, "Clear Mas&k", nullptr, "The layer has no mask"},
                    sep,
                    {cmd::EffectEddyAndZoom, "Move, Rotate and &Zoom...", nullptr,
                     "Move, rotate, grow or mirror the selected shapes, or copies of them"}}},
                  {"&Canvas",
                   {{cmd::EffectCanvasSize, "Canvas &Size...", nullptr, "Set the width and height of the canvas"},
                    {cmd::EffectAddVideo, "&Video Box", nullptr,
                     "Add a box that shows the selected frame set in the middle of the canvas"},
                    {cmd::EffectPlacement, "&Import Gridding...", nullptr,
                     "Build a grid, cross, sector or triangle of lamps from the frames"},
                    sep,
                    {cmd::EffectChooseMusic, "Choose &Music...", nullptr,
                     "Choose the music played with the canvas"},
                    {cmd::EffectClearMusic, "&No Music", nullptr, "Play the canvas without music"}}},
                  {"&View",
                   {kShowFrames, kShowLayout, kShowSphere, sep, kDockBar,
                    {cmd::EffectCenterCanvas, "&Centre Canvas", nullptr, "Put the canvas in the middle of the window"},
                    {cmd::EffectMapGrid, "&Map Grid", nullptr, "Show the current frame as a grid of cells"},
                    {cmd::EffectMetaList, "Me&ta List...", nullptr, "Show the layers and their shapes as a tree"}}},
                  {"&Play",
                   {{cmd::EffectPlay, "&Play", nullptr, "Play the canvas with its music"},
                    {cmd::EffectStop, "&Stop", nullptr, "Stop playback and music"}}},
                  kOptions,
                  kHelpMenu};
        break;
    // Most of the layout commands are given by number. The layout toolbar in FillToolBar repeats
    // several of these numbers, for example 32867 for a new layout and 32779 for wiring a region,
    // so an id changed here has to be changed there as well.
    case kMenuLayout:
        // Commands whose handlers have not come yet stay disabled (no target knows them).
        popups = {{"&File",
                   {{32867, "&New Layout...", nullptr, "Start a new layout"},
                    {32868, "&Open Layout...", nullptr, "Open a layout file"},
                    {32869, "&Save Layout", nullptr, "Save the layout"},
                    {32870, "Save Layout &As...", nullptr, "Save the layout under a new name"},
                    sep,
                    {32785, "&Export Image...", nullptr, "Save the layout as a picture"},
                    {57607, "&Print...", nullptr, "Print the layout"},
                    {57609, "Print Pre&view", nullptr, "Show the layout as it will be printed"},
                    sep,
                    kOutputCard,
                    sep,
                    {cmd::LayoutReturn, "&Return to Frames", nullptr, "Keep the layout and go back to the frame view"},
                    kExit}},
                  {"&Edit",
                   {{32776, "&Undo", nullptr, "Undo the last wiring step"},
                    {32886, "&Redo", nullptr, "Redo the step undone last"},
                    sep,
                    {32851, "&Port Operations...", nullptr, "Exchange, unite or delete ports"},
                    {32871, "&Light Settings...", nullptr, "Pin set, IC type, grey level and reverse of ports"},
                    {32891, "Pattern Se&ttings...", nullptr, "Settings of the pattern buffer"},
                    {32917, "&DMX Addresses...", nullptr, "DMX address settings"},
                    {32937, "&Scale Layout...", nullptr, "Scale the layout"}}},
                  {"&Tools",
                   {{32779, "&Wire Region", nullptr, "Wire the lamps of a region"},
                    {32777, "Cu&t Region", nullptr, "Copy a region to the pattern and delete its lamps"},
                    {32778, "&Copy Region", nullptr, "Copy a region to the pattern"},
                    {32887, "&Repeat Template", nullptr, "Repeat the wiring order of a region"},
                    {32846, "Save as &Module", nullptr, "Save the lamps of a region as a display module"},
                    {32889, "Repeat &Lamps", nullptr, "Repeat each lamp of a region"},
                    {32771, "&Delete Region", nullptr, "Delete the lamps of a region"},
                    {32919, "Move &Selection", nullptr, "Select lamps and drag them elsewhere"},
                    {42789, "&Paste Pattern", nullptr, "Paste the pattern buffer"},
                    {32774, "Move Port T&ail", nullptr, "Move lamps to the end of the current port"},
                    {32775, "Re&verse Stretch", nullptr, "Reverse a stretch of a port"},
                    {32922, "Move &One Lamp", nullptr, "Drag one lamp to another cell"},
                    sep,
                    {32850, "Wire t&hrough Mask", nullptr, "Wire only cells the picture covers"},
                    {32912, "Allow Ov&erlap", nullptr, "A cell may be wired more than once"}}},
                  {"&Picture",
                   {{32794, "&Open Picture...", nullptr, "Put a picture under the grid"},
                    {32793, "&Paste Picture", nullptr, "Put the clipboard's picture under the grid"},
                    {32795, "&Clear Picture", nullptr, "Remove the picture"},
                    {42788, "&Edit in Paint Program", nullptr, "Edit the picture in the paint program"},
                    {32892, "&Identify Picture...", nullptr, "Identify the lamps of a picture"},
                    {32902, "Import &Drawing (DXF)...", nullptr, "Import a DXF drawing and wire its cable runs"},
                    {32893, "P&lacement...", nullptr, "Place the picture over the grid"}}},
                  {"&Output",
                   {{32926, "Mode &0", nullptr, "Output mode 0"},
                    {32927, "Mode &1", nullptr, "Output mode 1"},
                    {32928, "Mode &2", nullptr, "Output mode 2"},
                    {32929, "Mode &3", nullptr, "Output mode 3"},
                    {32930, "Mode &4", nullptr, "Output mode 4"},
                    {32931, "Mode &5", nullptr, "Output mode 5"},
                    {32932, "Mode &6", nullptr, "Output mode 6"},
                    {32933, "Mode &7", nullptr, "Output mode 7"},
                    {32934, "Mode &8", nullptr, "Output mode 8"},
                    {32935, "Mode &9", nullptr, "Output mode 9"},
                    sep,
                    {32847, "&Export Modules...", nullptr, "Export the display modules"},
                    {32848, "&Import Modules...", nullptr, "Import display modules"},
                    {32849, "&Delete Module", nullptr, "Delete the current display module"}}},
                  {"&View",
                   {{cmd::LayoutCenter, "&Centre Grid", nullptr, "Put the grid in the middle of the window"},
                    sep,
                    {32800, "Pic&ture", nullptr, "Show the layout picture under the grid"},
                    {32801, "&Outline", nullptr, "Show the outline of the grid"},
                    {32802, "Cell &Marks", nullptr, "Show a mark at every cell"},
                    {32803, "&Wiring", nullptr, "Show the wiring of the ports"},
                    sep,
                    kShowFrames, kShowEffect, kShowSphere, sep, kDockBar}},
                  kOptions,
                  kHelpMenu};
        break;
    // Reached by unknown ids and by kMenuFrameViewPopup, whose items are kept in
    // BuildFrameViewPopup. The result is then empty, so BuildMenu returns no menus and
    // OwnShortcuts no keys.
    default:
        break;
    }
    return popups;
}

} // namespace

// Tells which view's key table applies to a menu. Any id not listed gives 0, which stands for no
// view.
int ViewOfMenu(int menuId)
{
    switch (menuId) {
    case kMenuFrames:
    // The context menu shares the frame view with the menu bar, so the mapping is not one to one.
    case kMenuFrameViewPopup: return mainframe::kViewFrames;
    case kMenuSphere: return mainframe::kViewSphere;
    case kMenuEffect: return mainframe::kViewEffect;
    case kMenuLayout: return mainframe::kViewLayout;
    default: return 0;
    }
}

// The reverse of ViewOfMenu for menu bars only: kViewFrames gives kMenuFrames, so going from
// kMenuFrameViewPopup to its view and back does not return the popup's id.
int MenuOfView(int viewId)
{
    switch (viewId) {
    case mainframe::kViewFrames: return kMenuFrames;
    case mainframe::kViewSphere: return kMenuSphere;
    case mainframe::kViewEffect: return kMenuEffect;
    case mainframe::kViewLayout: return kMenuLayout;
    default: return 0;
    }
}

// Returns the popups in the order of the table, left to right for a menu bar. They are children of
// the owner, and each call makes a new set without removing an earlier one, so a caller that
// rebuilds its menus has to dispose of the old ones. The language and skin menus must not be null
// for a menu that has the Options popup.
QList<QMenu*> BuildMenu(int menuId, QWidget* owner, QMenu* languages, QMenu* skins)
{
    QList<QMenu*> menus;
    for (const Popup& p : MenuResource(menuId))
        menus << buildPopup(p, owner, languages, skins, ViewOfMenu(menuId));
    return menus;
}

// Lists the shortcuts that BuildMenu would set for this menu, without creating any widget. For
// kMenuEffect the candidates are, in order, Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Q and F1; each one whose
// command has a key in the effect view's table is left out. Because ownShortcut decides here and
// in bound, a change to the rule reaches both.
QList<QKeySequence> OwnShortcuts(int menuId)
{
    QList<QKeySequence> keys;
    for (const Popup& p : MenuResource(menuId))
        for (const Item& it : p.items)
            if (it.id > 0)
                if (const char* shortcut = ownShortcut(it, ViewOfMenu(menuId)))
                    keys << QKeySequence(QString::fromLatin1(shortcut));
    return keys;
}

// Reuses the item constants of the Edit menu, so texts, tips and command ids agree between the
// two. Each call creates separate actions, bound to the same commands as those in the menu bar.
QMenu* BuildFrameViewPopup(QWidget* owner)
{
    constexpr Item sep{kSeparator, nullptr, nullptr, nullptr};
    const Popup popup{"Frames",
                      {kCut,
                       kCopy,
                       kPaste,
                       sep,
                       kInsertFrame,
                       kDeleteFrames,
                       kFrameOperate,
                       kColorProcess,
                       kStagger,
                       sep,
                       kBlockTool,
                       kEditInPaint,
                       sep,
                       kUndo,
                       kRedo,
                       sep,
                       {cmd::FrameViewToggleGrid, "&Grid", nullptr, "Show or hide the grid"},
                       {cmd::FrameViewFit, "&Fit to Window", nullptr, "Zoom the frame to fit the window"}}};
    // Null submenus are allowed as the table above has no language or skin placeholder. Passing
    // kViewFrames makes the items show the same keys as in the frame menu.
    return buildPopup(popup, owner, nullptr, nullptr, mainframe::kViewFrames);
}

// Appends to the bar without clearing it, so filling the same bar twice would double its buttons.
// An unknown id leaves the bar as it was.
void FillToolBar(int toolBarId, QToolBar* bar)
{
    constexpr Item sep{kSeparator, nullptr, nullptr, nullptr};
    // The toolbar tables have short labels without mnemonics and repeat the tips of the menus as
    // separate literals. Rewording a tip for a command therefore means changing it in both places.
    // The ids must match the menu's for a button to give the same command.
    static const Item frames[] = {
        {cmd::FileNew, "New", nullptr, "Start a new effect document"},
        {cmd::FileOpen, "Open", nullptr, "Open an effect document"},
        {cmd::FileSave, "Save", nullptr, "Save the effect document"},
        sep,
        {cmd::ViewLayout, "Layout", nullptr, "Show the layout view"},
        {cmd::ViewEffect, "Effect", nullptr, "Show the effect window"},
        {cmd::ViewSphere, "Sphere", nullptr, "Show the frames on the sphere (sphere layouts)"},
        sep,
        {cmd::FrameViewPlay, "Play", nullptr, "Play the frames"},
        {cmd::FrameViewStop, "Stop", nullptr, "Stop playing"},
        sep,
        {cmd::EditUndo, "Undo", nullptr, "Undo the last frame operation"},
        {cmd::EditRedo, "Redo", nullptr, "Redo the operation undone last"},
        sep,
        {cmd::EditCut, "Cut", nullptr, "Cut frames to the clipboard; with the block tool on, the selected block of each frame"},
        {cmd::EditCopy, "Copy", nullptr, "Copy frames to the clipboard; with the block tool on, the selected block of each frame"},
        {cmd::EditPaste, "Paste", nullptr, "Paste frames from the clipboard after the current frame; it needs frames on the clipboard"},
        {cmd::FrameViewBlockTool, "Block", nullptr, "Work inside the selection rectangle"},
        {cmd::FrameViewDeleteFrames, "Delete", nullptr, "Delete a range of frames; with the block tool on, clear the selected block of each frame"},
        {cmd::FrameViewColorProcess, "Colours", nullptr, "Change the colours of a range of frames; with the block tool on, inside the selected block"},
        {cmd::FrameViewStagger, "Stagger", nullptr, "Stagger the frames on the clipboard over a range of frames; it needs frames on the clipboard"},
        sep,
        {cmd::ToggleOverwrite, "Overwrite", nullptr, "Generated frames overwrite the following frames"},
        {cmd::ToggleDockBar, "Panel", nullptr, "Show or hide the side panel"},
        {cmd::Help, "Help", nullptr, "Open the help file"},
    };
    static const Item sphere[] = {
        {cmd::ViewFrames, "Frames", nullptr, "Show the frame view"},
        {cmd::ViewLayout, "Layout", nullptr, "Show the layout view"},
        sep,
        {cmd::SpherePlay, "Play", nullptr, "Play the frames on the sphere"},
        {cmd::SphereStop, "Stop", nullptr, "Stop playing"},
        {cmd::SphereResetView, "Reset", nullptr, "Turn the sphere back to its starting orientation"},
        sep,
        {cmd::ToggleDockBar, "Panel", nullptr, "Show or hide the side panel"},
    };
    // A selection from the effect menu, using its canvas commands for undo, cut, copy and paste
    // rather than the frame ones.
    static const Item effect[] = {
        {cmd::FileSave, "Save", nullptr, "Save the effect document"},
        sep,
        {cmd::ViewFrames, "Frames", nullptr, "Show the frame view"},
        {cmd::ViewLayout, "Layout", nullptr, "Show the layout view"},
        sep,
        {cmd::EffectUndo, "Undo", nullptr, "Undo the last canvas edit"},
        {cmd::EffectRedo, "Redo", nullptr, "Redo the canvas edit undone"},
        sep,
        {cmd::EffectCenterCanvas, "Centre", nullptr, "Put the canvas in the middle of the window"},
        {cmd::EffectPlay, "Play", nullptr, "Play the canvas with its music"},
        {cmd::EffectStop, "Stop", nullptr, "Stop playback and music"},
        sep,
        {cmd::ToggleDockBar, "Panel", nullptr, "Show or hide the side panel"},
        sep,
        {cmd::EffectCut, "Cut", nullptr, "Move the selected shapes to the shape clipboard"},
        {cmd::EffectCopy, "Copy", nullptr, "Copy the selected shapes to the shape clipboard"},
        {cmd::EffectPaste, "Paste", nullptr, "Add copies of the shapes in the shape clipboard"},
        {cmd::EffectDelete, "Delete", nullptr, "Delete the selected shapes"},
        sep,
        {cmd::EffectAlignLeft, "Left", nullptr, "Line the left edges up with the last selected shape"},
        {cmd::EffectAlignRight, "Right", nullptr, "Line the right edges up with the last selected shape"},
        {cmd::EffectAlignTop, "Top", nullptr, "Line the top edges up with the last selected shape"},
        {cmd::EffectAlignBottom, "Bottom", nullptr, "Line the bottom edges up with the last selected shape"},
        {cmd::EffectDistributeHorz, "Spread H", nullptr, "Equal horizontal gaps between the selected shapes"},
        {cmd::EffectDistributeVert, "Spread V", nullptr, "Equal vertical gaps between the selected shapes"},
        {cmd::EffectSetMask, "Mask", nullptr, "The first selected shape becomes the layer's mask"},
    };
    // Uses the same numeric ids as the layout menu in MenuResource; keep the two in step.
    static const Item layout[] = {
        {32867, "New", nullptr, "Start a new layout"},
        {32868, "Open", nullptr, "Open a layout file"},
        {32869, "Save", nullptr, "Save the layout"},
        sep,
        {32776, "Undo", nullptr, "Undo the last wiring step"},
        {32886, "Redo", nullptr, "Redo the step undone last"},
        sep,
        {32779, "Wire", nullptr, "Wire the lamps of a region"},
        {32771, "Delete", nullptr, "Delete the lamps of a region"},
        {32919, "Move", nullptr, "Select lamps and drag them elsewhere"},
        {42789, "Paste", nullptr, "Paste the pattern buffer"},
        sep,
        {32851, "Ports", nullptr, "Exchange, unite or delete ports"},
        {32871, "Light", nullptr, "Pin set, IC type, grey level and reverse of ports"},
        sep,
        {cmd::LayoutCenter, "Centre", nullptr, "Put the grid in the middle of the window"},
        {cmd::LayoutReturn, "Frames", nullptr, "Keep the layout and go back to the frame view"},
        {cmd::ViewEffect, "Effect", nullptr, "Show the effect window"},
        {cmd::ViewSphere, "Sphere", nullptr, "Show the frames on the sphere (sphere layouts)"},
        sep,
        {cmd::OutputCard, "Card", nullptr, "Write frames and configuration to the memory card"},
        {cmd::ToggleDockBar, "Panel", nullptr, "Show or hide the side panel"},
    };
    // The four tables are arrays of different lengths and so of different types; a pointer to the
    // first item and a count let one loop serve them all.
    const Item* first = nullptr;
    std::size_t count = 0;
    switch (toolBarId) {
    case kToolBarFrames: first = frames; count = std::size(frames); break;
    case kToolBarSphere: first = sphere; count = std::size(sphere); break;
    case kToolBarEffect: first = effect; count = std::size(effect); break;
    case kToolBarLayout: first = layout; count = std::size(layout); break;
    // Leaves before the loop, so first is never used while it is null.
    default: return;
    }
    // Toolbars understand separators and commands only. A language, skin or recent-file
    // placeholder in one of these tables would be taken for a command. Each item is passed to
    // bound as a copy with a null shortcut, so a button can never register a key that a menu item
    // already has, and with view 0 in place of the bar's own view, since a button's label is not
    // meant to carry the view's key text.
    for (std::size_t i = 0; i < count; ++i) {
        const Item& it = first[i];
        if (it.id == kSeparator)
            bar->addSeparator();
        else
            bound(bar->addAction(tr(it.text)), {it.id, it.text, nullptr, it.tip}, 0);
    }
}

} // namespace mainmenus
