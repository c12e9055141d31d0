#pragma once
// The GL calls of the sphere view, on whatever context is current (the view's widget, or an
// offscreen surface in tests and benchmarks): fixed-function GL of a compatibility context,
// no toolkit types.
//
// One four-corner polygon per LED: LED i of a ring goes through its lower and upper corner and
// the upper and lower corner of LED i + 1 (the last LED closes the ring with LED 0), in the
// LED's sampled colour; rings of fewer than two LEDs draw nothing. Depth testing hides the far
// half; no lighting, texture or culling. Ring r takes picture row r counted from the top (stored
// row height - 1 - r); rings past the picture's height are not drawn and columns are held to its
// width.
//
// The polygons go one by one in immediate mode. (Vertex arrays of the fixed geometry, with only
// the colours filled per picture, gave the same picture but no speed on Mesa's software
// renderer, whose cost is the rasterising; see the draw benchmark.)
#include "layout/sphere/SphereMath.h"
#include "layout/sphere/SphereModel.h"

#include <cstddef>
#include <cstdint>

// A 24-bit picture to draw: a bottom-up body of width x height pixels with its row stride.
struct SpherePicture {
    const std::uint8_t* body = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
};

namespace sphere_gl {

// Context set-up: clear depth 1.0, depth test on, the model-view matrix selected.
void Initialise();
// The projection of a client area of cx x cy: frustum x -1.1 .. 1.1, y -1.1 cy/cx .. 1.1 cy/cx,
// near 5, far 9 (the sphere's centre lies on the far plane, so only its near half is drawn).
void SetProjection(int cx, int cy);
void SetViewport(const SphereViewport& vp);
// Clears colour and depth to black and loads the model-view identity.
void Clear();
// The model-view matrix of the sphere: at (0, 0, -9), turned by the transform.
void PlaceSphere(const float transform[16]);
// The rings (places the sphere itself; glFlush at the end).
void RenderSphere(const SpherePicture& picture, const CSphereRings& rings, const float transform[16]);
// One picture: clear, then, when there is a picture with a body and a model, the sphere;
// glFinish at the end.
void Draw(const SpherePicture& picture, const CSphereRings* rings, const float transform[16]);

} // namespace sphere_gl
