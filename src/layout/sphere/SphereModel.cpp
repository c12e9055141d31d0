/*
 * Builds the rings of a sphere layout from the lamp counts and finds the frame pixels behind each
 * lamp. MakeSphereRings computes corners, centres and frame columns once; later lookups go from
 * ring and index through LocateLed to a stored row and a column, and LedPixelsOf turns the column
 * into one or two pixels. Reading and writing share that path, so both reach the same pixels.
 */
#include "layout/sphere/SphereModel.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<CSphereRings> g_sphereRings;

CRing::~CRing() = default;

void CRing::Allocate(std::int16_t n)
{
    // A negative count is stored as 0, so the sizes below cannot wrap. assign also clears what an
    // earlier, longer ring left behind.
    m_count = n < 1 ? std::int16_t{0} : n;
    const std::size_t leds = std::size_t(m_count);
    m_corners.assign(leds * 6, 0.0);
    m_centers.assign(leds * 3, 0.0);
    m_texCols.assign(leds, 0.0f);
}

std::int64_t CSphereRings::LedCount() const
{
    std::int64_t n = 0;
    for (const CRing& r : m_rings)
        n += r.m_count;
    return n;
}

std::unique_ptr<CSphereRings> MakeSphereRings(int rows, int cols, std::span<const std::int16_t> rowLeds)
{
    // The narrowing decides the outcome for large values: 40000 becomes -25536 and gives the empty
    // model.
    const int r16 = static_cast<std::int16_t>(rows);
    const int c16 = static_cast<std::int16_t>(cols);
    if (r16 < 1 || c16 < 1)
        return std::make_unique<CSphereRings>();
    auto model = std::make_unique<CSphereRings>(r16, c16);
    constexpr double kTwoPi = 6.28318530717958;
    const double step = 2.0 / r16;
    double z = -1.0;
    int k = 0;
    std::int32_t first = 0;
    for (int j = 0; j < r16; ++j) {
        const double z0 = z;
        double z1 = z0 + step;
        if (z1 > 1.0)
            z1 = 1.0;
        const double zm = z1 - step / 2;
        // A row without lamps still moves z on but takes no ring: counts 0, 8, 8 put grid row 1 in
        // ring 0 and grid row 2 in ring 1, and ring 2 stays empty.
        const int n = std::size_t(j) < rowLeds.size() ? rowLeds[std::size_t(j)] : 0;
        if (n >= 1) {
            // Rounding can take 1 - z * z just below zero at a pole, where the root would be NaN.
            const double r0 = std::sqrt(std::max(0.0, 1 - z0 * z0));
            const double r1 = std::sqrt(std::max(0.0, 1 - z1 * z1));
            const double rm = std::sqrt(std::max(0.0, 1 - zm * zm));
            CRing& ring = (*model)[k];
            ring.Allocate(static_cast<std::int16_t>(n));
            ring.m_gridRow = j;
            const double d = kTwoPi / n;
            for (int i = 0; i < n; ++i) {
                // With n = 4, LED 0 starts at 2 pi with its centre at 7 pi / 4, and LED 1 starts
                // at 3 pi / 2.
                const double a = (n - i) * d;
                const double b = (n - i - 0.5) * d;
                double* c = &ring.m_corners[std::size_t(i) * 6];
                c[0] = r0 * std::cos(a);
                c[1] = r0 * std::sin(a);
                c[2] = z0;
                c[3] = r1 * std::cos(a);
                c[4] = r1 * std::sin(a);
                c[5] = z1;
                double* m = &ring.m_centers[std::size_t(i) * 3];
                m[0] = rm * std::cos(b);
                m[1] = rm * std::sin(b);
                m[2] = zm;
                // With 16 LEDs on 8 columns, LED 1 gets 0.5, between columns 0 and 1.
                ring.m_texCols[std::size_t(i)] = static_cast<float>(double(i) * c16 / n);
            }
            ring.m_first = first;
            first += n;
            ++k;
        }
        // The next ring starts from this very double. Seam::Take in the renderer compares the
        // shared edge with !=, so a boundary computed afresh could differ in its last bit and lose
        // the seam.
        z = z1;
        if (z1 >= 1.0)
            break;
    }
    return model;
}

void BuildSphereRings(int rows, int cols, std::span<const std::int16_t> rowLeds)
{
    // The old model is destroyed here, so ring and corner pointers taken from it are no longer
    // valid.
    g_sphereRings = MakeSphereRings(rows, cols, rowLeds);
}

void ResetSphereModel()
{
    g_sphereRings.reset();
}

LedPixels LedPixelsOf(float texCol, int width)
{
    LedPixels p;
    if (width < 1)
        return p;
    // Truncation toward zero, then the fraction in single precision, as the columns are kept.
    const float u = std::isfinite(texCol) ? std::clamp(texCol, -1.0f, float(width)) : 0.0f;
    // u is already held to -1 .. width, which keeps this conversion within int for a stray column.
    const int c = static_cast<int>(u);
    const float f = u - static_cast<float>(c);
    const auto hold = [width](int x) { return std::clamp(x, 0, width - 1); };
    // Column 2.3 gives pixel 2, 2.7 gives pixel 3 and 2.5 gives both. At width 8, column 7.5 gives
    // pixel 7 twice.
    if (f < 0.475f)
        p.left = p.right = hold(c);
    else if (f > 0.525f)
        p.left = p.right = hold(c + 1);
    else {
        p.left = hold(c);
        p.right = hold(c + 1);
    }
    return p;
}

std::array<std::uint8_t, 3> SampleLed(float texCol, const std::uint8_t* row, int width)
{
    const LedPixels p = LedPixelsOf(texCol, width);
    if (!row || p.left < 0)
        return {0, 0, 0};
    const std::uint8_t* a = row + std::size_t(p.left) * 3;
    const std::uint8_t* b = row + std::size_t(p.right) * 3;
    // The sums are made in int, so 255 + 255 does not wrap. When both pixels are the same one, its
    // value comes back exactly.
    return {std::uint8_t((a[0] + b[0]) >> 1), std::uint8_t((a[1] + b[1]) >> 1), std::uint8_t((a[2] + b[2]) >> 1)};
}

namespace {

// The LED's ring and stored row in the frame, or false when either is missing.
bool LocateLed(const CFrameData& frame, const CSphereRings& rings, int ring, int index, int& storedRow, float& texCol)
{
    const CRing* r = rings.Ring(ring);
    if (!r || index < 0 || index >= r->m_count || std::size_t(index) >= r->m_texCols.size() || !frame.HasBody())
        return false;
    if (ring >= frame.Height() || frame.Width() < 1)
        return false;
    // Ring 0 lies at the top of the picture, which is the last stored row: row 15 at height 16.
    storedRow = frame.Height() - 1 - ring;
    texCol = r->m_texCols[std::size_t(index)];
    return true;
}

} // namespace

bool GetSpherePixel(const CFrameData& frame, const CSphereRings& rings, int ring, int index, std::uint8_t bgr[3])
{
    int y = 0;
    float u = 0;
    if (!LocateLed(frame, rings, ring, index, y, u))
        return false;
    const auto c = SampleLed(u, frame.Row(y), frame.Width());
    std::copy(c.begin(), c.end(), bgr);
    return true;
}

bool SetSpherePixel(CFrameData& frame, const CSphereRings& rings, int ring, int index, const std::uint8_t bgr[3])
{
    int y = 0;
    float u = 0;
    if (!LocateLed(frame, rings, ring, index, y, u))
        return false;
    const LedPixels p = LedPixelsOf(u, frame.Width());
    std::uint8_t* row = frame.Row(y);
    // Both pixels get the same colour, so GetSpherePixel reads back exactly what was set. Other
    // LEDs that show either pixel change too: at 16 LEDs on 8 columns, setting LED 1 also
    // recolours LEDs 0 and 2.
    std::copy(bgr, bgr + 3, row + std::size_t(p.left) * 3);
    std::copy(bgr, bgr + 3, row + std::size_t(p.right) * 3);
    return true;
}
