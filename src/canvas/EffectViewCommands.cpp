// The effect window's editing commands and its key table.
//
// Every command that changes the layers records one canvas undo step, paste, the alignments,
// distribution, centring, the mask commands and the video box included, so that undo takes
// back exactly the last edit. The canvas size is no part of the canvas snapshot and records
// none; nor do the arrow keys (one step per key press would fill the history), nor the
// music: those mark the document themselves.
//
// Playback runs on this thread's frame clock, so a command never frees a shape that a
// drawing in progress uses: the next tick draws the edited layers.
#include "canvas/EffectView.h"

#include "canvas/CanvasEdit.h"
#include "canvas/CanvasKeys.h"
#include "canvas/DlgDrawTool.h"
#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/Layer.h"
#include "core/controls/SetSize.h"
#include "core/model/CommandIds.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "platform/ui/FileDialogs.h"

#include <QCursor>

#include <optional>

namespace {

std::optional<canvas::Align> AlignOf(int id)
{
    switch (id) {
    case cmd::EffectAlignLeft: return canvas::Align::Left;
    case cmd::EffectAlignRight: return canvas::Align::Right;
    case cmd::EffectAlignTop: return canvas::Align::Top;
    case cmd::EffectAlignBottom: return canvas::Align::Bottom;
    case cmd::EffectAlignMiddle: return canvas::Align::Middle;
    case cmd::EffectAlignCenter: return canvas::Align::Centre;
    default: return std::nullopt;
    }
}

QString ChooseMusicFile(QWidget* parent)
{
    return gc::askOpenFileName(parent, QString(), QString(),
                                QStringLiteral("*.mp3;*.wav;*.midi;*.mid;*.rmi;*.snd;*.au;*.wma "
                                               "(*.mp3 *.wav *.midi *.mid *.rmi *.snd *.au *.wma)"));
}

} // namespace

bool CEffectView::OnEditCommand(int id)
{
    // Records the step and repaints after an edit of the layers.
    const auto edited = [this](bool changed) {
        if (changed)
            SaveUndoStep();
        CanvasChanged();
        return true;
    };
    if (const auto how = AlignOf(id))
        return edited(canvas::AlignSelection(m_selection, *how));
    switch (id) {
    case cmd::EffectCanvasSize: {
        CSetSize dlg(this);
        dlg.m_width = m_canvasWidth;
        dlg.m_height = m_canvasHeight;
        // One range, told when refused: what the canvas holds.
        dlg.m_maxSize = canvas::kMaxCanvasSide;
        if (dlg.DoModal() == gc::IDOK) {
            const std::int16_t w = canvas::ClampCanvasSide(dlg.m_width);
            const std::int16_t h = canvas::ClampCanvasSide(dlg.m_height);
            const bool resized = w != m_canvasWidth || h != m_canvasHeight;
            m_canvasWidth = w;
            m_canvasHeight = h;
            UpdateScrollBars();
            if (resized)
                CanvasEdited();
        }
        CanvasChanged();
        return true;
    }
    case cmd::EffectCopy: canvas::CopySelection(m_selection, m_clipboard); return true;
    case cmd::EffectCut:
        if (!m_pCurLayer)
            return true;
        canvas::CutSelection(*m_pCurLayer, m_selection, m_clipboard);
        return edited(true);
    case cmd::EffectPaste:
        return !m_pCurLayer || edited(canvas::PasteClipboard(*m_pCurLayer, m_selection, m_clipboard));
    case cmd::EffectDelete:
        if (!m_pCurLayer)
            return true;
        canvas::DeleteSelection(*m_pCurLayer, m_selection);
        return edited(true);
    case cmd::EffectSelectAll:
    case cmd::EffectInvertSelection:
        if (m_pCurLayer) {
            if (id == cmd::EffectSelectAll)
                canvas::SelectAll(*m_pCurLayer, m_selection);
            else
                canvas::InvertSelection(*m_pCurLayer, m_selection);
            ShowSelectionFields();
            update();
        }
        return true;
    case cmd::EffectDistributeHorz:
    case cmd::EffectDistributeVert:
        return edited(canvas::DistributeSelection(m_selection, id == cmd::EffectDistributeVert));
    case cmd::EffectCenterHorz:
    case cmd::EffectCenterVert:
        return edited(
            canvas::CentreSelection(m_selection, id == cmd::EffectCenterVert, m_canvasWidth, m_canvasHeight));
    case cmd::EffectSetMask: return !m_pCurLayer || edited(canvas::SetMask(*m_pCurLayer, m_selection));
    case cmd::EffectClearMask: {
        if (!m_pCurLayer)
            return true;
        const bool had = m_pCurLayer->m_pMask != nullptr;
        m_pCurLayer->m_pMask = nullptr;
        return edited(had);
    }
    case cmd::EffectChooseMusic: {
        const QString path = m_chooseMusic ? m_chooseMusic(this) : ChooseMusicFile(this);
        if (!path.isEmpty() && path != m_musicPath) {
            m_musicPath = path;
            m_musicHeld = false;
            CanvasEdited();
        }
        return true;
    }
    case cmd::EffectClearMusic:
        if (!m_musicPath.isEmpty() || m_musicHeld) {
            m_musicPath.clear();
            m_musicHeld = false;
            CanvasEdited();
        }
        return true;
    case cmd::EffectAddVideo: {
        if (!m_pCurLayer || m_pCurLayer->m_shapes.size() >= std::size_t(kMaxListCount))
            return true;
        // The frame of the selected set (the application's grid when there is none).
        const int set = g_frameManager.GetSelected();
        const bool known = set >= 0 && set < g_frameManager.GetCount();
        const int w = known ? g_frameManager.Width(set) : theApp.m_cols;
        const int h = known ? g_frameManager.Height(set) : theApp.m_rows;
        const std::uint32_t colour = g_pDlgDrawTool ? g_pDlgDrawTool->Props().colour : canvas::DrawProps().colour;
        m_pCurLayer->m_shapes.push_back(
            canvas::MakeVideoBox(m_canvasWidth, m_canvasHeight, w, h, set, canvas::OpaqueArgb(colour)));
        return edited(true);
    }
    default: return false;
    }
}

bool CEffectView::OnUpdateEditCommand(gc::CmdUI& ui)
{
    switch (ui.id()) {
    case cmd::EffectCut:
    case cmd::EffectCopy:
    case cmd::EffectDelete: ui.Enable(!m_selection.empty()); return true;
    case cmd::EffectPaste: ui.Enable(!m_clipboard.empty()); return true;
    case cmd::EffectCanvasSize:
    case cmd::EffectSelectAll:
    case cmd::EffectInvertSelection:
    case cmd::EffectAlignLeft:
    case cmd::EffectAlignRight:
    case cmd::EffectAlignTop:
    case cmd::EffectAlignBottom:
    case cmd::EffectAlignMiddle:
    case cmd::EffectAlignCenter:
    case cmd::EffectDistributeHorz:
    case cmd::EffectDistributeVert:
    case cmd::EffectCenterHorz:
    case cmd::EffectCenterVert:
    case cmd::EffectSetMask:
    case cmd::EffectClearMask:
    case cmd::EffectChooseMusic:
    case cmd::EffectClearMusic:
    case cmd::EffectAddVideo: ui.Enable(true); return true;
    default: return false;
    }
}

bool CEffectView::OnKeyDown(int key, bool ctrl, bool shift)
{
    const canvas::KeyHit hit = canvas::LookupEffectKey(key, ctrl, shift, m_mapGrid);
    using A = canvas::KeyAction;
    switch (hit.action) {
    case A::None: return false;
    case A::Run: OnCommand(hit.id); break;
    case A::Post: {
        // A posted command obeys the window's enabling, as its menu item would; only the keys
        // that run a command at once (cut, copy, paste, delete, undo) pass it by.
        gc::CmdUI ui(hit.id);
        if (OnUpdateCommand(ui) && !ui.enabled())
            break;
        gc::CommandRouter::instance().postCommand(hit.id);
        break;
    }
    case A::Move:
        for (CGraphic* s : m_selection)
            s->Offset(hit.dx, hit.dy);
        if (!m_selection.empty())
            CanvasEdited();
        break;
    case A::Resize:
        for (CGraphic* s : m_selection)
            s->ResizeByHandle(15, hit.dx, hit.dy);
        if (!m_selection.empty())
            CanvasEdited();
        break;
    case A::ScrollGrid: ScrollMapGrid(hit.arrow, ctrl, shift); return true;
    case A::ZoomInCursor: ZoomAbout(KeyZoomPoint(), canvas::KeyZoom(m_zoom, true)); break;
    case A::ZoomOutCursor: ZoomAbout(KeyZoomPoint(), canvas::KeyZoom(m_zoom, false)); break;
    case A::ZoomOutInPlace:
        m_zoom = canvas::KeyZoom(m_zoom, false);
        UpdateScrollBars();
        break;
    }
    CanvasChanged();
    return true;
}

QPointF CEffectView::KeyZoomPoint() const
{
    // A key pressed while the pointer is beside the window (over the Tool panel, say) zooms
    // about the middle of the window.
    const QPoint at = mapFromGlobal(QCursor::pos());
    return rect().contains(at) ? QPointF(at) : QPointF(rect().center());
}
