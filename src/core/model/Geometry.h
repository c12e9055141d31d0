#pragma once
// Free functions on single-precision points: offsets, line intersection, rounding to
// integers, rotation, distance from a line, interpolation on a segment and the mapping of
// a point from a group's old box to its new one while a grip is dragged.
//
// Intermediate arithmetic is done in double precision; every result stored in a float (or
// returned as one) is rounded to single precision at the places each function names, and
// those roundings are part of the results (shape records store them). This code must be
// built without FMA contraction (-ffp-contract=off) and without -ffast-math.
#include <cstdint>

struct PointF {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const PointF&, const PointF&) = default;
};

struct PointI {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const PointI&, const PointI&) = default;
};

// (a.x - b.x, a.y - b.y) and (a.x + b.x, a.y + b.y).
PointF PointSub(PointF a, PointF b);
PointF PointAdd(PointF a, PointF b);

// Where the line y = k x + c meets the line through p1 and p2; (0, 0) when they are
// parallel (which includes p1 == p2).
PointF IntersectLines(double k, double c, PointF p1, PointF p2);

// (trunc(p.x + 0.5), trunc(p.y + 0.5)), each truncated toward zero. Values beyond the
// int32 range saturate to it; a coordinate that is not a number gives 0.
PointI RoundPoint(PointF p);

// sqrt of the single-precision value of v.x^2 + v.y^2, rounded to single precision.
float VectorLength(PointF v);

// Rotates v in place by angle (radians) as the grip (0..8, row by row over a 3 x 3 grid of
// a box) allows: the corners and the centre rotate fully, grips 1 and 7 change only y,
// grips 3 and 5 only x; any other grip sets v to (0, 0).
void RotateVector(std::int8_t grip, PointF& v, float angle);

// Rotates p in place about centre by angle (radians).
void RotateAbout(PointF& p, PointF centre, float angle);

// Distance of (x, y) from the line a x + b y + c = 0. When a and b are both 0 there is no
// line; the result is then +infinity (nothing is near it), never a NaN.
float DistanceToLine(float a, float b, float c, float x, float y);

// The point on the line through p1 and p2 at factor t, running from p2 (t = 0) to p1
// (t = 1): the coordinate of the larger extent is interpolated and the other follows from
// the line. When p1 equals p2 the result is that point.
PointF InterpolateOnSegment(PointF p1, PointF p2, double t);

// Moves the point (*px, *py) of a group member from the old box (origin o, edges u1, u2)
// to the new box (origin o, edges w1, w2), keeping its position measured along the edges.
// The point is left unchanged when the new edges are parallel or an old edge has length 0.
void MapHandleDrag(float ox, float oy, float u1x, float u1y, float u2x, float u2y, float w1x,
                   float w1y, float w2x, float w2y, float* px, float* py);
