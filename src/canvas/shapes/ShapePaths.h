#pragma once
// Outlines of the shapes as polylines: the one flattener the lamp strips, the bounds and the
// player share, so the editor and the player agree on every lamp.
#include "canvas/shapes/Graphic.h"

#include <span>
#include <vector>

namespace shapes {

// Appends the cubic Bezier p0 (already in out) .. p3 as straight segments, each control point
// within `flatness` of its chord: p1, p2 and p3 are appended, p0 is not.
void FlattenCubic(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3, double flatness);

// The points a Bezier shape's nodes give as connected cubic curves: n nodes padded with copies
// of the last one to K = 3 x ((n - 1) / 3) + 4. Empty for no nodes.
std::vector<PointF> PaddedBezierNodes(std::span<const PointF> nodes);
// Those curves flattened (the first node, then every segment's end).
std::vector<PointF> FlattenBezierChain(std::span<const PointF> padded, double flatness);

} // namespace shapes
