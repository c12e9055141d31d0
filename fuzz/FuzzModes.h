#pragma once
// The modes the frame readers depend on, set from the first byte of a fuzz input: bit 0 the W
// channel, bit 1 grey conversion, bit 2 mini mode. The byte is handed back for the target's
// own bits.
#include "core/model/GlowcastApp.h"

#include <cstdint>

inline std::uint8_t SetReaderModes(std::uint8_t modes)
{
    theApp.m_useW = modes & 1;
    theApp.m_blackWhite = (modes & 2) != 0;
    theApp.m_mini = (modes & 4) != 0;
    return modes;
}
