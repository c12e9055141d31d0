// The layout view's tools: the band, what a press, a move and a release do with the current
// tool, the tool commands and undo and redo. The decisions are LayoutTools.h's.
#include "layout/view/SculptView.h"

#include "core/model/CtrlData.h"
#include "layout/view/SculptOption.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

using namespace layoutview;

namespace {
constexpr int kCmdUndo = 32776;
constexpr int kCmdRedo = 32886;

int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
} // namespace

ToolState CSculptView::ToolStateNow() const
{
    return ToolState{m_tool, m_selState, m_anchorCol, m_anchorRow, m_bandCol, m_bandRow};
}

void CSculptView::TakeToolState(const ToolState& s)
{
    m_tool = s.tool;
    m_selState = s.selState;
    m_anchorCol = s.anchorCol;
    m_anchorRow = s.anchorRow;
    m_bandCol = s.bandCol;
    m_bandRow = s.bandRow;
}

QPoint CSculptView::CellAt(int x, int y) const
{
    const GridPlacement g = Placement();
    const int cell = std::max(1, m_cellSize);
    return {FloorDiv(x - g.Left(), cell), FloorDiv(y - g.Top(), cell)};
}

int CSculptView::CurrentPort() const
{
    if (!m_pOption || m_pOption->m_selPorts.empty())
        return 0;
    return m_pOption->m_selPorts.front();
}

void CSculptView::SetTool(int tool)
{
    ToolState s = ToolStateNow();
    layoutview::SetTool(s, tool);
    TakeToolState(s);
    update();
}

void CSculptView::OnLeftPress(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    const QPoint cell = CellAt(at.x(), at.y());
    ToolState s = ToolStateNow();
    const PressAction a = OnPress(s, cell.x(), cell.y());
    TakeToolState(s);
    switch (a) {
    case PressAction::None: return;
    case PressAction::ApplyRegion: ApplyRegion(e->modifiers() & Qt::ControlModifier); break;
    case PressAction::ReverseTry:
        // The stretch reverse is the wiring operations'; until then the click is a new anchor.
        ReverseAnswered(s, false, cell.x(), cell.y());
        TakeToolState(s);
        break;
    case PressAction::GrabLamp: {
        const CCtrlData* ctrl = CurrentCtrl();
        if (!ctrl)
            break;
        const std::uint32_t code = (std::uint32_t(cell.y()) << 16) | std::uint32_t(cell.x());
        int port = -1, point = -1;
        for (int p = 0; p < CCtrlData::kMaxPorts; ++p) {
            const auto& lamps = ctrl->m_ports[std::size_t(p)];
            for (int i = int(lamps.size()) - 1; i >= 0; --i)
                if (lamps[std::size_t(i)] == code) {
                    port = p;
                    point = i;
                }
        }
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
    update();
}

void CSculptView::DropLamp(int x, int y)
{
    const QPoint cell = CellAt(x, y);
    CCtrlData* ctrl = CurrentCtrl();
    if (ctrl && cell.x() >= 0 && cell.y() >= 0 && cell.x() < m_gridCols && cell.y() < m_gridRows &&
        IsPortIndex(m_movePort)) {
        auto& lamps = ctrl->m_ports[std::size_t(m_movePort)];
        if (m_movePoint >= 0 && std::size_t(m_movePoint) < lamps.size()) {
            const std::uint32_t old = lamps[std::size_t(m_movePoint)];
            UndoList* step = BeginUndoStep(6);
            step->nodes.push_back(UndoNode{old, std::uint16_t(m_movePort), std::uint16_t(m_movePoint)});
            const Occupancy occ = Cells();
            occ.Remove(old);
            lamps[std::size_t(m_movePoint)] = (std::uint32_t(cell.y()) << 16) | std::uint32_t(cell.x());
            occ.Add(lamps[std::size_t(m_movePoint)]);
        }
    }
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
    if (ReleaseAppliesRegion(ToolStateNow()))
        ApplyRegion(e->modifiers() & Qt::ControlModifier);
    if (m_tool == kToolSelect && m_selState != 0) {
        releaseMouse();
        m_dragging = 0;
    }
}

void CSculptView::ApplyRegion(bool ctrlHeld)
{
    m_selState = 0;
    const Region rg = BandRegion(m_anchorCol, m_anchorRow, m_bandCol, m_bandRow, m_gridCols, m_gridRows);
    m_bandCol = -100;
    if (!rg.Empty()) {
        switch (m_tool) {
        case kToolCut:
        case kToolCopy:
        case kToolTemplate:
        case kToolModule:
        case kToolRepeat:
        case kToolDelete:
        case kToolSelect:
            // Their operations come with the wiring operations.
            break;
        default: {
            Region wired = rg;
            if (ctrlHeld) {
                wired.left = wired.right = rg.anchorCol;
                wired.top = wired.bottom = rg.anchorRow;
            }
            AutoWireRegion(wired);
            break;
        }
        }
    }
    update();
}

void CSculptView::AutoWireRegion(const Region& rg)
{
    CCtrlData* ctrl = CurrentCtrl();
    if (!ctrl)
        return;
    const int port = CurrentPort();
    const int direction = m_pOption ? m_pOption->m_wireDirection : 0;
    const bool snake = m_pOption ? m_pOption->m_wirePath == 1 : true;
    UndoList* step = BeginUndoStep(0);
    step->nodes = AppendCells(*ctrl, port, RegionOrder(rg, direction, snake), OptionPortLimit(), m_allowOverlap != 0,
                              Cells());
    if (m_pOption)
        m_pOption->UpdatePortList(true);
}

void CSculptView::ReplayLast(UndoStack& from, UndoStack& to, bool redo)
{
    if (from.empty())
        return;
    std::unique_ptr<UndoList> step = std::move(from.back());
    from.pop_back();
    CCtrlData* ctrl = CurrentCtrl();
    if (!ctrl || !ReplayStep(*step, *ctrl, Cells(), redo))
        return; // a step this view cannot replay is dropped
    to.push_back(std::move(step));
    m_modified = 1;
    if (m_pOption)
        m_pOption->UpdatePortList(false);
    update();
}

void CSculptView::OnUndo()
{
    ReplayLast(m_undoList, m_redoList, false);
}

void CSculptView::OnRedo()
{
    ReplayLast(m_redoList, m_undoList, true);
}
