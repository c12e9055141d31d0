#pragma once
// The sphere drawn without a window: a compatibility context current on an offscreen surface,
// drawing into a framebuffer with depth of a given size (the benchmarks and the render checks
// use it; a picture at another size than the view's, such as for a page, could too).
#include "layout/sphere/SphereRenderer.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <memory>

class QOpenGLFramebufferObject;

class SphereOffscreenTarget {
public:
    SphereOffscreenTarget();
    ~SphereOffscreenTarget();
    SphereOffscreenTarget(const SphereOffscreenTarget&) = delete;
    SphereOffscreenTarget& operator=(const SphereOffscreenTarget&) = delete;

    // Makes the context and a framebuffer of width x height current, with the view's
    // projection and the full viewport; false when the machine gives no GL context.
    bool Make(int width, int height);
    // One picture as the view draws it (transform null: the starting orientation).
    void Draw(const SpherePicture& picture, const CSphereRings* rings, const float* transform = nullptr);
    // The framebuffer as an image (top row first).
    QImage Image() const;

private:
    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
};
