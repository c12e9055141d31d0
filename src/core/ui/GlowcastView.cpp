#include "core/ui/GlowcastView.h"

#include "core/model/GlowcastApp.h"

CGlowcastView::CGlowcastView(QWidget* parent) : QWidget(parent)
{
    theApp.m_pMainView = this;
}

CGlowcastView::~CGlowcastView()
{
    if (theApp.m_pMainView == this)
        theApp.m_pMainView = nullptr;
}
