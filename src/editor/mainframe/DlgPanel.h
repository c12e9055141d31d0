#pragma once
// The side panel (dialog 205) in the docking bar: the tab control 1187 that switches between
// the Design and Color panels, and button 1277 that opens the layout view.
#include "core/controls/PanelDialog.h"

#include <QPointer>
#include <array>

class QTabBar;

class CDlgPanel : public CPanelDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 205;
    static constexpr int IDC_TAB = 1187;
    static constexpr int IDC_LAYOUT = 1277;
    // Where the pages lie inside the tab control, and their size.
    static constexpr int kPageTop = 25;
    static constexpr int kPageWidth = 250;
    static constexpr int kPageHeight = 700;

    explicit CDlgPanel(QWidget* parent = nullptr);
    ~CDlgPanel() override;

    // The parent of the Design and Color panels.
    QWidget* TabControl() const { return m_tab; }
    QTabBar* TabBar() const { return m_tabBar; }

    // Rebuilds the two tabs "Design" and "Color" over the Design and Color panels and shows
    // the Design panel (the view id is not used).
    void ShowPanel(int viewId);
    // Selects the other tab and shows its panel.
    void ToggleTab();
    // A tab was chosen: its panel is shown in place of the current one.
    void OnSelChangeTab(int tab);
    // Button 1277: the main window switches to the layout view.
    void OnLayoutButton();

    // [0] the Design panel, [1] the Color panel (owned by the main window).
    std::array<QPointer<QWidget>, 2> m_pages{};
    int m_curTab = 0;

private:
    QWidget* m_tab = nullptr;
    QTabBar* m_tabBar = nullptr;
    bool m_rebuilding = false;
};
