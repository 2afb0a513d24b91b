/*
 * Checks the trackball arithmetic on plain numbers, with neither a window nor a context. It maps
 * pointer positions to vectors on a sphere, pixels to points on a plane at a given depth, and
 * scene points back to window positions. A viewport and projection built by hand take the place of
 * values read from OpenGL.
 */
#include "graphics/opengl/Trackball.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>

namespace Orvik::GUI::OpenGL
{
namespace
{
// The projection the views use for a window of the size.
CViewProjection PerspectiveFor(int width, int height)
{
    CViewProjection view;
    view.viewport = {0, 0, width, height};
    // gluPerspective(45, w / h, 0.1, 100), written out.
    const double f = 1.0 / std::tan(45.0 * 3.141592653589793 / 360.0);
    // The quotient is rounded to float before it is widened. A 200 x 100 window gives 2, so the
    // first element is half of f: 1.207 against 2.414.
    const double aspect = static_cast<double>(static_cast<float>(width) / static_cast<float>(height));
    // Stored column by column as OpenGL does. The -1 at index 11 makes w equal to -z, so a point
    // at z = 0 gets w = 0.
    view.projection = {f / aspect,
                       0,
                       0,
                       0,
                       0,
                       f,
                       0,
                       0,
                       0,
                       0,
                       (100.0 + 0.1) / (0.1 - 100.0),
                       -1,
                       0,
                       0,
                       2 * 100.0 * 0.1 / (0.1 - 100.0),
                       0};
    return view;
}

TEST(TrackballTest, SphereVectorsAgreeAtScalesOneAndTwo)
{
    // Logical points of a 200 x 100 view; device positions and size double
    // at scale 2.
    const float points[][2] = {{100, 50}, {150, 50}, {190, 50}, {120, 20}, {10, 90}, {300, -40}};
    for (const auto& [x, y] : points)
    {
        // The scales agree only within a tolerance. The edge case of the next test reaches x = 1
        // at distance 100 in a width of 201, so the radius is not exactly half the width, and the
        // difference weighs less in a larger window.
        const CVector3 one = SphereVector(x, y, 100.0f, 50.0f, {200, 100});
        const CVector3 two = SphereVector(2 * x, 2 * y, 200.0f, 100.0f, {400, 200});
        EXPECT_NEAR(one.x, two.x, 0.02f) << x << ',' << y;
        EXPECT_NEAR(one.y, two.y, 0.02f) << x << ',' << y;
        EXPECT_NEAR(one.z, two.z, 0.02f) << x << ',' << y;
        EXPECT_TRUE(std::isfinite(two.x) && std::isfinite(two.y) && std::isfinite(two.z));
    }
}

TEST(TrackballTest, SphereVectorsOfTheCentreTheEdgeAndATinyWindow)
{
    // Odd sizes have a true middle pixel: 100 pixels lie on either side of column 100, and 50 on
    // either side of row 50.
    const CVector3 centre = SphereVector(100, 50, 100, 50, {201, 101});
    EXPECT_FLOAT_EQ(centre.z, 1.0f);
    const CVector3 edge = SphereVector(200, 50, 100, 50, {201, 101});
    EXPECT_FLOAT_EQ(edge.x, 1.0f);
    EXPECT_FLOAT_EQ(edge.z, 0.0f);
    // Far outside, the vector is brought back to length one with z = 0. Window y grows downwards
    // and the vector's y upwards, hence -1.
    const CVector3 outside = SphereVector(100, 500, 100, 50, {201, 101});
    EXPECT_FLOAT_EQ(outside.y, -1.0f) << "below the window lies the bottom of the equator";
    // A window of one pixel has no extent to divide by, and the result must still be 0, not NaN.
    const CVector3 none = SphereVector(1, 1, 0, 0, {1, 1});
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
}

TEST(TrackballTest, ThePlanePointUnderThePixelFollowsThePointer)
{
    const CViewProjection view = PerspectiveFor(200, 200);
    const CVector3 middle = PointOnViewPlane({100, 100}, -2.0f, view);
    EXPECT_NEAR(middle.x, 0.0f, 1e-5f);
    EXPECT_NEAR(middle.y, 0.0f, 1e-5f);
    EXPECT_EQ(middle.z, -2.0f);
    // At depth 2 the half height of 45 degrees is 2 tan 22.5.
    const CVector3 right = PointOnViewPlane({200, 100}, -2.0f, view);
    // This is about 0.828. The window is square, so half its width equals the half height.
    EXPECT_NEAR(right.x, 2.0f * std::tan(22.5f * 3.14159265f / 180.0f), 1e-4f);
}

TEST(TrackballTest, APointInTheEyePlaneHasNoWindowPoint)
{
    const CViewProjection view = PerspectiveFor(200, 100);
    float x = 0.0f;
    float y = 0.0f;
    // At z = 0 the projection gives w = 0, and there is nothing to divide by.
    EXPECT_FALSE(ProjectToWindow({0.0f, 0.0f, 0.0f}, view, 100, x, y));
    // Asserted because the checks below read x and y, which hold a result only after success.
    ASSERT_TRUE(ProjectToWindow({0.0f, 0.0f, -2.0f}, view, 100, x, y));
    EXPECT_NEAR(x, 100.0f, 1e-3f);
    EXPECT_NEAR(y, 50.0f, 1e-3f);
}
} // namespace
} // namespace Orvik::GUI::OpenGL
