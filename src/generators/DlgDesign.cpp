#include "generators/DlgDesign.h"

#include "core/ui/LangTexts.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CDlgDesign* g_pDlgDesign = nullptr;

CDlgDesign::CDlgDesign(QWidget* parent) : CPanelDialog(IDD, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(new QLabel(tr("Category"), this));
    auto* category = new QComboBox(this);
    category->addItems(g_langTexts.m_categories);
    setItem(IDC_CATEGORY, category);
    layout->addWidget(category);
    auto* items = new QListWidget(this);
    setItem(IDC_ITEMS, items);
    layout->addWidget(items, 1);
    fillItems();
    connect(category, &QComboBox::currentIndexChanged, this, &CDlgDesign::fillItems);
    connect(items, &QListWidget::itemClicked, this,
            [this, items](QListWidgetItem* it) { OnClickItem(items->row(it)); });
    show();
}

CDlgDesign::~CDlgDesign()
{
    if (g_pDlgDesign == this)
        g_pDlgDesign = nullptr;
}

void CDlgDesign::fillItems()
{
    auto* items = itemAs<QListWidget>(IDC_ITEMS);
    auto* category = itemAs<QComboBox>(IDC_CATEGORY);
    if (!items || !category)
        return;
    items->clear();
    items->addItems(g_langTexts.styleNamesForCategory(category->currentIndex()));
}

void CDlgDesign::OnClickItem(int item)
{
    if (item < 0)
        return;
    // The category's generator runs here once the generators exist.
}
