/*
 * Builds a table header that carries a check box and ties the box to the table's selection.
 */
#include "layout/dialogs/ListHeader.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QTableWidget>

CListHeader::CListHeader(QTableWidget* list) : QHeaderView(Qt::Horizontal, list), m_list(list)
{
    setSectionsClickable(true);
    setDefaultAlignment(Qt::AlignCenter);
    m_list->setHorizontalHeader(this);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("1098"));
    m_check->setGeometry(3, 3, 16, 16);
    m_check->setChecked(true);
    m_check->show();
    // setChecked does not send clicked, so the box starts checked without selecting any rows.
    connect(m_check, &QCheckBox::clicked, this, &CListHeader::OnSelectAll);
}

void CListHeader::OnSelectAll()
{
    if (m_check->isChecked())
        m_list->selectAll();
    else
        m_list->clearSelection();
}
