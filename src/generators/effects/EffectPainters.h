#pragma once
// The pixel work of the state-driven and path-driven Design generators (Dropping, Toy
// bricks, Sound wave, Jalousie, Gradual changing, Diffusing, Rotation, V shape), written
// once over the pixel size like the shift painters (ShiftPainters.h): 3 bytes B, G, R or
// 5 bytes B, G, R, W, Y. Coordinates as there: x from the left, y in stored rows from the
// bottom, rectangles l, t, r, b with r and b exclusive; everything is clipped to the body.
#include "core/model/ShiftPainters.h"

#include <cstdint>
#include <vector>

namespace paint {

// Every pixel of the rectangle (clipped) takes c. A null body paints nothing.
template <int P>
void FillRectT(Plane<P> dst, Rect r, const Pixel<P>& c);
// The rectangle turned over left to right (column l + i swaps with r - 1 - i).
template <int P>
void FlipLeftRightT(Plane<P> dst, Rect r);
// The rectangle turned over top to bottom (row t + i swaps with b - 1 - i).
template <int P>
void FlipTopBottomT(Plane<P> dst, Rect r);

// ---- Gradual changing ----
// Inside r: every byte of src plus delta, held in 0 .. 255.
template <int P>
void AddBytesT(Plane<P> dst, ConstPlane<P> src, Rect r, int delta);
// Inside r: every byte start + ((bg - start) * (k + 1)) / n (C integer division).
template <int P>
void FadeT(Plane<P> dst, ConstPlane<P> start, Rect r, const Pixel<P>& bg, int k, int n);
// The whole source picture drawn bilinearly into the target rectangle (dx, dy, dw, dh) of the
// destination (same size as the source); destination pixels whose centre lies outside the
// target rectangle get 0 in every byte. Inflate: (-1, -1, W + 2, H + 2); deflate: (1, 1,
// W - 2, H - 2).
template <int P>
void ResampleT(Plane<P> dst, ConstPlane<P> src, double dx, double dy, double dw, double dh);

// ---- path builders (one path per class of cells; every cell of the region in exactly one
// path, in row-major order from row t upward; empty paths left out) ----
// Nested filled ellipses: the outermost band first.
void BuildEllipseRings(PathList& paths, int l, int t, int r, int b);
// The class canvas of BuildEllipseRings (w x h, row 0 = row t): 0 outside every ellipse, i for
// the band of the i-th ellipse. Exposed for the tests.
std::vector<std::int32_t> EllipseRingClasses(int w, int h);
// classes spiral classes (0 when classes < 1 counts as 1), the highest class first; swap:
// sine for the column, cosine for the row.
void BuildSpiralPaths(PathList& paths, int l, int t, int r, int b, std::uint8_t swap, int classes);
// classes angular sectors around the centre, the highest class first.
void BuildSectorPaths(PathList& paths, int l, int t, int r, int b, int classes);
// Every point of every path takes the entry colour; the entry index moves by `stride` (with
// wrap over seq) from one path to the next, starting at `first`.
template <int P>
void PaintPathColorsT(Plane<P> dst, const PathList& paths, std::span<const ColorSeqEntry> seq, int first, int stride);

// ---- V shape ----
// One sweep step on rectangle r (see the V-shape generator): the content moves one pixel
// (Left, Right) or one row (Up, Down) and c enters at one corner; the other entering pixels
// are fed from the neighbouring row (column) `slope` pixels back, as that line now stands.
// Rectangles narrower or lower than 2 pixels, or a slope not smaller than the extent it is
// read across, paint nothing.
template <int P>
void VShapeShiftLeftT(Plane<P> dst, Rect r, const Pixel<P>& c, int slope);
template <int P>
void VShapeShiftRightT(Plane<P> dst, Rect r, const Pixel<P>& c, int slope);
template <int P>
void VShapeShiftUpT(Plane<P> dst, Rect r, const Pixel<P>& c, int slope);
template <int P>
void VShapeShiftDownT(Plane<P> dst, Rect r, const Pixel<P>& c, int slope);
// Pixels of r whose source pixel is not all zero take it (source and destination the same
// size).
template <int P>
void OverlayNonBlackT(Plane<P> dst, ConstPlane<P> src, Rect r);
// Fold sweep, items Left / Right: on each row of r, column l + k (k < (r - l) / 2 counted
// from l: while l + k < (l + r) / 2) takes column r - 1 - k when that is not black.
template <int P>
void FoldColumnsT(Plane<P> dst, Rect r);
// Fold sweep, items Up / Down: for each row y of r's lower half (t .. (t + b) / 2 - 1), its
// non-black pixels are copied into row t + b - 1 - y.
template <int P>
void FoldRowsT(Plane<P> dst, Rect r);

template <int P>
inline ConstPlane<P> AsConst(Plane<P> p)
{
    return {p.body, p.width, p.height, p.stride};
}

} // namespace paint

// ---- the V-shape painters over frames: (frame, x0, y0, x1, y1, colour index, slope); the
// colour is the entry at the index (24-bit: its B, G, R; 5-channel: the B, G, R of its
// 5-channel colour, then its W and Y levels), black for an index outside the sequence ----
void VShapeShiftLeft(CFrameData& f, int x0, int y0, int x1, int y1, int index, int slope,
                     std::span<const ColorSeqEntry> seq);
void VShapeShiftRight(CFrameData& f, int x0, int y0, int x1, int y1, int index, int slope,
                      std::span<const ColorSeqEntry> seq);
void VShapeShiftUp(CFrameData& f, int x0, int y0, int x1, int y1, int index, int slope,
                   std::span<const ColorSeqEntry> seq);
void VShapeShiftDown(CFrameData& f, int x0, int y0, int x1, int y1, int index, int slope,
                     std::span<const ColorSeqEntry> seq);
void VShapeShiftLeftWY(CFrameDataWY& f, int x0, int y0, int x1, int y1, int index, int slope,
                       std::span<const ColorSeqEntry> seq);
void VShapeShiftRightWY(CFrameDataWY& f, int x0, int y0, int x1, int y1, int index, int slope,
                        std::span<const ColorSeqEntry> seq);
void VShapeShiftUpWY(CFrameDataWY& f, int x0, int y0, int x1, int y1, int index, int slope,
                     std::span<const ColorSeqEntry> seq);
void VShapeShiftDownWY(CFrameDataWY& f, int x0, int y0, int x1, int y1, int index, int slope,
                       std::span<const ColorSeqEntry> seq);
