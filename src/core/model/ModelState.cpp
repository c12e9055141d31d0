/*
 * Clears g_ctrlData between the resets of theApp and the frame model.
 */
#include "core/model/ModelState.h"

#include "core/model/GlowcastApp.h"
#include "core/model/CtrlData.h"
#include "core/model/FrameManager.h"

void ResetModelState()
{
    theApp.ResetState();
    g_ctrlData.clear();
    ResetFrameModelState();
}
