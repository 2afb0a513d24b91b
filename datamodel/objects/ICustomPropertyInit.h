#pragma once

#include "datamodel/objects/IConstCustomPropertyInfo.h"

#include "foundation/core/TIArgCommand.h"
#include "foundation/core/TIConnect.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::DataModel::Objects
{
class IDynamicPropertyValue;

// Prepares custom property values for the running system: connected to the
// description of the live property a value belongs to, its Execute readies
// one value object (a null value does nothing).
class ICustomPropertyInit : public virtual Core::TIConnect<const IConstCustomPropertyInfo>,
                            public virtual Core::TIArgCommand<IDynamicPropertyValue*>
{
};
} // namespace Orvik::DataModel::Objects

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<DataModel::Objects::ICustomPropertyInit>
{
    static constexpr const char* Name = "ICustomPropertyInit";
    static constexpr const char* Id = "{609EF882-27D3-451C-B4CB-DBE0B0789817}";
};
} // namespace Orvik::Runtime
