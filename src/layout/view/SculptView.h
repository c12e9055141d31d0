#pragma once
// The layout view (view 148): the lamp grid of the installation with the lamps that the ports
// of every controller are wired to, the wiring order, the picture under the grid, zoomed and
// scrolled. There is one while it exists, reachable as theApp.m_pSculptView; the main window
// creates it on the first switch to it (the editor opens in it) and it goes with the window.
//
// The current controller is the one selected in the option window's controller list; without
// an option window or a selection, operations on the current controller do nothing.
//
// Drawing goes through an off-screen image painted by layoutview::CLayoutPainter and copied
// to the window at once; the arithmetic of zoom, scroll and pan is layoutview's
// (LayoutNavigation.h), the port and controller operations PortOperations.h, the files
// layout::LoadLayoutFile and layout::SaveLayoutFiles.
#include "core/model/ShellServices.h"
#include "layout/view/LayoutPainter.h"
#include "layout/view/LayoutPicture.h"
#include "layout/view/LayoutTools.h"
#include "layout/view/LayoutUndo.h"
#include "layout/view/PortOperations.h"
#include "layout/transform/LayoutScale.h"
#include "layout/wiring/Wiring.h"
#include "platform/CommandRouter.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CCtrlData;
class QPainter;
class QPrinter;
class CSculptOption;
class QScrollBar;
namespace layout {
struct LayoutGrid;
}
namespace gc {
class PaintEditWatch;
}

class CSculptView : public QWidget, public gc::CommandTarget, public ILayoutViewServices {
    Q_OBJECT
public:
    static constexpr int kViewId = 148;

    // What the frame tools ask of the layout view (ILayoutViewServices).
    void LoadLayoutFile(const QString& path) override { LoadLayout(path); }
    int LayoutGridCols() const override { return m_gridCols; }
    int LayoutGridRows() const override { return m_gridRows; }
    // Child ids of the scroll bars.
    static constexpr int kHScrollId = 1000;
    static constexpr int kVScrollId = 1001;

    explicit CSculptView(QWidget* parent = nullptr);
    ~CSculptView() override;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(gc::CmdUI& ui) override;

    // ---- the layout files ----
    // Replaces the layout with the one in the file (".scu", or ".cfg" with the layout at 8000).
    // 1 on success: the grid, the occupancy, the controllers, the pin sets, the W/Y flags and
    // the remembered path are the file's, the undo stacks are empty and the option window lists
    // the controllers with the first selected. 0 on failure, with the not-supported message for
    // a file that is no layout this program reads, and nothing changed; a file that cannot be
    // opened or read says "Open file fail!" (with the file and the reason) when
    // tellCannotOpen is set, nothing otherwise. Either way the user is told at most once.
    // theApp.m_rows and m_cols are the caller's to set (except for a sphere).
    int LoadLayout(const QString& path, bool tellCannotOpen = false);
    // Command 32869: writes the controller files and the layout file of theApp.m_sculptFile,
    // asking for a path first when that file does not exist (unless Save As is running). True
    // when the files were written; a failure is reported and keeps the modified flag.
    bool SaveLayout();
    // Writes the layout files at path; the layout takes that name only when they are written.
    bool SaveLayoutTo(const QString& path);
    // Asks "Save file, Yes/No/Cancel ?" when the layout is modified, before it is replaced or
    // the program ends: Yes saves (through the Save As dialog when it has no file), No goes
    // on. False when the user cancels or the save does not succeed; true at once when the
    // layout is unmodified.
    bool SaveModifiedLayout();
    // An empty layout of cols x rows: no path, one controller emptied, a free grid (with the
    // sphere's row counts when theApp.m_sphere is 1). Leaves the undo stacks and theApp's
    // size and shape to the caller.
    void NewLayout(std::uint16_t cols, std::uint16_t rows);
    // Commands 32867 (New Layout dialog), 32868 (open dialog), 32870 (save dialog).
    void OnNewLayout();
    void OnOpenLayout();
    void OnSaveLayoutAs();
    // Command 32872: the port capacity check, the save question, the layout path into the
    // selected frame set, the matrix back to the set's size, the option window deleted and
    // the frame view shown. Stays (false) when the user cancels.
    bool OnReturnToFrames();

    // ---- navigation ----
    // Command 32772 (Home): the grid centre to the client centre.
    void OnCenter();
    // The whole grid as large as the window takes it (layoutview::FitCellSize), centred; at
    // start and after New Layout, Open Layout and the imports. While the view is hidden the
    // fit waits until it is shown.
    void FitToWindow();
    // The first lamp of a port of the current controller to the client centre (nothing for a
    // port out of range or without lamps).
    void CenterOnPort(int port);
    // Zoom to a cell size around a client point (the grid point under it comes to the client
    // centre); nothing when the size does not change.
    void ZoomAt(int x, int y, int newCellSize);
    // The scroll bar messages: code and position as the bar reports them.
    void OnHScroll(layoutview::ScrollCode code, int position);
    void OnVScroll(layoutview::ScrollCode code, int position);
    // Sets both scroll bars' ranges and positions from the zoom and origin.
    void UpdateScrollBars();
    QScrollBar* HScrollBar() const { return m_hScroll; }
    QScrollBar* VScrollBar() const { return m_vScroll; }

    // ---- drawing ----
    // Paints picture, outline, cell marks, drag ghost and wiring into the area of target.
    void DrawLayout(QImage& target, const QRect& area, int originX, int originY, int cellSize);
    // What the window shows: the drawing area (the client less the scroll bars' room) painted
    // black and drawn, with the overlays of the current tool. target is made that size.
    void Render(QImage& target);
    // The pattern preview at a client pixel (self-inverting: drawn twice, it is gone).
    void DrawPatternPreview(QImage& target, int x, int y);

    // ---- the current controller, undo, controllers ----
    // Position of the current controller in g_ctrlData, or -1.
    int CurrentController() const;
    CCtrlData* CurrentCtrl() const;
    // A new undo step of a kind: empties the redo stack, sets m_modified; nodes are appended
    // to the returned step as the operation works.
    layoutview::UndoList* BeginUndoStep(std::uint8_t kind);
    void ClearUndo();
    void ClearRedo();
    // Removes controller index; its lamps leave the occupancy (nothing for a bad index).
    void DeleteController(int index);
    // The occupancy grid as the port operations use it.
    layoutview::Occupancy Cells();

    // ---- tools, mouse and keys ----
    // A key of the view's key table (LayoutTools.h): what it does, whether the view has the
    // focus or the main window hands the key over. False for keys the table ignores.
    bool OnKeyDown(int key, bool ctrl, bool shift);
    // Chooses a tool (LayoutTools.h): the selection state goes back to 0 and the view repaints.
    void SetTool(int tool);
    // Completes the band and runs the tool's region operation.
    void ApplyRegion(bool ctrlHeld);
    // Wires the region onto the current port of the current controller in the option window's
    // direction and path (from the corner the band started at), one undo step; countedArray:
    // the counted array from the region's anchor cell instead.
    void AutoWireRegion(const layoutview::Region& rg, bool countedArray = false);
    // The wiring order of the zone's lamps (lowest port holding any) as a tile, repeated as a
    // counted array from the band's anchor cell; overlapping is switched off.
    void WireByTemplate(const layoutview::CellRect& zone, const layoutview::Region& rg);
    // Asks, then deletes the current controller's lamps in the zone (one undo step).
    void DeletePointsInZone(const layoutview::CellRect& zone);
    // Replaces the pattern buffer with the current controller's lamps in the zone: one line per
    // port holding any, its step the distance from the first such port.
    void CopyRegionToPattern(const layoutview::CellRect& zone);
    // Tool 4: the lamps in the zone of the lowest port holding any become a display module,
    // named in the module-name dialog (asked again while the option window refuses the name).
    void SaveRegionAsModule(const layoutview::CellRect& zone);
    // The current controller's lamps in the zone into m_selPorts / m_selPoints, ports and
    // positions in order; m_selRect = the zone.
    void SelectRegion(const layoutview::CellRect& zone);
    // The pattern buffer as the wiring operations take it.
    PatternData Pattern() const;
    // The pattern buffer becomes a copy of one port of the current controller (sent on to the
    // other running editor as a region copy is); false when the port holds no lamp.
    bool CopyPortToPattern(int port);
    // The pattern buffer becomes the given one (a port copy, the other editor's block).
    void TakePattern(PatternData pattern);
    // Commands 32776 and 32886: the last step of one stack is replayed on the current
    // controller and goes to the other stack.
    void OnUndo();
    void OnRedo();
    // The lamps on a cell as the status bar shows them: one lamp as controller, output group,
    // port in the group and position; several as controller-port-position, each with a comma.
    QString LampsOnCellText(int col, int row) const;
    // The cell under a client point (may lie outside the grid).
    QPoint CellAt(int x, int y) const;

    // ---- the pattern buffer ----
    // Empties the lines (box and steps are kept).
    void ClearPattern();
    // Frees the lines and makes m_patternLineCount empty ones (none for a count below 1).
    std::vector<std::vector<std::uint32_t>>& AllocPatternLines();
    std::vector<std::uint16_t>& GetPatternSteps() { return m_patternSteps; }

    // ---- the layout picture, the export and printing ----
    // Makes the picture file at path the layout picture (any format the image readers know,
    // transparent parts white); on success the window repaints and the mask is rebuilt. A file
    // that cannot be read (or a picture above gc::kMaxPicturePixels) keeps the picture there
    // and says why, naming the file. The placement stays.
    void LoadPaintBitmap(QString path);
    // Rebuilds the picture mask from the picture in its placement for the current grid;
    // nothing without a picture.
    void MaskFromBitmap();
    // After the grid changed size: the mask is rebuilt from the picture, or dropped without
    // one (a mask of another grid is never used).
    void FitMaskToGrid();
    // Command 32794: a picture file chosen in the open dialog.
    void OnOpenPicture();
    // Command 32793: the clipboard's image, else its text as a picture, becomes the picture;
    // with neither the picture stays.
    void OnPastePicture();
    // Command 32795: the picture goes (the mask stays for wiring).
    void OnClearPicture();
    // Command 42788: the picture (a black one of cols x rows without one) in the paint
    // program; each save comes back through LoadPaintBitmap until the view is left or another
    // edit starts.
    void OnPaintEdit();
    // Ends a running paint-program edit.
    void StopPaintEdit();
    gc::PaintEditWatch* PaintEdit() const { return m_paintEdit.get(); }
    // Command 32785: file name, then size, then the picture written in the format the file's
    // extension names; a failure is reported.
    void OnExportImage();
    // The layout as the export draws it: white, width x height, the grid centred with its cell
    // from the height. Null when the image cannot be made.
    QImage RenderExportImage(int width, int height);
    // The layout on one printed page: white, the whole grid as large as the page takes.
    void PaintPrintPage(QPainter& painter, const QRect& page);
    void PrintLayout(QPrinter* printer);
    // Commands 57607 and 57609.
    void OnPrint();
    void OnPrintPreview();
    // ---- the small dialogs (SculptViewDialogs.cpp) ----
    // Commands 32891, 32892, 32893, 32902, 32917 and 32937 (their update rules are
    // UpdateOfCommand's); false for other ids.
    bool OnDialogCommand(int id);
    // 32891: the pattern's cell codes mirrored, turned or slanted in place; the box follows.
    void OnPatternSettings();
    // 32893: the picture placed live; OK keeps the placement (rounded to tenths), Cancel
    // restores the one before.
    void OnPicturePlacement();
    // 32892 (a picture) and 32902 (a DXF drawing): a modified layout is asked about first
    // (SaveModifiedLayout), then the import dialog; on OK the new grid fitted to the window
    // (FitToWindow), the dialog's picture (when it made one) as the layout picture over the
    // whole grid, the drawing's wired lamps on the occupancy; the layout is modified.
    void OnIdentifyPicture();
    void OnIdentifyImport();
    // The picture and view state after an import made a new grid (result: null for none).
    void TakeIdentified(const QImage& result);
    // 32937: the scale dialog, which scales the layout in place.
    void OnScaleLayout();
    // Scales every controller's lamps in place (layouttransform::ScaleLayout) and takes the new
    // grid: occupancy, size (also theApp.m_cols x m_rows), picture rectangle; the undo stacks
    // are emptied. False (nothing changed) when the scale refuses; a grid with no cells or past
    // the layout's limits is refused with a message naming the size.
    bool ScaleLayout(const layouttransform::ScaleParams& p);
    // The array dialog preset with the counts that fit; nothing for Cancel.
    std::optional<layoutview::ArrayCounts> AskArrayCounts(const layoutview::ArrayCounts& preset);
    // The refusal of a counted array none of whose tiles lies on the grid (cells counted from 1).
    static QString ArrayPlacesNothingText(const layoutview::ArrayCounts& counts, int col, int row, int gridCols,
                                          int gridRows);
    void TellArrayPlacesNothing(const layoutview::ArrayCounts& counts, const layoutview::Region& rg);
    // Tool 5: the repeat dialog with the zone's lamp position, then every lamp of the zone
    // repeated (cannot be undone).
    void RepeatLampsInZone(const layoutview::CellRect& zone);

    // ---- members ----
    int m_movePort = 0;
    int m_movePoint = 0;
    int m_dragX = 0;
    int m_dragY = 0;
    int m_grabDX = 0;
    int m_grabDY = 0;
    int m_dragging = 0;
    std::vector<int> m_selPorts;
    std::vector<int> m_selPoints;
    std::array<int, 4> m_selRect{};
    std::uint8_t m_inSaveAs = 0;
    int m_cellSize = layoutview::kDefaultCellSize;
    int m_originX = 0;
    int m_originY = 0;
    int m_bandCol = -100;
    int m_bandRow = 0;
    int m_anchorCol = 0;
    int m_anchorRow = 0;
    int m_panDX = 0;
    int m_panDY = 0;
    int m_tool = 0;
    std::uint8_t m_selState = 0;
    std::uint8_t m_showPicture = 1;
    std::uint8_t m_showOutline = 1;
    std::uint8_t m_showGridMarks = 1;
    std::uint8_t m_showWiring = 1;
    // The pattern buffer: lines of cell codes, their count, the port step of each line and
    // the box (left column, top row, right, bottom; right and bottom exclusive).
    std::vector<std::vector<std::uint32_t>> m_patternLines;
    std::int16_t m_patternLineCount = 0;
    std::vector<std::uint16_t> m_patternSteps;
    std::array<int, 4> m_patternRect{};
    layoutview::UndoStack m_undoList;
    layoutview::UndoStack m_redoList;
    // The layout picture (null: none, always RGB32 otherwise), where it lies in tenths of a
    // cell, and its mask with the grid size it was made for.
    QImage m_hPicture;
    std::array<int, 4> m_pictureRect{};
    layoutview::PictureMask m_pictureMask;
    // Sphere layouts: the lamps of each grid row.
    std::vector<std::int16_t> m_sphereRowLeds;
    std::uint8_t m_useMask = 0;
    // The occupancy grid: per cell (row-major, m_gridRows x m_gridCols) the port entries on it,
    // wide enough never to wrap.
    std::vector<std::uint32_t> m_cells;
    std::uint8_t m_modified = 0;
    std::uint8_t m_allowOverlap = 0;
    // The option window while the view is shown (owned by the docking bar), else null.
    CSculptOption* m_pOption = nullptr;
    // Size of the layout grid.
    std::uint16_t m_gridCols = 0;
    std::uint16_t m_gridRows = 0;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    layoutview::GridPlacement Placement() const;
    void SetOrigin(layoutview::Origin o);
    void OnScroll(bool horizontal, layoutview::ScrollCode code, int position);
    // Takes a grid (size, occupancy, picture rectangle, sphere counts) as the view's own.
    void TakeGrid(layout::LayoutGrid& g);
    // The layout file dialog: open, or save (proposed: the current path). Empty for Cancel.
    QString PromptLayoutPath(bool save);
    // The option window's lamps-per-port value (the first controller's, without a window).
    int OptionPortLimit() const;

    layoutview::ToolState ToolStateNow() const;
    void TakeToolState(const layoutview::ToolState& s);
    // The current port of the option window (its first selected port), 0 without one.
    int CurrentPort() const;
    // The wiring operations' view of the layout: current controller and port, the occupancy,
    // mask and overlap, the port limit; and of the two undo stacks.
    layoutview::WiringContext Wiring();
    layoutview::WiringHistory History();
    // After a wiring change: the modified flag and the option window's port list.
    void WiringChanged(bool selectedOnly);
    // Paste, tail move and reverse at a clicked cell; true when the wiring changed.
    bool ClickOperation(layoutview::PressAction a, int col, int row);
    // The last undo (redo) step replayed on the current controller.
    void ReplayLast(bool undo);
    void OnLeftPress(QMouseEvent* e);
    void OnLeftRelease(QMouseEvent* e);
    void DropLamp(int x, int y);
    // The release of a dragged selection: every selected lamp whose new cell lies in the grid
    // moves there (one undo step); nothing for a pointer outside the grid.
    void DropSelection(int x, int y);
    // The right button: with tool 0 and no band the straight run to the cell, else the band is
    // cancelled and tool 0 chosen.
    void OnRightPress(int col, int row);
    // The status panes for the pointer's cell: 1 the cell, 2 the band size, 3 the lamps on it.
    void ShowPointerStatus(int col, int row);

    // The tool's cursor over the drawing area, the arrow over the corner square.
    void UpdateToolCursor(int x, int y);
    // One mouse move of a band near an edge of the drawing area: every second one scrolls;
    // true when this move scrolled (and so does nothing else).
    bool EdgeScrollStep(int x, int y);

    QScrollBar* m_hScroll = nullptr;
    QScrollBar* m_vScroll = nullptr;
    layoutview::CLayoutPainter m_painter;
    QImage m_backBuffer;
    bool m_panning = false;
    std::unique_ptr<gc::PaintEditWatch> m_paintEdit;
    bool m_edgeToggle = false;
    // A fit asked for while the view was hidden, made when it is shown.
    bool m_fitPending = false;
    int m_cursorShown = 0;
};
