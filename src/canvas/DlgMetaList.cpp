/*
 * Shows the layer list as a two-level tree and turns drags inside it into moves of layers and
 * shapes. The tree widget only tracks which item is dragged and which one is under the pointer; on
 * a drop it calls the dialog's Drop, which changes g_layerList first and moves the tree item only
 * if that succeeded, so the two stay in step. Items carry bare pointers to their layer or shape.
 * While the dialog changes the tree itself, m_filling keeps the selection handler from passing
 * those changes on to the view. Run refreshes the Tool panel after the dialog closes, if a layer
 * has moved.
 */
#include "canvas/DlgMetaList.h"

#include "canvas/DlgDrawTool.h"
#include "canvas/EffectView.h"
#include "canvas/GridMapping.h"
#include "canvas/shapes/Layer.h"
#include "core/model/LangTexts.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

constexpr int kIcon = 18;

// One pictogram per type id, drawn in an 18 x 18 square.
void DrawPictogram(QPainter& p, int type)
{
    // The box most closed shapes share: 3 pixels of margin on each side of the 18 pixel square.
    const QRectF box(3, 3, 12, 12);
    switch (type) {
    case kShapeLine: p.drawLine(QPointF(3, 15), QPointF(15, 3)); break;
    case kShapeBezier: {
        QPainterPath path(QPointF(2, 14));
        path.cubicTo(QPointF(5, 0), QPointF(12, 18), QPointF(16, 4));
        p.drawPath(path);
        break;
    }
    case kShapeEllipse: p.drawEllipse(box); break;
    case kShapeRectangle: p.drawRect(box); break;
    case kShapeRoundRect: p.drawRoundedRect(box, 4, 4); break;
    case kShapeText: {
        p.drawLine(QPointF(4, 4), QPointF(14, 4));
        p.drawLine(QPointF(9, 4), QPointF(9, 15));
        break;
    }
    case kShapePicture: {
        p.drawRect(QRectF(2, 4, 14, 11));
        p.drawPolyline(QPolygonF({QPointF(3, 14), QPointF(7, 9), QPointF(10, 12), QPointF(12, 10), QPointF(15, 14)}));
        break;
    }
    case kShapeStar: {
        QPolygonF star;
        // Ten corners 36 degrees apart, starting at the top and alternating between the outer
        // radius 7.5 and the inner 3. Corner 0 lies at (9, 2), because 9.5 - 7.5 = 2.
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 3.0 : 7.5;
            star << QPointF(9 + r * std::cos(a), 9.5 + r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    case kShapeGroup:
        p.drawRect(QRectF(2, 2, 8, 8));
        p.drawEllipse(QRectF(8, 8, 8, 8));
        break;
    case kShapePolyline:
        p.drawPolyline(QPolygonF({QPointF(2, 14), QPointF(6, 5), QPointF(11, 12), QPointF(16, 3)}));
        break;
    case kShapePolygon: {
        QPolygonF hex;
        for (int i = 0; i < 6; ++i)
            hex << QPointF(9 + 7 * std::cos(i * M_PI / 3), 9 + 7 * std::sin(i * M_PI / 3));
        p.drawPolygon(hex);
        break;
    }
    case kShapeVideo:
        p.drawRect(QRectF(2, 4, 14, 10));
        p.drawPolygon(QPolygonF({QPointF(7, 6), QPointF(12, 9), QPointF(7, 12)}));
        break;
    default:
        // A layer: two sheets.
        p.drawRect(QRectF(5, 2, 11, 9));
        // The front sheet is filled before it is outlined, so that the lines of the rear sheet do
        // not show through it.
        p.fillRect(QRectF(2, 7, 11, 9), QColor(255, 255, 255));
        p.drawRect(QRectF(2, 7, 11, 9));
        break;
    }
}

} // namespace

// ---- the tree ----

CMetaTree::CMetaTree(CDlgMetaList* owner, QWidget* parent) : QTreeWidget(parent), m_owner(owner)
{
    setHeaderHidden(true);
    setIconSize(QSize(kIcon, kIcon));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

void CMetaTree::startDrag(Qt::DropActions)
{
    // The drag data carries no content: the item travels in m_dragged, and the three drag handlers
    // accept only drags whose source is this tree. An old target is forgotten, so a drop cannot
    // reuse the one from the previous drag.
    m_dragged = currentItem();
    m_dropTarget = nullptr;
    if (!m_dragged)
        return;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("application/x-glowcast-meta-item"), QByteArray());
    drag->setMimeData(mime);
    drag->setPixmap(m_dragged->icon(0).pixmap(kIcon, kIcon));
    drag->setHotSpot(QPoint(0, 0));
    // The dialog moves the model and the items itself: the view never removes the source.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    // exec returns after the drop has been delivered, so m_dragged is still set while dropEvent
    // runs and is cleared only here.
    m_dragged = nullptr;
}

void CMetaTree::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->source() == this) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void CMetaTree::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->source() != this) {
        e->ignore();
        return;
    }
    // The target stays when the pointer leaves the items.
    if (QTreeWidgetItem* under = itemAt(e->position().toPoint())) {
        m_dropTarget = under;
        // NoUpdate moves the current item as a marker without changing the selection, so dragging
        // over shapes does not select them in the effect window.
        setCurrentItem(under, 0, QItemSelectionModel::NoUpdate);
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

void CMetaTree::dropEvent(QDropEvent* e)
{
    if (e->source() != this) {
        e->ignore();
        return;
    }
    if (QTreeWidgetItem* under = itemAt(e->position().toPoint()))
        m_dropTarget = under;
    e->setDropAction(Qt::CopyAction);
    e->accept();
    // The base class handler is not called, since it would insert items of its own. Both pointers
    // are taken into locals and the target is cleared before Drop rearranges the tree.
    QTreeWidgetItem* dragged = m_dragged;
    QTreeWidgetItem* target = m_dropTarget;
    m_dropTarget = nullptr;
    if (dragged)
        m_owner->Drop(dragged, target);
}

// ---- the dialog ----

CDlgMetaList::CDlgMetaList(CEffectView* view, QWidget* parent) : gc::Dialog(IDD, parent), m_view(view)
{
    setWindowTitle(tr("Meta List"));
    m_tree = new CMetaTree(this, this);
    setItem(IDC_TREE, m_tree);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addWidget(makeOkCancelRow());
    resize(300, 420);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &CDlgMetaList::OnSelectionChanged);
}

void CDlgMetaList::Run(CEffectView* view)
{
    CDlgMetaList dlg(view, view ? view->window() : nullptr);
    dlg.DoModal();
    // The panel is refreshed only when layers changed places; moving shapes leaves the order of
    // the layers as it was. The selection is copied before the refresh and put back after it.
    if (dlg.LayersMoved() && g_pDlgDrawTool && view) {
        // The panel lists the layers in their new order; the selection stays.
        const std::vector<CGraphic*> selection = view->m_selection;
        g_pDlgDrawTool->RefreshLayerList();
        view->m_selection = selection;
        view->CanvasChanged();
    }
}

QIcon CDlgMetaList::TypeIcon(int type)
{
    // Icons are drawn on first request and kept for the life of the program, one slot for each of
    // the types 0 to 12. A type outside that range gets the layer icon in slot 0.
    static std::array<QIcon, 13> icons;
    if (type < 0 || type > 12)
        type = 0;
    QIcon& icon = icons[std::size_t(type)];
    if (icon.isNull()) {
        QPixmap pm(kIcon, kIcon);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(0, 64, 160), 1.5));
        DrawPictogram(p, type);
        // The painter has to let go of the pixmap before an icon is made from it.
        p.end();
        icon = QIcon(pm);
    }
    return icon;
}

CLayer* CDlgMetaList::LayerOf(const QTreeWidgetItem* item)
{
    // The role holds a void pointer, so the cast must name the type that was stored: CLayer here,
    // CGraphic in ShapeOf. An item without the role, such as a shape item asked for its layer,
    // gives null.
    return item ? static_cast<CLayer*>(item->data(0, kLayerRole).value<void*>()) : nullptr;
}

CGraphic* CDlgMetaList::ShapeOf(const QTreeWidgetItem* item)
{
    return item ? static_cast<CGraphic*>(item->data(0, kShapeRole).value<void*>()) : nullptr;
}

QTreeWidgetItem* CDlgMetaList::ShapeItem(CGraphic* shape, const QString& text)
{
    auto* item = new QTreeWidgetItem(QStringList(text));
    item->setIcon(0, TypeIcon(int(shape->m_type)));
    item->setData(0, kShapeRole, QVariant::fromValue<void*>(shape));
    return item;
}

bool CDlgMetaList::OnInitDialog()
{
    // Building the tree can raise selection signals; the flag keeps them from replacing the view's
    // selection.
    m_filling = true;
    m_tree->clear();
    for (const auto& layer : g_layerList) {
        auto* top = new QTreeWidgetItem(QStringList(layer->m_name));
        top->setIcon(0, TypeIcon(0));
        top->setData(0, kLayerRole, QVariant::fromValue<void*>(layer.get()));
        // Shapes are numbered from 1 within their layer. The text is set once, so a shape dragged
        // elsewhere later keeps the number it had when the tree was filled.
        int n = 0;
        for (const auto& s : layer->m_shapes)
            top->addChild(ShapeItem(s.get(), gcFormat(g_langTexts.m_fmtShapeName, {++n})));
        m_tree->addTopLevelItem(top);
    }
    m_tree->expandAll();
    m_filling = false;
    return true;
}

void CDlgMetaList::OnSelectionChanged()
{
    if (m_filling || !m_view)
        return;
    QTreeWidgetItem* item = m_tree->currentItem();
    // Only an item with a parent stands for a shape. Choosing a layer leaves the view's selection
    // as it is.
    CGraphic* shape = item && item->parent() ? ShapeOf(item) : nullptr;
    if (!shape)
        return;
    m_view->m_selection.assign(1, shape);
    m_view->CanvasChanged();
}

bool CDlgMetaList::Drop(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    if (!dragged || !target || dragged == target)
        return false;
    QTreeWidgetItem* parent = dragged->parent();
    // The item just before the dragged one among its siblings: it would land where it is.
    const int index = parent ? parent->indexOfChild(dragged) : m_tree->indexOfTopLevelItem(dragged);
    // With shapes A, B and C, dragging C onto B would put it just after B, where it already is, so
    // nothing is done. The first item has no predecessor and skips this test.
    QTreeWidgetItem* before = index <= 0 ? nullptr : parent ? parent->child(index - 1) : m_tree->topLevelItem(index - 1);
    if (target == before)
        return false;

    m_filling = true;
    bool moved = false;
    if (!parent) {
        // A layer: a shape target stands for its layer.
        QTreeWidgetItem* targetLayer = target->parent() ? target->parent() : target;
        if (targetLayer != dragged && canvas::MoveLayerAfter(g_layerList, LayerOf(dragged), LayerOf(targetLayer))) {
            // Taking an item out of the tree loses its expanded state, so it is remembered and set
            // again after the insert.
            const bool open = dragged->isExpanded();
            m_tree->takeTopLevelItem(m_tree->indexOfTopLevelItem(dragged));
            // The target's index is looked up after the take, because removing an item in front of
            // it shifts it. For layers A, B, C with A dropped on C, C is at 1 by then and A goes
            // in at 2, giving B, C, A.
            m_tree->insertTopLevelItem(m_tree->indexOfTopLevelItem(targetLayer) + 1, dragged);
            dragged->setExpanded(open);
            m_layersMoved = true;
            moved = true;
        }
    } else if (QTreeWidgetItem* targetParent = target->parent()) {
        // A shape onto a shape: just after it, in its layer.
        if (canvas::MoveShapeAfter(g_layerList, ShapeOf(dragged), LayerOf(targetParent), ShapeOf(target))) {
            parent->takeChild(parent->indexOfChild(dragged));
            // Both shapes may have the same parent, so here too the target's index is read only
            // after the dragged item has been taken out.
            targetParent->insertChild(targetParent->indexOfChild(target) + 1, dragged);
            moved = true;
        }
    } else if (canvas::MoveShapeAfter(g_layerList, ShapeOf(dragged), LayerOf(target), nullptr)) {
        // A shape onto a layer: its first shape.
        parent->takeChild(parent->indexOfChild(dragged));
        target->insertChild(0, dragged);
        target->setExpanded(true);
        moved = true;
    }
    if (moved)
        m_tree->setCurrentItem(dragged);
    // The flag is dropped only after setCurrentItem, so marking the moved item does not change the
    // selection in the view.
    m_filling = false;
    if (!moved)
        return false;
    if (m_view) {
        m_view->CanvasChanged();
        m_view->SaveUndoStep();
    }
    return true;
}
