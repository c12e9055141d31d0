#pragma once
// The sphere model: in a sphere layout every grid row is one latitude ring of lamps on the unit
// sphere, and row j holds as many lamps (LEDs) as its count in the layout view's per-row
// counts. g_sphereRings holds one CRing per grid row, built by BuildSphereRings; the sphere
// view draws it, the card output maps its lamps through it and the Sphere panel moves colours
// along it.
//
// The layout of the ring data is fixed (other code walks it directly):
//   m_corners  6 doubles per LED: the lower corner (x, y, z) at the ring's lower latitude, then
//              the upper corner (x, y, z) at its upper latitude, both at the LED's start angle;
//   m_centers  3 doubles per LED: the centre at the middle latitude, half an LED step further;
//   m_texCols  1 float per LED: the frame column (fractional) whose colour the LED shows,
//              i x cols / n computed in double and stored as float;
//   m_count    the LED count n (i16), m_first the index of the ring's first LED when the LEDs
//              of all rings are counted in ring order (i32).
// Rings are compacted: ring k is the k-th grid row with a count of 1 or more, counted from
// row 0; rings after the last such row are empty. m_gridRow says which grid row a ring came
// from (-1 for an empty ring); when every row has LEDs (every layout the New command makes)
// ring k is grid row k.
//
// Geometry: ring j spans z from -1 + j x 2 / rows (by repeated addition of the step) to the
// next boundary (held to 1.0); ring 0 lies at the south pole (z = -1). LED i of a ring of n
// starts at the angle a = (n - i) x 2 pi / n, so LED 0 starts at 2 pi (the +x direction) and
// the LEDs follow the ring in the direction of decreasing angle; the centre lies at
// (n - i - 0.5) x 2 pi / n.
//
// Colours: an LED shows the pixel of its column's integer part c when the fraction is below
// 0.475, pixel c + 1 when it is above 0.525, and in between the per-channel average
// (a + b) >> 1 of the two. Ring r reads picture row r counted from the top of the picture,
// that is stored body row (frame height - 1 - r). Every lookup is bounded by the frame's own
// size: columns are held to the frame's width, rings past its height read nothing.
#include "core/model/FrameData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CRing {
public:
    CRing() = default;
    virtual ~CRing();
    CRing(CRing&&) noexcept = default;
    CRing& operator=(CRing&&) noexcept = default;

    // Sets the count; for n >= 1 sizes the three arrays for n LEDs (zero-filled, the builder
    // fills them); n < 1 gives an empty ring without arrays.
    void Allocate(std::int16_t n);

    // The LED's lower and upper corner (3 doubles each) and its centre; i in 0 .. m_count - 1.
    const double* Lower(int i) const { return &m_corners[std::size_t(i) * 6]; }
    const double* Upper(int i) const { return &m_corners[std::size_t(i) * 6 + 3]; }
    const double* Center(int i) const { return &m_centers[std::size_t(i) * 3]; }

    std::vector<double> m_corners;
    std::vector<double> m_centers;
    std::vector<float> m_texCols;
    std::int16_t m_count = 0;
    std::int32_t m_first = 0;
    // The grid row the ring was built from, -1 for an empty ring.
    std::int32_t m_gridRow = -1;
};

// The rings of one sphere layout: one per grid row (the compacted order above).
class CSphereRings {
public:
    CSphereRings() = default;
    CSphereRings(int gridRows, int gridCols) : m_rings(std::size_t(gridRows > 0 ? gridRows : 0)), m_gridRows(gridRows > 0 ? gridRows : 0), m_gridCols(gridCols) {}

    int size() const { return static_cast<int>(m_rings.size()); }
    bool empty() const { return m_rings.empty(); }
    // Ring k, or null when k is outside the array.
    const CRing* Ring(int k) const { return k >= 0 && k < size() ? &m_rings[std::size_t(k)] : nullptr; }
    CRing* Ring(int k) { return k >= 0 && k < size() ? &m_rings[std::size_t(k)] : nullptr; }
    const CRing& operator[](int k) const { return m_rings[std::size_t(k)]; }
    CRing& operator[](int k) { return m_rings[std::size_t(k)]; }
    auto begin() const { return m_rings.begin(); }
    auto end() const { return m_rings.end(); }
    // The number of LEDs of all rings.
    std::int64_t LedCount() const;
    // The grid the rings were built for.
    int GridRows() const { return m_gridRows; }
    int GridCols() const { return m_gridCols; }

private:
    std::vector<CRing> m_rings;
    int m_gridRows = 0;
    int m_gridCols = 0;
};

// The sphere model of the current sphere layout; null before the first sphere layout. A flat
// layout leaves it as it was.
extern std::unique_ptr<CSphereRings> g_sphereRings;

// The rings of a grid of rows x cols (both taken as signed 16-bit values) with the lamp counts
// per row (a row past the list has none). Rows below 1, or columns below 1, give an empty
// model (no rings).
std::unique_ptr<CSphereRings> MakeSphereRings(int rows, int cols, std::span<const std::int16_t> rowLeds);
// Rebuilds g_sphereRings by MakeSphereRings (the layout view calls it after loading a sphere
// layout and after its New command made one).
void BuildSphereRings(int rows, int cols, std::span<const std::int16_t> rowLeds);
// Start state for tests: no model.
void ResetSphereModel();

// The pixels an LED of frame column texCol shows in a row of width pixels: left == right for
// one pixel, right == left + 1 (or the last pixel twice at the frame's edge) for the average.
// Both held to 0 .. width - 1; width < 1 gives left = right = -1.
struct LedPixels {
    int left = -1;
    int right = -1;
    bool average() const { return left != right; }
};
LedPixels LedPixelsOf(float texCol, int width);
// The colour (B, G, R) of the LED from a stored body row of width pixels (3 bytes each).
std::array<std::uint8_t, 3> SampleLed(float texCol, const std::uint8_t* row, int width);

// The Sphere panel's access to one LED of ring ring, index index, in a 24-bit frame with a
// body (ring r on stored row height - 1 - r). Get gives false for an LED or ring outside the
// model or the frame, or a frame without a body; Set writes the one pixel, or both pixels of an
// average, and changes nothing in those cases.
bool GetSpherePixel(const CFrameData& frame, const CSphereRings& rings, int ring, int index, std::uint8_t bgr[3]);
bool SetSpherePixel(CFrameData& frame, const CSphereRings& rings, int ring, int index, const std::uint8_t bgr[3]);
