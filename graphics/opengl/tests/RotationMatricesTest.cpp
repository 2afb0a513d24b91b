/*
 * Checks the conversion from three angles to a rotation matrix and back. Where the angles are
 * unique they are compared directly. In gimbal lock many triples give one matrix, so there the
 * rebuilt matrices are compared instead. The remaining tests cover an element rounded past one and
 * the direction of the turn.
 */
#include "graphics/opengl/RotationMatrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace Orvik::GUI::OpenGL
{
namespace
{
constexpr float kHalfPi = 1.5707963267948966f;

void ExpectSameMatrix(const CMatrix4& expected, const CMatrix4& actual)
{
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << "element " << i;
    }
}

TEST(RotationMatricesTest, AnglesComeBackFromTheirMatrixAwayFromTheGimbalLock)
{
    // The fixed seed gives the engine the same sequence in every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> full(-3.1f, 3.1f);
    // The middle angle stops short of pi / 2, about 1.571, where the lock begins. The outer angles
    // stop short of pi, so an angle cannot come back as its equivalent on the other side of the
    // wrap.
    std::uniform_real_distribution<float> tilt(-1.5f, 1.5f);
    for (int i = 0; i < 200; ++i)
    {
        const float a = full(random);
        const float b = tilt(random);
        const float c = full(random);
        const CAngles angles = AnglesFromRotationMatrix(RotationMatrixFromAngles(a, b, c));
        EXPECT_NEAR(angles.x, a, 2e-3f) << a << ' ' << b << ' ' << c;
        EXPECT_NEAR(angles.y, b, 2e-3f) << a << ' ' << b << ' ' << c;
        EXPECT_NEAR(angles.z, c, 2e-3f) << a << ' ' << b << ' ' << c;
    }
}

TEST(RotationMatricesTest, AGimbalLockGivesAnglesOfTheSameMatrix)
{
    const float cases[][3] = {
        {0.3f, kHalfPi, 0.5f}, {1.0f, kHalfPi, -0.4f}, {0.3f, -kHalfPi, 0.5f}, {-2.0f, -kHalfPi, 0.7f}};
    for (const auto& [a, b, c] : cases)
    {
        const CMatrix4 matrix = RotationMatrixFromAngles(a, b, c);
        // Confirms that the row is exactly in the lock; a value just below one would test the
        // ordinary case.
        ASSERT_EQ(std::abs(matrix[8]), 1.0f);
        const CAngles angles = AnglesFromRotationMatrix(matrix);
        // In the lock the first and last angles turn about the same line, so z is set to 0 and x
        // carries the combined turn.
        EXPECT_EQ(angles.z, 0.0f);
        EXPECT_NEAR(angles.y, b, 1e-6f);
        ExpectSameMatrix(matrix, RotationMatrixFromAngles(angles.x, angles.y, angles.z));
    }
}

TEST(RotationMatricesTest, AProductRoundedBeyondOneGivesNoNaN)
{
    CMatrix4 matrix = RotationMatrixFromAngles(0.2f, kHalfPi, 0.0f);
    // Just outside the range of a sine; an arcsine of this value unclamped would be NaN.
    matrix[8] = -1.0000001f;
    const CAngles angles = AnglesFromRotationMatrix(matrix);
    EXPECT_TRUE(std::isfinite(angles.x) && std::isfinite(angles.y) && std::isfinite(angles.z));
}

TEST(RotationMatricesTest, TheMatrixTurnsAVertexTheOtherWayAboutEachAxis)
{
    // A vertex (1, 0, 0) under Mz(c) alone goes to (cos c, -sin c, 0).
    const CMatrix4 m = RotationMatrixFromAngles(0.0f, 0.0f, 0.5f);
    EXPECT_NEAR(m[0], std::cos(0.5f), 1e-6f);
    EXPECT_NEAR(m[1], -std::sin(0.5f), 1e-6f);
}
} // namespace
} // namespace Orvik::GUI::OpenGL
