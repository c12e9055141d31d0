// The effect window as a user works with it (offscreen): drawing with the mouse, picking,
// moving and resizing by grips, the Tool panel and its layers, undo and redo, the map grid,
// the composed picture, and playback with music on the frame clock.
#include "canvas/DlgDrawTool.h"
#include "canvas/DlgMapGrid.h"
#include "canvas/EffectView.h"
#include "EffectWindowSession.h"
#include "canvas/MusicPlayer.h"
#include "canvas/shapes/Layer.h"
#include "canvas/shapes/LayerRender.h"
#include "core/controls/FontDialogEx.h"
#include "editor/document/GlowcastDoc.h"
#include "editor/app/SharedState.h"
#include "core/model/CommandIds.h"
#include "editor/mainframe/DlgMF.h"
#include "editor/mainframe/MainFrame.h"
#include "editor/mainframe/ProgStatusBar.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "platform/CommandRouter.h"
#include "platform/Restart.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the effect window with simulated mouse and key input and router commands, then checks
// shapes, selection, undo steps, panel texts and rendered pixels. The fixture brings up the main
// window with two frame sets of 10 and 25 frames, puts a hand-moved clock in place of the real one
// and sends music calls to a log that tests read back. View, panel, layer list and frame manager
// are shared state, partly global, so the steps inside a test build on one another and their order
// matters. Zoom 1 and offset 0 let mouse positions double as canvas coordinates until a test
// changes them.
struct MusicLog {
    QStringList calls;
    bool openFails = false;
};

// Stands in for a real player: it writes play and stop calls to the log it was given. It holds a
// reference, so the log must outlive the backend; the fixture's TearDown destroys the window
// before the log member goes.
class FakeMusic : public canvas::IMusicBackend {
public:
    explicit FakeMusic(MusicLog& log) : m_log(log) {}
    // The flag is read at the moment of opening, so a test can make music fail by setting it just
    // before Play.
    bool Open() override { return !m_log.openFails; }
    void PlayLooped(const QString& path) override { m_log.calls << QStringLiteral("play ") + path; }
    void Resume() override {}
    void Pause() override {}
    void Stop() override { m_log.calls << QStringLiteral("stop"); }

private:
    MusicLog& m_log;
};

class EffectWindow : public canvastest::EffectWindowSession {
protected:
    void SetUp() override
    {
        StartEffectWindow(1400, 1000);
        // A failed ASSERT inside StartEffectWindow returns from that function alone. Without this
        // check the lines below would go on to use a null view.
        ASSERT_FALSE(HasFatalFailure());
        panel = g_pDlgDrawTool;
        ASSERT_TRUE(panel);
        // Hands out the time first and moves the clock afterwards. With m_clock 1000 and m_perCall
        // 130, successive reads give 1000, 1130 and 1260; with m_perCall 0 time stands still until
        // a test moves it.
        view->m_now = [this] {
            const std::int64_t t = m_clock;
            m_clock += m_perCall;
            return t;
        };
        // The tests call PlaybackTick themselves, so the number of frames played depends on the
        // test and not on real time.
        view->m_clockDriven = false;
        // Canvas units equal client pixels from (0, 0).
        view->m_zoom = 1;
        view->m_offsetX = 0;
        view->m_offsetY = 0;
    }
    void MakeSets() override
    {
        makeSet(10);
        makeSet(25);
        // Makes the shorter set current, so tests can tell the current set's length (10) from the
        // length playback uses (25).
        g_frameManager.Select(0);
    }
    canvas::MusicBackendFactory MusicFactory() override
    {
        // The factory is kept and called later, so it captures the fixture; whatever backend it
        // makes writes to the same m_music log.
        return [this] { return std::make_unique<FakeMusic>(m_music); };
    }
    static void makeSet(int count)
    {
        // Add leaves the new set as the current one with a single frame, and g_pFrames then refers
        // to it. The loop tops up that set, so for count 10 it appends nine frames.
        ASSERT_TRUE(g_frameManager.Add(8, 6));
        while (g_pFrames->size() < count)
            g_pFrames->push_back(std::make_unique<CFrameData>(8, 6, std::uint8_t(count), 0, 0));
    }
    // Chooses a tool by clicking its panel button, so the panel's own handler runs. The index is
    // also the tool number: 0 selects, 1 draws a line, 4 a rectangle.
    void tool(int k) { QTest::mouseClick(panel->m_toolButtons[std::size_t(k)], Qt::LeftButton); }
    // Passes through the halfway point, so the window sees a move between the press and the end as
    // in a real drag. The modifiers go with the press and the release, not with the moves.
    void drag(QPoint a, QPoint b, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(view, Qt::LeftButton, mods, a);
        QTest::mouseMove(view, (a + b) / 2);
        QTest::mouseMove(view, b);
        QTest::mouseRelease(view, Qt::LeftButton, mods, b);
    }
    // A drag of zero length: the window also gets two move events at the same point, which must
    // not count as movement.
    void click(QPoint p) { drag(p, p); }
    CLayer& layer() { return *view->m_pCurLayer; }
    // Serialises the layers together with the current one, so two canvas states can be compared by
    // content even where the shape objects are different ones.
    QByteArray canvasBytes() { return CanvasUndo::Snapshot(g_layerList, view->m_pCurLayer); }
    QString status(int pane) { return m_frame->m_wndStatusBar->PaneText(pane); }

    MusicLog m_music;
    std::int64_t m_clock = 1000;
    // How far the clock moves each time it is read (a frame that takes that long).
    std::int64_t m_perCall = 0;
    CDlgDrawTool* panel = nullptr;
};

} // namespace

TEST_F(EffectWindow, DrawMoveResizeUndoLayersAndPlayAsAUser)
{
    // A line, a rectangle and a polyline with the mouse.
    tool(1);
    drag({100, 100}, {200, 150});
    tool(4);
    drag({300, 300}, {250, 200});
    tool(6);
    click({400, 100});
    click({450, 150});
    click({500, 100});
    // The right click ends the polyline and adds no node of its own, so three clicks give three
    // nodes.
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(600, 600));
    ASSERT_EQ(layer().m_shapes.size(), 3u);
    const CGraphic& line = *layer().m_shapes[0];
    EXPECT_EQ(line.m_type, std::uint32_t(kShapeLine));
    // For a line, m_w and m_h hold the end point and not a size: the drag from (100, 100) to (200,
    // 150) is stored as 100, 100, 200, 150.
    EXPECT_EQ((std::array<float, 4>{line.m_x, line.m_y, line.m_w, line.m_h}), (std::array<float, 4>{100, 100, 200, 150}));
    CGraphic& rect = *layer().m_shapes[1];
    // The drag ran up and to the left, from (300, 300) to (250, 200). The box is stored from its
    // top-left corner with positive sizes: 300 - 250 = 50 and 300 - 200 = 100.
    EXPECT_EQ((std::array<float, 4>{rect.m_x, rect.m_y, rect.m_w, rect.m_h}), (std::array<float, 4>{250, 200, 50, 100}));
    EXPECT_EQ(rect.m_color, 0xFFFF0000u);
    EXPECT_EQ(static_cast<CLines&>(*layer().m_shapes[2]).m_nodes.size(), 3u);
    const int afterDrawing = view->UndoStep();

    // Select the rectangle, then move it by (5, 5).
    tool(0);
    // The first press on an unselected shape just selects it and records no step, which is why the
    // move below accounts for the single step counted.
    click({260, 250});
    ASSERT_EQ(view->m_selection.size(), 1u);
    EXPECT_EQ(rect.m_x, 250);
    drag({260, 250}, {265, 255});
    EXPECT_EQ((std::array<float, 2>{rect.m_x, rect.m_y}), (std::array<float, 2>{255, 205}));
    EXPECT_EQ(view->UndoStep(), afterDrawing + 1);
    // Resize by the bottom-right grip (just outside the corner).
    drag({307, 308}, {327, 338});
    EXPECT_EQ((std::array<float, 4>{rect.m_x, rect.m_y, rect.m_w, rect.m_h}), (std::array<float, 4>{255, 205, 70, 130}));
    // A line end by its grip.
    click({150, 125});
    ASSERT_EQ(view->m_selection.size(), 1u);
    EXPECT_EQ(view->m_selection[0], &line);
    drag({200, 150}, {220, 160});
    EXPECT_EQ((std::array<float, 2>{line.m_w, line.m_h}), (std::array<float, 2>{220, 160}));

    // Undo twice and redo once, compared by the canvas bytes.
    const QByteArray resized = canvasBytes();
    // The first undo takes back the line end, the second the resize, so the rectangle is 50 wide
    // again. It is looked up through the layer from here on; the references taken earlier are not
    // used after an undo.
    dispatch(cmd::EffectUndo);
    dispatch(cmd::EffectUndo);
    EXPECT_EQ(layer().m_shapes[1]->m_w, 50);
    dispatch(cmd::EffectRedo);
    // Two undos need two redos before the canvas matches the bytes taken above.
    dispatch(cmd::EffectRedo);
    EXPECT_EQ(canvasBytes(), resized);

    // A second layer, with a shape of its own.
    QTest::mouseClick(qobject_cast<QPushButton*>(panel->item(CDlgDrawTool::IDC_ADD_LAYER)), Qt::LeftButton);
    ASSERT_EQ(g_layerList.size(), 2u);
    EXPECT_EQ(g_layerList[1]->m_name, QStringLiteral("2Th layer"));
    // A new layer goes to the end of the list and becomes current, so the next shape lands there
    // and the first layer keeps its three.
    EXPECT_EQ(view->m_pCurLayer, g_layerList[1].get());
    tool(3);
    drag({600, 400}, {700, 500});
    EXPECT_EQ(g_layerList[1]->m_shapes.size(), 1u);
    EXPECT_EQ(g_layerList[0]->m_shapes.size(), 3u);

    // Play with music on the fake clock; the frame bar follows.
    gctest::ScratchDir music;
    // The path is merely a string here: no such file is written, and the fake backend does not
    // open one.
    view->m_musicPath = music.file(QStringLiteral("tune.wav"));
    dispatch(cmd::EffectPlay);
    ASSERT_EQ(view->m_playing, 1);
    EXPECT_EQ(m_music.calls, QStringList{QStringLiteral("play ") + view->m_musicPath});
    // The longest set decides the length: 25, although the current set has 10 frames.
    EXPECT_EQ(view->m_playFrameCount, 25);
    CDlgMF* bar = m_frame->m_wndFrameBar;
    // Whole milliseconds: 1000 / 30 = 33.
    const int period = view->m_playFrameCount > 0 ? 1000 / 30 : 0;
    for (int i = 0; i < 12; ++i) {
        view->PlaybackTick();
        m_clock += period;
    }
    // PlayFrame is the frame due next. Twelve ticks showed frames 0 to 11, so it reads 12 while
    // the cursors stand at 11.
    EXPECT_EQ(view->PlayFrame(), 12);
    // The shorter set starts over while the longer one runs on: frame 11 of playback is frame 11 %
    // 10 = 1 in the set of 10.
    EXPECT_EQ(g_frameManager.m_playCursor[0], 11 % 10);
    EXPECT_EQ(g_frameManager.m_playCursor[1], 11);
    // The frame bar counts from 1, g_curFrame from 0.
    EXPECT_EQ(bar->FrameNumber(), g_curFrame + 1);
    // Edits and layer deletion while playing are safe: the clock runs on this thread.
    panel->m_layerCheckList->setCurrentRow(1);
    QTest::mouseClick(qobject_cast<QPushButton*>(panel->item(CDlgDrawTool::IDC_DELETE_LAYER)), Qt::LeftButton);
    EXPECT_EQ(g_layerList.size(), 1u);
    tool(4);
    drag({10, 10}, {40, 40});
    view->PlaybackTick();
    dispatch(cmd::EffectUndo);
    view->PlaybackTick();
    dispatch(cmd::EffectStop);
    EXPECT_EQ(view->m_playing, 0);
    EXPECT_EQ(g_curFrame, 0);
    EXPECT_EQ(bar->FrameNumber(), 1);
    // A cursor of -1 means the set is not being played; Stop puts both back to it.
    EXPECT_EQ(g_frameManager.m_playCursor[0], -1);
    EXPECT_EQ(g_frameManager.m_playCursor[1], -1);
    EXPECT_EQ(m_music.calls.last(), QStringLiteral("stop"));
    EXPECT_EQ(view->m_musicPath, music.file(QStringLiteral("tune.wav")));
}

TEST_F(EffectWindow, SelectingAShapeNeverChangesIt)
{
    // Fractional values show up any rounding to whole pixels that selecting might do.
    auto r = std::make_unique<CRectangle>();
    r->m_x = 10.5f;
    r->m_y = 20.25f;
    r->m_w = 30.75f;
    r->m_h = 5.5f;
    CGraphic* shape = r.get();
    layer().m_shapes.push_back(std::move(r));
    auto under = std::make_unique<CRectangle>();
    under->m_x = 12;
    under->m_y = 21;
    under->m_w = 5;
    under->m_h = 3;
    layer().m_shapes.push_back(std::move(under));
    // The shapes were put into the layer directly, so the undo history is restarted with them in
    // place. The count is then 1, the base for the checks below.
    view->ResetUndo();
    tool(0);
    // The point (13, 22) lies in both rectangles: 10.5 to 41.25 by 20.25 to 25.75, and 12 to 17 by
    // 21 to 24. The moves that follow belong to the selecting press and must not drag the shape.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(13, 22));
    QTest::mouseMove(view, QPoint(30, 40));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(30, 40));
    // The earlier of two overlapping shapes, unchanged, its box shown.
    ASSERT_EQ(view->m_selection, std::vector<CGraphic*>{shape});
    EXPECT_EQ((std::array<float, 4>{shape->m_x, shape->m_y, shape->m_w, shape->m_h}),
              (std::array<float, 4>{10.5f, 20.25f, 30.75f, 5.5f}));
    EXPECT_EQ(panel->m_boxEdits[0]->text(), QStringLiteral("10.5"));
    // The edits show one decimal, so 20.25 appears as 20.2 while the shape keeps its exact value.
    EXPECT_EQ(panel->m_boxEdits[1]->text(), QStringLiteral("20.2"));
    EXPECT_EQ(view->UndoStep(), 1);
    // A second press and a drag of (5, 5) moves it by exactly that; press and release alone
    // still records a step.
    drag({20, 22}, {25, 27});
    EXPECT_EQ((std::array<float, 2>{shape->m_x, shape->m_y}), (std::array<float, 2>{15.5f, 25.25f}));
    EXPECT_EQ(view->UndoStep(), 2);
    click({22, 28});
    EXPECT_EQ(view->UndoStep(), 3);
    // Typing into the box edits applies the integer and rebuilds the lamps.
    shape->m_lampRows = 4;
    // Gives the shape lamp points to start from; otherwise there would be nothing to compare with
    // after the resize.
    shape->BuildPoints(1);
    const auto lampsBefore = shape->m_lampPoints;
    QLineEdit* w = panel->m_boxEdits[2];
    w->selectAll();
    // Typed key by key, and the edit is applied without Enter or a loss of focus. The fraction is
    // dropped, so 60.5 gives a width of 60.
    QTest::keyClicks(w, QStringLiteral("60.5"));
    EXPECT_EQ(shape->m_w, 60);
    EXPECT_NE(shape->m_lampPoints, lampsBefore);
    QLineEdit* y = panel->m_boxEdits[1];
    y->selectAll();
    QTest::keyClicks(y, QStringLiteral("0"));
    EXPECT_EQ(shape->m_y, 0);
}

TEST_F(EffectWindow, RubberBandPenWidthCornerAndFilled)
{
    layer().m_shapes.push_back(std::make_unique<CLine>(10, 10, 50, 50));
    layer().m_shapes.push_back(std::make_unique<CLine>(10, 10, 500, 50));
    auto rr = std::make_unique<CRoundRect>();
    rr->m_x = 20;
    rr->m_y = 20;
    rr->m_w = 10;
    rr->m_h = 10;
    layer().m_shapes.push_back(std::move(rr));
    auto e = std::make_unique<CEllipse>();
    e->m_x = 20;
    e->m_y = 20;
    e->m_w = 10;
    e->m_h = 10;
    layer().m_shapes.push_back(std::move(e));
    tool(0);
    // The band covers (5, 5) to (100, 100). The second line starts inside but ends at x 500, and a
    // shape that is partly covered is not selected, so three of the four are.
    drag({5, 5}, {100, 100});
    ASSERT_EQ(view->m_selection.size(), 3u);
    QLineEdit* pen = panel->m_penCombo->lineEdit();
    pen->selectAll();
    QTest::keyClicks(pen, QStringLiteral("256"));
    // The pen width stops at 255. The selected line takes it, while the line left out of the band
    // keeps its width of 1.
    EXPECT_EQ(panel->m_penWidth, 255);
    EXPECT_EQ(layer().m_shapes[0]->m_penWidth, 255);
    EXPECT_EQ(layer().m_shapes[1]->m_penWidth, 1);
    pen->selectAll();
    QTest::keyClicks(pen, QStringLiteral("0"));
    // Zero is below the smallest pen width, so the edit itself is corrected to 1.
    EXPECT_EQ(pen->text(), QStringLiteral("1"));
    panel->m_cornerEdit->selectAll();
    QTest::keyClicks(panel->m_cornerEdit, QStringLiteral("7"));
    EXPECT_EQ(static_cast<CRoundRect&>(*layer().m_shapes[2]).m_corner, 7);
    panel->m_cornerEdit->selectAll();
    QTest::keyClicks(panel->m_cornerEdit, QStringLiteral("-5"));
    // A negative corner is held at 0.
    EXPECT_EQ(static_cast<CRoundRect&>(*layer().m_shapes[2]).m_corner, 0);
    panel->m_filledBox->click();
    // The expected value is read from the box, so the check holds whichever state the box had
    // before the click.
    EXPECT_EQ(layer().m_shapes[3]->m_filled, panel->m_filledBox->isChecked() ? 1 : 0);
}

TEST_F(EffectWindow, BezierFromClicksAndRightClicks)
{
    tool(2);
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(5, 5));
    // With no points placed, a right click gives up the tool and returns to selection, and the
    // panel's buttons follow. That is why the tool is picked again below.
    EXPECT_EQ(view->m_tool, 0);
    EXPECT_TRUE(panel->m_toolButtons[0]->isChecked());
    tool(2);
    const int before = view->UndoStep();
    for (const QPoint p : {QPoint(10, 10), QPoint(60, 0), QPoint(90, 60), QPoint(40, 80)})
        click(p);
    // Moves the loose end of the curve being drawn. Neither this point nor the right click's
    // position may end up among the nodes.
    QTest::mouseMove(view, QPoint(120, 120));
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(200, 200));
    ASSERT_EQ(layer().m_shapes.size(), 1u);
    const auto& b = static_cast<CBezier&>(*layer().m_shapes[0]);
    EXPECT_EQ(b.m_nodes, (std::vector<PointF>{{10, 10}, {60, 0}, {90, 60}, {40, 80}}));
    // The box is not the bounds of the nodes: it holds the first node and the offset from it to
    // the last, (40 - 10, 80 - 10) = (30, 70). The nodes themselves reach x 90 and y 0.
    EXPECT_EQ((std::array<float, 4>{b.m_x, b.m_y, b.m_w, b.m_h}), (std::array<float, 4>{10, 10, 30, 70}));
    EXPECT_EQ(view->UndoStep(), before + 1);
    EXPECT_TRUE(view->m_newPoints.empty());
}

TEST_F(EffectWindow, TheComposedCanvas)
{
    view->m_offsetX = 50;
    view->m_offsetY = 40;
    view->m_canvasWidth = 300;
    view->m_canvasHeight = 200;
    CLayer& l = layer();
    auto big = std::make_unique<CRectangle>();
    big->m_x = 0;
    big->m_y = 0;
    big->m_w = 200;
    big->m_h = 100;
    big->m_filled = 1;
    big->m_color = 0xFF00FF00u;
    l.m_shapes.push_back(std::move(big));
    auto mask = std::make_unique<CEllipse>();
    mask->m_x = 0;
    mask->m_y = 0;
    mask->m_w = 200;
    mask->m_h = 100;
    mask->m_color = 0xFFFF0000u;
    mask->m_filled = 1;
    // The mask is a plain pointer to a shape the layer also owns, so it is taken before the
    // unique_ptr is moved away. The shape itself stays where it is in memory.
    l.m_pMask = mask.get();
    l.m_shapes.push_back(std::move(mask));
    auto hidden = std::make_unique<CLayer>();
    auto blue = std::make_unique<CRectangle>();
    blue->m_x = 250;
    blue->m_y = 150;
    blue->m_w = 20;
    blue->m_h = 20;
    blue->m_color = 0xFF0000FFu;
    hidden->m_shapes.push_back(std::move(blue));
    hidden->m_visible = false;
    g_layerList.push_back(std::move(hidden));
    // The layers were changed directly, so the window has to be told before it is asked for a
    // picture.
    view->CanvasChanged();
    const QImage img = view->RenderWindow();
    // Green at the centre shows that the mask clips and is not painted: its own colour is red and
    // it comes later in the layer.
    EXPECT_EQ(img.pixelColor(50 + 100, 40 + 50), QColor(0, 255, 0)); // inside the ellipse
    // The point (3, 3) is inside the rectangle but outside the ellipse, since (97 / 100)² + (47 /
    // 50)² is about 1.8, more than 1.
    EXPECT_EQ(img.pixelColor(50 + 3, 40 + 3), QColor(0, 0, 0));      // the rectangle's corner, clipped
    EXPECT_EQ(img.pixelColor(50 + 260, 40 + 160), QColor(0, 0, 0));  // hidden layer
    // The yellow frame, 2 units larger than the canvas, at the offset.
    EXPECT_EQ(img.pixelColor(50 + 150, 40 + 202), QColor(255, 255, 0));
    EXPECT_EQ(img.pixelColor(50 + 302, 40 + 100), QColor(255, 255, 0));
}

TEST_F(EffectWindow, ZoomCentringAndMapGrid)
{
    view->m_canvasWidth = 800;
    view->m_canvasHeight = 600;
    dispatch(cmd::EffectCenterCanvas);
    EXPECT_EQ(view->m_zoom, 1);
    // The division is done in whole pixels before the conversion: a view 1019 wide gives (1019 -
    // 818) / 2 = 100, not 100.5.
    EXPECT_EQ(view->m_offsetX, float((view->width() - 818) / 2));
    // The wheel: forward at 100 changes nothing.
    view->m_zoom = 100;
    QWheelEvent up(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, 120), Qt::NoButton, {},
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &up);
    EXPECT_EQ(view->m_zoom, 100);
    view->m_zoom = 1;
    view->m_offsetX = 0;
    view->m_offsetY = 0;
    QApplication::sendEvent(view, &up);
    EXPECT_FLOAT_EQ(view->m_zoom, 1.6f);
    // The canvas point under the cursor is brought to the middle of the view, not kept under the
    // cursor. Zoom was 1 and offset 0, so that point is 10; the offset becomes half the width less
    // 16.
    EXPECT_NEAR(10 * view->m_zoom + view->m_offsetX, view->width() / 2, 1e-3);

    // Map-grid mode needs a selected shape.
    dispatch(cmd::EffectMapGrid);
    EXPECT_FALSE(view->InMapGrid());
    auto r = std::make_unique<CRectangle>();
    // The selection holds plain pointers, so this one is taken before the layer receives
    // ownership.
    view->m_selection.push_back(r.get());
    layer().m_shapes.push_back(std::move(r));
    dispatch(cmd::EffectMapGrid);
    ASSERT_TRUE(view->InMapGrid());
    // Entering the mode sets the zoom to 20, which makes a map cell 20 pixels wide.
    EXPECT_EQ(view->m_zoom, 20);
    view->m_offsetX = 5;
    view->m_offsetY = 5;
    theApp.m_cols = 64;
    theApp.m_rows = 64;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(45, 65));
    QTest::mouseMove(view, QPoint(105, 125));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(105, 125));
    // With the offset of 5, the press is at (40 / 20, 60 / 20) = (2, 3) and the release at (100 /
    // 20, 120 / 20) = (5, 6). The last two values are one past the block's last column and row.
    EXPECT_EQ(view->m_block, (canvas::CellBlock{2, 3, 5, 6}));
    // The pane gives the first cell counted from 0, then the size: 5 - 2 = 3 columns and 6 - 3 = 3
    // rows.
    EXPECT_EQ(status(2), QStringLiteral("Block(2,3,3,3)"));
    QTest::mouseMove(view, QPoint(10, 10));
    // The pointer's cell is counted from 1: (10 - 5) / 20 falls in cell 0, shown as 1. At (2, 2)
    // the pointer is left of and above the grid, so the pane goes blank.
    EXPECT_EQ(status(1), QStringLiteral("X: 1, Y: 1"));
    QTest::mouseMove(view, QPoint(2, 2));
    EXPECT_EQ(status(1), QString());
    // Zoomed out below one pixel per cell it still paints and converts.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_LT(view->m_zoom, 1);
    EXPECT_FALSE(view->RenderWindow().isNull());
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(30, 30));
    dispatch(cmd::EffectMapGrid);
    EXPECT_FALSE(view->InMapGrid());
    // Leaving the mode sets the zoom to 1, not back to the 1.6 in force when it was entered.
    EXPECT_EQ(view->m_zoom, 1);
}

TEST_F(EffectWindow, PlayAndStopRules)
{
    // Stop while idle: at once, frame bar 1, cursors -1.
    dispatch(cmd::EffectStop);
    EXPECT_EQ(m_frame->m_wndFrameBar->FrameNumber(), 1);
    EXPECT_EQ(g_frameManager.m_playCursor[0], -1);
    // A current set of one frame: nothing, though another set is longer.
    ASSERT_TRUE(g_frameManager.Add(8, 6));
    // The new set has a single frame. Play looks at the current set to decide whether to start, so
    // the sets of 10 and 25 frames do not help.
    g_frameManager.Select(2);
    ASSERT_EQ(g_pFrames->size(), 1);
    dispatch(cmd::EffectPlay);
    EXPECT_EQ(view->m_playing, 0);
    g_frameManager.Select(0);
    // Music that cannot play: the path stays, frames still advance.
    m_music.openFails = true;
    view->m_musicPath = QStringLiteral("/nowhere/tune.mp3");
    dispatch(cmd::EffectPlay);
    ASSERT_EQ(view->m_playing, 1);
    EXPECT_EQ(view->m_musicPath, QStringLiteral("/nowhere/tune.mp3"));
    EXPECT_FALSE(view->m_pMusic);
    view->PlaybackTick();
    m_clock += 5;
    view->PlaybackTick();
    // The second tick comes 5 ms after the first, far short of the 33 ms period, and still moves
    // on one frame: the tick itself does not wait for its time.
    EXPECT_EQ(view->PlayFrame(), 2);
    // Play while playing is refused; Play, Stop, Play works.
    dispatch(cmd::EffectPlay);
    dispatch(cmd::EffectStop);
    EXPECT_EQ(view->m_playing, 0);
    dispatch(cmd::EffectPlay);
    EXPECT_EQ(view->m_playing, 1);
    // Play after Stop begins again at frame 0 and does not resume where it was.
    EXPECT_EQ(view->PlayFrame(), 0);
    // A frame that takes 130 ms of a 33 ms period: the frames whose time has passed drop.
    dispatch(cmd::EffectStop);
    // Set before Play, so that the clock already moves when playback reads its start time.
    m_perCall = 130;
    dispatch(cmd::EffectPlay);
    view->PlaybackTick();
    // Two clock steps of 130 ms make 260 ms, in which 260 / 33 = 7 whole periods pass, so frame 8
    // is due next. The remainder by 25 keeps the result inside the longest set.
    EXPECT_EQ(view->PlayFrame(), (260 / 33 + 1) % 25);
    m_perCall = 0;
    // Closing the document's window while playing stops it.
    m_frame.reset();
    EXPECT_EQ(theApp.m_pEffectView, nullptr);
}

TEST_F(EffectWindow, LayerListVisibilityDeleteAndMove)
{
    auto add = [&] {
        QTest::mouseClick(qobject_cast<QPushButton*>(panel->item(CDlgDrawTool::IDC_ADD_LAYER)), Qt::LeftButton);
    };
    add();
    add();
    ASSERT_EQ(g_layerList.size(), 3u);
    QListWidget* list = panel->m_layerCheckList;
    // Select item 1, then hide it: item 2 becomes the list's current, the window keeps layer 1.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(view->m_pCurLayer, g_layerList[1].get());
    list->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(g_layerList[1]->m_visible);
    // Here the list's current row and the window's current layer part ways: hiding a layer moves
    // the row on, but drawing would still go to layer 1.
    EXPECT_EQ(panel->m_curLayerIndex, 2);
    EXPECT_EQ(view->m_pCurLayer, g_layerList[1].get());
    // Moving a hidden layer up keeps it unchecked.
    list->setCurrentRow(1);
    QTest::mouseClick(qobject_cast<QPushButton*>(panel->item(CDlgDrawTool::IDC_LAYER_UP)), Qt::LeftButton);
    EXPECT_FALSE(g_layerList[0]->m_visible);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->currentRow(), 0);
    // Deleting the last of three makes the new last current and records a step.
    const int step = view->UndoStep();
    list->setCurrentRow(2);
    QTest::mouseClick(qobject_cast<QPushButton*>(panel->item(CDlgDrawTool::IDC_DELETE_LAYER)), Qt::LeftButton);
    ASSERT_EQ(g_layerList.size(), 2u);
    EXPECT_EQ(view->m_pCurLayer, g_layerList[1].get());
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(view->UndoStep(), step + 1);
    // Two more deletes, but one layer remains: the second click finds a single layer and leaves
    // it.
    QTest::mouseClick(qobject_cast<QPushButton*>(panel->item(CDlgDrawTool::IDC_DELETE_LAYER)), Qt::LeftButton);
    QTest::mouseClick(qobject_cast<QPushButton*>(panel->item(CDlgDrawTool::IDC_DELETE_LAYER)), Qt::LeftButton);
    EXPECT_EQ(g_layerList.size(), 1u);
}

TEST_F(EffectWindow, PictureToolReadsPixelForPixelAndABadFileGivesAnEmptyPicture)
{
    gctest::ScratchDir files;
    QImage png(7, 5, QImage::Format_RGB32);
    png.fill(QColor(10, 20, 30));
    png.setDotsPerMeterX(20000); // a high resolution changes nothing
    ASSERT_TRUE(png.save(files.file(QStringLiteral("p.png"))));
    // Has a picture's extension but plain text inside, so it is the reading that fails and not the
    // choice of file.
    files.write(QStringLiteral("bad.png"), "not a picture");
    QString next = files.file(QStringLiteral("p.png"));
    // Takes the place of the file dialog. It refers to the local variable, so changing next
    // changes the answer to the following click, and an empty string counts as Cancel.
    view->m_choosePicture = [&](QWidget*) { return next; };
    tool(9);
    const int before = view->UndoStep();
    click({30, 40});
    ASSERT_EQ(layer().m_shapes.size(), 1u);
    const auto& pic = static_cast<CPicture&>(*layer().m_shapes[0]);
    // The click gives the top-left corner; the size comes from the picture's pixels, 7 x 5.
    EXPECT_EQ((std::array<float, 4>{pic.m_x, pic.m_y, pic.m_w, pic.m_h}), (std::array<float, 4>{30, 40, 7, 5}));
    EXPECT_EQ(pic.m_bitmap.size(), QSize(7, 5));
    EXPECT_EQ(pic.m_bitmap.pixel(3, 2), qRgb(10, 20, 30));
    EXPECT_EQ(view->UndoStep(), before + 1);
    next = files.file(QStringLiteral("bad.png"));
    click({50, 50});
    ASSERT_EQ(layer().m_shapes.size(), 2u);
    // An unreadable file still adds a shape, with no width and a null bitmap; cancelling adds
    // none.
    EXPECT_EQ(layer().m_shapes[1]->m_w, 0);
    EXPECT_TRUE(static_cast<CPicture&>(*layer().m_shapes[1]).m_bitmap.isNull());
    // Cancelled: nothing.
    next.clear();
    click({60, 60});
    EXPECT_EQ(layer().m_shapes.size(), 2u);
    EXPECT_FALSE(view->m_gestureActive);
}

TEST_F(EffectWindow, TextToolMeasuresTheTypedText)
{
    // Answers the text dialog that the click opens, so it must be in place beforehand. It is
    // removed straight after the click so that it answers no later dialog.
    gc::Dialog::setModalHook([](gc::Dialog& d) {
        d.SetDlgItemText(CFontDialogText::IDC_TEXT, QStringLiteral("Glow"));
        d.pressOk();
    });
    tool(11);
    const int before = view->UndoStep();
    click({40, 30});
    gc::Dialog::setModalHook({});
    ASSERT_EQ(layer().m_shapes.size(), 1u);
    const auto& text = static_cast<CText&>(*layer().m_shapes[0]);
    EXPECT_EQ(text.m_text, QStringLiteral("Glow"));
    EXPECT_EQ((std::array<float, 2>{text.m_x, text.m_y}), (std::array<float, 2>{40, 30}));
    // The measured size depends on the fonts installed, so the test asks just for a positive one.
    EXPECT_GT(text.m_w, 0);
    EXPECT_GT(text.m_h, 0);
    EXPECT_FALSE(text.FaceName().isEmpty());
    EXPECT_EQ(text.m_color, 0xFFFF0000u);
    EXPECT_EQ(view->UndoStep(), before + 1);
    // Cancelled: nothing.
    gc::Dialog::setModalHook([](gc::Dialog& d) { d.pressCancel(); });
    click({80, 80});
    gc::Dialog::setModalHook({});
    EXPECT_EQ(layer().m_shapes.size(), 1u);
}

TEST_F(EffectWindow, DrawnShapesAreGroupedAndUngroupedAsOneUndoStepEach)
{
    // A line and a rectangle drawn with the mouse; the rectangle is the layer's mask.
    tool(1);
    drag({100, 100}, {200, 150});
    tool(4);
    drag({300, 300}, {250, 200});
    ASSERT_EQ(layer().m_shapes.size(), 2u);
    CGraphic* line = layer().m_shapes[0].get();
    CGraphic* rect = layer().m_shapes[1].get();
    // The canvas as the last step recorded it (making a shape the mask here records none).
    const QByteArray before = canvasBytes();
    layer().m_pMask = rect;
    auto& router = gc::CommandRouter::instance();
    view->m_selection = {line};
    EXPECT_FALSE(router.query(cmd::EffectGroup).enabled()) << "one shape is not a group";
    // The reverse of the order in the layer, so the check on the children can tell selection order
    // from layer order.
    view->m_selection = {rect, line};
    ASSERT_TRUE(router.query(cmd::EffectGroup).enabled());
    const int step = view->UndoStep();
    dispatch(cmd::EffectGroup);
    ASSERT_EQ(layer().m_shapes.size(), 1u);
    auto& group = static_cast<CGroup&>(*layer().m_shapes[0]);
    ASSERT_EQ(group.m_type, std::uint32_t(kShapeGroup));
    ASSERT_EQ(group.m_children.size(), 2u);
    EXPECT_EQ(group.m_children[0].get(), rect) << "in selection order";
    EXPECT_EQ(layer().m_pMask, nullptr) << "grouping the mask shape leaves the layer without one";
    // The union of both boxes, the corner offsets its width and height.
    EXPECT_EQ((std::array<float, 4>{group.m_x, group.m_y, group.m_w, group.m_h}),
              (std::array<float, 4>{100, 100, 200, 200}));
    // In a group these four fields hold two offsets from its top-left corner: (200, 0) along the
    // top edge and (0, 200) down the left one.
    EXPECT_EQ((std::array<int, 4>{group.m_col, group.m_row, group.m_lampCols, group.m_lampRows}),
              (std::array<int, 4>{200, 0, 0, 200}));
    EXPECT_EQ(view->m_selection, (std::vector<CGraphic*>{&group}));
    EXPECT_EQ(view->UndoStep(), step + 1);

    // Ungrouped: the children at the layer's end and in the selection; the mask stays none.
    ASSERT_TRUE(router.query(cmd::EffectUngroup).enabled());
    dispatch(cmd::EffectUngroup);
    ASSERT_EQ(layer().m_shapes.size(), 2u);
    // The same objects come back, but in the group's order, so the rectangle is now before the
    // line.
    EXPECT_EQ(layer().m_shapes[0].get(), rect);
    EXPECT_EQ(layer().m_shapes[1].get(), line);
    EXPECT_EQ(view->m_selection, (std::vector<CGraphic*>{rect, line}));
    EXPECT_EQ(layer().m_pMask, nullptr);
    EXPECT_EQ(view->UndoStep(), step + 2);

    // Two undos give the canvas of the step before the group back.
    dispatch(cmd::EffectUndo);
    dispatch(cmd::EffectUndo);
    // The bytes were taken before the mask was set by hand. That change was never recorded as a
    // step, so the undos lead back to a canvas without a mask.
    EXPECT_EQ(canvasBytes(), before);
}

TEST_F(EffectWindow, TheToolPanelsBoxFollowsTheSelection)
{
    // The four edits as they read, and the box of the last selected shape.
    const auto shown = [this] {
        QStringList s;
        for (QLineEdit* e : panel->m_boxEdits)
            s << e->text();
        return s;
    };
    const auto boxOf = [](const CGraphic& g) {
        QStringList s;
        for (float v : {g.m_x, g.m_y, g.m_w, g.m_h})
            s << QString::number(double(v), 'f', 1);
        return s;
    };
    // Four blank texts, meaning no selection. This is not the same as the {} in the table, a list
    // without entries, which asks for the last selected shape's box to be worked out.
    const QStringList empty{QString(), QString(), QString(), QString()};
    tool(4);
    drag({300, 300}, {250, 200});
    tool(1);
    drag({100, 100}, {200, 150});
    ASSERT_EQ(layer().m_shapes.size(), 2u);
    tool(0);

    // The steps run in this order on one canvas, each from the state the one before left, so
    // adding or moving a row changes what later rows should expect.
    const struct {
        const char* action;
        std::function<void()> act;
        QStringList expected; // empty: the box of the last selected shape
    } steps[] = {
        {"a click selects", [&] { click({260, 250}); }, {"250.0", "200.0", "50.0", "100.0"}},
        {"a move", [&] { drag({260, 250}, {265, 255}); }, {"255.0", "205.0", "50.0", "100.0"}},
        {"a grip resize", [&] { drag({307, 308}, {327, 338}); }, {"255.0", "205.0", "70.0", "130.0"}},
        {"a click on nothing", [&] { click({600, 600}); }, empty},
        {"Ctrl+A", [&] { QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier); pump(); }, {}},
        {"copy, nothing, paste",
         [&] {
             dispatch(cmd::EffectCopy);
             click({600, 600});
             ASSERT_TRUE(view->m_selection.empty());
             dispatch(cmd::EffectPaste);
         },
         {}},
        {"undo", [&] { dispatch(cmd::EffectUndo); }, empty},
        {"a click again", [&] { click({260, 250}); }, {"255.0", "205.0", "70.0", "130.0"}},
        {"the document opened again",
         [&] {
             CGlowcastDoc* doc = m_frame->GetActiveDocument();
             ASSERT_TRUE(doc->OnSaveDocument(m_temp.file(QStringLiteral("box.vid"))));
             ASSERT_TRUE(doc->OnOpenDocument(m_temp.file(QStringLiteral("box.vid"))));
         },
         empty},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.action);
        s.act();
        if (!s.expected.isEmpty()) {
            EXPECT_EQ(shown(), s.expected);
        } else {
            // Guards the back() below, which must not be called on an empty selection.
            ASSERT_FALSE(view->m_selection.empty());
            EXPECT_EQ(shown(), boxOf(*view->m_selection.back()));
        }
    }
    // A number typed into an edit stays as typed while it is applied.
    click({10, 10});
    EXPECT_EQ(shown(), empty);
    tool(4);
    drag({400, 400}, {450, 480});
    tool(0);
    click({420, 440});
    ASSERT_EQ(view->m_selection.size(), 1u);
    QLineEdit* x = panel->m_boxEdits[0];
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("12.5"));
    EXPECT_EQ(x->text(), QStringLiteral("12.5"));
    // Shape and edit differ on purpose: the shape gets the whole number 12, and the edit is not
    // rewritten to 12.0 under the user's cursor.
    EXPECT_EQ(view->m_selection.back()->m_x, 12);
}

TEST_F(EffectWindow, TheMapGridWindowsShapeCountFollowsTheSelection)
{
    tool(4);
    drag({100, 100}, {150, 150});
    drag({200, 200}, {250, 250});
    tool(0);
    // Inside the first square alone, so the mode starts with one shape selected.
    click({110, 110});
    dispatch(cmd::EffectMapGrid);
    ASSERT_TRUE(view->m_pMapGrid);
    CDlgMapGrid* dlg = view->m_pMapGrid.get();
    EXPECT_EQ(dlg->GetDlgItemText(CDlgMapGrid::IDC_COUNT), QStringLiteral("1"));
    dispatch(cmd::EffectSelectAll);
    EXPECT_EQ(dlg->GetDlgItemText(CDlgMapGrid::IDC_COUNT), QStringLiteral("2"));
    EXPECT_EQ(dlg->List()->count(), 2);
    dispatch(cmd::EffectUndo);
    // Undo empties the selection while the map-grid window stays open, so both its count and its
    // list have to drop to nothing.
    EXPECT_EQ(dlg->GetDlgItemText(CDlgMapGrid::IDC_COUNT), QStringLiteral("0"));
    EXPECT_EQ(dlg->List()->count(), 0);
}

TEST_F(EffectWindow, TheBlockOfTheMapGridShowsOnTheGridLines)
{
    tool(4);
    drag({100, 100}, {150, 150});
    tool(0);
    click({110, 110});
    dispatch(cmd::EffectMapGrid);
    ASSERT_TRUE(view->InMapGrid());
    view->m_offsetX = 0;
    view->m_offsetY = 0;
    // Cells of 20 pixels: a block over columns 2..4 and rows 2..3, (40, 40) to (99, 79).
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(45, 45));
    QTest::mouseMove(view, QPoint(80, 60));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(105, 85));
    // The release at (105, 85) falls in cell (5, 4), which is the exclusive end, so the last cell
    // inside the block is (4, 3).
    ASSERT_EQ(view->m_block, (canvas::CellBlock{2, 2, 5, 4}));
    const QImage shot = view->RenderWindow();
    // The hatched border: 4 pixels wide (20 / 5) outside the block, yellow and black.
    int yellow = 0, black = 0;
    // Looks at the strip just above the block, 60 x 4 = 240 pixels. Asking for more than 10 of
    // each colour proves the hatching without fixing its exact pattern.
    for (int x = 40; x < 100; ++x)
        for (int y = 36; y < 40; ++y) {
            // Drops the alpha byte so that the colours can be compared by their red, green and
            // blue alone.
            const QRgb c = shot.pixel(x, y) & 0xFFFFFFu;
            yellow += c == 0xFFFF00u;
            black += c == 0u;
        }
    EXPECT_GT(yellow, 10);
    EXPECT_GT(black, 10);
    // A handle outside each corner, filled yellow.
    EXPECT_EQ(shot.pixel(37, 37) & 0xFFFFFFu, 0xFFFF00u);
    EXPECT_EQ(shot.pixel(102, 82) & 0xFFFFFFu, 0xFFFF00u);
}

TEST_F(EffectWindow, AViewSwitchLeavesNoPanesOfTheViewBefore)
{
    // A move over the canvas fills pane 1 with the pointer's position. Panes 2 and 3 are filled by
    // hand, so that the switch has something to clear in all three.
    QTest::mouseMove(view, QPoint(464, 334));
    ASSERT_FALSE(status(1).isEmpty());
    m_frame->SetStatusText(2, QStringLiteral("Block(1,1,2,2)"));
    m_frame->SetStatusText(3, QStringLiteral("something"));
    dispatch(cmd::ViewFrames);
    EXPECT_EQ(m_frame->m_curViewId, 128);
    for (int pane : {1, 2, 3})
        EXPECT_TRUE(status(pane).isEmpty()) << pane;
    EXPECT_FALSE(status(4).isEmpty()) << "the frame count stays";
}
