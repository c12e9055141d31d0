#pragma once
// The docking bar at the left of the main window. It hosts the side panel and, as its
// siblings, the panels of the other views (Sphere panel, option window, Tool panel), each
// shown while its view is. The bar has no caption of its own: a thin strip along its top
// edge lets it be dragged to another side or floated (double click).
//
// The panels sit in a vertical scroll area: the bar is as wide as its widest panel, but it
// can be shorter than the panels (down to a few lines), so that the main window fits a small
// screen; the panels then scroll.
#include <QDockWidget>

class QScrollArea;
class QVBoxLayout;

class CCoolDialogBar : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kChildId = 123;

    CCoolDialogBar(QWidget* parent = nullptr);
    ~CCoolDialogBar() override;

    // Places the side panel as the first hosted dialog and shows it; its size is the bar's.
    void Create(QWidget* dialog);
    // The first hosted dialog (not owned by the bar's logic; a child of the bar).
    QWidget* m_pDialog = nullptr;

    // The parent of every hosted panel.
    QWidget* Host() const { return m_host; }
    // The scroll area the panels lie in.
    QScrollArea* Scroller() const { return m_scroller; }
    // Adds a panel below the others; it shows and hides with its view.
    void AddPanel(QWidget* panel);

private:
    QWidget* m_host = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QScrollArea* m_scroller = nullptr;
};
