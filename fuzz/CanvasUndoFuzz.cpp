// Feeds bytes to the canvas undo step reader. A step that reads is written again and reads
// back to the same bytes; one that does not read leaves the list it was to fill untouched.
#include "canvas/CanvasUndo.h"
#include "FuzzCaps.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The step: i16 layer count, u16 current layer, then the layer records.
    std::size_t at = 4;
    for (int i = 0; size >= 4 && i < std::int16_t(FuzzU16(data)) && at < size; ++i) {
        at += 1 + std::size_t(data[at]);
        if (!FuzzShapesWithinCap(data, size, at))
            return 0;
        at += 2; // the mask
    }
    FuzzCapShapes();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CLayerList layers;
    layers.push_back(std::make_unique<CLayer>());
    const CLayer* before = layers[0].get();
    int cur = -7;
    if (!CanvasUndo::ReadSnapshot(bytes, layers, cur)) {
        if (layers.size() != 1 || layers[0].get() != before || cur != -7)
            std::abort();
        return 0;
    }
    const CLayer* current = cur >= 0 && std::size_t(cur) < layers.size() ? layers[std::size_t(cur)].get() : nullptr;
    const QByteArray out = CanvasUndo::Snapshot(layers, current);
    if (out.isEmpty())
        std::abort();
    CLayerList back;
    int cur2 = 0;
    if (!CanvasUndo::ReadSnapshot(out, back, cur2) || back.size() != layers.size())
        std::abort();
    const CLayer* current2 = cur2 >= 0 && std::size_t(cur2) < back.size() ? back[std::size_t(cur2)].get() : nullptr;
    if (CanvasUndo::Snapshot(back, current2) != out)
        std::abort();
    return 0;
}
