#pragma once
// The frame view (view 128): shows the current frame g_curFrame of the selected frame set as a
// matrix of CGlowcastApp::m_cols x m_rows coloured cells, zoomed, scrolled and optionally
// gridded; plays the set on timer 1; holds the frame undo history, the selection rectangle
// and the block-mode flag that generators and frame tools read through
// CGlowcastApp::m_pMainView.
//
// With the mouse the user paints into the current frame with the tool the Color panel has
// chosen (FramePaint.h: pencil, line, rectangle, ellipse, flood fill; one undo step per
// drawing that changes the frame) or, with the selection tool, drags the matrix or in block
// mode draws, moves and resizes the selection (FrameTracker.h), snapped to cells on release.
// Its keys post the same commands as the menu items (FrameCommands.h); cut, copy and paste
// move frames through the system clipboard (FrameClipboardIo.h).
//
// Geometry: a cell is m_zoom x m_cellMulX pixels wide and m_zoom x m_cellMulY high; the matrix
// is centred at (m_centerX, m_centerY) in client coordinates; display row r (from the top)
// shows stored row rows - 1 - r of the bottom-up frame body. The drawing area is the client
// area less the two 18-pixel scroll bars along the right and bottom edges.
//
// The class is defined by job: GlowcastView.cpp (creation, host, commands, frame undo),
// FrameViewPaint.cpp, FrameViewZoom.cpp, FrameViewPlayback.cpp, FrameViewInput.cpp,
// FrameViewCursors.cpp and FrameViewEdit.cpp (insert, cut, copy, paste).
#include "core/model/FrameData.h"
#include "core/model/FrameUndo.h"
#include "core/frameview/FrameTracker.h"
#include "core/frameview/FrameViewGeometry.h"
#include "platform/CommandRouter.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QPainter;
class QScrollBar;

// The drawing state of the Color panel, read at each mouse event: the tool (0 selection,
// 1 pencil, 2 line, 3 rectangle, 4 ellipse, 5 flood fill; any other value acts as 0), the
// drawing colour (COLORREF 0x00BBGGRR), the pen width and whether shapes are filled.
struct FrameDrawingState {
    std::uint16_t tool = 0;
    std::uint32_t colour = 0;
    int penWidth = 1;
    bool filled = false;

    // The tool in effect: tool when it is 1 .. 5, otherwise 0 (the selection tool).
    int ActiveTool() const { return tool >= 1 && tool <= 5 ? tool : 0; }
};

// What the frame view needs of the main window: the frame bar's frames per second and frame
// number, the frame count display and the document's modified flag. Without a host of its
// own (SetHost) the view uses the main window's frame bar and frame count through the shell's
// services (Shell()) when there is a main window; tests install a fake.
class IFrameViewHost {
public:
    virtual ~IFrameViewHost() = default;
    // The frame bar's combo 1049 read as a signed number (the view holds it to 10..80).
    virtual int FrameRate() const { return 30; }
    // Writes the 1-based current frame number into the frame bar's edit 1013.
    virtual void SetFrameNumber(int oneBased) {}
    // Refreshes the frame count (status pane 4 "Frames: %d" and the frame slider).
    virtual void UpdateFrameCount() {}
    // The frames changed: the document is marked modified (NoteDocumentChanged).
    virtual void SetDocumentModified();
    // The Color panel's drawing state (through FrameViewTools; the selection tool without it).
    virtual FrameDrawingState DrawingState() const;
    // Writes a status-bar pane (1 the cell, 2 the selection, 3 the colour under the pointer),
    // through Shell().
    virtual void SetStatusText(int pane, const QString& text);
    // The side panel shows its other tab (key F2).
    virtual void ToggleSidePanelTab();
    // Runs an item of the category the Design panel shows, as a click on it does (the digit
    // keys).
    virtual void RunDesignItem(int item);
};

class CGlowcastView : public QWidget, public gc::CommandTarget {
    Q_OBJECT
public:
    // Control ids of the two scroll bars.
    static constexpr int IDC_HSCROLL = 1000;
    static constexpr int IDC_VSCROLL = 1001;

    explicit CGlowcastView(QWidget* parent = nullptr);
    ~CGlowcastView() override;

    // The main window's side of the view (not owned; null restores the defaults).
    void SetHost(IFrameViewHost* host);
    IFrameViewHost& Host() const;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(gc::CmdUI& ui) override;

    // ---- display ----
    // Command 32804: zoom to fit the client area and centre the matrix.
    void OnFitWindow();
    // Command 32813: grid on or off.
    void OnToggleGrid();
    // Zoom steps of the + and - keys: the centre stays; false when the step is refused.
    bool ZoomStep(bool zoomIn);
    // The wheel at client point (x, y): zooms in (delta >= 0) or out around that point, which
    // moves to the centre of the client area together with the mouse pointer.
    void OnMouseWheel(int delta, int x, int y);
    // A scroll request on the vertical / horizontal bar (thumb: the dragged position, or 0);
    // false when the request is ignored.
    bool OnVScroll(fv::ScrollCode code, int thumbPos);
    bool OnHScroll(fv::ScrollCode code, int thumbPos);

    // Draws the grid lines of the m_cols x m_rows matrix with cells of m_cellMulX x cellSize by
    // m_cellMulY x cellSize pixels centred at (centreX, centreY), in RGB(218, 218, 218), within
    // bounds (its width and height). The effect window draws its grid with it; the frame view
    // writes the same lines (fv::ForEachGridLine) straight into its picture.
    void DrawGrid(QPainter& painter, QRect bounds, int centreX, int centreY, std::int16_t cellSize) const;
    // Draws the view's picture (frame, grid, corner square, selection tracker) into an image
    // (of the client size); the paint event shows the same picture.
    void Render(QImage& target);

    // The geometry of the matrix now.
    fv::CellLayout Layout() const;
    // The drawing area (client area less the scroll bars).
    int AreaWidth() const;
    int AreaHeight() const;

    // ---- playback ----
    // Command 32810: starts timer 1 at the frame bar's rate when the set has two frames or more.
    void OnPlay();
    // Command 32811: stops playback.
    void OnStop();
    // One tick of timer 1: the next frame, wrapping after the last; the frame bar shows it.
    void OnTimer();
    // Timer 1 of playback takes a new interval (held to 12..100 ms) while the view plays.
    void RestartPlayTimer(int intervalMs);
    int PlayInterval() const { return m_playTimer.interval(); }
    bool PlayTimerActive() const { return m_playTimer.isActive(); }

    // ---- frame undo ----
    // Records an undo step before a frame-writing operation (see FrameUndo.h; kinds 4 and 5
    // take count = (m << 24) + n).
    void SaveUndo(std::uint8_t kind, int start, int count);
    // Kinds 4 and 5 with their repeat count / interval m apart from the range length n.
    void SaveUndoRange(std::uint8_t kind, int start, int n, int m);
    // Puts a step the caller built on the undo stack (null is ignored).
    void PushUndo(std::unique_ptr<FrameUndoStep> step);
    // The operation behind the newest step made only `made` frames (kinds 0 and 2).
    void AmendUndo(int made);
    // Deletes every undo and redo step.
    void ClearUndo();
    // The selected frame set changed (selected, added, deleted, read): the history, which
    // holds indices into the old set, is emptied. The main window calls it from
    // IFrameModelUi::OnFrameSetSelected. (Undo and Redo also refuse, and empty the history,
    // when the lists they find are not the ones the history was recorded on.)
    void OnFrameSetChanged();
    // Command 32908 (Edit > Delete Rows and Columns): the row and column dialog (CRowColDel),
    // which works on the selected set's frames itself.
    void OnRowColDel();
    // Commands 57643 and 57644.
    void OnEditUndo();
    void OnEditRedo();
    bool CanUndo() const;
    bool CanRedo() const;
    const FrameHistory& History() const { return m_history; }
    // The history for the frame tools that record their own steps.
    FrameHistory& EditHistory() { return m_history; }

    // ---- paint tools, selection and mouse ----
    // The mouse in client coordinates: the left button pressed, the pointer moved (leftHeld:
    // the left button is down) and the left button released.
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y, bool leftHeld);
    void OnLButtonUp(int x, int y);
    // The right button: the view's popup menu at the point.
    void OnRButtonDown(int x, int y);
    // Command 32809: block mode on (the selection emptied, the block panel shown) or off.
    void OnBlockTool();
    // The status panes of the view brought up to date with the frame and the tool now: the
    // selection (pane 2) while the block tool is on, otherwise nothing; the cell last pointed
    // at and its colour in the current frame (panes 1 and 3), both cleared once that cell is
    // no longer in the matrix. Only while the view is shown. The view calls it when its tool
    // or its frame changes; the main window after frame edits, generators and frame changes.
    void RefreshStatus();
    // The cursor the view shows at client point (x, y) for the tool and state now, by the id
    // of its resource: 147 flood fill, 243 pencil, 138 line, rectangle and ellipse, 150 the
    // rubber band (block mode with no selection, or dragging in block mode), 200 dragging the
    // matrix, 0 the arrow; over the selection's tracker 1000 + its hit code (fv::TrackerHit).
    int CursorIdAt(int x, int y) const;
    // The selection held to the matrix of the selected set.
    CellRect Selection() const;
    // The area that frame operations work in: in block mode the selection (none when it is
    // empty), otherwise the whole matrix.
    std::optional<CellRect> WorkArea() const;
    // With the block tool on and no block drawn, the commands that work inside the block say so
    // in the status bar and do nothing (true then).
    bool RefusedWithoutBlock();
    static QString NoBlockText();

    // ---- commands, keys and clipboard ----
    // A key press (the Qt key; keypad: from the numeric keypad). True when the key is one of
    // the view's keys.
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers, bool keypad);
    // Command 32814: a blank frame in the background colour after the current one.
    void OnInsertFrame();
    // Command 57635: cuts a range of frames, or in block mode the selection of a range of
    // frames, to the clipboard.
    void OnEditCut();
    // Command 57634: the copy dialog (frametools): a range of frames (in block mode their
    // selection) to the clipboard, or each frame of a range repeated in place.
    void OnEditCopy();
    // Command 57637: the paste dialog (frametools) for the frames on the clipboard.
    void OnEditPaste();
    // Whether the clipboard holds frames (paste and stagger are enabled by it).
    static bool ClipboardHasFrames();
    // The popup menu of the right button (built on first use).
    QMenu* PopupMenu();

    // ---- members other parts read and write ----
    // Zoom: the size of one cell in pixels before the cell multipliers (at least 1).
    std::int16_t m_zoom = 10;
    // Client coordinates of the centre of the matrix.
    std::int32_t m_centerX = 0;
    std::int32_t m_centerY = 0;
    // Grid lines are drawn (only from zoom 2 on).
    std::uint8_t m_showGrid = 1;
    // The left button drags the matrix with the selection tool; the cell where a paint tool
    // was pressed (or the last mouse position while dragging).
    std::uint8_t m_dragging = 0;
    std::int32_t m_anchorX = 0;
    std::int32_t m_anchorY = 0;
    // Copy of the current frame while a drawing tool is held.
    std::unique_ptr<CFrameData> m_pSnapshot;
    // A cell of the matrix is m_zoom x m_cellMulX pixels wide and m_zoom x m_cellMulY high;
    // multipliers outside 1..100 are used as the nearest of those.
    std::int16_t m_cellMulX = 1;
    std::int16_t m_cellMulY = 1;
    // The selection in cells (rows from the top, right and bottom exclusive) and the block
    // tool flag: generators and frame tools work inside the selection only while it is set.
    CellRect m_selection;
    std::uint8_t m_blockMode = 0;
    // 1 while playback runs.
    std::uint8_t m_playing = 0;
    // 5-channel frames copied with the frames this view last put on the clipboard, for the
    // paste; m_clipWYOrigin names that copy (a paste uses the buffer only for that copy).
    std::vector<std::uint8_t> m_clipWY;
    QByteArray m_clipWYOrigin;
    // The handles of the selection while the mouse moves or resizes it, or draws a new one.
    fv::SelectionTracker m_tracker;
    // The block tool's arrow panel, created with the frame tools; shown in block mode.
    QPointer<QWidget> m_pDlgBlock;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // Painting with the tools.
    bool paintPress(const FrameDrawingState& d, fv::CellPos cell);
    void paintMove(const FrameDrawingState& d, fv::CellPos cell);
    CFrameData* paintableFrame();
    void recordPaintUndo();
    void showCellStatus(fv::CellPos cell);
    void showPointerStatus();
    void showSelectionStatus();
    void updateCursor(int x, int y);
    static bool haveFrames();
    // What a cut or copy works on: the work area and the range of frames the user confirms
    // (0-based first frame, count); nothing when there are no frames, no work area or the
    // dialog was not confirmed.
    struct EditRange {
        CellRect area;
        int first = 0;
        int count = 0;
    };
    std::optional<EditRange> askRange();
    void putOnClipboard(const QByteArray& block, std::vector<std::uint8_t>&& companionWY);
    void afterFrameListChange();
    // A frame command's result (fops::EditResult): true, after its message, when the command
    // was refused.
    bool editRefused(int result);
    void placeScrollBars();
    void setScrollRanges(long long hMax, long long vMax, int hMin = 0, int vMin = 0);
    void setScrollPositions();
    // One scroll request on a bar: extent is the client width or height, n the columns or
    // rows, centre the coordinate of the matrix centre the bar moves.
    bool scrollBar(QScrollBar* bar, int extent, int n, std::int32_t& centre, fv::ScrollCode code, int thumbPos);
    void onScrollAction(QScrollBar* bar, int action);
    void postToSelf(int id);
    // The lists undo and redo work on now, or the reason there are none.
    FrameTarget target() const;
    void afterHistoryPlay();
    // The grid of the matrix with cells of cellSize before the multipliers, centred at
    // (centreX, centreY) in bounds of boundsW x boundsH.
    fv::GridParams gridParams(int cellSize, int centreX, int centreY, int boundsW, int boundsH) const;
    void renderFrame(QImage& area);
    void paintAll(QPainter& p);
    void drawTracker(QPainter& p, const fv::PixelEdges& r, int handleSize) const;

    IFrameViewHost* m_host = nullptr;
    FrameHistory m_history;
    // The paint tool pressed in the view (-1: none), and whether its undo step is recorded.
    int m_paintTool = -1;
    bool m_paintRecorded = false;
    const CFrameData* m_paintTarget = nullptr; // the frame the press was made on
    std::optional<fv::CellPos> m_statusCell;   // the cell the status panes describe
    int m_cursorId = -1;
    QMenu* m_popup = nullptr; // child of the view
    QScrollBar* m_vScrollBar = nullptr; // children of the view
    QScrollBar* m_hScrollBar = nullptr;
    QTimer m_playTimer;
    bool m_settingScroll = false;
    // Scratch of the paint: the drawing area's picture, and the picture of the compacted frame
    // drawn last with what it was made from (the frame's revision, the mask it went through,
    // held so that no other mask can take its place, and the background colour; revision 0 is
    // no frame's).
    QImage m_area;
    struct PictureKey {
        std::uint64_t revision = 0;
        LampMaskPtr mask;
        std::array<std::uint8_t, 3> background{};
        bool operator==(const PictureKey&) const = default;
    };
    PictureKey m_scratchKey;
    std::vector<std::uint8_t> m_scratchBody;
    std::vector<std::uint32_t> m_line;
    struct GridRow {
        int y, x1, x2;
    };
    std::vector<int> m_gridX;
    std::vector<GridRow> m_gridY;
};
