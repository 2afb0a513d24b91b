#pragma once

namespace Orvik::Graphics
{
// Composes onto the current transformation of a draw surface.
class IDrawTransform
{
public:
    virtual void Translate(double tx, double ty) = 0;
    virtual void Scale(double sx, double sy) = 0;
    // Degrees, clockwise on the screen.
    virtual void Rotate(double degrees) = 0;
    virtual ~IDrawTransform() = default;
};
} // namespace Orvik::Graphics
