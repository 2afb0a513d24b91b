#pragma once

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::DataModel::Objects
{
class IDynamicPropertyValue;

// Writes a custom-property value to a file of one kind.
class IDynamicPropertyValueSaver
{
public:
    virtual bool Save(const IDynamicPropertyValue& value, const char* path) = 0;
    virtual ~IDynamicPropertyValueSaver() = default;
};
} // namespace Orvik::DataModel::Objects

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<DataModel::Objects::IDynamicPropertyValueSaver>
{
    static constexpr const char* Name = "IDynamicPropertyValueSaver";
    static constexpr const char* Id = "{07868611-591A-4A07-8231-FCC096AFD03C}";
};
} // namespace Orvik::Runtime
