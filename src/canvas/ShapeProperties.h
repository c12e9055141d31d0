#pragma once
// The shape property sheet apart from its pages: which pages it shows for a selection, and
// the star and polygon page's view of the selected shapes.
#include "core/controls/CommonDialogsModel.h"

#include <functional>
#include <memory>
#include <vector>

class CGraphic;

namespace canvas {

// A page of the sheet and the shape it is preset from.
struct ShapePage {
    enum Kind { Star, Polygon, Picture } kind;
    CGraphic* shape;
};

// The pages for a selection: scanning from the last selected shape back to the first, the
// first star met adds a star page, the first polygon a polygon page and the first picture a
// picture page, in the order met; the scan ends once a picture page and a star page are there.
std::vector<ShapePage> SheetPages(const std::vector<CGraphic*>& selection);

// The selected shapes as the star and polygon page writes them: the count into stars' points
// and polygons' sides, the inner ratio into stars; every shape it changed rebuilds its lamps.
class StarPolygonSelection : public starpoly::IStarPolygonSelection {
public:
    StarPolygonSelection(const std::vector<CGraphic*>& selection, std::function<void()> repaint);
    ~StarPolygonSelection() override;
    std::vector<starpoly::IStarPolygonShape*> SelectedShapes() override;
    void RepaintShapes() override;

private:
    class Shape;
    const std::vector<CGraphic*>& m_selection;
    std::function<void()> m_repaint;
    std::vector<std::unique_ptr<Shape>> m_shapes;
};

} // namespace canvas
