// The frame view's paint tools, selection and mouse, driven by synthesized mouse events on the
// view: the exact cells each tool changes, one undo step per drawing, the selection's rubber
// band, tracker and snapping, dragging the matrix, the status texts and the cursors.
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/CommandIds.h"
#include "core/frameview/FramePaint.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/LangTexts.h"
#include "editor/app/SharedState.h"
#include "platform/CommandRouter.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kRed = 0x000000FF; // COLORREF of pure red
constexpr std::uint32_t kInkRef = 0x00336699;
const paint::Bgr kInk = paint::FromColorRef(kInkRef);

struct PaintHost : IFrameViewHost {
    FrameDrawingState drawing;
    std::map<int, QString> status;
    int statusWrites = 0;
    FrameDrawingState DrawingState() const override { return drawing; }
    void SetStatusText(int pane, const QString& text) override
    {
        status[pane] = text;
        ++statusWrites;
    }
    void SetFrameNumber(int) override {}
    void UpdateFrameCount() override {}
};

// '#' where a cell has the ink, '.' where it is black, 'o' any other colour.
std::string picture(const CFrameData& f)
{
    std::string s;
    for (int r = 0; r < f.Height(); ++r) {
        for (int c = 0; c < f.Width(); ++c) {
            paint::Bgr v;
            paint::CellColour(f, {c, r}, v);
            s += v == kInk ? '#' : v == paint::Bgr{} ? '.' : 'o';
        }
        s += '\n';
    }
    return s;
}

// The cells of a picture drawn from a list of cells.
std::string pictureOf(int w, int h, const std::vector<paint::Cell>& cells, const std::vector<paint::Cell>& others = {})
{
    std::string s(std::size_t((w + 1) * h), '.');
    for (int r = 0; r < h; ++r)
        s[std::size_t(r * (w + 1) + w)] = '\n';
    for (const paint::Cell& c : others)
        s[std::size_t(c.r * (w + 1) + c.c)] = 'o';
    for (const paint::Cell& c : cells)
        s[std::size_t(c.r * (w + 1) + c.c)] = '#';
    return s;
}

class FrameViewMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        gc::CommandRouter::instance().reset();
        ASSERT_TRUE(g_frameManager.Add(16, 12));
        view = std::make_unique<CGlowcastView>();
        view->SetHost(&host);
        view->resize(418, 318);
        view->show();
        // Cells of 10 x 10 pixels, the matrix from (120, 90) to (280, 210).
        view->m_zoom = 10;
        view->m_centerX = 200;
        view->m_centerY = 150;
        host.drawing.colour = kInkRef;
    }
    void TearDown() override
    {
        view.reset();
        gc::CommandRouter::instance().reset();
        ResetSharedState();
    }

    // The middle of cell (c, r) in client pixels.
    static QPoint at(int c, int r) { return QPoint(125 + 10 * c, 95 + 10 * r); }
    void send(QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons held)
    {
        QMouseEvent e(t, QPointF(p), QPointF(view->mapToGlobal(p)), b, held, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &e);
    }
    void press(QPoint p) { send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void move(QPoint p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void hover(QPoint p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    void release(QPoint p) { send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void drag(std::initializer_list<QPoint> points)
    {
        const QPoint* p = points.begin();
        press(*p);
        for (++p; p != points.end(); ++p)
            move(*p);
        release(points.end()[-1]);
    }
    CFrameData& frame() { return *g_pFrames->at(g_curFrame); }
    void useTool(int tool, bool filled = false, int pen = 1)
    {
        host.drawing.tool = std::uint16_t(tool);
        host.drawing.filled = filled;
        host.drawing.penWidth = pen;
    }
    // The newest undo step is one rewrite of the current frame, and it is the only step.
    void expectOnePaintStep()
    {
        EXPECT_EQ(view->History().UndoCount(), 1);
        const FrameUndoStep* s = view->History().UndoStep(0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->kind, FrameUndoStep::Rewrite);
        EXPECT_EQ(s->start, g_curFrame);
        EXPECT_EQ(s->count, 1);
    }

    PaintHost host;
    std::unique_ptr<CGlowcastView> view;
};

TEST_F(FrameViewMouse, PencilPressWritesTheCellAndOneUndoStep)
{
    // Cell (3, 4) of a 64 x 48 frame: byte offset 8265 of the body.
    ASSERT_TRUE(g_frameManager.Add(64, 48));
    view->m_zoom = 5; // the matrix from (40, 30)
    useTool(1);
    host.drawing.colour = 0x00332211;
    press(QPoint(40 + 3 * 5 + 2, 30 + 4 * 5 + 2));
    release(QPoint(40 + 3 * 5 + 2, 30 + 4 * 5 + 2));
    const std::uint8_t* b = frame().Body();
    EXPECT_EQ(b[8265], 0x33);
    EXPECT_EQ(b[8266], 0x22);
    EXPECT_EQ(b[8267], 0x11);
    EXPECT_EQ(std::count_if(b, b + frame().BodyBytes(), [](std::uint8_t v) { return v != 0; }), 3);
    expectOnePaintStep();
    view->OnEditUndo();
    const std::uint8_t* u = g_pFrames->at(0)->Body();
    EXPECT_EQ(std::count_if(u, u + g_pFrames->at(0)->BodyBytes(), [](std::uint8_t v) { return v != 0; }), 0);
}

TEST_F(FrameViewMouse, PencilStroke)
{
    useTool(1);
    drag({at(1, 1), at(4, 1), at(4, 3), at(6, 5)});
    EXPECT_EQ(picture(frame()),
              pictureOf(16, 12, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {5, 4}, {6, 5}}));
    expectOnePaintStep();
}

TEST_F(FrameViewMouse, LineShowsOnlyTheLastShape)
{
    // Dragged from (2, 2) through (10, 2) to (10, 10): only the line (2, 2)-(10, 10) stays.
    useTool(2);
    press(at(2, 2));
    move(at(10, 2));
    EXPECT_EQ(picture(frame()), pictureOf(16, 12, {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 2}}));
    move(at(10, 10));
    release(at(10, 10));
    std::vector<paint::Cell> diagonal;
    for (int i = 2; i <= 10; ++i)
        diagonal.push_back({i, i});
    EXPECT_EQ(picture(frame()), pictureOf(16, 12, diagonal));
    expectOnePaintStep();
    view->OnEditUndo();
    EXPECT_EQ(picture(frame()), pictureOf(16, 12, {}));
    view->OnEditRedo();
    EXPECT_EQ(picture(frame()), pictureOf(16, 12, diagonal));
}

TEST_F(FrameViewMouse, RectangleFilledAndHollow)
{
    useTool(3, true);
    // The box leaves the column and row of the pointer out.
    drag({at(2, 1), at(3, 3), at(6, 5)});
    std::vector<paint::Cell> filled;
    for (int r = 1; r <= 4; ++r)
        for (int c = 2; c <= 5; ++c)
            filled.push_back({c, r});
    EXPECT_EQ(picture(frame()), pictureOf(16, 12, filled));
    expectOnePaintStep();

    view->OnEditUndo();
    view->ClearUndo();
    useTool(3, false);
    drag({at(13, 10), at(8, 6)});
    std::vector<paint::Cell> outline;
    for (int c = 8; c <= 12; ++c)
        outline.push_back({c, 6}), outline.push_back({c, 9});
    for (int r = 7; r <= 8; ++r)
        outline.push_back({8, r}), outline.push_back({12, r});
    EXPECT_EQ(picture(frame()), pictureOf(16, 12, outline));
    expectOnePaintStep();

    // A pen of two cells: the outline two cells thick, inside the box.
    view->OnEditUndo();
    view->ClearUndo();
    useTool(3, false, 2);
    drag({at(0, 0), at(6, 6)});
    std::vector<paint::Cell> thick;
    for (int r = 0; r <= 5; ++r)
        for (int c = 0; c <= 5; ++c)
            if (r < 2 || r > 3 || c < 2 || c > 3)
                thick.push_back({c, r});
    EXPECT_EQ(picture(frame()), pictureOf(16, 12, thick));
}

TEST_F(FrameViewMouse, Ellipse)
{
    useTool(4, false);
    drag({at(3, 2), at(8, 7)});
    EXPECT_EQ(picture(frame()), pictureOf(16, 12,
                                          {{4, 2}, {5, 2}, {6, 2}, {3, 3}, {7, 3}, {3, 4}, {7, 4}, {3, 5}, {7, 5},
                                           {4, 6}, {5, 6}, {6, 6}}));
    expectOnePaintStep();
}

TEST_F(FrameViewMouse, FloodFillStaysInsideItsWall)
{
    // A wall of another colour around cells (2..4, 2..3), with a diagonal gap at its corner.
    const paint::Bgr wall{10, 200, 30};
    std::vector<paint::Cell> walls;
    for (int c = 1; c <= 5; ++c)
        walls.push_back({c, 1}), walls.push_back({c, 4});
    walls.push_back({1, 2});
    walls.push_back({1, 3});
    walls.push_back({5, 2});
    walls.push_back({5, 3});
    walls.erase(walls.begin()); // (1, 1) open: the inside touches the outside only at a corner
    for (const paint::Cell& c : walls)
        paint::SetCell(frame(), c, wall);
    useTool(5);
    drag({at(3, 2)});
    std::vector<paint::Cell> inside;
    for (int r = 2; r <= 3; ++r)
        for (int c = 2; c <= 4; ++c)
            inside.push_back({c, r});
    EXPECT_EQ(picture(frame()), pictureOf(16, 12, inside, walls));
    expectOnePaintStep();

    // Filling it again with the same colour changes nothing and records nothing more.
    drag({at(3, 3)});
    EXPECT_EQ(view->History().UndoCount(), 1);
    EXPECT_EQ(picture(frame()), pictureOf(16, 12, inside, walls));
}

TEST_F(FrameViewMouse, PressOutsideTheMatrixPaintsNothing)
{
    useTool(1);
    // Less than one cell left of and above the matrix: outside.
    drag({QPoint(115, 95), QPoint(115, 85)});
    useTool(5);
    drag({QPoint(125, 85)});
    useTool(3, true);
    drag({QPoint(300, 100)});
    EXPECT_EQ(picture(frame()), pictureOf(16, 12, {}));
    EXPECT_EQ(view->History().UndoCount(), 0);
    // A move with the button held but no press in the view draws nothing.
    move(at(3, 3));
    move(at(5, 5));
    EXPECT_EQ(picture(frame()), pictureOf(16, 12, {}));
}

TEST_F(FrameViewMouse, LineFromOutsideIsClipped)
{
    useTool(2);
    drag({QPoint(95, 115), at(3, 2)}); // from cell (-3, 2)
    EXPECT_EQ(picture(frame()), pictureOf(16, 12, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}));
}

TEST_F(FrameViewMouse, DrawingStopsWhenTheCurrentFrameChanges)
{
    g_pFrames->push_back(std::make_unique<CFrameData>(16, 12, nullptr));
    useTool(2);
    press(at(1, 1));
    move(at(4, 1));
    g_curFrame = 1; // playback moved on
    move(at(8, 1));
    release(at(8, 1));
    EXPECT_EQ(picture(*g_pFrames->at(0)), pictureOf(16, 12, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    EXPECT_EQ(picture(*g_pFrames->at(1)), pictureOf(16, 12, {}));
}

TEST_F(FrameViewMouse, MiniModePaintsTheExpandedFrame)
{
    theApp.m_mini = true;
    frame().ReleaseBody();
    ASSERT_FALSE(frame().HasBody());
    useTool(1);
    drag({at(2, 2), at(4, 2)});
    ASSERT_TRUE(frame().HasBody());
    EXPECT_EQ(picture(frame()), pictureOf(16, 12, {{2, 2}, {3, 2}, {4, 2}}));
}

TEST_F(FrameViewMouse, StatusPanesShowTheCellAndItsColour)
{
    paint::SetCell(frame(), {0, 0}, paint::FromColorRef(kRed));
    hover(at(0, 0));
    EXPECT_EQ(host.status[1], QStringLiteral("X: 1, Y: 1"));
    EXPECT_EQ(host.status[3], QStringLiteral("R:255, G:  0, B:  0"));
    hover(at(15, 11));
    EXPECT_EQ(host.status[1], QStringLiteral("X: 16, Y: 12"));
    EXPECT_EQ(host.status[3], QStringLiteral("R:  0, G:  0, B:  0"));
    // Outside the matrix the panes keep their texts.
    const int writes = host.statusWrites;
    hover(QPoint(119, 95));
    EXPECT_EQ(host.statusWrites, writes);
}

TEST_F(FrameViewMouse, DraggingMovesTheMatrix)
{
    useTool(0);
    press(QPoint(50, 50));
    EXPECT_EQ(view->m_dragging, 1);
    EXPECT_EQ(view->CursorIdAt(50, 50), 200);
    move(QPoint(70, 45));
    EXPECT_EQ(view->m_centerX, 220);
    EXPECT_EQ(view->m_centerY, 145);
    move(QPoint(60, 45));
    EXPECT_EQ(view->m_centerX, 210);
    release(QPoint(60, 45));
    EXPECT_EQ(view->m_dragging, 0);
    EXPECT_EQ(view->CursorIdAt(60, 45), 0);
    // A tool index outside 0..5 is the selection tool.
    host.drawing.tool = 9;
    press(QPoint(60, 45));
    EXPECT_EQ(view->m_dragging, 1);
    release(QPoint(60, 45));
}

TEST_F(FrameViewMouse, RubberBandSelectsSnappedCells)
{
    useTool(0);
    view->OnBlockTool();
    ASSERT_EQ(view->m_blockMode, 1);
    EXPECT_TRUE(view->m_selection.IsEmpty());
    EXPECT_EQ(view->CursorIdAt(200, 150), 150);
    // From x 123 to 167 with cells of 10 and the matrix at 120: columns 0 to 4.
    press(QPoint(123, 113));
    move(QPoint(150, 130));
    move(QPoint(167, 138));
    release(QPoint(167, 138));
    EXPECT_EQ(view->m_selection, (CellRect{0, 2, 5, 5}));
    EXPECT_EQ(host.status[2], gcFormat(g_langTexts.m_fmtBlock, 0, 2, 5, 3));
    EXPECT_EQ(view->m_dragging, 0);
    EXPECT_EQ(view->History().UndoCount(), 0);

    // A band beyond the matrix on all sides: the whole matrix.
    view->OnBlockTool();
    view->OnBlockTool();
    EXPECT_TRUE(view->m_selection.IsEmpty());
    drag({QPoint(5, 5), QPoint(200, 100), QPoint(395, 295)});
    EXPECT_EQ(view->m_selection, (CellRect{0, 0, 16, 12}));
    EXPECT_EQ(host.status[2], QStringLiteral("Block(0,0,16,12)"));
}

TEST_F(FrameViewMouse, SmallBandsSelectOneColumn)
{
    useTool(0);
    view->OnBlockTool();
    drag({QPoint(121, 101), QPoint(128, 104)});
    EXPECT_EQ(view->m_selection, (CellRect{0, 1, 1, 2}));
    view->OnBlockTool();
    view->OnBlockTool();
    drag({QPoint(126, 101), QPoint(129, 104)});
    EXPECT_EQ(view->m_selection.left, 1);
    EXPECT_EQ(view->m_selection.right, 2);
    // A click without moving selects nothing.
    view->OnBlockTool();
    view->OnBlockTool();
    drag({QPoint(150, 150)});
    EXPECT_TRUE(view->m_selection.IsEmpty());
    EXPECT_EQ(view->m_dragging, 0);
}

TEST_F(FrameViewMouse, TrackerMovesAndResizesTheSelection)
{
    useTool(0);
    view->m_blockMode = 1;
    view->m_selection = CellRect{2, 2, 6, 5}; // pixels 140..180 x 110..140
    // Inside: the tracker moves it by whole cells.
    EXPECT_EQ(view->CursorIdAt(160, 125), 1008);
    drag({QPoint(160, 125), QPoint(183, 138)});
    EXPECT_EQ(view->m_selection, (CellRect{4, 3, 8, 6}));
    // The bottom-right handle (3 pixels outside the corner at 200, 150).
    EXPECT_EQ(view->CursorIdAt(201, 151), 1002);
    drag({QPoint(201, 151), QPoint(231, 171)});
    EXPECT_EQ(view->m_selection, (CellRect{4, 3, 11, 8}));
    // A press off the tracker drags the matrix.
    press(QPoint(30, 30));
    EXPECT_EQ(view->m_dragging, 1);
    EXPECT_EQ(view->CursorIdAt(30, 30), 150);
    move(QPoint(40, 30));
    release(QPoint(40, 30));
    EXPECT_EQ(view->m_centerX, 210);
    EXPECT_EQ(view->m_selection, (CellRect{4, 3, 11, 8}));
}

TEST_F(FrameViewMouse, BlockToolCommand)
{
    view->m_selection = CellRect{1, 1, 4, 4};
    gc::CmdUI ui(cmd::FrameViewBlockTool);
    ASSERT_TRUE(view->OnUpdateCommand(ui));
    EXPECT_TRUE(ui.enabled());
    EXPECT_EQ(ui.check(), 0);
    EXPECT_TRUE(view->OnCommand(cmd::FrameViewBlockTool));
    EXPECT_EQ(view->m_blockMode, 1);
    EXPECT_TRUE(view->m_selection.IsEmpty()); // always empty when switched on
    gc::CmdUI ui2(cmd::FrameViewBlockTool);
    view->OnUpdateCommand(ui2);
    EXPECT_EQ(ui2.check(), 1);
    EXPECT_TRUE(view->OnCommand(cmd::FrameViewBlockTool));
    EXPECT_EQ(view->m_blockMode, 0);
}

TEST_F(FrameViewMouse, CursorsByTool)
{
    const int expected[] = {0, 243, 138, 138, 138, 147};
    for (int tool = 0; tool <= 5; ++tool) {
        useTool(tool);
        EXPECT_EQ(view->CursorIdAt(200, 150), expected[tool]) << tool;
    }
    useTool(0);
    view->m_blockMode = 1;
    view->m_selection = CellRect{2, 2, 6, 5};
    EXPECT_EQ(view->CursorIdAt(30, 30), 0);
    EXPECT_EQ(view->CursorIdAt(137, 107), 1000); // top-left handle
    EXPECT_EQ(view->CursorIdAt(160, 108), 1004); // top handle
}

TEST_F(FrameViewMouse, SelectionFollowsASmallerMatrix)
{
    view->m_blockMode = 1;
    view->m_selection = CellRect{10, 8, 16, 12};
    ASSERT_TRUE(g_frameManager.Add(12, 10));
    view->OnFrameSetChanged();
    EXPECT_EQ(view->m_selection, (CellRect{10, 8, 12, 10}));
    // Used where the matrix changed without a notice, it is held all the same.
    theApp.m_cols = 11;
    EXPECT_EQ(view->Selection(), (CellRect{10, 8, 11, 10}));
    EXPECT_EQ(view->WorkArea(), (CellRect{10, 8, 11, 10}));
}

} // namespace
