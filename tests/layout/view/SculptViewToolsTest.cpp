// The layout view's tools as a user meets them: a run of lamps dragged with the mouse is
// wired onto the port chosen with a digit key, saved into the ".scu", undone and redone from
// the keyboard; the menu commands choose the tools; one lamp dragged to another cell.
#include "LayoutViewFixture.h"

#include "core/controls/DocFileDialog.h"
#include "layout/view/LayoutTools.h"

#include <QFileInfo>

using namespace layouttest;

namespace {

// Counts the paint events a widget gets while it lives.
struct PaintCounter : QObject {
    explicit PaintCounter(QWidget* w) : widget(w) { w->installEventFilter(this); }
    ~PaintCounter() override { widget->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        count += e->type() == QEvent::Paint;
        return false;
    }
    QWidget* widget;
    int count = 0;
};

class SculptViewToolsTest : public LayoutViewTest {
protected:
    // Saves as path (".scu" added) and reads port of the first controller back from the file.
    std::vector<std::uint32_t> SavedPort(const QString& path, int port)
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, path);
            d.pressOk();
        });
        m_view->OnCommand(32870);
        layout::LayoutState st;
        const layout::LoadResult r = layout::LoadLayoutFile(path + QStringLiteral(".scu"), g_pinSets, st);
        EXPECT_TRUE(r.ok());
        if (!r.ok() || st.ctrls.empty())
            return {};
        return st.ctrls[0]->m_ports[std::size_t(port)];
    }
};

} // namespace

TEST_F(SculptViewToolsTest, ADraggedRunIsWiredOntoTheChosenPortAndUndoneFromTheKeyboard)
{
    Make();
    gc::CommandRouter::instance().setView(m_view);
    m_view->setFocus();
    Key(Qt::Key_3); // the port list's third item: port 2
    ASSERT_EQ(m_option->m_selPorts, (std::vector<std::uint16_t>{2}));
    m_view->setFocus();
    Key(Qt::Key_D);
    EXPECT_EQ(m_view->m_tool, layoutview::kToolWire);

    // Right to left along row 5: the run starts where the band started.
    Drag(At(9, 5), At(4, 5));
    const std::vector<std::uint32_t> run{Code(9, 5), Code(8, 5), Code(7, 5), Code(6, 5), Code(5, 5), Code(4, 5)};
    EXPECT_EQ(g_ctrlData[0]->m_ports[2], run);
    EXPECT_EQ(m_view->m_cells[std::size_t(5 * m_view->m_gridCols + 7)], 1);
    EXPECT_EQ(m_view->m_modified, 1);
    EXPECT_EQ(m_view->m_selState, 0);
    EXPECT_EQ(SavedPort(m_files.file(QStringLiteral("run")), 2), run);

    // A second drag over taken cells adds only the free ones, after the run.
    Drag(At(3, 5), At(5, 5));
    EXPECT_EQ(g_ctrlData[0]->m_ports[2].size(), run.size() + 1);
    EXPECT_EQ(g_ctrlData[0]->m_ports[2].back(), Code(3, 5));

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(g_ctrlData[0]->m_ports[2], run);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(g_ctrlData[0]->m_ports[2].empty());
    EXPECT_EQ(std::count(m_view->m_cells.begin(), m_view->m_cells.end(), 0), std::ptrdiff_t(m_view->m_cells.size()));
    EXPECT_FALSE(gc::CommandRouter::instance().query(32776).enabled());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(g_ctrlData[0]->m_ports[2], run);
    EXPECT_EQ(m_view->m_cells[std::size_t(5 * m_view->m_gridCols + 7)], 1);
    EXPECT_EQ(SavedPort(m_files.file(QStringLiteral("redone")), 2), run);
}

TEST_F(SculptViewToolsTest, ASingleClickWiresOneCellAndARegionGoesRowByRow)
{
    Make();
    Drag(At(2, 2), At(2, 2));
    EXPECT_EQ(g_ctrlData[0]->m_ports[0], (std::vector<std::uint32_t>{Code(2, 2)}));
    // From the top-left corner, rows in a snake (the option window's defaults).
    Drag(At(4, 1), At(6, 2));
    EXPECT_EQ(g_ctrlData[0]->m_ports[0], (std::vector<std::uint32_t>{Code(2, 2), Code(4, 1), Code(5, 1), Code(6, 1),
                                                                     Code(6, 2), Code(5, 2), Code(4, 2)}));
}

TEST_F(SculptViewToolsTest, ToolCommandsAreRadioItemsAndOneLampIsDraggedToAnotherCell)
{
    Make();
    gc::CommandRouter& router = gc::CommandRouter::instance();
    router.setView(m_view);
    g_ctrlData[0]->m_ports[1] = {Code(1, 1), Code(2, 1), Code(3, 1)};
    for (std::uint32_t c : g_ctrlData[0]->m_ports[1])
        m_view->Cells().Add(c);
    EXPECT_TRUE(router.query(32779).check() == 1);
    router.dispatch(32922);
    EXPECT_EQ(m_view->m_tool, layoutview::kToolMoveLamp);
    EXPECT_TRUE(router.query(32922).check() == 1);
    EXPECT_FALSE(router.query(32779).check() == 1);

    // A press on a cell without a lamp grabs nothing.
    Drag(At(8, 8), At(9, 9));
    EXPECT_EQ(g_ctrlData[0]->m_ports[1], (std::vector<std::uint32_t>{Code(1, 1), Code(2, 1), Code(3, 1)}));
    Drag(At(2, 1), At(2, 6));
    EXPECT_EQ(g_ctrlData[0]->m_ports[1], (std::vector<std::uint32_t>{Code(1, 1), Code(2, 6), Code(3, 1)}));
    EXPECT_EQ(m_view->m_cells[std::size_t(1 * m_view->m_gridCols + 2)], 0);
    EXPECT_EQ(m_view->m_cells[std::size_t(6 * m_view->m_gridCols + 2)], 1);
    EXPECT_EQ(m_view->m_dragging, 0);
    m_view->OnUndo();
    EXPECT_EQ(g_ctrlData[0]->m_ports[1], (std::vector<std::uint32_t>{Code(1, 1), Code(2, 1), Code(3, 1)}));
    EXPECT_EQ(m_view->m_cells[std::size_t(1 * m_view->m_gridCols + 2)], 1);
}

TEST_F(SculptViewToolsTest, DeleteCopyPasteTailAndReverseToolsWorkOnTheirCells)
{
    Make();
    gc::CommandRouter& router = gc::CommandRouter::instance();
    router.setView(m_view);
    Drag(At(1, 1), At(5, 1)); // port 0: (1,1) .. (5,1)
    ASSERT_EQ(g_ctrlData[0]->m_ports[0], (std::vector<std::uint32_t>{Code(1, 1), Code(2, 1), Code(3, 1), Code(4, 1),
                                                                     Code(5, 1)}));

    // Delete: click, move, click; the question names the zone; Cancel keeps the lamps.
    Key(Qt::Key_Delete);
    EXPECT_EQ(m_view->m_tool, layoutview::kToolDelete);
    m_messages.setDefaultAnswer(gc::IDCANCEL);
    auto clickMoveClick = [&](QPoint a, QPoint b) {
        QTest::mouseClick(m_view, Qt::LeftButton, {}, a);
        QTest::mouseMove(m_view, (a + b) / 2 + QPoint(0, 1));
        QTest::mouseMove(m_view, b);
        QTest::mouseClick(m_view, Qt::LeftButton, {}, b);
        Pump();
    };
    clickMoveClick(At(2, 1), At(3, 1));
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_EQ(m_messages.texts()[0].toStdString(), "Are you sure you want to delete the point in the zone(3,2,4,2)?");
    EXPECT_EQ(g_ctrlData[0]->m_ports[0].size(), 5u);
    m_messages.setDefaultAnswer(gc::IDOK);
    clickMoveClick(At(2, 1), At(3, 1));
    EXPECT_EQ(g_ctrlData[0]->m_ports[0], (std::vector<std::uint32_t>{Code(1, 1), Code(4, 1), Code(5, 1)}));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(g_ctrlData[0]->m_ports[0].size(), 5u);

    // Copy the run, paste it on row 4 of port 3 (chosen with the digit key).
    EXPECT_FALSE(router.query(42789).enabled());
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(m_view->m_tool, layoutview::kToolCopy);
    Drag(At(1, 1), At(5, 1));
    ASSERT_EQ(m_view->m_patternLineCount, 1);
    EXPECT_EQ(m_view->m_patternSteps, (std::vector<std::uint16_t>{0}));
    EXPECT_TRUE(router.query(42789).enabled());
    Key(Qt::Key_4);
    m_view->setFocus();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_view->m_tool, layoutview::kToolPaste);
    QTest::mouseClick(m_view, Qt::LeftButton, {}, At(1, 4));
    Pump();
    EXPECT_EQ(g_ctrlData[0]->m_ports[3], (std::vector<std::uint32_t>{Code(1, 4), Code(2, 4), Code(3, 4), Code(4, 4),
                                                                     Code(5, 4)}));

    // Reverse a stretch of port 3 with two clicks.
    Key(Qt::Key_A);
    QTest::mouseClick(m_view, Qt::LeftButton, {}, At(2, 4));
    QTest::mouseClick(m_view, Qt::LeftButton, {}, At(4, 4));
    Pump();
    EXPECT_EQ(g_ctrlData[0]->m_ports[3], (std::vector<std::uint32_t>{Code(1, 4), Code(4, 4), Code(3, 4), Code(2, 4),
                                                                     Code(5, 4)}));
    EXPECT_EQ(m_view->m_selState, 0);

    // The tail of port 0 from (3,1) on moves to the end of the current port 3.
    Key(Qt::Key_G);
    QTest::mouseClick(m_view, Qt::LeftButton, {}, At(3, 1));
    Pump();
    EXPECT_EQ(g_ctrlData[0]->m_ports[0], (std::vector<std::uint32_t>{Code(1, 1), Code(2, 1)}));
    EXPECT_EQ(g_ctrlData[0]->m_ports[3].size(), 8u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(g_ctrlData[0]->m_ports[0].size(), 5u);
    EXPECT_EQ(g_ctrlData[0]->m_ports[3].size(), 5u);
}

TEST_F(SculptViewToolsTest, TheRightButtonRunsToTheCellAndCancelsABand)
{
    Make();
    gc::CommandRouter::instance().setView(m_view);
    g_ctrlData[0]->m_ports[0] = {Code(2, 2)};
    m_view->Cells().Add(Code(2, 2));
    QTest::mouseClick(m_view, Qt::RightButton, {}, At(8, 4));
    Pump();
    EXPECT_EQ(g_ctrlData[0]->m_ports[0], (std::vector<std::uint32_t>{Code(2, 2), Code(3, 3), Code(4, 3), Code(5, 3),
                                                                     Code(6, 4), Code(7, 4), Code(8, 4)}));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(g_ctrlData[0]->m_ports[0], (std::vector<std::uint32_t>{Code(2, 2)}));

    // With another tool, or a band in progress, the right button goes back to wiring.
    Key(Qt::Key_Delete);
    QTest::mousePress(m_view, Qt::LeftButton, {}, At(1, 1));
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, At(1, 1));
    EXPECT_EQ(m_view->m_selState, 1);
    QTest::mouseClick(m_view, Qt::RightButton, {}, At(5, 5));
    EXPECT_EQ(m_view->m_tool, layoutview::kToolWire);
    EXPECT_EQ(m_view->m_selState, 0);
    EXPECT_EQ(g_ctrlData[0]->m_ports[0].size(), 1u);
}

TEST_F(SculptViewToolsTest, TheLampsOnACellAsTheStatusBarShowsThem)
{
    Make();
    g_ctrlData[0]->m_portsPerGroup = 4;
    g_ctrlData[0]->m_ports[5] = {Code(0, 0), Code(3, 3)};
    g_ctrlData[0]->m_ports[6] = {Code(4, 4), Code(4, 4)};
    g_ctrlData[0]->m_portCount = 7;
    for (int p : {5, 6})
        for (std::uint32_t c : g_ctrlData[0]->m_ports[std::size_t(p)])
            m_view->Cells().Add(c);
    // Port 5 (0-based) with 4 ports per group: group 2, port 2 of the group, the second lamp.
    EXPECT_EQ(m_view->LampsOnCellText(3, 3).toStdString(), "Control:1,No.:2-2,Pixel:2");
    EXPECT_EQ(m_view->LampsOnCellText(4, 4).toStdString(), "1-7-1,1-7-2,");
    EXPECT_TRUE(m_view->LampsOnCellText(9, 9).isEmpty());
}

TEST_F(SculptViewToolsTest, FollowingTheMaskWiresByTheNearestLamp)
{
    Make();
    m_option->m_wirePath = 2;
    m_option->m_wireDirection = 1;
    m_view->m_useMask = 1; // mask wiring on, without a picture: every free cell
    g_ctrlData[0]->m_ports[0] = {Code(9, 3)};
    m_view->Cells().Add(Code(9, 3));
    // From the port's last lamp (9,3): the nearest free cell each time, whatever the band's corner.
    Drag(At(4, 2), At(8, 2));
    EXPECT_EQ(g_ctrlData[0]->m_ports[0], (std::vector<std::uint32_t>{Code(9, 3), Code(8, 2), Code(7, 2), Code(6, 2),
                                                                     Code(5, 2), Code(4, 2)}));
    EXPECT_EQ(m_view->m_cells[std::size_t(2 * m_view->m_gridCols + 4)], 1);
    m_view->OnUndo();
    EXPECT_EQ(g_ctrlData[0]->m_ports[0], (std::vector<std::uint32_t>{Code(9, 3)}));
    EXPECT_EQ(m_view->m_cells[std::size_t(2 * m_view->m_gridCols + 4)], 0);
}

TEST_F(SculptViewToolsTest, TheTemplateToolRepeatsTheWiringOrderOfARegion)
{
    Make();
    gc::CommandRouter::instance().setView(m_view);
    m_view->m_allowOverlap = 1;
    g_ctrlData[0]->m_ports[0] = {Code(2, 1), Code(1, 1)}; // right to left
    for (std::uint32_t c : g_ctrlData[0]->m_ports[0])
        m_view->Cells().Add(c);
    Key(Qt::Key_C, Qt::ShiftModifier);
    EXPECT_EQ(m_view->m_tool, layoutview::kToolTemplate);
    // The array dialog opens with the counts that fit and takes them.
    int asked = 0;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        EXPECT_EQ(d.templateId(), 113);
        ++asked;
        d.pressOk();
    });
    Drag(At(1, 1), At(2, 1));
    EXPECT_EQ(asked, 1);
    const auto& port = g_ctrlData[0]->m_ports[0];
    ASSERT_GE(port.size(), 6u);
    EXPECT_EQ(std::vector<std::uint32_t>(port.begin(), port.begin() + 6),
              (std::vector<std::uint32_t>{Code(2, 1), Code(1, 1), Code(4, 1), Code(3, 1), Code(6, 1), Code(5, 1)}));
    EXPECT_EQ(m_view->m_allowOverlap, 0);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(g_ctrlData[0]->m_ports[0], (std::vector<std::uint32_t>{Code(2, 1), Code(1, 1)}));
}

TEST_F(SculptViewToolsTest, TheSelectToolAsksThenDragsTheSelectedLampsElsewhere)
{
    Make();
    gc::CommandRouter::instance().setView(m_view);
    g_ctrlData[0]->m_ports[1] = {Code(1, 1), Code(2, 1), Code(9, 9)};
    for (std::uint32_t c : g_ctrlData[0]->m_ports[1])
        m_view->Cells().Add(c);
    Key(Qt::Key_T);
    m_messages.setDefaultAnswer(gc::IDCANCEL);
    Drag(At(1, 1), At(2, 1));
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_EQ(m_messages.texts()[0].toStdString(), "Are you sure you want to drag the point in the zone(2,2,3,2)?");
    EXPECT_EQ(m_view->m_selState, 1); // the band goes on
    m_messages.setDefaultAnswer(gc::IDOK);
    QTest::mouseMove(m_view, At(3, 2)); // the first move redraws the band from the anchor
    QTest::mouseMove(m_view, At(2, 1));
    QTest::mouseClick(m_view, Qt::LeftButton, {}, At(2, 1));
    Pump();
    EXPECT_EQ(m_view->m_selState, 2);
    EXPECT_EQ(m_view->m_selPorts, (std::vector<int>{1, 1}));
    EXPECT_EQ(m_view->m_selPoints, (std::vector<int>{0, 1}));
    // Grabbed at its first lamp and dropped three cells right and two down; the drop repaints
    // the window (the lamps at their new cells, the ghost gone).
    QTest::mousePress(m_view, Qt::LeftButton, {}, At(1, 1));
    QTest::mouseMove(m_view, At(3, 2));
    QTest::mouseMove(m_view, At(4, 3));
    Pump();
    PaintCounter paints(m_view);
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, At(4, 3));
    Pump();
    EXPECT_GE(paints.count, 1);
    EXPECT_EQ(g_ctrlData[0]->m_ports[1], (std::vector<std::uint32_t>{Code(4, 3), Code(5, 3), Code(9, 9)}));
    EXPECT_EQ(m_view->m_cells[std::size_t(1 * m_view->m_gridCols + 1)], 0);
    EXPECT_EQ(m_view->m_cells[std::size_t(3 * m_view->m_gridCols + 5)], 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(g_ctrlData[0]->m_ports[1], (std::vector<std::uint32_t>{Code(1, 1), Code(2, 1), Code(9, 9)}));
}

TEST_F(SculptViewToolsTest, ABandNearTheEdgeScrollsAndThePastePreviewFollowsThePointer)
{
    Make();
    gc::CommandRouter::instance().setView(m_view);
    m_view->setFocus();
    // A large zoom so the grid reaches past the right edge of the view.
    m_view->m_cellSize = 60;
    const int w = m_view->width() - layoutview::kScrollBarSize;
    const int h = m_view->height() - layoutview::kScrollBarSize;
    ASSERT_GT(w, 200);
    m_view->m_originX = w / 2;
    m_view->m_originY = h / 2;

    Key(Qt::Key_D);
    EXPECT_EQ(m_view->cursor().shape(), Qt::BitmapCursor);
    const QPoint start(w / 2, h / 2);
    QTest::mouseMove(m_view, start);
    QTest::mousePress(m_view, Qt::LeftButton, {}, start);
    Pump();
    ASSERT_EQ(m_view->m_selState, 1);
    const int origin = m_view->m_originX;
    // Four moves near the right edge: every second one scrolls by 20 pixels and leaves the
    // band where it was; the others carry the band corner.
    const QPoint nearRight(w - 10, h / 2);
    int scrolls = 0;
    for (int i = 0; i < 4; ++i) {
        const int before = m_view->m_originX;
        QTest::mouseMove(m_view, nearRight + QPoint(0, i % 2));
        Pump();
        if (m_view->m_originX != before) {
            EXPECT_EQ(m_view->m_originX, before - 20);
            ++scrolls;
        }
    }
    EXPECT_EQ(scrolls, 2);
    EXPECT_EQ(m_view->m_originX, origin - 40);
    const int cell = m_view->m_cellSize;
    const int left = m_view->m_originX - cell * m_view->m_gridCols / 2;
    EXPECT_EQ(m_view->m_bandCol, (nearRight.x() - left) / cell);
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, nearRight);
    Pump();

    // Copy a lamp, choose paste: the preview is anchored at the centre of the pointer's cell.
    m_view->m_cellSize = 10;
    m_view->m_originX = w / 2;
    m_view->m_originY = h / 2;
    Drag(At(1, 1), At(2, 1));
    Key(Qt::Key_C, Qt::ControlModifier);
    Drag(At(1, 1), At(2, 1));
    ASSERT_GT(m_view->m_patternLineCount, 0);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(m_view->m_tool, layoutview::kToolPaste);
    QTest::mouseMove(m_view, At(3, 2) + QPoint(3, -2));
    Pump();
    EXPECT_EQ(QPoint(m_view->m_bandCol, m_view->m_bandRow), At(3, 2));
    // The tail tool shows the system's pointing hand.
    Key(Qt::Key_G);
    QTest::mouseMove(m_view, At(4, 2));
    EXPECT_EQ(m_view->cursor().shape(), Qt::PointingHandCursor);
}
