#include "core/mainframe/CoolDialogBar.h"

#include <QFrame>
#include <QVBoxLayout>

CCoolDialogBar::CCoolDialogBar(QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("dockBar%1").arg(kChildId));
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    // A slim grip instead of a caption: dragging it docks elsewhere, a double click floats.
    auto* grip = new QFrame(this);
    grip->setFrameStyle(QFrame::HLine | QFrame::Raised);
    grip->setFixedHeight(6);
    grip->setCursor(Qt::SizeAllCursor);
    setTitleBarWidget(grip);

    m_host = new QWidget(this);
    m_layout = new QVBoxLayout(m_host);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    setWidget(m_host);
}

CCoolDialogBar::~CCoolDialogBar() = default;

void CCoolDialogBar::Create(QWidget* dialog)
{
    m_pDialog = dialog;
    AddPanel(dialog);
    // The bar keeps the side panel's width whichever panel it shows.
    m_host->setMinimumWidth(dialog->sizeHint().width());
    dialog->show();
}

void CCoolDialogBar::AddPanel(QWidget* panel)
{
    panel->setParent(m_host);
    // Before the closing stretch, so panels sit at the top.
    m_layout->insertWidget(m_layout->count() - 1, panel);
}
