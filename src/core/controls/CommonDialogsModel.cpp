/*
 * Computes the numbers behind two dialogs without touching a widget: the partner of a typed side
 * at a kept aspect ratio, the outline of a star or polygon preview, and the hand-over of page
 * values to shapes. The functions share no state and do not call one another.
 */
#include "core/controls/CommonDialogsModel.h"

#include <algorithm>
#include <numbers>

namespace setsize {

// Opened at 200 x 100, a typed 75 gives 100 * 75 / 200 = 37; multiplying first leaves only the
// final result truncated.
std::optional<long long> KeepRatio(long long openedThis, long long openedOther, long long typed)
{
    if (openedThis == 0)
        return std::nullopt;
    // Both factors come from int fields: the product fits in 64 bits.
    return openedOther * typed / openedThis;
}

} // namespace setsize

namespace starpoly {

std::vector<PointI> PreviewVertices(int type, int pointCount, int innerRatio, RectI rect)
{
    std::vector<PointI> out;
    if ((type != kTypeStar && type != kTypePolygon) || !IsValidPointCount(pointCount))
        return out;
    const int n = pointCount;
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    const PointF centre{float(cx), float(cy)};
    const PointF first{float(cx), float(rect.top)};
    // Takes p by value, so every vertex is turned from the unrotated start and rounding errors do
    // not add up.
    auto turned = [&](PointF p, double angle) {
        RotateAbout(p, centre, static_cast<float>(angle));
        return RoundPoint(p);
    };
    if (type == kTypePolygon) {
        out.reserve(std::size_t(n));
        out.push_back(RoundPoint(first));
        for (int k = 1; k < n; ++k)
            out.push_back(turned(first, 2.0 * std::numbers::pi * k / n));
        return out;
    }
    const int ratio = std::clamp(innerRatio, 0, 100);
    const int h = (rect.bottom - rect.top) / 2;
    // For top 0, bottom 100 and ratio 40, y is 60 * 50 / 100 = 30, which is 20 of 50 pixels from
    // the centre.
    const PointF inner{float(cx), float(rect.top + (100 - ratio) * h / 100)};
    out.reserve(std::size_t(2 * n));
    for (int k = 0; k < 2 * n; ++k) {
        // Tips and inner vertices alternate, half a tip's angle apart: with 5 points, k = 1 is an
        // inner vertex at 36 degrees.
        const PointF& p = (k % 2 == 0) ? first : inner;
        out.push_back(k == 0 ? RoundPoint(p) : turned(p, std::numbers::pi * k / n));
    }
    return out;
}

int ApplyToShapes(std::span<IStarPolygonShape* const> shapes, int pageType, std::uint8_t count, std::uint8_t innerRatio)
{
    int changed = 0;
    if (pageType != kTypeStar && pageType != kTypePolygon)
        return changed;
    for (IStarPolygonShape* shape : shapes) {
        if (!shape || shape->ShapeType() != pageType)
            continue;
        shape->SetPointCount(count);
        if (pageType == kTypeStar)
            shape->SetInnerPercent(innerRatio);
        ++changed;
    }
    return changed;
}

} // namespace starpoly
