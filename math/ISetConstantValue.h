#pragma once

namespace Orvik::Math
{
// Replaces the number an object holds. The constants of every kind and the
// swept values share it, so that a caller can set a placeholder's number
// without knowing which kind of constant it holds.
class ISetConstantValue
{
public:
    virtual void SetConstantValue(double value) = 0;
    virtual ~ISetConstantValue() = default;
};
} // namespace Orvik::Math
