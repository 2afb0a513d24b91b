#pragma once

#include "foundation/runtime/TTypeIdentity.h"
#include "foundation/serialization/ITypeSerializable.h"

namespace Orvik::Math
{
// A storable function of two variables (the value of a surface).
class IBinaryFunction : public virtual Serialization::ITypeSerializable
{
public:
    virtual double Evaluate(double x, double y) const = 0;
    // A new copy of the same class that evaluates identically, owned by the caller.
    virtual IBinaryFunction* Clone() const = 0;
};
} // namespace Orvik::Math

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Math::IBinaryFunction>
{
    static constexpr const char* Name = "IBinaryFunction";
    static constexpr const char* Id = "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}";
};
} // namespace Orvik::Runtime
