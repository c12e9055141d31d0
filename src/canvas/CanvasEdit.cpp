#include "canvas/CanvasEdit.h"

#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/Layer.h"

#include <algorithm>
#include <memory>

namespace canvas {

namespace {

// Takes a shape out of the layer's list; null when the layer does not hold it.
std::unique_ptr<CGraphic> TakeFromLayer(CLayer& layer, CGraphic* shape)
{
    auto it = std::find_if(layer.m_shapes.begin(), layer.m_shapes.end(),
                           [shape](const std::unique_ptr<CGraphic>& s) { return s.get() == shape; });
    if (it == layer.m_shapes.end())
        return nullptr;
    std::unique_ptr<CGraphic> taken = std::move(*it);
    layer.m_shapes.erase(it);
    if (layer.m_pMask == shape)
        layer.m_pMask = nullptr;
    return taken;
}

} // namespace

bool GroupSelection(CLayer& layer, std::vector<CGraphic*>& selection)
{
    if (selection.size() < 2 || selection.size() > std::size_t(kMaxListCount))
        return false;
    auto group = std::make_unique<CGroup>();
    for (CGraphic* s : selection)
        if (std::unique_ptr<CGraphic> taken = TakeFromLayer(layer, s))
            group->m_children.push_back(std::move(taken));
    group->SetCornerFrameFromBounds();
    CGraphic* made = group.get();
    layer.m_shapes.push_back(std::move(group));
    selection.assign(1, made);
    return true;
}

bool UngroupSelection(CLayer& layer, std::vector<CGraphic*>& selection)
{
    if (selection.empty())
        return false;
    const std::vector<CGraphic*> before = selection;
    std::vector<CGraphic*> after;
    for (CGraphic* s : before) {
        if (s->m_type != kShapeGroup) {
            after.push_back(s);
            continue;
        }
        std::unique_ptr<CGraphic> taken = TakeFromLayer(layer, s);
        if (!taken)
            continue; // a group of another layer only leaves the selection
        auto& children = static_cast<CGroup&>(*taken).m_children;
        for (auto& child : children) {
            after.push_back(child.get());
            layer.m_shapes.push_back(std::move(child));
        }
    }
    selection = std::move(after);
    return true;
}

} // namespace canvas
