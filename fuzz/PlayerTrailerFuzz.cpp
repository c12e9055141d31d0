// Feeds whole player files to the player's trailer reader. A file that reads ends its parse
// exactly at its last four bytes, holds 1..16 sets of frames of at most 32767 x 32767 with at
// least one frame each, and its music lies within the file.
#include "player/PlayerTrailer.h"
#include "FuzzCaps.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The sets' section follows the head that the last four bytes point at.
    if (size >= 4 && !FuzzSectionWithinCap(data, size - 4, std::size_t(FuzzU32(data + size - 4)) + 18))
        return 0;
    FuzzCapShapes();
    playerfile::PlayerEffect effect;
    if (playerfile::ReadTrailer({data, size}, effect) != playerfile::ReadResult::Ok)
        return 0;
    const int n = effect.sets.GetCount();
    if (n < 1 || n > playerfile::kMaxSets)
        std::abort();
    for (int i = 0; i < n; ++i) {
        if (effect.sets.Width(i) > playerfile::kMaxSide || effect.sets.Height(i) > playerfile::kMaxSide ||
            effect.sets.Frames(i)->size() < 1)
            std::abort();
    }
    if (effect.musicOffset + effect.musicSize > size - 4)
        std::abort();
    return 0;
}
