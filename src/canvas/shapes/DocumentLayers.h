#pragma once
// The canvas layers as a document stores them: written from a layer list, read into a list of
// their own that stays apart from g_layerList until the document is committed.
#include "canvas/shapes/Layer.h"
#include "core/model/DocumentFile.h"

class CDocumentLayers : public vid::IDocumentLayers {
public:
    // source: the layers written (not owned; null writes none).
    explicit CDocumentLayers(const CLayerList* source = nullptr) : m_source(source) {}

    int LayerCount() const override;
    bool WriteLayer(int index, gc::ByteWriter& out) const override;
    ReadResult ReadLayer(gc::ByteReader& in) override;

    // The layers read, in their order.
    CLayerList m_layers;

private:
    const CLayerList* m_source;
};
