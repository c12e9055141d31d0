// Feeds arbitrary bytes to the material import's container probe (FFmpeg over bytes in
// memory, the first picture decoded, the exported-AVI check) and to the Flash movie header
// reader. Whatever they accept must be within their bounds.
#include "frametools/media/MaterialImport.h"
#include "frametools/media/MovieImage.h"
#include "frametools/media/SwfHeader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto h = media::ReadSwfHeader(bytes)) {
        if (h->width < 1 || h->width > 65535 || h->height < 1 || h->height > 65535 || h->frameCount < 0)
            std::abort();
    }
    media::CheckAviBytes(bytes.constData(), size);
    const media::MaterialInfo info = media::ProbeVideoBytes(bytes);
    if (info.ok && (info.width < 1 || info.width > media::kMaxSide || info.height < 1 || info.height > media::kMaxSide
                    || info.frames < 0))
        std::abort();
    return 0;
}
