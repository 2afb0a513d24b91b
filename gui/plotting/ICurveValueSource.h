#pragma once

namespace Orvik::GUI
{
// What curve plotting asks of a curve: view positions from 0 (bottom) to 1
// (top), limited to that range only when clamp is set.
class ICurveValueSource
{
public:
    // The curve at x, from 0 (the start of its axis) to 1 (the end).
    virtual double GetValuePosition(double x, bool clamp) = 0;
    // The position of the default value of the value axis.
    virtual double GetDefaultPosition(bool clamp) = 0;
    virtual ~ICurveValueSource() = default;
};
} // namespace Orvik::GUI
