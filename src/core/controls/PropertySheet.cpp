/*
 * Runs a set of tabbed pages as one dialog that either takes all of them or stays open. The sheet
 * tracks pages through guarded pointers, since their callers own them and may delete them first.
 * Its OK and Cancel handlers forward to the pages before they end the dialog.
 */
#include "core/controls/PropertySheet.h"

#include <QTabWidget>
#include <QVBoxLayout>

CPropertyPage::CPropertyPage(int templateId, QWidget* parent)
    : QWidget(parent), gc::DialogItems(this), m_templateId(templateId)
{
}

CPropertyPage::~CPropertyPage() = default;

bool CPropertyPage::OnInitDialog()
{
    return true;
}

bool CPropertyPage::OnKillActive()
{
    return true;
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

CPropertySheet* CPropertyPage::Sheet() const
{
    // Walks up the parents because the tab widget puts its own containers between a page and the
    // sheet.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* s = qobject_cast<CPropertySheet*>(w))
            return s;
    return nullptr;
}

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent) : gc::Dialog(0, parent)
{
    setWindowTitle(caption);
    auto* top = new QVBoxLayout(this);
    m_tabs = new QTabWidget;
    // Every page's tab stays in sight: the sheet is as wide as its row of tabs.
    m_tabs->setUsesScrollButtons(false);
    top->addWidget(m_tabs, 1);
    top->addWidget(makeOkCancelRow());
}

CPropertySheet::~CPropertySheet()
{
    // The pages belong to their callers.
    for (const QPointer<CPropertyPage>& page : m_pages)
        if (page) {
            // Without this release, Qt would delete the pages as children of the sheet, including
            // those that live on a caller's stack.
            m_tabs->removeTab(m_tabs->indexOf(page));
            page->setParent(nullptr);
        }
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    m_pages.emplace_back(page);
    m_tabs->addTab(page, page->Title());
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    // Null when the page at this index has already been deleted; its entry stays, so later indexes
    // do not shift.
    return m_pages[std::size_t(index)];
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return qobject_cast<CPropertyPage*>(m_tabs->currentWidget());
}

void CPropertySheet::SetActivePage(int index)
{
    // Selects by widget, not by number, because tab numbers shift when a page is deleted while
    // m_pages keeps its entry.
    if (CPropertyPage* page = GetPage(index))
        m_tabs->setCurrentWidget(page);
}

bool CPropertySheet::OnInitDialog()
{
    for (const QPointer<CPropertyPage>& page : m_pages)
        if (page) {
            // The title may have changed since AddPage copied it to the tab.
            m_tabs->setTabText(m_tabs->indexOf(page), page->Title());
            page->OnInitDialog();
        }
    return true;
}

void CPropertySheet::OnOK()
{
    // The active page first, then the others.
    std::vector<CPropertyPage*> order;
    // Asking the visible page first means that its own refusal is reported without a jump to
    // another tab.
    if (CPropertyPage* active = GetActivePage())
        order.push_back(active);
    for (const QPointer<CPropertyPage>& page : m_pages)
        if (page && page != GetActivePage())
            order.push_back(page);
    for (CPropertyPage* page : order)
        if (!page->OnKillActive()) {
            m_tabs->setCurrentWidget(page);
            return;
        }
    // Starts only after every page has agreed, so a refusal leaves no page with its OnOK already
    // run.
    for (const QPointer<CPropertyPage>& page : m_pages)
        if (page)
            page->OnOK();
    EndDialog(gc::IDOK);
}

void CPropertySheet::OnCancel()
{
    for (const QPointer<CPropertyPage>& page : m_pages)
        if (page)
            page->OnCancel();
    EndDialog(gc::IDCANCEL);
}
