#pragma once

#include "datamodel/objects/IConstCustomPropertyInfo.h"
#include "datamodel/objects/IPostCreateCallBack.h"

namespace Orvik::DataModel::Objects
{
class IDynamicPropertyValue;

using ICustomPropertyCallback = IPostCreateCallBack<IDynamicPropertyValue*, IConstCustomPropertyInfo>;

// Makes the callback that a custom-property capture hands its new values to.
class ICustomPropertyCallbackFactory
{
public:
    // A new callback for the capture that is first set to the value, owned by
    // the caller, or null.
    virtual ICustomPropertyCallback* CreateSetHandler(const IDynamicPropertyValue& value) = 0;
    virtual ~ICustomPropertyCallbackFactory() = default;
};
} // namespace Orvik::DataModel::Objects
