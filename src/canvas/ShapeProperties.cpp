/*
 * Picks the property pages for a selection and adapts the selected shapes to the star and polygon
 * page. SelectedShapes wraps each shape, the page writes counts and ratios through the wrappers,
 * and RepaintShapes then rebuilds the shapes that were written to. The m_changed flag of each
 * wrapper carries that information from the setters to the repaint.
 */
#include "canvas/ShapeProperties.h"

#include "canvas/shapes/Graphic.h"

namespace canvas {

std::vector<ShapePage> SheetPages(const std::vector<CGraphic*>& selection)
{
    std::vector<ShapePage> pages;
    bool star = false, polygon = false, picture = false;
    // Polygons don't hold the scan open: for polygon, picture, star in selection order, the star
    // and the picture end it and the polygon gets no page.
    for (auto it = selection.rbegin(); it != selection.rend() && !(star && picture); ++it) {
        CGraphic* g = *it;
        if (!star && dynamic_cast<CPolyStar*>(g)) {
            star = true;
            pages.push_back({ShapePage::Star, g});
        } else if (!polygon && dynamic_cast<CPolygon*>(g)) {
            polygon = true;
            pages.push_back({ShapePage::Polygon, g});
        } else if (!picture && dynamic_cast<CPicture*>(g)) {
            picture = true;
            pages.push_back({ShapePage::Picture, g});
        }
    }
    return pages;
}

class StarPolygonSelection::Shape : public starpoly::IStarPolygonShape {
public:
    explicit Shape(CGraphic* g) : m_g(g) {}
    int ShapeType() const override
    {
        if (dynamic_cast<const CPolyStar*>(m_g))
            return starpoly::kTypeStar;
        if (dynamic_cast<const CPolygon*>(m_g))
            return starpoly::kTypePolygon;
        return 0;
    }
    void SetPointCount(std::uint8_t count) override
    {
        if (auto* s = dynamic_cast<CPolyStar*>(m_g))
            s->m_starPoints = count;
        else if (auto* p = dynamic_cast<CPolygon*>(m_g))
            p->m_sides = count;
        else
            return;
        // Only a flag is set here, so writing both count and ratio costs one rebuild in
        // RepaintShapes, not two.
        m_changed = true;
    }
    void SetInnerPercent(std::uint8_t percent) override
    {
        if (auto* s = dynamic_cast<CPolyStar*>(m_g)) {
            s->m_innerPercent = percent;
            m_changed = true;
        }
    }
    CGraphic* m_g;
    bool m_changed = false;
};

// The selection is held by reference, so the caller's vector must outlive this object, and later
// changes to it show in the next SelectedShapes.
StarPolygonSelection::StarPolygonSelection(const std::vector<CGraphic*>& selection, std::function<void()> repaint)
    : m_selection(selection), m_repaint(std::move(repaint))
{
}

StarPolygonSelection::~StarPolygonSelection() = default;

std::vector<starpoly::IStarPolygonShape*> StarPolygonSelection::SelectedShapes()
{
    // This destroys the earlier wrappers, so pointers from a previous call become invalid, and
    // changes not yet rebuilt lose their flag.
    m_shapes.clear();
    std::vector<starpoly::IStarPolygonShape*> out;
    for (CGraphic* g : m_selection) {
        m_shapes.push_back(std::make_unique<Shape>(g));
        out.push_back(m_shapes.back().get());
    }
    return out;
}

void StarPolygonSelection::RepaintShapes()
{
    for (const auto& s : m_shapes)
        if (s->m_changed) {
            s->m_g->BuildPoints(-1);
            // Clearing the flag keeps a second repaint from rebuilding the same shape again.
            s->m_changed = false;
        }
    if (m_repaint)
        m_repaint();
}

} // namespace canvas
