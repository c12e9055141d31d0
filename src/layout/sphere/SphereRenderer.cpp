#include "layout/sphere/SphereRenderer.h"

#include <GL/gl.h>

#include <algorithm>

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
    for (int r = 0; r < drawn; ++r) {
        const CRing& ring = rings[r];
        if (!Drawable(ring))
            continue;
        const int n = ring.m_count;
        const std::uint8_t* row = StoredRow(picture, r);
        for (int i = 0; i < n; ++i) {
            const int next = i + 1 < n ? i + 1 : 0;
            const auto bgr = SampleLed(ring.m_texCols[std::size_t(i)], row, picture.width);
            glColor3f(bgr[2] / 255.0f, bgr[1] / 255.0f, bgr[0] / 255.0f);
            glBegin(GL_POLYGON);
            glVertex3dv(ring.Lower(i));
            glVertex3dv(ring.Upper(i));
            glVertex3dv(ring.Upper(next));
            glVertex3dv(ring.Lower(next));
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
