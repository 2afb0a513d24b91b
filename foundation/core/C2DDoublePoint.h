#pragma once

namespace Orvik::Core
{
// A point of two doubles for drawing code.
class C2DDoublePoint
{
public:
    void SetDoublePoint(double newX, double newY)
    {
        x = newX;
        y = newY;
    }

    double x = 0.0;
    double y = 0.0;
};
} // namespace Orvik::Core
