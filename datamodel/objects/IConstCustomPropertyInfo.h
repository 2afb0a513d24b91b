#pragma once

#include "datamodel/IConstObjectInfo.h"

namespace Orvik::DataModel::Objects
{
class IDynamicPropertyValue;

// The read side of a custom property's description.
class IConstCustomPropertyInfo : public virtual IConstObjectInfo
{
public:
    virtual const IDynamicPropertyValue& GetDefaultValue() const = 0;
};
} // namespace Orvik::DataModel::Objects
