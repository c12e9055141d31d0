#pragma once
// The editor's main window. It owns the bars (status bar with progress, the four view
// toolbars, the frame bar, the docking bar with the side panel), the Color and Design
// panels and the panels of the other views, and shows one of four views at a time: the
// frame view (128), the sphere view (130), the effect window (132) and the layout view
// (148). Each view brings its own menu, toolbar, window title and docking-bar content.
//
// It also handles the commands that belong to no view (view switches, language, help, the
// side-panel and overwrite switches, and the commands of import, capture, card output and
// AVI export that come with their subsystems), shows the progress of long work, receives
// the pattern blocks a second editor sends, and asks before the program is closed from
// the layout view. The definitions are split by job: MainFrame.cpp (creation, bars, window
// events), MainFrameViews.cpp, MainFrameCommands.cpp, MainFrameLanguage.cpp and
// MainFrameChannel.cpp.
#include "core/model/FrameModelUi.h"
#include "core/model/ShellServices.h"
#include "platform/CommandRouter.h"
#include "platform/ProgressSink.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class CCoolDialogBar;
class CDlgMF;
class CGlowcastDoc;
class CDlgPanel;
class CEffectView;
class CGlowcastView;
class CLedSphereView;
class CProgStatusBar;
class CSculptView;
class QAction;
class QMenu;
class QStackedWidget;
class QTimer;
class QToolBar;
namespace gc {
class InstanceChannel;
struct KeyPress;
}

class CMainFrame : public QMainWindow,
                   public gc::CommandTarget,
                   public gc::ProgressSink,
                   public IFrameModelUi,
                   public IShellServices {
    Q_OBJECT
public:
    // The window property set on the main window, and its value.
    static constexpr const char* kWindowProperty = "OSTREL_Brightwork";
    static constexpr int kWindowPropertyValue = 1012;
    // Highest title number a running editor takes ("Glowcast99").
    static constexpr int kMaxInstances = 99;

    CMainFrame();
    ~CMainFrame() override;

    // ---- titles ----
    // The program's title (string 61686), which the first running editor keeps.
    static QString BaseTitle();
    // The window title: "<document name>[*] - <editor's title><view's part>", the editor's
    // title with its number ("Glowcast2") in every view, "[*]" the place of the modified mark
    // (windowModified follows the document's modified flag). The main window keeps it up to
    // date after its commands, after frame edits and on its update timer.
    void RefreshTitle();

    // ---- running editors ----
    // Finds the editors already running: brings the first one forward, and takes the first
    // free title ("Glowcast", "Glowcast2", "Glowcast3", ...), under which this editor can
    // be found. m_firstInstance is 0 unless the plain title was free. When no channel can be
    // made at all, the editor runs as the first under the plain title and tells the user
    // that the pattern exchange is off.
    void ActivatePreviousInstance();
    gc::InstanceChannel* Channel() const { return m_channel.get(); }
    // The editor that patterns go to: the second for the first and the first for the
    // second; empty for any later editor and while this one has no channel.
    QString PatternPeerTitle() const override;
    // A pattern block from the other editor: replaces the layout view's pattern buffer
    // (lines, box and steps together) and repaints nothing. A block refused by the pattern
    // reader, or arriving while there is no layout view, changes nothing (false).
    bool OnCopyData(const QByteArray& block);

    // ---- commands ----
    bool OnCommand(int id) override;
    bool OnUpdateCommand(gc::CmdUI& ui) override;
    // Language commands: write "Language"; another language than the running one closes
    // the program, which starts anew at exit.
    void OnLanguage(int language);
    // Command 32838 (F1): opens the user guide with the desktop's browser (QDesktopServices);
    // without the guide (or without a program that opens it) a message says so, naming it.
    void OnHelp();
    // The guide's first page among the data files (AppPaths::dataPath).
    QString HelpFilePath() const;

    // ---- views ----
    // Shows the view of a view id (any id other than 128, 130 and 148 is the effect window).
    void SwitchView(int id);
    // The view shown, and the widget of a view id (null while it does not exist).
    QWidget* ActiveView() const;
    QWidget* ViewWidget(int viewId) const;
    // The menu resource the window shows (128, 183, 161, 133) and its top-level menus.
    int CurrentMenuId() const { return m_curMenuId; }
    QList<QMenu*> CurrentMenus() const;
    // The toolbar of a toolbar resource (128, 129, 176, 149).
    QToolBar* ToolBar(int toolBarId) const;
    // The toolbar that carries the frame bar.
    QToolBar* FrameBarHost() const { return m_wndFrameBarHost; }

    // ---- bars ----
    // Writes a status-bar pane (1 the cell, 2 the selection, 3 the colour or lamps under the
    // pointer, 4 the frame count; 0 the message pane).
    void SetStatusText(int pane, const QString& text) override;
    // The frame count of the selected set in pane 4 and the frame slider's range and
    // position (the current frame, or the last when the current one is outside the list);
    // the frame view's panes follow the frames (CGlowcastView::RefreshStatus).
    void UpdateFrameCount() override;
    // What the views and panels ask of the main window besides (IShellServices): the frame
    // bar's rate (30 without it) and frame number, the side panel's other tab.
    int FrameRate() const override;
    void SetFrameNumber(int oneBased) override;
    void ToggleSidePanelTab() override;
    // The progress message: 0 hides the progress and shows the idle text, any other value
    // is the new position.
    int OnProgress(int percent);
    // Progress of long work (gc::reportProgress): 1..100 shows and moves the progress, 0
    // hides it.
    void setProgress(int percent) override;

    // ---- frame model ----
    void ShowMemoryShortMessage() override;
    void OnFrameSetAdded(int setNumber) override;
    void OnFrameSetRemoved() override;
    void OnFrameSetsCleared() override;
    void OnFrameSetSelected(int index) override;
    // Every change of the document's content: the document is modified, the title says so.
    void OnDocumentChanged() override;
    void OnSetLayoutChanged() override;

    // ---- the layout of the selected frame set ----
    // Each frame set belongs to a layout: the card is written from it and the layout view
    // shows it. BringSetLayout makes the selected set's layout the current one when the set
    // names another (after a document is opened, a set is chosen, before the card output and
    // on entering the layout view): a modified current layout is asked about first ("Save
    // file, Yes/No/Cancel ?"). A set whose layout cannot be opened keeps its path; the user is
    // told once which file is missing (for the card output every time, as its refusal).
    enum class SetLayout { Current, Loaded, Cancelled, Missing };
    SetLayout BringSetLayout(bool forCardOutput = false);
    // The messages of a missing layout file (path as the set stores it; set 1-based).
    static QString MissingSetLayoutText(const QString& path, int setNumber);
    static QString CardRefusedText(const QString& path, int setNumber);

    // ---- documents and closing ----
    // The window's document (it lives as long as the window). The document's commands are
    // offered to it before the window's own.
    CGlowcastDoc* GetActiveDocument() const { return m_document.get(); }
    // A document dropped on the window or named on the command line: kept until the event
    // loop runs, then opened as the File menu opens one (with the save question). With
    // showInFrameView a document that opens (no layout) is then shown in the frame view.
    const QString& PendingDocument() const { return m_pendingDocument; }
    void SetPendingDocument(const QString& path, bool showInFrameView = false);
    // Opens the pending document now, if there is one, and forgets it.
    void OpenPendingDocument();
    // Closes the window from the event loop, for a restart the program asks itself (a
    // language or skin change): no question about the layout view.
    void PostClose();

    // ---- members other parts read ----
    CDlgMF* m_wndFrameBar = nullptr;
    int m_curViewId = 0;
    CCoolDialogBar* m_wndDockBar = nullptr;
    CDlgPanel* m_wndPanel = nullptr;
    CProgStatusBar* m_wndStatusBar = nullptr;
    QToolBar* m_wndToolBarFrames = nullptr;
    QToolBar* m_wndToolBarSphere = nullptr;
    QToolBar* m_wndToolBarEffect = nullptr;
    QToolBar* m_wndToolBarLayout = nullptr;

signals:
    // A command posted to a view has been delivered to it.
    void viewCommandDelivered(int viewId, int id);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    class FrameViewHost;
    void CreateClient();
    void CreateBars();
    QToolBar* MakeToolBar(int toolBarId);
    void OnViewLayout();
    void OnViewEffect();
    void OnToggleDockBar();
    void PostToView(int viewId, int id);
    void CreateViewKeys();
    void OnViewKey(int viewId, const gc::KeyPress& press);
    void SetViewMenu(int menuId);
    // The status panes of the view of id: the view panes emptied, the frame view's written anew.
    void ShowViewPanes(int id);
    void UpdateCommandUI();
    void MarkViewIds();
    CSculptView* EnsureSculptView();
    void DeleteOptionWindow();
    void BringToFront();
    gc::CommandTarget* ViewTarget(int viewId) const;

    std::unique_ptr<CGlowcastDoc> m_document;
    std::unique_ptr<gc::InstanceChannel> m_channel;
    std::unique_ptr<FrameViewHost> m_viewHost;
    QStackedWidget* m_stack = nullptr;
    CGlowcastView* m_view = nullptr;
    CEffectView* m_effectView = nullptr;
    CSculptView* m_sculptView = nullptr;
    CLedSphereView* m_sphereView = nullptr;
    QToolBar* m_wndFrameBarHost = nullptr;
    std::map<int, QList<QMenu*>> m_menus;
    // The views' keys of the whole window, by view id (enabled while their view is shown).
    std::map<int, QList<QAction*>> m_viewKeys;
    int m_curMenuId = 0;
    QTimer* m_updateTimer = nullptr;
    QString m_pendingDocument;
    bool m_pendingShowsFrames = false;
    bool m_closeForRestart = false;
    // The layout files of frame sets the user was told are missing.
    QStringList m_reportedMissingLayouts;
};
