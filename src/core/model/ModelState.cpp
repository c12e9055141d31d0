#include "core/model/ModelState.h"

#include "core/model/GlowcastApp.h"

void ResetModelState()
{
    theApp.ResetState();
}
