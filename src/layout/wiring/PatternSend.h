#pragma once
// Sending the pattern buffer to the other running editor: the pattern block goes over the
// instance channel to the editor listening under the peer title. The send never waits on a
// busy or hung receiver longer than the timeout; with nobody listening nothing is sent and
// nothing is said.
#include "layout/wiring/PatternBlock.h"

#include <QString>

namespace layoutview {

constexpr int kPatternSendTimeoutMs = 2000;

// True when the whole block went out. False for an empty title (the exchange is off), a
// pattern the block cannot carry, no listener, or a receiver that did not take the bytes in
// time.
bool SendPattern(const QString& peerTitle, const PatternData& pattern, int timeoutMs = kPatternSendTimeoutMs);

} // namespace layoutview
