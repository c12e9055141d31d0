/*
 * Passes document layers to and from CLayer: saving picks a layer from the borrowed list by index,
 * loading appends a layer only once it has loaded whole.
 */
#include "canvas/shapes/DocumentLayers.h"

#include "platform/ByteStream.h"

int CDocumentLayers::LayerCount() const { return m_source ? static_cast<int>(m_source->size()) : 0; }

bool CDocumentLayers::WriteLayer(int index, gc::ByteWriter& out) const
{
    return (*m_source)[static_cast<std::size_t>(index)]->Save(out);
}

vid::IDocumentLayers::ReadResult CDocumentLayers::ReadLayer(gc::ByteReader& in)
{
    auto layer = std::make_unique<CLayer>();
    if (!layer->Load(in))
        return ReadResult::Bad;
    m_layers.push_back(std::move(layer));
    return ReadResult::Loaded;
}
