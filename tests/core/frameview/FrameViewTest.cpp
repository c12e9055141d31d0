// The frame view on the offscreen platform: drawing checked at pixels of a grabbed picture
// (right way up, grid, mini mode, selection tracker), fit, wheel zoom, scrolling, the zoom
// keys, playback driven tick by tick, the commands with their update handlers and frame undo
// through the view.
#include "core/model/CtrlData.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "core/model/CommandIds.h"
#include "core/frameview/GlowcastView.h"
#include "editor/app/SharedState.h"
#include "platform/CommandRouter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct FakeHost : IFrameViewHost {
    int fps = 30;
    std::vector<int> numbers;
    int counts = 0;
    int modified = 0;
    int FrameRate() const override { return fps; }
    void SetFrameNumber(int n) override { numbers.push_back(n); }
    void UpdateFrameCount() override { ++counts; }
    void SetDocumentModified() override { ++modified; }
};

// A colour per cell (column c from the left, display row r from the top), never black.
QRgb cellColour(int c, int r) { return qRgb(40 + 20 * r, 60 + 10 * c, 200 - 30 * r); }

// Paints the frame body bottom-up: display row r is stored row rows - 1 - r.
void paintCells(CFrameData& f)
{
    for (int r = 0; r < f.Height(); ++r) {
        std::uint8_t* row = f.Row(f.Height() - 1 - r);
        for (int c = 0; c < f.Width(); ++c) {
            const QRgb q = cellColour(c, r);
            row[3 * c] = std::uint8_t(qBlue(q));
            row[3 * c + 1] = std::uint8_t(qGreen(q));
            row[3 * c + 2] = std::uint8_t(qRed(q));
        }
    }
}

void sendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &e);
}

class FrameView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        gc::CommandRouter::instance().reset();
        ASSERT_TRUE(g_frameManager.Add(4, 3));
        paintCells(*g_pFrames->at(0));
        view = std::make_unique<CGlowcastView>();
        view->SetHost(&host);
        view->resize(418, 318); // a drawing area of 400 x 300
        view->show();
    }
    void TearDown() override
    {
        view.reset();
        gc::CommandRouter::instance().reset();
        ResetSharedState();
    }
    QImage grab() { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The pixel at the middle of cell (c, r).
    QRgb cellPixel(const QImage& img, int c, int r)
    {
        const fv::CellLayout l = view->Layout();
        return img.pixel(int(l.left + c * l.cellW + l.cellW / 2), int(l.top + r * l.cellH + l.cellH / 2)) & 0xFFFFFF;
    }

    FakeHost host;
    std::unique_ptr<CGlowcastView> view;
};

TEST_F(FrameView, RegistersAsTheMainView)
{
    EXPECT_EQ(theApp.m_pMainView, view.get());
    EXPECT_EQ(view->m_zoom, 10);
    EXPECT_EQ(view->m_showGrid, 1);
    EXPECT_EQ(view->m_selection, CellRect{});
    EXPECT_EQ(view->m_blockMode, 0);
    view.reset();
    EXPECT_EQ(theApp.m_pMainView, nullptr);
}

TEST_F(FrameView, DrawsTheFrameTheRightWayUp)
{
    view->m_showGrid = 0;
    view->m_centerX = 200;
    view->m_centerY = 150;
    const QImage img = grab();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(cellPixel(img, c, r), cellColour(c, r) & 0xFFFFFF) << "cell " << c << "," << r;
    // The body's first stored row is the bottom row on screen.
    const std::uint8_t* bottom = g_pFrames->at(0)->Row(0);
    EXPECT_EQ(cellPixel(img, 0, 2), qRgb(bottom[2], bottom[1], bottom[0]) & 0xFFFFFF);
    // Exact cell edges: the matrix spans 180..219 x 135..164.
    EXPECT_EQ(img.pixel(180, 135) & 0xFFFFFF, cellColour(0, 0) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(189, 144) & 0xFFFFFF, cellColour(0, 0) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(190, 145) & 0xFFFFFF, cellColour(1, 1) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(219, 164) & 0xFFFFFF, cellColour(3, 2) & 0xFFFFFF);
    // Black around the matrix, the grey corner square under the scroll bars' corner.
    EXPECT_EQ(img.pixel(179, 150) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(220, 150) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(200, 134) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(200, 165) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(409, 309) & 0xFFFFFF, 0xC0C0C0u);
}

TEST_F(FrameView, CellMultipliersWidenTheCells)
{
    view->m_showGrid = 0;
    view->m_cellMulX = 3;
    view->m_cellMulY = 2;
    view->m_centerX = 200;
    view->m_centerY = 150;
    const fv::CellLayout l = view->Layout();
    EXPECT_EQ(l.cellW, 30);
    EXPECT_EQ(l.cellH, 20);
    const QImage img = grab();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(cellPixel(img, c, r), cellColour(c, r) & 0xFFFFFF);
    // A multiplier of 0 (a bad document) draws as 1.
    view->m_cellMulX = 0;
    EXPECT_EQ(view->Layout().cellW, 10);
}

TEST_F(FrameView, GridLinesOnTopFromZoomTwo)
{
    view->m_centerX = 200;
    view->m_centerY = 150;
    QImage img = grab();
    // Lines at x = 180, 190, ..., 220 and y = 135, 145, 155, 165.
    EXPECT_EQ(img.pixel(190, 150) & 0xFFFFFF, 0xDADADAu);
    EXPECT_EQ(img.pixel(185, 145) & 0xFFFFFF, 0xDADADAu);
    EXPECT_EQ(img.pixel(220, 140) & 0xFFFFFF, 0xDADADAu); // the right edge line
    EXPECT_EQ(img.pixel(200, 165) & 0xFFFFFF, 0xDADADAu); // the bottom edge line
    EXPECT_EQ(img.pixel(185, 140) & 0xFFFFFF, cellColour(0, 0) & 0xFFFFFF);
    // Zoom 1: no grid even when it is on (the matrix spans 198..201 x 149..151).
    view->m_zoom = 1;
    img = grab();
    EXPECT_EQ(img.pixel(200, 150) & 0xFFFFFF, cellColour(2, 1) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(198, 149) & 0xFFFFFF, cellColour(0, 0) & 0xFFFFFF);
    // Toggling switches it off and the update handler shows the state.
    view->m_zoom = 10;
    EXPECT_TRUE(view->OnCommand(cmd::FrameViewToggleGrid));
    EXPECT_EQ(view->m_showGrid, 0);
    img = grab();
    EXPECT_EQ(img.pixel(190, 150) & 0xFFFFFF, cellColour(1, 1) & 0xFFFFFF);
    gc::CmdUI ui(cmd::FrameViewToggleGrid);
    EXPECT_TRUE(view->OnUpdateCommand(ui));
    EXPECT_EQ(ui.check(), 0);
    view->OnToggleGrid();
    gc::CmdUI ui2(cmd::FrameViewToggleGrid);
    view->OnUpdateCommand(ui2);
    EXPECT_EQ(ui2.check(), 1);
}

TEST_F(FrameView, DrawGridForAnotherWindow)
{
    // The effect window draws its grid through the frame view, with its own centre and cell.
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::black);
    view->m_cellMulX = 2;
    {
        QPainter p(&img);
        view->DrawGrid(p, QRect(0, 0, 100, 100), 50, 50, 5);
    }
    // 4 x 3 cells of 10 x 5: x0 = 50 - 40 / 2 = 30, y0 = 50 - 15 / 2 = 43.
    EXPECT_EQ(img.pixel(30, 45) & 0xFFFFFF, 0xDADADAu);
    EXPECT_EQ(img.pixel(70, 45) & 0xFFFFFF, 0xDADADAu);
    EXPECT_EQ(img.pixel(35, 43) & 0xFFFFFF, 0xDADADAu);
    EXPECT_EQ(img.pixel(35, 58) & 0xFFFFFF, 0xDADADAu);
    EXPECT_EQ(img.pixel(35, 45) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(71, 45) & 0xFFFFFF, 0u);
}

TEST_F(FrameView, ItsGridIsTheGridOfDrawGrid)
{
    // A black frame shows nothing but the grid: compare it with DrawGrid on a black picture,
    // with multipliers and the matrix partly outside the drawing area.
    ASSERT_TRUE(g_frameManager.Add(37, 23));
    view->m_cellMulX = 2;
    view->m_cellMulY = 3;
    view->m_zoom = 4;
    for (const QPoint centre : {QPoint(200, 150), QPoint(-40, 20), QPoint(390, 290), QPoint(151, -7)}) {
        view->m_centerX = centre.x();
        view->m_centerY = centre.y();
        const QImage shown = grab().copy(0, 0, 400, 300);
        QImage expected(400, 300, QImage::Format_RGB32);
        expected.fill(Qt::black);
        {
            QPainter p(&expected);
            view->DrawGrid(p, QRect(0, 0, 400, 300), centre.x(), centre.y(), view->m_zoom);
        }
        EXPECT_EQ(shown, expected) << "centre " << centre.x() << "," << centre.y();
    }
}

TEST_F(FrameView, NothingButBlackWithoutAFrame)
{
    view->m_centerX = 200;
    view->m_centerY = 150;
    g_curFrame = 5;
    QImage img = grab();
    EXPECT_EQ(img.pixel(200, 150) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(190, 150) & 0xFFFFFF, 0u); // no grid either
    g_curFrame = 0;
    g_frameManager.Delete(-1);
    img = grab();
    EXPECT_EQ(img.pixel(200, 150) & 0xFFFFFF, 0u);
}

TEST_F(FrameView, MatrixOutsideTheWindowDrawsNothing)
{
    view->m_centerX = 5000;
    view->m_centerY = -5000;
    const QImage img = grab();
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(399, 299) & 0xFFFFFF, 0u);
}

TEST_F(FrameView, MiniModeDrawsTheLampBufferAndKeepsTheFrameCompact)
{
    theApp.m_mini = true;
    theApp.m_bgColor = {0x11, 0x22, 0x33}; // B, G, R
    // Wire cells (row 0, col 1) and (row 2, col 3), rows from the top.
    g_ctrlData.clear();
    auto c = std::make_unique<CCtrlData>(std::uint8_t(0));
    c->m_ports[0] = {(0u << 16) | 1u, (2u << 16) | 3u};
    c->m_portCount = 1;
    g_ctrlData.push_back(std::move(c));
    DiscardLampMask();
    CFrameData& f = *g_pFrames->at(0);
    CompactFrame(&f, &f);
    ASSERT_FALSE(f.HasBody());
    view->m_showGrid = 0;
    view->m_centerX = 200;
    view->m_centerY = 150;
    const QImage img = grab();
    EXPECT_EQ(cellPixel(img, 1, 0), cellColour(1, 0) & 0xFFFFFF);
    EXPECT_EQ(cellPixel(img, 3, 2), cellColour(3, 2) & 0xFFFFFF);
    EXPECT_EQ(cellPixel(img, 0, 0), 0x332211u);
    EXPECT_EQ(cellPixel(img, 2, 1), 0x332211u);
    EXPECT_FALSE(f.HasBody());
}

TEST_F(FrameView, MiniModeRedrawsACompactedFrameWhenWhatItIsMadeOfChanges)
{
    // The picture of a compacted frame is kept between paints: each thing it is made of (the
    // lamp buffer, the mask it goes through, the background colour, the frame shown) changed
    // shows at the next paint. The mask is the frame's own, which stays whatever the wiring
    // is; a frame without one goes through the wiring of now, of its size.
    theApp.m_mini = true;
    theApp.m_bgColor = {0x11, 0x22, 0x33};
    auto wire = [](std::vector<std::uint32_t> cells) {
        g_ctrlData.clear();
        auto c = std::make_unique<CCtrlData>(std::uint8_t(0));
        c->m_ports[0] = std::move(cells);
        c->m_portCount = 1;
        g_ctrlData.push_back(std::move(c));
        DiscardLampMask();
    };
    wire({(0u << 16) | 1u, (2u << 16) | 3u});
    CFrameData& f = *g_pFrames->at(0);
    CompactFrame(&f, &f);
    view->m_showGrid = 0;
    view->m_centerX = 200;
    view->m_centerY = 150;
    QImage img = grab();
    EXPECT_EQ(cellPixel(img, 1, 0), cellColour(1, 0) & 0xFFFFFF);

    // The lamp buffer, in stored order: (row 2, col 3) first, then (row 0, col 1).
    f.Lamps() = {1, 2, 3, 4, 5, 6};
    img = grab();
    EXPECT_EQ(cellPixel(img, 3, 2), 0x030201u);
    EXPECT_EQ(cellPixel(img, 1, 0), 0x060504u);
    // Other wiring, only (row 1, col 0): the frame keeps the cells it was compacted from.
    wire({(1u << 16) | 0u});
    img = grab();
    EXPECT_EQ(cellPixel(img, 3, 2), 0x030201u);
    EXPECT_EQ(cellPixel(img, 1, 0), 0x060504u);
    EXPECT_EQ(cellPixel(img, 0, 1), 0x332211u);
    // Without a mask of its own: the wiring's, where (row 1, col 0) takes the first lamp.
    f.SetLampsMask(nullptr);
    img = grab();
    EXPECT_EQ(cellPixel(img, 0, 1), 0x030201u);
    EXPECT_EQ(cellPixel(img, 1, 0), 0x332211u);
    EXPECT_EQ(cellPixel(img, 3, 2), 0x332211u);
    // ... and it follows the wiring from then on.
    wire({(2u << 16) | 3u});
    img = grab();
    EXPECT_EQ(cellPixel(img, 3, 2), 0x030201u);
    EXPECT_EQ(cellPixel(img, 0, 1), 0x332211u);
    // The background colour.
    theApp.m_bgColor = {0x44, 0x55, 0x66};
    img = grab();
    EXPECT_EQ(cellPixel(img, 1, 0), 0x665544u);
    EXPECT_EQ(cellPixel(img, 3, 2), 0x030201u);
    wire({(1u << 16) | 0u});
    img = grab();
    EXPECT_EQ(cellPixel(img, 0, 1), 0x030201u);
    EXPECT_EQ(cellPixel(img, 3, 2), 0x665544u);

    // A compacted frame of 2 x 2 (stored row y shows in matrix row 2 - y), compacted through
    // the mask of its size, where (row 1, col 0) is its stored row 0, column 0.
    auto small = std::make_unique<CFrameData>(2, 2, std::uint8_t(0x70), std::uint8_t(0x80), std::uint8_t(0x90));
    CompactFrame(small.get(), small.get());
    ASSERT_EQ(small->Lamps().size(), 3u);
    g_pFrames->push_back(std::move(small));
    g_curFrame = 1;
    img = grab();
    EXPECT_EQ(cellPixel(img, 0, 2), 0x708090u);
    EXPECT_EQ(cellPixel(img, 1, 2), 0x665544u);
    EXPECT_EQ(cellPixel(img, 1, 1), 0x665544u);
    wire({(0u << 16) | 1u}); // its stored row 1, column 1
    img = grab();
    EXPECT_EQ(cellPixel(img, 0, 2), 0x708090u) << "its own mask";
    EXPECT_EQ(cellPixel(img, 1, 1), 0x665544u);
    g_pFrames->at(1)->SetLampsMask(nullptr);
    img = grab();
    EXPECT_EQ(cellPixel(img, 1, 1), 0x708090u);
    EXPECT_EQ(cellPixel(img, 0, 2), 0x665544u);
    // Back to the first frame: its own picture, through the wiring of now.
    g_curFrame = 0;
    img = grab();
    EXPECT_EQ(cellPixel(img, 1, 0), 0x030201u);
    EXPECT_EQ(cellPixel(img, 0, 1), 0x665544u);
    EXPECT_FALSE(f.HasBody());
}

TEST_F(FrameView, SelectionTrackerInBlockMode)
{
    for (int y = 0; y < 3; ++y)
        std::memset(g_pFrames->at(0)->Row(y), 0xFF, 12);
    view->m_showGrid = 0;
    view->m_centerX = 200;
    view->m_centerY = 150;
    view->m_selection = CellRect{1, 1, 3, 2};
    QImage img = grab();
    EXPECT_EQ(img.pixel(189, 144) & 0xFFFFFF, 0xFFFFFFu); // not shown outside block mode
    view->m_blockMode = 1;
    img = grab();
    // Rectangle 190..209 x 145..154, handles of 3 px outside its corners.
    EXPECT_EQ(img.pixel(188, 143) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(211, 156) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(200, 150) & 0xFFFFFF, 0xFFFFFFu); // inside stays
}

TEST_F(FrameView, FitTable)
{
    struct Case {
        int cols, rows, mulX, mulY, w, h, zoom;
    };
    const Case cases[] = {
        {64, 64, 1, 1, 900, 700, 10},
        {64, 64, 2, 1, 900, 700, 6},
        {256, 256, 1, 1, 1920, 1080, 4},
        {8, 4, 1, 1, 418, 318, 46},
    };
    for (const Case& c : cases) {
        theApp.m_cols = c.cols;
        theApp.m_rows = c.rows;
        view->m_cellMulX = std::int16_t(c.mulX);
        view->m_cellMulY = std::int16_t(c.mulY);
        view->resize(c.w, c.h);
        view->OnFitWindow();
        EXPECT_EQ(view->m_zoom, c.zoom) << c.cols << "x" << c.rows << " in " << c.w << "x" << c.h;
        EXPECT_EQ(view->m_centerX, c.w / 2);
        EXPECT_EQ(view->m_centerY, c.h / 2);
        EXPECT_EQ(view->findChild<QScrollBar*>(QStringLiteral("hscroll"))->maximum(), c.mulX * c.zoom * c.cols);
        EXPECT_EQ(view->findChild<QScrollBar*>(QStringLiteral("vscroll"))->maximum(), c.mulY * c.zoom * c.rows);
    }
    // No columns: taken as 64 (and stored).
    theApp.m_cols = 0;
    theApp.m_rows = 64;
    view->m_cellMulX = view->m_cellMulY = 1;
    view->resize(900, 700);
    EXPECT_TRUE(view->OnCommand(cmd::FrameViewFit));
    EXPECT_EQ(theApp.m_cols, 64);
    EXPECT_EQ(view->m_zoom, 10);
}

TEST_F(FrameView, ScrollBarsAlongTheEdges)
{
    auto* h = view->findChild<QScrollBar*>(QStringLiteral("hscroll"));
    auto* v = view->findChild<QScrollBar*>(QStringLiteral("vscroll"));
    ASSERT_TRUE(h && v);
    EXPECT_EQ(h->property("controlId").toInt(), 1000);
    EXPECT_EQ(v->property("controlId").toInt(), 1001);
    EXPECT_EQ(h->geometry(), QRect(0, 300, 400, 18));
    EXPECT_EQ(v->geometry(), QRect(400, 0, 18, 300));
    // First ranges 1 .. zoom x cols and 1 .. zoom x rows.
    EXPECT_EQ(h->minimum(), 1);
    EXPECT_EQ(h->maximum(), 40);
    EXPECT_EQ(v->maximum(), 30);
}

TEST_F(FrameView, ScrollingMovesTheCentre)
{
    theApp.m_rows = 48;
    theApp.m_cols = 64;
    view->resize(900, 700);
    view->OnFitWindow(); // zoom 13, ranges 0..832 and 0..624
    ASSERT_EQ(view->m_zoom, 13);
    view->m_zoom = 10;
    auto* v = view->findChild<QScrollBar*>(QStringLiteral("vscroll"));
    EXPECT_TRUE(view->OnVScroll(fv::ScrollCode::Thumb, 100));
    EXPECT_EQ(view->m_centerY, 240 - 100 + 100);
    EXPECT_EQ(v->value(), 100);
    // A line down through the bar itself.
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(v->value(), 101);
    EXPECT_EQ(view->m_centerY, 239);
    // A page up: half the client height.
    v->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(view->m_centerY, 240 - (101 - 350) + 100);
    // A thumb dragged to 0 is ignored.
    const int centre = view->m_centerY;
    EXPECT_FALSE(view->OnVScroll(fv::ScrollCode::Thumb, 0));
    EXPECT_EQ(view->m_centerY, centre);
    // Horizontal: position 20 with 64 columns at zoom 10 gives 320 - 20 + 100.
    EXPECT_TRUE(view->OnHScroll(fv::ScrollCode::Thumb, 20));
    EXPECT_EQ(view->m_centerX, 400);
}

TEST_F(FrameView, WheelZoomsAtThePointer)
{
    theApp.m_cols = 64;
    theApp.m_rows = 64;
    view->resize(900, 700);
    view->m_zoom = 10;
    view->m_centerX = 450;
    view->m_centerY = 350;
    // Forward over the point 50 px (5 cells) right of the centre.
    QWheelEvent e(QPointF(500, 350), view->mapToGlobal(QPointF(500, 350)), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.get(), &e);
    EXPECT_EQ(view->m_zoom, 20);
    EXPECT_EQ(view->m_centerX, 450 - 100);
    EXPECT_EQ(view->m_centerY, 350);
    auto* h = view->findChild<QScrollBar*>(QStringLiteral("hscroll"));
    EXPECT_EQ(h->maximum(), 20 * 64);
    EXPECT_EQ(h->value(), 20 * 64 / 2 - 350 + 100);
    // Backward returns.
    view->OnMouseWheel(-120, 450, 350);
    EXPECT_EQ(view->m_zoom, 10);
    EXPECT_EQ(view->m_centerX, 450 - 50);
    // Zoom 1: out is refused.
    view->m_zoom = 1;
    view->OnMouseWheel(-120, 10, 10);
    EXPECT_EQ(view->m_zoom, 1);
}

TEST_F(FrameView, ZoomKeys)
{
    view->setFocus();
    view->m_zoom = 9;
    view->m_centerX = 120;
    sendKey(view.get(), Qt::Key_Plus);
    EXPECT_EQ(view->m_zoom, 11);
    EXPECT_EQ(view->m_centerX, 120); // the centre stays
    sendKey(view.get(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(view->m_zoom, 21);
    sendKey(view.get(), Qt::Key_Minus);
    EXPECT_EQ(view->m_zoom, 11);
    sendKey(view.get(), Qt::Key_Minus);
    EXPECT_EQ(view->m_zoom, 1);
    EXPECT_FALSE(view->ZoomStep(false));
    view->m_zoom = 100;
    EXPECT_FALSE(view->ZoomStep(true));
}

TEST_F(FrameView, PlaybackAdvancesAndWraps)
{
    g_pFrames->push_back(std::make_unique<CFrameData>(4, 3, nullptr));
    host.fps = 25;
    EXPECT_TRUE(view->OnCommand(cmd::FrameViewPlay));
    EXPECT_EQ(view->m_playing, 1);
    EXPECT_TRUE(view->PlayTimerActive());
    EXPECT_EQ(view->PlayInterval(), 40);
    EXPECT_EQ(g_curFrame, 0);
    view->OnTimer();
    EXPECT_EQ(g_curFrame, 1);
    view->OnTimer();
    EXPECT_EQ(g_curFrame, 0);
    view->OnTimer();
    EXPECT_EQ(g_curFrame, 1);
    EXPECT_EQ(host.numbers, (std::vector<int>{2, 1, 2}));
    // Play while playing changes nothing; Stop stops.
    host.fps = 80;
    view->OnPlay();
    EXPECT_EQ(view->PlayInterval(), 40);
    EXPECT_TRUE(view->OnCommand(cmd::FrameViewStop));
    EXPECT_EQ(view->m_playing, 0);
    EXPECT_FALSE(view->PlayTimerActive());
}

TEST_F(FrameView, PlaybackWrapsAfterTheLastOfThree)
{
    for (int i = 0; i < 2; ++i)
        g_pFrames->push_back(std::make_unique<CFrameData>(4, 3, nullptr));
    view->OnPlay();
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        view->OnTimer();
        seen.push_back(g_curFrame);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
}

TEST_F(FrameView, PlayNeedsTwoFrames)
{
    view->OnPlay();
    EXPECT_EQ(view->m_playing, 0);
    EXPECT_FALSE(view->PlayTimerActive());
}

TEST_F(FrameView, FrameRateHeldToTenToEighty)
{
    g_pFrames->push_back(std::make_unique<CFrameData>(4, 3, nullptr));
    struct Case {
        int fps, ms;
    };
    for (const Case c : {Case{5, 100}, Case{10, 100}, Case{30, 33}, Case{80, 12}, Case{120, 12}, Case{-3, 100}}) {
        host.fps = c.fps;
        view->OnPlay();
        EXPECT_EQ(view->PlayInterval(), c.ms) << c.fps;
        view->OnStop();
    }
    // The frame bar restarts a playing timer; a stopped one stays stopped.
    view->RestartPlayTimer(25);
    EXPECT_FALSE(view->PlayTimerActive());
    view->OnPlay();
    view->RestartPlayTimer(25);
    EXPECT_EQ(view->PlayInterval(), 25);
    view->RestartPlayTimer(9); // a list item beyond 80 fps
    EXPECT_EQ(view->PlayInterval(), 12);
}

TEST_F(FrameView, KeysPostTheirCommands)
{
    g_pFrames->push_back(std::make_unique<CFrameData>(4, 3, nullptr));
    sendKey(view.get(), Qt::Key_P);
    EXPECT_EQ(view->m_playing, 0); // posted, not yet run
    QCoreApplication::processEvents();
    EXPECT_EQ(view->m_playing, 1);
    sendKey(view.get(), Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->m_playing, 0);

    view->SaveUndo(FrameUndoStep::Insert, 1, 1);
    g_pFrames->insert(1, std::make_unique<CFrameData>(4, 3, nullptr));
    ASSERT_EQ(g_pFrames->size(), 3);
    sendKey(view.get(), Qt::Key_Z); // without Ctrl: nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(g_pFrames->size(), 3);
    sendKey(view.get(), Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(g_pFrames->size(), 2);
    sendKey(view.get(), Qt::Key_Y, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(g_pFrames->size(), 3);

    view->resize(900, 700);
    sendKey(view.get(), Qt::Key_Home);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->m_centerX, 450);
}

TEST_F(FrameView, UndoThroughTheViewAndItsCommands)
{
    for (int i = 0; i < 4; ++i)
        g_pFrames->push_back(std::make_unique<CFrameData>(4, 3, nullptr));
    gc::CmdUI u0(cmd::EditUndo);
    ASSERT_TRUE(view->OnUpdateCommand(u0));
    EXPECT_FALSE(u0.enabled());
    // Insert 3 at the end and stand on the last of them.
    view->SaveUndo(FrameUndoStep::Insert, 5, 3);
    EXPECT_EQ(host.modified, 1);
    for (int i = 0; i < 3; ++i)
        g_pFrames->push_back(std::make_unique<CFrameData>(4, 3, nullptr));
    g_curFrame = 7;
    gc::CmdUI u1(cmd::EditUndo), r1(cmd::EditRedo);
    view->OnUpdateCommand(u1);
    view->OnUpdateCommand(r1);
    EXPECT_TRUE(u1.enabled());
    EXPECT_FALSE(r1.enabled());
    EXPECT_TRUE(view->OnCommand(cmd::EditUndo));
    EXPECT_EQ(g_pFrames->size(), 5);
    // The current frame was beyond the end: it is the last frame, and the bar shows it.
    EXPECT_EQ(g_curFrame, 4);
    EXPECT_EQ(host.numbers, (std::vector<int>{5}));
    EXPECT_EQ(host.counts, 1);
    gc::CmdUI r2(cmd::EditRedo);
    view->OnUpdateCommand(r2);
    EXPECT_TRUE(r2.enabled());
    EXPECT_TRUE(view->OnCommand(cmd::EditRedo));
    EXPECT_EQ(g_pFrames->size(), 8);
    EXPECT_EQ(g_curFrame, 4);
    EXPECT_EQ(host.counts, 2);
    EXPECT_EQ(host.modified, 3) << "the undo and the redo changed the frames";
    // Through the router as the menus and toolbars reach it.
    auto& router = gc::CommandRouter::instance();
    router.setView(view.get());
    EXPECT_TRUE(router.query(cmd::EditUndo).enabled());
    EXPECT_TRUE(router.dispatch(cmd::EditUndo));
    EXPECT_EQ(g_pFrames->size(), 5);
}

TEST_F(FrameView, ChangingTheSelectedSetClearsTheHistory)
{
    view->SaveUndo(FrameUndoStep::Rewrite, 0, 1);
    EXPECT_TRUE(view->CanUndo());
    // The main window passes every set selection on.
    view->OnFrameSetChanged();
    EXPECT_FALSE(view->CanUndo());
    // And a history that meets another set's lists refuses to play on them.
    view->SaveUndo(FrameUndoStep::Delete, 0, 1);
    g_pFrames->erase(0);
    g_pFrames->push_back(std::make_unique<CFrameData>(4, 3, nullptr));
    ASSERT_TRUE(g_frameManager.Add(5, 5));
    EXPECT_FALSE(view->CanUndo());
    view->OnEditUndo();
    EXPECT_EQ(g_pFrames->size(), 1);
    EXPECT_EQ(view->History().UndoCount(), 0);
    g_frameManager.Select(0);
    EXPECT_FALSE(view->CanUndo());
}

TEST_F(FrameView, ClearUndoEmptiesBothStacks)
{
    g_pFrames->push_back(std::make_unique<CFrameData>(4, 3, nullptr));
    view->SaveUndo(FrameUndoStep::Delete, 0, 1);
    g_pFrames->erase(0);
    view->SaveUndo(FrameUndoStep::Rewrite, 0, 1);
    view->OnEditUndo();
    EXPECT_TRUE(view->CanUndo());
    EXPECT_TRUE(view->CanRedo());
    view->ClearUndo();
    EXPECT_FALSE(view->CanUndo());
    EXPECT_FALSE(view->CanRedo());
}

TEST_F(FrameView, RepeatAndThinningThroughTheView)
{
    for (int i = 0; i < 5; ++i)
        g_pFrames->push_back(std::make_unique<CFrameData>(4, 3, nullptr));
    const CFrameData* third = g_pFrames->at(2);
    view->SaveUndoRange(FrameUndoStep::Thin, 0, 6, 2); // removes frames 2 and 5
    g_pFrames->erase(5);
    g_pFrames->erase(2);
    view->OnEditUndo();
    ASSERT_EQ(g_pFrames->size(), 6);
    EXPECT_NE(g_pFrames->at(2), third); // its copy is back in its place
    EXPECT_EQ(view->History().RedoStep(0)->interval, 2);
}

} // namespace

namespace {

TEST_F(FrameView, AFittedTestPatternShowsEveryCellInPlace)
{
    // A 32 x 24 set with a gradient and its four corners marked, fitted into the window: every
    // cell shows its stored colour, stored row 0 at the bottom, the matrix whole in the
    // drawing area with black around it.
    const int cols = 32, rows = 24;
    ASSERT_TRUE(g_frameManager.Add(cols, rows));
    CFrameData& f = *g_pFrames->at(0);
    for (int y = 0; y < rows; ++y) { // stored rows, 0 = bottom
        std::uint8_t* row = f.Row(y);
        for (int x = 0; x < cols; ++x) {
            row[3 * x] = std::uint8_t(40 + 6 * x); // B
            row[3 * x + 1] = std::uint8_t(20 + 8 * y); // G
            row[3 * x + 2] = std::uint8_t(30); // R
        }
    }
    auto set = [&](int x, int storedY, QRgb c) {
        std::uint8_t* p = f.Row(storedY) + 3 * x;
        p[0] = std::uint8_t(qBlue(c));
        p[1] = std::uint8_t(qGreen(c));
        p[2] = std::uint8_t(qRed(c));
    };
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255);
    set(0, 0, red);
    set(0, rows - 1, green);
    set(cols - 1, 0, blue);
    set(cols - 1, rows - 1, white);
    view->m_showGrid = 0;
    view->OnFitWindow();
    const fv::CellLayout l = view->Layout();
    ASSERT_EQ(l.cols, cols);
    ASSERT_EQ(l.rows, rows);

    const QImage img = grab();
    // Display row r from the top is stored row rows - 1 - r.
    EXPECT_EQ(cellPixel(img, 0, rows - 1), red & 0xFFFFFF);
    EXPECT_EQ(cellPixel(img, 0, 0), green & 0xFFFFFF);
    EXPECT_EQ(cellPixel(img, cols - 1, rows - 1), blue & 0xFFFFFF);
    EXPECT_EQ(cellPixel(img, cols - 1, 0), white & 0xFFFFFF);
    int wrong = 0;
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* row = f.Row(rows - 1 - r);
        for (int c = 0; c < cols; ++c)
            wrong += cellPixel(img, c, r) != (qRgb(row[3 * c + 2], row[3 * c + 1], row[3 * c]) & 0xFFFFFF);
    }
    EXPECT_EQ(wrong, 0);
    // Around the matrix (the fit leaves a margin on every side): black.
    ASSERT_GT(l.left, 0);
    ASSERT_GT(l.top, 0);
    ASSERT_LT(l.left + l.width, 400);
    ASSERT_LT(l.top + l.height, 300);
    const int midX = int(l.left + l.width / 2), midY = int(l.top + l.height / 2);
    EXPECT_EQ(img.pixel(int(l.left) - 1, midY) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(int(l.left + l.width), midY) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(midX, int(l.top) - 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(midX, int(l.top + l.height)) & 0xFFFFFF, 0u);
}

} // namespace
