#pragma once
// The painters of the generated animations: each writes one new frame of an animation from
// the frame before it. Straight shifts move the content of a rectangle by some pixels and let
// a colour enter where the content left; diagonal shifts feed the entering column from the
// neighbouring row, so that colours travel along the edge; PaintPaths moves colours one path
// per frame along a list of point lists; the port painters move colours along the wired
// lamps of the controllers' ports.
//
// Every painter is written once, as a template over the pixel size (3 bytes B, G, R of a
// 24-bit frame; 5 bytes B, G, R, W, Y of a 5-channel frame), so that a painter and its
// 5-channel twin cannot drift apart. The named forms below (ShiftLeft / ShiftLeftWY, ...)
// take frames and colour-sequence entries.
//
// Coordinates: x from 0 (left) to width - 1, y in stored rows from 0 (the bottom row) to
// height - 1; "up" is toward higher y. A rectangle is l, t, r, b: columns l .. r - 1, rows
// t .. b - 1. It is clipped to the part that both frames hold, so no painter reads or writes
// outside a body. The target and the previous frame are different frames; pixels a painter
// does not write keep what the target held.
//
// Steps: a negative step, or one not smaller than the rectangle's extent in the shift
// direction, counts as 1; a step of 0 moves nothing (the lines are copied in place) while the
// entering line still takes its colour. Wrap fills all entering columns or rows with the one
// pixel or row that leaves first. The port painters count a step below 1 as 1.
#include "core/model/ColorSequence.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CFrameData;
class CFrameDataWY;
class CCtrlData;

namespace paint {

template <int P>
using Pixel = std::array<std::uint8_t, P>;

// A writable view of a pixel body: width x height pixels of P bytes, rows `stride` bytes
// apart, stored bottom-up. A null body paints nothing.
template <int P>
struct Plane {
    static constexpr int kPixelBytes = P;
    std::uint8_t* body = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    std::uint8_t* Row(int y) const { return body + std::size_t(y) * stride; }
    std::uint8_t* At(int x, int y) const { return Row(y) + std::size_t(x) * P; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

template <int P>
struct ConstPlane {
    static constexpr int kPixelBytes = P;
    const std::uint8_t* body = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    const std::uint8_t* Row(int y) const { return body + std::size_t(y) * stride; }
    const std::uint8_t* At(int x, int y) const { return Row(y) + std::size_t(x) * P; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

Plane<3> PlaneOf(CFrameData& f);
ConstPlane<3> PlaneOf(const CFrameData& f);
Plane<5> PlaneOf(CFrameDataWY& f);
ConstPlane<5> PlaneOf(const CFrameDataWY& f);

// The pixel an entry paints: B, G, R of its 24-bit colour; or B, G, R of its 5-channel
// colour, then its W and its Y level.
template <int P>
Pixel<P> EntryPixel(const ColorSeqEntry& e);
template <>
inline Pixel<3> EntryPixel<3>(const ColorSeqEntry& e)
{
    return {e.B(), e.G(), e.R()};
}
template <>
inline Pixel<5> EntryPixel<5>(const ColorSeqEntry& e)
{
    return {e.BWY(), e.GWY(), e.RWY(), e.W(), e.Y()};
}

// Whether the P bytes of a pixel are all 0 (black).
template <int P>
inline bool IsBlack(const std::uint8_t* p)
{
    for (int i = 0; i < P; ++i)
        if (p[i])
            return false;
    return true;
}

// The entry at index, or a black entry (every byte 0) when the index is outside the sequence.
ColorSeqEntry EntryOrBlack(std::span<const ColorSeqEntry> seq, long long index);

struct Rect {
    int l = 0, t = 0, r = 0, b = 0;
    int Width() const { return r - l; }
    int Height() const { return b - t; }
    bool Empty() const { return r <= l || b <= t; }
};

// The step a shift over `extent` pixels uses (see the top of this file).
int EffectiveStep(int step, int extent);

// ---- straight shifts: c enters (or, with wrap, the pixel / row that leaves first) ----
template <int P>
void ShiftLeftT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, int step, const Pixel<P>& c);
template <int P>
void ShiftRightT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, int step, const Pixel<P>& c);
template <int P>
void ShiftUpT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, int step, const Pixel<P>& c);
template <int P>
void ShiftDownT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, int step, const Pixel<P>& c);

// ---- diagonal shifts: every row moves sideways by the step; the entering column is fed from
// the neighbouring row of the previous frame, and c enters at one corner ----
template <int P>
void ShiftLeftUpT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, int step, const Pixel<P>& c);
template <int P>
void ShiftLeftDownT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, int step, const Pixel<P>& c);
template <int P>
void ShiftRightUpT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, int step, const Pixel<P>& c);
template <int P>
void ShiftRightDownT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, int step, const Pixel<P>& c);

// ---- interleaving: neighbouring rows (columns) move one pixel in opposite directions ----
// Rows with an even y move right (c, or with wrap the pixel leaving at r - 1, enters at l),
// rows with an odd y move left. y is the frame row counted from the bottom.
template <int P>
void InterleaveRowsT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, const Pixel<P>& c);
// Columns with an even x move up by one (as ShiftUp on that column), odd columns down.
template <int P>
void InterleaveColumnsT(Plane<P> dst, ConstPlane<P> src, Rect r, bool wrap, const Pixel<P>& c);

// ---- paths ----
struct PathPoint {
    int x = 0;
    int y = 0;
};
using PaintPath = std::vector<PathPoint>;
using PathList = std::vector<PaintPath>;

// Forward: every point of path k takes the previous pixel at the first point of path k + 1;
// the last path takes c (with wrap the previous pixel at the first point of path 0). Reverse:
// path k takes the first point of path k - 1, path 0 takes c (with wrap the first point of the
// last path). Points outside the frame are not written; a path whose source point is missing
// or outside the frame keeps its pixels. An empty list paints nothing.
template <int P>
void PaintPathsT(const PathList& paths, Plane<P> dst, ConstPlane<P> src, bool wrap, bool reverse, const Pixel<P>& c);

// ---- ports ----
// The layout grid the wiring was made on: the port painters paint only while a layout is
// loaded and its grid is not larger than the frame.
struct LayoutGrid {
    bool loaded = false;
    int cols = 0;
    int rows = 0;
};
using Controllers = std::span<const std::unique_ptr<CCtrlData>>;

// Per port (ports 0 .. port count - 1 of every controller), with s = max(step, 1): the first
// min(s, n) cells take c (with wrap the previous pixel at the port's last cell); cell i >= s
// takes the previous pixel at cell (i / s) * s - 1 unless that pixel is black. Cells outside
// the frame are skipped. A cell (row, column) is the pixel (column, height - 1 - row).
template <int P>
void ShiftInnerPortT(Plane<P> dst, ConstPlane<P> src, Controllers ctrls, const LayoutGrid& grid, bool wrap, int step,
                     const Pixel<P>& c);
// Per controller: every cell of the first port with cells takes c (with wrap the previous
// pixel at the first cell of the last port that has cells); each later port with cells takes
// the previous pixel at the last cell of the port before it.
template <int P>
void ShiftInterPortT(Plane<P> dst, ConstPlane<P> src, Controllers ctrls, const LayoutGrid& grid, bool wrap,
                     const Pixel<P>& c);

} // namespace paint

// ---- the named painters over frames ----
// target: the frame just handed out; previous: the frame before it in the same list. The
// straight shifts and the port painters paint the entry's colour; the diagonal shifts take
// an entry index into seq and paint black for an index outside it.
void ShiftLeft(CFrameData& target, const CFrameData& previous, int l, int t, int r, int b, std::uint8_t wrap, int step,
               const ColorSeqEntry& entry);
void ShiftRight(CFrameData& target, const CFrameData& previous, int l, int t, int r, int b, std::uint8_t wrap, int step,
                const ColorSeqEntry& entry);
void ShiftUp(CFrameData& target, const CFrameData& previous, int l, int t, int r, int b, std::uint8_t wrap, int step,
             const ColorSeqEntry& entry);
void ShiftDown(CFrameData& target, const CFrameData& previous, int l, int t, int r, int b, std::uint8_t wrap, int step,
               const ColorSeqEntry& entry);
void ShiftLeftWY(CFrameDataWY& target, const CFrameDataWY& previous, int l, int t, int r, int b, std::uint8_t wrap,
                 int step, const ColorSeqEntry& entry);
void ShiftRightWY(CFrameDataWY& target, const CFrameDataWY& previous, int l, int t, int r, int b, std::uint8_t wrap,
                  int step, const ColorSeqEntry& entry);
void ShiftUpWY(CFrameDataWY& target, const CFrameDataWY& previous, int l, int t, int r, int b, std::uint8_t wrap,
               int step, const ColorSeqEntry& entry);
void ShiftDownWY(CFrameDataWY& target, const CFrameDataWY& previous, int l, int t, int r, int b, std::uint8_t wrap,
                 int step, const ColorSeqEntry& entry);

void ShiftLeftUp(CFrameData& target, const CFrameData& previous, int l, int t, int r, int b, std::uint8_t wrap,
                 int entryIndex, int step, std::span<const ColorSeqEntry> seq);
void ShiftLeftDown(CFrameData& target, const CFrameData& previous, int l, int t, int r, int b, std::uint8_t wrap,
                   int entryIndex, int step, std::span<const ColorSeqEntry> seq);
void ShiftRightUp(CFrameData& target, const CFrameData& previous, int l, int t, int r, int b, std::uint8_t wrap,
                  int entryIndex, int step, std::span<const ColorSeqEntry> seq);
void ShiftRightDown(CFrameData& target, const CFrameData& previous, int l, int t, int r, int b, std::uint8_t wrap,
                    int entryIndex, int step, std::span<const ColorSeqEntry> seq);
void ShiftLeftUpWY(CFrameDataWY& target, const CFrameDataWY& previous, int l, int t, int r, int b, std::uint8_t wrap,
                   int entryIndex, int step, std::span<const ColorSeqEntry> seq);
void ShiftLeftDownWY(CFrameDataWY& target, const CFrameDataWY& previous, int l, int t, int r, int b, std::uint8_t wrap,
                     int entryIndex, int step, std::span<const ColorSeqEntry> seq);
void ShiftRightUpWY(CFrameDataWY& target, const CFrameDataWY& previous, int l, int t, int r, int b, std::uint8_t wrap,
                    int entryIndex, int step, std::span<const ColorSeqEntry> seq);
void ShiftRightDownWY(CFrameDataWY& target, const CFrameDataWY& previous, int l, int t, int r, int b,
                      std::uint8_t wrap, int entryIndex, int step, std::span<const ColorSeqEntry> seq);

// The port painters over the controllers of g_ctrlData (or the ones given).
void ShiftInnerPort(CFrameData& target, const CFrameData& previous, const paint::LayoutGrid& grid, std::uint8_t wrap,
                    int step, const ColorSeqEntry& entry);
void ShiftInterPort(CFrameData& target, const CFrameData& previous, const paint::LayoutGrid& grid, std::uint8_t wrap,
                    int step, const ColorSeqEntry& entry);
void ShiftInnerPortWY(CFrameDataWY& target, const CFrameDataWY& previous, const paint::LayoutGrid& grid,
                      std::uint8_t wrap, int step, const ColorSeqEntry& entry);
void ShiftInterPortWY(CFrameDataWY& target, const CFrameDataWY& previous, const paint::LayoutGrid& grid,
                      std::uint8_t wrap, int step, const ColorSeqEntry& entry);

// wrap: its low 8 bits count.
void PaintPaths(const paint::PathList& paths, CFrameData& target, const CFrameData& previous, int wrap,
                std::uint8_t reverse, const ColorSeqEntry& entry);
void PaintPathsWY(const paint::PathList& paths, CFrameDataWY& target, const CFrameDataWY& previous, int wrap,
                  std::uint8_t reverse, const ColorSeqEntry& entry);
