// Feeds arbitrary bytes to the document reader. The first byte chooses the modes the reader
// depends on (W channel, grey conversion, mini mode); the rest is the document. A document
// must read the same from memory and from a device; one that reads must hold at least one set,
// each with frames (and an aligned 5-channel list with the W channel), is handed over to a
// document's manager, and must write back to bytes that read again to the same bytes.
#include "canvas/shapes/DocumentLayers.h"
#include "core/model/DocumentFile.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "platform/ByteStream.h"
#include "FuzzCaps.h"
#include "FuzzModes.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

vid::DocumentWriteState stateOf(const vid::DocumentContent& c, const vid::IDocumentLayers& layers)
{
    vid::DocumentWriteState s;
    s.cellMulX = c.cellMulX;
    s.cellMulY = c.cellMulY;
    s.canvasWidth = c.canvasWidth;
    s.canvasHeight = c.canvasHeight;
    s.layers = &layers;
    s.music = c.music;
    return s;
}

// Hands the sets over to a document's manager and writes them back with the layers read.
QByteArray adoptAndWrite(vid::DocumentContent& content, const CDocumentLayers& read)
{
    const CDocumentLayers layers(&read.m_layers);
    CFrameManager manager;
    manager.Adopt(*content.sets);
    gc::ByteWriter w;
    if (!vid::WriteDocument(manager, stateOf(content, layers), w))
        std::abort();
    return w.take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    if (!FuzzDocumentWithinCap(data + 1, size - 1))
        return 0;
    FuzzCapShapes();
    SetReaderModes(data[0]);

    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    vid::DocumentContent content;
    CDocumentLayers layers;
    const bool read = vid::ReadDocument(bytes, &layers, content);
    // A device gives what the bytes in memory give.
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    vid::DocumentContent viaDevice;
    CDocumentLayers deviceLayers;
    if (vid::ReadDocument(device, &deviceLayers, viaDevice) != read)
        std::abort();
    if (!read) {
        if (content.sets->GetCount() != 0 || !content.music.isEmpty())
            std::abort();
        return 0;
    }
    const CFrameManager& sets = *content.sets;
    if (sets.GetCount() < 1 || sets.GetCount() > CFrameManager::kMaxSets)
        std::abort();
    if (content.version != '0' && content.version != '1')
        std::abort();
    for (int i = 0; i < sets.GetCount(); ++i) {
        const CFrameList& frames = *sets.Frames(i);
        if (frames.empty())
            std::abort();
        for (const auto& f : frames)
            if (f->Width() != sets.Width(i) || f->Height() != sets.Height(i) || !f->HasBody())
                std::abort();
        const CFrameListWY* wy = sets.FramesWY(i);
        if (theApp.m_useW ? !wy || wy->size() != frames.size() : wy != nullptr)
            std::abort();
    }
    if (content.layersRead < content.layersNotLoaded || int(layers.m_layers.size()) + content.layersNotLoaded !=
                                                             content.layersRead)
        std::abort();

    const QByteArray first = adoptAndWrite(content, layers);
    if (adoptAndWrite(viaDevice, deviceLayers) != first)
        std::abort();
    vid::DocumentContent again;
    CDocumentLayers againLayers;
    if (!vid::ReadDocument(first, &againLayers, again) || again.version != '1' || again.layersNotLoaded != 0)
        std::abort();
    if (adoptAndWrite(again, againLayers) != first)
        std::abort();
    return 0;
}
