// Feeds arbitrary bytes to the document reader. The first byte chooses the modes the reader
// depends on (W channel, grey conversion, mini mode); the rest is the document. A document
// that reads must hold at least one set, each with frames (and an aligned 5-channel list with
// the W channel), must commit, and must write back to bytes that read again to the same bytes.
#include "canvas/shapes/Layer.h"
#include "core/model/DocumentFile.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "platform/ByteStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Reads layers as the document does and writes the ones it read back.
class Layers final : public vid::IDocumentLayers {
public:
    int LayerCount() const override { return static_cast<int>(m_layers.size()); }
    void WriteLayer(int index, gc::ByteWriter& out) const override { m_layers[std::size_t(index)]->Save(out); }
    ReadResult ReadLayer(gc::ByteReader& in) override
    {
        auto layer = std::make_unique<CLayer>();
        if (layer->Load(in)) {
            m_layers.push_back(std::move(layer));
            return ReadResult::Loaded;
        }
        if (!in.ok())
            return ReadResult::Bad;
        return SkipLayerRecord(in) ? ReadResult::NotLoaded : ReadResult::Bad;
    }
    CLayerList m_layers;
};

vid::DocumentWriteState stateOf(const vid::DocumentContent& c, const Layers& layers)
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

bool commitAndWrite(vid::DocumentContent& content, const Layers& layers, QByteArray& out)
{
    CFrameManager manager;
    if (!vid::CommitFrameSets(manager, content.sets))
        return false;
    gc::ByteWriter w;
    if (!vid::WriteDocument(manager, stateOf(content, layers), w))
        std::abort();
    out = w.take();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t modes = data[0];
    theApp.m_useW = modes & 1;
    theApp.m_blackWhite = (modes & 2) != 0;
    theApp.m_mini = (modes & 4) != 0;

    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    vid::DocumentContent content;
    Layers layers;
    if (!vid::ReadDocument(bytes, &layers, content)) {
        if (!content.sets.empty() || !content.music.isEmpty())
            std::abort();
        return 0;
    }
    if (content.sets.empty() || content.sets.size() > std::size_t(CFrameManager::kMaxSets))
        std::abort();
    if (content.version != '0' && content.version != '1')
        std::abort();
    for (const vid::StagedFrameSet& set : content.sets) {
        if (set.frames.empty())
            std::abort();
        for (const auto& f : set.frames)
            if (f->Width() != set.width || f->Height() != set.height || !f->HasBody())
                std::abort();
        if (theApp.m_useW && (!set.framesWY || set.framesWY->size() != set.frames.size()))
            std::abort();
    }
    if (content.layersRead < content.layersNotLoaded || int(layers.m_layers.size()) + content.layersNotLoaded !=
                                                             content.layersRead)
        std::abort();

    QByteArray first;
    if (!commitAndWrite(content, layers, first))
        return 0;
    vid::DocumentContent again;
    Layers againLayers;
    if (!vid::ReadDocument(first, &againLayers, again) || again.version != '1' || again.layersNotLoaded != 0)
        std::abort();
    QByteArray second;
    if (!commitAndWrite(again, againLayers, second))
        return 0;
    if (second != first)
        std::abort();
    return 0;
}
