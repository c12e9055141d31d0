/*
 * Carries the requests of frame tools and generators to the current frame view. Each call that
 * needs the view reads theApp.m_pMainView afresh and tests it for null, so no pointer is kept
 * between calls. Undo goes to the view's history, while frame number, count and messages go on
 * through its Host().
 */
#include "core/frameview/ViewToolHost.h"

#include "core/frameview/GlowcastView.h"
#include "core/model/GlowcastApp.h"

#include <QGuiApplication>

std::optional<CellRect> ViewToolHost::Selection() const
{
    const CGlowcastView* v = theApp.m_pMainView;
    // Outside block mode there is no selection at all, which differs from an empty rectangle in
    // block mode.
    if (v && v->m_blockMode)
        return v->m_selection;
    return std::nullopt;
}

bool ViewToolHost::SaveUndo(std::uint8_t kind, int start, int count)
{
    CGlowcastView* v = theApp.m_pMainView;
    if (!v)
        return false;
    // The view's SaveUndo returns nothing, so the newest step before and after is compared to tell
    // whether one was recorded.
    const FrameUndoStep* before = v->History().UndoStep(0);
    v->SaveUndo(kind, start, count);
    const FrameUndoStep* after = v->History().UndoStep(0);
    return after && after != before;
}

void ViewToolHost::AmendUndo(int made)
{
    if (CGlowcastView* v = theApp.m_pMainView)
        v->AmendUndo(made);
}

void ViewToolHost::SetFrameNumber(int oneBased)
{
    if (CGlowcastView* v = theApp.m_pMainView)
        v->Host().SetFrameNumber(oneBased);
}

void ViewToolHost::FramesChanged()
{
    if (CGlowcastView* v = theApp.m_pMainView)
        v->Host().UpdateFrameCount();
}

void ViewToolHost::InvalidateView(bool)
{
    if (CGlowcastView* v = theApp.m_pMainView)
        v->update();
}

// Qt stacks override cursors, so each BeginWait needs its own EndWait.
void ViewToolHost::BeginWait() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
void ViewToolHost::EndWait() { QGuiApplication::restoreOverrideCursor(); }

bool ViewToolHost::PushUndo(std::unique_ptr<FrameUndoStep> step)
{
    CGlowcastView* v = theApp.m_pMainView;
    if (!v || !step)
        return false;
    v->PushUndo(std::move(step));
    return true;
}

void ViewToolHost::NothingMade(const QString& why)
{
    if (CGlowcastView* v = theApp.m_pMainView)
        v->Host().SetStatusText(0, why);
}

void ColorPanelCursor::SetReadPos(int pos)
{
    // The position is stored first, so that the strip is refreshed afterwards.
    InstalledColorCursor::SetReadPos(pos);
    ShowColorSequence();
}
