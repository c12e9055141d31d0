/*
 * Builds the status bar's five panes and lets the first one switch between a text and a progress
 * bar. The bar is a child of pane 0 laid over it, so two things keep them in step: an event filter
 * refits the bar when the pane is resized, and SetProgress clears the pane's text when the bar
 * comes or goes. The other panes hold text only.
 */
#include "editor/mainframe/ProgStatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

CProgStatusBar::CProgStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("statusBar%1").arg(kId));
    setSizeGripEnabled(false);
    setMinimumHeight(kMinHeight);
    for (int i = 0; i < kPaneCount; ++i) {
        auto* pane = new QLabel(this);
        pane->setObjectName(QStringLiteral("pane%1").arg(kPaneIds[std::size_t(i)]));
        pane->setTextFormat(Qt::PlainText);
        m_panes[std::size_t(i)] = pane;
        if (i == 0) {
            // Pane 0 takes the spare width through its stretch of 1; the tiny minimum lets it
            // shrink below its text, so a long message can't force the window wider.
            pane->setMinimumWidth(1);
            addWidget(pane, 1);
        } else {
            pane->setFixedWidth(kPaneWidths[std::size_t(i)]);
            pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            addPermanentWidget(pane);
        }
    }
    m_progress = new QProgressBar(m_panes[0]);
    m_progress->setObjectName(QStringLiteral("item%1").arg(kProgressId));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->hide();
    m_panes[0]->installEventFilter(this);
    ShowIdleText();
}

CProgStatusBar::~CProgStatusBar() = default;

QString CProgStatusBar::IdleText()
{
    return tr("Ready");
}

void CProgStatusBar::ShowIdleText()
{
    m_panes[0]->setText(IdleText());
}

void CProgStatusBar::SetProgress(int position)
{
    const bool visible = position >= 0;
    // isHidden gives the bar's own flag, whether or not the window is shown, so this block runs
    // only on a change: at position 40 with the bar hidden, both sides are true.
    if (visible == m_progress->isHidden()) {
        m_panes[0]->clear();
        if (visible)
            placeProgress();
        m_progress->setVisible(visible);
    }
    m_progress->setValue(std::clamp(position, 0, 100));
    if (!visible)
        ShowIdleText();
    else if (m_progress->isVisible())
        m_progress->repaint(); // long work on this thread shows its progress at once
}

void CProgStatusBar::SetPaneText(int pane, const QString& text)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    QLabel* label = m_panes[std::size_t(pane)];
    if (label->text() != text)
        label->setText(text);
}

QString CProgStatusBar::PaneText(int pane) const
{
    if (pane < 0 || pane >= kPaneCount)
        return {};
    return m_panes[std::size_t(pane)]->text();
}

bool CProgStatusBar::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_panes[0] && e->type() == QEvent::Resize)
        placeProgress();
    return QStatusBar::eventFilter(watched, e);
}

void CProgStatusBar::placeProgress()
{
    m_progress->setGeometry(m_panes[0]->rect());
}
