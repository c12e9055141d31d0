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


void RenderSphereImmediate(const SpherePicture& picture, const CSphereRings& rings, const float transform[16])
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

} // namespace sphere_gl

void SphereRenderer::Draw(const SpherePicture& picture, const CSphereRings* rings, const float transform[16])
{
    sphere_gl::Clear();
    if (picture.body && rings)
        RenderSphere(picture, *rings, transform);
    glFinish();
}

void SphereRenderer::BuildMesh(const CSphereRings& rings)
{
    m_vertices.clear();
    m_ringFirst.assign(1, 0);
    int leds = 0;
    for (int r = 0; r < rings.size(); ++r) {
        const CRing& ring = rings[r];
        if (Drawable(ring)) {
            const int n = ring.m_count;
            for (int i = 0; i < n; ++i) {
                const int next = i + 1 < n ? i + 1 : 0;
                for (const double* corner : {ring.Lower(i), ring.Upper(i), ring.Upper(next), ring.Lower(next)})
                    for (int a = 0; a < 3; ++a)
                        m_vertices.push_back(static_cast<float>(corner[a]));
            }
            leds += n;
        }
        m_ringFirst.push_back(leds);
    }
    m_colours.assign(m_vertices.size(), 0);
    m_serial = rings.Serial();
}

void SphereRenderer::RenderSphere(const SpherePicture& picture, const CSphereRings& rings, const float transform[16])
{
    sphere_gl::PlaceSphere(transform);
    if (m_serial != rings.Serial())
        BuildMesh(rings);
    const int drawn = DrawnRings(picture, rings);
    // The LEDs of the drawn rings are the first ones of the arrays.
    const int leds = m_ringFirst[std::size_t(drawn)];
    for (int r = 0; r < drawn; ++r) {
        const CRing& ring = rings[r];
        if (!Drawable(ring))
            continue;
        const std::uint8_t* row = StoredRow(picture, r);
        std::uint8_t* out = m_colours.data() + std::size_t(m_ringFirst[std::size_t(r)]) * 12;
        for (int i = 0; i < ring.m_count; ++i, out += 12) {
            const auto bgr = SampleLed(ring.m_texCols[std::size_t(i)], row, picture.width);
            for (int v = 0; v < 4; ++v) {
                out[v * 3] = bgr[2];
                out[v * 3 + 1] = bgr[1];
                out[v * 3 + 2] = bgr[0];
            }
        }
    }
    if (leds > 0) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, m_vertices.data());
        glColorPointer(3, GL_UNSIGNED_BYTE, 0, m_colours.data());
        glDrawArrays(GL_QUADS, 0, leds * 4);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glFlush();
}
