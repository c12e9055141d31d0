#pragma once
// Progress messages: long work reports a percentage, the main frame shows it.
#include <QtGlobal>

namespace gc {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // 1..100 shows / moves the progress, 0 hides it.
    virtual void setProgress(int percent) = 0;
};

// The sink that reportProgress talks to (the main frame installs itself; null removes it).
// Not owned. UI thread only.
void setProgressSink(ProgressSink* sink);
ProgressSink* progressSink();
// Clamps percent to 0..100 and hands it to the sink; nothing without a sink.
void reportProgress(int percent);

} // namespace gc
