#include "graphics/opengl/RotationMatrices.h"

#include <cmath>

namespace Orvik::GUI::OpenGL
{
namespace
{
constexpr double kHalfPi = 1.5707963267948966;

CMatrix4 Identity()
{
    return {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
}

// Column-major product a * b.
CMatrix4 Multiply(const CMatrix4& a, const CMatrix4& b)
{
    CMatrix4 product{};
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum += a[4 * k + row] * b[4 * column + k];
            }
            product[4 * column + row] = sum;
        }
    }
    return product;
}
} // namespace

CMatrix4 RotationMatrixFromAngles(float a, float b, float c)
{
    const float ca = std::cos(a);
    const float sa = std::sin(a);
    const float cb = std::cos(b);
    const float sb = std::sin(b);
    const float cc = std::cos(c);
    const float sc = std::sin(c);
    CMatrix4 mx = Identity();
    mx[5] = ca;
    mx[6] = -sa;
    mx[9] = sa;
    mx[10] = ca;
    CMatrix4 my = Identity();
    my[0] = cb;
    my[2] = sb;
    my[8] = -sb;
    my[10] = cb;
    CMatrix4 mz = Identity();
    mz[0] = cc;
    mz[1] = -sc;
    mz[4] = sc;
    mz[5] = cc;
    return Multiply(Multiply(mx, my), mz);
}

CAngles AnglesFromRotationMatrix(const CMatrix4& m)
{
    CAngles angles;
    if (m[8] > -1.0f && m[8] < 1.0f)
    {
        angles.y = -std::asin(m[8]);
        const float s = std::cos(angles.y) >= 0.0f ? 1.0f : -1.0f;
        angles.x = std::atan2(s * m[9], s * m[10]);
        angles.z = std::atan2(s * m[4], s * m[0]);
    }
    else
    {
        // Gimbal lock: y is -+pi/2 against the sign of m[8] (as asin gives
        // it above) and x takes all of the rotation about the remaining
        // axis. A rounded product just beyond +-1 lands here too, not in a
        // NaN from asin.
        const float s = m[8] > 0.0f ? 1.0f : -1.0f;
        angles.z = 0.0f;
        angles.y = static_cast<float>(-s * kHalfPi);
        angles.x = std::atan2(-s * m[1], -s * m[2]);
    }
    return angles;
}
} // namespace Orvik::GUI::OpenGL
