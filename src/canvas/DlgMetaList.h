#pragma once
// The meta list (template 181, modal): every layer of the canvas with its shapes as a tree.
// Choosing a shape selects it in the effect window; dragging a shape onto another shape or a
// layer, or a layer onto another layer, moves it in the layer list as one canvas undo step.
#include "platform/ui/Dialog.h"

#include <QIcon>
#include <QPointer>
#include <QTreeWidget>

class CEffectView;
class CGraphic;
class CLayer;
class CDlgMetaList;

// The tree of the meta list: drops go to the dialog, which moves the model and the items.
class CMetaTree : public QTreeWidget {
    Q_OBJECT
public:
    CMetaTree(CDlgMetaList* owner, QWidget* parent);
    // The item a drop goes to: the last item the pointer was over while dragging.
    QTreeWidgetItem* m_dropTarget = nullptr;

protected:
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    CDlgMetaList* m_owner;
    QTreeWidgetItem* m_dragged = nullptr;
};

class CDlgMetaList : public gc::Dialog {
    Q_OBJECT
public:
    enum : int { IDD = 181, IDC_TREE = 1155 };
    // Item data roles: the layer or shape an item stands for.
    static constexpr int kLayerRole = Qt::UserRole, kShapeRole = Qt::UserRole + 1;

    CDlgMetaList(CEffectView* view, QWidget* parent = nullptr);

    // Command 32856: runs the dialog over the view's canvas; the Tool panel's layer list
    // follows the layers moved.
    static void Run(CEffectView* view);

    bool OnInitDialog() override;
    CMetaTree* Tree() const { return m_tree; }
    // Drops item `dragged` on `target`: moves the layer or shape in the layer list and in the
    // tree, redraws the view and records one undo step. False when nothing moves.
    bool Drop(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    // Whether a layer changed its place while the dialog was open.
    bool LayersMoved() const { return m_layersMoved; }

    static CLayer* LayerOf(const QTreeWidgetItem* item);
    static CGraphic* ShapeOf(const QTreeWidgetItem* item);
    // The 18 x 18 icon of a shape type (0: a layer).
    static QIcon TypeIcon(int type);

private:
    void OnSelectionChanged();
    QTreeWidgetItem* ShapeItem(CGraphic* shape, const QString& text);

    QPointer<CEffectView> m_view;
    CMetaTree* m_tree = nullptr;
    bool m_filling = false;
    bool m_layersMoved = false;
};
