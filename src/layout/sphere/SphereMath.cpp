/*
 * Turns window points, zoom values and key codes into the numbers the sphere is drawn with. In a
 * drag, Click fixes the start vector and has to come before Drag, whose quaternion QuatToMatrix
 * makes into a 3x3 rotation; MulMatrix3 can join that to an earlier rotation, and
 * SetTransformRotation puts a rotation into a 4x4 transform. Only CArcBall keeps state between
 * calls; the free functions work on their arguments alone.
 */
#include "layout/sphere/SphereMath.h"

#include <Qt>

#include <algorithm>
#include <cmath>

CArcBall::CArcBall(float width, float height)
{
    SetBounds(width, height);
}

void CArcBall::SetBounds(float width, float height)
{
    // Both sides must be greater than 1, since a side of 1 divides by zero. At 800 the factor is 1
    // / 399.5, so pixel 0 maps to -1 and pixel 799 to 1.
    m_adjustWidth = 1.0f / ((width - 1.0f) * 0.5f);
    m_adjustHeight = 1.0f / ((height - 1.0f) * 0.5f);
}

void CArcBall::MapToSphere(const float point[2], float out[3]) const
{
    const float x = point[0] * m_adjustWidth - 1.0f;
    const float y = 1.0f - point[1] * m_adjustHeight;
    const float length = x * x + y * y;
    if (length > 1.0f) {
        const float norm = 1.0f / std::sqrt(length);
        out[0] = x * norm;
        out[1] = y * norm;
        out[2] = 0.0f;
    } else {
        out[0] = x;
        out[1] = y;
        out[2] = std::sqrt(1.0f - length);
    }
}

void CArcBall::Click(const float point[2])
{
    MapToSphere(point, m_start);
}

void CArcBall::Drag(const float point[2], float quat[4])
{
    MapToSphere(point, m_end);
    // m_start stays as Click left it, so the quaternion covers the whole drag so far, not the step
    // since the last call.
    if (!quat)
        return;
    const float p[3] = {m_start[1] * m_end[2] - m_start[2] * m_end[1], m_start[2] * m_end[0] - m_start[0] * m_end[2],
                        m_start[0] * m_end[1] - m_start[1] * m_end[0]};
    // For unit vectors at an angle t the cross product has length sin t and the dot product is cos
    // t, so the quaternion turns by 2t: vectors 30 degrees apart turn the sphere by 60. Opposite
    // vectors have no cross product either and end in the zero quaternion.
    if (std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) > 1e-5f) {
        quat[0] = p[0];
        quat[1] = p[1];
        quat[2] = p[2];
        quat[3] = m_start[0] * m_end[0] + m_start[1] * m_end[1] + m_start[2] * m_end[2];
    } else {
        quat[0] = quat[1] = quat[2] = quat[3] = 0.0f;
    }
}

void QuatToMatrix(const float q[4], float m[9])
{
    const float n = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    // Dividing by the squared length lets a quaternion of another length than 1 still give a pure
    // rotation.
    const float s = n > 0.0f ? 2.0f / n : 0.0f;
    const float xs = q[0] * s, ys = q[1] * s, zs = q[2] * s;
    const float wx = q[3] * xs, wy = q[3] * ys, wz = q[3] * zs;
    const float xx = q[0] * xs, xy = q[0] * ys, xz = q[0] * zs;
    const float yy = q[1] * ys, yz = q[1] * zs, zz = q[2] * zs;
    m[0] = 1.0f - (yy + zz);
    m[1] = xy + wz;
    m[2] = xz - wy;
    m[3] = xy - wz;
    m[4] = 1.0f - (xx + zz);
    m[5] = yz + wx;
    m[6] = xz + wy;
    m[7] = yz - wx;
    m[8] = 1.0f - (xx + yy);
}

void MulMatrix3(float m[9], const float other[9])
{
    float r[9];
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r[c * 3 + row] =
                m[0 * 3 + row] * other[c * 3 + 0] + m[1 * 3 + row] * other[c * 3 + 1] + m[2 * 3 + row] * other[c * 3 + 2];
    // Stored only after all nine sums, because every column of r reads the whole of m. For the
    // same reason other may be m itself.
    std::copy(r, r + 9, m);
}

void SetTransformRotation(float t[16], const float rot[9])
{
    float sum = 0.0f;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            sum += t[c * 4 + r] * t[c * 4 + r];
    // Three columns of length s sum to 3 x s x s: a scale of 2 gives 12, and sqrt(12 / 3) is 2
    // again.
    const float s = std::sqrt(sum / 3.0f);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            t[c * 4 + r] = rot[c * 3 + r] * s;
}

std::array<float, 16> InitialSphereTransform()
{
    std::array<float, 16> t{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    t[5] = 0;
    t[6] = -1;
    t[9] = 1;
    t[10] = 0;
    return t;
}

std::array<float, 9> IdentityRotation()
{
    return {1, 0, 0, 0, 1, 0, 0, 0, 1};
}

std::array<float, 9> InitialSphereRotation()
{
    std::array<float, 9> r = IdentityRotation();
    // The same quarter turn as in InitialSphereTransform, at the 3x3 indices; the two must change
    // together.
    r[4] = 0;
    r[5] = -1;
    r[7] = 1;
    r[8] = 0;
    return r;
}

float HoldSphereZoom(float zoom)
{
    // std::clamp would let NaN through to the int conversions of SphereViewportOf; NaN and minus
    // infinity become 1.
    if (!std::isfinite(zoom))
        return zoom > 0 ? kSphereZoomMax : 1.0f;
    return std::clamp(zoom, kSphereZoomMin, kSphereZoomMax);
}

SphereViewport SphereViewportOf(int cx, int cy, float zoom)
{
    const double z = HoldSphereZoom(zoom);
    // Zoom 2 on 800 x 600 gives x -400, y -300, width 1600 and height 1200.
    return {static_cast<int>((1.0 - z) * cx * 0.5), static_cast<int>(cy * (1.0 - z) * 0.5), static_cast<int>(z * cx),
            static_cast<int>(z * cy)};
}

SphereKey SphereKeyOf(int qtKey, bool keypad)
{
    switch (qtKey) {
    case Qt::Key_Escape: return SphereKey::FrameView;
    case Qt::Key_Home: return SphereKey::Home;
    case Qt::Key_Left: return SphereKey::Left;
    case Qt::Key_Up: return SphereKey::Up;
    case Qt::Key_Right: return SphereKey::Right;
    case Qt::Key_Down: return SphereKey::Down;
    case Qt::Key_F1: return SphereKey::Help;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return keypad ? SphereKey::None : SphereKey::ZoomIn;
    case Qt::Key_Minus: return keypad ? SphereKey::None : SphereKey::ZoomOut;
    default: return SphereKey::None;
    }
}

bool ArrowDragTarget(SphereKey key, float point[2])
{
    // Written before the switch, so a key that is no arrow still leaves the drag's start in point.
    point[0] = kArrowDragFrom[0];
    point[1] = kArrowDragFrom[1];
    switch (key) {
    case SphereKey::Left: point[0] -= 10; return true;
    case SphereKey::Up: point[1] -= 10; return true;
    case SphereKey::Right: point[0] += 10; return true;
    case SphereKey::Down: point[1] += 10; return true;
    default: return false;
    }
}
