/*
 * Keeps the pointer behind FrameViewTools(), which answers with a do-nothing instance while none
 * is set, sparing callers a null check.
 */
#include "core/frameview/FrameViewTools.h"

#include "core/frameview/GlowcastView.h"

namespace {

IFrameViewTools* g_tools = nullptr;

} // namespace

FrameDrawingState IFrameViewTools::DrawingState() const { return {}; }

IFrameViewTools& FrameViewTools()
{
    static IFrameViewTools none;
    return g_tools ? *g_tools : none;
}

void SetFrameViewTools(IFrameViewTools* tools) { g_tools = tools; }
