#pragma once

#include "math/IBaseFunction.h"

#include <cmath>

namespace Orvik::Math
{
// x raised to a fixed exponent: the shape of the impulse-response fades.
class CMixFunction : public IBaseFunction
{
public:
    explicit CMixFunction(double exponent) : m_exponent(exponent) {}

    double Evaluate(double x) const override { return std::pow(x, m_exponent); }

private:
    double m_exponent;
};
} // namespace Orvik::Math
