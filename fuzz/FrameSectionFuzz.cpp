// Feeds arbitrary bytes to the frame-set section reader. The first byte chooses the modes the
// reader depends on (W channel, grey conversion, mini mode, sets already present); the rest
// is the section. A section that reads must write back to bytes that read again to the same
// bytes.
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "platform/ByteStream.h"
#include "FuzzCaps.h"
#include "FuzzModes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    if (!FuzzSectionWithinCap(data + 1, size - 1, 0))
        return 0;
    const std::uint8_t modes = SetReaderModes(data[0]);

    CFrameManager manager;
    // Sets already present: the section must fit the free slots.
    const int present = (modes >> 3) & 15;
    for (int i = 0; i < present; ++i)
        manager.Add(1 + i, 1);
    const int before = manager.GetCount();

    gc::ByteReader in(data + 1, size - 1);
    if (!manager.Load(in)) {
        if (manager.GetCount() != before)
            std::abort();
        return 0;
    }
    if (manager.GetCount() <= before || manager.GetCount() > CFrameManager::kMaxSets)
        std::abort();
    for (int i = 0; i < manager.GetCount(); ++i) {
        const CFrameList* frames = manager.Frames(i);
        if (!frames || frames->empty())
            std::abort();
        if (theApp.m_useW && i >= before) {
            const CFrameListWY* wy = manager.FramesWY(i);
            if (!wy || wy->size() != frames->size())
                std::abort();
        }
    }
    manager.Select(manager.GetCount() - 1);

    gc::ByteWriter out;
    if (!manager.SaveToStream(out) || out.size() != manager.SectionBytes())
        std::abort();
    const QByteArray first = out.take();
    CFrameManager again;
    gc::ByteReader in2(first);
    if (!again.Load(in2) || !in2.atEnd())
        std::abort();
    again.Select(0);
    gc::ByteWriter out2;
    if (!again.SaveToStream(out2) || out2.data() != first)
        std::abort();
    return 0;
}
