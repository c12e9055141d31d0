#pragma once
// A layer of the effect canvas: a named group of shapes drawn together, with a visible flag.
// The shapes and the layer record come with the shape family; for now a layer is its name
// and its flag.
#include <QString>
#include <memory>
#include <vector>

class CLayer {
public:
    // An empty layer: no name, no shapes, visible.
    CLayer() = default;
    virtual ~CLayer() = default;
    CLayer(const CLayer&) = delete;
    CLayer& operator=(const CLayer&) = delete;

    QString m_name;
    bool m_visible = true;
};

// The canvas layers in drawing order, first drawn first; the list owns its layers.
using CLayerList = std::vector<std::unique_ptr<CLayer>>;
extern CLayerList g_layerList;
