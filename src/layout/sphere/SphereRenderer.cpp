#include "layout/sphere/SphereRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The rings a picture shows: as many as it has rows.
int DrawnRings(const SpherePicture& picture, const CSphereRings& rings)
{
    if (!picture.body || picture.width < 1)
        return 0;
    return std::max(0, std::min(picture.height, rings.size()));
}

// A ring that draws: two LEDs or more, with its arrays.
bool Drawable(const CRing& ring)
{
    const std::size_t n = ring.m_count > 0 ? std::size_t(ring.m_count) : 0;
    return n >= 2 && ring.m_texCols.size() >= n && ring.m_corners.size() >= n * 6;
}

const std::uint8_t* StoredRow(const SpherePicture& picture, int ring)
{
    return picture.body + std::size_t(picture.height - 1 - ring) * picture.stride;
}

constexpr double kTwoPi = 6.28318530717958647692;

// The longitude of a corner in [0, 2 pi).
double LongitudeOf(const double* corner)
{
    const double a = std::atan2(corner[1], corner[0]);
    return a < 0.0 ? a + kTwoPi : a;
}

// The corners of a neighbouring ring on the edge this ring shares with it, by longitude. Two
// rings of different lamp counts meet at corners that only one of them has; each LED's quad
// takes in the other ring's corners along its edge, so that both draw the very same points
// there and no gap opens between their edges.
struct Seam {
    std::vector<std::pair<double, const double*>> corners; // ascending longitude

    void Take(const CRing* other, bool upperOfOther, double z)
    {
        corners.clear();
        if (!other || !Drawable(*other))
            return;
        const int n = other->m_count;
        // Rings that do not touch (a row without lamps between them) share no edge.
        const double* first = upperOfOther ? other->Upper(0) : other->Lower(0);
        if (first[2] != z)
            return;
        corners.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            const double* c = upperOfOther ? other->Upper(i) : other->Lower(i);
            corners.emplace_back(LongitudeOf(c), c);
        }
        std::sort(corners.begin(), corners.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // The corners strictly between longitudes from and to (from > to, going down), in that
    // order; `to` may be 0 for the edge that closes the ring at 2 pi.
    template <class F>
    void Between(double from, double to, F&& emit) const
    {
        constexpr double kApart = 1e-9;
        auto it = std::lower_bound(corners.begin(), corners.end(), from - kApart,
                                   [](const auto& c, double v) { return c.first < v; });
        while (it != corners.begin()) {
            --it;
            if (it->first <= to + kApart)
                break;
            emit(it->second);
        }
    }
};

} // namespace

namespace sphere_gl {

void Initialise()
{
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void SetProjection(int cx, int cy)
{
    if (cy <= 0 || cx <= 0)
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = double(cy) / double(cx);
    glFrustum(-1.1, 1.1, -1.1 * aspect, 1.1 * aspect, 5.0, 9.0);
    glMatrixMode(GL_MODELVIEW);
}

void SetViewport(const SphereViewport& vp)
{
    glViewport(vp.x, vp.y, std::max(vp.width, 0), std::max(vp.height, 0));
}

void Clear()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void PlaceSphere(const float transform[16])
{
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -9.0f);
    glMultMatrixf(transform);
}


void RenderSphere(const SpherePicture& picture, const CSphereRings& rings, const float transform[16])
{
    PlaceSphere(transform);
    const int drawn = DrawnRings(picture, rings);
    Seam below, above;
    std::vector<const double*> lowerRun;
    for (int r = 0; r < drawn; ++r) {
        const CRing& ring = rings[r];
        if (!Drawable(ring))
            continue;
        const int n = ring.m_count;
        const std::uint8_t* row = StoredRow(picture, r);
        below.Take(r > 0 ? &rings[r - 1] : nullptr, true, ring.Lower(0)[2]);
        above.Take(r + 1 < drawn ? &rings[r + 1] : nullptr, false, ring.Upper(0)[2]);
        for (int i = 0; i < n; ++i) {
            const int next = i + 1 < n ? i + 1 : 0;
            // LED i spans the longitudes from its own corner down to the next one's (the last
            // LED down to 0, where the ring closes).
            const double from = i == 0 ? kTwoPi : LongitudeOf(ring.Lower(i));
            const double to = next == 0 ? 0.0 : LongitudeOf(ring.Lower(next));
            const auto bgr = SampleLed(ring.m_texCols[std::size_t(i)], row, picture.width);
            glColor3f(bgr[2] / 255.0f, bgr[1] / 255.0f, bgr[0] / 255.0f);
            glBegin(GL_POLYGON);
            glVertex3dv(ring.Lower(i));
            glVertex3dv(ring.Upper(i));
            above.Between(from, to, [](const double* c) { glVertex3dv(c); });
            glVertex3dv(ring.Upper(next));
            glVertex3dv(ring.Lower(next));
            // Back along the lower edge: the corners of the ring below, from `to` up to `from`.
            lowerRun.clear();
            below.Between(from, to, [&](const double* c) { lowerRun.push_back(c); });
            for (auto it = lowerRun.rbegin(); it != lowerRun.rend(); ++it)
                glVertex3dv(*it);
            glEnd();
        }
    }
    glFlush();
}

void Draw(const SpherePicture& picture, const CSphereRings* rings, const float transform[16])
{
    Clear();
    if (picture.body && rings)
        RenderSphere(picture, *rings, transform);
    glFinish();
}

} // namespace sphere_gl
