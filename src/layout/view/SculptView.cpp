// The layout view's window: construction, drawing, scroll bars, zoom and panning.
#include "layout/view/SculptView.h"

#include "core/model/CommandIds.h"
#include "core/model/CtrlData.h"
#include "core/model/GlowcastApp.h"
#include "layout/file/LayoutFile.h"
#include "layout/file/PinSets.h"
#include "layout/view/SculptOption.h"
#include "layout/view/ToolCursors.h"
#include "platform/LFile.h"
#include "platform/PaintEditWatch.h"

#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>
#include <QWheelEvent>

#include <algorithm>

using namespace layoutview;

namespace {

// Reduces Qt's slider actions to the view's scroll codes. SliderMove is a drag of the thumb; jumps
// to either end of the bar have no code of their own and become Other.
ScrollCode CodeOfAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollCode::LineBack;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollCode::LineForward;
    case QAbstractSlider::SliderPageStepSub: return ScrollCode::PageBack;
    case QAbstractSlider::SliderPageStepAdd: return ScrollCode::PageForward;
    case QAbstractSlider::SliderMove: return ScrollCode::Track;
    default: return ScrollCode::Other;
    }
}

} // namespace

CSculptView::CSculptView(QWidget* parent) : QWidget(parent)
{
    // Qt then leaves the background unerased, so every pixel has to be painted: Render fills the
    // drawing area, the two bars cover their strips and paintEvent fills the corner between them.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true); // the band of click, move, click follows the pointer
    theApp.m_sphere = 0;
    // A 0 in either size means that none is set yet. Both are then read again, with 24 rows and 32
    // columns where the settings have no entry.
    if (theApp.m_rows == 0 || theApp.m_cols == 0) {
        const LFile ini(theApp.SettingsPath(), QStringLiteral("Main"));
        theApp.m_rows = ini.GetInt(QStringLiteral("Rows"), 24);
        theApp.m_cols = ini.GetInt(QStringLiteral("cols"), 32);
    }
    layout::LayoutGrid grid = layout::NewLayoutGrid(theApp.m_cols, theApp.m_rows, false);
    TakeGrid(grid);
    SetUpPinSets();

    // The window's creation: the scroll bars, the view registered, the last layout loaded and
    // the grid centred once the window is shown.
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_hScroll->setObjectName(QStringLiteral("item%1").arg(kHScrollId));
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_vScroll->setObjectName(QStringLiteral("item%1").arg(kVScrollId));
    for (QScrollBar* bar : {m_hScroll, m_vScroll}) {
        bar->setGeometry(0, 0, 11, 11);
        bar->setFocusPolicy(Qt::NoFocus);
        const bool horizontal = bar == m_hScroll;
        // Qt emits actionTriggered before the bar's value changes, so OnScroll can still replace
        // the bar's own step. The slider position is passed on for a drag alone; the other actions
        // send 0.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, horizontal](int action) {
            const int position = action == QAbstractSlider::SliderMove ? bar->sliderPosition() : 0;
            OnScroll(horizontal, CodeOfAction(action), position);
        });
    }
    m_hScroll->setRange(1, m_cellSize * theApp.m_cols);
    m_vScroll->setRange(1, m_cellSize * theApp.m_rows);
    theApp.m_pSculptView = this;
    SetLayoutViewServices(this);
    // A remembered layout that is there but cannot be opened is named with the system's reason,
    // as a reader's refusal is; one that is gone since is left without a word.
    const bool tellCannotOpen = !theApp.m_sculptFile.isEmpty() && QFileInfo::exists(theApp.m_sculptFile);
    // A failed load counts here when it also left no controller. If the list has entries, the view
    // goes on with them and keeps the file name.
    if (!LoadLayout(theApp.m_sculptFile, tellCannotOpen) && g_ctrlData.empty()) {
        // The remembered layout could not be read (the message has said why): the view
        // starts with an empty layout of no file, so that a save asks for a path instead of
        // putting the empty layout over the file that is there.
        theApp.m_sculptFile.clear();
        g_ctrlData.push_back(std::make_unique<CCtrlData>());
    }
    // Queued, so it runs from the event loop after the constructor has returned. If the view is
    // still hidden then, FitToWindow notes the wish and showEvent carries it out. The call is
    // dropped if the view is destroyed first.
    QMetaObject::invokeMethod(this, [this] { FitToWindow(); }, Qt::QueuedConnection);
}

CSculptView::~CSculptView()
{
    // The pointer, like the services below, is withdrawn if it still names this view; one
    // registered later by another view stays.
    if (theApp.m_pSculptView == this)
        theApp.m_pSculptView = nullptr;
    if (LayoutViewServices() == static_cast<ILayoutViewServices*>(this))
        SetLayoutViewServices(nullptr);
    ClearUndo();
    ClearRedo();
    ClearPattern();
    g_ctrlData.clear();
    ClearPinSets();
}

// Makes g the view's grid. The cells are copied but sphereRowLeds is moved out, so the caller must
// not rely on that part of g afterwards. The mask is fitted last, when the new row and column
// counts are in place.
void CSculptView::TakeGrid(layout::LayoutGrid& g)
{
    m_gridRows = g.rows;
    m_gridCols = g.cols;
    m_cells.assign(g.cells.begin(), g.cells.end());
    m_pictureRect = g.pictureRect;
    m_sphereRowLeds = std::move(g.sphereRowLeds);
    FitMaskToGrid();
}

// ---------------------------------------------------------------- drawing

GridPlacement CSculptView::Placement() const
{
    // A snapshot by value: it does not follow later changes of the origin or cell size, so take a
    // new one after changing either.
    return {m_gridCols, m_gridRows, m_cellSize, m_originX, m_originY};
}

// Origin and cell size are parameters, so a caller can draw at another place or scale than the
// window's. The scene points at g_ctrlData and the picture instead of owning them and is meant for
// this one call.
void CSculptView::DrawLayout(QImage& target, const QRect& area, int originX, int originY, int cellSize)
{
    LayoutScene s;
    s.cols = m_gridCols;
    s.rows = m_gridRows;
    s.ctrls = &g_ctrlData;
    s.picture = m_hPicture.isNull() ? nullptr : &m_hPicture;
    s.pictureRect = m_pictureRect;
    s.showPicture = m_showPicture != 0;
    s.showOutline = m_showOutline != 0;
    s.showGridMarks = m_showGridMarks != 0;
    s.showWiring = m_showWiring != 0;
    s.sphere = theApp.m_sphere == 1;
    s.sphereRowLeds = m_sphereRowLeds;
    // What is being dragged is drawn as a ghost: tool 11 carries a single lamp, tool 7 the
    // selected lamps of the current controller. Without a current controller tool 7 shows no
    // ghost.
    if (m_dragging && m_tool == 11) {
        s.ghost.kind = DragGhost::Kind::OneLamp;
        s.ghost.port = m_movePort;
        s.ghost.point = m_movePoint;
    } else if (m_dragging && m_tool == 7 && CurrentCtrl()) {
        s.ghost.kind = DragGhost::Kind::Selection;
        s.ghost.ctrl = CurrentCtrl();
        s.ghost.ports = m_selPorts;
        s.ghost.points = m_selPoints;
        s.ghost.selLeft = m_selRect[0];
        s.ghost.selTop = m_selRect[1];
    }
    s.ghost.dragX = m_dragX;
    s.ghost.dragY = m_dragY;
    m_painter.Draw(target, area, s, originX, originY, cellSize);
}

void CSculptView::DrawPatternPreview(QImage& target, int x, int y)
{
    // The line count and the lines can disagree: ClearPattern empties the lines and leaves the
    // count. The smaller of the two is used and a negative count becomes 0, so a count of 12 with
    // no lines gives an empty span.
    const std::size_t n = std::min<std::size_t>(m_patternLines.size(), std::size_t(std::max<int>(0, m_patternLineCount)));
    // The namespace must be written out, since the member of the same name hides the free function
    // here.
    layoutview::DrawPatternPreview(target, std::span(m_patternLines.data(), n), m_patternRect[0], m_patternRect[1], x, y,
                                   m_cellSize);
}

void CSculptView::Render(QImage& target)
{
    const int w = std::max(0, width() - kScrollBarSize);
    const int h = std::max(0, height() - kScrollBarSize);
    // The caller's image is kept between calls and made anew when its size or format no longer
    // fits. A window no larger than its scroll bars gives a size of 0 and a null image, on which
    // nothing is drawn.
    if (target.width() != w || target.height() != h || target.format() != QImage::Format_RGB32)
        target = QImage(w, h, QImage::Format_RGB32);
    if (target.isNull())
        return;
    target.fill(0xFF000000u);
    DrawLayout(target, target.rect(), m_originX, m_originY, m_cellSize);
    if (m_tool == 8)
        DrawPatternPreview(target, m_bandCol, m_bandRow);
    // The overlays come after the layout so that they lie on top of it. The band runs from the
    // anchor cell to the band cell, while tool 10 frames the anchor cell alone.
    if (m_selState == 1 && m_tool < 8)
        DrawRubberBand(target, Placement(), m_anchorCol, m_anchorRow, m_bandCol, m_bandRow);
    if (m_selState == 1 && m_tool == 10)
        DrawCellFrame(target, Placement(), m_anchorCol, m_anchorRow);
}

void CSculptView::paintEvent(QPaintEvent*)
{
    // The whole picture is composed off screen and copied in one go, so no half-drawn state shows.
    Render(m_backBuffer);
    QPainter p(this);
    if (!m_backBuffer.isNull())
        p.drawImage(0, 0, m_backBuffer);
    p.fillRect(width() - kScrollBarSize, height() - kScrollBarSize, kScrollBarSize, kScrollBarSize,
               QColor(192, 192, 192));
}

// ---------------------------------------------------------------- scroll bars, zoom, panning

void CSculptView::resizeEvent(QResizeEvent*)
{
    const int w = width(), h = height();
    m_hScroll->setGeometry(0, h - kScrollBarSize, std::max(0, w - kScrollBarSize), kScrollBarSize);
    m_vScroll->setGeometry(w - kScrollBarSize, 0, kScrollBarSize, std::max(0, h - kScrollBarSize));
    // A page is half the window, at least 1: a view 800 wide gets a page step of 400.
    m_hScroll->setPageStep(std::max(1, w / 2));
    m_vScroll->setPageStep(std::max(1, h / 2));
}

void CSculptView::SetOrigin(Origin o)
{
    m_originX = o.x;
    m_originY = o.y;
}

void CSculptView::UpdateScrollBars()
{
    const GridPlacement g = Placement();
    // The bars follow the origin here, not the other way round, so their signals are held back.
    // The ranges are set before the values because setValue clamps to the range in force.
    const QSignalBlocker bh(m_hScroll), bv(m_vScroll);
    m_hScroll->setRange(0, g.GridWidth());
    m_vScroll->setRange(0, g.GridHeight());
    m_hScroll->setValue(HScrollPosition(g));
    m_vScroll->setValue(VScrollPosition(g));
}

void CSculptView::OnScroll(bool horizontal, ScrollCode code, int position)
{
    QScrollBar* bar = horizontal ? m_hScroll : m_vScroll;
    // During a bar action value() still holds the position from before it, which is the base for
    // line and page steps.
    const int current = bar->value();
    const std::optional<int> target = ScrollTarget(code, position, current, horizontal ? width() : height());
    if (!target) {
        // The bar stays where it was: the view decides, not the bar's own step.
        bar->setSliderPosition(current);
        return;
    }
    // Clamped before use, so that the origin computed below and the bar agree at both ends of the
    // range. One axis changes; the other origin stays.
    const int pos = std::clamp(*target, bar->minimum(), bar->maximum());
    bar->setSliderPosition(pos);
    if (horizontal)
        m_originX = OriginXForHScroll(Placement(), pos);
    else
        m_originY = OriginYForVScroll(Placement(), pos);
    update();
}

void CSculptView::OnHScroll(ScrollCode code, int position)
{
    OnScroll(true, code, position);
}

void CSculptView::OnVScroll(ScrollCode code, int position)
{
    OnScroll(false, code, position);
}

void CSculptView::ZoomAt(int x, int y, int newCellSize)
{
    newCellSize = std::clamp(newCellSize, kMinCellSize, kMaxCellSize);
    if (newCellSize == m_cellSize)
        return;
    // The order matters: ZoomOrigin needs the old cell size, which Placement() still reports here,
    // together with the new one. Setting m_cellSize first would lose the old scale.
    SetOrigin(ZoomOrigin(x, y, Placement(), newCellSize, width(), height()));
    m_cellSize = newCellSize;
    // The pointer jumps to the middle of the view, so a following wheel step zooms about the
    // middle. A request that changes nothing, as at the smallest or largest size, has returned
    // above and leaves the pointer alone.
    if (isVisible())
        QCursor::setPos(mapToGlobal(QPoint(width() / 2, height() / 2)));
    UpdateScrollBars();
    update();
}

void CSculptView::wheelEvent(QWheelEvent* e)
{
    const QPoint delta = e->angleDelta();
    // A purely horizontal wheel movement is no zoom; ignoring the event offers it to the parent
    // widget.
    if (delta.y() == 0 && delta.x() != 0) {
        e->ignore();
        return;
    }
    const QPoint at = e->position().toPoint();
    ZoomAt(at.x(), at.y(), WheelZoom(m_cellSize, delta.y() >= 0));
    e->accept();
}

void CSculptView::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    if (e->button() == Qt::MiddleButton) {
        const QPoint at = e->position().toPoint();
        // Keeps the distance from origin to pointer, so the grabbed point stays under the pointer.
        // A press at x 300 with the origin at 100 stores 200; moving to 310 puts the origin at
        // 110.
        m_panDX = at.x() - m_originX;
        m_panDY = at.y() - m_originY;
        m_panning = true;
        setCursor(Qt::ClosedHandCursor);
        e->accept();
        return;
    }
    if (e->button() == Qt::LeftButton)
        OnLeftPress(e);
    if (e->button() == Qt::RightButton) {
        const QPoint cell = CellAt(int(e->position().x()), int(e->position().y()));
        OnRightPress(cell.x(), cell.y());
    }
    QWidget::mousePressEvent(e);
}

void CSculptView::mouseMoveEvent(QMouseEvent* e)
{
    if (m_panning && (e->buttons() & Qt::MiddleButton)) {
        const QPoint at = e->position().toPoint();
        m_originX = at.x() - m_panDX;
        m_originY = at.y() - m_panDY;
        update();
        e->accept();
        return;
    }
    const QPoint at = e->position().toPoint();
    UpdateToolCursor(at.x(), at.y());
    // A move that scrolled the view ends here, so the band keeps its old end cell until a later
    // move that does not scroll.
    if (IsRegionTool(m_tool) && m_selState == 1 && EdgeScrollStep(at.x(), at.y())) {
        e->accept();
        return;
    }
    const QPoint cell = CellAt(at.x(), at.y());
    if (IsRegionTool(m_tool) && m_selState == 1) {
        m_bandCol = cell.x();
        m_bandRow = cell.y();
        update();
    } else if (m_tool == kToolPaste) {
        // The pattern preview follows the pointer, anchored at the centre of its cell.
        const GridPlacement g = Placement();
        // For the paste tool the band members hold the centre coordinates of the cell, whereas
        // region tools keep cell indexes in them. Comparing first avoids a repaint while the
        // pointer stays within one cell.
        const int x = g.CentreX(cell.x()), y = g.CentreY(cell.y());
        if (x != m_bandCol || y != m_bandRow) {
            m_bandCol = x;
            m_bandRow = y;
            update();
        }
    }
    ShowPointerStatus(cell.x(), cell.y());
    if ((m_tool == kToolMoveLamp || m_tool == kToolSelect) && m_dragging) {
        // The grab offset is taken off, so the ghost keeps its place relative to the pointer;
        // DrawLayout hands these values to the scene.
        m_dragX = at.x() - m_grabDX;
        m_dragY = at.y() - m_grabDY;
        update();
    }
    QWidget::mouseMoveEvent(e);
}

bool CSculptView::EdgeScrollStep(int x, int y)
{
    const int w = std::max(0, width() - kScrollBarSize);
    const int h = std::max(0, height() - kScrollBarSize);
    if (!NearScrollEdge(x, y, w, h))
        return false;
    // Near an edge every second call scrolls. The calls between return false, which lets
    // mouseMoveEvent move the band's end to the cell now under the pointer; scrolling each time
    // would leave the band behind.
    m_edgeToggle = !m_edgeToggle;
    if (!m_edgeToggle)
        return false;
    SetOrigin(EdgeScrollOrigin(Placement(), x, y, w, h));
    UpdateScrollBars();
    update();
    return true;
}

void CSculptView::UpdateToolCursor(int x, int y)
{
    // A pan or a drag keeps the cursor it has. Otherwise m_cursorShown remembers the last choice,
    // so setCursor is not called on each mouse move.
    if (m_panning || m_dragging)
        return;
    const bool inArea = x < width() - kScrollBarSize && y < height() - kScrollBarSize;
    const int want = inArea ? ToolCursor(ToolStateNow()) : 0;
    if (want == m_cursorShown)
        return;
    m_cursorShown = want;
    setCursor(inArea ? LayoutToolCursor(want) : QCursor(Qt::ArrowCursor));
}

void CSculptView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::MiddleButton && m_panning) {
        m_panning = false;
        m_cursorShown = 0;
        UpdateToolCursor(int(e->position().x()), int(e->position().y()));
        e->accept();
        return;
    }
    if (e->button() == Qt::LeftButton)
        OnLeftRelease(e);
    QWidget::mouseReleaseEvent(e);
}

void CSculptView::keyPressEvent(QKeyEvent* e)
{
    OnKeyDown(e->key(), e->modifiers() & Qt::ControlModifier, e->modifiers() & Qt::ShiftModifier);
    // Keys not in the table are ignored and not passed on either.
    e->accept();
}

// Looks the key up and carries out its action. View changes happen at once, while tools and most
// commands are posted to the router and run later. The result is false for a key without an
// action; keyPressEvent accepts the event either way.
bool CSculptView::OnKeyDown(int key, bool ctrl, bool shift)
{
    const KeyAction k = LookupKey(key, ctrl, shift);
    switch (k.kind) {
    case KeyKind::Ignored: return false;
    case KeyKind::Zoom: {
        // About the pointer; a key pressed while the pointer is beside the view (over the
        // option window, say) zooms about the middle of the view.
        QPoint at = mapFromGlobal(QCursor::pos());
        if (!rect().contains(at))
            at = rect().center();
        ZoomAt(at.x(), at.y(), k.value > 0 ? PlusKeyZoom(m_cellSize) : MinusKeyZoom(m_cellSize));
        return true;
    }
    case KeyKind::Pan: {
        // Any key other than Up, Down and Left counts as Right, so the key table must give Pan to
        // arrow keys alone.
        const Arrow a = key == Qt::Key_Up     ? Arrow::Up
                        : key == Qt::Key_Down ? Arrow::Down
                        : key == Qt::Key_Left ? Arrow::Left
                                              : Arrow::Right;
        SetOrigin(ArrowPan(Placement(), a, ctrl, shift, width(), height()));
        UpdateScrollBars();
        update();
        return true;
    }
    case KeyKind::Tool:
        // A tool key goes the way of the tool's command, so its rule (the pattern tool needs
        // a pattern) holds for both.
        gc::CommandRouter::instance().postCommand(CommandOfTool(k.value));
        return true;
    case KeyKind::Command:
        if (k.value == cmd::LayoutCenter) { // the view's own: no need to wait for the queue
            OnCenter();
            return true;
        }
        gc::CommandRouter::instance().postCommand(k.value);
        return true;
    case KeyKind::MainCommand: gc::CommandRouter::instance().postCommand(k.value); return true;
    case KeyKind::MirrorLeftRight:
    case KeyKind::MirrorTopBottom:
        // Mirrors the stored pattern itself, not the lamps of the layout, and begins no undo step.
        // The last argument is true for left-right and false for top-bottom.
        MirrorPattern(m_patternLines, m_patternRect[0], m_patternRect[1], m_patternRect[2], m_patternRect[3],
                      k.kind == KeyKind::MirrorLeftRight);
        update();
        return true;
    case KeyKind::SelectPort:
        // The selection is made in the option window's own list. Without that window, or with a
        // row past the end of the list, it stays as it is.
        if (m_pOption && m_pOption->m_portList && k.value < m_pOption->m_portList->rowCount()) {
            m_pOption->m_portList->clearSelection();
            m_pOption->m_portList->selectRow(k.value);
        }
        update();
        return true;
    }
    return false;
}

void CSculptView::OnCenter()
{
    // The zoom is kept; FitToWindow is the one that also chooses a cell size.
    SetOrigin(CentreOrigin(width(), height()));
    update();
}

void CSculptView::FitToWindow()
{
    // A hidden view may not have its final size yet, and fitting to it would give a wrong cell
    // size. The request is kept in m_fitPending for showEvent.
    if (!isVisible()) {
        m_fitPending = true;
        return;
    }
    m_fitPending = false;
    // The cell size comes before the scroll bars, whose ranges are worked out from it.
    m_cellSize = FitCellSize(m_gridCols, m_gridRows, width(), height());
    SetOrigin(CentreOrigin(width(), height()));
    UpdateScrollBars();
    update();
}

void CSculptView::showEvent(QShowEvent* e)
{
    // The view already counts as visible when this event arrives, so FitToWindow goes through
    // instead of postponing itself again.
    QWidget::showEvent(e);
    if (m_fitPending)
        FitToWindow();
}

void CSculptView::CenterOnPort(int port)
{
    const CCtrlData* ctrl = CurrentCtrl();
    // The port must be a valid index and also lie below the controller's own port count.
    // Otherwise, or for a port without lamps, the view does not move.
    if (!ctrl || !IsPortIndex(port) || port >= ctrl->m_portCount)
        return;
    const auto& lamps = ctrl->m_ports[std::size_t(port)];
    if (lamps.empty())
        return;
    // The port's first lamp stands for the whole port. A lamp packs two cell coordinates in 32
    // bits, the low half passed first: 0x00030005 gives 5 and 3.
    SetOrigin(OriginOnCell(Placement(), int(lamps[0] & 0xFFFF), int(lamps[0] >> 16), width(), height()));
    update();
}

// ---------------------------------------------------------------- current controller, undo, pattern

int CSculptView::CurrentController() const
{
    if (!m_pOption)
        return -1;
    const int i = m_pOption->CurrentController();
    // The list's selection and g_ctrlData can differ in length, so an index without a controller
    // becomes -1 and callers need no range check of their own.
    return i >= 0 && std::size_t(i) < g_ctrlData.size() ? i : -1;
}

// Null without an option window or a valid selection, so test the result. g_ctrlData owns the
// controller: fetch the pointer again after controllers were deleted or loaded instead of keeping
// it.
CCtrlData* CSculptView::CurrentCtrl() const
{
    const int i = CurrentController();
    return i < 0 ? nullptr : g_ctrlData[std::size_t(i)].get();
}

// Opens an empty step for the caller to fill. Redo steps are dropped because they belong to the
// state before this new edit, and the layout counts as modified from here on, even if nothing is
// added. The list owns the step; the returned pointer survives further steps being added but not
// ClearUndo.
UndoList* CSculptView::BeginUndoStep(std::uint8_t kind)
{
    ClearRedo();
    auto step = std::make_unique<UndoList>();
    step->kind = kind;
    m_undoList.push_back(std::move(step));
    m_modified = 1;
    return m_undoList.back().get();
}

void CSculptView::ClearUndo()
{
    m_undoList.clear();
}

void CSculptView::ClearRedo()
{
    m_redoList.clear();
}

Occupancy CSculptView::Cells()
{
    // Points at m_cells with the current size beside it, so a value kept across TakeGrid would
    // hold the old dimensions. Ask for it at each use.
    return Occupancy{&m_cells, m_gridCols, m_gridRows};
}

void CSculptView::DeleteController(int index)
{
    // Qualified because the member hides the free function, as with the pattern preview. No undo
    // step is begun here.
    layoutview::DeleteController(g_ctrlData, index, Cells());
}

void CSculptView::ClearPattern()
{
    m_patternLines.clear();
}

// Set m_patternLineCount before calling: it decides how many lines there are, and 0 or less gives
// none. Clearing before resizing makes each line start empty instead of keeping old cells. The
// reference is to the member itself, so a later ClearPattern empties what the caller holds.
std::vector<std::vector<std::uint32_t>>& CSculptView::AllocPatternLines()
{
    m_patternLines.clear();
    if (m_patternLineCount > 0)
        m_patternLines.resize(std::size_t(m_patternLineCount));
    return m_patternLines;
}
