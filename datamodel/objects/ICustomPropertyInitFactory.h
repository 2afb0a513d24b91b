#pragma once

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::DataModel::Objects
{
class ICustomPropertyInit;

// Makes the initializers of custom property values; the application supplies
// it where its values need the running system.
class ICustomPropertyInitFactory
{
public:
    // A new initializer owned by the caller, or null.
    virtual ICustomPropertyInit* Create() = 0;
    virtual ~ICustomPropertyInitFactory() = default;
};
} // namespace Orvik::DataModel::Objects

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<DataModel::Objects::ICustomPropertyInitFactory>
{
    static constexpr const char* Name = "ICustomPropertyInitFactory";
    static constexpr const char* Id = "{27884DB3-EBCC-433E-A3B0-D094619BB307}";
};
} // namespace Orvik::Runtime
