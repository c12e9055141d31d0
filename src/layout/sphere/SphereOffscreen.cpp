/*
 * Draws the sphere into a framebuffer of its own and hands it back as an image. Make has to
 * succeed first: it leaves the context current and the framebuffer bound, and Draw relies on both
 * without setting them again.
 */
#include "layout/sphere/SphereOffscreen.h"

#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>

SphereOffscreenTarget::SphereOffscreenTarget() = default;

SphereOffscreenTarget::~SphereOffscreenTarget()
{
    // Freeing the framebuffer's GL objects needs their context current, so this happens before the
    // members are destroyed.
    if (m_fbo && m_context.makeCurrent(&m_surface)) {
        m_fbo.reset();
        m_context.doneCurrent();
    }
}

bool SphereOffscreenTarget::Make(int width, int height)
{
    QSurfaceFormat f;
    f.setVersion(2, 1);
    // The renderer uses glBegin and the matrix stack, which a core profile does not have.
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setDepthBufferSize(24);
    m_surface.setFormat(f);
    m_surface.create();
    m_context.setFormat(f);
    if (!m_context.create() || !m_context.makeCurrent(&m_surface))
        return false;
    // The depth attachment is what the renderer's depth test works on.
    m_fbo = std::make_unique<QOpenGLFramebufferObject>(width, height, QOpenGLFramebufferObject::Depth);
    if (!m_fbo->isValid() || !m_fbo->bind())
        return false;
    sphere_gl::Initialise();
    sphere_gl::SetProjection(width, height);
    sphere_gl::SetViewport(SphereViewportOf(width, height, 1.0f));
    return true;
}

void SphereOffscreenTarget::Draw(const SpherePicture& picture, const CSphereRings* rings, const float* transform)
{
    const std::array<float, 16> start = InitialSphereTransform();
    sphere_gl::Draw(picture, rings, transform ? transform : start.data());
}

QImage SphereOffscreenTarget::Image() const
{
    // Without a framebuffer the result is a null image.
    return m_fbo ? m_fbo->toImage() : QImage();
}
