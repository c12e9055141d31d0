#include "layout/sphere/SphereRenderer.h"

#include <GL/gl.h>

#include <algorithm>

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

void Draw(const SpherePicture& picture, const CSphereRings* rings, const float transform[16])
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (picture.body && rings)
        RenderSphere(picture, *rings, transform);
    glFinish();
}

namespace {

void Colour(const std::array<std::uint8_t, 3>& bgr)
{
    glColor3f(bgr[2] / 255.0f, bgr[1] / 255.0f, bgr[0] / 255.0f);
}

} // namespace

void RenderSphere(const SpherePicture& picture, const CSphereRings& rings, const float transform[16])
{
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -9.0f);
    glMultMatrixf(transform);
    const int rows = std::min(picture.height, rings.size());
    if (rows < 1 || picture.width < 1 || !picture.body) {
        glFlush();
        return;
    }
    for (int r = 0; r < rows; ++r) {
        const CRing& ring = rings[r];
        const int n = ring.m_count;
        if (n < 2 || ring.m_texCols.size() < std::size_t(n) || ring.m_corners.size() < std::size_t(n) * 6)
            continue;
        const std::uint8_t* row = picture.body + std::size_t(picture.height - 1 - r) * picture.stride;
        for (int i = 0; i < n; ++i) {
            const int next = i + 1 < n ? i + 1 : 0;
            Colour(SampleLed(ring.m_texCols[std::size_t(i)], row, picture.width));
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

} // namespace sphere_gl
