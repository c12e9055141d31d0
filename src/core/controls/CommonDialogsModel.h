#pragma once
// The arithmetic of the common dialogs, free of widgets: the size dialog's limits and its
// kept aspect ratio, and the star and polygon page's vertices, limits and how its values
// reach the selected shapes.
#include "core/model/Geometry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace setsize {

// Sizes are stored in 16-bit fields: 1 .. 65535.
constexpr int kMinSize = 1;
constexpr int kMaxSize = 65535;
constexpr bool IsValidSize(long long v) { return v >= kMinSize && v <= kMaxSize; }

// With the ratio kept, the other side for a typed side: openedOther x typed / openedThis
// (the sizes the dialog was opened with), in 64 bits, truncated toward zero. None when the
// side it divides by is 0: the ratio is then undefined and nothing is recomputed.
std::optional<long long> KeepRatio(long long openedThis, long long openedOther, long long typed);

} // namespace setsize

namespace starpoly {

// Shape type ids of the canvas.
constexpr int kTypeStar = 8;
constexpr int kTypePolygon = 11;
// Point and side counts the shapes accept (their fields are 8-bit).
constexpr int kMinPoints = 3;
constexpr int kMaxPoints = 255;
constexpr bool IsValidPointCount(long long n) { return n >= kMinPoints && n <= kMaxPoints; }

// A rectangle with right and bottom exclusive, in integer pixels.
struct RectI {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The preview outline in rect (already shrunk by the caller): a polygon of n corners or a
// star of n points, the first vertex at the top centre (centre = ((left + right) / 2,
// (top + bottom) / 2)); the star's inner vertices at innerRatio percent of the outer radius.
// Each vertex is the first one (or the first inner one) turned about the centre with
// RotateAbout and made integral with RoundPoint. Other types, or counts outside 3 .. 255,
// give no vertices.
std::vector<PointI> PreviewVertices(int type, int pointCount, int innerRatio, RectI rect);

// A shape of the canvas as the star and polygon page sees it: its type, its count (a star's
// points, a polygon's sides) and, for a star, its inner-radius percentage. The effect window
// implements it over its selected shapes.
class IStarPolygonShape {
public:
    virtual ~IStarPolygonShape() = default;
    virtual int ShapeType() const = 0;
    virtual void SetPointCount(std::uint8_t count) = 0;
    virtual void SetInnerPercent(std::uint8_t percent) = 0;
};

// The effect window's side of the page: its selected shapes and its repaint.
class IStarPolygonSelection {
public:
    virtual ~IStarPolygonSelection() = default;
    virtual std::vector<IStarPolygonShape*> SelectedShapes() = 0;
    virtual void RepaintShapes() = 0;
};

// Writes the page's values into the shapes of the page's type: the count into stars and
// polygons alike, the inner ratio into stars only. Returns how many shapes changed.
int ApplyToShapes(std::span<IStarPolygonShape* const> shapes, int pageType, std::uint8_t count,
                  std::uint8_t innerRatio);

} // namespace starpoly
