#include "canvas/shapes/ShapePaths.h"

#include <cmath>

namespace shapes {

namespace {

double DistanceToChord(PointF p, PointF a, PointF b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len = std::hypot(dx, dy);
    if (len == 0)
        return std::hypot(double(p.x) - a.x, double(p.y) - a.y);
    return std::abs((double(p.x) - a.x) * dy - (double(p.y) - a.y) * dx) / len;
}

PointF Mid(PointF a, PointF b)
{
    return {float((double(a.x) + b.x) / 2), float((double(a.y) + b.y) / 2)};
}

void Subdivide(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3, double flatness, int depth)
{
    // Deep enough for any curve on a canvas of 65536 units at a flatness of 1/20.
    if (depth >= 20 || (DistanceToChord(p1, p0, p3) <= flatness && DistanceToChord(p2, p0, p3) <= flatness)) {
        out.push_back(p3);
        return;
    }
    const PointF p01 = Mid(p0, p1), p12 = Mid(p1, p2), p23 = Mid(p2, p3);
    const PointF p012 = Mid(p01, p12), p123 = Mid(p12, p23);
    const PointF m = Mid(p012, p123);
    Subdivide(out, p0, p01, p012, m, flatness, depth + 1);
    Subdivide(out, m, p123, p23, p3, flatness, depth + 1);
}

} // namespace

void FlattenCubic(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3, double flatness)
{
    if (!(flatness > 0))
        flatness = 1.0;
    if (!std::isfinite(p0.x) || !std::isfinite(p0.y) || !std::isfinite(p1.x) || !std::isfinite(p1.y) ||
        !std::isfinite(p2.x) || !std::isfinite(p2.y) || !std::isfinite(p3.x) || !std::isfinite(p3.y)) {
        out.push_back(p3);
        return;
    }
    Subdivide(out, p0, p1, p2, p3, flatness, 0);
}

std::vector<PointF> PaddedBezierNodes(std::span<const PointF> nodes)
{
    if (nodes.empty())
        return {};
    const std::size_t n = nodes.size();
    const std::size_t k = 3 * ((n - 1) / 3) + 4;
    std::vector<PointF> padded(nodes.begin(), nodes.end());
    padded.resize(k, nodes.back());
    return padded;
}

std::vector<PointF> FlattenBezierChain(std::span<const PointF> padded, double flatness)
{
    std::vector<PointF> out;
    if (padded.empty())
        return out;
    out.push_back(padded[0]);
    for (std::size_t i = 0; i + 3 < padded.size(); i += 3)
        FlattenCubic(out, padded[i], padded[i + 1], padded[i + 2], padded[i + 3], flatness);
    return out;
}

} // namespace shapes
