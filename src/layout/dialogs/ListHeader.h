#pragma once
// The port list's header with a select-all check box (control 1098) in its first section:
// checking it selects every row of the list, clearing it unselects them all.
#include <QHeaderView>

class QCheckBox;
class QTableWidget;

class CListHeader : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int IDC_SELECTALL = 1098;

    // Becomes the horizontal header of list and puts its check box at (3, 3), checked.
    explicit CListHeader(QTableWidget* list);

    QCheckBox* checkBox() const { return m_check; }
    // Box 1098 clicked: select or unselect every row by the box's state.
    void OnSelectAll();

private:
    QTableWidget* m_list;
    QCheckBox* m_check;
};
