#pragma once

#include "foundation/core/C2DPoint.h"
#include "foundation/core/C2DSize.h"

#include <array>

namespace Orvik::GUI::OpenGL
{
struct CVector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// What the projection of a view is: the viewport and the projection matrix
// as OpenGL reports them; the modelview is the identity.
struct CViewProjection
{
    std::array<int, 4> viewport{};
    std::array<double, 16> projection{};
};

// The unit vector of the trackball sphere under a window point (device
// pixels, y down) for the centre; a point outside the ellipse inscribed in
// the window maps onto the equator. (0, 0, 0) for the centre itself or a
// window of one pixel or less.
CVector3 SphereVector(float x, float y, float centreX, float centreY, const Core::C2DSize& deviceSize);

// The point where the ray through the window point (device pixels, y used
// unflipped) meets the plane z = depth in eye coordinates; (0, 0, depth)
// when the ray runs parallel to it or the projection cannot be inverted.
CVector3 PointOnViewPlane(const Core::C2DPoint& point, float depth, const CViewProjection& view);

// The point of a window of the height (device pixels, y down) where the eye
// point appears; false when it cannot be projected (it lies in the eye
// plane).
bool ProjectToWindow(const CVector3& point, const CViewProjection& view, int height, float& x, float& y);
} // namespace Orvik::GUI::OpenGL
