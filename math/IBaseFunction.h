#pragma once

namespace Orvik::Math
{
// The bare view of a function of one variable: it can only be evaluated.
// Objects that are never stored or cloned implement this view alone.
class IBaseFunction
{
public:
    virtual double Evaluate(double x) const = 0;
    virtual ~IBaseFunction() = default;
};
} // namespace Orvik::Math
