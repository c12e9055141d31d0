// The colour picker button: its palette table, hit test, placement, cursor masks and pick
// session, and the button itself driven by mouse events through its windows.
#include "core/controls/ColorPickerBtn.h"
#include "core/controls/ColorPickerModel.h"

#include <QApplication>
#include <QBitmap>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <optional>

using namespace colorpick;

namespace {

// ---- the palette table ----

struct CellCase {
    int column, row, r, g, b;
};

class PaletteCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(PaletteCells, HoldTheirColour)
{
    const CellCase c = GetParam();
    EXPECT_EQ(CellColor(c.column, c.row), RgbColor(c.r, c.g, c.b)) << "cell " << c.column << "," << c.row;
    EXPECT_EQ(CellColorByIndex(c.row * kColumns + c.column), RgbColor(c.r, c.g, c.b));
}

INSTANTIATE_TEST_SUITE_P(Table, PaletteCells,
                         ::testing::Values(CellCase{0, 0, 35, 35, 35}, CellCase{0, 4, 215, 215, 215},
                                           CellCase{0, 5, 4, 4, 4}, CellCase{0, 6, 255, 0, 0},
                                           CellCase{0, 7, 255, 255, 0}, CellCase{0, 9, 0, 255, 255},
                                           CellCase{0, 11, 255, 0, 255}, CellCase{1, 0, 0, 0, 0},
                                           CellCase{1, 5, 0, 0, 255}, CellCase{2, 0, 0, 51, 0},
                                           CellCase{7, 0, 51, 0, 0}, CellCase{1, 6, 153, 0, 0},
                                           CellCase{18, 5, 102, 255, 255}, CellCase{18, 11, 255, 255, 255}));

TEST(PaletteTable, HoldsEveryWebColourOnce)
{
    std::set<COLORREF> web;
    for (int c = 1; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            const COLORREF v = CellColor(c, r);
            EXPECT_EQ(RedOf(v) % 51, 0);
            EXPECT_EQ(GreenOf(v) % 51, 0);
            EXPECT_EQ(BlueOf(v) % 51, 0);
            web.insert(v);
        }
    EXPECT_EQ(web.size(), 216u);
}

// ---- hit test (window-relative, border included) ----

struct HitCase {
    int x, y;
    PaletteHit::Kind kind;
    int cell;
};

class PaletteHits : public ::testing::TestWithParam<HitCase> {};

TEST_P(PaletteHits, FindTheCellOrNone)
{
    const HitCase c = GetParam();
    const PaletteHit h = HitTest(c.x, c.y);
    EXPECT_EQ(h.kind, c.kind) << c.x << "," << c.y;
    EXPECT_EQ(h.cell, c.cell) << c.x << "," << c.y;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PaletteHits,
    ::testing::Values(HitCase{10, 5, PaletteHit::GridLine, -1}, HitCase{11, 5, PaletteHit::Cell, 1},
                      HitCase{189, 115, PaletteHit::Cell, 227}, HitCase{190, 55, PaletteHit::GridLine, -1},
                      HitCase{5, 0, PaletteHit::GridLine, -1}, HitCase{1, 1, PaletteHit::Cell, 0},
                      HitCase{15, 25, PaletteHit::Cell, 2 * 19 + 1}, HitCase{100, 125, PaletteHit::Strip, -1},
                      HitCase{0, 120, PaletteHit::Strip, -1}, HitCase{191, 10, PaletteHit::Outside, -1},
                      HitCase{-1, 10, PaletteHit::Outside, -1}, HitCase{10, 150, PaletteHit::Outside, -1}));

// ---- placement ----

TEST(PalettePlacement, StaysOnTheScreen)
{
    const QRect fullHd(0, 0, 1920, 1080);
    EXPECT_EQ(PalettePosition(100, 200, fullHd), QPoint(100, 199));
    EXPECT_EQ(PalettePosition(1900, 200, fullHd), QPoint(1729, 199));
    EXPECT_EQ(PalettePosition(-30, 200, fullHd), QPoint(0, 199));
    EXPECT_EQ(PalettePosition(100, 1000, fullHd), QPoint(100, 849));
    EXPECT_EQ(PalettePosition(100, 931, fullHd), QPoint(100, 930)); // exactly at the limit: stays
    EXPECT_EQ(PalettePosition(100, 932, fullHd), QPoint(100, 781));
    // A second screen to the right keeps the palette on itself.
    EXPECT_EQ(PalettePosition(1920 + 1900, 200, QRect(1920, 0, 1280, 1024)), QPoint(1920 + 1280 - 191, 199));
}

TEST(SwatchText, IsRedGreenBlueInUpperCaseHex)
{
    EXPECT_EQ(SwatchText(RgbColor(0x12, 0xAB, 0x0F)), QStringLiteral("#12AB0F"));
    EXPECT_EQ(SwatchText(RgbColor(4, 4, 4)), QStringLiteral("#040404"));
}

// ---- cursor ----

TEST(EyedropperCursor, ConvertsTheMasks)
{
    // Row 1: AND FFE0, XOR 000C.
    for (int x = 0; x < 16; ++x) {
        CursorPixel want = CursorPixel::Transparent;
        if (x == 11 || x == 14 || x == 15)
            want = CursorPixel::Black;
        if (x == 12 || x == 13)
            want = CursorPixel::White;
        EXPECT_EQ(EyedropperPixel(x, 1), want) << x;
    }
    // The tip at the bottom left is black, and no pixel inverts the screen.
    EXPECT_EQ(EyedropperPixel(0, 14), CursorPixel::Black);
    EXPECT_EQ(EyedropperPixel(0, 15), CursorPixel::Black);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_NE(EyedropperPixel(x, y), CursorPixel::Invert);
}

TEST(EyedropperCursor, IsBuiltWithItsHotSpotAtTheTip)
{
    CColorPickerBtn btn;
    const QCursor& c = btn.EyedropperCursor();
    EXPECT_EQ(c.hotSpot(), QPoint(0, 15));
    const QImage mask = c.mask().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage bits = c.bitmap().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(mask.size(), QSize(16, 16));
    // Opaque (mask set) exactly where the AND mask is 0; black where the XOR mask is 0 too.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const CursorPixel px = EyedropperPixel(x, y);
            const bool opaque = mask.pixelColor(x, y) == Qt::black;
            EXPECT_EQ(opaque, px == CursorPixel::Black || px == CursorPixel::White) << x << "," << y;
            if (opaque) {
                EXPECT_EQ(bits.pixelColor(x, y) == Qt::black, px == CursorPixel::Black) << x << "," << y;
            }
        }
}

// ---- the pick session ----

constexpr COLORREF kButton = RgbColor(1, 2, 3);
constexpr COLORREF kScreen = RgbColor(10, 20, 30);
const PaletteHit kOff{PaletteHit::Outside, -1};

TEST(PickSession, ClickWithoutMovingStaysOpenAndTheNextClickPicks)
{
    PickSession s;
    s.Open(kButton, QPoint(50, 50), -1);
    EXPECT_FALSE(s.Release(QPoint(50, 50)));
    EXPECT_TRUE(s.IsOpen());
    // Moving previews.
    s.Move(QPoint(300, 300), kOff, kScreen);
    EXPECT_EQ(s.Current(), kScreen);
    // The next press and release, without moving between them, pick.
    s.Press(QPoint(300, 300));
    EXPECT_TRUE(s.Release(QPoint(300, 300)));
    EXPECT_EQ(s.Current(), kScreen);
}

TEST(PickSession, DragFromTheButtonPicksAtRelease)
{
    PickSession s;
    s.Open(kButton, QPoint(50, 50), -1);
    s.Move(QPoint(300, 300), kOff, kScreen);
    EXPECT_TRUE(s.Dragging());
    EXPECT_TRUE(s.Release(QPoint(300, 300)));
    EXPECT_EQ(s.Current(), kScreen);
}

TEST(PickSession, AMoveToThePressPointChangesNothing)
{
    PickSession s;
    s.Open(kButton, QPoint(50, 50), -1);
    s.Move(QPoint(50, 50), kOff, kScreen);
    EXPECT_FALSE(s.Dragging());
    EXPECT_EQ(s.Current(), kButton);
    EXPECT_FALSE(s.Release(QPoint(50, 50)));
}

TEST(PickSession, AnUnreadablePixelKeepsTheColour)
{
    PickSession s;
    s.Open(kButton, QPoint(50, 50), -1);
    s.Move(QPoint(300, 300), kOff, std::nullopt);
    EXPECT_EQ(s.Current(), kButton);
}

TEST(PickSession, CellsGridLinesAndTheStrip)
{
    PickSession s;
    s.Open(kButton, QPoint(0, 0), -1);
    s.Move(QPoint(1, 1), HitTest(15, 15), std::nullopt);
    EXPECT_EQ(s.HighlightedCell(), 20);
    EXPECT_EQ(s.Current(), CellColorByIndex(20));
    // A grid line: no cell, the colour stays.
    s.Move(QPoint(2, 2), HitTest(20, 15), std::nullopt);
    EXPECT_EQ(s.HighlightedCell(), -1);
    EXPECT_EQ(s.Current(), CellColorByIndex(20));
    // The strip: back to the colour at opening, and the arrow.
    EXPECT_EQ(s.Move(QPoint(3, 3), HitTest(100, 130), std::nullopt), PickSession::Cursor::Arrow);
    EXPECT_EQ(s.Current(), kButton);
    EXPECT_TRUE(s.Release(QPoint(3, 3)));
    EXPECT_EQ(s.Current(), kButton);
}

TEST(PickSession, ACellHighlightedBeforeStillGivesItsColour)
{
    // Highlighted at an earlier opening, then over the same cell again: its colour is current.
    PickSession s;
    s.Open(kButton, QPoint(0, 0), 20);
    EXPECT_EQ(s.HighlightedCell(), 20);
    s.Move(QPoint(1, 1), HitTest(15, 15), std::nullopt);
    EXPECT_EQ(s.Current(), CellColorByIndex(20));
    // Out to the screen and back into the same cell.
    s.Move(QPoint(500, 500), kOff, kScreen);
    EXPECT_EQ(s.Current(), kScreen);
    s.Move(QPoint(1, 2), HitTest(15, 16), std::nullopt);
    EXPECT_EQ(s.Current(), CellColorByIndex(20));
}

TEST(PickSession, DeactivationPicksOnlyDuringADrag)
{
    PickSession drag;
    drag.Open(kButton, QPoint(0, 0), -1);
    drag.Move(QPoint(400, 400), kOff, kScreen);
    EXPECT_TRUE(drag.Deactivate());
    EXPECT_FALSE(drag.IsOpen());

    PickSession preview;
    preview.Open(kButton, QPoint(0, 0), -1);
    EXPECT_FALSE(preview.Release(QPoint(0, 0)));
    preview.Move(QPoint(400, 400), kOff, kScreen); // moving without the button held
    EXPECT_FALSE(preview.Deactivate());
    EXPECT_FALSE(preview.IsOpen());
}

TEST(PickSession, KeyboardMovesTheHighlight)
{
    PickSession s;
    s.Open(kButton, QPoint(0, 0), -1, false);
    s.MoveHighlight(1, 0);
    EXPECT_EQ(s.HighlightedCell(), 0); // starts at the first cell
    s.MoveHighlight(-1, 0);
    EXPECT_EQ(s.HighlightedCell(), 0);
    s.MoveHighlight(3, 2);
    EXPECT_EQ(s.HighlightedCell(), 2 * 19 + 3);
    EXPECT_EQ(s.Current(), CellColor(3, 2));
    s.MoveHighlight(100, 100);
    EXPECT_EQ(s.HighlightedCell(), kCellCount - 1);
}

// ---- the button in windows ----

void SendMouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QWindow* win = target->window()->windowHandle();
    ASSERT_NE(win, nullptr);
    const QPointF local = win->mapFromGlobal(QPointF(global));
    QMouseEvent e(type, local, local, QPointF(global), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(win, &e);
}

void Pump()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class ColorPickerButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        CColorPickerBtn::ResetPaletteMemory();
        m_host = std::make_unique<QWidget>();
        m_host->setGeometry(40, 40, 200, 100);
        m_btn = new CColorPickerBtn(m_host.get());
        m_btn->setGeometry(10, 10, 48, 24);
        m_btn->SetColor(kButton);
        m_host->show();
        QObject::connect(m_btn, &CColorPickerBtn::clicked, [this] { ++m_clicks; });
        QObject::connect(m_btn, &CColorPickerBtn::colorPicked, [this](COLORREF c) { m_picked.push_back(c); });
        // A window of ours with one colour, away from where the palette opens.
        m_target = std::make_unique<QWidget>();
        m_target->setGeometry(500, 300, 120, 120);
        QPalette pal = m_target->palette();
        pal.setColor(QPalette::Window, QColor(10, 20, 30));
        m_target->setPalette(pal);
        m_target->setAutoFillBackground(true);
        m_target->show();
        Pump();
    }
    void TearDown() override
    {
        // Let go of the mouse: a press whose release never came stays in the application's
        // button state, which only a release through a popup puts back.
        QWidget popup(nullptr, Qt::Popup);
        popup.setGeometry(0, 0, 10, 10);
        popup.show();
        SendMouse(&popup, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton, Qt::NoButton);
        popup.close();
        EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
        m_target.reset();
        m_host.reset();
        CColorPickerBtn::ResetPaletteMemory();
    }

    QPoint ButtonPoint() const { return m_btn->mapToGlobal(QPoint(20, 12)); }
    QWidget* Palette() const { return m_btn->PaletteWindow(); }
    // A point of the palette window, window-relative.
    QPoint PalettePoint(int x, int y) const { return Palette()->mapToGlobal(QPoint(x, y)); }

    void Press(QPoint global, QWidget* to)
    {
        SendMouse(to, QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton);
    }
    void Move(QPoint global, bool held)
    {
        ASSERT_NE(Palette(), nullptr);
        SendMouse(Palette(), QEvent::MouseMove, global, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton);
    }
    void Release(QPoint global)
    {
        ASSERT_NE(Palette(), nullptr);
        SendMouse(Palette(), QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton);
    }

    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<QWidget> m_target;
    CColorPickerBtn* m_btn = nullptr;
    int m_clicks = 0;
    std::vector<COLORREF> m_picked;
};

TEST_F(ColorPickerButton, StartsWithTheButtonFaceColour)
{
    CColorPickerBtn fresh;
    EXPECT_EQ(fresh.GetColor(), FromQColor(QApplication::palette().color(QPalette::Button)));
    EXPECT_FALSE(fresh.IsPaletteOpen());
}

TEST_F(ColorPickerButton, SetColorNeverNotifies)
{
    m_btn->SetColor(RgbColor(9, 8, 7));
    Pump();
    EXPECT_EQ(m_btn->GetColor(), RgbColor(9, 8, 7));
    EXPECT_EQ(m_clicks, 0);
    EXPECT_TRUE(m_picked.empty());
}

TEST_F(ColorPickerButton, PressOpensThePaletteUnderTheButton)
{
    Press(ButtonPoint(), m_btn);
    ASSERT_NE(Palette(), nullptr);
    EXPECT_TRUE(m_btn->IsPaletteOpen());
    EXPECT_TRUE(Palette()->isVisible());
    EXPECT_TRUE(Palette()->windowFlags() & Qt::Popup);
    EXPECT_EQ(Palette()->size(), QSize(191, 150));
    const QPoint btnTopLeft = m_btn->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(Palette()->pos(), QPoint(btnTopLeft.x(), btnTopLeft.y() + m_btn->height() - 1));
}

TEST_F(ColorPickerButton, EyedropperPicksAPixelOfOurOwnWindow)
{
    Press(ButtonPoint(), m_btn);
    const QPoint onTarget = m_target->mapToGlobal(QPoint(60, 60));
    Move(onTarget + QPoint(-5, 0), true);
    Move(onTarget, true);
    Release(onTarget);
    EXPECT_EQ(Palette(), nullptr);
    EXPECT_FALSE(m_btn->IsPaletteOpen());
    EXPECT_EQ(m_btn->GetColor(), RgbColor(10, 20, 30));
    EXPECT_EQ(m_clicks, 0) << "the notification comes from the event loop";
    Pump();
    EXPECT_EQ(m_clicks, 1);
    ASSERT_EQ(m_picked.size(), 1u);
    EXPECT_EQ(m_picked[0], RgbColor(10, 20, 30));
}

TEST_F(ColorPickerButton, ClickWithoutMovingLeavesThePaletteOpenThenACellPicks)
{
    Press(ButtonPoint(), m_btn);
    SendMouse(Palette(), QEvent::MouseButtonRelease, ButtonPoint(), Qt::LeftButton, Qt::NoButton);
    Pump();
    ASSERT_NE(Palette(), nullptr);
    EXPECT_EQ(m_clicks, 0);
    // Cell (column 3, row 2) at window-relative (35, 25): preview, then press and release.
    const QPoint cell = PalettePoint(35, 25);
    Move(cell, false);
    Press(cell, Palette());
    Release(cell);
    Pump();
    EXPECT_EQ(Palette(), nullptr);
    EXPECT_EQ(m_btn->GetColor(), CellColor(3, 2));
    EXPECT_EQ(m_clicks, 1);
    EXPECT_EQ(CColorPickerBtn::LastHighlightedCell(), 2 * 19 + 3);
}

TEST_F(ColorPickerButton, GridLinesKeepTheColourAndTheStripHandsBackTheOpeningColour)
{
    Press(ButtonPoint(), m_btn);
    Move(PalettePoint(35, 25), true);
    Move(PalettePoint(40, 25), true); // a grid line
    Release(PalettePoint(40, 25));
    Pump();
    EXPECT_EQ(m_btn->GetColor(), CellColor(3, 2));
    EXPECT_EQ(m_clicks, 1);

    Press(ButtonPoint(), m_btn);
    Move(PalettePoint(35, 25), true);
    Move(PalettePoint(100, 135), true); // the strip
    EXPECT_EQ(Palette()->cursor().shape(), Qt::ArrowCursor);
    Release(PalettePoint(100, 135));
    Pump();
    EXPECT_EQ(m_btn->GetColor(), CellColor(3, 2));
    EXPECT_EQ(m_clicks, 2) << "handing back the same colour notifies too";
    ASSERT_EQ(m_picked.size(), 2u);
    EXPECT_EQ(m_picked[1], CellColor(3, 2));
}

TEST_F(ColorPickerButton, PickingTheSameColourStillNotifies)
{
    m_btn->SetColor(RgbColor(10, 20, 30));
    Press(ButtonPoint(), m_btn);
    const QPoint onTarget = m_target->mapToGlobal(QPoint(30, 30));
    Move(onTarget, true);
    Release(onTarget);
    Pump();
    EXPECT_EQ(m_btn->GetColor(), RgbColor(10, 20, 30));
    EXPECT_EQ(m_clicks, 1);
}

TEST_F(ColorPickerButton, FakeSamplerStandsForOtherProgramsWindows)
{
    m_btn->SetSampler([](QPoint) { return std::optional<COLORREF>(RgbColor(200, 100, 50)); });
    Press(ButtonPoint(), m_btn);
    Move(QPoint(700, 20), true);
    Release(QPoint(700, 20));
    Pump();
    EXPECT_EQ(m_btn->GetColor(), RgbColor(200, 100, 50));
    EXPECT_EQ(m_clicks, 1);
}

TEST_F(ColorPickerButton, WithoutAReadablePixelTheColourStays)
{
    m_btn->SetSampler([](QPoint) { return std::optional<COLORREF>(); });
    Press(ButtonPoint(), m_btn);
    Move(QPoint(700, 20), true);
    Release(QPoint(700, 20));
    Pump();
    EXPECT_EQ(m_btn->GetColor(), kButton);
    EXPECT_EQ(m_clicks, 1);
}

TEST_F(ColorPickerButton, EscapeClosesWithoutAPick)
{
    Press(ButtonPoint(), m_btn);
    Move(PalettePoint(35, 25), true);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(Palette(), &esc);
    Pump();
    EXPECT_EQ(Palette(), nullptr);
    EXPECT_FALSE(m_btn->IsPaletteOpen());
    EXPECT_EQ(m_btn->GetColor(), kButton);
    EXPECT_EQ(m_clicks, 0);
}

TEST_F(ColorPickerButton, ClosedByTheSystemDuringADragPicks)
{
    Press(ButtonPoint(), m_btn);
    Move(PalettePoint(35, 25), true);
    Palette()->close();
    Pump();
    EXPECT_FALSE(m_btn->IsPaletteOpen());
    EXPECT_EQ(m_btn->GetColor(), CellColor(3, 2));
    EXPECT_EQ(m_clicks, 1);
}

TEST_F(ColorPickerButton, ClosedByTheSystemAfterAClickDoesNotPick)
{
    Press(ButtonPoint(), m_btn);
    SendMouse(Palette(), QEvent::MouseButtonRelease, ButtonPoint(), Qt::LeftButton, Qt::NoButton);
    Move(PalettePoint(35, 25), false);
    Palette()->close();
    Pump();
    EXPECT_FALSE(m_btn->IsPaletteOpen());
    EXPECT_EQ(m_btn->GetColor(), kButton);
    EXPECT_EQ(m_clicks, 0);
}

TEST_F(ColorPickerButton, TheHighlightIsRememberedForTheNextOpening)
{
    Press(ButtonPoint(), m_btn);
    Move(PalettePoint(35, 25), true);
    Release(PalettePoint(35, 25));
    Pump();
    Press(ButtonPoint(), m_btn);
    ASSERT_NE(Palette(), nullptr);
    // The swatch shows the button's colour, the remembered cell carries the focus frame.
    const QImage img = Palette()->grab().toImage();
    EXPECT_EQ(img.pixelColor(1 + 20, 1 + 130), ToQColor(m_btn->GetColor()));
    const QColor cell = ToQColor(CellColor(3, 2));
    EXPECT_EQ(img.pixelColor(1 + 30, 1 + 20), QColor(255 - cell.red(), 255 - cell.green(), 255 - cell.blue()))
        << "the focus frame inverts the cell's corner";
    EXPECT_EQ(img.pixelColor(1 + 31, 1 + 20), cell) << "dotted";
    EXPECT_EQ(img.pixelColor(1 + 30, 1 + 29), QColor(255, 255, 255)) << "and the grid line below";
    EXPECT_EQ(img.pixelColor(1 + 50, 1 + 20), ToQColor(CellColor(5, 2))) << "other cells have no frame";
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(Palette(), &esc);
}

TEST_F(ColorPickerButton, MoreColoursRunsTheColourDialogAndNotifies)
{
    int dialogs = 0;
    COLORREF initial = 0;
    m_btn->SetColorDialog([&](COLORREF start, QWidget*) {
        ++dialogs;
        initial = start;
        return std::optional<COLORREF>(RgbColor(0, 128, 255));
    });
    Press(ButtonPoint(), m_btn);
    SendMouse(Palette(), QEvent::MouseButtonRelease, ButtonPoint(), Qt::LeftButton, Qt::NoButton);
    // Press and release on the small button of the strip.
    const QPoint more = PalettePoint(1 + 167 + 8, 1 + 126 + 8);
    Move(more, false);
    Press(more, Palette());
    Release(more);
    Pump();
    EXPECT_EQ(Palette(), nullptr);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(initial, kButton);
    EXPECT_EQ(m_btn->GetColor(), RgbColor(0, 128, 255));
    EXPECT_EQ(m_clicks, 1);
}

TEST_F(ColorPickerButton, CancelledColourDialogChangesNothing)
{
    m_btn->SetColorDialog([](COLORREF, QWidget*) { return std::optional<COLORREF>(); });
    Press(ButtonPoint(), m_btn);
    SendMouse(Palette(), QEvent::MouseButtonRelease, ButtonPoint(), Qt::LeftButton, Qt::NoButton);
    const QPoint more = PalettePoint(1 + 167 + 8, 1 + 126 + 8);
    Press(more, Palette());
    Release(more);
    Pump();
    EXPECT_EQ(m_btn->GetColor(), kButton);
    EXPECT_EQ(m_clicks, 0);
}

TEST_F(ColorPickerButton, ReleaseOverTheMoreColoursButtonWithoutItsPressPicksNothing)
{
    Press(ButtonPoint(), m_btn);
    const QPoint more = PalettePoint(1 + 167 + 8, 1 + 126 + 8);
    Move(more, true);
    Release(more);
    Pump();
    EXPECT_NE(Palette(), nullptr);
    EXPECT_EQ(m_clicks, 0);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(Palette(), &esc);
}

TEST_F(ColorPickerButton, KeyboardOpensAndPicks)
{
    m_btn->setFocus();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(m_btn, &space);
    ASSERT_NE(Palette(), nullptr);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(Palette(), &right);
    QCoreApplication::sendEvent(Palette(), &right);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(Palette(), &enter);
    Pump();
    EXPECT_EQ(m_btn->GetColor(), CellColor(1, 0));
    EXPECT_EQ(m_clicks, 1);
}

TEST_F(ColorPickerButton, DeletingTheButtonWithThePaletteOpenIsSafe)
{
    Press(ButtonPoint(), m_btn);
    ASSERT_NE(Palette(), nullptr);
    delete m_btn;
    m_btn = nullptr;
    Pump();
    EXPECT_EQ(m_clicks, 0);
}

// ---- drawing ----

QImage Render(QWidget& w)
{
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(QColor(1, 2, 3));
    // Without the window background: what the control itself paints.
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

TEST_F(ColorPickerButton, DrawsRaisedFrameWellAndArrow)
{
    CColorPickerBtn b;
    b.resize(40, 24);
    b.SetColor(RgbColor(0, 200, 0));
    QPalette pal = b.palette();
    pal.setColor(QPalette::Button, QColor(190, 190, 190));
    pal.setColor(QPalette::Shadow, QColor(20, 20, 20));
    b.setPalette(pal);
    const QImage img = Render(b);
    const QColor white(255, 255, 255), dark(20, 20, 20), face(190, 190, 190), black(0, 0, 0), fill(0, 200, 0);
    EXPECT_EQ(img.pixelColor(0, 0), white);
    EXPECT_EQ(img.pixelColor(39, 23), dark);
    EXPECT_EQ(img.pixelColor(1, 1), face);
    EXPECT_EQ(img.pixelColor(20, 12), fill);
    EXPECT_EQ(img.pixelColor(3, 3), fill);
    // Sunken well: dark at (2, 2) row and column, white at the bottom (y 21) and right (x 37).
    EXPECT_EQ(img.pixelColor(10, 2), dark);
    EXPECT_EQ(img.pixelColor(2, 10), dark);
    EXPECT_EQ(img.pixelColor(10, 21), white);
    EXPECT_EQ(img.pixelColor(37, 5), white);
    // The arrow corner: right 37, bottom 21; rows of 5, 3 and 1 black pixels.
    EXPECT_EQ(img.pixelColor(32, 18), face);
    for (int x = 33; x <= 37; ++x)
        EXPECT_EQ(img.pixelColor(x, 19), black) << x;
    EXPECT_EQ(img.pixelColor(34, 20), black);
    EXPECT_EQ(img.pixelColor(36, 20), black);
    EXPECT_EQ(img.pixelColor(37, 20), face);
    EXPECT_EQ(img.pixelColor(35, 21), black);
    EXPECT_EQ(img.pixelColor(36, 21), face);
    // Notch lines: white up the column right - 6 and along the row bottom - 4.
    EXPECT_EQ(img.pixelColor(31, 19), white);
    EXPECT_EQ(img.pixelColor(34, 17), white);
}

TEST_F(ColorPickerButton, WithThePaletteOpenTheRaisedFrameIsLeftOut)
{
    Press(ButtonPoint(), m_btn);
    const QImage img = Render(*m_btn);
    EXPECT_EQ(img.pixelColor(0, 0), QColor(1, 2, 3));
    EXPECT_EQ(img.pixelColor(1, 1), QColor(1, 2, 3));
    EXPECT_EQ(img.pixelColor(20, 12), ToQColor(kButton));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(Palette(), &esc);
    Pump();
    EXPECT_EQ(Render(*m_btn).pixelColor(0, 0), QColor(255, 255, 255));
}

TEST_F(ColorPickerButton, PaletteDrawsCellsGridSwatchAndTheMoreButton)
{
    Press(ButtonPoint(), m_btn);
    const QImage img = Palette()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Window-relative: cells one pixel in from their client position.
    EXPECT_EQ(img.pixelColor(5, 55), QColor(4, 4, 4));
    EXPECT_EQ(img.pixelColor(5, 65), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(185, 115), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(10, 5), QColor(0, 0, 0));   // grid line
    EXPECT_EQ(img.pixelColor(0, 75), QColor(0, 0, 0));   // border
    EXPECT_EQ(img.pixelColor(60, 140), QColor(192, 192, 192)); // strip
    EXPECT_EQ(img.pixelColor(1 + 4, 1 + 130), QColor(0, 0, 0)); // swatch frame
    EXPECT_EQ(img.pixelColor(1 + 20, 1 + 130), ToQColor(kButton));
    // The more-colours button: light grey with a yellow square inside.
    EXPECT_EQ(img.pixelColor(1 + 167 + 2, 1 + 126 + 14), QColor(192, 192, 192));
    EXPECT_EQ(img.pixelColor(1 + 167 + 9, 1 + 126 + 9), QColor(255, 255, 0));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(Palette(), &esc);
}

TEST_F(ColorPickerButton, NearTheScreenEdgesThePaletteMovesInAndUp)
{
    const QRect screen = m_btn->screen()->geometry();
    QWidget corner;
    corner.setGeometry(screen.right() - 60, screen.bottom() - 40, 50, 30);
    auto* b = new CColorPickerBtn(&corner);
    b->setGeometry(0, 0, 40, 24);
    corner.show();
    Pump();
    SendMouse(b, QEvent::MouseButtonPress, b->mapToGlobal(QPoint(5, 5)), Qt::LeftButton, Qt::LeftButton);
    ASSERT_NE(b->PaletteWindow(), nullptr);
    const QPoint at = b->PaletteWindow()->pos();
    EXPECT_EQ(at.x(), screen.left() + screen.width() - 191);
    EXPECT_EQ(at.y(), b->mapToGlobal(QPoint(0, 0)).y() + 24 - 1 - 150);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(b->PaletteWindow(), &esc);
}

} // namespace
