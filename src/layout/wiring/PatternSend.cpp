/*
 * Encodes a pattern and sends it as CopyData, returning before the channel is used when the title
 * is empty or Encode gives nothing.
 */
#include "layout/wiring/PatternSend.h"

#include "platform/InstanceChannel.h"

namespace layoutview {

bool SendPattern(const QString& peerTitle, const PatternData& pattern, int timeoutMs)
{
    if (peerTitle.isEmpty())
        return false;
    const std::optional<QByteArray> block = PatternBlock::Encode(pattern);
    if (!block)
        return false;
    return gc::InstanceChannel::send(peerTitle, gc::InstanceChannel::CopyData, 0, *block, timeoutMs);
}

} // namespace layoutview
