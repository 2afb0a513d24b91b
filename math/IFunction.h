#pragma once

#include "foundation/runtime/TTypeIdentity.h"
#include "foundation/serialization/ITypeSerializable.h"
#include "math/IBaseFunction.h"

namespace Orvik::Math
{
// A storable function of one variable (the value of a curve). It names its
// class by GUID, so that a reader recreates it through the class registry.
class IFunction : public virtual Serialization::ITypeSerializable, public virtual IBaseFunction
{
public:
    // A new copy of the same class that evaluates identically, owned by the caller.
    virtual IFunction* Clone() const = 0;
};
} // namespace Orvik::Math

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Math::IFunction>
{
    static constexpr const char* Name = "IFunction";
    static constexpr const char* Id = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";
};
} // namespace Orvik::Runtime
