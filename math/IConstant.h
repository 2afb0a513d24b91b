#pragma once

#include "foundation/runtime/TTypeIdentity.h"
#include "foundation/serialization/ITypeSerializable.h"

namespace Orvik::Math
{
// A storable number: the leaves of formula trees and the operands of
// constant combinations.
class IConstant : public virtual Serialization::ITypeSerializable
{
public:
    virtual double GetValue() const = 0;
    // A new copy of the same class with the same value, owned by the caller.
    virtual IConstant* Clone() const = 0;
};
} // namespace Orvik::Math

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Math::IConstant>
{
    static constexpr const char* Name = "IConstant";
    static constexpr const char* Id = "{EAD44198-7EE3-4880-BC12-476597EF40AA}";
};
} // namespace Orvik::Runtime
