#include "editor/mainframe/CoolDialogBar.h"

#include <QEvent>
#include <algorithm>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A vertical scroll area as wide as what it holds (with room for its scroll bar) and as tall
// as what it holds when there is room, but willing to be only a few lines tall. It follows
// the panels it holds as they are shown, hidden or added.
class PanelScroller final : public QScrollArea {
public:
    explicit PanelScroller(QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    void hold(QWidget* content)
    {
        setWidget(content);
        content->installEventFilter(this);
    }
    QSize minimumSizeHint() const override
    {
        return {contentWidth(), QScrollArea::minimumSizeHint().height()};
    }
    QSize sizeHint() const override
    {
        const QWidget* w = widget();
        const int h = w ? std::max(w->sizeHint().height(), w->minimumSizeHint().height()) : 0;
        return {contentWidth(), h + 2 * frameWidth()};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == widget() && e->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, e);
    }

private:
    int contentWidth() const
    {
        const QWidget* w = widget();
        const int content = w ? std::max(w->minimumSizeHint().width(), w->minimumWidth()) : 0;
        return content + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    }
};

} // namespace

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

    auto* scroller = new PanelScroller(this);
    scroller->setObjectName(QStringLiteral("dockScroller"));
    m_scroller = scroller;
    m_host = new QWidget(scroller);
    m_layout = new QVBoxLayout(m_host);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    scroller->hold(m_host);
    setWidget(scroller);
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
    m_scroller->updateGeometry();
}
