// Feeds bytes to the controller record reader: the first byte is the layout block's version
// character, the rest the records, read one after another as the layout reader does.
// Checks that a refused record changes nothing, that the pointer form reads what the cursor
// form reads (same verdict, same bytes taken, same record), and that an accepted record
// writes a record that reads back to the same bytes.
#include "core/model/CtrlData.h"
#include "platform/ByteStream.h"
#include "platform/CrtRandom.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const char version = static_cast<char>(data[0]);
    gc::crtSrand(1);
    gc::ByteReader r(data + 1, size - 1);
    for (int i = 0; i < 8 && !r.atEnd(); ++i) {
        auto ctrl = std::make_unique<CCtrlData>(std::uint8_t(0));
        gc::ByteWriter before;
        if (!ctrl->Save(before))
            std::abort();
        const std::uint64_t pos = r.pos();
        // The pointer form over the same bytes, on a copy of the fresh record.
        auto viaPointer = std::make_unique<CCtrlData>(*ctrl);
        const std::uint8_t* cursor = data + 1 + pos;
        const int pointerRead = viaPointer->Load(cursor, data + size, version);
        const int read = ctrl->Load(r, version);
        if (pointerRead != read || std::uint64_t(cursor - (data + 1)) != r.pos())
            std::abort();
        gc::ByteWriter viaPointerBytes;
        if (!viaPointer->Save(viaPointerBytes))
            std::abort();
        if (!read) {
            gc::ByteWriter after;
            if (!ctrl->Save(after) || after.data() != before.data() || viaPointerBytes.data() != before.data() ||
                r.pos() != pos || !r.ok())
                std::abort();
            break;
        }
        if (r.pos() <= pos || ctrl->m_portCount > CCtrlData::kMaxPorts)
            std::abort();
        gc::ByteWriter out;
        if (!ctrl->Save(out) || out.data() != viaPointerBytes.data())
            std::abort();
        CCtrlData again(0);
        gc::ByteReader rr(out.data());
        if (again.Load(rr, '7') != 1 || !rr.atEnd())
            std::abort();
        gc::ByteWriter out2;
        if (!again.Save(out2) || out2.data() != out.data())
            std::abort();
    }
    return 0;
}
