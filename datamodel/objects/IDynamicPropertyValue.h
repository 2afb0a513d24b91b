#pragma once

#include "foundation/runtime/IDynamicObject.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "foundation/serialization/ITypeSerializable.h"

namespace Orvik::DataModel::Objects
{
// The value of a custom property: any clonable, storable object.
class IDynamicPropertyValue : public virtual Runtime::IDynamicObject,
                              public virtual Serialization::ITypeSerializable
{
public:
    // A new value owned by the caller.
    virtual IDynamicPropertyValue* Clone() const = 0;
    virtual bool IsEqual(const IDynamicPropertyValue& other) const = 0;
};
} // namespace Orvik::DataModel::Objects

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<DataModel::Objects::IDynamicPropertyValue>
{
    static constexpr const char* Name = "IDynamicPropertyValue";
    static constexpr const char* Id = "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}";
};
} // namespace Orvik::Runtime
