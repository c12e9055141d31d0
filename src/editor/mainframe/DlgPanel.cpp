/*
 * Shows one of two panels at a time under a tab bar. The panels are made by the main window as
 * children of the tab control, after this object, so the pages stay empty until ShowPanel fetches
 * them from the globals. From then on a tab change, by click or by ToggleTab, arrives through
 * currentChanged, and m_curTab tells which page to hide.
 */
#include "editor/mainframe/DlgPanel.h"

#include "core/model/CommandIds.h"
#include "core/model/LangTexts.h"
#include "generators/DlgColor.h"
#include "generators/DlgDesign.h"
#include "platform/CommandRouter.h"

#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

CDlgPanel::CDlgPanel(QWidget* parent) : CPanelDialog(IDD, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_tab = new QWidget(this);
    // 25 + 700 = 725 high, so a page placed at kPageTop fits exactly.
    m_tab->setFixedSize(kPageWidth, kPageTop + kPageHeight);
    setItem(IDC_TAB, m_tab);
    m_tabBar = new QTabBar(m_tab);
    m_tabBar->setDrawBase(true);
    m_tabBar->setExpanding(false);
    m_tabBar->setGeometry(0, 0, kPageWidth, kPageTop);
    layout->addWidget(m_tab);
    auto* button = new QPushButton(g_langTexts.m_lblLayoutView, this);
    setItem(IDC_LAYOUT, button);
    layout->addWidget(button);
    layout->addStretch(1);

    // The tabs as the dialog starts; ShowPanel puts them up again with the panels.
    m_tabBar->addTab(g_langTexts.m_panelTabs[0]);
    m_tabBar->addTab(g_langTexts.m_panelTabs[1]);
    m_curTab = 0;

    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int tab) {
        if (!m_rebuilding)
            OnSelChangeTab(tab);
    });
    connect(button, &QPushButton::clicked, this, &CDlgPanel::OnLayoutButton);
}

CDlgPanel::~CDlgPanel() = default;

void CDlgPanel::ShowPanel(int)
{
    // Removing and adding tabs emits currentChanged; the flag keeps those passing indexes from
    // hiding and showing pages during the rebuild.
    m_rebuilding = true;
    while (m_tabBar->count() > 0)
        m_tabBar->removeTab(0);
    m_tabBar->addTab(g_langTexts.m_panelTabs[0]);
    m_tabBar->addTab(g_langTexts.m_panelTabs[1]);
    m_tabBar->setCurrentIndex(0);
    m_rebuilding = false;
    // Guarded pointers turn null when a panel is deleted, hence the test before each use.
    m_pages = {QPointer<QWidget>(g_pDlgDesign), QPointer<QWidget>(g_pDlgColor)};
    const QRect place(0, kPageTop, kPageWidth, kPageHeight);
    if (QWidget* color = m_pages[1]) {
        color->setGeometry(place);
        color->hide(); // lies under the Design panel
    }
    if (QWidget* design = m_pages[0]) {
        design->setGeometry(place);
        design->raise();
        design->show();
    }
    m_curTab = 0;
}

void CDlgPanel::ToggleTab()
{
    // The index change emits currentChanged, which does the actual page switch.
    m_tabBar->setCurrentIndex(m_tabBar->currentIndex() == 0 ? 1 : 0);
}

void CDlgPanel::OnSelChangeTab(int tab)
{
    if (tab < 0 || tab >= int(m_pages.size()))
        return;
    // Choosing the current tab again must not hide its page.
    if (m_curTab >= 0 && m_curTab < int(m_pages.size()) && m_pages[std::size_t(m_curTab)] && m_curTab != tab)
        m_pages[std::size_t(m_curTab)]->hide();
    if (QWidget* page = m_pages[std::size_t(tab)]) {
        page->move(0, kPageTop);
        page->raise();
        page->show();
    }
    m_curTab = tab;
}

void CDlgPanel::OnLayoutButton()
{
    gc::CommandRouter::instance().postCommand(cmd::ViewLayout);
}
