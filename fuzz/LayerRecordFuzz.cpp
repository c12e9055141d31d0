// Feeds bytes to the canvas layer reader, as documents, canvas undo files and player files hand
// them over. A layer that reads is written again and reads back to the same bytes; a layer
// that does not read leaves the reader failed.
#include "canvas/shapes/Layer.h"
#include "platform/ByteStream.h"
#include "FuzzCaps.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The record: a name (u8 length), then the shape list.
    std::size_t at = size > 0 ? 1 + std::size_t(data[0]) : 0;
    if (!FuzzShapesWithinCap(data, size, at))
        return 0;
    FuzzCapShapes();
    gc::ByteReader in(data, size);
    CLayer layer;
    if (!layer.Load(in)) {
        if (in.ok())
            std::abort();
        return 0;
    }
    gc::ByteWriter out;
    if (!layer.Save(out))
        std::abort();
    std::ostringstream stream;
    if (!layer.SaveToStream(stream) || stream.str() != out.data().toStdString())
        std::abort();
    CLayer back;
    gc::ByteReader again(out.data());
    if (!back.Load(again) || !again.atEnd())
        std::abort();
    gc::ByteWriter twice;
    if (!back.Save(twice) || twice.data() != out.data())
        std::abort();
    return 0;
}
