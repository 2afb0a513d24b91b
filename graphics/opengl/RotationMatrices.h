#pragma once

#include <array>

namespace Orvik::GUI::OpenGL
{
// A 4 x 4 matrix as OpenGL stores it: element m[4 * column + row].
using CMatrix4 = std::array<float, 16>;

struct CAngles
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Mx(a) * My(b) * Mz(c): a vertex turns by -c about z, then by -b about y,
// then by -a about x (radians).
CMatrix4 RotationMatrixFromAngles(float a, float b, float c);
// The angles of a rotation matrix, the inverse of the above for |b| < pi/2;
// in the gimbal lock (|b| = pi/2) the z angle is 0 and the angles give the
// same matrix.
CAngles AnglesFromRotationMatrix(const CMatrix4& m);
} // namespace Orvik::GUI::OpenGL
