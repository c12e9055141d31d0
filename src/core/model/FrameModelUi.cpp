#include "core/model/FrameModelUi.h"

namespace {
IFrameModelUi s_silentUi;
IFrameModelUi* s_frameModelUi = nullptr;
}

void SetFrameModelUi(IFrameModelUi* ui) { s_frameModelUi = ui; }

IFrameModelUi& FrameModelUi() { return s_frameModelUi ? *s_frameModelUi : s_silentUi; }
