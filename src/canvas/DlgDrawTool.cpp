#include "canvas/DlgDrawTool.h"

#include "canvas/EffectView.h"
#include "canvas/shapes/Layer.h"
#include "core/model/GlowcastApp.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CDlgDrawTool* g_pDlgDrawTool = nullptr;

CDlgDrawTool::CDlgDrawTool(QWidget* parent) : CPanelDialog(IDD, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(new QLabel(tr("Layers"), this));
    m_layerCheckList = new QListWidget(this);
    setItem(IDC_LAYERS, m_layerCheckList);
    layout->addWidget(m_layerCheckList, 1);
    show();
}

CDlgDrawTool::~CDlgDrawTool()
{
    if (g_pDlgDrawTool == this)
        g_pDlgDrawTool = nullptr;
}

void CDlgDrawTool::RefreshLayerList()
{
    if (theApp.m_pEffectView)
        theApp.m_pEffectView->m_selectedShapes.clear();
    m_layerCheckList->clear();
    for (const auto& layer : g_layerList) {
        auto* item = new QListWidgetItem(layer->m_name, m_layerCheckList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(layer->m_visible ? Qt::Checked : Qt::Unchecked);
    }
    if (m_layerCheckList->count() > 0)
        m_layerCheckList->setCurrentRow(m_layerCheckList->count() - 1);
}
