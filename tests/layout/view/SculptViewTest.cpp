// The layout view as a window: it opens with the last layout, zooms with the wheel and the
// + and - keys, scrolls with its bars, pans with the middle button and the arrow keys, and its
// picture shows the grid, the wiring lines and the port colours. The layout files: open, save,
// save as, a bad file refused, the return to the frame view.
#include "LayoutViewFixture.h"

#include "core/model/LangTexts.h"
#include "core/controls/DocFileDialog.h"
#include "core/model/CommandIds.h"
#include "core/model/FrameManager.h"
#include "layout/view/LayoutPainter.h"
#include "layout/view/PortColours.h"
#include "platform/LFile.h"
#include "platform/ui/Dialog.h"

#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <functional>

using namespace layouttest;

namespace {

constexpr QRgb kBlack = 0xFF000000u;

// The alpha byte is forced to 0xFF, so images whose formats treat alpha differently compare by
// colour alone. It also lets a test write an inverted pixel as an XOR with 0x00FFFFFF.
QRgb Px(const QImage& img, int x, int y)
{
    return img.pixel(x, y) | 0xFF000000u;
}

// One notch of an ordinary wheel is a delta of 120; a positive delta zooms in here. sendEvent
// delivers at once, so the event may live on the stack and the caller can check the result on the
// next line.
void Wheel(QWidget* w, QPoint at, int delta)
{
    QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

// button is the one whose state changes, held the set that is down after the event. A drag's move
// therefore passes NoButton with the button in held, and a release passes it in button with held
// empty.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Where to click on a scroll bar for one of its parts.
QPoint PartOf(QScrollBar* bar, QStyle::SubControl part)
{
    // The option is filled by hand because QScrollBar keeps its own initStyleOption protected. The
    // style works out the arrows, the page areas and the thumb from these values, so they must be
    // read from the bar at the moment of the click.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    // initFrom knows nothing of the orientation as a state flag, and styles may read the flag
    // instead of the orientation field.
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    // The centre of the part's rectangle is clicked, so the tests need no pixel offsets that
    // depend on the style's arrow or thumb sizes.
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar).center();
}

} // namespace

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class SculptViewTest : public LayoutViewTest {};

TEST_F(SculptViewTest, StartsWithTheGridOfTheMatrixSizeCentredAndOneController)
{
    // The matrix size has to be in place before Make(), because the view takes its grid from it
    // when it is created.
    theApp.m_cols = 6;
    theApp.m_rows = 5;
    Make();
    EXPECT_EQ(theApp.m_pSculptView, m_view);
    EXPECT_EQ(m_view->m_gridCols, 6);
    EXPECT_EQ(m_view->m_gridRows, 5);
    EXPECT_EQ(m_view->m_cells, std::vector<std::uint32_t>(30, 0));
    // The picture's placement is kept at ten units a cell whatever the zoom: 6 x 5 cells give 60 x
    // 50 although a cell is 56 pixels wide on the screen.
    EXPECT_EQ(m_view->m_pictureRect, (std::array<int, 4>{0, 0, 60, 50}));
    // Fitted and centred once shown: 6 x 5 cells in 418 x 318 less the scroll bars' room on
    // both sides take cells of min(382 / 6, 282 / 5) = 56 pixels.
    EXPECT_EQ(m_view->m_cellSize, 56);
    EXPECT_EQ(m_view->m_bandCol, -100);
    EXPECT_EQ(g_ctrlData.size(), 1u);
    EXPECT_EQ(g_pinSets.size(), kBuiltInPinSets);
    // The origin is the grid's centre in window pixels, here the middle of 418 x 318: 209 and 159.
    EXPECT_EQ(m_view->m_originX, 209);
    EXPECT_EQ(m_view->m_originY, 159);
}

TEST_F(SculptViewTest, WithoutAMatrixSizeTheSettingsGiveIt)
{
    // A column count of zero is enough to send the view to the settings for its size. Only "Rows"
    // is written there, so the two checks tell a stored value from a default.
    theApp.m_cols = 0;
    LFile(theApp.SettingsPath(), QStringLiteral("Main")).WriteInt(QStringLiteral("Rows"), 7);
    Make();
    EXPECT_EQ(m_view->m_gridRows, 7);
    EXPECT_EQ(m_view->m_gridCols, 32) << "a settings file without \"cols\" gives 32";
}

TEST_F(SculptViewTest, OpensWithTheLastLayout)
{
    // The outer list holds one entry per controller, each a list of port index and lamps. Code(39,
    // 19) is the last cell of the 40 x 20 grid, so a mix-up of columns and rows would show.
    const QString path = WriteLayout(m_files, QStringLiteral("stage.scu"), 40, 20,
                                     {{{0, Lamps(0, 0, 5)}, {3, Lamps(0, 2, 2)}}, {{1, {Code(39, 19)}}}});
    theApp.m_sculptFile = path;
    Make();
    EXPECT_EQ(m_view->m_gridCols, 40);
    EXPECT_EQ(m_view->m_gridRows, 20);
    ASSERT_EQ(g_ctrlData.size(), 2u);
    EXPECT_EQ(g_ctrlData[0]->m_ports[0], Lamps(0, 0, 5));
    EXPECT_EQ(g_ctrlData[1]->m_ports[1], (std::vector<std::uint32_t>{Code(39, 19)}));
    EXPECT_EQ(m_view->m_cells[0], 1);
    // Cells are stored row by row, at row * columns + column: 19 * 40 + 39 = 799, the last of 800.
    EXPECT_EQ(m_view->m_cells[19 * 40 + 39], 1);
    EXPECT_EQ(m_view->m_modified, 0);
    // The path must also reach the settings file, from which a later start can read it.
    EXPECT_EQ(LFile(theApp.SettingsPath(), QStringLiteral("Main")).GetString(QStringLiteral("SculptFile")), path);
    // The option window opened afterwards lists both controllers.
    EXPECT_EQ(m_option->m_ctrlList->count(), 2);
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

TEST_F(SculptViewTest, WheelZoomsAroundThePointerAndSetsTheScrollBars)
{
    Make();
    // Make() fits the 32 x 24 grid to the window with 11-pixel cells. The numbers below need
    // 10-pixel cells and the grid centred.
    AtDefaultZoom();
    ASSERT_EQ(m_view->m_originX, 209);
    // 5 cells right of the grid centre; the grid point there comes to the client centre.
    Wheel(m_view, QPoint(259, 159), 120);
    EXPECT_EQ(m_view->m_cellSize, 20);
    // The pointer was 50 pixels, or 5 cells, right of the centre. At 20 pixels a cell those 5
    // cells are 100 pixels, so the grid's centre moves 100 to the left of 209 to bring that point
    // to the middle.
    EXPECT_EQ(m_view->m_originX, 209 - 100);
    EXPECT_EQ(m_view->m_originY, 159);
    // A bar's range is the grid's size in pixels: 32 * 20 across and 24 * 20 down.
    EXPECT_EQ(m_view->HScrollBar()->maximum(), 640);
    EXPECT_EQ(m_view->VScrollBar()->maximum(), 480);
    // The value is half the grid's width less the origin plus 100, here 311. A grid moved to the
    // left thus gives a larger value.
    EXPECT_EQ(m_view->HScrollBar()->value(), 320 - 109 + 100);
    Wheel(m_view, QPoint(209, 159), -120);
    EXPECT_EQ(m_view->m_cellSize, 10);
    // Going down from 10 a wheel notch takes two pixels off the cell, where the minus key in the
    // next test takes one.
    Wheel(m_view, QPoint(209, 159), -120);
    EXPECT_EQ(m_view->m_cellSize, 8);
}

TEST_F(SculptViewTest, PlusAndMinusKeysZoomAroundThePointer)
{
    Make();
    AtDefaultZoom();
    // A key event carries no position, so the zoom takes the real cursor's. Placed on the window's
    // centre, it leaves the origin at 209, 159 through all the steps below.
    QCursor::setPos(m_view->mapToGlobal(QPoint(209, 159)));
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_Plus);
    EXPECT_EQ(m_view->m_cellSize, 20);
    QTest::keyClick(m_view, Qt::Key_Minus);
    QTest::keyClick(m_view, Qt::Key_Minus);
    EXPECT_EQ(m_view->m_cellSize, 9);
    // Set directly to reach the large cells without the steps between. From 100 one step adds 10,
    // and the = key, which shares its key with + on many keyboards, zooms in as well.
    m_view->m_cellSize = 100;
    QTest::keyClick(m_view, Qt::Key_Equal);
    EXPECT_EQ(m_view->m_cellSize, 110);
    EXPECT_EQ(m_view->m_originX, 209);
    EXPECT_EQ(m_view->m_originY, 159);
}

TEST_F(SculptViewTest, ScrollBarsMoveTheGridByLinesPagesAndTheThumb)
{
    Make();
    AtDefaultZoom();
    // The bars must match the 10-pixel zoom before their values are read: 160 - 209 + 100 = 51.
    m_view->UpdateScrollBars();
    QScrollBar* h = m_view->HScrollBar();
    ASSERT_EQ(h->value(), 160 - 209 + 100);
    // An arrow moves the bar by one, from 51 to 52, and the grid one pixel to the left, from 209
    // to 208.
    QTest::mouseClick(h, Qt::LeftButton, {}, PartOf(h, QStyle::SC_ScrollBarAddLine));
    EXPECT_EQ(h->value(), 52);
    EXPECT_EQ(m_view->m_originX, 160 - 52 + 100);
    QTest::mouseClick(h, Qt::LeftButton, {}, PartOf(h, QStyle::SC_ScrollBarAddPage));
    // A page is half the window's width, 209 pixels: 52 + 209 = 261, which puts the origin at -1.
    EXPECT_EQ(h->value(), 52 + 418 / 2);
    EXPECT_EQ(m_view->m_originX, 160 - 261 + 100);
    QScrollBar* v = m_view->VScrollBar();
    QTest::mouseClick(v, Qt::LeftButton, {}, PartOf(v, QStyle::SC_ScrollBarSubLine));
    // The vertical bar starts at 120 - 159 + 100 = 61. One line up makes it 60, and the origin
    // goes from 159 to 160.
    EXPECT_EQ(m_view->m_originY, 120 - (120 - 159 + 100 - 1) + 100);
    // The thumb moved to a position: the grid follows; to position 0 nothing moves.
    h->setSliderPosition(300);
    // 300 lies within the range of 0 to 320 at this zoom and gives an origin of -40.
    EXPECT_EQ(m_view->m_originX, 160 - 300 + 100);
    h->setSliderPosition(0);
    // The bar itself must return to 300 too, or it would no longer agree with the grid, which has
    // not moved.
    EXPECT_EQ(h->value(), 300);
    EXPECT_EQ(m_view->m_originX, 160 - 300 + 100);
}

TEST_F(SculptViewTest, MiddleButtonAndArrowKeysPan)
{
    Make();
    AtDefaultZoom();
    // The drag goes 30 right and 10 up, and the origin follows pixel for pixel: 209 + 30 = 239 and
    // 159 - 10 = 149.
    Mouse(m_view, QEvent::MouseButtonPress, QPoint(100, 100), Qt::MiddleButton, Qt::MiddleButton);
    Mouse(m_view, QEvent::MouseMove, QPoint(130, 90), Qt::NoButton, Qt::MiddleButton);
    Mouse(m_view, QEvent::MouseButtonRelease, QPoint(130, 90), Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(m_view->m_originX, 239);
    EXPECT_EQ(m_view->m_originY, 149);
    // A move without the button does not pan.
    Mouse(m_view, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(m_view->m_originX, 239);

    m_view->setFocus();
    // An arrow key pans by a third of the window, 418 / 3 = 139 pixels. From 239 that would reach
    // 378, past the limit of 369.
    QTest::keyClick(m_view, Qt::Key_Left);
    // + 139 would put the grid's left edge right of the centre: held at (320 + 418) / 2.
    EXPECT_EQ(m_view->m_originX, (320 + 418) / 2);
    QTest::keyClick(m_view, Qt::Key_Right);
    // Away from the limit the full step is taken: 369 - 139 = 230.
    EXPECT_EQ(m_view->m_originX, (320 + 418) / 2 - 418 / 3);
    // With Ctrl the step is the window's whole height instead of a third of it: 149 + 318 = 467,
    // past the limit of 279.
    QTest::keyClick(m_view, Qt::Key_Up, Qt::ControlModifier);
    // + 318 would put the grid's top below the centre: held at (240 + 318) / 2.
    EXPECT_EQ(m_view->m_originY, (240 + 318) / 2);
    QTest::keyClick(m_view, Qt::Key_Home);
    EXPECT_EQ(m_view->m_originX, 209);
    EXPECT_EQ(m_view->m_originY, 159);
}

TEST_F(SculptViewTest, TheWindowShowsTheGridTheWiringLinesAndThePortColours)
{
    theApp.m_cols = 6;
    theApp.m_rows = 5;
    Make(138, 118);
    AtDefaultZoom();
    g_ctrlData[0]->m_ports[0] = {Code(0, 0), Code(5, 0)};
    g_ctrlData[0]->m_ports[1] = {Code(0, 4), Code(5, 4)};
    g_ctrlData.push_back(std::make_unique<CCtrlData>(std::uint8_t(0)));
    // Port index 17 is expected in the same green as index 1, and on the second controller, so the
    // colour depends on the port and not on the controller.
    g_ctrlData[1]->m_ports[17] = {Code(2, 1), Code(2, 3)};
    // Grid centre (69, 59): from (39, 34) to (99, 84); cell centres at 44 + 10 c, 39 + 10 r.
    QImage shot;
    m_view->Render(shot);
    // The rendered picture leaves out the scroll bars, 18 pixels each way from 138 x 118, yet the
    // grid is centred on the full window, at (69, 59).
    ASSERT_EQ(shot.size(), QSize(120, 100));
    const QImage window = m_view->grab().toImage();
    // Both images start at the window's top left corner, so the same coordinates hold for the
    // picture drawn off screen and for the window as shown.
    for (const QImage* img : std::initializer_list<const QImage*>{&shot, &window}) {
        EXPECT_EQ(Px(*img, 39, 34), qRgb(255, 255, 0)) << "outline";
        EXPECT_EQ(Px(*img, 99, 84), qRgb(255, 255, 0));
        // The centre of column 3, row 3: 44 + 30 and 39 + 30. The next check, one pixel up and
        // left, shows that the mark does not spread there.
        EXPECT_EQ(Px(*img, 74, 69), qRgb(243, 243, 243)) << "cell mark";
        EXPECT_EQ(Px(*img, 73, 68), kBlack);
        // x = 69 lies midway between the centres of columns 2 and 3, at 64 and 74. No lamp sits
        // there, so the colour can only come from the line joining columns 0 and 5.
        EXPECT_EQ(Px(*img, 69, 39), qRgb(255, 0, 0)) << "port 1's line";
        EXPECT_EQ(Px(*img, 69, 79), qRgb(0, 255, 0)) << "port 2's line";
        EXPECT_EQ(Px(*img, 64, 59), qRgb(0, 255, 0)) << "port 18 of the second controller";
        EXPECT_EQ(Px(*img, 20, 20), kBlack);
    }
    // The scroll bars' corner.
    EXPECT_EQ(Px(window, 130, 110), qRgb(192, 192, 192));
    // Switched off, wiring lines and cell marks are not drawn.
    m_view->m_showWiring = 0;
    m_view->m_showGridMarks = 0;
    m_view->Render(shot);
    EXPECT_EQ(Px(shot, 69, 39), kBlack);
    EXPECT_EQ(Px(shot, 74, 69), kBlack);
}

TEST_F(SculptViewTest, ABandAndThePatternPreviewAreDrawnOverTheLayout)
{
    theApp.m_cols = 6;
    theApp.m_rows = 5;
    Make(138, 118);
    AtDefaultZoom();
    QImage plain;
    m_view->Render(plain);
    // The band is set up through the view's fields, without mouse events. Both corner cells belong
    // to it: from the left edge of column 1, 39 + 10 = 49, to the right edge of column 3, 39 + 40
    // = 79.
    m_view->m_selState = 1;
    m_view->m_tool = 0;
    m_view->m_anchorCol = 1;
    m_view->m_anchorRow = 1;
    m_view->m_bandCol = 3;
    m_view->m_bandRow = 2;
    QImage band;
    m_view->Render(band);
    // The band runs along the cell edges from (49, 44) to (79, 64); every other pixel inverted.
    int changed = 0;
    for (int x = 49; x <= 79; ++x)
        changed += Px(band, x, 44) != Px(plain, x, 44);
    // Of the 31 pixels from 49 to 79 the even ones change, 50 to 78, which makes 15.
    EXPECT_EQ(changed, 15);
    EXPECT_EQ(Px(band, 50, 44), Px(plain, 50, 44) ^ 0x00FFFFFFu);
    // Drawing the pattern preview twice leaves the picture as it was.
    m_view->m_patternLineCount = 1;
    m_view->AllocPatternLines()[0] = {Code(0, 0), Code(2, 1)};
    m_view->m_patternRect = {0, 0, 3, 2};
    QImage twice = plain;
    m_view->DrawPatternPreview(twice, 60, 50);
    // Without this check a preview that draws nothing would pass the comparison after the second
    // call as well.
    EXPECT_NE(twice, plain);
    m_view->DrawPatternPreview(twice, 60, 50);
    EXPECT_EQ(twice, plain);
}

TEST_F(SculptViewTest, OpenLayoutFromTheMenuCommand)
{
    Make();
    const QString path = WriteLayout(m_files, QStringLiteral("hall.scu"), 50, 30, {{{2, Lamps(1, 1, 3)}}}, 1024);
    // The hook must stand before the dispatch: the command runs its dialog modally, and the hook
    // is what fills it in and closes it.
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, path);
        d.pressOk();
    });
    gc::CommandRouter::instance().setView(m_view);
    ASSERT_TRUE(gc::CommandRouter::instance().query(32868).enabled());
    gc::CommandRouter::instance().dispatch(32868);
    EXPECT_EQ(m_view->m_gridCols, 50);
    // The application's matrix size follows the opened layout, not just the view's grid.
    EXPECT_EQ(theApp.m_cols, 50);
    EXPECT_EQ(theApp.m_rows, 30);
    EXPECT_EQ(theApp.m_sculptFile, path);
    EXPECT_EQ(g_ctrlData[0]->m_ports[2], Lamps(1, 1, 3));
    // The option window follows: the first controller's 1024 lamps per port.
    EXPECT_TRUE(m_option->IsDlgButtonChecked(CSculptOption::IDC_TYPE_1024));
    EXPECT_EQ(m_option->m_portLimit, 1024);
    // The count reaches up to the highest wired port: index 2 is in use, so three ports, though
    // the first two are empty.
    EXPECT_EQ(m_option->GetDlgItemInt(CSculptOption::IDC_PORT_COUNT), 3);
    EXPECT_EQ(g_ctrlData[0]->m_portsPerGroup, 2);
}

TEST_F(SculptViewTest, NewOpenAndImportFitTheGridToTheWindowAndHomeOnlyCentres)
{
    Make();
    gc::CommandRouter::instance().setView(m_view);
    const QString small = WriteLayout(m_files, QStringLiteral("small.scu"), 3, 8, {{{0, Lamps(0, 0, 3)}}});
    const QString wide = WriteLayout(m_files, QStringLiteral("wide.scu"), 400, 2, {{}});
    const struct {
        const char* what;
        int command;
        std::function<void(gc::Dialog&)> fill;
        // The cell is the smaller of 382 / cols and 282 / rows in whole pixels. For 3 x 8 that is
        // min(127, 35) = 35; for 400 x 2 the division gives 0, and the size is held at 1.
        int cols, rows, cell; // 418 x 318, less 36 each way for the scroll bars' room
    } cases[] = {
        {"New Layout, 3 x 8", 32867,
         [](gc::Dialog& d) {
             // 1003 takes the columns and 1004 the rows.
             d.SetDlgItemInt(1003, 3);
             d.SetDlgItemInt(1004, 8);
             d.pressOk();
         },
         3, 8, 35},
        {"Open Layout, 3 x 8", 32868,
         [&](gc::Dialog& d) {
             d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, small);
             d.pressOk();
         },
         3, 8, 35},
        {"Open Layout, 400 x 2", 32868,
         [&](gc::Dialog& d) {
             d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, wide);
             d.pressOk();
         },
         400, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Zoomed and moved away first, as a user leaves it.
        m_view->ZoomAt(10, 10, 2);
        // An origin far off the centre makes sure that a command which left the position alone
        // would fail the checks.
        m_view->m_originX = -500;
        gc::ScopedModalHook hook(c.fill);
        gc::CommandRouter::instance().dispatch(c.command);
        ASSERT_EQ(m_view->m_gridCols, c.cols);
        ASSERT_EQ(m_view->m_gridRows, c.rows);
        EXPECT_EQ(m_view->m_cellSize, c.cell);
        EXPECT_EQ(m_view->m_originX, 209);
        EXPECT_EQ(m_view->m_originY, 159);
        EXPECT_EQ(m_view->HScrollBar()->maximum(), c.cols * c.cell);
        // Cleared so that no case begins with unsaved changes left by the one before.
        m_view->m_modified = 0;
    }
    // An import's grid (the picture and DXF imports hand it over the same way).
    m_view->NewLayout(6, 2);
    m_view->ZoomAt(10, 10, 1);
    // A null image is enough: the fit must happen even when no picture comes with the grid.
    m_view->TakeIdentified(QImage());
    EXPECT_EQ(m_view->m_cellSize, 63); // (418 - 36) / 6
    // Home centres and keeps the zoom.
    m_view->ZoomAt(10, 10, 20);
    Key(Qt::Key_Home);
    EXPECT_EQ(m_view->m_cellSize, 20);
    EXPECT_EQ(m_view->m_originX, 209);
    EXPECT_EQ(m_view->m_originY, 159);
}

TEST_F(SculptViewTest, AFitAskedForWhileHiddenIsMadeWhenTheViewIsShown)
{
    Make();
    // Hiding the host hides the view with it, and a hidden view has to put the fit off.
    m_host->hide();
    m_view->NewLayout(4, 4);
    m_view->FitToWindow();
    EXPECT_EQ(m_view->m_cellSize, 11); // as fitted at start to the 32 x 24 grid: not yet
    m_host->show();
    // The show event has to be worked through first, since the postponed fit is made then.
    Pump();
    EXPECT_EQ(m_view->m_cellSize, 70); // (318 - 36) / 4
}

TEST_F(SculptViewTest, ABadFileIsRefusedAndTheLayoutStays)
{
    Make();
    g_ctrlData[0]->m_ports[0] = Lamps(0, 0, 2);
    // Kept only to compare addresses: a refused file must leave the very same controller object in
    // place, not an equal copy.
    const CCtrlData* before = g_ctrlData[0].get();
    struct Case {
        const char* name;
        QByteArray bytes;
        bool message;
    };
    // A valid layout that loses its last 200 bytes. It begins correctly, so the refusal has to
    // come without anything already read being put into the live layout.
    QByteArray truncated = m_files.read(QFileInfo(WriteLayout(m_files, QStringLiteral("t.scu"), 8, 8,
                                                              {{{0, Lamps(0, 0, 3)}}}))
                                            .fileName());
    truncated.chop(200);
    const Case cases[] = {
        {"old.scu", QByteArray("SCU2") + QByteArray(40, '\0'), true},
        {"junk.scu", QByteArray(9000, 'x'), true},
        {"cut.scu", truncated, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_files.write(QString::fromLatin1(c.name), c.bytes);
        m_messages.clear();
        // LoadLayout returns 0 when it refuses a file and 1 when it has loaded one.
        EXPECT_EQ(m_view->LoadLayout(m_files.file(QString::fromLatin1(c.name))), 0);
        EXPECT_EQ(m_messages.texts(), QStringList{g_langTexts.m_msgUnsupportedFile});
        ASSERT_EQ(g_ctrlData.size(), 1u);
        EXPECT_EQ(g_ctrlData[0].get(), before);
        EXPECT_EQ(m_view->m_gridCols, 32);
    }
    // A file that is not there: no message, nothing changed.
    m_messages.clear();
    EXPECT_EQ(m_view->LoadLayout(m_files.file(QStringLiteral("missing.scu"))), 0);
    EXPECT_TRUE(m_messages.texts().isEmpty());
    EXPECT_EQ(g_ctrlData[0].get(), before);
}

TEST_F(SculptViewTest, SaveAsWritesTheFilesAndRemembersThePath)
{
    Make();
    g_ctrlData[0]->m_ports[4] = Lamps(2, 3, 4);
    m_option->UpdatePortList(false); // as every wiring change does: the port count follows
    m_view->m_modified = 1;
    // The name has no suffix; saving adds one for each of the two files it writes, and the path
    // remembered is the .scu one.
    const QString target = m_files.file(QStringLiteral("saved"));
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, target);
        d.pressOk();
    });
    m_view->OnCommand(32870);
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral(".scu")));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral(".cfg")));
    EXPECT_EQ(theApp.m_sculptFile, target + QStringLiteral(".scu"));
    EXPECT_EQ(LFile(theApp.SettingsPath(), QStringLiteral("Main")).GetString(QStringLiteral("SculptFile")),
              target + QStringLiteral(".scu"));
    EXPECT_EQ(m_view->m_modified, 0);
    EXPECT_EQ(m_view->m_inSaveAs, 0);

    // Saved, closed and opened again: the same wiring.
    g_ctrlData[0]->m_ports[4].clear();
    ASSERT_EQ(m_view->LoadLayout(target + QStringLiteral(".scu")), 1);
    EXPECT_EQ(g_ctrlData[0]->m_ports[4], Lamps(2, 3, 4));

    // Save writes to the remembered file without a dialog.
    gc::ScopedModalHook noDialog([](gc::Dialog&) { ADD_FAILURE() << "no dialog expected"; });
    g_ctrlData[0]->m_ports[5] = {Code(0, 0)};
    m_view->m_modified = 1;
    EXPECT_TRUE(m_view->SaveLayout());
    EXPECT_EQ(m_view->m_modified, 0);
}

TEST_F(SculptViewTest, AFailedSaveReportsAndKeepsTheModifiedFlag)
{
    Make();
    m_view->m_modified = 1;
    theApp.m_sculptFile = m_files.file(QStringLiteral("no/such/folder/x.scu"));
    m_view->m_inSaveAs = 1; // as Save As does: no dialog
    EXPECT_FALSE(m_view->SaveLayout());
    // The flag must survive a failed save, or the later question about unsaved changes would not
    // be asked.
    EXPECT_EQ(m_view->m_modified, 1);
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(m_messages.texts()[0], QStringLiteral("May save the path does not exist,Write *.cfg file fail!"));
    // The file and the system's reason in the detail.
    const QStringList detail = m_messages.details()[0].split(u'\n');
    ASSERT_EQ(detail.size(), 2);
    EXPECT_EQ(detail[0], m_files.file(QStringLiteral("no/such/folder/x.cfg")));
    // The reason's wording belongs to the system and its language, so only its presence is
    // checked.
    EXPECT_FALSE(detail[1].isEmpty());
}

TEST_F(SculptViewTest, NewLayoutCommand)
{
    Make();
    g_frameManager.Add(16, 8);
    g_ctrlData[0]->m_ports[0] = Lamps(0, 0, 3);
    g_ctrlData.push_back(std::make_unique<CCtrlData>(std::uint8_t(0)));
    // The second controller was added behind the option window's back; this brings its list up to
    // date before the command cuts it to one.
    m_option->OnLayoutLoaded();
    theApp.m_sculptFile = QStringLiteral("/old/path.scu");
    gc::ScopedModalHook hook([](gc::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemInt(1003), 16) << "preset to the frame set's size";
        d.SetDlgItemInt(1003, 20);
        d.SetDlgItemInt(1004, 10);
        d.pressOk();
    });
    m_view->OnCommand(32867);
    EXPECT_EQ(theApp.m_cols, 20);
    EXPECT_EQ(theApp.m_rows, 10);
    EXPECT_EQ(m_view->m_gridCols, 20);
    EXPECT_EQ(m_view->m_cells.size(), 200u);
    ASSERT_EQ(g_ctrlData.size(), 1u);
    EXPECT_TRUE(g_ctrlData[0]->m_ports[0].empty());
    EXPECT_TRUE(theApp.m_sculptFile.isEmpty());
    EXPECT_EQ(m_option->m_ctrlList->count(), 1);
    // The document's single one-frame set takes the new size.
    EXPECT_EQ(g_frameManager.Width(0), 20);
    EXPECT_EQ(g_frameManager.Height(0), 10);
}

TEST_F(SculptViewTest, ReturningToTheFramesChecksThePortsAndAsksToSave)
{
    Make();
    g_frameManager.Add(16, 8);
    theApp.m_cols = 32;
    theApp.m_rows = 24;
    theApp.m_sculptFile = QStringLiteral("/shows/hall.scu");
    // 600 lamps on a port of pin set 0 with a limit of 512.
    g_ctrlData[0]->m_ports[2] = std::vector<std::uint32_t>(600, Code(1, 1));
    m_option->UpdatePortList(false);

    m_messages.queueAnswer(gc::IDCANCEL);
    EXPECT_FALSE(m_view->OnReturnToFrames());
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_EQ(m_messages.requests()[0].buttons, gc::MsgButtons::OkCancel);
    EXPECT_EQ(m_messages.requests()[0].icon, gc::MsgIcon::Stop);
    // The message counts ports from 1, so index 2 appears as 3.
    EXPECT_TRUE(m_messages.texts()[0].contains(QStringLiteral("3")));
    EXPECT_TRUE(m_messages.texts()[0].contains(QStringLiteral("512")));
    EXPECT_NE(m_view->m_pOption, nullptr);

    // OK goes on to the save question; Cancel there stays too.
    m_view->m_modified = 1;
    m_messages.clear();
    // Answers are used in the order the questions come: first the port warning, then the save
    // question.
    m_messages.queueAnswer(gc::IDOK);
    m_messages.queueAnswer(gc::IDCANCEL);
    EXPECT_FALSE(m_view->OnReturnToFrames());
    ASSERT_EQ(m_messages.texts().size(), 2);
    EXPECT_EQ(m_messages.texts()[1], g_langTexts.m_msgSaveChanges);
    EXPECT_EQ(m_messages.requests()[1].buttons, gc::MsgButtons::YesNoCancel);

    // No: back to the frames, the set keeps the layout path and the matrix its size.
    m_messages.clear();
    // m_modified is still 1 and the port still too long after the two cancelled attempts, so both
    // questions come again.
    m_messages.queueAnswer(gc::IDOK);
    m_messages.queueAnswer(gc::IDNO);
    EXPECT_TRUE(m_view->OnReturnToFrames());
    m_option = nullptr; // deleted by the return
    EXPECT_EQ(m_view->m_pOption, nullptr);
    EXPECT_EQ(g_frameManager.Name(0), QStringLiteral("/shows/hall.scu"));
    // The matrix goes back to the frame set's 16 x 8 while the view keeps its own 32 columns.
    EXPECT_EQ(theApp.m_cols, 16);
    EXPECT_EQ(theApp.m_rows, 8);
    EXPECT_EQ(m_view->m_gridCols, 32);
}

TEST_F(SculptViewTest, CommandsOfTheViewAreEnabledOthersWaitForTheirHandlers)
{
    Make();
    gc::CommandRouter::instance().setView(m_view);
    for (int id : {32772, 32851, 32867, 32868, 32869, 32870, 32871, 32872, 32779, 32771, 32777, 32778, 32774, 32775,
                   32922, 32887, 32919, 32800, 32926, 32785, 32793, 32794, 32795, 42788, 32893, 57607, 57609,
                   32889, 32917, 32937, 32846, 32848, 32892, 32902})
        EXPECT_TRUE(gc::CommandRouter::instance().query(id).enabled()) << id;
    // 32849: module 0 is current and cannot be deleted.
    for (int id : {32776, 32886, 42789, 32849, 32891})
        EXPECT_FALSE(gc::CommandRouter::instance().query(id).enabled()) << id;
}

TEST_F(SculptViewTest, TheLightSettingsOpenOnTheCurrentController)
{
    Make();
    g_ctrlData.push_back(std::make_unique<CCtrlData>(std::uint8_t(0)));
    m_option->OnLayoutLoaded();
    // Chosen only after the list has been rebuilt, as the second entry does not exist before that.
    m_option->m_ctrlList->setCurrentIndex(1);
    // Counted because the check inside the hook would never run, and so never fail, if no dialog
    // opened.
    int opened = 0;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        EXPECT_EQ(d.templateId(), 203);
        ++opened;
        d.pressCancel();
    });
    gc::CommandRouter::instance().setView(m_view);
    gc::CommandRouter::instance().dispatch(32871);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(m_view->m_modified, 0) << "cancelled: nothing changed";
}
