#pragma once
// A layout view and its option window side by side in a shown host window, on scratch program
// and config folders, with a message responder; and layout files made for the tests.
#include "editor/app/SharedState.h"
#include "core/model/CtrlData.h"
#include "core/model/GlowcastApp.h"
#include "layout/file/LayoutFile.h"
#include "layout/file/PinSets.h"
#include "layout/view/SculptOption.h"
#include "layout/view/SculptView.h"
#include "platform/CommandRouter.h"
#include "platform/ui/MessageService.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace layouttest {

inline std::uint32_t Code(int col, int row)
{
    return (std::uint32_t(row) << 16) | std::uint32_t(col);
}

inline std::vector<std::uint32_t> Lamps(int col, int row, int n)
{
    std::vector<std::uint32_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(Code(col + i, row));
    return v;
}

inline void Pump()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// One controller's ports, for a layout file.
using PortLists = std::vector<std::pair<int, std::vector<std::uint32_t>>>;

// Writes a layout of cols x rows with one controller per entry of ctrls; returns the ".scu".
inline QString WriteLayout(const gctest::ScratchDir& dir, const QString& name, int cols, int rows,
                           const std::vector<PortLists>& ctrls, std::uint16_t pixelsPerPort = 512)
{
    layout::LayoutState st;
    st.grid = layout::NewLayoutGrid(cols, rows, false);
    for (const PortLists& ports : ctrls) {
        auto c = std::make_unique<CCtrlData>(std::uint8_t(0));
        c->m_pixelsPerPort = pixelsPerPort;
        for (const auto& [port, lamps] : ports)
            c->m_ports[std::size_t(port)] = lamps;
        int used = 0;
        for (int p = 0; p < CCtrlData::kMaxPorts; ++p)
            if (!c->m_ports[std::size_t(p)].empty())
                used = p + 1;
        c->m_portCount = std::uint16_t(used);
        st.ctrls.push_back(std::move(c));
    }
    st.pinSets = BuiltInPinSets();
    const QString path = dir.file(name);
    const layout::SaveResult r = layout::SaveLayoutFiles(path, layout::LayoutSource::Of(st), 0);
    EXPECT_TRUE(r.ok()) << path.toStdString();
    return r.scuPath;
}

class LayoutViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        ClearPinSets();
        gc::CommandRouter::instance().reset();
        theApp.m_cols = 32;
        theApp.m_rows = 24;
    }
    void TearDown() override
    {
        m_host.reset();
        m_view = nullptr;
        m_option = nullptr;
        gc::CommandRouter::instance().reset();
        ResetSharedState();
        ClearPinSets();
    }

    // The view (w x h) and, when asked, the option window beside it, shown.
    void Make(int w = 418, int h = 318, bool withOption = true)
    {
        m_host = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(m_host.get());
        row->setContentsMargins(0, 0, 0, 0);
        m_view = new CSculptView;
        m_view->setFixedSize(w, h);
        row->addWidget(m_view);
        if (withOption)
            MakeOption();
        m_host->show();
        m_host->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_host.get()));
        Pump();
    }
    // The zoom that a test's arithmetic starts from: the default cell size with the grid
    // centred (the view itself opens with the grid fitted to its window).
    void AtDefaultZoom()
    {
        m_view->m_cellSize = layoutview::kDefaultCellSize;
        m_view->OnCenter();
        m_view->UpdateScrollBars();
    }
    void MakeOption()
    {
        m_option = new CSculptOption(nullptr);
        m_option->setFixedWidth(260);
        m_host->layout()->addWidget(m_option);
        m_view->m_pOption = m_option;
    }

    // The pixel at the centre of a cell.
    QPoint At(int col, int row) const
    {
        const int cell = m_view->m_cellSize;
        const int left = m_view->m_originX - cell * m_view->m_gridCols / 2;
        const int top = m_view->m_originY - cell * m_view->m_gridRows / 2;
        return {left + col * cell + cell / 2, top + row * cell + cell / 2};
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(m_view, Qt::LeftButton, mods, from);
        // Moves in steps, as a hand would.
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(m_view, from + (to - from) * i / 4);
        QTest::mouseRelease(m_view, Qt::LeftButton, mods, to);
        Pump();
    }
    void Key(int key, Qt::KeyboardModifiers mods = {})
    {
        QTest::keyClick(m_view, Qt::Key(key), mods);
        Pump();
    }

    gctest::ScopedAppFolders m_folders;
    gctest::ScratchDir m_files;
    gc::ScopedMessageResponder m_messages;
    std::unique_ptr<QWidget> m_host;
    CSculptView* m_view = nullptr;
    CSculptOption* m_option = nullptr;
};

// The view, shown with its option window and routed commands, on the 32 x 24 grid with lamps on
// port 4 of the first controller, which a refused command must leave alone.
class WiredLayoutTest : public LayoutViewTest {
protected:
    void SetUp() override
    {
        LayoutViewTest::SetUp();
        Make();
        gc::CommandRouter::instance().setView(m_view);
        WirePortFour();
    }
    void WirePortFour()
    {
        g_ctrlData[0]->m_ports[3] = kPortFour;
        m_view->Cells().Add(kPortFour[0]);
        m_view->Cells().Add(kPortFour[1]);
    }
    const std::vector<std::uint32_t> kPortFour{Code(1, 1), Code(2, 1)};
};

} // namespace layouttest
