#pragma once
// The sphere view's arithmetic, without a window or GL: the trackball, rotations as quaternions
// and column-major matrices (element [c x n + r] is row r of column c, as GL takes them), the
// zoomed viewport and the keys.
#include <array>
#include <cstdint>

// Maps window points onto a unit sphere for turning by dragging.
class CArcBall {
public:
    CArcBall(float width, float height);
    // adjust = 1 / ((size - 1) x 0.5) for both sides.
    void SetBounds(float width, float height);
    // x = px x adjustWidth - 1, y = 1 - py x adjustHeight; inside the circle (x, y, sqrt(1 - L)),
    // outside it the point on the rim (z = 0).
    void MapToSphere(const float point[2], float out[3]) const;
    // The start vector of a drag.
    void Click(const float point[2]);
    // The end vector; when quat is not null, the rotation from the start to the end vector:
    // (start x end, start . end), or all zero when the cross product is not longer than 1e-5.
    void Drag(const float point[2], float quat[4]);

    float m_start[3] = {0, 0, 0};
    float m_end[3] = {0, 0, 0};
    float m_adjustWidth = 0;
    float m_adjustHeight = 0;
};

// The 3x3 rotation of a quaternion (x, y, z, w); the zero quaternion gives the identity.
void QuatToMatrix(const float quat[4], float m[9]);
// m becomes m x other.
void MulMatrix3(float m[9], const float other[9]);
// The upper-left 3x3 part of the transform becomes rot scaled by the transform's present scale
// (the root mean square of the part's columns); the fourth row and column stay.
void SetTransformRotation(float transform[16], const float rot[9]);

// The starting orientation: a quarter turn about x, taking a model point (x, y, z) to
// (x, z, -y), so that the rings' axis runs from the bottom of the screen to the top.
std::array<float, 16> InitialSphereTransform();
std::array<float, 9> InitialSphereRotation();
std::array<float, 9> IdentityRotation();

// The zoom factor of one key press, and the range the zoom is held to (beyond it the viewport
// would leave the integers GL takes).
constexpr float kSphereZoomStep = 1.2f;
constexpr float kSphereZoomMin = 1.0f / 1000.0f;
constexpr float kSphereZoomMax = 1000.0f;
float HoldSphereZoom(float zoom);

// The viewport of a client area of cx x cy at a zoom: the picture scaled about the centre.
struct SphereViewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const SphereViewport&) const = default;
};
SphereViewport SphereViewportOf(int cx, int cy, float zoom);

// What a key does in the sphere view.
enum class SphereKey { None, FrameView, Home, Left, Up, Right, Down, Help, ZoomIn, ZoomOut };
// qtKey: a Qt::Key value; keypad: the key came from the numeric pad (only the main keyboard's
// + and - zoom).
SphereKey SphereKeyOf(int qtKey, bool keypad);
// The point a drag with an arrow key ends at: from (400, 400) ten pixels in the arrow's
// direction (the trackball's bounds are 800 x 800).
constexpr float kArrowDragFrom[2] = {400.0f, 400.0f};
bool ArrowDragTarget(SphereKey key, float point[2]);

// The trackball's fixed bounds.
constexpr float kArcBallSize = 800.0f;
