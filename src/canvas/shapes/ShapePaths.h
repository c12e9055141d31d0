#pragma once
// Outlines of the shapes as polylines: the one flattener the lamp strips, the bounds and the
// player share, so the editor and the player agree on every lamp.
#include "canvas/shapes/Graphic.h"

#include <span>

class QPainterPath;
#include <vector>

namespace shapes {

// Appends the cubic Bezier p0 (already in out) .. p3 as straight segments, each control point
// within `flatness` of its chord: p1, p2 and p3 are appended, p0 is not.
void FlattenCubic(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3, double flatness);
// How often a curve is halved at most: deep enough for any curve on a canvas of 65536 units at
// a flatness of 1/20 (a curve of an absurd size stops there, at 2^depth pieces). The fuzz
// harnesses lower the limit (clamped to 1 .. kMaxFlattenDepth) so that such curves cost them
// little; the programs keep it.
inline constexpr int kMaxFlattenDepth = 20;
void SetFlattenDepthLimit(int depth);

// The points a Bezier shape's nodes give as connected cubic curves: n nodes padded with copies
// of the last one to K = 3 x ((n - 1) / 3) + 4. Empty for no nodes.
std::vector<PointF> PaddedBezierNodes(std::span<const PointF> nodes);
// Those curves flattened (the first node, then every segment's end).
std::vector<PointF> FlattenBezierChain(std::span<const PointF> padded, double flatness);

} // namespace shapes

namespace shapes {

// Outlines relative to the box centre, as the lamp strips walk them (and the plain figures
// draw them on the zoomed box).
// The ellipse in (-w/2, -h/2, w, h): four cubic quarters from the right end of the horizontal
// axis, clockwise on the screen, flattened, ending where it starts.
std::vector<PointF> EllipseOutline(double w, double h, double flatness);
// The rectangle's corners from the top-left clockwise, closed.
std::vector<PointF> RectangleOutline(double w, double h);
// The rounded rectangle of the box (l, t)..(r, b) with corner size c: four quarter arcs and
// the straight edges between them, from the top-left arc clockwise, flattened, not closed.
std::vector<PointF> RoundRectOutline(double l, double t, double r, double b, double c, double flatness);
// The star's 2P vertices relative to its centre: radius R, inner depth e, the inner
// vertices turned a second time by the shape's rotation (degrees) when it is not 0.
std::vector<PointF> StarVertices(int points, int innerPercent, int radius, int rotation);
// The clip outline of a shape in client coordinates, as a group's outline and a layer's mask
// take it: the box of an ellipse (an ellipse) or of a rectangle or rounded rectangle (a plain
// rectangle, unrotated), a Bezier's nodes as cubic curves (none: nothing), else the shape's
// own AddToPath.
void AddClipOutline(const CGraphic& shape, QPainterPath& path, float offsetX, float offsetY, float zoom);
// How star vertices are rounded to whole pixels: the editor's RoundPoint (+0.5, then toward
// zero) or the player's half away from zero. The player sets its rounding once at start.
enum class StarRounding { Editor, Player };
void SetStarRounding(StarRounding rounding);
StarRounding CurrentStarRounding();
// Half away from zero for each coordinate (2.5 -> 3, -2.5 -> -3), saturating as RoundPoint.
PointI RoundHalfAway(PointF p);
// A star vertex rounded by the current rounding.
PointI RoundStarVertex(PointF p);
// The regular polygon's S vertices relative to its centre, vertex 0 straight up.
std::vector<PointF> PolygonVertices(int sides, double radius);

} // namespace shapes
