/*
 * Edits a layer's list of owned shapes together with a selection of raw pointers that own nothing.
 * Commands that remove shapes go through TakeSelected, which hands the owning pointers to the
 * caller to regroup, keep or drop. HeldSelected finds the same shapes without moving them, so
 * grouping and ungrouping can refuse before anything changes. A selection pointer dangles once its
 * shape is destroyed, so each command that removes shapes also rewrites the selection. Aligning,
 * distributing and centring leave the list alone and only offset shapes by differences between
 * their boxes.
 */
#include "canvas/CanvasEdit.h"

#include "canvas/shapes/Graphic.h"
#include "canvas/shapes/Layer.h"
#include "canvas/shapes/ShapeEdit.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace canvas {

namespace {

// Takes the selected shapes that the layer holds out of it, in selection order (a shape
// selected twice is taken once), in one pass over the layer. The mask goes with its shape.
ShapeClipboard TakeSelected(CLayer& layer, const std::vector<CGraphic*>& selection,
                            bool (*wanted)(const CGraphic&) = nullptr)
{
    // Indices noted here stay good through the loop below, because taken slots are only emptied
    // there and erased at the end.
    std::unordered_map<const CGraphic*, std::size_t> position;
    position.reserve(layer.m_shapes.size());
    for (std::size_t i = 0; i < layer.m_shapes.size(); ++i)
        position.emplace(layer.m_shapes[i].get(), i);
    ShapeClipboard taken;
    for (CGraphic* s : selection) {
        const auto it = position.find(s);
        // An empty slot means the shape came up earlier in the selection. The filter is tested
        // last, so it only sees shapes the layer still holds.
        if (it == position.end() || !layer.m_shapes[it->second] || (wanted && !wanted(*s)))
            continue;
        taken.push_back(std::move(layer.m_shapes[it->second]));
        // s is still a valid address after the move, as taken now owns the shape.
        if (layer.m_pMask == s)
            layer.m_pMask = nullptr;
    }
    if (!taken.empty())
        std::erase_if(layer.m_shapes, [](const std::unique_ptr<CGraphic>& s) { return !s; });
    return taken;
}

// The distinct selected shapes that the layer holds (those `wanted` takes), in selection order.
std::vector<CGraphic*> HeldSelected(const CLayer& layer, const std::vector<CGraphic*>& selection,
                                    bool (*wanted)(const CGraphic&) = nullptr)
{
    std::unordered_set<const CGraphic*> held;
    held.reserve(layer.m_shapes.size());
    // The filter runs on the layer's own shapes; selection pointers are only compared, so one from
    // elsewhere is not followed.
    for (const auto& s : layer.m_shapes)
        if (!wanted || wanted(*s))
            held.insert(s.get());
    std::vector<CGraphic*> out;
    // erase returns 1 the first time and 0 afterwards, which drops repeats: a, b, a gives a, b.
    for (CGraphic* s : selection)
        if (held.erase(s))
            out.push_back(s);
    return out;
}

// This type tag is what permits the casts to CGroup in UngroupSelection.
bool IsGroup(const CGraphic& s)
{
    return s.m_type == kShapeGroup;
}

struct Box {
    float x, y, w, h;
};

Box BoundsOf(CGraphic& s)
{
    float b[4];
    s.GetBounds(b);
    return {b[0], b[1], b[2], b[3]};
}

} // namespace

bool GroupSelection(CLayer& layer, std::vector<CGraphic*>& selection)
{
    // A group of one (or none) would have no sensible box.
    if (selection.size() < 2)
        return false;
    // Counted before anything moves: a selection of a, a passes the size test above but counts 1
    // here and is refused.
    const std::size_t held = HeldSelected(layer, selection).size();
    // Grouping only shrinks the layer, so the upper limit guards the new group's child list.
    if (held < 2 || held > std::size_t(kMaxListCount))
        return false;
    auto group = std::make_unique<CGroup>();
    group->m_children = TakeSelected(layer, selection);
    // The children must already be in the group, since its frame is computed from their bounds.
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
    // The groups are taken from a copy of the selection, which then changes.
    const std::vector<CGraphic*> before = selection;
    const std::vector<CGraphic*> groups = HeldSelected(layer, before, IsGroup);
    std::size_t children = 0;
    for (const CGraphic* g : groups)
        children += static_cast<const CGroup*>(g)->m_children.size();
    // With 10 shapes, of which two groups hold 3 and 4 children, this tests 10 - 2 + 7 = 15. The
    // subtraction cannot wrap, as the groups are distinct shapes of this layer.
    if (layer.m_shapes.size() - groups.size() + children > std::size_t(kMaxListCount))
        return false;
    ShapeClipboard taken = TakeSelected(layer, before, IsGroup);
    // Every selected group leaves the selection; one of another layer only that.
    std::vector<CGraphic*> after;
    // taken still owns the removed groups, so their type can be read here.
    for (CGraphic* s : before)
        if (!IsGroup(*s))
            after.push_back(s);
    for (auto& g : taken)
        for (auto& child : static_cast<CGroup&>(*g).m_children) {
            // The address is read before the move empties child. The child must leave the group
            // now, because the group is destroyed with taken on return.
            after.push_back(child.get());
            layer.m_shapes.push_back(std::move(child));
        }
    selection = std::move(after);
    return true;
}

// Neither checks the layer nor drops repeats: a shape selected twice is cloned twice.
void CopySelection(const std::vector<CGraphic*>& selection, ShapeClipboard& clipboard)
{
    clipboard.clear();
    clipboard.reserve(selection.size());
    for (const CGraphic* s : selection)
        clipboard.push_back(s->Clone());
}

void CutSelection(CLayer& layer, std::vector<CGraphic*>& selection, ShapeClipboard& clipboard)
{
    clipboard.clear();
    clipboard = TakeSelected(layer, selection);
    // Selected shapes that the layer did not hold stay where they are but leave the selection too.
    selection.clear();
}

bool PasteClipboard(CLayer& layer, std::vector<CGraphic*>& selection, const ShapeClipboard& clipboard)
{
    if (clipboard.empty()) {
        selection.clear();
        return false;
    }
    // Tested before the selection is cleared, so a refused paste keeps it.
    if (layer.m_shapes.size() + clipboard.size() > std::size_t(kMaxListCount))
        return false;
    selection.clear();
    layer.m_shapes.reserve(layer.m_shapes.size() + clipboard.size());
    for (const auto& s : clipboard) {
        std::unique_ptr<CGraphic> copy = s->Clone();
        selection.push_back(copy.get());
        layer.m_shapes.push_back(std::move(copy));
    }
    return true;
}

void DeleteSelection(CLayer& layer, std::vector<CGraphic*>& selection)
{
    // The returned vector is a temporary, so the shapes die at the end of this statement and the
    // selection must be cleared next.
    TakeSelected(layer, selection);
    selection.clear();
}

void SelectAll(const CLayer& layer, std::vector<CGraphic*>& selection)
{
    selection.clear();
    selection.reserve(layer.m_shapes.size());
    for (const auto& s : layer.m_shapes)
        selection.push_back(s.get());
}

void InvertSelection(const CLayer& layer, std::vector<CGraphic*>& selection)
{
    // Copied into a set first; selected shapes of another layer simply drop out of the result.
    const std::unordered_set<const CGraphic*> selected(selection.begin(), selection.end());
    std::vector<CGraphic*> inverted;
    for (const auto& s : layer.m_shapes)
        if (!selected.count(s.get()))
            inverted.push_back(s.get());
    selection = std::move(inverted);
}

bool AlignSelection(const std::vector<CGraphic*>& selection, Align how)
{
    if (selection.size() < 2)
        return false;
    const Box r = BoundsOf(*selection.back());
    // Starts at the last index and decrements before use, so the reference shape is skipped: with
    // 3 shapes it visits 1, then 0.
    for (std::size_t i = selection.size() - 1; i-- > 0;) {
        CGraphic& s = *selection[i];
        const Box b = BoundsOf(s);
        switch (how) {
        case Align::Left: s.Offset(r.x - b.x, 0); break;
        // Right edges: a reference at 100 with width 50 and a box at 10 with width 20 give a move
        // of 150 - 30 = 120.
        case Align::Right: s.Offset((r.x + r.w) - (b.x + b.w), 0); break;
        case Align::Top: s.Offset(0, r.y - b.y); break;
        case Align::Bottom: s.Offset(0, (r.y + r.h) - (b.y + b.h)); break;
        case Align::Middle: s.Offset(0, (r.y + r.h / 2) - (b.y + b.h / 2)); break;
        case Align::Centre: s.Offset((r.x + r.w / 2) - (b.x + b.w / 2), 0); break;
        }
    }
    return true;
}

bool DistributeSelection(const std::vector<CGraphic*>& selection, bool vertical)
{
    const std::size_t n = selection.size();
    if (n < 3)
        return false;
    struct Item {
        CGraphic* shape;
        float at, size;
    };
    std::vector<Item> items;
    items.reserve(n);
    for (CGraphic* s : selection) {
        const Box b = BoundsOf(*s);
        items.push_back({s, vertical ? b.y : b.x, vertical ? b.h : b.w});
    }
    // Sorting needs the boxes as measured before any move; the offsets below rely on these stored
    // values.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
    float sum = 0;
    for (std::size_t i = 0; i + 1 < n; ++i)
        sum += items[i + 1].at - (items[i].at + items[i].size);
    // Boxes of size 10 at 0, 20 and 50 have gaps 10 and 20, so gap is 15: the second moves to 25
    // and the third stays at 50. Overlapping boxes can make the gap negative.
    const float gap = sum / float(n - 1);
    float p = items[0].at + items[0].size + gap;
    for (std::size_t i = 1; i < n; ++i) {
        const float d = p - items[i].at;
        items[i].shape->Offset(vertical ? 0 : d, vertical ? d : 0);
        p = p + items[i].size + gap;
    }
    return true;
}

bool CentreSelection(const std::vector<CGraphic*>& selection, bool vertical, int canvasWidth, int canvasHeight)
{
    if (selection.empty())
        return false;
    float lo = 16777215.0f, hi = -16777215.0f;
    for (CGraphic* s : selection) {
        const Box b = BoundsOf(*s);
        lo = std::min(lo, vertical ? b.y : b.x);
        hi = std::max(hi, vertical ? b.y + b.h : b.x + b.w);
    }
    const float side = float(vertical ? canvasHeight : canvasWidth);
    // On a side of 100, a selection spanning 10 to 30 moves by (100 - 20) / 2 - 10 = 30, to 40 to
    // 60.
    const float d = (side - (hi - lo)) / 2 - lo;
    for (CGraphic* s : selection)
        s->Offset(vertical ? 0 : d, vertical ? d : 0);
    return true;
}

// Compares addresses only, so shape itself is not read; null gives false.
bool HoldsShape(const CLayer& layer, const CGraphic* shape)
{
    return shape && std::any_of(layer.m_shapes.begin(), layer.m_shapes.end(),
                                [shape](const std::unique_ptr<CGraphic>& s) { return s.get() == shape; });
}

bool SetMask(CLayer& layer, const std::vector<CGraphic*>& selection)
{
    if (selection.empty() || !HoldsShape(layer, selection.front()))
        return false;
    layer.m_pMask = selection.front();
    return true;
}

std::int16_t ClampCanvasSide(int side)
{
    // Clamped before narrowing, so 40000 becomes 32767 instead of wrapping, and 0 or less becomes
    // 1.
    return std::int16_t(std::clamp(side, 1, kMaxCanvasSide));
}

std::unique_ptr<CVideo> MakeVideoBox(int canvasWidth, int canvasHeight, int w, int h, int frameSet,
                                     std::uint32_t argb)
{
    auto v = std::make_unique<CVideo>();
    v->m_w = float(w);
    v->m_h = float(h);
    // A frame wider than the canvas gets a negative origin: 100 - 200 gives -50.
    v->m_x = float(canvasWidth - w) * 0.5f;
    v->m_y = float(canvasHeight - h) * 0.5f;
    v->m_frameSet = std::int16_t(std::clamp(frameSet, -32768, 32767));
    v->m_row = 0;
    // These two hold the doubled frame size, unlike a video box from ShapeFromDrag, which stores
    // its drawn size.
    v->m_col = shapes::Trunc16(2.0 * w);
    v->m_lampRows = shapes::Trunc16Bits(2.0 * h);
    v->m_lampCols = 0;
    v->m_color = argb | 0xFF000000u;
    return v;
}

} // namespace canvas
