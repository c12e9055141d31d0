// The layout view's tools: the band, what a press, a move and a release do with the current
// tool, the tool commands and undo and redo. The decisions are LayoutTools.h's.
#include "layout/view/SculptView.h"

#include "core/model/LangTexts.h"
#include "core/model/ShellServices.h"
#include "core/model/CtrlData.h"
#include "core/model/GlowcastApp.h"
#include "layout/modules/SaveModule.h"
#include "layout/view/SculptOption.h"
#include "layout/wiring/PatternSend.h"
#include "platform/ui/MessageService.h"

#include <QCursor>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

using namespace layoutview;

namespace {
// Rounds the quotient down, where plain C++ division rounds toward zero; b must be positive. With
// b = 10, a = -1 gives -((1 + 9) / 10) = -1, while -1 / 10 would give 0 and count a pixel just
// left of the grid as part of its first column.
int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
} // namespace

// Copies the six members the tool decisions work on into a plain value. Changes made to that copy
// reach the view only when TakeToolState writes it back.
ToolState CSculptView::ToolStateNow() const
{
    return ToolState{m_tool, m_selState, m_anchorCol, m_anchorRow, m_bandCol, m_bandRow};
}

// Counterpart of ToolStateNow: a field added to ToolState has to be carried in both, or a decision
// about it is lost. The drag members such as m_dragging are not part of the state; the press and
// release handlers set them directly.
void CSculptView::TakeToolState(const ToolState& s)
{
    m_tool = s.tool;
    m_selState = s.selState;
    m_anchorCol = s.anchorCol;
    m_anchorRow = s.anchorRow;
    m_bandCol = s.bandCol;
    m_bandRow = s.bandRow;
}

// The cell may lie outside the grid, with negative or too large coordinates, so a caller must
// check it before indexing with it.
QPoint CSculptView::CellAt(int x, int y) const
{
    const GridPlacement g = Placement();
    // Keeps a cell size of 0 from becoming a division by zero.
    const int cell = std::max(1, m_cellSize);
    return {FloorDiv(x - g.Left(), cell), FloorDiv(y - g.Top(), cell)};
}

// Zero-based index of the first port selected in the option window; port 0 stands in when there is
// no window or no selection.
int CSculptView::CurrentPort() const
{
    if (!m_pOption || m_pOption->m_selPorts.empty())
        return 0;
    return m_pOption->m_selPorts.front();
}

void CSculptView::SetTool(int tool)
{
    ToolState s = ToolStateNow();
    // The qualification is needed: inside the class, the plain name would find this member instead
    // of the free function.
    layoutview::SetTool(s, tool);
    TakeToolState(s);
    // The pointer may be resting over the view, so its present position is asked for and the
    // cursor changes without waiting for a mouse move.
    const QPoint at = mapFromGlobal(QCursor::pos());
    UpdateToolCursor(at.x(), at.y());
    update();
}

void CSculptView::OnLeftPress(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    const QPoint cell = CellAt(at.x(), at.y());
    ToolState s = ToolStateNow();
    const PressAction a = OnPress(s, cell.x(), cell.y());
    // OnPress may change the state as well as choose the action. It is written back before the
    // switch because ApplyRegion and ClickOperation read the anchor and the band from the members.
    TakeToolState(s);
    switch (a) {
    case PressAction::None: return;
    case PressAction::ApplyRegion: ApplyRegion(e->modifiers() & Qt::ControlModifier); break;
    case PressAction::PastePattern:
    case PressAction::JoinPort: ClickOperation(a, cell.x(), cell.y()); break;
    case PressAction::DragSelection: {
        const GridPlacement g = Placement();
        // The drag origin is the pixel of the selection's top left cell. The grab offset is the
        // pointer's distance from it, so the ghost can follow the pointer without jumping to it.
        m_dragX = g.Left() + m_selRect[0] * m_cellSize;
        m_dragY = g.Top() + m_selRect[1] * m_cellSize;
        m_grabDX = at.x() - m_dragX;
        m_grabDY = at.y() - m_dragY;
        m_dragging = 1;
        grabMouse(Qt::CrossCursor);
        break;
    }
    case PressAction::ReverseTry:
        // The run is tried first, with the anchor still in the members, and ReverseAnswered then
        // settles the state from the outcome. That second change of the state needs its own
        // write-back.
        ReverseAnswered(s, ClickOperation(a, cell.x(), cell.y()), cell.x(), cell.y());
        TakeToolState(s);
        break;
    case PressAction::GrabLamp: {
        const CCtrlData* ctrl = CurrentCtrl();
        if (!ctrl)
            break;
        // Lamps are stored as cell codes, row in the upper 16 bits and column in the lower: row 2,
        // column 5 is 0x00020005.
        const std::uint32_t code = (std::uint32_t(cell.y()) << 16) | std::uint32_t(cell.x());
        int port = -1, point = -1;
        // The search does not stop at a match, so the last one stands: the highest port with a
        // lamp here and, as positions run downwards, that port's lowest position. With lamps at
        // port 0 position 4 and port 2 positions 3 and 7, port 2 position 3 is grabbed.
        for (int p = 0; p < CCtrlData::kMaxPorts; ++p) {
            const auto& lamps = ctrl->m_ports[std::size_t(p)];
            for (int i = int(lamps.size()) - 1; i >= 0; --i)
                if (lamps[std::size_t(i)] == code) {
                    port = p;
                    point = i;
                }
        }
        // No lamp on the cell: no drag starts and the mouse is not grabbed.
        if (port < 0)
            break;
        m_movePort = port;
        m_movePoint = point;
        const GridPlacement g = Placement();
        m_dragX = g.Left() + cell.x() * m_cellSize;
        m_dragY = g.Top() + cell.y() * m_cellSize;
        m_grabDX = at.x() - m_dragX;
        m_grabDY = at.y() - m_dragY;
        m_dragging = 1;
        grabMouse(Qt::CrossCursor);
        break;
    }
    default: break;
    }
    // The reverse tool shows another cursor once its first lamp is chosen.
    UpdateToolCursor(at.x(), at.y());
    update();
}

// With the wiring tool at rest, wires from the current port to the clicked cell; in any other
// state the click only cancels.
void CSculptView::OnRightPress(int col, int row)
{
    if (m_tool != kToolWire || m_selState != 0) {
        // Cancels the band and goes back to wiring.
        m_bandCol = -100;
        // SetTool begins from a copy of the members, so the band column has to be reset before
        // this call to be included.
        SetTool(kToolWire);
        return;
    }
    WiringContext ctx = Wiring();
    if (!ctx.ctrl)
        return;
    WiringHistory history = History();
    const bool atLimit = WireRun(ctx, history, col, row);
    WiringChanged(true);
    update();
    // The message box comes last, so the port list and the view already show what was wired while
    // it is open. Ports are shown counted from 1.
    if (atLimit)
        gc::messageBox(LimitMessage(ctx.port + 1, ctx.limit), QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
}

// Describes the lamps on one cell. A single lamp is given by controller, port group, port within
// the group and position; several become a list of controller-port-position entries, each ending
// in a comma. The cell must be inside the grid, which ShowPointerStatus checks first.
QString CSculptView::LampsOnCellText(int col, int row) const
{
    const std::size_t at = std::size_t(row) * m_gridCols + std::size_t(col);
    // The cell's lamp count lets an empty cell answer without a search, and it ends the loops
    // below as soon as that many lamps are found.
    const std::uint32_t n = at < m_cells.size() ? m_cells[at] : 0;
    if (n == 0)
        return {};
    const std::uint32_t code = (std::uint32_t(row) << 16) | std::uint32_t(col);
    QString text;
    std::uint32_t found = 0;
    for (std::size_t c = 0; c < g_ctrlData.size() && found < n; ++c) {
        const CCtrlData& ctrl = *g_ctrlData[c];
        for (int p = 0; p < ctrl.m_portCount && p < CCtrlData::kMaxPorts && found < n; ++p) {
            const auto& lamps = ctrl.m_ports[std::size_t(p)];
            for (std::size_t i = 0; i < lamps.size() && found < n; ++i) {
                if (lamps[i] != code)
                    continue;
                ++found;
                if (n == 1) {
                    // Splits the port into a group and a place in it, both from 1. With 4 ports
                    // per group, p = 5 gives group (5 + 4) / 4 = 2, place 6 % 4 = 2; p = 7 gives
                    // group 2 and, since 8 % 4 is 0, place 4. The lower limit of 1 avoids dividing
                    // by zero.
                    const int k = std::max(1, int(ctrl.m_portsPerGroup));
                    const int group = (p + k) / k; // ceil((p + 1) / k)
                    const int within = (p + 1) % k == 0 ? k : (p + 1) % k;
                    return gcFormat(g_langTexts.m_fmtPortPixel, {int(c) + 1, group, within, int(i) + 1});
                }
                text += QStringLiteral("%1-%2-%3,").arg(c + 1).arg(p + 1).arg(i + 1);
            }
        }
    }
    return text;
}

// Fills the status panes: 1 the position, 2 the size of the band being drawn, 3 the lamps under
// the pointer. Off the grid, panes 1 and 3 are left as they were.
void CSculptView::ShowPointerStatus(int col, int row)
{
    if (!theApp.m_pMainFrame)
        return;
    IShellServices* frame = &Shell();
    if (IsRegionTool(m_tool) && m_selState == 1) {
        // The pointer may leave the grid while the band is drawn, so the size is measured to the
        // nearest edge cell. Both ends count: anchor 3 and pointer 7 make 5 columns.
        const int c = std::clamp(col, 0, std::max(0, m_gridCols - 1));
        const int r = std::clamp(row, 0, std::max(0, m_gridRows - 1));
        frame->SetStatusText(2, gcFormat(g_langTexts.m_fmtSize, {std::abs(c - m_anchorCol) + 1, std::abs(r - m_anchorRow) + 1}));
    }
    if (col < 0 || row < 0 || col >= m_gridCols || row >= m_gridRows)
        return;
    frame->SetStatusText(1, gcFormat(QStringLiteral("X: %d ,Y: %d"), {col + 1, row + 1}));
    frame->SetStatusText(3, LampsOnCellText(col, row));
}

// Ends the drag of a single lamp. The lamp keeps its port and position and only its cell code
// changes, so one node with the old code is enough to put it back.
void CSculptView::DropLamp(int x, int y)
{
    const QPoint cell = CellAt(x, y);
    CCtrlData* ctrl = CurrentCtrl();
    if (ctrl && cell.x() >= 0 && cell.y() >= 0 && cell.x() < m_gridCols && cell.y() < m_gridRows &&
        IsPortIndex(m_movePort)) {
        auto& lamps = ctrl->m_ports[std::size_t(m_movePort)];
        // The port's list is checked again here, because the position was noted at the press.
        if (m_movePoint >= 0 && std::size_t(m_movePoint) < lamps.size()) {
            const std::uint32_t old = lamps[std::size_t(m_movePoint)];
            // Kind 6 is kUndoLampsMoved. The old code is recorded before the lamp is overwritten.
            UndoList* step = BeginUndoStep(6);
            step->nodes.push_back(UndoNode{old, std::uint32_t(m_movePort), std::uint32_t(m_movePoint)});
            const Occupancy occ = Cells();
            occ.Remove(old);
            lamps[std::size_t(m_movePoint)] = (std::uint32_t(cell.y()) << 16) | std::uint32_t(cell.x());
            occ.Add(lamps[std::size_t(m_movePoint)]);
        }
    }
    // Runs even when the lamp was not moved, since the press grabbed the mouse and it must be
    // given back.
    releaseMouse();
    m_dragging = 0;
    update();
}

void CSculptView::OnLeftRelease(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    if (m_tool == kToolMoveLamp && m_dragging) {
        DropLamp(at.x(), at.y());
        return;
    }
    if (!IsRegionTool(m_tool))
        return;
    // Applying the region can change m_selState, so the test for a drop below sees the state after
    // it.
    if (ReleaseAppliesRegion(ToolStateNow()))
        ApplyRegion(e->modifiers() & Qt::ControlModifier);
    if (m_tool != kToolSelect)
        return;
    // Noted before m_dragging is cleared, because the repaint at the end still depends on it.
    const bool dropped = m_selState == 0 && m_dragging;
    if (dropped)
        DropSelection(at.x(), at.y());
    releaseMouse();
    m_dragging = 0;
    // The lamps at their new cells, and the ghost gone.
    if (dropped)
        update();
}

// Collects the current controller's lamps inside the zone as two parallel lists, port and
// position, with entry k of both naming one lamp. The right and bottom edges are exclusive. The
// lists hold indices, not cells, so DropSelection checks each one again before using it.
void CSculptView::SelectRegion(const CellRect& zone)
{
    m_selPorts.clear();
    m_selPoints.clear();
    m_selRect = {zone.left, zone.top, zone.right, zone.bottom};
    const CCtrlData* ctrl = CurrentCtrl();
    if (!ctrl)
        return;
    for (int p = 0; p < CCtrlData::kMaxPorts; ++p) {
        const auto& lamps = ctrl->m_ports[std::size_t(p)];
        for (std::size_t i = 0; i < lamps.size(); ++i)
            if (zone.Contains(lamps[i])) {
                m_selPorts.push_back(p);
                m_selPoints.push_back(int(i));
            }
    }
}

// Moves the selected lamps by the offset of the dragged ghost. The pointer position only decides
// whether the drop counts; the new cells come from m_dragX and m_dragY.
void CSculptView::DropSelection(int x, int y)
{
    const GridPlacement g = Placement();
    CCtrlData* ctrl = CurrentCtrl();
    if (!ctrl || x < g.Left() || x > g.Right() || y < g.Top() || y > g.Bottom())
        return;
    const int cell = std::max(1, m_cellSize);
    // A small allowance, so a ghost just short of a cell border still lands in the next cell. With
    // 12 pixel cells q is 4 / 2 = 2: a ghost 59 pixels from the grid's left gives 61 / 12 = column
    // 5, where 59 / 12 would give 4.
    const int q = std::max(1, cell / 3) / 2;
    const int gx = m_dragX + q, gy = m_dragY + q;
    UndoList* step = BeginUndoStep(kUndoLampsMoved);
    const Occupancy occ = Cells();
    for (std::size_t k = 0; k < m_selPorts.size() && k < m_selPoints.size(); ++k) {
        const int port = m_selPorts[k], point = m_selPoints[k];
        if (!IsPortIndex(port))
            continue;
        auto& lamps = ctrl->m_ports[std::size_t(port)];
        if (point < 0 || std::size_t(point) >= lamps.size())
            continue;
        const std::uint32_t old = lamps[std::size_t(point)];
        const int oc = int(old & 0xFFFF), orow = int(old >> 16);
        // The lamp's offset within the selection is kept in cells and added to the ghost's pixel
        // origin, so the lamps keep their arrangement.
        const int col = ((oc - m_selRect[0]) * cell + gx - g.Left()) / cell;
        const int row = ((orow - m_selRect[1]) * cell + gy - g.Top()) / cell;
        // A lamp that would fall off the grid stays in its old cell and gets no undo node, while
        // the others still move.
        if (col < 0 || row < 0 || col >= m_gridCols || row >= m_gridRows)
            continue;
        occ.Remove(old);
        lamps[std::size_t(point)] = (std::uint32_t(row) << 16) | std::uint32_t(col);
        occ.Add(lamps[std::size_t(point)]);
        step->nodes.push_back(UndoNode{old, std::uint32_t(port), std::uint32_t(point)});
    }
    if (m_pOption)
        m_pOption->UpdatePortList(false);
}

// Bundles what the wiring functions need. The cells and the mask are pointers to the view's own
// data, so changes through them show in the view, while the port, the limit and the flags are
// copies taken now. The controller may be null, which callers check.
WiringContext CSculptView::Wiring()
{
    WiringContext ctx;
    ctx.ctrl = CurrentCtrl();
    ctx.grid.cells = &m_cells;
    ctx.grid.cols = m_gridCols;
    ctx.grid.rows = m_gridRows;
    // A mask of another size than the grid would be read at the wrong cells, so it is left out.
    ctx.grid.mask = m_pictureMask.Fits(m_gridCols, m_gridRows) ? &m_pictureMask.bits : nullptr;
    ctx.grid.allowOverlap = m_allowOverlap != 0;
    ctx.grid.useMask = m_useMask != 0;
    ctx.port = CurrentPort();
    ctx.limit = OptionPortLimit();
    return ctx;
}

// Points at the view's own two stacks, so a recorded step needs no copying back.
WiringHistory CSculptView::History()
{
    return WiringHistory{&m_undoList, &m_redoList};
}

// Call after an operation that changed the wiring. The flag is handed to the option window's port
// list; right-click wiring passes true, as it works on the current port alone.
void CSculptView::WiringChanged(bool selectedOnly)
{
    m_modified = 1;
    if (m_pOption)
        m_pOption->UpdatePortList(selectedOnly);
}

void CSculptView::ApplyRegion(bool ctrlHeld)
{
    // The band is ended before anything else, since some branches below open message boxes. Only
    // the select tool sets another state afterwards.
    m_selState = 0;
    const Region rg = BandRegion(m_anchorCol, m_anchorRow, m_bandCol, m_bandRow, m_gridCols, m_gridRows);
    // Reset only after BandRegion has read the band's end.
    m_bandCol = -100;
    if (!rg.Empty()) {
        const CellRect zone{rg.left, rg.top, rg.right, rg.bottom};
        switch (m_tool) {
        case kToolDelete: DeletePointsInZone(zone); break;
        case kToolCopy: CopyRegionToPattern(zone); break;
        case kToolCut:
            // The copy has to come first, as the delete removes the lamps it reads. It also stays
            // in place when the delete question is answered with cancel.
            CopyRegionToPattern(zone);
            DeletePointsInZone(zone);
            break;
        case kToolTemplate: WireByTemplate(zone, rg); break;
        case kToolSelect: {
            SelectRegion(zone);
            // Edges are exclusive and count from 0, so adding 1 to left and top alone gives the
            // cells as shown from 1: left 2 and right 5 read as columns 3 to 5.
            const QString question =
                gcFormat(g_langTexts.m_msgDragPoints, {rg.left + 1, rg.top + 1, rg.right, rg.bottom});
            if (gc::messageBox(question, QString(), gc::MsgButtons::OkCancel, gc::MsgIcon::Question, this) !=
                gc::IDOK) {
                m_selState = 1; // the band goes on from the same anchor
                return;
            }
            // State 2 is entered only with at least one lamp selected; an empty selection leaves
            // the tool at rest.
            if (!m_selPorts.empty())
                m_selState = 2;
            break;
        }
        case kToolRepeat: RepeatLampsInZone(zone); break;
        case kToolModule: SaveRegionAsModule(zone); break;
        default: AutoWireRegion(rg, ctrlHeld); break;
        }
    }
    update();
}

// Wires the current display module over the region, or with countedArray as an array of asked-for
// counts. Cancelling the dialog, or an array that places nothing, returns before the wiring is
// marked as changed.
void CSculptView::AutoWireRegion(const Region& rg, bool countedArray)
{
    WiringContext ctx = Wiring();
    if (!ctx.ctrl)
        return;
    AutoWireOptions options;
    options.corner = rg.corner;
    options.direction = m_pOption ? m_pOption->m_wireDirection : 0;
    options.path = m_pOption ? m_pOption->m_wirePath : 1;
    // The option window's current display module (module 0: the single lamp).
    const ModuleTile tile = m_pOption ? ModuleTile::Of(m_pOption->CurrentModule()) : ModuleTile{};
    options.moduleIsSingle = !m_pOption || m_pOption->m_moduleIndex <= 0;
    WiringHistory history = History();
    if (countedArray) {
        // The counted array from the anchor cell, with the counts the array dialog gives back.
        const std::optional<ArrayCounts> counts =
            AskArrayCounts(DefaultArrayCounts(ctx.grid, rg.anchorCol, rg.anchorRow, rg.corner, tile));
        if (!counts)
            return;
        options.arrayCols = counts->cols;
        options.arrayRows = counts->rows;
        // The anchor cell is passed as both corners: the extent comes from the array counts, not
        // from the band.
        const AutoWireResult r = layoutview::AutoWireRegion(ctx, history, rg.anchorCol, rg.anchorRow, rg.anchorCol,
                                                            rg.anchorRow, tile, options);
        if (r.placedNone)
            return TellArrayPlacesNothing(*counts, rg);
    } else {
        layoutview::AutoWireRegion(ctx, history, rg.left, rg.top, rg.right, rg.bottom, tile, options);
    }
    WiringChanged(false);
}

// Takes the lamps already in the zone as a tile and repeats it as a counted array from the anchor
// cell.
void CSculptView::WireByTemplate(const CellRect& zone, const Region& rg)
{
    WiringContext ctx = Wiring();
    if (!ctx.ctrl)
        return;
    // The port limit caps the tile's lamp count; without a usable tile the user is told the
    // allowed range and nothing is changed.
    const std::optional<ModuleTile> tile = TemplateOf(*ctx.ctrl, zone, ctx.limit);
    if (!tile) {
        gc::messageBox(gcFormat(g_langTexts.m_msgPixelCountRange, {ctx.limit}), QString(), gc::MsgButtons::Ok,
                       gc::MsgIcon::Warning, this);
        return;
    }
    // The context copied the flag when it was made, so both have to be cleared. The view's flag
    // stays off afterwards, even when the array dialog is cancelled.
    m_allowOverlap = 0;
    ctx.grid.allowOverlap = false;
    AutoWireOptions options;
    options.corner = rg.corner;
    options.direction = m_pOption ? m_pOption->m_wireDirection : 0;
    options.path = m_pOption ? m_pOption->m_wirePath : 1;
    options.moduleIsSingle = false;
    // The counted array from the anchor cell, with the counts the array dialog gives back.
    const std::optional<ArrayCounts> counts =
        AskArrayCounts(DefaultArrayCounts(ctx.grid, rg.anchorCol, rg.anchorRow, rg.corner, *tile));
    if (!counts)
        return;
    options.arrayCols = counts->cols;
    options.arrayRows = counts->rows;
    WiringHistory history = History();
    const AutoWireResult r =
        layoutview::AutoWireRegion(ctx, history, rg.anchorCol, rg.anchorRow, rg.anchorCol, rg.anchorRow, *tile, options);
    if (r.placedNone)
        return TellArrayPlacesNothing(*counts, rg);
    WiringChanged(false);
}

// Takes zero-based cell coordinates and shows them from 1. The grid size is passed in, so the text
// depends on its arguments alone.
QString CSculptView::ArrayPlacesNothingText(const ArrayCounts& counts, int col, int row, int gridCols, int gridRows)
{
    return QStringLiteral("The array of %1 x %2 tiles from cell (%3, %4) places no tile on the %5 x %6 grid: "
                          "nothing was wired.")
        .arg(counts.cols)
        .arg(counts.rows)
        .arg(col + 1)
        .arg(row + 1)
        .arg(gridCols)
        .arg(gridRows);
}

void CSculptView::TellArrayPlacesNothing(const ArrayCounts& counts, const Region& rg)
{
    gc::messageBox(ArrayPlacesNothingText(counts, rg.anchorCol, rg.anchorRow, m_gridCols, m_gridRows), QString(),
                   gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
}

void CSculptView::SaveRegionAsModule(const CellRect& zone)
{
    const CCtrlData* ctrl = CurrentCtrl();
    if (!ctrl || !m_pOption)
        return;
    // No port with lamps in the zone: a module of no lamps, and the dialog still opens.
    const std::optional<ModuleTile> taken = TemplateOf(*ctrl, zone, 0xFFFF);
    std::vector<std::uint32_t> cells = taken ? taken->codes : std::vector<std::uint32_t>{};
    CSaveModule dlg(this);
    dlg.m_width = zone.right - zone.left;
    dlg.m_height = zone.bottom - zone.top;
    dlg.m_count = int(cells.size());
    // A refused save opens the same dialog object again, so the entered values are still there.
    // The loop ends with a successful save or a cancel.
    for (;;) {
        if (dlg.DoModal() != gc::IDOK)
            return;
        if (m_pOption->SaveDisplayModule(dlg.m_name, std::uint16_t(dlg.m_width), std::uint16_t(dlg.m_height),
                                         std::uint16_t(cells.size()), cells))
            return;
    }
}

// Asks before it touches anything, so a cancel leaves the lamps and both history stacks alone.
void CSculptView::DeletePointsInZone(const CellRect& zone)
{
    WiringContext ctx = Wiring();
    if (!ctx.ctrl)
        return;
    const QString question = gcFormat(g_langTexts.m_msgDeletePoints, {zone.left + 1, zone.top + 1, zone.right, zone.bottom});
    if (gc::messageBox(question, QString(), gc::MsgButtons::OkCancel, gc::MsgIcon::Question, this) != gc::IDOK)
        return;
    WiringHistory history = History();
    layoutview::DeletePointsInZone(ctx, history, zone);
    WiringChanged(false);
}

// Makes one pattern line per port with lamps in the zone, in wiring order. The codes keep their
// grid cells, and m_patternRect records the zone they came from. A zone without lamps still
// replaces the old pattern with an empty one.
void CSculptView::CopyRegionToPattern(const CellRect& zone)
{
    const CCtrlData* ctrl = CurrentCtrl();
    if (!ctrl)
        return;
    m_patternLines.clear();
    m_patternSteps.clear();
    int first = -1;
    for (int p = 0; p < CCtrlData::kMaxPorts; ++p) {
        std::vector<std::uint32_t> line;
        for (std::uint32_t code : ctrl->m_ports[std::size_t(p)])
            if (zone.Contains(code))
                line.push_back(code);
        if (line.empty())
            continue;
        if (first < 0)
            first = p;
        m_patternLines.push_back(std::move(line));
        // Each line's distance from the first port used, so gaps between ports survive: ports 2, 3
        // and 5 give 0, 1 and 3.
        m_patternSteps.push_back(std::uint16_t(p - first));
    }
    m_patternLineCount = std::int16_t(m_patternLines.size());
    m_patternRect = {zone.left, zone.top, zone.right, zone.bottom};
    // The other running editor gets the same pattern (never waiting long on a busy one).
    if (theApp.m_pMainFrame)
        SendPattern(Shell().PatternPeerTitle(), Pattern());
}

// Replaces the pattern with one whole port. When there is nothing to copy it returns false and the
// former pattern stays.
bool CSculptView::CopyPortToPattern(int port)
{
    const CCtrlData* ctrl = CurrentCtrl();
    std::optional<PatternData> copied = ctrl ? layoutview::CopyPortToPattern(*ctrl, port) : std::nullopt;
    if (!copied)
        return false;
    TakePattern(std::move(*copied));
    if (theApp.m_pMainFrame)
        SendPattern(Shell().PatternPeerTitle(), Pattern());
    return true;
}

void CSculptView::TakePattern(PatternData pattern)
{
    // The count is read before the lines are moved away, and capped at 0x7FFF, the largest value
    // its 16-bit member holds. The resize below then keeps the list and the count in step.
    m_patternLineCount = static_cast<std::int16_t>(std::min<std::size_t>(pattern.lines.size(), 0x7FFF));
    for (std::size_t i = 0; i < 4; ++i)
        m_patternRect[i] = static_cast<int>(pattern.box[i]);
    m_patternLines = std::move(pattern.lines);
    m_patternLines.resize(std::size_t(m_patternLineCount));
    m_patternSteps = std::move(pattern.steps);
}

// Reverse of TakePattern: builds an independent copy, for pasting or sending. At most
// m_patternLineCount lines are taken, a negative count giving none.
PatternData CSculptView::Pattern() const
{
    PatternData d;
    for (std::size_t i = 0; i < 4; ++i)
        d.box[i] = std::uint32_t(m_patternRect[i]);
    d.lines.assign(m_patternLines.begin(),
                   m_patternLines.begin() + std::min<std::size_t>(m_patternLines.size(),
                                                                   std::size_t(std::max<int>(0, m_patternLineCount))));
    d.steps = m_patternSteps;
    return d;
}

// Runs an operation that needs just the clicked cell, and returns whether it was done; the reverse
// tool builds its next state on that answer. A paste counts as done in any case, while the other
// two report for themselves.
bool CSculptView::ClickOperation(PressAction a, int col, int row)
{
    WiringContext ctx = Wiring();
    if (!ctx.ctrl)
        return false;
    WiringHistory history = History();
    bool done = false;
    switch (a) {
    case PressAction::PastePattern:
        layoutview::PastePattern(ctx, history, Pattern(), col, row);
        done = true;
        break;
    case PressAction::JoinPort: done = layoutview::JoinPortAt(ctx, history, col, row); break;
    case PressAction::ReverseTry:
        done = layoutview::ReversePortRun(ctx, history, col, row, m_anchorCol, m_anchorRow);
        break;
    default: return false;
    }
    if (done)
        WiringChanged(false);
    return done;
}

void CSculptView::ReplayLast(bool undo)
{
    CCtrlData* ctrl = CurrentCtrl();
    if (!ctrl)
        return;
    WiringHistory history = History();
    // The grid is copied out of a temporary context. That holds because its pointers lead to the
    // view's members, not into the context.
    const WiringGrid grid = Wiring().grid;
    // False means nothing was replayed, so the layout is not marked as modified.
    if (!(undo ? UndoLast(history, *ctrl, grid) : RedoLast(history, *ctrl, grid)))
        return;
    WiringChanged(false);
    update();
}

void CSculptView::OnUndo()
{
    ReplayLast(true);
}

void CSculptView::OnRedo()
{
    ReplayLast(false);
}
