/*
 * Connects the shape dialogs to an effect view. Each command gives its dialog access to the view's
 * own selection, runs it modally and has the view refreshed through CanvasChanged. The dialogs
 * work on live data rather than copies, so the references and pointers handed over are valid only
 * because the view outlives the modal call.
 */
#include "canvas/dialogs/ShapeDialogCommands.h"

#include "canvas/EffectView.h"
#include "canvas/CanvasUndo.h"
#include "canvas/ShapeProperties.h"
#include "canvas/dialogs/DlgEddyAndZoom.h"
#include "canvas/dialogs/DlgIntervalCancel.h"
#include "canvas/dialogs/ImageProperty.h"
#include "canvas/shapes/Graphic.h"
#include "core/controls/RoundRectProper.h"
#include "core/controls/PropertySheet.h"

#include <memory>

namespace canvas {

void RunEddyAndZoom(CEffectView& view)
{
    ShapeEditContext ctx;
    ctx.layer = view.m_pCurLayer;
    ctx.selection = &view.m_selection;
    ctx.redraw = [&view] { view.CanvasChanged(); };
    ctx.saveUndoStep = [&view] { view.SaveUndoStep(); };
    CDlgEddyAndZoom dlg(std::move(ctx));
    dlg.DoModal();
}

// The dialog thins the view's vector itself, so only the refresh is left to do here; after a
// cancel there is nothing to show.
void RunIntervalCancel(CEffectView& view)
{
    CDlgIntervalCancel dlg(&view.m_selection);
    if (dlg.DoModal() == gc::IDOK)
        view.CanvasChanged();
}

void RunShapeProperties(CEffectView& view)
{
    const std::vector<ShapePage> pages = SheetPages(view.m_selection);
    if (pages.empty())
        return;
    // Shared by all star and polygon pages through a plain pointer. It is declared before the
    // pages so that it is destroyed after them.
    StarPolygonSelection selection(view.m_selection, [&view] { view.CanvasChanged(); });
    // The pages outlive the sheet, which hands them back when it goes.
    std::vector<std::unique_ptr<CPropertyPage>> owned;
    CPropertySheet sheet;
    for (const ShapePage& page : pages) {
        CGraphic* g = page.shape;
        // The page kind is what makes the casts below valid: it has to match the real type of the
        // shape. Whatever is neither Picture nor Star is treated as a polygon.
        if (page.kind == ShapePage::Picture) {
            auto p = std::make_unique<CImageProperty>();
            p->m_pPicture = static_cast<CPicture*>(g);
            p->m_bitmapChanged = [&view] {
                view.CanvasChanged();
                view.SaveUndoStep();
            };
            owned.push_back(std::move(p));
        } else {
            auto p = std::make_unique<CRoundRectProper>();
            p->m_previewWidth = g->m_w;
            p->m_previewHeight = g->m_h;
            if (page.kind == ShapePage::Star) {
                const auto* star = static_cast<CPolyStar*>(g);
                p->m_pointCount = star->m_starPoints;
                p->m_innerRatio = star->m_innerPercent;
                p->m_shapeType = starpoly::kTypeStar;
            } else {
                p->m_pointCount = static_cast<CPolygon*>(g)->m_sides;
                p->m_shapeType = starpoly::kTypePolygon;
            }
            p->m_pSelection = &selection;
            owned.push_back(std::move(p));
        }
        sheet.AddPage(owned.back().get());
    }
    // The pages write the shapes directly (rotation, swing, points, sides): whatever they
    // changed marks the document.
    const QByteArray before = CanvasUndo::Snapshot(g_layerList, view.m_pCurLayer);
    // The result is not looked at, because picture bitmap edits take effect while the sheet is
    // still open. Comparing snapshots catches them however it is closed.
    sheet.DoModal();
    if (CanvasUndo::Snapshot(g_layerList, view.m_pCurLayer) != before)
        view.CanvasEdited();
    view.CanvasChanged();
}

} // namespace canvas
