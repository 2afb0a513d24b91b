#pragma once

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::DataModel::Objects
{
class IDynamicPropertyValue;

// Makes a custom-property value from a file of one kind.
class IDynamicPropertyValueLoader
{
public:
    // A new value owned by the caller, or null when the file cannot be read.
    virtual IDynamicPropertyValue* Load(const char* path) = 0;
    virtual ~IDynamicPropertyValueLoader() = default;
};
} // namespace Orvik::DataModel::Objects

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<DataModel::Objects::IDynamicPropertyValueLoader>
{
    static constexpr const char* Name = "IDynamicPropertyValueLoader";
    static constexpr const char* Id = "{B65A11D7-5588-436B-9418-4E0C965068B1}";
};
} // namespace Orvik::Runtime
