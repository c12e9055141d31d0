#include "platform/Allocator.h"

#include <malloc.h>

namespace gc {

void tuneAllocatorForFrames()
{
    // Bodies up to 64 MiB (a 4096 x 4096 frame) from the heap; up to 256 MiB of free heap kept.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

} // namespace gc
