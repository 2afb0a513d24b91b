/*
 * Does the geometry of mouse drags: window points become vectors on a unit sphere or points on a
 * plane in eye space, and an eye point is projected back to the window. The functions keep no
 * state and need no current context, since GLU computes from the matrices passed in.
 */
#include "graphics/opengl/Trackball.h"

#include <GL/glu.h>

#include <cmath>

namespace Orvik::GUI::OpenGL
{
namespace
{
constexpr float kTrackballShortest = 4.37114e-5f;

constexpr std::array<double, 16> kIdentity = {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0,
                                              0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
} // namespace

CVector3 SphereVector(float x, float y, float centreX, float centreY, const Core::C2DSize& deviceSize)
{
    if (deviceSize.width <= 1 || deviceSize.height <= 1)
    {
        return {};
    }
    CVector3 v;
    // With a width of 801 and the centre at 400, x = 800 gives 1 and x = 0 gives -1.
    v.x = (x - centreX) * 2.0f / static_cast<float>(deviceSize.width - 1);
    v.y = (y - centreY) * -2.0f / static_cast<float>(deviceSize.height - 1);
    const float rest = 1.0f - v.x * v.x - v.y * v.y;
    v.z = rest > 0.0f ? std::sqrt(rest) : 0.0f;
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= kTrackballShortest)
    {
        return {};
    }
    return {v.x / length, v.y / length, v.z / length};
}

CVector3 PointOnViewPlane(const Core::C2DPoint& point, float depth, const CViewProjection& view)
{
    double nearX = 0.0;
    double nearY = 0.0;
    double nearZ = 0.0;
    double farX = 0.0;
    double farY = 0.0;
    double farZ = 0.0;
    const auto x = static_cast<double>(static_cast<float>(point.x));
    const auto y = static_cast<double>(static_cast<float>(point.y));
    // Window depths 0 and 1 give the ends of the ray on the near and far planes.
    if (gluUnProject(x, y, 0.0, kIdentity.data(), view.projection.data(), view.viewport.data(), &nearX,
                     &nearY, &nearZ) != GL_TRUE ||
        gluUnProject(x, y, 1.0, kIdentity.data(), view.projection.data(), view.viewport.data(), &farX, &farY,
                     &farZ) != GL_TRUE ||
        nearZ == farZ)
    {
        return {0.0f, 0.0f, depth};
    }
    // With ends at z = -1 and z = -101, a depth of -51 gives t = 0.5, halfway along. t is not
    // clamped, so the plane may lie beyond either end.
    const auto t = static_cast<float>((nearZ - depth) / (nearZ - farZ));
    return {static_cast<float>((farX - nearX) * t + nearX), static_cast<float>((farY - nearY) * t + nearY),
            depth};
}

bool ProjectToWindow(const CVector3& point, const CViewProjection& view, int height, float& x, float& y)
{
    double windowX = 0.0;
    double windowY = 0.0;
    double windowZ = 0.0;
    if (gluProject(point.x, point.y, point.z, kIdentity.data(), view.projection.data(), view.viewport.data(),
                   &windowX, &windowY, &windowZ) != GL_TRUE)
    {
        return false;
    }
    x = static_cast<float>(windowX);
    // OpenGL counts window y from the bottom: in a height of 600, 100 becomes 500.
    y = static_cast<float>(height - windowY);
    return true;
}
} // namespace Orvik::GUI::OpenGL
