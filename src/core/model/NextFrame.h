#pragma once
// The frames the generators paint into, handed out on the lists the document's frame manager
// publishes (g_pFrames, g_pFramesWY, g_curFrame; FrameManager.h).
#include "core/model/FrameData.h"

// The 24-bit frame a generator paints next. Insert mode (CGlowcastApp::m_overwrite 0): a new
// frame (background, or with copy a copy of the current frame) inserted after the current
// frame. Overwrite mode: at the last frame a copy of it with the rectangle set to zero bytes,
// appended; otherwise the next existing frame (given a body in mini mode). g_curFrame moves to
// the frame returned. Null, with the memory message and nothing changed, when the memory load
// is 99 percent or more (MemoryProbe::recentMemoryLoad: a reading at most a few milliseconds
// or 64 frames old, an override at once) or the frame cannot be allocated; null without a
// message when there is no current frame. Frames handed out one after the other cost a
// pointer move each, not a move of the list (TFrameList).
CFrameData* NextFrame(int x0, int y0, int x1, int y1, int copy);
// The 5-channel frame at index g_curFrame of g_pFramesWY (g_curFrame is not changed). Insert
// mode: a new frame (background CGlowcastApp::m_bgColorWY, or with copy a copy of frame
// g_curFrame as it stands, or of the last frame when g_curFrame is just past it) inserted at
// g_curFrame. Overwrite mode: at or past the last index a copy of the frame before it, with
// the rectangle zeroed, inserted at g_curFrame; otherwise the existing frame. The memory
// refusal as NextFrame; null without a message when there is no 5-channel list or the index
// does not fit it.
CFrameDataWY* NextFrameWY(int x0, int y0, int x1, int y1, int copy);
