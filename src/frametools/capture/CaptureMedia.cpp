/*
 * Keeps one process-wide factory for media objects; asking for an object gives null while the
 * stored function is empty.
 */
#include "frametools/capture/CaptureMedia.h"

namespace capture {

namespace {
CaptureMediaFactory& factory()
{
    static CaptureMediaFactory f;
    return f;
}
} // namespace

void SetCaptureMediaFactory(CaptureMediaFactory f) { factory() = std::move(f); }

std::unique_ptr<CaptureMedia> MakeCaptureMedia() { return factory() ? factory()() : nullptr; }

} // namespace capture
