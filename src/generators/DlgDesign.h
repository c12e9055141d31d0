#pragma once
// The Design panel of the side panel (dialog 4004): the category combo 1023 and the item
// list 1007 of the generated animations. A click on an item (and a digit key of the frame
// view) goes to OnClickItem; the generators come with the effect generators, until then
// the dispatch runs nothing.
#include "core/ui/PanelDialog.h"

class CDlgDesign : public CPanelDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 4004;
    static constexpr int IDC_ITEMS = 1007;
    static constexpr int IDC_CATEGORY = 1023;

    // Builds the panel as a child of parent (the side panel's tab control) and shows it.
    explicit CDlgDesign(QWidget* parent);
    ~CDlgDesign() override;

    // Runs the generator of item (of the category in combo 1023); a negative item (no
    // selection) does nothing.
    void OnClickItem(int item);

private:
    void fillItems();
};

// The Design panel while the main window has it, else null (not owned).
extern CDlgDesign* g_pDlgDesign;
