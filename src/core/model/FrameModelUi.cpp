/*
 * Routes model notices to the installed interface or a silent default; change notices during a
 * load are dropped, not queued.
 */
#include "core/model/FrameModelUi.h"

namespace {
IFrameModelUi s_silentUi;
IFrameModelUi* s_frameModelUi = nullptr;
// A count, so an inner scope's end leaves the outer one in force.
int s_loadDepth = 0;
}

void SetFrameModelUi(IFrameModelUi* ui) { s_frameModelUi = ui; }

IFrameModelUi& FrameModelUi() { return s_frameModelUi ? *s_frameModelUi : s_silentUi; }

void NoteDocumentChanged()
{
    if (s_loadDepth == 0)
        FrameModelUi().OnDocumentChanged();
}

void NoteSetLayoutChanged()
{
    if (s_loadDepth == 0)
        FrameModelUi().OnSetLayoutChanged();
}

DocumentLoadScope::DocumentLoadScope() { ++s_loadDepth; }
DocumentLoadScope::~DocumentLoadScope() { --s_loadDepth; }
