/*
 * Keeps one process-wide sink pointer and forwards percentages to it, limited first, so 130
 * arrives as 100.
 */
#include "platform/ProgressSink.h"

#include <algorithm>

namespace gc {

namespace {
ProgressSink* g_sink = nullptr;
}

void setProgressSink(ProgressSink* sink)
{
    g_sink = sink;
}

ProgressSink* progressSink()
{
    return g_sink;
}

void reportProgress(int percent)
{
    if (g_sink)
        g_sink->setProgress(std::clamp(percent, 0, 100));
}

} // namespace gc
