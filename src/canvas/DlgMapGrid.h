#pragma once
// The map-grid window (template 178, modeless): lists the selected shapes with the cells they
// sample and lays them onto the block of cells marked on the effect window's map grid, one per
// grid row, one per grid column or all on one cell. The effect window opens it with map-grid
// mode and passes every block drawn to SetBlock; its Cancel turns map-grid mode off again.
#include "canvas/CanvasGeometry.h"
#include "platform/ui/Dialog.h"

#include <QPointer>

#include <vector>

class CEffectView;
class CGraphic;
class QButtonGroup;
class QListWidget;

class CDlgMapGrid : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 178,
        IDC_LIST = 1007,
        IDC_REMOVE = 1042,
        IDC_APPLY = 1143,
        IDC_COUNT = 1144,
        IDC_BLOCK = 1145,
        // Radio groups: 1163 rows, 1164 columns, 1165 one cell; 1166 pieces, 1167 round dots,
        // 1168 square dots.
        IDC_MODE_ROWS = 1163,
        IDC_MODE_COLUMNS = 1164,
        IDC_MODE_CELL = 1165,
        IDC_POINTS_PIECES = 1166,
        IDC_POINTS_ROUND = 1167,
        IDC_POINTS_SQUARE = 1168,
    };

    // Builds the window over the view's selection and shows it.
    explicit CDlgMapGrid(CEffectView* view);

    // The block marked on the map grid (cells; rows from the top): kept, and its size shown.
    void SetBlock(int left, int top, int right, int bottom);
    const canvas::CellBlock& Block() const { return m_block; }

    bool OnInitDialog() override;
    // Enter does not close the window (it has no OK button).
    void OnOK() override;
    // Closes the window and asks the view to leave map-grid mode (later, from the event loop).
    void OnCancel() override;
    // Button 1042: drops the selected lines and their shapes from the view's selection, so that
    // Apply lays out what the list shows (the shapes themselves stay as they are).
    void OnRemove();
    // The view's selection changed (or may have): the list and the count show it again when
    // they show other shapes.
    void SelectionChanged();
    // Button 1143: maps the view's selection onto the block.
    void OnApply();

    // The radio choices: 0 rows, 1 columns, 2 one cell; 0 pieces, 1 round dots, 2 square dots.
    int Mode() const;
    int PointMode() const;
    QListWidget* List() const { return m_list; }

private:
    // The list and the count "Shapes:" from the view's selection.
    void FillList();

    QPointer<CEffectView> m_view;
    // The shapes the list shows, one per line.
    std::vector<CGraphic*> m_listed;
    canvas::CellBlock m_block;
    QListWidget* m_list = nullptr;
    QButtonGroup* m_mode = nullptr;
    QButtonGroup* m_points = nullptr;
};
