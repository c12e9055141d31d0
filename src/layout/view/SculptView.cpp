#include "layout/view/SculptView.h"

#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/mainframe/CommandIds.h"
#include "layout/view/SculptOption.h"

#include <QPainter>

CSculptView::CSculptView(QWidget* parent) : QWidget(parent)
{
    m_gridCols = static_cast<std::uint16_t>(theApp.m_cols);
    m_gridRows = static_cast<std::uint16_t>(theApp.m_rows);
    theApp.m_pSculptView = this;
    LoadLayout(theApp.m_sculptFile);
}

CSculptView::~CSculptView()
{
    if (theApp.m_pSculptView == this)
        theApp.m_pSculptView = nullptr;
}

bool CSculptView::OnCommand(int id)
{
    if (id == cmd::LayoutReturn) {
        OnReturnToFrames();
        return true;
    }
    if (id == cmd::LayoutCenter) {
        OnCenter();
        return true;
    }
    return false;
}

bool CSculptView::OnUpdateCommand(gc::CmdUI& ui)
{
    if (ui.id() == cmd::LayoutReturn || ui.id() == cmd::LayoutCenter) {
        ui.Enable(true);
        return true;
    }
    return false;
}

bool CSculptView::LoadLayout(const QString& path)
{
    return false;
}

void CSculptView::OnReturnToFrames()
{
    const int set = g_frameManager.GetSelected();
    const bool haveSet = set >= 0 && set < g_frameManager.GetCount();
    if (haveSet)
        g_frameManager.SetName(set, theApp.m_sculptFile);
    m_gridCols = static_cast<std::uint16_t>(theApp.m_cols);
    m_gridRows = static_cast<std::uint16_t>(theApp.m_rows);
    if (haveSet) {
        theApp.m_rows = g_frameManager.Height(set);
        theApp.m_cols = g_frameManager.Width(set);
    }
    delete m_pOption;
    m_pOption = nullptr;
    gc::CommandRouter::instance().dispatch(cmd::ViewFrames);
}

void CSculptView::OnCenter()
{
    update();
}

void CSculptView::ClearPattern()
{
    m_patternLines.clear();
}

std::vector<std::vector<std::uint32_t>>& CSculptView::AllocPatternLines()
{
    m_patternLines.clear();
    if (m_patternLineCount > 0)
        m_patternLines.resize(std::size_t(m_patternLineCount));
    return m_patternLines;
}

void CSculptView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(40, 40, 48));
    p.setPen(QColor(170, 170, 170));
    p.drawText(rect(), Qt::AlignCenter,
               tr("Layout view\n%1 x %2 cells, no layout loaded").arg(m_gridCols).arg(m_gridRows));
}
