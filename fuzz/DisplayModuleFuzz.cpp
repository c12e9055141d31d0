// Feeds bytes to the display-module reader as a file of modules one after another, in both
// forms: from a byte reader and from a device. Both must take the same modules and stop at the
// same one; a module refused leaves the module as it was; a module taken writes bytes that
// read back to the same module and the same bytes.
#include "core/model/CtrlData.h"
#include "platform/ByteStream.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray bytesOf(const CDisplayModule& m)
{
    gc::ByteWriter w;
    m.Save(w);
    return w.take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    gc::ByteReader r(bytes);
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);

    // A module that was read before: a refusal must leave it so.
    CDisplayModule fromReader, fromDevice;
    fromReader.m_name[0] = u'x';
    fromReader.m_count = 1;
    fromReader.m_cells = {7};
    fromDevice = fromReader;
    QByteArray earlier = bytesOf(fromReader);
    for (int i = 0; i < 64; ++i) {
        const std::uint64_t pos = r.pos();
        const bool viaReader = fromReader.Load(r);
        const bool viaDevice = fromDevice.Load(device);
        if (viaReader != viaDevice)
            std::abort();
        if (!viaReader) {
            if (bytesOf(fromReader) != earlier || bytesOf(fromDevice) != earlier)
                std::abort();
            break;
        }
        const std::uint64_t taken = std::uint64_t(CDisplayModule::kHeadBytes) + 4u * fromReader.m_count;
        if (std::uint64_t(device.pos()) != r.pos() || r.pos() - pos != taken)
            std::abort();
        if (fromReader.m_cells.size() != fromReader.m_count || fromReader.m_name.back() != u'\0')
            std::abort();
        const QByteArray written = bytesOf(fromReader);
        if (bytesOf(fromDevice) != written || written.size() != qsizetype(r.pos() - pos))
            std::abort();
        CDisplayModule again;
        gc::ByteReader back(written);
        if (!again.Load(back) || !back.atEnd() || bytesOf(again) != written)
            std::abort();
        earlier = written;
        if (r.atEnd())
            break;
    }
    return 0;
}
