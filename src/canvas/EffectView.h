#pragma once
// The effect window (view 132): the vector canvas whose layers of shapes sample the frame
// sets. It paints the layers (composed once per change and kept as a picture, so that gesture
// feedback and repaints cost a copy), zooms and scrolls, shows the current frame as a
// magnified cell grid in map-grid mode, runs the mouse tools, keeps the canvas undo history
// and plays the canvas with its music on a frame clock of the UI thread.
#include "canvas/CanvasGeometry.h"
#include "canvas/CanvasUndo.h"
#include "canvas/FrameClock.h"
#include "canvas/MusicPlayer.h"
#include "platform/CommandRouter.h"

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CLayer;
class CGraphic;
class CDlgMapGrid;
class QScrollBar;

class CEffectView : public QWidget, public gc::CommandTarget {
    Q_OBJECT
public:
    static constexpr int IDC_HSCROLL = 1000, IDC_VSCROLL = 1001;

    explicit CEffectView(QWidget* parent = nullptr);
    ~CEffectView() override;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(gc::CmdUI& ui) override;

    // The tool of the Tool panel's buttons (0 Select .. 11 Text).
    void SetTool(std::uint8_t tool) { m_tool = tool; }
    // Command 32840: zoom 1 and the canvas in the middle (map-grid mode: the grid, zoom kept).
    void OnCenterCanvas();
    // Command 32837: map-grid mode on (zoom 20) or off (zoom 1); needs a selected shape.
    void OnMapGrid();
    bool InMapGrid() const { return m_mapGrid; }

    // ---- editing commands (EffectViewCommands.cpp) ----
    // The clipboard, delete, select, align, distribute, centre, mask, canvas size, music and
    // video box commands; false for other ids.
    bool OnEditCommand(int id);
    bool OnUpdateEditCommand(gc::CmdUI& ui);
    // A key of the window's key table (CanvasKeys.h), whether the window has the focus or the
    // main window hands the key over; false for keys it leaves alone.
    bool OnKeyDown(int key, bool ctrl, bool shift);
    // The music file chosen for command 32900 (a file dialog; tests give their own).
    std::function<QString(QWidget*)> m_chooseMusic;

    // ---- canvas undo ----
    // Records the canvas as the next step (after an edit); the document is marked modified.
    void SaveUndoStep();
    // The canvas, its layers, its size or its music changed: the document is marked
    // modified. Recording a step does it; the edits that record none call it themselves.
    void CanvasEdited();
    void OnUndo();
    void OnRedo();
    // Forgets the history and records the canvas as its first step (a document was opened or
    // started, or the window is shown the first time); the document stays as it is.
    void ResetUndo();
    int UndoStep() const { return m_undo.m_step; }
    int UndoMax() const { return m_undo.m_max; }

    // ---- playback ----
    // Command 32841: plays the canvas with its music; refused while playing or when the
    // current frame set holds fewer than 2 frames.
    void OnPlay();
    // Command 32842: stops playback and music: frame 0, frame bar 1, cursors -1.
    void OnStop();
    // One frame of playback: cursors, composition, frame bar, and the next tick scheduled.
    void PlaybackTick();
    // The playback frame counter (0 .. m_playFrameCount - 1).
    int PlayFrame() const { return m_clock.Frame(); }
    // The milliseconds the frame clock reads (a monotonic clock; tests give their own).
    std::function<std::int64_t()> m_now;
    // Whether the ticks come from the window's timer; tests that call PlaybackTick themselves
    // turn it off.
    bool m_clockDriven = true;
    // Whether the music could not play in this run (said once in the status bar).
    bool m_musicSilent = false;

    // ---- painting ----
    // The layers or the selection changed: the canvas is composed again at the next paint,
    // and the fields that show the selection (the Tool panel's box, the map-grid window's
    // list) follow it.
    void CanvasChanged();
    // The Tool panel's box edits and the map-grid window show the selection as it is now.
    void ShowSelectionFields();
    // The client area less the scroll bars.
    QRect DrawingArea() const;
    // The picture the window shows (the composed canvas plus the feedback of the gesture).
    QImage RenderWindow();
    // Canvas point of a client point.
    PointF ToCanvas(QPointF client) const;

    // The file a picture shape is made from (a file dialog; tests give their own).
    std::function<QString(QWidget*)> m_choosePicture;

    std::uint8_t m_tool = 0;
    // Select tool: 0 none, 1 moving, 2 rubber band, 11..18 grip, 20 + k node k.
    std::uint8_t m_dragMode = 0;
    // The gesture's latest and first canvas points; m_gestureActive while one runs.
    PointF m_lastPoint{-100.0f, 0.0f};
    PointF m_anchorPoint{0.0f, 0.0f};
    bool m_gestureActive = false;
    std::int32_t m_playFrameCount = 0;
    // The window's own shape clipboard (owned).
    std::vector<std::unique_ptr<CGraphic>> m_clipboard;
    // The points clicked so far for a Bezier curve or polyline.
    std::vector<PointF> m_newPoints;
    QScrollBar* m_vScroll = nullptr;
    QScrollBar* m_hScroll = nullptr;
    // The block of the map grid in cells (left, top, right, bottom).
    canvas::CellBlock m_block;
    // The map-grid window, open exactly while the view is in map-grid mode.
    std::unique_ptr<CDlgMapGrid> m_pMapGrid;
    std::unique_ptr<canvas::CPlayerWM> m_pMusic;
    QString m_musicPath;
    // The canvas has music that only the document holds (it could not be written to a file
    // to play from); choosing or clearing the music ends that.
    bool m_musicHeld = false;
    float m_zoom = 1.0f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    std::int16_t m_canvasWidth = 0;
    std::int16_t m_canvasHeight = 0;
    // The layer new shapes go to (one of g_layerList), null before the first is made.
    CLayer* m_pCurLayer = nullptr;
    // The selected shapes of the current layer, in the order they were selected (not owned).
    std::vector<CGraphic*> m_selection;
    std::uint8_t m_playing = 0;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void OnLButtonDown(QPointF client, Qt::KeyboardModifiers mods);
    void OnMouseMove(QPointF client);
    void OnLButtonUp(QPointF client);
    void OnRButtonDown(QPointF client);
    void MapGridPress(QPoint client);
    void ZoomAbout(QPointF client, float zoom);
    // The point the zoom keys zoom about: the pointer, or the middle while it is elsewhere.
    QPointF KeyZoomPoint() const;
    void UpdateScrollBars();
    // Map-grid mode: an arrow key (0 left, 1 right, 2 up, 3 down) scrolls the grid.
    void ScrollMapGrid(int arrow, bool ctrl, bool shift);
    void EndGesture();
    void InsertPicture(PointF p);
    void InsertText(PointF p);
    void AddShape(std::unique_ptr<CGraphic> shape);
    void ShowContextMenu(QPoint global);
    // The map grid, or the composed canvas and the gesture's feedback.
    void PaintView(QPainter& g);
    void DrawFeedback(QPainter& g);
    void DrawMapGrid(QPainter& g);
    // The block of the map grid as its tracker shows it: a hatched border with the resize
    // handles outside the block (client rectangle, handle size in pixels).
    static void DrawBlockTracker(QPainter& g, const QRect& block, int handle);
    void ComposeIfNeeded();
    void SetCursors(int frame);
    // One step back or forward in the history; false (nothing changed) when there is none or
    // its file cannot be read.
    bool StepUndo(bool back);
    // Stops the clock and the music and resets the cursors; ui: also frame 0 and frame bar 1
    // (not while the window is being destroyed).
    void StopPlayback(bool ui);
    void StatusText(int pane, const QString& text);

    CanvasUndo m_undo;
    canvas::FrameClock m_clock;
    QTimer m_playTimer;
    QImage m_canvas;
    bool m_canvasDirty = true;
    bool m_mapGrid = false;
    QPoint m_blockDragStart;
    QPoint m_blockDragNow;
    bool m_blockDragging = false;
    QPointF m_lastClient;
};
